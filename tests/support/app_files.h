#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "tests/support/case_label.h"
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

}  // namespace tarvoli::testing
