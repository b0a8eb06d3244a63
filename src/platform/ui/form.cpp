// The form: its life (load, show, modal show, unload with QueryUnload), its
// controls in creation order and by name and Index, and the layout builder.
#include "ui/form.h"

#include <QFontMetrics>
#include "ui/crlf_text_p.h"

#include "app/clock.h"
#include "app/idle_skip.h"
#include "ui/form_registry.h"
#include "ui/interaction.h"
#include "ui/main_area.h"
#include "ui/menu.h"
#include "ui/unanswered_wait.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace ui {
namespace {


// The column that takes the width left over, so fields keep their own width.
// Columns of an area at first: a caption, a field, and the empty column that
// takes any extra width (it moves right as fields are placed beside others).
constexpr int kFirstFillColumn = 2;

rt::Error alreadyLoaded() { return rt::Error(360, QStringLiteral("Object already loaded")); }
rt::Error noElement(int index) {
  return rt::Error(340, QStringLiteral("Control array element '%1' doesn't exist").arg(index));
}

// One pass of the modal wait. Under the fast-forward clock a yield also moves
// program time on (its timers fire only from doEvents); under the real clock
// the wait sleeps until an event arrives instead of spinning.
void waitOnce() { app::waitForEvents(-1); }

// Under the fast-forward clock nobody sits at the screen: a modal form still
// up after this much program time will never be answered, and waiting on
// would only spin until the whole run is killed without saying which window
// it was. The bound is far beyond any wait the program itself makes.
constexpr qint64 kUnansweredModalMs = 10LL * 60 * 1000;

}  // namespace

// Nothing that comes from outside the program (a test's real timer, bytes)
// is that late under the fast-forward clock: a wait with nothing to do for
// this long in real time goes on to the guard's end at once.
constexpr qint64 kQuietRealMs = 1000;

void guardUnansweredWait(const QString& name, qint64 shownAt) {
  if (!app::isFastForward()) return;
  app::skipIdleTime(shownAt + kUnansweredModalMs + 1 - app::msecs(), kQuietRealMs);
  if (app::msecs() - shownAt <= kUnansweredModalMs) return;
  qFatal("A modal window was never answered: %s (no click or close came within %lld minutes of program time)",
         qPrintable(name), kUnansweredModalMs / 60000);
}

Form::Form(const QString& name) : name_(name) {
  setObjectName(name);
  auto* grid = new QGridLayout(this);
  grid->setColumnStretch(kFirstFillColumn, 1);
  auto rows = std::make_unique<AreaRows>();
  rows->widget = this;
  rows->grid = grid;
  open_.push_back(OpenArea{rows.get()});
  areas_[this] = std::move(rows);
}

Form::~Form() {
  if (state_ == State::Loaded) markFormUnloaded(name_, this);
  // Controls made later may sit inside those made earlier: last made, first gone.
  while (!controls_.empty()) controls_.pop_back();
}

template <class... Params, class... Args>
void Form::raiseFormEvent(const char* event, const std::function<void(Params...)>& handler, Args&&... args) {
  if (!handler) return;
  auto copy = handler;
  const QString place = name_ + QLatin1Char(':') + QString::fromLatin1(event) + QStringLiteral(" Error ");
  try {
    copy(std::forward<Args>(args)...);
  } catch (const rt::Error& e) {
    reportError(place, e);
  } catch (const std::exception& e) {
    reportError(place, rt::Error(51, QString::fromLocal8Bit(e.what())));
  }
}

template <class F>
void Form::runFormPart(const char* event, F&& part) {
  const QString place = name_ + QLatin1Char(':') + QString::fromLatin1(event) + QStringLiteral(" Error ");
  try {
    part();
  } catch (const rt::Error& e) {
    reportError(place, e);
  } catch (const std::exception& e) {
    reportError(place, rt::Error(51, QString::fromLocal8Bit(e.what())));
  }
}

// --- Life of the form -----------------------------------------------------------

void Form::Load() {
  if (state_ != State::NotLoaded) return;
  settleSpans();
  state_ = State::Loaded;
  markFormLoaded(name_, this);
  QPointer<Form> self(this);
  runFormPart("Form_Load", [this] { formLoad(); });
  if (self && state_ == State::Loaded) raiseFormEvent("Form_Load", Form_Load);
}

