#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats/board_profile.h"
#include "formats/line_buffer.h"
#include "formats/profile_file.h"
#include "formats/profile_keys.h"
#include "formats/reading_rule.h"
#include "logbuild/posts_in_lines.h"
#include "system/file_system.h"

namespace tarvoli {

// What can be wrong in a profile file, each found at one line.
enum class ProfileProblem {
    NoteAfterNumber,       // text after the first or second of the three numbers
    NumberMissing,         // a number line without a number
    LineTooLong,           // 255 bytes or more: read in pieces, every later setting moves
    BackslashInCharacter,  // a Shift-JIS character whose second byte is a backslash
    ArrowInText,           // "-->" would close the log's header comment
    FooterEmpty,
    FooterHasLineBreak,   // a footer with a line break never equals a line
    AfterHeaderNotEnded,  // without its final backslash the footer runs on after it
    TooManyEndBlockLines,
    TooManyProfiles,
    MarkerEmpty,        // every line of a page opens a post
    EndBlockLineEmpty,  // every line begins so
};

struct ProfileFinding {
    ProfileProblem problem;
    std::int64_t line = 0;   // 1-based, in the file
    std::string bytes;       // the character, for BackslashInCharacter
    std::int64_t count = 0;  // the count declared, for the two "too many"
};

// One setting as a load read it: where, and what.
struct ProfileSetting {
    // A key's setting, or one of the two that only the first format holds.
    enum class Name {
        Key,
        Name,
        EndBlockCount,
    };
    Name name = Name::Key;
    ProfileKeyId key = ProfileKeyId::PostMarker;  // of Name::Key
    int index = 0;                                // which end-block line
    std::int64_t line = 0;                        // 1-based; 0 when the file ended first
    bool isNumber = false;
    bool read = true;  // false for a number that was not there
    std::int32_t number = 0;
    std::string text;  // a text in its stored form
};

struct ProfileCheck {
    bool utf8 = false;
    bool named = false;      // the file holds its settings by name
    ProfileFileFault fault;  // why the load refused the file, when it did
    int profileCount = 0;    // profiles loaded
    BoardProfile profile;    // the one checked
    std::vector<ProfileSetting> settings;
    std::vector<ProfileFinding> findings;
};

// Reads the profile file as the base-log dialog would (with the signature check when
// `checkSignature`), and checks profile `slot` (0-based) and the file. Loaded also when the
// slot is past the profiles loaded; then only the file's own problems are found.
ProfileLoadResult CheckProfileFile(FileSystem& fs, const std::string& path, bool checkSignature,
                                   int slot, ProfileCheck& check);

// What a profile's settings find on a page.
struct PageCheck {
    bool opened = false;
    bool readFailed = false;  // a read error cut the page short: what follows is not all of it
    std::int64_t postCount = 0;
    LineBuffer firstIdLine;
    std::int64_t firstIdLineAt = 0;  // line number
    LineBuffer lastIdLine;
    std::int64_t lastIdLineAt = 0;
    // Two posts with one identity (every identity line the same) whose bytes differ: an
    // update that finds both new stops there. `sharedIdLine` is its last line. A post shown
    // twice with the same bytes is one post.
    std::int64_t sharedFirst = 0;
    std::int64_t sharedSecond = 0;
    LineBuffer sharedIdLine;
    // Posts that end before their identifying line (a marker line or the end of the page
    // comes first), by number; at most ten.
    std::vector<std::int64_t> shortPosts;
    // Under begin-with identity texts: posts that end before one of them is found, and posts
    // whose identity line begins with a drop text (kept, so the log shows it), by number; at
    // most ten each.
    std::vector<std::int64_t> postsWithoutIdentity;
    std::vector<std::int64_t> droppedIdentityPosts;
    std::int64_t endBlockAt = 0;  // the line the end block starts at; 0 when it never does
    // The lines a base log copies as its page head, and whether the page had that many.
    std::vector<LineBuffer> headLines;
    bool headComplete = true;
    // Of those, the lines a base log copies: it ends its head where the page stands in text,
    // never inside a comment, a script, a style or a tag (PageHeadOf).
    std::int32_t headCopied = 0;
    bool headCut = false;
    // Lines where posts share a line, for a rule that reads by lines: it reads each such line
    // as one post, or part of one.
    LinesSharingPosts sharedLines;
    // Under 記事の区切り = 行の中でも, each post read: the line its marker stands on and its
    // identity lines.
    struct ReadPost {
        std::int64_t line = 0;
        PostIdentity identity;
    };
    std::vector<ReadPost> postsRead;
    // Hints, not problems: why nothing may have been found.
    bool markerMatchesIgnoringCase = false;
    bool otherEncoding = false;  // the page says it is in another encoding than the settings

    // Under a reply rule: the threads read, each with its replies, in the page's order; posts
    // whose number was not found (new at every update); the first identity two posts share.
    struct Thread {
        std::string identity;  // the parent's
        std::int64_t replies = 0;
        bool hidden = false;
        std::int64_t cut = 0;  // posts shown cut short
    };
    std::vector<Thread> threads;
    std::int64_t postsWithoutNumber = 0;
    std::string sharedIdentity;

    bool HasProblem() const
    {
        return !opened || postCount == 0 || sharedSecond != 0 || !shortPosts.empty() ||
               postsWithoutNumber > 0 || !sharedIdentity.empty() || !postsWithoutIdentity.empty() ||
               !droppedIdentityPosts.empty() || endBlockAt == 0 || !headComplete ||
               sharedLines.Found();
    }
    // The page was read whole and holds no post: a log made from it can never be updated.
    // A page that could not be read says nothing either way.
    bool NoPostFound() const { return opened && !readFailed && postCount == 0; }
};

// How much of a page CheckPage reads: all of it, or up to its first post, for those who only
// need to know whether it holds one (NoPostFound).
enum class PageExtent { Whole, ToFirstPost };

// Reads the page at `path` by `rule`, in time linear in its size. `pageHeaderLines` below 0
// skips the head.
PageCheck CheckPage(FileSystem& fs, const std::string& path, const ReadingRule& rule,
                    std::int32_t pageHeaderLines, bool utf8Settings,
                    PageExtent extent = PageExtent::Whole);

}  // namespace tarvoli
