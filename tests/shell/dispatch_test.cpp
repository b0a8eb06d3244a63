// Screen-function dispatch: from the active view's device type and a screen
// function, through the access levels and the remap table, to the slot's
// form (a recording placeholder per slot), to the windows the dispatcher
// serves itself, to nothing, or to its error report; and the user displays
// that take a menu item's place.
#include "common/program_window_fixture.h"
#include "link/window_ids.h"
#include "shell/recording_openers.h"

#include "device/cls_kiv_data.h"
#include "shell/window_ids.h"
#include "tree/window_ids.h"

namespace shelltest {
namespace {

// What the windows the dispatcher opens through their openers were asked,
// recorded: the tree window's module view and its WirelessHART refresh, the
// user displays, the WirelessHART form, the communications monitor, the RTU
// network window and the I/O monitor.
class RecordingServices {
 public:
  QStringList calls;
};

class Dispatch : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    services = std::make_shared<RecordingServices>();
    makeDispatchingWindow();
    // Each window's feature, as a test gives it: its entry with an opener.
    ScreenFormRegistry& r = window->registry();
    giveOpener(r, win::frmRtuNetwork, [s = services](const WindowOpenRequest& q) {
      s->calls << QStringLiteral("RtuNetwork %1").arg(q.readOnly);
      return true;
    });
    giveOpener(r, win::frmIoMonitor, [s = services](const WindowOpenRequest& q) {
      s->calls << QStringLiteral("IoMonitor %1").arg(q.readOnly);
      return true;
    });
    giveOpener(r, win::frmConfigTree, [s = services](const WindowOpenRequest& q) {
      if (q.member == QLatin1String("UpdateWiHartTree"))
        s->calls << QStringLiteral("UpdateWiHartTree");
      else
        s->calls << QStringLiteral("ModuleView %1 %2 %3 %4").arg(q.readOnly).arg(q.pointNumber).arg(q.mode).arg(q.tab.value_or(-1));
      return true;
    });
    giveOpener(r, win::frmDisplay960, [s = services](const WindowOpenRequest& q) {
      s->calls << userDisplayText(q);
      return true;
    });
    giveOpener(r, win::frmWiHart, [s = services](const WindowOpenRequest& q) {
      s->calls << QStringLiteral("WirelessHart %1 %2 %3").arg(q.readOnly).arg(q.pointNumber).arg(q.tab.value_or(-1));
      return true;
    });
    giveOpener(r, win::frmDiagnostics, [s = services](const WindowOpenRequest&) {
      s->calls << QStringLiteral("CommunicationsMonitor");
      return true;
    });
  }

  std::shared_ptr<clsView> openView(qint16 kivType, const QString& key = QStringLiteral("On Line - Com1")) {
    return openOnlineView(kivType, key);
  }

  // The forms of every slot that were shown or set up, by name.
  QStringList shownForms() const {
    QStringList names;
    for (int slot = 0; slot < ScreenFormRegistry::kSlots; ++slot)
      if (auto* f = dynamic_cast<RecordingScreenForm*>(window->screenForms().form(slot)))
        if (f->showCount > 0) names << f->formName();
    return names;
  }

  RecordingScreenForm& formOf(int slot) const {
    return dynamic_cast<RecordingScreenForm&>(*window->screenForms().form(slot));
  }

  std::shared_ptr<RecordingServices> services;
};

struct DispatchCase {
  qint16 kivType;
  qint16 screenFunction;
  const char* form;     // the form shown, "" when none
  const char* service;  // the service called, "" when none
  int errorNumber;      // the dispatcher's error report, 0 when none
};

std::ostream& operator<<(std::ostream& os, const DispatchCase& c) {
  return os << "device type " << c.kivType << ", screen function " << c.screenFunction;
}