namespace {

// A window that the program placed nowhere opens over the window the user is
// working in (or in the middle of its screen), not in the screen's corner.
// Once shown it stays where the user leaves it.
void placeOverActiveWindow(QWidget* w) {
  if (!w->isWindow() || w->isVisible() || w->testAttribute(Qt::WA_Moved)) return;
  QWidget* anchor = QApplication::activeWindow();
  if (anchor == w || (anchor && !anchor->isVisible())) anchor = nullptr;
  if (!anchor) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top != w && top->isVisible() && qobject_cast<QMainWindow*>(top)) {
        anchor = top;
        break;
      }
    }
  }
  QScreen* screen = anchor ? anchor->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QRect over = anchor ? anchor->frameGeometry() : area;
  // The size it will show at: its own or its layout's, never below what its layout needs.
  QSize size = (w->testAttribute(Qt::WA_Resized) ? w->size() : w->sizeHint())
                   .expandedTo(w->minimumSizeHint())
                   .expandedTo(w->minimumSize());
  if (!size.isValid()) return;
  // The frame the desktop puts around it: a title bar above, a border.
  const int title = std::max(24, w->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, w));
  constexpr int kBorder = 4;
  const QSize room(area.width() - 2 * kBorder, area.height() - title - kBorder);
  // A window larger than the screen shrinks as far as its layout lets it (its
  // areas that scroll), so that its title bar and its buttons stay in sight.
  if (size.width() > room.width() || size.height() > room.height()) {
    const QSize fitted = size.boundedTo(room).expandedTo(w->minimumSizeHint()).expandedTo(w->minimumSize());
    if (fitted != size) {
      w->resize(fitted);
      size = fitted;
    }
  }
  const int high = size.height() + title + kBorder;
  const int wide = size.width() + 2 * kBorder;
  // Centred over the anchor; the frame's corner kept on the screen, the
  // title bar never above its top.
  QPoint at = over.center() - QPoint(size.width() / 2, size.height() / 2);
  at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.left() + area.width() - wide)));
  at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.top() + area.height() - high)));
  w->move(at);
}

// Qt opens a window whose layout can grow at least 100 pixels high: a
// question over one row of buttons would stand over an empty band. A window
// the program did not size opens as high as its layout asks.
void fitShortWindow(QWidget* w) {
  if (!w->isWindow() || w->isVisible() || w->testAttribute(Qt::WA_Resized)) return;
  const QSize hint = w->sizeHint().expandedTo(w->minimumSizeHint()).expandedTo(w->minimumSize());
  if (!hint.isValid() || hint.height() >= 100) return;
  w->adjustSize();
  w->resize(w->width(), hint.height());
}

}  // namespace

void Form::Show(bool modal) {
  Load();
  fitShortWindow(this);
  placeOverActiveWindow(this);
  // Form_Load may have unloaded the form again.
  if (state_ != State::Loaded) throw rt::Error(364, QStringLiteral("Object was unloaded"));
  if (modal && isVisible()) throw rt::Error(400, QStringLiteral("Form already displayed; can't show modally"));
  if (modal) setWindowModality(Qt::ApplicationModal);
  show();
  raise();
  activateWindow();
  if (!modal) return;
  // Anything can run while the form is up, its own unloading included: only
  // the guarded pointer is read after each pass.
  QPointer<Form> self(this);
  if (!closesItself_ && interaction().unattended()) answerUnattended();
  const QString name = name_;
  const qint64 shownAt = app::msecs();
  while (self && self->state_ == State::Loaded && self->isVisible()) {
    waitOnce();
    guardUnansweredWait(name, shownAt);
  }
  if (self) self->setWindowModality(Qt::NonModal);
}

void Form::answerUnattended() {
  QPointer<Form> self(this);
  CommandButton* answer = nullptr;
  for (Control* c : controls()) {
    auto* button = dynamic_cast<CommandButton*>(c);
    if (button && button->Default() && button->Enabled()) {
      answer = button;
      break;
    }
  }
  if (!answer && cancelAnswers_)
    for (Control* c : controls()) {
      auto* button = dynamic_cast<CommandButton*>(c);
      if (button && button->Cancel() && button->Enabled()) {
        answer = button;
        break;
      }
    }
  if (answer) {
    writeErrorLine(Caption() + QStringLiteral(": the window was answered unattended."));
    answer->pushButton()->click();
  } else {
    // Nothing the window was opened for is done: the job fails with it.
    const QString closed = Caption() + QStringLiteral(": the window was closed, nobody can answer it.");
    writeErrorLine(closed);
    if (UnattendedInteraction* unattended = unattendedInteraction()) unattended->refuse(closed);
  }
  if (!self || state_ != State::Loaded || !isVisible()) return;
  if (!unloadAs(kFormControlMenu) && self) hide();
}

void Form::Hide() { hide(); }

bool Form::Unload() { return unloadAs(kFormCode); }

bool Form::unloadAs(int mode) {
  if (state_ == State::Unloaded) return true;
  // An unload asked for by the unload's own handlers waits for the first one.
  if (unloading_) return false;
  if (state_ == State::Loaded) {
    bool cancel = false;
    unloading_ = true;
    runFormPart("Form_QueryUnload", [&] { formQueryUnload(cancel, mode); });
    bool refused = false;
    raiseFormEvent("Form_QueryUnload", Form_QueryUnload, refused, mode);
    cancel = cancel || refused;
    if (!cancel) {
      runFormPart("Form_Unload", [&] { formUnload(cancel); });
      if (!cancel) raiseFormEvent("Form_Unload", Form_Unload, cancel);
    }
    unloading_ = false;
    if (cancel) return false;
  }
  finishUnload();
  return true;
}

