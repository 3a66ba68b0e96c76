#pragma once

#include <string>
#include <string_view>

namespace tarvoli::cli {

// A text as it stands in the file, on one line: each line feed shown as "\n", other control
// bytes as \xNN, every other byte as it is.
std::string Visible(std::string_view text);

// A text of a page, a log or a profile for the terminal: decoded from Shift-JIS unless it
// is UTF-8 (`utf8`, or bytes that read as UTF-8), then made visible. The file is untouched.
std::string Shown(std::string_view text, bool utf8 = false);

}  // namespace tarvoli::cli
