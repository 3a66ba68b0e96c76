#pragma once

#include <variant>

#include "formats/log_header.h"
#include "formats/text_reader.h"
#include "formats/text_writer.h"
#include "logbuild/ending.h"

namespace tarvoli {

// Where a copy of the old log that did not fail stopped.
enum class OldLogCopied {
    // At its footer line, which is left out.
    AtFooter,
    // At the first line end that is not CR LF, when only CR LF ones were to be copied: the old
    // file cannot become the backup as it stands.
    AtLineEndNotCrLf,
};

using OldLogCopy = std::variant<OldLogCopied, Ending>;

// Copies the old log, read from its start, from the line after those WriteLogStart writes
// afresh up to its footer line: the last line
// that equals the footer text, so that a footer ending in a line feed does not cut the log
// short. With `onlyCrLf` it stops at the first line end that is not CR LF.
OldLogCopy CopyOldLog(TextReader& oldLog, TextWriter& out, const LogHeader& header, bool onlyCrLf);

// The same in one pass with the backup's copy: the whole old log, line by line in text mode,
// goes to `backup` as well (not flushed).
OldLogCopy CopyOldLogWithBackup(TextReader& oldLog, TextWriter& out, TextWriter& backup,
                                const LogHeader& header);

}  // namespace tarvoli
