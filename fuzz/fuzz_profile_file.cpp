// Any bytes as a profile file, both kinds of load: nothing written past the table, every
// count within its bounds.
#include <cstdint>
#include <memory>
#include <string_view>

#include "formats/profile_file.h"
#include "fuzz/fuzz_check.h"
#include "tests/support/memory_file_system.h"

using namespace tarvoli;

namespace {

void CheckTable(const ProfileTable& table)
{
    FUZZ_CHECK(table.profileCount <= kProfileSlots);
    FUZZ_CHECK(table.LoadedCount() >= 0 && table.LoadedCount() <= kProfileSlots);
    for (const BoardProfile& profile : table.slots) {
        FUZZ_CHECK(profile.endBlockCount <= kEndBlockMax);
        FUZZ_CHECK(profile.name.length <= kLineMax && profile.postMarker.length <= kLineMax &&
                   profile.replacementText.length <= kLineMax &&
                   profile.footerText.length <= kLineMax &&
                   profile.afterHeaderText.length <= kLineMax);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    testing::MemoryFileSystem fs;
    fs.Put("bbs.tvl", bytes);

    auto initial = std::make_unique<ProfileTable>();
    FUZZ_CHECK(LoadProfileFile(fs, "bbs.tvl", false, *initial) == ProfileLoadResult::Loaded);
    CheckTable(*initial);

    auto changed = std::make_unique<ProfileTable>();
    changed->profileCount = 7;
    const ProfileLoadResult result = LoadProfileFile(fs, "bbs.tvl", true, *changed);
    const auto signedWith = [&](std::string_view signature) {
        const std::size_t text = signature.size() - 1;
        return bytes.substr(0, text) == signature.substr(0, text) &&
               (bytes.substr(text, 1) == "\n" || bytes.substr(text, 2) == "\r\n");
    };
    const bool utf8 = signedWith(kProfileFileSignatureUtf8);
    const bool signed_ = utf8 || signedWith(kProfileFileSignature);
    FUZZ_CHECK(initial->utf8 == utf8);
    FUZZ_CHECK(result == (signed_ ? ProfileLoadResult::Loaded : ProfileLoadResult::NotProfileFile));
    if (result == ProfileLoadResult::Loaded) {
        // A checked load of a signed file reads what the unchecked one read.
        CheckTable(*changed);
        FUZZ_CHECK(changed->profileCount == initial->profileCount);
        FUZZ_CHECK(changed->utf8 == utf8);
    } else {
        FUZZ_CHECK(changed->profileCount == 7);
    }
    return 0;
}