const DispatchCase kCases[] = {
    {1, 1, "frmAnalogInput", "", 0},
    {6, 1, "frmAnalogInput_960", "", 0},
    {10, 3, "frmCalibrationValues_960", "", 0},
    {16, 11, "frmHistorySetup_452", "", 0},
    {12, 13, "frmNotImplementedYet", "", 0},
    {7, 1, "frmNotImplementedYet", "", 0},
    {14, 40, "frmNotImplementedYet", "", 0},
    {1, 40, "frmFstEditor", "", 0},
    {1, 18, "frmNotImplementedYet", "", 0},
    {1, 23, "", "", 0},
    {2, 5, "", "", 0},
    {6, 76, "frmDataLogger", "", 0},
    {11, 76, "frmNotImplementedYet", "", 0},
    {15, 75, "frmUtility960L", "", 0},
    {6, 75, "frmNotImplementedYet", "", 0},
    {1, 99, "frmNotImplementedYet", "", 0},
    {1, 100, "", "", 0},
    {1, 0, "", "", 0},
    {6, 6, "", "CommunicationsMonitor", 0},
    {9, 6, "frmNotImplementedYet", "", 0},
    {2, 59, "", "IoMonitor 0", 0},
    {1, 22, "", "", 438},
    {15, 82, "", "", 438},
    {6, 77, "", "WirelessHart 0 7 2|UpdateWiHartTree", 0},
    {1, 77, "", "WirelessHart 0 7 2|UpdateWiHartTree", 0},
    {10, 78, "", "RtuNetwork 0", 0},
    {10, 65, "", "", 91},
    {6, 65, "frmNotImplementedYet", "", 0},
    {19, 1, "", "", 9},
    {0, 1, "", "", 9},
};

class DispatchTable : public Dispatch, public ::testing::WithParamInterface<DispatchCase> {};

TEST_P(DispatchTable, ReachesTheSlotsFormOrItsOwnWindowOrReports) {
  const DispatchCase& c = GetParam();
  openView(c.kivType);
  window->ShowTheForm(c.screenFunction, 7, 2, false);

  EXPECT_EQ(shownForms(), *c.form ? QStringList{QString::fromLatin1(c.form)} : QStringList{});
  EXPECT_EQ(services->calls.join(QLatin1Char('|')), QString::fromLatin1(c.service));
  const QStringList texts = messages->texts();
  if (c.errorNumber) {
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("mdiVantrel:ShowTheForm Error %1\n").arg(c.errorNumber)))
        << texts[0].toStdString();
  } else if (*c.form) {
    // The placeholder says plainly that its screen is not built yet.
    EXPECT_EQ(texts, QStringList{PlaceholderScreenForm::notBuiltText(QString::fromLatin1(c.form))});
  } else {
    EXPECT_TRUE(texts.isEmpty());
  }
}

INSTANTIATE_TEST_SUITE_P(Cells, DispatchTable, ::testing::ValuesIn(kCases));

TEST_F(Dispatch, DialogsOpenModalOnThePointWithTheViewAndTheWriteLevel) {
  const auto view = openView(6);
  app::session().setScreenAccess(1, 1, 4);  // readable, not writable
  window->ShowTheForm(1, 3);
  RecordingScreenForm& form = formOf(28);
  EXPECT_EQ(form.showCount, 1);
  EXPECT_EQ(form.lastPointNumber, 3);
  EXPECT_EQ(form.lastMode, 1);
  EXPECT_EQ(form.mParentView, view);
  EXPECT_TRUE(form.mReadOnly);

  app::session().setScreenAccess(1, 1, 3);
  window->mCommandLinePoint = 9;
  window->ShowTheForm(1, 3);
  EXPECT_EQ(form.lastPointNumber, 9);
  EXPECT_FALSE(form.mReadOnly);
}

TEST_F(Dispatch, AReadLevelNotReachedOpensNothing) {
  openView(6);
  app::session().setScreenAccess(0, 1, 4);
  window->ShowTheForm(1);
  EXPECT_TRUE(shownForms().isEmpty());
  EXPECT_TRUE(messages->texts().isEmpty());
}

TEST_F(Dispatch, WithoutAViewTheRequestIsReported) {
  window->ShowTheForm(1);
  EXPECT_EQ(messages->texts().size(), 1);
  EXPECT_TRUE(messages->texts()[0].startsWith(QStringLiteral("mdiVantrel:ShowTheForm Error 91\n")));
}

