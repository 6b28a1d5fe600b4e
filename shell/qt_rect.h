#pragma once
// The core's rectangles as Qt's, for the Qt files of the shell.

#include <QRect>

#include <algorithm>

#include "platform/rect.h"

// An empty rectangle (width or height 0 or less) becomes an empty QRect.
inline QRect qtRect(Rect rect)
{
    return QRect(rect.x, rect.y, std::max(rect.width, 0), std::max(rect.height, 0));
}