void Form::finishUnload() {
  if (state_ == State::Loaded) markFormUnloaded(name_, this);
  state_ = State::Unloaded;
  hide();
  // A child window of the main window leaves with its form, not when the
  // form is deleted later: no empty frame stays on screen meanwhile.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->hide();
  deleteLater();
}

void Form::closeEvent(QCloseEvent* event) {
  if (state_ == State::Unloaded) {
    event->accept();
    return;
  }
  // The close box of a window of its own sends a spontaneous close; that of a
  // child of the main window reaches it through its frame, which says so.
  // Code (close(), the registry's unloadForm) sends its own.
  const bool person = takeCloseFromFrame(this) || event->spontaneous();
  const int mode = person ? kFormControlMenu : kFormCode;
  if (unloadAs(mode))
    event->accept();
  else
    event->ignore();
}

namespace {

// Which program windows a box, a question, a picker or a dialog of the
// program (a modal window) stands or stood over. When such a window closes,
// the window system gives the activation back to the window below it: that
// is no coming to the front, and the window stays as the person left it
// (its controls, its focus). Any other activation, a window brought to the
// front, a child of the main window chosen, a command that activates it
// anew, runs its activation steps.
struct ActivationWatch {
  // The program window the person last worked in.
  QPointer<QWidget> front;
  // The windows a modal window stood over since the person last worked in
  // them; one goes out of the list once its activation has come back.
  std::vector<QPointer<QWidget>> covered;
  QPointer<QCoreApplication> watching;
};

ActivationWatch& activationWatch() {
  static ActivationWatch watch;
  return watch;
}

bool isModalWindow(const QWidget* top) {
  if (top->windowModality() != Qt::NonModal) return true;
  const auto* dialog = qobject_cast<const QDialog*>(top);
  return dialog && dialog->isModal();
}

// The window the program counts as one: a child of the main window's area,
// else the top-level window.
QWidget* programWindowOf(QWidget* w) {
  for (QWidget* p = w; p; p = p->parentWidget()) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(p)) return sub->widget() ? sub->widget() : sub;
    if (p->isWindow()) return p;
  }
  return nullptr;
}

bool isCovered(const QWidget* window) {
  for (const QPointer<QWidget>& w : activationWatch().covered)
    if (w == window) return true;
  return false;
}

void cover(QWidget* window) {
  ActivationWatch& watch = activationWatch();
  std::erase_if(watch.covered, [](const QPointer<QWidget>& w) { return w.isNull(); });
  if (window && !isCovered(window)) watch.covered.emplace_back(window);
}

void uncover(const QWidget* window) {
  std::erase_if(activationWatch().covered,
                [window](const QPointer<QWidget>& w) { return w.isNull() || w == window; });
}

// Follows the focus through the program's windows. Coming back into a
// covered window ends that window's return once the activation events of
// the return have been delivered (they come before the focus); the focus
// going into a modal window marks the window it came from as covered; going
// into any other window is the person working there: no window is covered
// then.
// Pop-ups (lists, menus, tips) stand over a window without deactivating it.
void watchFocus() {
  ActivationWatch& watch = activationWatch();
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || watch.watching == app || !qobject_cast<QApplication*>(app)) return;
  watch.watching = app;
  watch.front = nullptr;
  watch.covered.clear();
  QObject::connect(static_cast<QApplication*>(app), &QApplication::focusChanged, app, [](QWidget* old, QWidget* now) {
    if (!now) return;
    QWidget* top = now->window();
    if (!top) return;
    const Qt::WindowType kind = top->windowType();
    if (kind == Qt::Popup || kind == Qt::ToolTip || kind == Qt::SplashScreen) return;
    QWidget* window = programWindowOf(now);
    if (!window) return;
    ActivationWatch& w = activationWatch();
    QWidget* before = old ? programWindowOf(old) : w.front.data();
    if (window == before) {
      w.front = window;
      return;
    }
    if (isCovered(window)) {
      QPointer<QWidget> back(window);
      QTimer::singleShot(0, window, [back] {
        if (back) uncover(back);
      });
    } else if (isModalWindow(top)) {
      cover(before);
    } else {
      w.covered.clear();
    }
    w.front = window;
  });
}

}  // namespace

bool activationDue(QWidget* window) {
  if (!window) return false;
  watchFocus();
  return !isCovered(window);
}

