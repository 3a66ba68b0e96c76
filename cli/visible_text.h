#pragma once

#include <string>
#include <string_view>

namespace tarvoli::cli {

// A text of a page, a log or a profile for the terminal: decoded from Shift-JIS unless it
// is UTF-8 (`utf8`, or bytes that read as UTF-8), then shown on one line: each line feed as
// "\n", other control bytes as \xNN, every other byte as it is. The file is untouched.
std::string Shown(std::string_view text, bool utf8 = false);

}  // namespace tarvoli::cli
