#include "app/warning_boxes.h"

namespace tarvoli {

void ShowWarnings(Window& window, const Warnings& warnings)
{
    warnings.ForEach(
        [&](Warning warning) { window.ShowMessage(MessageOf(warning), MessageStyle::OkWarning); });
}

}  // namespace tarvoli
