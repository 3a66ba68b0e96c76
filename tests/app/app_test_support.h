#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>

#include "tests/support/temp_dir.h"

namespace tarvoli::testing {

// The folder with its final separator, as a program folder is held.
std::string WithSeparator(const TempDir& dir);
// The file's bytes, or "<missing>".
std::string Bytes(const std::string& path);

// The worked example's files: its page, the profile file and the base log they give.
std::string WorkedExample(std::string_view name);
// A profile file that declares the given names, each with the worked example's settings.
std::string ProfileFileOf(std::initializer_list<std::string_view> names);

// Parameterised cases print as their label, not as raw bytes.
template <class Case>
requires requires(const Case& c)
{
    c.label;
}
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.label;
}

// Names parameterised cases by their `label`.
struct CaseLabel {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const
    {
        return info.param.label;
    }
};

}  // namespace tarvoli::testing
