/*
 * Turns a template's dialog units into pixels for the font the dialog is drawn in. The order is
 * DialogFont, then BaseUnitsOf on that font, then ToPixels or ClientSize with the result. Units
 * measured from another font would give a layout that does not match the text.
 */
#include "platform/qt/dialog_units.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QString>
#include <QStringList>

namespace tarvoli::qt {
namespace {

constexpr const char* kFallbackFamily = "IPAPGothic";

// a * b / c, rounded half away from zero.
int MulDiv(int a, int b, int c)
{
    // Widened before multiplying, so that the product does not overflow an int. The half takes the
    // product's sign: 10 * 7 / 4 is 72 / 4 = 18, and -10 * 7 / 4 is -72 / 4 = -18.
    const long long product = static_cast<long long>(a) * b;
    const long long half = c / 2;
    return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

}  // namespace

QFont DialogFont(const DialogTemplate& form)
{
    const QString wanted =
        QString::fromUtf8(form.fontName.data(), static_cast<qsizetype>(form.fontName.size()));
    QFont font(QFontDatabase::families().contains(wanted) ? wanted : QString(kFallbackFamily));
    font.setPointSize(form.fontPoints);
    font.setStyleStrategy(QFont::PreferDefault);
    return font;
}

DialogBaseUnits BaseUnitsOf(const QFont& font)
{
    const QFontMetrics metrics(font);
    // The average over the 52 Latin letters, as dialog base units are defined.
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Rounds letters / 52 to the nearest pixel: a width of 390 gives 390 / 26 = 15, then 16 / 2 =
    // 8, for an average of 7.5.
    return {(letters / 26 + 1) / 2, metrics.height()};
}

QRect ToPixels(const DialogBaseUnits& units, int x, int y, int width, int height)
{
    return {MulDiv(x, units.x, 4), MulDiv(y, units.y, 8), MulDiv(width, units.x, 4),
            MulDiv(height, units.y, 8)};
}

QRect ToPixels(const DialogBaseUnits& units, const ControlDef& control)
{
    return ToPixels(units, control.x, control.y, control.width, control.height);
}

QSize ClientSize(const DialogBaseUnits& units, const DialogTemplate& form)
{
    return ToPixels(units, 0, 0, form.width, form.height).size();
}

}  // namespace tarvoli::qt
