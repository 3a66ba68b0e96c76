#include "formats/profile_file.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "formats/named_profile_file.h"
#include "formats/text_ops.h"
#include "formats/text_reader.h"

namespace tarvoli {

namespace {

NumberSource Read(TextReader& file, std::int32_t& value)
{
    const bool read = file.ReadInt(value);
    return {file.Position(), read};
}

// A number on a line of its own: the rest of its line is dropped. A missing number reads as 0.
std::int32_t ReadIntegerLine(TextReader& file, NumberSource& source)
{
    std::int32_t value = 0;
    source = Read(file, value);
    file.SkipLine();
    return value;
}

void SkipLines(TextReader& file, std::int64_t count)
{
    for (std::int64_t i = 0; i < count && file.SkipLine(); ++i) {
    }
}

bool ReadText(TextReader& file, LineBuffer& text, std::int64_t& offset)
{
    offset = file.Position();
    return file.ReadLine(text);
}

void ReadProfile(TextReader& file, BoardProfile& profile, ProfileSource& source)
{
    source.start = file.Position();
    SkipLines(file, 2);
    if (ReadText(file, profile.name, source.name) && profile.name.length > 0) {
        --profile.name.length;
    }
    ReadText(file, profile.postMarker, source.postMarker);
    source.numbers[0] = Read(file, profile.idLineNumber);
    if (source.numbers[0].read) {
        source.numbers[1] = Read(file, profile.keptLines);
        if (source.numbers[1].read) {
            source.numbers[2] = Read(file, profile.droppedLines);
        }
    }
    file.SkipLine();
    ReadText(file, profile.replacementText, source.replacementText);
    profile.endBlockCount = ReadIntegerLine(file, source.endBlockCount);
    source.declaredEndBlocks = profile.endBlockCount;
    const int stored = std::clamp(profile.endBlockCount, 0, kEndBlockMax);
    for (int i = 0; i < stored; ++i) {
        const auto at = static_cast<std::size_t>(i);
        ReadText(file, profile.endBlockLines[at], source.endBlockLines[at]);
    }
    if (profile.endBlockCount > kEndBlockMax) {
        SkipLines(file, profile.endBlockCount - kEndBlockMax);
        profile.endBlockCount = kEndBlockMax;
    }
    ReadText(file, profile.footerText, source.footerText);
    profile.pageHeaderLines = ReadIntegerLine(file, source.pageHeaderLines);
    ReadText(file, profile.afterHeaderText, source.afterHeaderText);
    source.end = file.Position();
}

ProfileLoadResult LoadNamedProfiles(TextReader& file, bool utf8, ProfileTable& table,
                                    ProfileFileSource* source)
{
    // Read aside, so that a refused file leaves the table as it was.
    ProfileTable read;
    auto where = std::make_unique<ProfileFileSource>();
    if (auto fault = ReadNamedProfiles(file, utf8, read, *where)) {
        table.fault = std::move(*fault);
        return ProfileLoadResult::Faulty;
    }
    read.utf8 = utf8;
    read.named = true;
    table = std::move(read);
    if (source != nullptr) {
        *source = *where;
    }
    return ProfileLoadResult::Loaded;
}

}  // namespace

ProfileLoadResult LoadProfileFile(FileSystem& fs, const std::string& path, bool checkSignature,
                                  ProfileTable& table, ProfileFileSource* source)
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
    const bool namedUtf8 = SameLine(firstLine.view(), kNamedProfileFileSignatureUtf8);
    if (namedUtf8 || SameLine(firstLine.view(), kNamedProfileFileSignature)) {
        const ProfileLoadResult result = LoadNamedProfiles(file, namedUtf8, table, source);
        opened->Close();
        return result;
    }
    const bool utf8 = SameLine(firstLine.view(), kProfileFileSignatureUtf8);
    if (checkSignature && !utf8 && !SameLine(firstLine.view(), kProfileFileSignature)) {
        opened->Close();
        return ProfileLoadResult::NotProfileFile;
    }
    table.profileCount = 0;
    table.utf8 = utf8;
    table.named = false;
    for (auto& slot : table.slots) {
        slot = BoardProfile{};
    }
    ProfileFileSource scratch;
    ProfileFileSource& where = source != nullptr ? *source : scratch;
    where = ProfileFileSource{};
    const std::int32_t declared = ReadIntegerLine(file, where.count);
    where.declared = declared;
    table.profileCount = std::min(declared, kProfileSlots);
    for (int s = 0; s < table.LoadedCount(); ++s) {
        const auto slot = static_cast<std::size_t>(s);
        ReadProfile(file, table.slots[slot], where.profiles[slot]);
    }
    opened->Close();
    return ProfileLoadResult::Loaded;
}

}  // namespace tarvoli
