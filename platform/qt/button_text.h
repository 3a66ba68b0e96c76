#pragma once

#include <QFontMetrics>
#include <QString>

namespace tarvoli::qt {

// A button text that may wrap, broken into lines no wider than `width`: between wide
// characters, before "(", at spaces, and inside a Latin word only when it alone is too
// wide. Line feeds in the text stay.
QString WrapButtonText(const QString& text, const QFontMetrics& metrics, int width);

}  // namespace tarvoli::qt
