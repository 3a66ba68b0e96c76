#pragma once

#include <string>
#include <string_view>

namespace tarvoli::testing {

// Text with every line feed written as CR LF, for fixtures that read as the log does.
std::string CrLf(std::string_view text);

// The file as text mode reads it: each CR LF pair becomes a line feed.
std::string ToLf(std::string_view disk);

}  // namespace tarvoli::testing
