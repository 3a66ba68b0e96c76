#pragma once

#include <string>
#include <string_view>

namespace tarvoli::cli {

// A profile name for the terminal. Bytes that are not Shift-JIS are shown as \xNN.
std::string ShiftJisToUtf8(std::string_view bytes);

}  // namespace tarvoli::cli
