#pragma once

#include <QIcon>

namespace tarvoli::qt {

// The program's icon, its 16 x 16 and 32 x 32 images.
QIcon TarvoliIcon();

}  // namespace tarvoli::qt
