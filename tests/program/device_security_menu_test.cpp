// KIV > Security with the whole program in place, pressed as a person
// presses it: connected from the command line to each family's security
// device (the Measurement Canada 452 and 610 among them), the item opens
// that family's security screen on the device's view; the configuration
// saved with File > Save Configuration and opened again, it opens the same
// screen on the file's view, except the flagship's, which works on a
// device only and is not offered on a file.
#include "connected_window_fixture.h"
#include "program_test_support.h"
#include "save_configuration.h"

#include <QAbstractButton>
#include <QAction>
#include "common/press.h"
#include <QFileInfo>
#include <functional>

#include "app/timer.h"
#include "formkit/bound_form.h"
#include "formkit/common_handlers.h"
#include "security/frm_kiv_security.h"
#include "transfer/frm_save_config.h"
#include "ui/form_registry.h"
#include "views/views.h"

namespace shelltest {
namespace {

using programtest::settle;

struct SecurityCase {
  const char* persona;
  qint16 kivType;
  const char* screen;  // the window Security opens
  bool onFile;         // offered on the saved configuration file too
};

void PrintTo(const SecurityCase& c, std::ostream* os) { *os << c.persona; }

const SecurityCase kCases[] = {
    {"security-452-mc-1.10", 16, "frmKivSecurity_452", true},
    {"security-452-1.10", 2, "frmKivSecurity_452", true},
    {"security-610-mc", 18, "frmKivSecurity", true},
    {"security-233", 8, "frmKivSecurity", true},
    {"security-237-1.40", 10, "frmKivSecurity_230", true},
    {"security-960-3.90", 6, "frmKivSecurity_960", false},
    {"security-610-2.21", 3, "frmKivSecurity", true},
    {"security-523", 4, "frmKivSecurity", true},
    {"security-524", 5, "frmKivSecurity", true},
    {"security-lattor-dr", 12, "frmKivSecurity", true},
    {"security-lattor-lpp", 13, "frmKivSecurity", true},
    // A 523 that identifies by its subtype as a Measurement Canada 237.
    {"security-237-mc", 10, "frmKivSecurity_230", true},
    {"security-pv4400-2.60", 11, "frmKivSecurity_960", false},
    {"security-960l-1.70-long", 15, "frmKivSecurity_960", false},
};

class DeviceSecurityMenu : public ConnectedWindowFixture, public ::testing::WithParamInterface<SecurityCase> {
 protected:
  struct Seen {
    bool shown = false;
    bool modal = false;
    bool onView = false;
    int gridRows = -1;
  };

  // KIV > Security pressed; what the screen showed, then Cancel pressed on it.
  Seen pressSecurity(const SecurityCase& c, const std::shared_ptr<clsView>& on) {
    Seen seen;
    const QString name = QString::fromLatin1(c.screen);
    int tries = 0;
    std::function<void()> watch = [&] {
      auto* f = ui::loadedFormAs<BoundForm>(name);
      if (!f || !f->isVisible()) {
        if (++tries < 100) app::singleShot(50, watch);
        return;
      }
      seen.shown = true;
      seen.modal = f->isModal();
      seen.onView = f->parentView() == static_cast<ViewAccess*>(on.get());
      if (auto* operators = dynamic_cast<KivOperatorsForm*>(f)) seen.gridRows = operators->MSHFlexGrid().Rows();
      f->mDataChanged = false;
      qobject_cast<QAbstractButton*>(f->control(QStringLiteral("cmdButton"), kButtonCancel).widget())->click();
    };
    app::singleShot(50, watch);
    window->menu(QStringLiteral("mnuKiv")).item(6).action()->trigger();
    settle(200);
    return seen;
  }

};

TEST_P(DeviceSecurityMenu, OpensTheFamilysScreenOnTheDeviceAndOnItsSavedFile) {
  const SecurityCase& c = GetParam();
  ASSERT_TRUE(connectFromCommandLine(c.persona));
  const std::shared_ptr<clsView> online = gViews().ActiveView();
  ASSERT_EQ(online->KivType(), c.kivType);
  ui::MenuItem& security = window->menu(QStringLiteral("mnuKiv")).item(6);
  ASSERT_TRUE(security.Enabled());
  messages->clear();
  const Seen device = pressSecurity(c, online);
  EXPECT_TRUE(device.shown) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(device.modal);
  EXPECT_TRUE(device.onView);
  if (device.gridRows >= 0) {
    EXPECT_GT(device.gridRows, 1) << "the operators read from the device";
  }
  EXPECT_EQ(ui::loadedForm(QString::fromLatin1(c.screen)), nullptr);

  const QString saved = path(QStringLiteral("%1.960").arg(QString::fromLatin1(c.persona)));
  ASSERT_TRUE(programtest::saveConfiguration(*window, *messages, saved)) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  window->openFileDialog = [&saved](const QString&, const QString&, const QString&) { return saved; };
  testui::choose(window->menu(QStringLiteral("mnuFile")), 2);
  settle(300);
  const std::shared_ptr<clsView> file = gViews().ActiveView();
  ASSERT_TRUE(file && file->ViewType() == 3) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  ASSERT_EQ(file->KivType(), c.kivType);
  ASSERT_EQ(security.Enabled(), c.onFile);
  if (!c.onFile) return;
  messages->clear();
  const Seen onFile = pressSecurity(c, file);
  EXPECT_TRUE(onFile.shown) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(onFile.onView);
  EXPECT_GT(onFile.gridRows, 1) << "the operators read from the file";
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Simulator, DeviceSecurityMenu, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SecurityCase>& info) {
                           QString n = QString::fromLatin1(info.param.persona);
                           n.replace(QLatin1Char('-'), QLatin1Char('_')).replace(QLatin1Char('.'), QLatin1Char('_'));
                           return n.toStdString();
                         });

}  // namespace
}  // namespace shelltest
