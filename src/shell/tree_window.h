// The window a view's configuration tree lives in, as the main window uses
// it: its key text (Tag), its caption, its view, building the tree, enabling
// and closing. The tree window itself lies in a feature folder above the
// shell; it derives from ShellTreeWindow and is created through
// ShellServices::newTreeWindow. Until it exists a stand-in child window of
// the main window takes its place: it carries the Tag and caption, says that
// the tree is not built yet, and its closing ends the view as the tree's
// closing does (the port of an online view closed, the directory's connected
// entry forgotten, the view released). Windows that work on a view register
// here as ViewWindow, so that the tree's closing can close them.
#pragma once

#include <QPointer>
#include <qnamespace.h>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "ui/form.h"
#include "views/views.h"
#include "shell/window_ids.h"

class QMdiArea;
class QMdiSubWindow;
class QWidget;

class ShellTreeWindow : public ConfigTreeWindow {
 public:
  static constexpr const char* kName = win::frmConfigTree.c_str();

  // The view the tree shows. Held weakly: the view owns its tree window.
  std::shared_ptr<clsView> mView() const { return view_.lock(); }
  void mView(const std::shared_ptr<clsView>& view) { view_ = view; }

  // The window's key text: the view's key or file name, as the main window finds it by.
  QString Tag() const { return tag_; }
  void Tag(const QString& tag) { tag_ = tag; }
  virtual QString Caption() const = 0;
  virtual void Caption(const QString& caption) = 0;
  virtual bool Enabled() const = 0;
  virtual void Enabled(bool enabled) = 0;
  // Reads the view's configuration into the tree.
  virtual void BuildTree() = 0;
  // Shows the window modeless and brings it to the front.
  virtual void Show() = 0;
  // Gives the window the focus.
  virtual void SetFocus() = 0;
  // The state of the window's frame (normal, minimized, maximized), and
  // the frame put into a state (another window's, to match it).
  virtual Qt::WindowStates WindowState() const { return Qt::WindowNoState; }
  virtual void WindowState(Qt::WindowStates state) { (void)state; }
  // Closes the window; its view leaves the view list.
  virtual void Unload() = 0;
  // True once the window has received a close request.
  virtual bool unloading() const = 0;
  // False after the window has been closed.
  virtual bool loaded() const = 0;

 private:
  std::weak_ptr<clsView> view_;
  QString tag_;
};

// A window that works on one view (a configuration window, a log, history,
// display or monitor window): what closing the view's tree window needs of
// it. Such windows register themselves while they are loaded; the tree's
// closing asks the ones of its view to close.
class ViewWindow {
 public:
  virtual ~ViewWindow() = default;
  // The window's name ("frmAlarms").
  virtual QString windowName() const = 0;
  // The view the window works on (none: the window belongs to no view).
  virtual std::shared_ptr<clsView> parentView() const = 0;
  // Asks a window that reads from the device to stop its read and close
  // itself when the read has ended.
  virtual void askToClose() {}
  // Closes the window; false when it refused (it stays open).
  virtual bool unload() = 0;
  // False once the window has closed.
  virtual bool loaded() const = 0;
  // True while the window would refuse to close and does not stop its work
  // when asked to (a read or a save under way): the program's end waits for
  // it, before anything of the session is closed.
  virtual bool refusesToClose() const { return false; }
  // Asks a window that refuses to close for its job to carry out `then`
  // once the job has ended; false when the window does not wait so (the
  // close is then refused, nothing waits for it).
  virtual bool closeWhenDone(std::function<void()> then) {
    (void)then;
    return false;
  }
};

// A form that works on one view as the view's window, under the name given:
// closing the view's tree unloads the form (which may refuse).
template <class F>
class FormViewWindow : public ViewWindow {
 public:
  FormViewWindow(F* form, QString name, const std::shared_ptr<clsView>& view)
      : form_(form), name_(std::move(name)), view_(view) {}
  QString windowName() const override { return name_; }
  std::shared_ptr<clsView> parentView() const override { return view_.lock(); }
  bool unload() override {
    F* form = form_.get();
    return !form || form->Unload();
  }
  bool loaded() const override { return static_cast<bool>(form_); }

 protected:
  // The form, null once it is gone.
  F* form() const { return form_.get(); }

 private:
  ui::FormRef<F> form_;
  QString name_;
  std::weak_ptr<clsView> view_;
};

// A form's window whose view is the form's own mParentView, which may
// change while the form is loaded.
template <class F>
class FormOwnViewWindow : public FormViewWindow<F> {
 public:
  FormOwnViewWindow(F* form, QString name) : FormViewWindow<F>(form, std::move(name), nullptr) {}
  std::shared_ptr<clsView> parentView() const override {
    F* f = this->form();
    return f ? f->mParentView : nullptr;
  }
};

// Records a loaded window (held weakly: a window that is gone drops out).
void registerViewWindow(const std::shared_ptr<ViewWindow>& window);
// The loaded windows, in the order they registered.
std::vector<std::shared_ptr<ViewWindow>> loadedViewWindows();

// The tree window of a view, when it has one of this kind.
ShellTreeWindow* treeWindowOf(const clsView& view);

// Shows a tree window's child window in front, active, with the focus in
// it. The first time it shows it takes most of the work area (a tree window
// is the user's way into its view); later it keeps the place the user gave it.
void showTreeSubWindow(QMdiSubWindow* sub, QWidget* focus);

// The caption of a view's tree window and root node: the parts that are
// there (the view's key or file name, the device type's name, the station
// name), blanks trimmed, joined by " - "; a missing part leaves no stray " -".
QString viewCaption(const QStringList& parts);

// What closing a view's tree window does to the view: an online view's port
// is closed and the directory forgets its connected entry; the view is released.
void endViewOfTreeWindow(const std::shared_ptr<clsView>& view);

// A tree window in a child window of the main window's work area (or in
// its body alone, where there is no area): its caption, enabling, showing
// and frame state are the child window's.
class MdiTreeWindow : public ShellTreeWindow {
 public:
  QString Caption() const override { return caption_; }
  void Caption(const QString& caption) override;
  bool Enabled() const override { return enabled_; }
  void Enabled(bool enabled) override;
  void Show() override;
  void SetFocus() override { Show(); }
  Qt::WindowStates WindowState() const override;
  void WindowState(Qt::WindowStates state) override;
  // The child window, else the body.
  QWidget* window() const;

 protected:
  // What takes the focus when the window shows.
  virtual QWidget* focusWidget() const = 0;
  QPointer<QMdiSubWindow> sub_;
  QPointer<QWidget> body_;

 private:
  QString caption_;
  bool enabled_ = true;
};

class StandInTreeWindow : public MdiTreeWindow {
 public:
  explicit StandInTreeWindow(QMdiArea* area);
  ~StandInTreeWindow() override;

  void BuildTree() override;
  void Unload() override;
  bool unloading() const override { return unloading_; }
  bool loaded() const override { return !unloaded_; }

 private:
  QWidget* focusWidget() const override;
  bool unloading_ = false;
  bool unloaded_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
