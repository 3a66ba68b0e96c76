/*
 * Shows the question, turns the pressed button into a MessageChoice for the caller to read, and
 * ends the dialog.
 */
#include "app/gap_box.h"

#include "app/dialog_templates.h"

namespace tarvoli {

const DialogTemplate& CGapBox::Template() const
{
    return kGapBoxTemplate;
}

bool CGapBox::OnInitDialog()
{
    window().SetFieldText(kIdGapQuestion, question_);
    return true;
}

void CGapBox::OnCommand(int controlId)
{
    switch (controlId) {
        case kIdPickNextPages:
            answer_ = MessageChoice::No;
            break;
        case kIdUpdateAnyway:
            answer_ = MessageChoice::Ok;
            break;
        case kIdCancel:
            answer_ = MessageChoice::Cancel;
            break;
        default:
            return;
    }
    // No and Cancel both end the run as DialogResult::Cancel; only answer() tells them apart.
    window().EndDialog(answer_ == MessageChoice::Ok ? DialogResult::Ok : DialogResult::Cancel);
}

}  // namespace tarvoli