bool Form::event(QEvent* event) {
  if (event->type() == QEvent::Show && !event->spontaneous()) {
    // Shown again, the form comes to the front anew.
    watchFocus();
    uncover(this);
  }
  if (event->type() == QEvent::WindowActivate && activationDue(this)) {
    QPointer<Form> self(this);
    runFormPart("Form_Activate", [this] { formActivate(); });
    if (!self) return true;
    raiseFormEvent("Form_Activate", Form_Activate);
  }
  return QWidget::event(event);
}

// Tab and Shift+Tab reach the form from the focused widget (every widget
// hands the step to its parent): the form may walk the focus its own way.
bool Form::focusNextPrevChild(bool next) {
  if (focusChainStep(next)) return true;
  return QWidget::focusNextPrevChild(next);
}

// Enter clicks the focused command button, else the Default one; Esc clicks
// the Cancel button. Keys reach here when the focused control leaves them.
namespace {

// The code of a key, as the program's key handlers are written.
int keyCodeOf(int key) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 112 + (key - Qt::Key_F1);
  static const struct {
    int qt, code;
  } codes[] = {{Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9},     {Qt::Key_Return, 13},  {Qt::Key_Enter, 13},
               {Qt::Key_Shift, 16},    {Qt::Key_Control, 17}, {Qt::Key_Alt, 18},     {Qt::Key_Escape, 27},
               {Qt::Key_Space, 32},    {Qt::Key_PageUp, 33},  {Qt::Key_PageDown, 34}, {Qt::Key_End, 35},
               {Qt::Key_Home, 36},     {Qt::Key_Left, 37},    {Qt::Key_Up, 38},      {Qt::Key_Right, 39},
               {Qt::Key_Down, 40},     {Qt::Key_Insert, 45},  {Qt::Key_Delete, 46}};
  for (const auto& c : codes)
    if (c.qt == key) return c.code;
  return 0;
}

// Hands every event of the application to a function first.
class PreviewFilter : public QObject {
 public:
  explicit PreviewFilter(std::function<bool(QObject*, QEvent*)> look) : look_(std::move(look)) {}
  bool eventFilter(QObject* watched, QEvent* event) override { return look_(watched, event); }

 private:
  std::function<bool(QObject*, QEvent*)> look_;
};

}  // namespace

void Form::setKeyPreview(bool on) {
  if (on == KeyPreview()) return;
  if (!on) {
    keyPreview_.reset();
    return;
  }
  keyPreview_ = std::make_unique<PreviewFilter>([this](QObject* receiver, QEvent* event) { return previewKey(receiver, event); });
  QCoreApplication::instance()->installEventFilter(keyPreview_.get());
}

bool Form::previewKey(QObject* receiver, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
  auto* w = qobject_cast<QWidget*>(receiver);
  if (!w || (w != this && !isAncestorOf(w))) return false;
  // A key its control let pass goes on to the control's parents: seen once.
  if (event == previewed_ && previewedAt_ && previewedAt_ != w && w->isAncestorOf(previewedAt_)) return false;
  previewed_ = event;
  previewedAt_ = w;
  auto* key = static_cast<QKeyEvent*>(event);
  int shift = 0;
  if (key->modifiers() & Qt::ShiftModifier) shift |= 1;
  if (key->modifiers() & Qt::ControlModifier) shift |= 2;
  if (key->modifiers() & Qt::AltModifier) shift |= 4;
  const int code = keyCodeOf(key->key());
  QPointer<Form> self(this);
  if (type == QEvent::KeyRelease) {
    if (Form_KeyUp) Form_KeyUp(code, shift);
    return false;
  }
  const bool taken = Form_KeyDown && Form_KeyDown(code, shift);
  return taken || !self;
}

void Form::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  const bool escape = event->key() == Qt::Key_Escape;
  if ((!enter && !escape) || (event->modifiers() & ~Qt::KeypadModifier)) {
    QWidget::keyPressEvent(event);
    return;
  }
  CommandButton* target = enter ? dynamic_cast<CommandButton*>(controlOf(QApplication::focusWidget())) : nullptr;
  for (const auto& c : controls_) {
    if (target) break;
    auto* b = dynamic_cast<CommandButton*>(c.get());
    if (b && (enter ? b->Default() : b->Cancel()) && b->widget()->isVisible() && b->widget()->isEnabled()) target = b;
  }
  if (!target) {
    QWidget::keyPressEvent(event);
    return;
  }
  event->accept();
  target->pushButton()->click();
}

// --- The controls ---------------------------------------------------------------

Control& Form::Controls(int position) const {
  if (position < 0 || position >= ControlCount()) throw rt::Error(rt::kSubscriptOutOfRange);
  return *controls_[static_cast<std::size_t>(position)];
}

std::vector<Control*> Form::controls() const {
  std::vector<Control*> out;
  out.reserve(controls_.size());
  for (const auto& c : controls_) out.push_back(c.get());
  return out;
}

Control* Form::findControl(const QString& name, int index) const {
  for (const auto& c : controls_)
    if (c->index_ == index && c->name_.compare(name, Qt::CaseInsensitive) == 0) return c.get();
  return nullptr;
}

