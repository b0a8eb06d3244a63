// What the form engine needs of windows and tables above it, reached through
// hooks that the upper layers install at start-up (each with a default that
// lets the engine build and run without them):
// - the TLP selector (PromptForTLP, and showing it from a form's button);
// - the point tags of a view's configuration tree (the point list of a form);
// - the main window's active child form (the grid that is copied).
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>

class ViewAccess;
namespace ui { class Form; }

namespace FormServices {

// The TLP selector: the TLP text chosen for `current` (list number -1: every
// point type and parameter). Default: no selector, `current` comes back.
using PromptForTlpFn =
    std::function<QString(ViewAccess* view, const QString& current, int listNumber, bool fstEditorRequest,
                          bool hideReadOnly)>;
void setPromptForTlp(PromptForTlpFn fn);
QString PromptForTLP(ViewAccess* view, const QString& current, int listNumber, bool fstEditorRequest,
                     bool hideReadOnly);
// Shows the TLP selector as a modal window from a form's button. Default: nothing.
void setShowTlpSelector(std::function<void()> fn);
void showTlpSelector();

// The tags of points 1 .. n of a point type from the view's configuration
// tree: tags[i - 1] for point i. False when the view has no tree (the
// default), and the point list then stays empty.
using PointTagsFn = std::function<bool(ViewAccess* view, qint16 pointType, qint16 n, QStringList& tags)>;
void setPointTags(PointTagsFn fn);
bool GetPointTags(ViewAccess* view, qint16 pointType, qint16 n, QStringList& tags);

// The main window's active child form. Default: the application's active
// window when it is a form of the program.
void setActiveChildForm(std::function<ui::Form*()> fn);
ui::Form* activeChildForm();

}  // namespace FormServices
