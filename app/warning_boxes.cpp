/*
 * Tells the user how a command went, one box per message: first its ending, with a style chosen by
 * success, then its warnings.
 */
#include "app/warning_boxes.h"

#include "frontend/shift_jis.h"

namespace tarvoli {

void ShowEnding(Window& window, Ending ending, std::string_view message)
{
    window.ShowMessage(message,
                       IsSuccess(ending) ? MessageStyle::OkInformation : MessageStyle::OkError);
}

void ShowWarnings(Window& window, const Warnings& warnings)
{
    warnings.ForEach([&](Warning warning) {
        window.ShowMessage(WarningText(warnings, warning, ShiftJisForDisplay),
                           MessageStyle::OkWarning);
    });
}

void ShowPreviewWarnings(Window& window, const Warnings& warnings)
{
    warnings.ForEach([&](Warning warning) {
        // NewestPostGone alone gets a preview wording; the other warnings read as they do after an
        // update. Converting to std::string gives both arms one type.
        window.ShowMessage(warning == Warning::NewestPostGone
                               ? std::string(PreviewMessageOf(warning))
                               : WarningText(warnings, warning, ShiftJisForDisplay),
                           MessageStyle::OkWarning);
    });
}

}  // namespace tarvoli
