/*
 * Takes fixture files through loading a profile, creating a log and updating it twice on the real
 * disk, comparing bytes with stored results after the create and after both updates. Each step
 * works on the files the one before it left, so their order matters.
 */
#include <gtest/gtest.h>

#include <memory>

#include "formats/profile_file.h"
#include "logbuild/create_base_log.h"
#include "logbuild/update_log.h"
#include "system/system_file_system.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace tarvoli {
namespace {

using namespace testing;

std::string Fixture(const char* name)
{
    const auto bytes = ReadBytes(std::string(TARVOLI_TEST_DATA "/worked_example/") + name);
    // An ASSERT cannot be used in a function that returns a value, so a missing fixture is
    // recorded as a failure and the caller goes on with an empty string.
    EXPECT_TRUE(bytes) << name;
    return bytes.value_or("");
}

// The made-up board from its profile file to the log after its first update, on disk.
TEST(WorkedExample, CreateThenUpdateGiveTheDocumentedBytes)
{
    TempDir dir;
    const auto fs = MakeSystemFileSystem();
    const std::string profiles = dir.File("bbs.tvl");
    const std::string page = dir.File("page.html");
    const std::string log = dir.File("log.html");
    const std::string backup = dir.File("log.bak");
    WriteBytes(profiles, Fixture("profile.tvl"));
    WriteBytes(page, Fixture("page.html"));

    auto table = std::make_unique<ProfileTable>();
    ASSERT_EQ(LoadProfileFile(*fs, profiles, true, *table), ProfileLoadResult::Loaded);
    ASSERT_EQ(table->LoadedCount(), 1);
    EXPECT_EQ(CreateBaseLog(*fs, page, log, &table->slots[0], ExistingLog::Keep).ending,
              Ending::BaseLogCreated);
    EXPECT_FILE_BYTES(log, Fixture("base_log.html"));

    EXPECT_EQ(UpdateLog(*fs, page, log, backup).ending, Ending::WritingFinished);
    EXPECT_FILE_BYTES(log, Fixture("updated_log.html"));
    // The backup is the log as it stood before the update.
    EXPECT_FILE_BYTES(backup, Fixture("base_log.html"));

    // The log has already taken in this page, so the same update again must leave it alone.
    EXPECT_EQ(UpdateLog(*fs, page, log, backup).ending, Ending::NothingNew);
    EXPECT_FILE_BYTES(log, Fixture("updated_log.html"));
}

}  // namespace
}  // namespace tarvoli
