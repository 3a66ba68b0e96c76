#include "platform/qt/qt_platform.h"

#include <iconv.h>

#include <QCoreApplication>
#include <QStringDecoder>
#include <cerrno>
#include <optional>

#include "app/utf8_text.h"
#include "platform/qt/qt_window.h"
#include "system/user_folders.h"

namespace tarvoli::qt {
namespace {

// Shift-JIS (code page 932, with its vendor characters) to UTF-8; nothing when a byte does
// not belong to a character.
std::optional<std::string> Utf8FromShiftJis(std::string_view bytes)
{
    const iconv_t converter = iconv_open("UTF-8", "CP932");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    std::string out;
    auto* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    bool whole = true;
    while (inLeft > 0) {
        char chunk[256];
        char* put = chunk;
        std::size_t room = sizeof chunk;
        const std::size_t done = iconv(converter, &in, &inLeft, &put, &room);
        out.append(chunk, static_cast<std::size_t>(put - chunk));
        if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
            whole = false;
            break;
        }
    }
    iconv_close(converter);
    if (!whole) {
        return std::nullopt;
    }
    return out;
}

}  // namespace

QtPlatform::QtPlatform(QString opener, QString programPath)
    : opener_(std::move(opener)), programPath_(std::move(programPath))
{
}

DialogResult QtPlatform::RunModal(Dialog& dialog, Window* owner)
{
    QtWindow window(*this, dialog, dynamic_cast<QtWindow*>(owner));
    dialog.AttachWindow(&window);
    const bool focusFirst = dialog.OnInitDialog();
    if (!window.result()) {
        if (focusFirst) {
            if (QWidget* first = window.FirstTabStop()) {
                first->setFocus(Qt::OtherFocusReason);
            }
        }
        if (dialog.Template().windowStyle & kCentred) {
            window.CentreOnScreen();
        }
        window.exec();
    }
    dialog.AttachWindow(nullptr);
    return window.result().value_or(DialogResult::Cancel);
}

std::string QtPlatform::ProgramPath()
{
    if (!programPath_.isEmpty()) {
        return programPath_.toStdString();
    }
    return QCoreApplication::applicationFilePath().toStdString();
}

std::string QtPlatform::OpenerFailureMessage() const
{
    // Named, so that a user without xdg-utils knows what to install.
    return "ブラウザーを起動できません。\n" + opener_.toStdString() + " を実行できませんでした。";
}

std::string QtPlatform::FolderFromSettings(std::string_view stored)
{
    if (IsValidUtf8(stored)) {
        return std::string(stored);
    }
    // Bytes that are neither stay as they were, so that saving does not lose them.
    return Utf8FromShiftJis(stored).value_or(std::string(stored));
}

std::string QtPlatform::UserFolder()
{
    return UserConfigFolder();
}

std::string QtPlatform::DataFolder(const std::string& programFolder)
{
    return InstalledDataFolder(programFolder);
}

bool QtPlatform::CanWriteIn(const std::string& folder)
{
    return CanWriteInFolder(folder);
}

bool QtPlatform::MakeFolder(const std::string& folder)
{
    return MakeFolderPath(folder);
}

std::string QtPlatform::DecodeProfileName(std::string_view shiftJisName)
{
    // Code page 932, with the vendor characters that plain Shift-JIS lacks.
    QStringDecoder decoder("windows-31j");
    if (!decoder.isValid()) {
        decoder = QStringDecoder("Shift_JIS");
    }
    const QByteArray bytes(shiftJisName.data(), static_cast<qsizetype>(shiftJisName.size()));
    const QString name = decoder.isValid() ? decoder.decode(bytes) : QString::fromLatin1(bytes);
    return name.toStdString();
}

}  // namespace tarvoli::qt
