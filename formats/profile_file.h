#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/board_profile.h"
#include "system/file_system.h"

namespace tarvoli {

inline constexpr std::string_view kProfileFileName = "bbs.tvl";
// "Tarvoli　掲示板情報ファイル\n" in Shift-JIS; the gap is the full-width space.
inline constexpr std::string_view kProfileFileSignature =
    "Tarvoli\x81\x40\x8C\x66\x8E\xA6\x94\xC2\x8F\xEE\x95\xF1\x83\x74\x83\x40\x83\x43\x83\x8B\n";

// The same signature in UTF-8, for boards that serve UTF-8.
inline constexpr std::string_view kProfileFileSignatureUtf8 =
    "Tarvoli\xE3\x80\x80\xE6\x8E\xB2\xE7\xA4\xBA\xE6\x9D\xBF\xE6\x83\x85\xE5\xA0\xB1"
    "\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB\n";

// Where a load found a number: the offset just after its digits, or where it found none.
struct NumberSource {
    std::int64_t offset = -1;
    bool read = false;
};

// Where a load found each setting of one profile: a text by the offset of its first byte.
struct ProfileSource {
    std::int64_t start = -1;  // the first of the two ignored lines
    std::int64_t name = -1;
    std::int64_t postMarker = -1;
    std::array<NumberSource, 3> numbers;  // idLineNumber, keptLines, droppedLines
    std::int64_t replacementText = -1;
    NumberSource endBlockCount;
    std::int32_t declaredEndBlocks = 0;  // before the cut to 10
    std::array<std::int64_t, kEndBlockMax> endBlockLines{};
    std::int64_t footerText = -1;
    NumberSource pageHeaderLines;
    std::int64_t afterHeaderText = -1;
    std::int64_t end = -1;  // just after the last line read
};

// What a load read where, for showing a profile as it was read.
struct ProfileFileSource {
    NumberSource count;
    std::int32_t declared = 0;  // before the cut to 50
    std::array<ProfileSource, kProfileSlots> profiles;
};

enum class ProfileLoadResult { Loaded, CannotOpen, NotProfileFile, Faulty };

// Fills `table` from the profile file at `path`. With `checkSignature` (a change of
// profile file) the first line must be the signature; otherwise it is ignored. The table
// is cleared once the file is accepted; at most 50 profiles are loaded, missing numbers
// read as 0 and fields past the end of the file are empty. On any other result the table
// is as it was, except that an initial load's profileCount becomes 0.
// Either signature is accepted; the table says which one the file had.
// A file signed as holding settings by name is read as such on either load; a fault in it
// gives Faulty, with the table's profiles as they were and `table.fault` saying where.
ProfileLoadResult LoadProfileFile(FileSystem& fs, const std::string& path, bool checkSignature,
                                  ProfileTable& table, ProfileFileSource* source = nullptr);

}  // namespace tarvoli