Control& Form::requireControl(const QString& name, int index) const {
  if (Control* c = findControl(name, index)) return *c;
  const bool known = std::any_of(controls_.begin(), controls_.end(), [&](const auto& c) {
    return c->name_.compare(name, Qt::CaseInsensitive) == 0;
  });
  if (known) throw noElement(index);
  throw rt::Error(rt::kObjectDoesNotSupport);
}

std::vector<Control*> Form::arrayElements(const QString& name) const {
  std::vector<Control*> out;
  for (const auto& c : controls_)
    if (c->index_ >= 0 && c->name_.compare(name, Qt::CaseInsensitive) == 0) out.push_back(c.get());
  std::sort(out.begin(), out.end(), [](const Control* a, const Control* b) { return a->index_ < b->index_; });
  return out;
}

void Form::checkFree(const QString& name, int index) const {
  for (const auto& c : controls_) {
    if (c->name_.compare(name, Qt::CaseInsensitive) != 0) continue;
    // One name is either one control or one array.
    if (c->index_ == index || c->index_ < 0 || index < 0) throw alreadyLoaded();
  }
}

QWidget* Form::currentAreaWidget() const {
  const OpenArea& a = open_.back();
  if (!a.rows) throw rt::Error(rt::kInvalidArgument, QStringLiteral("Controls go on a page of the tab control"));
  return a.rows->widget;
}

void Form::adopt(std::unique_ptr<Control> control, const QString& name, int index) {
  const AreaRows& area = *open_.back().rows;
  control->name_ = name;
  control->index_ = index;
  control->form_ = this;
  control->container_ = area.owner;
  control->containerTab_ = area.tab;
  controls_.push_back(std::move(control));
}

// --- Layout ---------------------------------------------------------------------

Form::AreaRows& Form::rowsOf(QWidget* areaWidget, Control* owner, int tab) {
  auto& slot = areas_[areaWidget];
  if (!slot) {
    slot = std::make_unique<AreaRows>();
    slot->widget = areaWidget;
    slot->grid = new QGridLayout(areaWidget);
    slot->grid->setColumnStretch(kFirstFillColumn, 1);
    slot->owner = owner;
    slot->tab = tab;
  }
  return *slot;
}

Form::Placement Form::placementOf(const Control& control) {
  switch (control.Kind()) {
    case ControlKind::TextBox:
      return static_cast<const TextBox&>(control).MultiLine() ? Placement::Expanding : Placement::Field;
    case ControlKind::ComboBox:
    case ControlKind::DatePicker:
    case ControlKind::ProgressBar: return Placement::Field;
    case ControlKind::ListBox:
    case ControlKind::TabStrip:
    case ControlKind::TreeView:
    case ControlKind::ListView:
    case ControlKind::Grid:
    case ControlKind::RichTextBox: return Placement::Expanding;
    default: return Placement::Whole;
  }
}

namespace {

// A frame that may take more width than it needs: one the form holds to its
// own width (a horizontal policy without growth) keeps it.
bool frameThatGrows(QWidget* w) {
  return qobject_cast<QGroupBox*>(w) && (w->sizePolicy().horizontalPolicy() & QSizePolicy::GrowFlag);
}

// A frame with nothing on its right in its rows reaches the area's last
// column: it takes the width the area has beyond its fields (a wider page,
// a wider row of buttons, a window made wider) instead of keeping its own
// and leaving the rest of the page empty.
void widenLastFrames(QGridLayout& grid) {
  const int columns = grid.columnCount();
  std::vector<int> frames;
  for (int i = 0; i < grid.count(); ++i) {
    int r = 0, c = 0, rs = 0, cs = 0;
    grid.getItemPosition(i, &r, &c, &rs, &cs);
    QWidget* w = grid.itemAt(i)->widget();
    if (!frameThatGrows(w) || c + cs >= columns) continue;
    bool besideIt = false;
    for (int j = 0; j < grid.count() && !besideIt; ++j) {
      if (j == i) continue;
      int r2 = 0, c2 = 0, rs2 = 0, cs2 = 0;
      grid.getItemPosition(j, &r2, &c2, &rs2, &cs2);
      besideIt = r2 < r + rs && r < r2 + rs2 && c2 >= c + cs;
    }
    if (!besideIt) frames.push_back(i);
  }
  // Taken out from the last, so that the indexes still to take stay true.
  struct Taken {
    QLayoutItem* item;
    int row, col, rowSpan;
  };
  std::vector<Taken> taken;
  for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
    int r = 0, c = 0, rs = 0, cs = 0;
    grid.getItemPosition(*it, &r, &c, &rs, &cs);
    taken.push_back({grid.takeAt(*it), r, c, rs});
  }
  for (auto it = taken.rbegin(); it != taken.rend(); ++it) grid.addItem(it->item, it->row, it->col, it->rowSpan, -1);
}

}  // namespace

