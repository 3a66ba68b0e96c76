#pragma once

#include "app/platform.h"
#include "system/file_system.h"

namespace tarvoli {

// The program: runs the main window and ends when it closes.
class CTarvoliApp {
public:
    CTarvoliApp(Platform& platform, FileSystem& fs) : platform_(platform), fs_(fs) {}

    // Runs the main window modally; false, as there is nothing left to run after it.
    bool InitInstance();

private:
    Platform& platform_;
    FileSystem& fs_;
};

}  // namespace tarvoli
