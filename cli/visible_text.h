#pragma once

#include <string>
#include <string_view>

#include "logbuild/warning.h"

namespace tarvoli::cli {

// A text of a page, a log or a profile for the terminal: decoded from Shift-JIS unless it
// is UTF-8 (`utf8`, or bytes that read as UTF-8), then shown on one line: each line feed as
// "\n", other control bytes as \xNN, every other byte as it is. The file is untouched.
std::string Shown(std::string_view text, bool utf8 = false);

// An identifying line of a page, as Shown.
inline std::string ShownIdLine(std::string_view text)
{
    return Shown(text);
}

// A warning of a run that wrote nothing, worded for what would be added.
inline std::string PreviewWarningText(const Warnings& warnings, Warning warning)
{
    return warning == Warning::NewestPostGone ? std::string(PreviewMessageOf(warning))
                                              : WarningText(warnings, warning, ShownIdLine);
}

}  // namespace tarvoli::cli
