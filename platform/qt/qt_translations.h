#pragma once

class QCoreApplication;
class QLocale;
class QTranslator;

namespace tarvoli::qt {

// Qt's own texts (the file pickers, the standard buttons) in the language of `locale`, from
// the translations installed with Qt. The translator belongs to `application`; null when Qt
// has none for that language.
QTranslator* InstallQtTranslations(QCoreApplication& application, const QLocale& locale);

}  // namespace tarvoli::qt