// A grid shares out the width an item spanning several columns needs in the
// order its items were added: a row across the whole area that came before
// the fields would hand its width to the filler column, and the area would
// come out wider than its content. Such items go last, in the same cells.
void Form::settleSpans() {
  for (auto& [widget, rows] : areas_) {
    QGridLayout* grid = rows->grid;
    widenLastFrames(*grid);
    struct Span {
      QLayoutItem* item;
      int row, col, rowSpan;
    };
    std::vector<Span> spans;
    for (int i = grid->count() - 1; i >= 0; --i) {
      int r = 0, c = 0, rs = 0, cs = 0;
      grid->getItemPosition(i, &r, &c, &rs, &cs);
      if (cs <= 1 || c + cs < grid->columnCount()) continue;
      spans.push_back({grid->takeAt(i), r, c, rs});
    }
    for (auto it = spans.rbegin(); it != spans.rend(); ++it) {
      if (QLayout* layout = it->item->layout())
        grid->addLayout(layout, it->row, it->col, it->rowSpan, -1);
      else
        grid->addItem(it->item, it->row, it->col, it->rowSpan, -1);
    }
  }
}

void Form::updateFiller(AreaRows& rows) {
  if (rows.filler) {
    rows.grid->removeItem(rows.filler);
    delete rows.filler;
    rows.filler = nullptr;
  }
  // Rows keep to the top of an area with nothing to stretch.
  if (rows.expanding) return;
  rows.filler = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
  rows.grid->addItem(rows.filler, rows.nextRow, 0);
}

void Form::place(Control& control, const QString& caption) { placeAs(control, caption, placementOf(control)); }

void Form::placeAs(Control& control, const QString& caption, Placement how) {
  const OpenArea& open = open_.back();
  AreaRows& a = *open.rows;
  QWidget* w = control.widget();
  QLabel* label = nullptr;
  if (!caption.isEmpty()) {
    label = new QLabel(withoutAccessKeys(caption), a.widget);
    control.setCaptionLabel(label);
  }
  const bool beside = sameRow_ && a.lastRow >= 0;
  sameRow_ = false;
  if (open.row) {
    if (label) open.row->addWidget(label);
    open.row->addWidget(w, how == Placement::Expanding ? 1 : 0);
    return;
  }
  const int row = beside ? a.lastRow : a.nextRow++;
  int col = beside ? a.nextCol : 0;
  if (label) a.grid->addWidget(label, row, col++);
  // A field without a caption still lines up with the fields of captioned rows.
  if (!label && !beside && how == Placement::Field) col = 1;
  if (how == Placement::Expanding) {
    a.grid->addWidget(w, row, col, 1, -1);
    a.grid->setRowStretch(row, 1);
    a.expanding = true;
    a.nextCol = a.fillCol;
  } else if (how == Placement::Whole && col == 0) {
    a.grid->addWidget(w, row, 0, 1, 2);
    a.nextCol = 2;
  } else {
    a.grid->addWidget(w, row, col);
    a.nextCol = col + 1;
  }
  // The filler column stays right of every placed field: columns between
  // would only add their spacing to the area's width.
  if (a.nextCol > a.fillCol) {
    a.grid->setColumnStretch(a.fillCol, 0);
    a.fillCol = a.nextCol;
    a.grid->setColumnStretch(a.fillCol, 1);
  }
  a.lastRow = row;
  updateFiller(a);
}

Form& Form::sameRow() {
  sameRow_ = true;
  return *this;
}

namespace {

// A bound control's tag, set as it is added.
template <class C>
C& tagged(C& control, const QString& tag) {
  control.setTag(tag);
  return control;
}

// A bound control's tag and its own caption, set as it is added.
template <class C>
C& tagged(C& control, const QString& tag, const QString& caption) {
  tagged(control, tag).setCaption(caption);
  return control;
}

}  // namespace

TextBox& Form::addTextBox(const QString& name, int index, const QString& tag, const QString& caption,
                          bool multiLine) {
  return placed(tagged(add<TextBox>(name, index, multiLine), tag), caption);
}

ComboBox& Form::addComboBox(const QString& name, int index, const QString& tag, const QString& caption,
                            ComboStyle style) {
  return placed(tagged(add<ComboBox>(name, index, style), tag), caption);
}

ListBox& Form::addListBox(const QString& name, int index, const QString& caption, ListBoxStyle style) {
  return placed(add<ListBox>(name, index, style), caption);
}

CheckBox& Form::addCheckBox(const QString& name, int index, const QString& tag, const QString& caption) {
  return placed(tagged(add<CheckBox>(name, index), tag, caption));
}

OptionButton& Form::addOptionButton(const QString& name, int index, const QString& tag, const QString& caption) {
  return placed(tagged(add<OptionButton>(name, index), tag, caption));
}

