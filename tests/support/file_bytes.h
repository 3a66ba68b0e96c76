/*
 * Compares a whole file with the expected bytes inside a test. A file that cannot be read fails
 * with its path, and differing bytes fail with the text ByteDiff gives.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/support/file_io.h"
#include "tests/support/line_ends.h"

namespace tarvoli::testing {
// Success when the file holds exactly `expected`; otherwise where they part.
inline ::testing::AssertionResult FileHasBytes(const std::string& path, std::string_view expected)
{
    const auto actual = ReadBytes(path);
    if (!actual) {
        return ::testing::AssertionFailure() << "missing file " << path;
    }
    const std::string diff = ByteDiff(expected, *actual);
    if (!diff.empty()) {
        return ::testing::AssertionFailure() << path << ": " << diff;
    }
    return ::testing::AssertionSuccess();
}
}  // namespace tarvoli::testing

// Built on EXPECT_TRUE, so a mismatch is reported and the test goes on.
#define EXPECT_FILE_BYTES(path, expected) \
    EXPECT_TRUE(::tarvoli::testing::FileHasBytes((path), (expected)))
