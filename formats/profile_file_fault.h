#pragma once

#include <cstdint>
#include <string>

namespace tarvoli {

// What makes a profile file of settings by name unreadable; each is found at one line.
enum class ProfileFault {
    NotASetting,  // neither "[name]", "key = value", a comment nor empty
    SpacingAroundEquals,
    UnknownKey,
    SettingBeforeName,
    EmptyName,
    MissingKey,   // at the line that opens the profile
    RepeatedKey,  // the second line of a key that may stand once
    BadNumber,
    ValueTooLong,  // a value or a name of more than 254 bytes: one line of the other format
    TooManyEndBlockLines,
    TooManyProfiles,
    BadIdentityLines,  // 識別行 with a comma, and not numbers of at least 1 between commas
    TooManyIdentityLines,  // 識別行 and 識別行の始まり together name more than kIdentityLinesMax
    TooManyDropStarts,
    BadLetterCase,
    BadChoice,           // another key of two words, with a value that is neither
    ValueTooLongForLog,  // a text of a profile whose log holds "key = value" lines
    // An empty 記事の始まり or 終わりの行: a beginning that every line has.
    EmptyBeginning,
    CarriageReturnLineEnds,  // at line 1: the file's lines end in a CR alone
    // 返信の区切り with 返信の始まり: longer than a piece of a line, or holding a line break,
    // so that no joined reply could be found inside a line.
    ReplyBoundaryUnusable,
};

// Where and why a load refused a profile file.
struct ProfileFileFault {
    ProfileFault fault = ProfileFault::NotASetting;
    std::int64_t line = 0;  // 1-based
    std::string text;       // that line's bytes, without its line end
    int key = -1;           // the key concerned, as an index of kProfileKeys; -1 for none
    bool utf8 = false;      // the file is UTF-8, so `text` is
};

}  // namespace tarvoli
