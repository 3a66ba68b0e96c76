/*
 * Turns warnings into the texts the user reads, and what a replacement file kept of its access
 * into warnings. MessageOf holds the table of texts, and PreviewMessageOf goes through it except
 * where a dry run needs other words.
 */
#include "logbuild/warning.h"

#include "words/warning_words.h"

namespace tarvoli {

std::string_view MessageOf(Warning warning)
{
    // There is no default label, so a compiler that checks switches over enums can point out a new
    // warning that has no text yet.
    switch (warning) {
        case Warning::FolderNotFlushed:
            return kFolderNotFlushed;
        case Warning::PostsMayBeMissing:
            return kPostsMayBeMissing;
        case Warning::NewestPostGone:
            return kNewestPostGone;
        case Warning::LogAclNotKept:
            return kLogAclNotKept;
        case Warning::LogAttributesNotKept:
            return kLogAttributesNotKept;
        case Warning::BackupAclNotKept:
            return kBackupAclNotKept;
        case Warning::BackupAttributesNotKept:
            return kBackupAttributesNotKept;
        case Warning::PageOlderThanLog:
            return kPageOlderThanLog;
        case Warning::PostsAlreadyInLog:
            return kPostsAlreadyInLog;
        case Warning::PostGrewOnPage:
            return kPostGrewOnPage;
        case Warning::ThreadsNotWhole:
            return kThreadsNotWhole;
        case Warning::NumbersMissing:
            return kNumbersMissing;
        case Warning::PostsWithoutIdentity:
            return kPostsWithoutIdentity;
        case Warning::PageHeadShortened:
            return kPageHeadShortened;
    }
    // Reached only by a value that is none of the cases; its text is empty.
    return {};
}

void AddAccessWarnings(Warnings& warnings, ReplacementFile::Access access, Warning acl,
                       Warning attributes)
{
    // The caller names the pair of warnings, so one mapping serves both the log and its backup. A
    // result adds one warning at most: NotKept gives `acl` alone, not `attributes` as well.
    switch (access) {
        case ReplacementFile::Access::Kept:
            break;
        case ReplacementFile::Access::NotKept:
            warnings.Add(acl);
            break;
        case ReplacementFile::Access::AttributesNotKept:
            warnings.Add(attributes);
            break;
    }
}

std::string_view PreviewMessageOf(Warning warning)
{
    if (warning == Warning::NewestPostGone) {
        return kNewestPostGoneInPreview;
    }
    return MessageOf(warning);
}

}  // namespace tarvoli
