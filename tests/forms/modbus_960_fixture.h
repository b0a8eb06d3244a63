// The fixture of the flagship group's Modbus screen: the screen opened from
// its slot against a Modbus persona, as the main window opens it, and the
// requests it sent.
#pragma once

#include "forms_fixture.h"

#include "common/view_tree.h"
#include "forms/modbus/frm_modbus_configuration_960.h"
#include "forms/modbus/modbus_forms_960.h"
#include "forms/points/point_forms.h"
#include "shell/screen_forms.h"
#include "ui/grid.h"
#include "ui/tab_strip.h"

namespace modbustest {

using namespace formstest;

using Screen = frmModbusConfiguration_960;

inline QStringList itemsOf(const ui::ComboBox& list) {
  QStringList items;
  for (int i = 0; i < list.ListCount(); ++i) items << list.List(i);
  return items;
}
inline QList<int> dataOf(const ui::ComboBox& list) {
  QList<int> data;
  for (int i = 0; i < list.ListCount(); ++i) data << list.ItemData(i);
  return data;
}

class ModbusScreen : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    registerModbusForms(registry);
    registry.fill();
  }
  void TearDown() override {
    closeForms();
    tree.release();
    FormsTest::TearDown();
  }

  // The persona running `firmware`, identified; with `withTree` the view's tree is built as a connect builds it.
  void connectTo(const char* persona, const char* firmware, bool withTree = false) {
    connectPersona(QString::fromLatin1(persona), QString::fromLatin1(firmware));
    if (withTree) {
      ASSERT_TRUE(tree.build(view, QStringLiteral("Device")));
      sim->clearRequests();
    }
  }

  // The screen as the main window opens it from its slot, on comm port `port`.
  Screen* openScreen(qint16 port = 1, bool readOnly = false, std::shared_ptr<clsView> on = nullptr) {
    auto* screen = dynamic_cast<PointScreen*>(registry.form(kSlotModbusConfiguration960));
    if (!screen) return nullptr;
    screen->mParentView = on ? on : view;
    screen->mReadOnly = readOnly;
    screen->ShowTheForm(port, 0);
    auto* f = dynamic_cast<Screen*>(screen->openForm());
    if (!f || !f->isVisible()) return nullptr;
    forms.emplace_back(f);
    if (sim) sim->clearRequests();
    messages->clear();
    return f;
  }

  // Chooses an item of a list as a person does.
  static void choose(ui::ComboBox& list, int index) { list.setListIndex(index); }

  // An edit of a register or history cell as the cell editors make it.
  static void editCell(Screen& f, int grid, int row, int col, const QString& text) {
    ui::Grid& g = f.MSHFlexGrid(grid);
    g.setRow(row);
    g.setCol(col);
    g.setTextMatrix(row, col, text);
    f.SetDataChanged(grid);
  }
  // An edit of a code cell through its list: the item whose code is `code` (of two alike, the last).
  static void pickInCell(Screen& f, int row, int col, int code, bool last = false) {
    ui::Grid& g = f.MSHFlexGrid(Screen::kRegistersGrid);
    g.setRow(row);
    g.setCol(col);
    ui::ComboBox& list = f.ComboBox(col - 1);
    const int item = last ? dataOf(list).lastIndexOf(code) : dataOf(list).indexOf(code);
    ASSERT_GE(item, 0) << code;
    list.setListIndex(item);
  }

  // The rows written to point type `pointType`, as "point.parameter=bytes in hex".
  QStringList writtenTo(int pointType) const {
    QStringList out;
    for (const WrittenRow& r : writtenParameterRows())
      if (r.pointType == pointType)
        out << QStringLiteral("%1.%2=%3").arg(r.point).arg(r.parameter).arg(QString::fromLatin1(r.bytes.toHex()));
    return out;
  }
  // Whole-point reads of a point type since the requests were cleared.
  int pointReads(int pointType) const {
    int n = 0;
    for (const QByteArray& frame : requestsOf(167))
      if (frame.size() > 6 && static_cast<std::uint8_t>(frame[6]) == pointType) ++n;
    return n;
  }

  // Parameters of the history point's groups (119.3 to 122) asked for in
  // parameter lists since the requests were cleared.
  int historyGroupReads() const {
    int n = 0;
    for (const QByteArray& frame : requestsOf(180)) {
      if (frame.size() < 7) continue;
      const QByteArray d = frame.mid(6, static_cast<std::uint8_t>(frame[5]));
      for (int i = 0, at = 1; i < static_cast<std::uint8_t>(d[0]) && at + 3 <= d.size(); ++i, at += 3)
        n += static_cast<std::uint8_t>(d[at]) == 119 && static_cast<std::uint8_t>(d[at + 2]) >= 3 &&
             static_cast<std::uint8_t>(d[at + 2]) <= 122;
    }
    return n;
  }

  ScreenFormRegistry registry;
  testtree::ViewTree tree;
};

}  // namespace modbustest
