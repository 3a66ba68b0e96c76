/*
 * Starts the application object on a scripted platform and checks that InitInstance runs one modal
 * dialog, template 102 with no owner, and returns false afterwards. No session is queued, so the
 * window ends without user input.
 */
#include "app/tarvoli_app.h"

#include <gtest/gtest.h>

#include "platform/scripted/scripted_platform.h"
#include "system/system_file_system.h"
#include "tests/support/app_files.h"
#include "tests/support/file_bytes.h"

namespace tarvoli {
namespace {

TEST(TarvoliApp, RunsTheMainWindowOnceAndEndsAfterIt)
{
    testing::TempDir program;
    ScriptedPlatform platform;
    platform.folders.programPath = program.File("tarvoli");
    auto fs = MakeSystemFileSystem();
    CTarvoliApp app(platform, *fs);
    EXPECT_FALSE(app.InitInstance());
    ASSERT_EQ(platform.runs.size(), 1u);
    EXPECT_EQ(platform.runs[0].templateId, 102);
    EXPECT_EQ(platform.runs[0].ownerTemplate, 0);
}

}  // namespace
}  // namespace tarvoli