Label& Form::addLabel(const QString& name, int index, const QString& caption, const QString& tag) {
  return placed(tagged(add<Label>(name, index), tag, caption));
}

CommandButton& Form::addCommandButton(const QString& name, int index, const QString& caption) {
  CommandButton& c = add<CommandButton>(name, index);
  c.setCaption(caption);
  return placed(c);
}

ProgressBar& Form::addProgressBar(const QString& name, int index, const QString& caption) {
  return placed(add<ProgressBar>(name, index), caption);
}

DatePicker& Form::addDatePicker(const QString& name, int index, const QString& tag, const QString& caption) {
  return placed(tagged(add<DatePicker>(name, index), tag), caption);
}

PictureBox& Form::addPictureBox(const QString& name, int index, const QString& caption) {
  return placed(add<PictureBox>(name, index), caption);
}

RichTextBox& Form::addRichTextBox(const QString& name, int index) {
  return placed(add<RichTextBox>(name, index));
}

TreeView& Form::addTreeView(const QString& name, int index) {
  return placed(add<TreeView>(name, index));
}

ListView& Form::addListView(const QString& name, int index) {
  return placed(add<ListView>(name, index));
}

Grid& Form::addGrid(const QString& name, int index) {
  return placed(add<Grid>(name, index));
}

Frame& Form::beginFrame(const QString& name, int index, const QString& caption) {
  Frame& f = add<Frame>(name, index);
  f.setCaption(caption);
  place(f);
  const OpenArea& outer = open_.back();
  OpenArea inner{&rowsOf(f.groupBox(), &f, -1)};
  if (!outer.row && outer.rows) {
    inner.parent = outer.rows;
    inner.parentRow = outer.rows->lastRow;
  }
  open_.push_back(inner);
  return f;
}

TabStrip& Form::beginTabs(const QString& name, int index) {
  TabStrip& t = add<TabStrip>(name, index);
  place(t);
  OpenArea awaitingPages;
  awaitingPages.tabs = &t;
  open_.push_back(awaitingPages);
  return t;
}

int Form::beginTab(const QString& caption) {
  TabStrip* tabs = open_.back().tabs;
  if (!tabs) throw rt::Error(rt::kInvalidArgument, QStringLiteral("A tab is begun inside its tab control"));
  const int tab = tabs->addTab(caption);
  open_.push_back(OpenArea{&rowsOf(tabs->page(tab), tabs, tab)});
  return tab;
}

void Form::beginRow(bool alignRight) {
  AreaRows* rows = open_.back().rows;
  if (!rows) throw rt::Error(rt::kInvalidArgument, QStringLiteral("Controls go on a page of the tab control"));
  auto* row = new QHBoxLayout;
  if (alignRight) row->addStretch(1);
  rows->grid->addLayout(row, rows->nextRow, 0, 1, -1);
  rows->lastRow = -1;
  ++rows->nextRow;
  updateFiller(*rows);
  sameRow_ = false;
  OpenArea open;
  open.rows = rows;
  open.row = row;
  open.alignRight = alignRight;
  open_.push_back(open);
}

void Form::beginIn(Control* frameOrTabs, int tab) {
  if (!frameOrTabs) {
    open_.push_back(OpenArea{areas_.at(this).get()});
  } else if (auto* frame = dynamic_cast<Frame*>(frameOrTabs); frame && frame->parentForm() == this) {
    open_.push_back(OpenArea{&rowsOf(frame->groupBox(), frame, -1)});
  } else if (auto* tabs = dynamic_cast<TabStrip*>(frameOrTabs); tabs && tabs->parentForm() == this) {
    open_.push_back(OpenArea{&rowsOf(tabs->page(tab), tabs, tab)});
  } else {
    throw rt::Error(rt::kInvalidArgument);
  }
  sameRow_ = false;
}

void Form::end() {
  if (open_.size() <= 1) throw rt::Error(rt::kInvalidArgument, QStringLiteral("No area is open"));
  const OpenArea top = open_.back();
  // A row's controls keep to its left, unless it holds frames: frames side
  // by side share the row's spare width, each keeping at least the width it
  // needs (a stretch factor would hold a frame to its share even where its
  // boxes need more).
  bool framesTakeWidth = false;
  if (top.row)
    for (int i = 0; i < top.row->count(); ++i)
      if (frameThatGrows(top.row->itemAt(i)->widget())) framesTakeWidth = true;
  if (top.row && !top.alignRight && !framesTakeWidth) top.row->addStretch(1);
  if (top.parent && top.parentRow >= 0 && top.rows && top.rows->expanding && !top.parent->expanding) {
    top.parent->grid->setRowStretch(top.parentRow, 1);
    top.parent->expanding = true;
    updateFiller(*top.parent);
  }
  open_.pop_back();
  sameRow_ = false;
}

