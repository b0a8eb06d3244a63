// Openers of a test's own for windows of the main window's registry, as the
// features that build the windows would register them: the window keeps its
// registered kind, slot and what it is given; only how it opens is the test's.
#pragma once

#include <QString>
#include <QVariantList>
#include <utility>

#include "shell/screen_forms.h"

namespace shelltest {

inline void giveOpener(WindowRegistry& registry, ui::WindowId id, WindowOpener open) {
  const WindowEntry* known = registry.window(id);
  WindowEntry entry = known ? *known : WindowEntry{id, WindowKind::MdiChild, kOpensForView};
  entry.open = std::move(open);
  registry.addWindow(entry);
}

// A user display request as text: "UserDisplay" with its mode, display number
// and point, or "DisplayFile" with its file and point.
inline QString userDisplayText(const WindowOpenRequest& r) {
  if (r.member == QLatin1String("OpenUserDisplayFile"))
    return QStringLiteral("DisplayFile %1 %2").arg(r.file).arg(r.pointNumber);
  return QStringLiteral("UserDisplay %1 %2 %3").arg(r.args.value(0).toInt()).arg(r.args.value(1).toInt()).arg(r.pointNumber);
}

}  // namespace shelltest
