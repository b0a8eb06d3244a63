// What the form engine needs of windows and tables above it, reached through
// services that the program's composition installs at start-up (each with a
// default that lets the engine build and run without them):
// - the TLP selector (PromptForTLP, and showing it from a form's button);
// - the point tags of a view's configuration tree (the point list of a form);
// - the main window's active child form (the grid that is copied).
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <memory>

class ViewAccess;
namespace ui { class Form; }

namespace FormServices {

// The TLP selector: the TLP text chosen for `current` (list number -1: every
// point type and parameter), and the selector shown as a modal window from a
// form's button. Default: no selector, `current` comes back and nothing shows.
class TlpSelector {
 public:
  virtual ~TlpSelector() = default;
  virtual QString promptForTlp(ViewAccess* view, const QString& current, int listNumber, bool fstEditorRequest,
                               bool hideReadOnly) = 0;
  virtual void show() = 0;
};
void setTlpSelector(std::shared_ptr<TlpSelector> selector);
// The installed selector (null: none).
std::shared_ptr<TlpSelector> tlpSelector();
QString PromptForTLP(ViewAccess* view, const QString& current, int listNumber, bool fstEditorRequest,
                     bool hideReadOnly);
void showTlpSelector();

// The tags of points 1 .. n of a point type from the view's configuration
// tree: tags[i - 1] for point i. False when the view has no tree (the
// default), and the point list then stays empty.
class PointTagSource {
 public:
  virtual ~PointTagSource() = default;
  virtual bool pointTags(ViewAccess* view, qint16 pointType, qint16 n, QStringList& tags) = 0;
};
void setPointTagSource(std::shared_ptr<PointTagSource> source);
bool GetPointTags(ViewAccess* view, qint16 pointType, qint16 n, QStringList& tags);

// The main window's active child form. Default: the application's active
// window when it is a form of the program.
class ActiveChildForm {
 public:
  virtual ~ActiveChildForm() = default;
  virtual ui::Form* activeChildForm() = 0;
};
void setActiveChildForm(std::shared_ptr<ActiveChildForm> source);
ui::Form* activeChildForm();

}  // namespace FormServices
