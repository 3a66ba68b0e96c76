/*
 * Shows the main dialog modally with no parent, then reports nothing left.
 */
#include "app/tarvoli_app.h"

#include "app/tarvoli_dlg.h"

namespace tarvoli {

bool CTarvoliApp::InitInstance()
{
    CTarvoliDlg dialog(platform_, fs_);
    platform_.RunModal(dialog, nullptr);
    return false;
}

}  // namespace tarvoli
