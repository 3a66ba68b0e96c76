// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include "app/tarvoli_app.h"
#include "platform/win32/win32_platform.h"
#include "system/system_file_system.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    // The manifest asks for version 6 of the common controls; this loads them, so that
    // the dialogs take the current visual style.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    tarvoli::Win32Platform platform(instance);
    const auto fs = tarvoli::MakeSystemFileSystem();
    tarvoli::CTarvoliApp app(platform, *fs);
    app.InitInstance();
    return 0;
}
