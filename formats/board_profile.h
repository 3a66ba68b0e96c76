#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "formats/identity_rule.h"
#include "formats/line_buffer.h"
#include "formats/profile_file_fault.h"
#include "formats/reply_rule.h"

namespace tarvoli {

inline constexpr int kProfileSlots = 50;
inline constexpr int kEndBlockMax = 10;

// The settings of one board. Texts are in stored form, as read with their line feed;
// only `name` has lost its last byte.
struct BoardProfile {
    LineBuffer name;
    LineBuffer postMarker;
    std::int32_t idLineNumber = 0;
    std::int32_t keptLines = 0;
    std::int32_t droppedLines = 0;
    LineBuffer replacementText;
    std::int32_t endBlockCount = 0;
    std::array<LineBuffer, kEndBlockMax> endBlockLines;
    LineBuffer footerText;
    std::int32_t pageHeaderLines = 0;
    LineBuffer afterHeaderText;
    IdentityRule rule;  // only a profile file of the second format sets it
    ReplyRule replies;  // the same
};

// The profiles of one profile file; slot i is entry i of the profile list.
struct ProfileTable {
    std::int32_t profileCount = 0;
    // All 50 slots, empty until a load fills them; on the heap, so that a table is an ordinary
    // value wherever it is held.
    std::vector<BoardProfile> slots = std::vector<BoardProfile>(kProfileSlots);
    // The file's signature was written in UTF-8: its texts, and so its names, are UTF-8.
    bool utf8 = false;
    // The file holds its settings by name ("[name]", then "key = value" lines).
    bool named = false;
    // Why a load refused the file, after it gave Faulty.
    ProfileFileFault fault;

    // Slots 0 to profileCount - 1, never more than the table holds.
    int LoadedCount() const;
};

}  // namespace tarvoli
