#include "app/warning_boxes.h"

#include "system/shift_jis.h"

namespace tarvoli {

void ShowWarnings(Window& window, const Warnings& warnings)
{
    warnings.ForEach([&](Warning warning) {
        window.ShowMessage(WarningText(warnings, warning, ShiftJisForDisplay),
                           MessageStyle::OkWarning);
    });
}

}  // namespace tarvoli
