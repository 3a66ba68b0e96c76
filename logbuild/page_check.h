#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "logbuild/ending.h"
#include "system/file_system.h"

namespace tarvoli {

// What the first line of the file at `path` makes it: a log when it is a log's signature,
// also after a byte-order mark or blank lines (spaces and tabs alone). A file that cannot be
// opened is Other: opening it for the command says what is wrong.
enum class FirstLine { Other, Log, Unreadable };
FirstLine FirstLineOf(FileSystem& fs, const std::string& path);

// A page that an update refuses before it reads it: how the update ends, and which page.
struct RefusedPage {
    Ending ending = Ending::PageIsLog;
    std::string path;
};

// The additions page or the first following page that is a log (PageIsLog) or cannot be
// read (CannotReadAdditions); nothing when none is.
std::optional<RefusedPage> RefuseLogAsPage(FileSystem& fs, const std::string& additionsPath,
                                           const std::vector<std::string>& nextPages);

// The board's title as a page and a log show it: the text of the first <title> element
// that stands on one line, before the first post (in a log, in the page head copied after
// its header). As stored, Shift-JIS.
struct BoardTitles {
    std::string page;
    std::string log;
    bool pageHasOne = false;
    bool logHasOne = false;

    bool Differ() const { return pageHasOne && logHasOne && page != log; }
};

// The titles of the additions page and the log. Neither is found in a file that cannot be
// read or a log that cannot be.
BoardTitles TitlesOf(FileSystem& fs, const std::string& additionsPath, const std::string& logPath);

// The note that says the page's title is not the log's, to stand before the gap ending.
// The titles as the user is to see them, UTF-8.
std::string OtherBoardNote(std::string_view pageTitle, std::string_view logTitle);

}  // namespace tarvoli
