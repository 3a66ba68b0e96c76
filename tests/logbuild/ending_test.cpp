#include "logbuild/ending.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace tarvoli {
namespace {

TEST(Ending, AProfileLoadEndsAsTheFileItReadCalls)
{
    struct Case {
        const char* name;
        ProfileLoadResult result;
        bool picked;
        std::optional<Ending> ending;
    };
    const std::vector<Case> cases = {
        {"bbs.tvl loaded", ProfileLoadResult::Loaded, false, std::nullopt},
        {"a picked file loaded", ProfileLoadResult::Loaded, true, std::nullopt},
        {"no bbs.tvl", ProfileLoadResult::CannotOpen, false, Ending::CannotOpenProfileFile},
        {"a picked file that cannot be opened", ProfileLoadResult::CannotOpen, true,
         Ending::CannotOpenFile},
        {"bbs.tvl without the signature", ProfileLoadResult::NotProfileFile, false,
         Ending::NotProfileFile},
        {"a picked file without the signature", ProfileLoadResult::NotProfileFile, true,
         Ending::NotProfileFile},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EndingOf(c.result, c.picked), c.ending) << c.name;
    }
}

TEST(Ending, AFileChangedOnTheWayIsAFailureInTheVoiceOfTheOthers)
{
    struct Case {
        Ending ending;
        const char* message;
    };
    const std::vector<Case> cases = {
        {Ending::AdditionsChanged, "更新分のファイルが途中で変わりました。\n処理を中断しました。"},
        {Ending::LogChanged, "ログファイルが途中で変わりました。\n処理を中断しました。"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MessageOf(c.ending), c.message);
        EXPECT_FALSE(IsSuccess(c.ending)) << c.message;
    }
}

}  // namespace
}  // namespace tarvoli
