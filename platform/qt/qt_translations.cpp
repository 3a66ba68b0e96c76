/*
 * Loads Qt's own translation for a locale and installs it.
 */
#include "platform/qt/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tarvoli::qt {

QTranslator* InstallQtTranslations(QCoreApplication& application, const QLocale& locale)
{
    auto* translator = new QTranslator(&application);
    // Looks for a file such as qtbase_ja in Qt's translations folder.
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return nullptr;
    }
    // Installing does not take ownership; the parent given above deletes the translator.
    QCoreApplication::installTranslator(translator);
    return translator;
}

}  // namespace tarvoli::qt
