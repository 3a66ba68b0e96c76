#include "app/settings_file.h"

#include "formats/line_buffer.h"
#include "formats/text_reader.h"
#include "formats/text_writer.h"

namespace tarvoli {
namespace {

std::string SettingsPath(const std::string& settingsFolder)
{
    return settingsFolder + std::string(kSettingsFileName);
}

}  // namespace

void LoadSettings(FileSystem& fs, const std::string& settingsFolder, RememberedFolders& folders)
{
    const std::unique_ptr<File> file = fs.OpenRead(SettingsPath(settingsFolder));
    if (!file) {
        folders.slots.fill(std::string(kDefaultRememberedFolder));
        return;
    }
    TextReader reader(*file);
    for (std::string& slot : folders.slots) {
        if (!reader.ReadWholeLine(slot)) {
            slot.clear();
        }
    }
    file->Close();
}

bool SaveSettings(FileSystem& fs, const std::string& settingsFolder,
                  const RememberedFolders& folders)
{
    const std::unique_ptr<ReplacementFile> file =
        fs.CreateReplacement(SettingsPath(settingsFolder));
    if (!file) {
        return false;
    }
    TextWriter writer(*file);
    for (const std::string& slot : folders.slots) {
        writer.Write(slot);
        writer.Write("\n");
    }
    // Without Commit the replacement is dropped and the old file stays.
    if (!writer.Flush() || !writer.Ok()) {
        return false;
    }
    return IsDone(file->Commit());
}

}  // namespace tarvoli
