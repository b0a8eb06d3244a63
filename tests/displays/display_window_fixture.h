// The display window as the program opens it, for the tests of its run
// mode: the composed main window with a configuration file's view open,
// display files written from documents, and the window shown in the main area.
#pragma once

#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "app/program_session.h"
#include "common/config_file_builder.h"
#include "common/program_window_fixture.h"
#include "display_fixture.h"
#include "displays/frm_display_960.h"
#include "shell/registry.h"
#include "ui/main_area.h"

namespace displaytest {

// The display window loaded in the main area, null when none.
inline frmDisplay960* shownDisplayWindow() {
  QMdiArea* area = ui::mainArea();
  if (!area) return nullptr;
  for (QMdiSubWindow* w : area->subWindowList())
    if (auto* f = dynamic_cast<frmDisplay960*>(w->widget()); f && f->isLoaded()) return f;
  return nullptr;
}

constexpr int kDisplayFileFunction = 56;

class DisplayWindow : public shelltest::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    makeComposedWindow();
    ASSERT_TRUE(window->MDIForm_Load(environment()));
    cfgtest::ConfigFileBuilder b = cfgtest::flagshipFile(6);
    b.configByte(cfgtest::flagshipCountIndex(113), 2);
    b.value(113, 1, 0, "Run One").value(113, 2, 0, "Run Two").value(113, 1, 1, "North run");
    window->ShowSelectedFile(b.write(path(QStringLiteral("host.960"))), QString());
    ASSERT_TRUE(gViews().ActiveView());
    displayAccess(0, 0);
    messages->clear();
  }
  void TearDown() override {
    if (frmDisplay960* f = shown()) {
      f->mDisplayChanged() = false;
      f->Unload();
    }
    if (QMdiArea* area = ui::mainArea())
      for (QMdiSubWindow* w : area->subWindowList()) delete w;
    for (const auto& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
    shelltest::flushDeletes();
    ShellFixture::TearDown();
  }

  // Gives the logged-in user the levels of the display file function.
  static void displayAccess(int read, int write) {
    app::session().setScreenAccess(0, kDisplayFileFunction, static_cast<qint16>(read));
    app::session().setScreenAccess(1, kDisplayFileFunction, static_cast<qint16>(write));
  }

  QString displayFile(const QString& name, const UserDisplayDocument& doc) {
    DisplayDeviceFacts facts;
    facts.kivType = 6;
    const QString p = path(name);
    QFile f(p);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(WriteDisplay2(doc, doc.mFormType, facts, QStringLiteral("3.20"), 0));
    return p;
  }

  // A display of a caption, a text on the first run's tag, a text on a
  // parameter that the script reads, and a caption whose expression uses the
  // display functions.
  QString runDisplay(const QString& expression = QStringLiteral("\"Tag: \" & TLP(113, 0, 0)")) {
    UserDisplayDocument doc(displaytest::catalogue());
    doc.mDisplayName = QStringLiteral("Runs");
    displaytest::addObject(doc, QStringLiteral("Label"), {}, 300, 300, 2400, 285,
                           {{QStringLiteral("Caption"), QStringLiteral("Meter runs")}});
    DisplayObjectRecord& text = displaytest::addObject(doc, QStringLiteral("TextBox"), {}, 300, 700, 2400, 285);
    text.Tag = QStringLiteral("113.0L1");
    DisplayObjectRecord& result = displaytest::addObject(doc, QStringLiteral("Label"), {}, 300, 1100, 4000, 285);
    result.Values.set(QStringLiteral("Expression"), expression);
    return displayFile(QStringLiteral("runs.dsp"), doc);
  }

  bool openFile(const QString& file) { return programRegistry().openUserDisplayFile(gViews().ActiveView(), file, 1); }

  static frmDisplay960* shown() { return shownDisplayWindow(); }
};

}  // namespace displaytest
