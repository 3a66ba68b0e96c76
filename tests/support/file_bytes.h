#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "tests/support/line_ends.h"

namespace tarvoli::testing {

// Whole files as bytes; paths are UTF-8.
std::optional<std::string> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, std::string_view bytes);
bool Exists(const std::string& path);

// Empty when equal; otherwise where the two part, with the bytes around it escaped.
std::string ByteDiff(std::string_view expected, std::string_view actual);

}  // namespace tarvoli::testing

namespace tarvoli::testing {
// Success when the file holds exactly `expected`; otherwise where they part.
::testing::AssertionResult FileHasBytes(const std::string& path, std::string_view expected);
}  // namespace tarvoli::testing

#define EXPECT_FILE_BYTES(path, expected) \
    EXPECT_TRUE(::tarvoli::testing::FileHasBytes((path), (expected)))
