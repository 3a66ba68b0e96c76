#pragma once

#include <string_view>

#include "tarvoli_version.h"

namespace tarvoli {

// What the desktops' version box says (F1 on Linux, the system menu on Windows).
inline constexpr std::string_view kAboutText = "Tarvoli バージョン " TARVOLI_VERSION_TEXT;
// The system menu's entry that shows it.
inline constexpr std::string_view kAboutMenuText = "バージョン情報(&A)...";

}  // namespace tarvoli
