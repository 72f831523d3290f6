#pragma once

#include <QIcon>

namespace tarvelo {

// The application icon (icon resource 1): the window icon of every window, in every size we draw.
QIcon AppIcon();

}  // namespace tarvelo
