#include "formats/profile_keys.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "formats/log_header.h"
#include "formats/text_writer.h"
#include "frontend/shift_jis.h"
#include "tests/support/memory_file.h"

namespace tarvoli {
namespace {

struct DocumentedKey {
    std::string key;
    std::string ifLeftOut;
};

// The rows of the key table in docs/profiles.md: its first column's key and its last column.
std::vector<DocumentedKey> DocumentedKeys()
{
    std::ifstream file(std::string(TARVOLI_DOCS) + "/profiles.md");
    EXPECT_TRUE(file.is_open());
    std::vector<DocumentedKey> keys;
    std::string line;
    bool inTable = false;
    while (std::getline(file, line)) {
        if (line == "| Key | Value | If left out |") {
            inTable = true;
            std::getline(file, line);  // the rule under the heading
            continue;
        }
        if (!inTable) {
            continue;
        }
        if (line.empty() || line.front() != '|') {
            break;
        }
        const std::size_t keyStart = line.find('`');
        const std::size_t keyEnd = line.find('`', keyStart + 1);
        const std::size_t lastBar = line.rfind('|', line.size() - 2);
        if (keyStart == std::string::npos || keyEnd == std::string::npos) {
            ADD_FAILURE() << line;
            break;
        }
        std::string last = line.substr(lastBar + 1, line.size() - lastBar - 2);
        last = last.substr(1, last.size() - 2);  // the blanks around it
        keys.push_back({line.substr(keyStart + 1, keyEnd - keyStart - 1), last});
    }
    return keys;
}

// What the documentation says of a key left out, as the table's row has it.
std::string IfLeftOut(const ProfileKey& key)
{
    if (key.required) {
        return "required";
    }
    switch (key.kind) {
        case SettingKind::Number:
            return std::string(key.byDefault);
        case SettingKind::Text:
            return key.byDefault.empty() ? "empty" : "`" + std::string(key.byDefault) + "`";
        case SettingKind::Texts:
            return "none";
        case SettingKind::Choice:
        case SettingKind::Numbers:
            return "`" + std::string(key.byDefault) + "`";
    }
    return {};
}

// The user's documentation lists every key of the table, in its order, with the default the
// parser gives a key left out.
TEST(ProfileKeys, TheDocumentedKeyTableIsTheTable)
{
    const std::vector<DocumentedKey> documented = DocumentedKeys();
    ASSERT_EQ(documented.size(), kProfileKeys.size());
    for (std::size_t k = 0; k < kProfileKeys.size(); ++k) {
        const ProfileKey& key = kProfileKeys[k];
        EXPECT_EQ(documented[k].key, key.utf8) << k;
        // A required key may say when it is not: "required, unless ...".
        EXPECT_EQ(documented[k].ifLeftOut.substr(0, IfLeftOut(key).size()), IfLeftOut(key))
            << documented[k].key;
    }
}

// Each key is one word in both spellings.
TEST(ProfileKeys, BothSpellingsAreTheSameKey)
{
    for (const ProfileKey& key : kProfileKeys) {
        EXPECT_EQ(Utf8FromShiftJis(key.shiftJis, BadShiftJis::Refuse), std::string(key.utf8));
    }
    EXPECT_EQ(Utf8FromShiftJis(kIgnoreCaseShiftJis, BadShiftJis::Refuse),
              std::string(kIgnoreCaseUtf8));
    EXPECT_EQ(Utf8FromShiftJis(kMatchCaseShiftJis, BadShiftJis::Refuse),
              std::string(kMatchCaseUtf8));
}

// A log of type 2 holds the keys of its version, each at least once where the profile sets
// it, and no other key.
TEST(ProfileKeys, ALogHoldsTheKeysOfItsVersionAlone)
{
    BoardProfile profile;
    for (const ProfileKey& key : kProfileKeys) {
        const SettingSlots slots = key.slots(profile);
        for (LineBuffer& text : slots.texts) {
            text.Assign("x\n");
        }
        if (slots.count != nullptr) {
            *slots.count = slots.texts.empty() ? 2 : 1;
        }
        for (std::int32_t& number : slots.numbers) {
            number = 2;
        }
        if (slots.number != nullptr) {
            *slots.number = 2;
        }
        if (slots.flag != nullptr) {
            *slots.flag = true;  // 返信 = 記事ごと: the newest version
        }
    }
    // Version 1 for a flat board, version 2 for one whose replies are posts or whose posts
    // share lines, version 3 for replies joined inside lines.
    for (const int version : {1, 2, 3}) {
        profile.replies.perPost = version >= 2;
        profile.rule.postsInLines = version >= 2;  // the other key of version 2
        profile.replies.boundary.Assign(version >= 3 ? "x\n" : "\n");
        ASSERT_EQ(LogTypeOf(profile), LogType::Type2);
        ASSERT_EQ(LogVersionOf(profile), version);
        testing::MemoryFile file;
        TextWriter out(file);
        WriteLogHeader(out, profile);
        ASSERT_TRUE(out.Flush());
        const std::string header = file.bytes();
        EXPECT_EQ(header.substr(0, 20), "<!--Tarvoli type2 v" + std::to_string(version));
        for (const ProfileKey& key : kProfileKeys) {
            const bool held =
                header.find("\r\n" + std::string(key.shiftJis) + " = ") != std::string::npos;
            EXPECT_EQ(held, key.logVersion >= 1 && key.logVersion <= version)
                << ShiftJisForDisplay(key.shiftJis) << " in version " << version;
        }
    }
}

}  // namespace
}  // namespace tarvoli
