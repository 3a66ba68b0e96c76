#pragma once

#include <string_view>

#include "app/platform.h"
#include "logbuild/ending.h"
#include "logbuild/warning.h"

namespace tarvoli {

// The box of a command's ending: the information icon when the command did its job, the
// error icon otherwise.
void ShowEnding(Window& window, Ending ending, std::string_view message);

// Each warning of a command in a box of its own, after the box with its ending.
void ShowWarnings(Window& window, const Warnings& warnings);

// The same after a preview's box, worded for what an update would do.
void ShowPreviewWarnings(Window& window, const Warnings& warnings);

}  // namespace tarvoli