int Form::TextWidth(const QString& text) const {
  return pixelsToTwips(QFontMetrics(font()).horizontalAdvance(text));
}

QGridLayout* Form::formLayout() const { return areas_.at(const_cast<Form*>(this))->grid; }

// --- Control arrays at run time ---------------------------------------------------

Control& Form::makeLike(const Control& model, const QString& name, int index) {
  switch (model.Kind()) {
    case ControlKind::TextBox: return add<TextBox>(name, index, static_cast<const TextBox&>(model).MultiLine());
    case ControlKind::ComboBox: return add<ComboBox>(name, index, static_cast<const ComboBox&>(model).Style());
    case ControlKind::ListBox: return add<ListBox>(name, index, static_cast<const ListBox&>(model).Style());
    case ControlKind::CheckBox: return add<CheckBox>(name, index);
    case ControlKind::OptionButton: return add<OptionButton>(name, index);
    case ControlKind::Label: return add<Label>(name, index);
    case ControlKind::Frame: return add<Frame>(name, index);
    case ControlKind::CommandButton: return add<CommandButton>(name, index);
    case ControlKind::TabStrip: return add<TabStrip>(name, index);
    case ControlKind::TreeView: return add<TreeView>(name, index);
    case ControlKind::ListView: return add<ListView>(name, index);
    case ControlKind::Grid: return add<Grid>(name, index);
    case ControlKind::ProgressBar: return add<ProgressBar>(name, index);
    case ControlKind::DatePicker: return add<DatePicker>(name, index);
    case ControlKind::RichTextBox: return add<RichTextBox>(name, index);
    case ControlKind::PictureBox:
    case ControlKind::Image: return add<PictureBox>(name, index, model.Kind());
  }
  throw rt::Error(rt::kInvalidArgument);
}

namespace {
// The new element of a control array shows the caption of its model, as the classic Load gives it.
void copyCaption(const Control& model, Control& made) {
  if (auto* m = dynamic_cast<const CommandButton*>(&model)) static_cast<CommandButton&>(made).setCaption(m->Caption());
  else if (auto* m = dynamic_cast<const Label*>(&model)) static_cast<Label&>(made).setCaption(m->Caption());
  else if (auto* m = dynamic_cast<const CheckBox*>(&model)) static_cast<CheckBox&>(made).setCaption(m->Caption());
  else if (auto* m = dynamic_cast<const OptionButton*>(&model)) static_cast<OptionButton&>(made).setCaption(m->Caption());
  else if (auto* m = dynamic_cast<const Frame*>(&model)) static_cast<Frame&>(made).setCaption(m->Caption());
}
}  // namespace

Control& Form::loadControl(const QString& name, int index) { return loadLike(name, index, true); }

Control& Form::loadControlHere(const QString& name, int index) { return loadLike(name, index, false); }

Control& Form::loadLike(const QString& name, int index, bool inModelArea) {
  if (index < 0) throw rt::Error(rt::kInvalidArgument);
  const std::vector<Control*> elements = arrayElements(name);
  if (elements.empty()) throw rt::Error(343, QStringLiteral("Object not an array"));
  checkFree(name, index);
  const Control& model = *elements.front();
  // loadControl: the new element goes in the area of the lowest one, after its rows.
  if (inModelArea)
    open_.push_back(OpenArea{&rowsOf(model.widget()->parentWidget(), model.container_, model.containerTab_)});
  sameRow_ = false;
  Control* made = nullptr;
  try {
    made = &makeLike(model, name, index);
    place(*made);
  } catch (...) {
    if (inModelArea) open_.pop_back();
    throw;
  }
  if (inModelArea) open_.pop_back();
  made->setTag(model.Tag());
  copyCaption(model, *made);
  controlLoadedLike(model, *made);
  made->setEnabled(model.Enabled());
  made->setToolTipText(model.ToolTipText());
  made->setVisible(false);
  loadedAtRunTime_.push_back(made);
  return *made;
}

void Form::unloadControl(const QString& name, int index) {
  Control& c = requireControl(name, index);
  const auto made = std::find(loadedAtRunTime_.begin(), loadedAtRunTime_.end(), &c);
  if (made == loadedAtRunTime_.end())
    throw rt::Error(362, QStringLiteral("Can't unload controls created at design time"));
  if (c.raising_ > 0) throw rt::Error(365, QStringLiteral("Unable to unload within this context"));
  // A frame or tab control goes only once the controls in it are gone.
  for (const auto& other : controls_)
    if (other->container_ == &c) throw rt::Error(365, QStringLiteral("Unable to unload within this context"));
  controlUnloading(c);
  loadedAtRunTime_.erase(made);
  controls_.erase(std::find_if(controls_.begin(), controls_.end(), [&](const auto& p) { return p.get() == &c; }));
}

}  // namespace ui
