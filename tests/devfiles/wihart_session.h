// The WirelessHART form reached as a person reaches it: the program
// connected to a simulator persona over TCP, screen function 77 opened on a
// tab, a step run on the form once it shows and is idle, then Cancel.
#pragma once

#include "devfiles/frm_wihart.h"

#include "common/press.h"
#include "common/program_window_fixture.h"
#include "common/settle.h"
#include "common/sim_session.h"

#include "app/clock.h"
#include "app/timer.h"
#include "shell/mdi_vantrel.h"
#include "shell/tree_window.h"
#include "sim_event_entries.h"
#include "sim_iec_module.h"
#include "sim_personas.h"
#include "ui/grid.h"
#include "ui/tab_strip.h"
#include "views/views.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTableWidget>
#include <functional>

namespace shelltest {

class WiHartSession : public ShellFixture, public testsim::SimSession {
 protected:
  void TearDown() override {
    // A test's fault chooser may hold its locals by reference: the closing
    // below still talks to the device, after those locals are gone.
    if (sim) sim->setFaultChooser({});
    if (frmWiHart* f = frmWiHart::shown()) f->Unload();
    for (const auto& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
    flushDeletes();
    ShellFixture::TearDown();
    endSession();
  }

  // Connects to `persona`; the device's event entries are kept in `events`.
  // `shape`, when given, changes the device's points before the program
  // connects (a point type cut short, say).
  void connect(const char* persona, const std::function<void(kivsim::PointStore&)>& shape = {}) {
    const std::optional<kivsim::Persona> p = kivsim::namedPersona(QString::fromLatin1(persona));
    ASSERT_TRUE(p) << persona;
    startPersona(*p, path(QStringLiteral("kiv.mdb")));
    if (shape) shape(*store);
    kivsim::installEventEntryHandlers(*device, events);
    iec = kivsim::iecModulesOf(*device);
    ASSERT_TRUE(iec);
    const quint16 port = sim->listenTcp();
    ASSERT_NE(port, 0);
    startOnlineAt(port);
    if (HasFatalFailure()) return;
    events.clear();
  }

  // Opens screen function 77 on `tab`; `step` runs on the form once it shows
  // and is idle, then Cancel closes it (unless the step closed it).
  void open(int tab, std::function<void(frmWiHart&)> step, int point = 1) {
    bool ran = false;
    std::function<void()> look;
    look = [&] {
      frmWiHart* f = frmWiHart::shown();
      if (!f || !f->isVisible() || f->busy()) {
        app::singleShot(20, look);
        return;
      }
      step(*f);
      ran = true;
      if (frmWiHart* still = frmWiHart::shown()) testui::press(*still, 1);
    };
    app::singleShot(20, look);
    window->ShowTheForm(77, static_cast<qint16>(point), static_cast<qint16>(tab), false);
    EXPECT_TRUE(ran);
    flushDeletes();
  }

  static QStringList column(const ui::Grid& grid, int col) {
    QStringList out;
    for (int r = 1; r < grid.Rows(); ++r) out << grid.TextMatrix(r, col);
    return out;
  }
  static void toTab(frmWiHart& f, int tab) {
    f.SSTab().setTab(tab);
    testwait::settle(10);
  }

  // The centre of a row's cell in column 1, in the grid's viewport.
  static QPoint cellCentre(ui::Grid& grid, int row) {
    QTableWidget* table = grid.tableWidget();
    table->scrollTo(table->model()->index(row, 1));
    return table->visualRect(table->model()->index(row, 1)).center();
  }
  static void mouse(ui::Grid& grid, QEvent::Type type, const QPoint& at, Qt::KeyboardModifiers keys,
                    Qt::MouseButtons held) {
    QWidget* viewport = grid.tableWidget()->viewport();
    QMouseEvent e(type, at, viewport->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                  keys);
    QApplication::sendEvent(viewport, &e);
    QCoreApplication::processEvents();
  }
  // A person's press and release on a row, with the keys held.
  static void pressRow(ui::Grid& grid, int row, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    const QPoint at = cellCentre(grid, row);
    mouse(grid, QEvent::MouseButtonPress, at, keys, Qt::LeftButton);
    mouse(grid, QEvent::MouseButtonRelease, at, keys, Qt::NoButton);
    testwait::settle(5);
  }
  // The rows highlighted in a grid.
  static std::vector<int> highlighted(const ui::Grid& grid) {
    std::vector<int> rows;
    for (int r = 1; r < grid.Rows(); ++r)
      if (grid.CellBackColorAt(r, 1) == ui::kColorHighlight) rows.push_back(r);
    return rows;
  }

  kivsim::EventEntries events;
  std::shared_ptr<kivsim::IecModules> iec;
};

}  // namespace shelltest
