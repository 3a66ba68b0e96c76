/*
 * Bounds the stored count to the table: 60 gives 50, -1 gives 0.
 */
#include "formats/board_profile.h"

#include <algorithm>

namespace tarvoli {

int ProfileTable::LoadedCount() const
{
    return std::clamp(profileCount, 0, kProfileSlots);
}

}  // namespace tarvoli
