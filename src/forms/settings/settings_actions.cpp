// The device actions the settings forms share.
#include "forms/settings/settings_actions.h"

#include "device/cls_kiv.h"
#include "dictionary/db_support.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/tlp_text.h"
#include "link/cls_comm.h"
#include "shell/registry.h"
#include "shell/tree_window.h"

#include "formkit/point_form.h"

#include <QGridLayout>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <cmath>

namespace settingsforms {

qint16 writeRow(ViewAccess* view, qint16 pointType, qint16 point, qint16 parameter, qint64 value) {
  if (!view || !view->Config()) return -1;
  const ParameterList list{{{pointType, point, parameter}, ParameterValue(ValueType::ofCode(kDataTypeINT32, 4), value)}};
  return view->Config()->WriteValues(list);
}

qint16 readRow(ViewAccess* view, qint16 pointType, qint16 point, qint16 parameter, QString& value) {
  if (!view || !view->Config()) return -1;
  ParameterList list = parameterList({{pointType, point, parameter}});
  const qint16 result = view->Config()->ReadValues(list);
  if (result == 0) value = view->Config()->ValueText(list[0]);
  return result;
}

bool reconnect(ViewAccess* view) {
  clsKiv* kiv = view ? view->as<clsKiv>() : nullptr;
  if (!kiv) return false;
  try {
    return kiv->Reconnect(*view);
  } catch (const rt::Error&) {
    return false;
  }
}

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
    const int at = grid ? grid->indexOf(frame) : -1;
    if (at < 0) continue;
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(at, &row, &column, &rowSpan, &columnSpan);
    grid->removeWidget(frame);
    grid->addWidget(frame, row, 0, rowSpan, -1);
    grid->setRowStretch(row, 1);
    frame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  }
}

void showEveryTab(ui::TabStrip& tabs) {
  if (QTabWidget* pages = tabs.tabWidget())
    pages->setMinimumWidth(pages->tabBar()->sizeHint().width() +
                           pages->style()->pixelMetric(QStyle::PM_TabBarScrollButtonWidth));
}

int numberIn(const QString& text) {
  const double v = FormFuncs::StringToDouble(text);
  if (!std::isfinite(v) || std::fabs(v) > 2147483647.0) return 0;
  return static_cast<int>(std::lround(v));
}

bool oneOf(qint16 type, std::initializer_list<int> types) {
  for (int x : types)
    if (type == x) return true;
  return false;
}

}  // namespace settingsforms
