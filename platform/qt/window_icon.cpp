/*
 * Builds the icon afresh on each call from two images in Qt's resources.
 */
#include "platform/qt/window_icon.h"

namespace tarvoli::qt {

QIcon TarvoliIcon()
{
    QIcon icon;
    icon.addFile(QStringLiteral(":/tarvoli/icon-16.png"), QSize(16, 16));
    icon.addFile(QStringLiteral(":/tarvoli/icon-32.png"), QSize(32, 32));
    return icon;
}

}  // namespace tarvoli::qt
