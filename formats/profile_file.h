#pragma once

#include <string>
#include <string_view>

#include "formats/board_profile.h"
#include "formats/file_system.h"

namespace tarvoli {

inline constexpr std::string_view kProfileFileName = "bbs.tvl";
// "Tarvoli　掲示板情報ファイル\n" in Shift-JIS; the gap is the full-width space.
inline constexpr std::string_view kProfileFileSignature =
    "Tarvoli\x81\x40\x8C\x66\x8E\xA6\x94\xC2\x8F\xEE\x95\xF1\x83\x74\x83\x40\x83\x43\x83\x8B\n";

enum class ProfileLoadResult { Loaded, CannotOpen, NotProfileFile };

// Fills `table` from the profile file at `path`. With `checkSignature` (a change of
// profile file) the first line must be the signature; otherwise it is ignored. The table
// is cleared once the file is accepted; at most 50 profiles are loaded, missing numbers
// read as 0 and fields past the end of the file are empty. On any other result the table
// is as it was, except that an initial load's profileCount becomes 0.
ProfileLoadResult LoadProfileFile(FileSystem& fs, const std::string& path, bool checkSignature,
                                  ProfileTable& table);

}  // namespace tarvoli