TEST_F(Dispatch, DeviceInformationFromThePopupOpensOnItsSecondTab) {
  for (qint16 type : {qint16(6), qint16(1)}) {
    openView(type, QStringLiteral("View %1").arg(type));
    window->mCommandLinePoint = 5;
    window->ShowTheForm(24, 4, 0, true);
  }
  RecordingScreenForm& flagship = formOf(33);
  EXPECT_EQ(flagship.lastPointNumber, 1);
  EXPECT_EQ(flagship.lastTab, std::optional<qint16>(1));
  RecordingScreenForm& older = formOf(24);
  EXPECT_EQ(older.lastPointNumber, 5);
  EXPECT_EQ(older.lastTab, std::nullopt);
}

TEST_F(Dispatch, TheModuleViewOfTheTreeWindowOpensWithModeZero) {
  const auto view = openView(10);
  view->ConfigTree(std::make_shared<ConfigTreeWindow>());
  app::session().setScreenAccess(1, 65, 5);
  window->ShowTheForm(65, 2, 3);
  EXPECT_EQ(services->calls, QStringList{QStringLiteral("ModuleView 1 2 0 3")});
}

// A feature gives a screen function a window of its own by a route, for one
// device type or for all; the dispatcher reaches the window's opener with the
// view, the write level, the point and the tab, and nothing in the shell
// changes. A route for the device type goes before one for every type.
TEST_F(Dispatch, AFeaturesRouteReachesItsWindowsOpener) {
  const ui::WindowId own("frmTestOnly");
  std::vector<WindowOpenRequest> seen;
  window->registry().addWindow({own, WindowKind::Modal, kOpensForView | kOpensReadOnly, -1,
                                [&seen](const WindowOpenRequest& r) {
                                  seen.push_back(r);
                                  return true;
                                }});
  window->registry().addScreenRoute({77, 6, own, 1, false, true, std::nullopt, QString()});
  window->registry().addScreenRoute({3, 6, own, 0, false, true, std::nullopt, QString()});
  const auto view = openView(6);
  app::session().setScreenAccess(1, 3, 5);  // readable, not writable
  window->ShowTheForm(3, 4, 2);
  window->ShowTheForm(77, 1, 0);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].view, view);
  EXPECT_TRUE(seen[0].readOnly);
  EXPECT_EQ(seen[0].pointNumber, 4);
  EXPECT_EQ(seen[0].tab, std::optional<qint16>(2));
  EXPECT_EQ(seen[0].mode, 0);
  EXPECT_FALSE(seen[1].readOnly);
  // The WirelessHART form's own route still holds on other device types, and
  // screen function 3 keeps its slot's form there.
  openView(1, QStringLiteral("View 1"));
  window->ShowTheForm(77, 1, 0);
  window->ShowTheForm(3, 1, 0);
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(services->calls, (QStringList{"WirelessHart 0 1 0", "UpdateWiHartTree"}));
  EXPECT_EQ(formOf(3).showCount, 1);
}

// A slot whose window opens through its own command is opened with that
// window's opener; the slot's form is left alone.
TEST_F(Dispatch, ASlotsWindowThatOpensItselfIsReachedThroughItsOpener) {
  WindowEntry entry = *window->registry().windowOfSlot(28);
  entry.opens |= kOpensFromSlot;
  std::vector<WindowOpenRequest> seen;
  entry.open = [&seen](const WindowOpenRequest& r) {
    seen.push_back(r);
    return true;
  };
  window->registry().addWindow(entry);
  const auto view = openView(6);
  window->ShowTheForm(1, 3);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].view, view);
  EXPECT_EQ(formOf(28).showCount, 0);
}

struct UserDisplayCase {
  const char* name;
  const char* menuTag;
  QStringList definitions;
  const char* expected;  // the service call, "" when the screen's own form opens
};

std::ostream& operator<<(std::ostream& os, const UserDisplayCase& c) { return os << c.name; }

