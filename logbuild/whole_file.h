#pragma once

#include <functional>
#include <optional>
#include <string>

#include "formats/text_writer.h"
#include "system/file_system.h"

namespace tarvoli {

// Whether a new file may take the place of a file already at its path.
enum class ExistingFile { Keep, Replace };

// What came of writing a whole new file. On every status but Written the file at the path is
// as it was.
struct WholeFileOutcome {
    enum class Status {
        Written,
        NotCreated,  // no new file could be made beside the path
        Abandoned,   // the writer gave up
        NotWritten,  // writing, flushing or the commit failed
        NameTaken,   // ExistingFile::Keep, and a file has the name
        NameChanged  // the name holds another file than the one to replace
    };
    Status status = Status::NotWritten;
    // Written only: the folder could not be flushed after the rename.
    bool folderNotFlushed = false;
    // Written only: what the new file kept of the old one's access.
    ReplacementFile::Access access = ReplacementFile::Access::Kept;
};

// Writes the file at `path` whole or not at all: `write` fills a new file beside it (false
// abandons it), which is flushed and then takes the name in one step. With ExistingFile::Keep
// only while no file has the name, however late one appeared; with Replace over the file
// there, and when `replaced` is given only while that file is still the one it describes.
WholeFileOutcome WriteWholeFile(FileSystem& fs, const std::string& path, ExistingFile existing,
                                const std::optional<FileState>& replaced,
                                const std::function<bool(TextWriter&)>& write);

}  // namespace tarvoli
