#include "app/settings_file.h"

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
        for (std::string* line :
             {&read.logPath, &read.backupPath, &read.backupNamedFor, &read.keptBackups}) {
            if (!reader.ReadWholeLine(*line)) {
                line->clear();
                break;
            }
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
            if (!fields->backupNamedFor.empty() || !fields->keptBackups.empty()) {
                for (const std::string* line : {&fields->backupNamedFor, &fields->keptBackups}) {
                    writer.Write(*line);
                    writer.Write("\n");
                }
            }
        }
        return true;
    };
    return WriteWholeFile(fs, SettingsPath(settingsFolder), ExistingFile::Replace, std::nullopt,
                          write)
               .status == WholeFileOutcome::Status::Written;
}

}  // namespace tarvoli
