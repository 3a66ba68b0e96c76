#include "formats/profile_file.h"

#include <algorithm>

#include "formats/text_ops.h"
#include "formats/text_reader.h"

namespace tarvoli {

namespace {

// A number on a line of its own: the rest of its line is dropped. A missing number reads as 0.
std::int32_t ReadIntegerLine(TextReader& file)
{
    std::int32_t value = 0;
    file.ReadInt(value);
    file.SkipLine();
    return value;
}

void SkipLines(TextReader& file, std::int64_t count)
{
    for (std::int64_t i = 0; i < count && file.SkipLine(); ++i) {
    }
}

void ReadProfile(TextReader& file, BoardProfile& profile)
{
    SkipLines(file, 2);
    if (file.ReadLine(profile.name) && profile.name.length > 0) {
        --profile.name.length;
    }
    file.ReadLine(profile.postMarker);
    if (file.ReadInt(profile.idLineNumber) && file.ReadInt(profile.keptLines)) {
        file.ReadInt(profile.droppedLines);
    }
    file.SkipLine();
    file.ReadLine(profile.replacementText);
    profile.endBlockCount = ReadIntegerLine(file);
    const int stored = std::clamp(profile.endBlockCount, 0, kEndBlockMax);
    for (int i = 0; i < stored; ++i) {
        file.ReadLine(profile.endBlockLines[static_cast<std::size_t>(i)]);
    }
    if (profile.endBlockCount > kEndBlockMax) {
        SkipLines(file, profile.endBlockCount - kEndBlockMax);
        profile.endBlockCount = kEndBlockMax;
    }
    file.ReadLine(profile.footerText);
    profile.pageHeaderLines = ReadIntegerLine(file);
    file.ReadLine(profile.afterHeaderText);
}

}  // namespace

ProfileLoadResult LoadProfileFile(FileSystem& fs, const std::string& path, bool checkSignature,
                                  ProfileTable& table)
{
    if (!checkSignature) {
        table.profileCount = 0;
    }
    const auto opened = fs.OpenRead(path);
    if (!opened) {
        return ProfileLoadResult::CannotOpen;
    }
    TextReader file(*opened);
    LineBuffer firstLine;
    file.ReadLine(firstLine);
    if (checkSignature && !SameLine(firstLine.view(), kProfileFileSignature)) {
        opened->Close();
        return ProfileLoadResult::NotProfileFile;
    }
    table.profileCount = 0;
    for (auto& slot : table.slots) {
        slot = BoardProfile{};
    }
    const std::int32_t declared = ReadIntegerLine(file);
    table.profileCount = std::min(declared, kProfileSlots);
    for (int s = 0; s < table.LoadedCount(); ++s) {
        ReadProfile(file, table.slots[static_cast<std::size_t>(s)]);
    }
    opened->Close();
    return ProfileLoadResult::Loaded;
}

}  // namespace tarvoli
