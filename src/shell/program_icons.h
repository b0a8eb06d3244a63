// The program's pictures: toolbar buttons and the window icon, drawn from
// the SVG icons the build copies into the program's resources, so that the
// program needs no icon theme where it runs.
#pragma once

#include <QIcon>
#include <QString>

namespace programicons {

// The resource path of a named icon (":/icons/<name>.svg").
QString path(const QString& name);
// The named icon; a null icon when the resources lack it or it cannot be
// drawn (no SVG support where the program runs).
QIcon icon(const QString& name);
// The icon of the program's windows (and of its desktop entry).
QIcon windowIcon();

}  // namespace programicons
