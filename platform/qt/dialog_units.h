#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

#include "app/dialog_template.h"

namespace tarvoli::qt {

// The average character width and the height of a dialog's font, in pixels, as the
// dialog-unit conversion takes them: 4 units across a character, 8 down.
struct DialogBaseUnits {
    int x = 0;
    int y = 0;
};

// The font a template asks for; a Japanese proportional Gothic where it is missing.
QFont DialogFont(const DialogTemplate& form);

DialogBaseUnits BaseUnitsOf(const QFont& font);

// Dialog units to pixels, rounded as the dialog-unit conversion rounds (half away from 0).
QRect ToPixels(const DialogBaseUnits& units, int x, int y, int width, int height);
QRect ToPixels(const DialogBaseUnits& units, const ControlDef& control);
QSize ClientSize(const DialogBaseUnits& units, const DialogTemplate& form);

}  // namespace tarvoli::qt
