/*
 * Writes a file through a replacement that takes the name only at the commit, and turns each way
 * this can end into a status. The order is create, fill, flush, commit; a failure before the
 * commit returns without trying for the name.
 */
#include "logbuild/whole_file.h"

namespace tarvoli {

WholeFileOutcome WriteWholeFile(FileSystem& fs, const std::string& path, ExistingFile existing,
                                const std::optional<FileState>& replaced,
                                const std::function<bool(TextWriter&)>& write)
{
    using Status = WholeFileOutcome::Status;
    const auto file = fs.CreateReplacement(path);
    if (!file) {
        return {Status::NotCreated};
    }
    TextWriter out(*file);
    if (!write(out)) {
        return {Status::Abandoned};
    }
    if (!out.Flush()) {
        return {Status::NotWritten};
    }
    // Keep is tested first, so `replaced` counts only with Replace. Without a state to compare,
    // the plain Commit is used.
    const auto committed = existing == ExistingFile::Keep ? file->CommitAsNew()
                           : replaced                     ? file->Commit(*replaced)
                                                          : file->Commit();
    switch (committed) {
        case ReplacementFile::Committed::Done:
        case ReplacementFile::Committed::DoneNotFlushed:
            return {Status::Written, committed == ReplacementFile::Committed::DoneNotFlushed,
                    file->AccessCarried()};
        case ReplacementFile::Committed::NameTaken:
            return {Status::NameTaken};
        case ReplacementFile::Committed::NameChanged:
            return {Status::NameChanged};
        case ReplacementFile::Committed::NotDone:
            // Leaves the switch for the return below, which gives the same status as a failed
            // flush.
            break;
    }
    return {Status::NotWritten};
}

}  // namespace tarvoli
