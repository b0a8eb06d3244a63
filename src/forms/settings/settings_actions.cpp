// The device actions the settings forms share.
#include "forms/settings/settings_actions.h"

#include "app/clock.h"
#include "device/cls_kiv.h"
#include "device/view_reconnect.h"
#include "device/kiv_support_230.h"
#include "device/kiv_utility_requests.h"
#include "link/frm_comm.h"
#include "dictionary/db_support.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/tlp_text.h"
#include "link/cls_comm.h"
#include "shell/registry.h"
#include "shell/tree_window.h"

#include "formkit/point_form.h"
#include "formkit/write_failure.h"

#include <QGridLayout>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <cmath>

namespace settingsforms {

// Reads and writes single parameters for the settings forms, reconnects a view's device after a
// restart, and helps the forms with page layout and number parsing. The four read and write
// functions go through the view's Config() and return -1 when the view or its configuration is
// absent. restartAndReconnect first waits, then repeats reconnect, and may switch the baud rate
// between attempts. That rate is shared state in gComm() and commForm(), so a run that fails or is
// stopped has to put it back.
qint16 writeRow(ViewAccess* view, qint16 pointType, qint16 point, qint16 parameter, qint64 value) {
  if (!view || !view->Config()) return -1;
  const ParameterList list{{{pointType, point, parameter}, ParameterValue(ValueType::ofCode(kDataTypeINT32, 4), value)}};
  return FormFuncs::tellWriteFailure(view->Config()->WriteValues(list));
}

qint16 readRow(ViewAccess* view, qint16 pointType, qint16 point, qint16 parameter, QString& value) {
  if (!view || !view->Config()) return -1;
  ParameterList list = parameterList({{pointType, point, parameter}});
  const qint16 result = FormFuncs::tellReadFailure(view->Config()->ReadValues(list));
  // The text is taken over only after a successful read, so a failed one leaves the caller's
  // `value` as it was.
  if (result == 0) value = view->Config()->ValueText(list[0]);
  return result;
}

qint16 writeNumber(ViewAccess* view, const ParameterKey& key, qint64 value) {
  if (!view || !view->Config()) return -1;
  // The number is handed over as decimal text, where writeRow wraps it as a 4-byte INT32.
  return FormFuncs::tellWriteFailure(view->Config()->WriteValues({{key, ParameterValue::text(QString::number(value))}}));
}

qint16 readValue(ViewAccess* view, const ParameterKey& key, ParameterValue& value) {
  if (!view || !view->Config()) return -1;
  ParameterList list = parameterList({key});
  const qint16 result = FormFuncs::tellReadFailure(view->Config()->ReadValues(list));
  if (result == 0) value = list[0].value;
  return result;
}

namespace {

// The PC's link to `rate`: its settings and the open serial line.
void setLinkRate(qint32 rate) {
  // Both must change together: the retry loop reads the present rate back from gComm() to pick the
  // next one, while commForm() holds the open line.
  gComm().BaudRate(rate);
  commForm().setBaudRate(rate);
}

}  // namespace

RestartEnd restartAndReconnect(ViewAccess* view, const RestartRun& run) {
  // `stop` may be left empty, and calling an empty std::function throws, so it is tested first.
  auto stopped = [&run] { return run.stop && run.stop(); };
  if (!view || view->ViewType() != kViewOnline) return RestartEnd::kNoAnswer;
  switch (run.wait) {
    case RestartWait::kWarmStartWait:
      FormFuncs::Delay(3000);
      break;
    case RestartWait::kColdStartWait:
      // The device may still be restarting when the read-backs give up: the
      // attempts below wait for it longer.
      KivReadWriteSupport::RestartKiv(view, KivReadWriteSupport::kWaitOnly, 1);
      break;
    case RestartWait::kWarmStartRequest:
      if (!KivSupport_230::WarmStart_230(*view)) return stopped() ? RestartEnd::kStopped : RestartEnd::kNoAnswer;
      break;
  }
  if (stopped()) return RestartEnd::kStopped;
  // Kept before the first attempt, because setLinkRate overwrites the setting and the link's own
  // rate could not be restored otherwise.
  const qint32 ownRate = gComm().BaudRate();
  const bool alternate = !linkIsTcp() && ownRate != 9600 && !KivReadWriteSupport::IsEnhancedCommPort(*view, gComm().CommPort());
  for (int attempt = 0; attempt < run.attempts; ++attempt) {
    FormFuncs::Delay(1000);
    if (stopped()) break;
    if (reconnect(view)) return RestartEnd::kReconnected;
    if (stopped()) break;
    // With an own rate of 19200 the attempts run at 19200, 9600, 19200 and so on, one rate per
    // attempt.
    if (alternate) setLinkRate(gComm().BaudRate() == 9600 ? ownRate : 9600);
  }
  // A successful attempt has already returned, so the rate that worked stays in force; only failed
  // or stopped runs come here.
  if (alternate && gComm().BaudRate() != ownRate) setLinkRate(ownRate);
  return stopped() ? RestartEnd::kStopped : RestartEnd::kReconnectFailed;
}

bool reconnect(ViewAccess* view) { return reconnectViewDevice(view); }

void showStationName(ViewAccess& view, const QString& stationName) {
  ConfigDataStore* data = view.ConfigData();
  if (!data) return;
  data->StationName(stationName);
  const auto* shown = dynamic_cast<const clsView*>(&view);
  if (ShellTreeWindow* tree = shown ? treeWindowOf(*shown) : nullptr)
    tree->Caption(viewCaption({tree->Tag(), DbSupport::GetKivTypeName(view), data->StationName()}));
}

void refreshMenus() { programRegistry().EnableMenuItems(); }

bool linkIsTcp() { return gComm().CommPort() < 0; }

void fillPages(PointForm& form, int pages) {
  for (int page = 0; page < pages; ++page) {
    QWidget* frame = form.frTab(page).widget();
    QWidget* holder = frame ? frame->parentWidget() : nullptr;
    auto* grid = holder ? qobject_cast<QGridLayout*>(holder->layout()) : nullptr;
    // A page without a frame, a parent or a grid layout ends up as -1 and is skipped, leaving its
    // layout alone.
    const int at = grid ? grid->indexOf(frame) : -1;
    if (at < 0) continue;
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(at, &row, &column, &rowSpan, &columnSpan);
    grid->removeWidget(frame);
    // An item's cell is fixed when it is added, hence the removal first; column 0 with span -1
    // stretches the frame to the grid's right edge.
    grid->addWidget(frame, row, 0, rowSpan, -1);
    grid->setRowStretch(row, 1);
    frame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  }
}

void showEveryTab(ui::TabStrip& tabs) {
  // The tab bar's least width is then that of its tabs, as they come and go,
  // and the tab control's stays what its pages need besides: a least width
  // set by hand would let a page's controls be squeezed and cut.
  if (QTabWidget* pages = tabs.tabWidget()) {
    pages->tabBar()->setElideMode(Qt::ElideNone);
    pages->setUsesScrollButtons(false);
  }
}

int numberIn(const QString& text) {
  const double v = FormFuncs::StringToDouble(text);
  // The range is checked before rounding because a double beyond int cannot be converted
  // meaningfully: 3000000000 gives 0, while 2.5 rounds away from zero to 3.
  if (!std::isfinite(v) || std::fabs(v) > 2147483647.0) return 0;
  return static_cast<int>(std::lround(v));
}

bool oneOf(qint16 type, std::initializer_list<int> types) {
  for (int x : types)
    if (type == x) return true;
  return false;
}

}  // namespace settingsforms
