#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarvoli::testing {

// Whole files as bytes; paths are UTF-8. Reading is quick enough for files of many MB.
std::optional<std::string> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, std::string_view bytes);
bool Exists(const std::string& path);

// Empty when equal; otherwise where the two part, with the bytes around it escaped.
std::string ByteDiff(std::string_view expected, std::string_view actual);

}  // namespace tarvoli::testing