const UserDisplayCase kUserDisplays[] = {
    {"NoMenuTagNeverLooks", "", {QStringLiteral("R:Configure.I/O.AI Points")}, ""},
    {"FirstDefinitionOpensDisplayOne", "Configure.I/O.AI Points", {QStringLiteral("R:Configure.I/O.AI Points")},
     "UserDisplay 2 1 1"},
    {"TagInAnyCase", "configure.i/o.ai points", {QStringLiteral("N:x;Configure.I/O.AI Points")}, "UserDisplay 2 1 1"},
    {"LowerCaseKindNeverMatches",
     "Configure.I/O.AI Points",
     {QStringLiteral("r:Configure.I/O.AI Points"), QStringLiteral("A:Configure.I/O.AI Points"), QString(),
      QStringLiteral("R:Meter"), QStringLiteral("R:Configure.I/O.AI Points")},
     "UserDisplay 2 5 1"},
    {"NoMatchOpensTheScreen", "Configure.I/O.AI Points", {QStringLiteral("R:Meter")}, ""},
};

class UserDisplays : public Dispatch, public ::testing::WithParamInterface<UserDisplayCase> {};

TEST_P(UserDisplays, ADeviceDisplayNamingTheMenuItemTakesItsPlace) {
  const UserDisplayCase& c = GetParam();
  const auto view = openView(6);
  auto data = std::make_shared<clsKivData>();
  data->as<UserDisplayTables>()->StoreKivDisplayMenuDef(c.definitions);
  view->ConfigData(data);
  app::session().setMenuTag(QString::fromLatin1(c.menuTag));
  window->ShowTheForm(1);
  EXPECT_EQ(services->calls.join(QLatin1Char('|')), QString::fromLatin1(c.expected));
  EXPECT_EQ(formOf(28).showCount, *c.expected ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Definitions, UserDisplays, ::testing::ValuesIn(kUserDisplays),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Dispatch, EveryCellOfTheRemapTableNamesAFilledOrAnEmptySlot) {
  // Slots 5 and 23 are the only empty slots any cell names.
  ScreenFormRegistry& r = window->screenForms();
  for (qint16 type = 1; type <= 18; ++type) {
    for (qint16 sf = 0; sf <= 99; ++sf) {
      const int slot = r.slot(type, sf);
      if (slot == 5 || slot == 23) continue;
      EXPECT_NE(r.form(slot), nullptr) << type << " " << sf << " slot " << slot;
    }
  }
  for (qint16 type : {qint16(7), qint16(9), qint16(14), qint16(17)})
    for (qint16 sf = 0; sf <= 99; ++sf) EXPECT_EQ(r.slot(type, sf), 0);
  for (qint16 type = 1; type <= 18; ++type)
    for (qint16 sf = 83; sf <= 99; ++sf) EXPECT_EQ(r.slot(type, sf), 0);
}

}  // namespace
}  // namespace shelltest

namespace shelltest {
namespace {

TEST_F(Dispatch, ThePairsWithoutAScreenOpenTheNotImplementedWindowModal) {
  window->screenForms().setForm(0, std::make_shared<NotImplementedYetScreen>());
  openView(7);
  QString caption;
  QStringList labels;
  bool wasModal = false;
  std::function<void()> closeIt = [&] {
    auto* f = ui::loadedFormAs<ui::Form>(QStringLiteral("frmNotImplementedYet"));
    if (!f || !f->isVisible()) {
      app::singleShot(0, closeIt);
      return;
    }
    caption = f->Caption();
    wasModal = f->isModal();
    labels << f->control<ui::Label>(QStringLiteral("Label1")).Caption();
    f->control<ui::CommandButton>(QStringLiteral("cmdCancel")).Click();
  };
  app::singleShot(0, closeIt);
  window->ShowTheForm(1, 4);
  EXPECT_EQ(caption, QStringLiteral("Not Implemented Yet"));
  EXPECT_EQ(labels, QStringList{QStringLiteral("Feature Under Construction")});
  EXPECT_TRUE(wasModal);
  EXPECT_FALSE(ui::isFormLoaded(QStringLiteral("frmNotImplementedYet")));
}

}  // namespace
}  // namespace shelltest
