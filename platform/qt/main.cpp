/*
 * Starts the desktop program: sets up Qt, builds the platform and the file system, and hands both
 * to the application object.
 */
#include <unistd.h>

#include <QApplication>
#include <QLocale>

#include "app/tarvoli_app.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_translations.h"
#include "platform/qt/window_icon.h"
#include "system/system_file_system.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvoli"));
    QApplication::setWindowIcon(tarvoli::qt::TarvoliIcon());
    // Without them the pickers speak English whatever the user's language.
    tarvoli::qt::InstallQtTranslations(application, QLocale::system());
    // The platform and the file system are declared before the program, so they are destroyed
    // after it. An effective user id of 0 means root.
    tarvoli::qt::QtPlatform platform(QStringLiteral("xdg-open"), {}, geteuid() == 0);
    const auto files = tarvoli::MakeSystemFileSystem();
    tarvoli::CTarvoliApp program(platform, *files);
    program.InitInstance();
    return 0;
}
