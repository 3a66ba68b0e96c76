#include "platform/qt/qt_platform.h"

#include <QCoreApplication>
#include <QStringDecoder>

#include "platform/qt/qt_window.h"
#include "system/user_folders.h"

namespace tarvoli::qt {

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
