#pragma once

#include "app/platform.h"
#include "logbuild/warning.h"

namespace tarvoli {

// Each warning of a command in a box of its own, after the box with its ending.
void ShowWarnings(Window& window, const Warnings& warnings);

}  // namespace tarvoli
