/*
 * Reads and writes the settings as plain lines whose meaning is their position, so LoadSettings
 * and SaveSettings must name the same members in the same order. SaveSettings leaves out empty
 * lines at the end, and LoadSettings takes a missing line for an empty text, so what is left out
 * reads back the same. Paths pass through as they are; the caller converts them.
 */
#include "app/settings_file.h"

#include <algorithm>
#include <span>
#include <utility>

#include "formats/text_reader.h"
#include "formats/text_writer.h"
#include "frontend/folders.h"
#include "logbuild/whole_file.h"

namespace tarvoli {
namespace {

std::string SettingsPath(const std::string& settingsFolder)
{
    return settingsFolder + std::string(kSettingsFileName);
}

}  // namespace

std::optional<RememberedFields> LoadSettings(FileSystem& fs, const std::string& settingsFolder,
                                             RememberedFolders& folders)
{
    // Cleared first, so that no folder of the caller's survives when the file cannot be opened.
    folders.slots.fill(std::string());
    const std::unique_ptr<File> file = fs.OpenRead(SettingsPath(settingsFolder));
    if (!file) {
        return std::nullopt;
    }
    TextReader reader(*file);
    for (std::string& slot : folders.slots) {
        if (!reader.ReadWholeLine(slot)) {
            slot.clear();
        }
    }
    std::optional<RememberedFields> fields;
    if (RememberedFields read; reader.ReadWholeLine(read.additionsPath)) {
        // A line that is not there leaves its field and those after it empty.
        bool more = true;
        for (std::string* line : {&read.logPath, &read.backupPath, &read.backupNamedFor,
                                  &read.keptBackups, &read.profileFile, &read.windowPlace}) {
            if (!reader.ReadWholeLine(*line)) {
                line->clear();
                more = false;
                break;
            }
        }
        // `recent` is used again for each log; its members are read or cleared in each round, so
        // nothing of the previous log stays. A log whose second or third line is missing is still
        // kept, as the last one.
        for (RecentLog recent; more && read.recentLogs.size() < kMostRecentLogs;) {
            if (!reader.ReadWholeLine(recent.log)) {
                break;
            }
            for (std::string* line : {&recent.pageFolder, &recent.profileFile}) {
                if (more && !reader.ReadWholeLine(*line)) {
                    more = false;
                }
                if (!more) {
                    line->clear();
                }
            }
            read.recentLogs.push_back(recent);
        }
        fields = std::move(read);
    }
    file->Close();
    return fields;
}

bool SaveSettings(FileSystem& fs, const std::string& settingsFolder,
                  const RememberedFolders& folders, const std::optional<RememberedFields>& fields)
{
    const auto write = [&](TextWriter& writer) {
        // Written even when empty, since the lines after them are found by position.
        for (const std::string& slot : folders.slots) {
            writer.Write(slot);
            writer.Write("\n");
        }
        if (fields) {
            for (const std::string* line :
                 {&fields->additionsPath, &fields->logPath, &fields->backupPath}) {
                writer.Write(*line);
                writer.Write("\n");
            }
            // A file of Tarvoli before them stays as it was while they are empty.
            std::vector<const std::string*> later = {&fields->backupNamedFor, &fields->keptBackups,
                                                     &fields->profileFile, &fields->windowPlace};
            const std::size_t recentCount = std::min(fields->recentLogs.size(), kMostRecentLogs);
            for (const RecentLog& recent : std::span(fields->recentLogs).first(recentCount)) {
                later.insert(later.end(), {&recent.log, &recent.pageFolder, &recent.profileFile});
            }
            std::size_t count = later.size();
            while (count > 0 && later[count - 1]->empty()) {
                --count;
            }
            // Lines 6 and 7 go together, as the version that added them wrote them.
            if (count == 1) {
                // Within bounds, as the list has at least four entries.
                count = 2;
            }
            for (std::size_t i = 0; i < count; ++i) {
                writer.Write(*later[i]);
                writer.Write("\n");
            }
        }
        return true;
    };
    return WriteWholeFile(fs, SettingsPath(settingsFolder), ExistingFile::Replace, std::nullopt,
                          write)
               .status == WholeFileOutcome::Status::Written;
}

}  // namespace tarvoli
