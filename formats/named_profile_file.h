#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "formats/board_profile.h"
#include "formats/profile_file_fault.h"
#include "formats/profile_keys.h"
#include "formats/text_reader.h"

namespace tarvoli {

struct ProfileFileSource;  // formats/profile_file.h

// "Tarvoli　掲示板情報ファイル 2\n" in Shift-JIS: a profile file whose profiles hold their
// settings by name, "[name]" opening each and "key = value" setting one.
inline constexpr std::string_view kNamedProfileFileSignature =
    "Tarvoli\x81\x40\x8C\x66\x8E\xA6\x94\xC2\x8F\xEE\x95\xF1\x83\x74\x83\x40\x83\x43\x83\x8B 2\n";
inline constexpr std::string_view kNamedProfileFileSignatureUtf8 =
    "Tarvoli\xE3\x80\x80\xE6\x8E\xB2\xE7\xA4\xBA\xE6\x9D\xBF\xE6\x83\x85\xE5\xA0\xB1"
    "\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB 2\n";

// The longest value or name: what one line of the other format holds before its line feed.
inline constexpr std::size_t kNamedValueMax = kLineMax - 1;

// Reads the profiles that follow the signature (line 1) into `table`, which holds none yet,
// and says in `source` where each setting stood. A text setting's stored form is its value
// followed by a line feed, so that a profile is the one the other format gives for the same
// board. Nothing when the whole file was read; otherwise the first fault, and `table` is
// left part filled.
std::optional<ProfileFileFault> ReadNamedProfiles(TextReader& file, bool utf8, ProfileTable& table,
                                                  ProfileFileSource& source);

}  // namespace tarvoli
