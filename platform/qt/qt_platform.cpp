/*
 * Runs dialogs as Qt windows and supplies the texts and name decoding that depend on the platform.
 * RunModal ties a Dialog to a window for the length of one call.
 */
#include "platform/qt/qt_platform.h"

#include "formats/text_encoding.h"
#include "frontend/shift_jis.h"
#include "platform/qt/qt_window.h"
#include "words/desktop_words.h"

namespace tarvoli::qt {

QtPlatform::QtPlatform(QString opener, QString programPath, bool asRoot)
    : opener_(std::move(opener)), asRoot_(asRoot), folders_(programPath.toStdString())
{
}

DialogResult QtPlatform::RunModal(Dialog& dialog, Window* owner)
{
    // The cast gives null for no owner, and for one that is not a QtWindow.
    QtWindow window(*this, dialog, dynamic_cast<QtWindow*>(owner));
    dialog.AttachWindow(&window);
    const bool focusFirst = dialog.OnInitDialog();
    // OnInitDialog may already have ended the dialog; a window with a result is never shown.
    if (!window.result()) {
        if (focusFirst) {
            if (QWidget* first = window.FirstTabStop()) {
                first->setFocus(Qt::OtherFocusReason);
            }
        }
        if ((dialog.Template().windowStyle & kCentred) && !window.placed()) {
            window.CentreOnScreen();
        }
        window.exec();
    }
    // The window is destroyed on return, so the dialog must not keep its address.
    dialog.AttachWindow(nullptr);
    return window.result().value_or(DialogResult::Cancel);
}

std::string QtPlatform::OpenerFailureMessage() const
{
    if (asRoot_) {
        return std::string(kOpenerNotRun) + std::string(kOpenerNotAsRoot);
    }
    // Named, so that a user without xdg-utils knows what to install.
    return std::string(kOpenerNotRun) + opener_.toStdString() + std::string(kOpenerNotRunEnd);
}

std::string QtPlatform::FolderFromSettings(std::string_view stored)
{
    // UTF-8 has to be tried first: the bytes C3 A9 are one accented letter in UTF-8, but also two
    // half-width katakana in Shift_JIS.
    if (IsValidUtf8(stored)) {
        return std::string(stored);
    }
    // Bytes that are neither stay as they were, so that saving does not lose them.
    return Utf8FromShiftJis(stored, BadShiftJis::Refuse).value_or(std::string(stored));
}

std::string QtPlatform::DecodeProfileName(std::string_view shiftJisName)
{
    return ShiftJisForDisplay(shiftJisName);
}

}  // namespace tarvoli::qt
