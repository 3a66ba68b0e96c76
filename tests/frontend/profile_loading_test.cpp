/*
 * Loads profile files from a memory file system and compares the failure message with the wording
 * expected for each kind of failure. The picked flag changes the text for a missing file, and the
 * Marked callback shows that a faulty line passes through the front end's own conversion before it
 * is quoted.
 */
#include "frontend/profile_loading.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "formats/named_profile_file.h"
#include "tests/support/file_io.h"
#include "tests/support/memory_file_system.h"
#include "words/ending_words.h"

namespace tarvoli {
namespace {

using namespace testing;

// The line as a front end would show it, marked so that the message shows it was used.
std::string Marked(std::string_view text, bool utf8)
{
    return (utf8 ? "utf8<" : "sjis<") + std::string(text) + ">";
}

// Each way a profile file fails to load, as both front ends word it.
TEST(ProfileLoading, TellsEachFailureWithTheFileOrTheFaultyLine)
{
    const std::string profiles = *ReadBytes(TARVOLI_TEST_DATA "/worked_example/profile.tvl");
    const std::string faulty = std::string(kNamedProfileFileSignatureUtf8) + "[名前]\nbogus\n";
    struct Case {
        const char* label;
        const char* bytes;  // null: no file
        bool picked;
        std::string message;  // empty: it loads
    };
    const std::vector<Case> cases = {
        {"DefaultFileLoads", profiles.c_str(), false, ""},
        {"PickedFileLoads", profiles.c_str(), true, ""},
        {"DefaultFileMissing", nullptr, false, std::string(kCannotOpenProfileFile) + "\np.tvl"},
        {"PickedFileMissing", nullptr, true, std::string(kCannotOpenFile) + "\np.tvl"},
        {"PickedFileUnsigned", "[name]\n", true, std::string(kNotProfileFile) + "\np.tvl"},
        {"FaultyLineShownAsTheFrontEndShowsIt", faulty.c_str(), true,
         std::string(kProfileFileFaulty) + "\n3 行目: utf8<bogus>\n"},
    };
    // The file system and the table are new for each case, so no count or fault carries over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        MemoryFileSystem fs;
        if (c.bytes != nullptr) {
            fs.Put("p.tvl", c.bytes);
        }
        auto table = std::make_unique<ProfileTable>();
        const auto failed = LoadProfileTable(fs, "p.tvl", c.picked, *table, Marked);
        if (c.message.empty()) {
            EXPECT_FALSE(failed) << failed->message;
            EXPECT_GT(table->LoadedCount(), 0);
            continue;
        }
        ASSERT_TRUE(failed);
        // Only the start is compared with the expected text, since a message may go on after it.
        // The next check covers the whole message by building it again from the ending and the
        // table's fault.
        EXPECT_EQ(failed->message.substr(0, c.message.size()), c.message);
        EXPECT_EQ(failed->message,
                  ProfileLoadFailureMessage(failed->ending, table->fault, "p.tvl", Marked));
    }
}

}  // namespace
}  // namespace tarvoli
