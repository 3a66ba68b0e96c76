/*
 * Moves backup generations on by copying files, from the oldest kept down to the newest. Each step
 * reads one generation, writes it whole to a replacement file and commits that under the next
 * older name. The newest backup is only read here, so its name still holds it afterwards, until
 * the caller replaces it.
 */
#include "logbuild/backup_generations.h"

#include <array>
#include <memory>

namespace tarvoli {

namespace {

// The file, byte for byte, in place of `to`.
Rotation CopyGeneration(FileSystem& fs, const std::string& from, const std::string& to)
{
    const std::unique_ptr<File> in = fs.OpenRead(from);
    if (!in) {
        // Nothing to move on; a file there that cannot be read would be lost by a rotation.
        return fs.SameFile(from, from) ? Rotation::Failed : Rotation::Done;
    }
    const std::unique_ptr<ReplacementFile> out = fs.CreateCopy(to, from);
    if (!out) {
        return Rotation::Failed;
    }
    // Returning before Commit leaves the generation at `to` as it was, since only the commit gives
    // the copy that name.
    if (!CopyFileBytes(*in, *out)) {
        return Rotation::Failed;
    }
    in->Close();
    switch (out->Commit()) {
        case ReplacementFile::Committed::Done:
            return Rotation::Done;
        case ReplacementFile::Committed::DoneNotFlushed:
            return Rotation::DoneNotFlushed;
        default:
            return Rotation::Failed;
    }
}

}  // namespace

bool CopyFileBytes(File& from, File& to)
{
    if (!from.Seek(0)) {
        return false;
    }
    std::array<char, std::size_t{64} * 1024> block{};
    for (;;) {
        // A read may fill only part of the block, so just the bytes read are written; an empty
        // file succeeds at once.
        const std::int64_t read = from.Read(block.data(), block.size());
        if (read < 0) {
            return false;
        }
        if (read == 0) {
            return true;
        }
        if (!to.Write(block.data(), static_cast<std::size_t>(read))) {
            return false;
        }
    }
}

std::string BackupGenerationPath(std::string_view backupPath, std::int32_t age)
{
    if (age <= 0) {
        return std::string(backupPath);
    }
    const std::size_t folderEnd = backupPath.find_last_of("/\\");
    const std::size_t nameStart = folderEnd == std::string_view::npos ? 0 : folderEnd + 1;
    // Searched in the whole path, so the dot may belong to a folder: in "a.b/board" it is at 1,
    // before the name's start at 4, and the result is "a.b/board.1".
    std::size_t dot = backupPath.find_last_of('.');
    // A leading dot starts a name, not an extension.
    if (dot == std::string_view::npos || dot <= nameStart) {
        dot = backupPath.size();
    }
    std::string path(backupPath.substr(0, dot));
    path += '.';
    path += std::to_string(age);
    path += backupPath.substr(dot);
    return path;
}

Rotation RotateBackups(FileSystem& fs, const std::string& backupPath, std::int32_t keep)
{
    bool notFlushed = false;
    // With a `keep` of 3, 1 is copied to 2, then 0 to 1; the other order would spread the newest
    // over both.
    for (std::int32_t age = keep - 1; age >= 1; --age) {
        const Rotation copied = CopyGeneration(fs, BackupGenerationPath(backupPath, age - 1),
                                               BackupGenerationPath(backupPath, age));
        // Going on would copy a newer generation over one that has not been moved on, and lose it.
        if (copied == Rotation::Failed) {
            return copied;
        }
        notFlushed = notFlushed || copied == Rotation::DoneNotFlushed;
    }
    return notFlushed ? Rotation::DoneNotFlushed : Rotation::Done;
}

}  // namespace tarvoli
