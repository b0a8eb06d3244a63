// The tree window's right pane: the device picture scrolls with bars only
// where it exceeds the pane, the slot labels of a type 10 device follow their
// slots, and the module panel's Apply writes the LCD inactivity time before
// the panel's bound controls are saved.
#include "common/config_source_double.h"
#include "common/bound_control.h"
#include "tree_fixture.h"

#include <QLocale>

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

#include "app/clock.h"
#include "device/cls_kiv_data.h"
#include "dictionary/config_data_store.h"
#include "kiv_sim.h"
#include "formkit/form_utils.h"
#include "tree/device_picture_pane.h"
#include "tree/module_panel.h"
#include "shell/screen_access.h"
#include "tree/tree_services.h"

namespace treetest {
namespace {

// A Config of given point counts, for the picture's geometry.
class SlotsConfig : public testsupport::ConfigSourceDouble {
 public:
  explicit SlotsConfig(qint16 count) : count_(count) {}
  qint16 NumPoints(qint16 iPointType, bool) override {
    if (iPointType == 20 && asked) asked();
    return iPointType == 20 ? count_ : qint16(0);
  }
  std::function<void()> asked;

 private:
  qint16 count_;
};

class DevicePicture : public TreeTest {
 protected:
  // A type 10 view of `count` module slots, its tree built.
  void build(qint16 count) {
    auto data = std::make_shared<clsKivData>();
    data->KivType = 10;
    data->KivProtocolVersion = QStringLiteral("1.20");
    view = gViews().Add(QStringLiteral("view"), 3, QStringLiteral("view"));
    view->Config(std::make_shared<SlotsConfig>(count));
    view->ConfigData(data);
    view->KivType(10);
    data->mParentView(view.get());
    tree = std::make_shared<frmConfigTree>(area.get());
    view->ConfigTree(tree);
    tree->mView(view);
    tree->BuildTree();
  }

  // The pane on its own, its viewport `width` by `height` (no frame), showing a picture of the given size.
  QScrollArea* pane(int width, int height, QSize picture) {
    QScrollArea* p = tree->devicePane();
    p->setParent(nullptr);
    p->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    content->setFixedSize(picture);
    p->setWidget(content);
    p->resize(width, height);
    p->show();
    app::doEvents();
    return p;
  }

  void TearDown() override {
    if (tree && tree->devicePane() && !tree->devicePane()->parent()) delete tree->devicePane();
    TreeTest::TearDown();
  }
};

TEST_F(DevicePicture, BarsShowOnlyWhereThePictureExceedsThePane) {
  struct Case {
    const char* name;
    QSize picture;
    bool vertical, horizontal;
    int vMax, vPage, vStep;
  };
  // The pane is 300 by 280.
  const Case cases[] = {
      {"fits", {200, 200}, false, false, 0, 0, 0},
      {"taller", {200, 350}, true, false, 70, 56, 14},
      {"both", {900, 900}, true, true, -1, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    build(2);
    QScrollArea* p = pane(300, 280, c.picture);
    EXPECT_EQ(p->verticalScrollBar()->isVisible(), c.vertical);
    EXPECT_EQ(p->horizontalScrollBar()->isVisible(), c.horizontal);
    if (!c.vertical) { EXPECT_EQ(p->verticalScrollBar()->value(), 0); }
    if (!c.horizontal) { EXPECT_EQ(p->horizontalScrollBar()->value(), 0); }
    if (c.vMax >= 0 && c.vertical) {
      EXPECT_EQ(p->verticalScrollBar()->maximum(), c.vMax);
      EXPECT_EQ(p->verticalScrollBar()->pageStep(), c.vPage);
      EXPECT_EQ(p->verticalScrollBar()->singleStep(), c.vStep);
    }
    if (c.vertical && c.horizontal) {
      // Each bar leaves the other's thickness free.
      EXPECT_EQ(p->viewport()->width(), 300 - p->verticalScrollBar()->width());
      EXPECT_EQ(p->viewport()->height(), 280 - p->horizontalScrollBar()->height());
    }
    delete p;
    tree.reset();
  }
}

TEST_F(DevicePicture, AGrownPaneKeepsThePicturesBottomOnItsBottom) {
  build(2);
  QScrollArea* p = pane(300, 280, {200, 400});
  p->verticalScrollBar()->setValue(p->verticalScrollBar()->maximum());
  p->resize(300, 360);
  app::doEvents();
  QWidget* picture = p->widget();
  EXPECT_EQ(picture->y() + picture->height(), p->viewport()->height());
  EXPECT_EQ(p->verticalScrollBar()->maximum(), 40);
}

TEST_F(DevicePicture, SlotLabelsFollowTheirSlots) {
  build(7);
  DevicePicturePane* m = tree->modulePane();
  ASSERT_TRUE(m);
  tree->PlaceModuleStatusLabels();
  auto bottomOf = [](QWidget* w) { return w->y() + w->height(); };
  const int labelWidth = m->lbAlarms(0)->width();
  struct Place {
    int slot;
    QWidget* under;  // the hot spot or module picture the labels sit under
    int alarmX, integrityX;
    int integrityY;
  };
  QWidget* h0 = m->imgHotSpot(0);
  QWidget* h1 = m->imgHotSpot(1);
  QWidget* h2 = m->imgHotSpot(2);
  QWidget* h3 = m->imgHotSpot(3);
  QWidget* h4 = m->imgHotSpot(4);
  QWidget* p5 = m->picModule(5);
  QWidget* p6 = m->picModule(6);
  const Place places[] = {
      {0, h0, h0->x() + labelWidth, h0->x(), bottomOf(h0)},
      {1, h1, h1->x() + h1->width() / 2, h1->x() + h1->width() / 2 - labelWidth, bottomOf(h1)},
      // Slot 2's integrity label sits under hot spot 3.
      {2, h2, h2->x() + h2->width() / 2, h3->x() + h2->width() / 2, bottomOf(h3)},
      {3, h3, h3->x() + h3->width() / 2, h3->x(), bottomOf(h3)},
      {4, h4, h4->x() + h4->width() - labelWidth, h4->x() + h4->width() - 2 * labelWidth, bottomOf(h4)},
      {5, p5, p5->x() + p5->width() / 2, p5->x() + p5->width() / 2 - labelWidth, bottomOf(p5)},
      {6, p6, p6->x() + p6->width() / 2, p6->x() + p6->width() / 2 - labelWidth, bottomOf(p6)},
  };
  for (const Place& p : places) {
    SCOPED_TRACE(p.slot);
    EXPECT_EQ(m->lbAlarms(p.slot)->pos(), QPoint(p.alarmX, bottomOf(p.under)));
    EXPECT_EQ(m->lbIntegrity(p.slot)->pos(), QPoint(p.integrityX, p.integrityY));
  }
  EXPECT_TRUE(p5->isVisible() || !m->isVisible());
  // The last alarm label sits under slot 0's.
  EXPECT_EQ(m->lbAlarms(DevicePicturePane::kStatusLabels - 1)->pos(),
            m->lbAlarms(0)->pos() + QPoint(0, m->lbAlarms(0)->height()));
}

// The picture is drawn at the build's end, after the nested branch builders:
// the window is still busy building then.
TEST_F(DevicePicture, IsDrawnWhileTheBuildIsStillBusy) {
  auto data = std::make_shared<clsKivData>();
  data->KivType = 10;
  data->KivProtocolVersion = QStringLiteral("1.20");
  view = gViews().Add(QStringLiteral("view"), 3, QStringLiteral("view"));
  auto config = std::make_shared<SlotsConfig>(3);
  QList<bool> busy;
  config->asked = [this, &busy] { busy << tree->buildingTree(); };
  view->Config(config);
  view->ConfigData(data);
  view->KivType(10);
  tree = std::make_shared<frmConfigTree>(area.get());
  view->ConfigTree(tree);
  tree->mView(view);
  tree->BuildTree();
  ASSERT_FALSE(busy.isEmpty());
  EXPECT_TRUE(busy.last());
  EXPECT_FALSE(tree->buildingTree());
  config->asked = nullptr;
  // The display administrator's rebuild of the user display branch is a run of its own.
  tree->TreeView1().Nodes.Remove(QStringLiteral("DSP"));
  tree->BuildUserDisplayTree();
  EXPECT_FALSE(tree->buildingTree());
  EXPECT_TRUE(tree->TreeView1().Nodes.find(QStringLiteral("DSP")));
}

// The flagship family shows its device picture; the inactivity time and key
// belong to the module panel of type 10.
TEST_F(DevicePicture, TheModulePanelIsTheSingleBoxes) {
  struct Case {
    qint16 kivType;
    bool panel;
  };
  // The user may change modules.
  app::session().setScreenAccess(1, 65, 0);
  for (const Case& c : {Case{6, false}, Case{15, false}, Case{10, true}}) {
    SCOPED_TRACE(c.kivType);
    auto data = std::make_shared<clsKivData>();
    data->KivType = c.kivType;
    data->KivProtocolVersion = QStringLiteral("1.20");
    view = gViews().Add(QStringLiteral("view%1").arg(c.kivType), 3, QStringLiteral("view"));
    view->Config(std::make_shared<SlotsConfig>(3));
    view->ConfigData(data);
    view->KivType(c.kivType);
    tree = std::make_shared<frmConfigTree>(area.get());
    view->ConfigTree(tree);
    tree->mView(view);
    tree->BuildTree();
    ASSERT_TRUE(tree->modulePane());
    EXPECT_EQ(tree->modulePane()->panelVisible(), c.panel);
    // The save hook writes only a network module's key: nothing here stops a save.
    tree->modulePane()->TextBox43()->setText(QStringLiteral("abc"));
    EXPECT_TRUE(tree->PreSaveFormData());
  }
}

TEST_F(DevicePicture, NoPaneNoPicture) {
  auto data = std::make_shared<clsKivData>();
  data->KivType = 8;
  data->KivProtocolVersion = QStringLiteral("1.20");
  view = gViews().Add(QStringLiteral("view"), 3, QStringLiteral("view"));
  view->Config(std::make_shared<SlotsConfig>(4));
  view->ConfigData(data);
  view->KivType(8);
  tree = std::make_shared<frmConfigTree>(area.get());
  view->ConfigTree(tree);
  tree->mView(view);
  tree->BuildTree();
  EXPECT_FALSE(tree->showsDevicePicture());
  EXPECT_FALSE(tree->modulePane());
}

// Apply on the module panel of a type 10 device: the LCD controller sits in
// record 2 (point 3), the display's inactivity time is parameter 13 of the
// LCD's own module point (record 3, point 4).
class ModulePanel : public TreeTest {
 protected:
  void SetUp() override {
    TreeTest::SetUp();
    std::optional<kivsim::Persona> p = kivsim::namedPersona(QStringLiteral("237"));
    ASSERT_TRUE(p);
    p->numPoints[20] = 4;
    app::options().setAppTypeId(0);
    connect(*p);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(store->setValue(20, 2, 0, QByteArray(1, char(20))));
    ASSERT_TRUE(store->setValue(20, 3, 13, le32(15)));
    // The user may change modules (the module view's screen function).
    app::session().setScreenAccess(1, 65, 0);
    tree->BuildTree();
    panel = tree->modulePane();
    ASSERT_TRUE(panel);
    tree->ShowTheForm(2, 1, -1);
    ASSERT_EQ(panel->TextBox43()->text(), QStringLiteral("15"));
    sim->clearRequests();
    messages->clear();
  }

  static QByteArray le32(quint32 v) {
    QByteArray b;
    for (int i = 0; i < 4; ++i) b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    return b;
  }
  quint32 inactivity() const {
    const QByteArray b = store->value(20, 3, 13);
    quint32 v = 0;
    for (int i = 0; i < 4 && i < b.size(); ++i) v |= quint32(quint8(b[i])) << (8 * i);
    return v;
  }

  DevicePicturePane* panel = nullptr;
};

TEST_F(ModulePanel, WritesAChangedInactivityTimeRoundedAndRefusesWhatIsNoTime) {
  struct Case {
    const char* typed;
    bool saves;
    quint32 written;  // the device's value afterwards
    bool writes;
  };
  const Case cases[] = {
      {"17.5", true, 18, true},    // a half goes to the even neighbour
      {"16.5", true, 16, true},
      {"16", true, 16, false},     // unchanged: nothing extra is written
      {"abc", false, 16, false},   // not a number: refused before any write
      {"9", false, 16, false},     // 10 to 255 minutes
      {"256", false, 16, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    sim->clearRequests();
    messages->clear();
    panel->TextBox43()->setText(QString::fromLatin1(c.typed));
    pressPanelButton(*tree, 2);
    EXPECT_EQ(inactivity(), c.written);
    EXPECT_EQ(!requestsOf(181).isEmpty(), c.writes);
    EXPECT_EQ(messages->texts().isEmpty(), c.saves) << messages->texts().join(QLatin1Char('|')).toStdString();
  }
}

// A user whose decimal separator is a comma types the time as every other number.
TEST_F(ModulePanel, TheInactivityTimeIsReadWithTheUsersLocale) {
  struct RestoreLocale {
    ~RestoreLocale() { QLocale::setDefault(QLocale::c()); }
  } restore;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  panel->TextBox43()->setText(QStringLiteral("17,5"));
  pressPanelButton(*tree, 2);
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(inactivity(), 18u);
}

TEST_F(ModulePanel, AFailedWriteStopsTheSaveWithItsMessage) {
  panel->TextBox43()->setText(QStringLiteral("19"));
  device->setConfigurationLocked(true);
  pressPanelButton(*tree, 2);
  device->setConfigurationLocked(false);
  EXPECT_EQ(inactivity(), 15u);
  EXPECT_FALSE(messages->texts().isEmpty());
  // The panel shows the device's value again; typed anew, the next Apply writes it.
  messages->clear();
  panel->TextBox43()->setText(QStringLiteral("19"));
  pressPanelButton(*tree, 2);
  EXPECT_EQ(inactivity(), 19u);
}

TEST_F(ModulePanel, IsReadOnlyForAUserWhoMayNotChangeModules) {
  app::session().setScreenAccess(1, 65, static_cast<qint16>(gAccessLevel() + 1));
  tree->BuildTree();
  EXPECT_TRUE(tree->modulePane()->readOnly());
}

TEST_F(ModulePanel, AReadOnlyPanelWritesNothing) {
  panel->setReadOnly(true);
  panel->TextBox43()->setText(QStringLiteral("19"));
  EXPECT_FALSE(tree->PreSaveFormData());
  pressPanelButton(*tree, 2);
  EXPECT_TRUE(requestsOf(181).isEmpty());
  EXPECT_FALSE(panel->applyButton()->isEnabled());
}

// The panel's module is the one shown before a rebuild, the first slot's when
// asked, as the device reports its type; the view holds the slot table the build read.
TEST_F(ModulePanel, ShowsTheFirstSlotsModule) {
  ASSERT_TRUE(store->setValue(20, 0, 0, QByteArray(1, char(45))));
  ASSERT_TRUE(store->setValue(20, 2, 0, QByteArray(1, char(27))));
  tree->BuildTree();
  EXPECT_EQ(tree->mModuleInfo.value(0), QStringLiteral("27"));
  tree->ShowTheForm(0, 1, -1);
  EXPECT_EQ(tree->mModuleInfo.value(0), QStringLiteral("45"));
  const std::shared_ptr<clsView> owner = tree->mView();
  EXPECT_EQ(owner->ModuleType(0), 45);
  EXPECT_EQ(owner->ModuleType(2), 27);
  // The slot table is the view's: closing the view clears it.
  tree->Unload();
  EXPECT_EQ(owner->ModuleType(0), 0);
  EXPECT_EQ(owner->ModuleType(2), 0);
}

// Up to protocol version "1.50" a network module in a slot is not served:
// the slot shows empty, without module information or channels.
TEST_F(ModulePanel, ANetworkModuleUpToVersion150IsAnEmptySlot) {
  struct Case {
    const char* version;
    qint16 type;
    const char* text;
  };
  const Case cases[] = {{"1.50", 0, "Not Installed"}, {"1.51", 43, "Network Radio Module"}};
  ASSERT_TRUE(store->setValue(20, 2, 0, QByteArray(1, char(43))));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    data->KivProtocolVersion = QString::fromLatin1(c.version);
    tree->BuildTree();
    EXPECT_EQ(tree->mView()->ModuleType(2), c.type);
    const ui::Node module = tree->TreeView1().Nodes.find(QStringLiteral("M3"));
    ASSERT_TRUE(module);
    EXPECT_EQ(module.Children(), c.type == 0 ? 0 : 1);
    EXPECT_EQ(module.Text(), QString::fromLatin1(c.text));
  }
}

// The screen dispatch's module view opens the panel on a slot, read-only where the user may not write.
TEST_F(ModulePanel, TheModuleViewOpensThePanelOnItsSlot) {
  ASSERT_TRUE(store->setValue(20, 2, 0, QByteArray(1, char(45))));
  tree->BuildTree();
  panel = tree->modulePane();
  EXPECT_FALSE(panel->readOnly());
  WindowOpenRequest request;
  request.view = view;
  request.member = QStringLiteral("ShowTheForm");
  // The dispatch's point is the module record, from 0.
  request.pointNumber = 2;
  request.readOnly = true;
  openTreeWindow(request);
  EXPECT_EQ(tree->mModuleInfo.value(0), QStringLiteral("45"));
  EXPECT_EQ(tree->mPanelModule, 3);
  EXPECT_TRUE(panel->readOnly());
  EXPECT_TRUE(panel->modulePanel()->mReadOnly);
  EXPECT_EQ(panel->modulePanel()->formDef.PointNumber, 3);
  EXPECT_FALSE(tree->PreSaveFormData());
  request.readOnly = false;
  openTreeWindow(request);
  EXPECT_FALSE(panel->readOnly());
  EXPECT_TRUE(tree->PreSaveFormData());
}

// The panel is a bound form on the module point of the slot it shows: its
// boxes and options carry the Tags of the parameters and bits they stand for,
// and each tab holds its own frame, which lies off the page while the tab is
// not the one shown.
TEST_F(ModulePanel, IsABoundFormOnTheModulePointOfItsSlot) {
  ::ModulePanel* form = panel->modulePanel();
  ASSERT_TRUE(form);
  EXPECT_EQ(form->formDef.PointType, 20);
  EXPECT_EQ(form->formDef.PointNumber, 3);
  EXPECT_EQ(form->slot(), 3);
  struct Case {
    const char* name;
    int index;
    ControlBinding tag;  // none(): unbound
  };
  const Case cases[] = {
      {"TextBox", 6, ControlBinding::parameter(20, 2)},    {"TextBox", 3, ControlBinding::parameter(20, 3)},    {"TextBox", 4, ControlBinding::parameter(20, 5)},     {"TextBox", 29, ControlBinding::parameter(20, 28)},
      {"TextBox", 41, ControlBinding::parameter(20, 20)},  {"TextBox", 16, ControlBinding::parameter(20, 17)},   {"TextBox", 22, ControlBinding::parameter(20, 27)},
      {"TextBox", 67, ControlBinding::parameter(20, 24)},  {"TextBox", 0, ControlBinding::none()},        {"TextBox", 8, ControlBinding::none()},
      // The CPU's, the six-point module's, the eight- and four-channel modules' and the LCD's bits.
      {"OptionButton", 20, ControlBinding::bits(20, 11, 1, 1)},        {"OptionButton", 21, ControlBinding::bits(20, 11, 1, 0)},
      {"OptionButton", 27, ControlBinding::bits(20, 12, 255, 0)},      {"OptionButton", 31, ControlBinding::bits(20, 13, 255, 2)},
      {"OptionButton", 12, ControlBinding::bits(20, 11, 64, 0)},       {"OptionButton", 16, ControlBinding::bits(20, 11, 256, 256)},
      {"OptionButton", 63, ControlBinding::bits(20, 11, 128, 0)},      {"OptionButton", 80, ControlBinding::bits(20, 11, 32768, 32768)},
      {"OptionButton", 88, ControlBinding::bits(20, 11, 8, 8)},        {"OptionButton", 93, ControlBinding::bits(20, 11, 16, 0)},
      {"OptionButton", 36, ControlBinding::bits(20, 11, 1, 1)},        {"OptionButton", 33, ControlBinding::bits(20, 12, 65535, 57600)},
      {"OptionButton", 44, ControlBinding::bits(20, 15, 65535, 2)},    {"OptionButton", 6, ControlBinding::none()},
      {"OptionButton", 89, ControlBinding::none()},                 {"OptionButton", 101, ControlBinding::bits(20, 13, 1, 0)},
      // The network modules' hidden words, their access point bit and the radio's time sync.
      {"TextBox", 49, ControlBinding::parameter(20, 11)},                 {"TextBox", 51, ControlBinding::parameter(20, 12)},
      {"TextBox", 54, ControlBinding::parameter(20, 22)},                 {"TextBox", 56, ControlBinding::parameter(20, 11)},
      {"TextBox", 57, ControlBinding::parameter(20, 14)},                 {"TextBox", 55, ControlBinding::none()},
      {"CheckBox", 0, ControlBinding::bits(20, 12, 1, 1)},             {"OptionButton", 104, ControlBinding::bits(20, 12, 2, 2)},
      {"Combo1", -1, ControlBinding::none()},                       {"chkShowKey", -1, ControlBinding::none()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.index));
    const ui::Control& control = form->control(QString::fromLatin1(c.name), c.index);
    EXPECT_TRUE(testui::bindsTo(*form, control, c.tag));
    const ControlBinding* bound = form->binding(control);
    EXPECT_EQ(bound != nullptr, c.tag.binds());
    if (bound) {
      EXPECT_EQ(bound->Tag.PointType, 20);
    }
  }
  // Each tab's frame sits on its tab of the form's tab control.
  const ui::TabStrip& tabs = form->control<ui::TabStrip>(QStringLiteral("SSTab"), 0);
  ASSERT_EQ(tabs.Tabs(), modulepanel::kTabs);
  for (int t = 0; t < modulepanel::kTabs; ++t) {
    const ui::Control& frame = form->control(QStringLiteral("frTab"), t);
    EXPECT_EQ(frame.Container(), &tabs);
    EXPECT_EQ(frame.ContainerTab(), t);
    EXPECT_EQ(frame.widget(), form->tabFrame(t));
  }
  // The LCD controller's tabs: General, LCD and its Advanced tab; the frames of the others lie off the page.
  form->setCurrentTab(6);
  FormFuncs::EnableFrames(*form);
  for (int t = 0; t < modulepanel::kTabs; ++t)
    EXPECT_EQ(form->control(QStringLiteral("frTab"), t).Enabled(), t == 6) << t;
  form->setCurrentTab(0);
  FormFuncs::EnableFrames(*form);
  EXPECT_TRUE(form->control(QStringLiteral("frTab"), 0).Enabled());
  EXPECT_FALSE(form->control(QStringLiteral("frTab"), 6).Enabled());
}

// A refresh step that fails is reported once an opening, in the window's
// own words, and the refresh goes on: the HART module's device has fewer
// HART points than the module has channels, so the look-up of the last two
// channels' tags fails while the rows before them and the closing steps are done.
TEST_F(TreeTest, AFailedRefreshStepIsReportedOnceAnOpeningAndTheRefreshGoesOn) {
  std::optional<kivsim::Persona> p = kivsim::namedPersona(QStringLiteral("237-module-types"));
  ASSERT_TRUE(p);
  p->numPoints[85] = 2;
  connect(*p);
  ASSERT_FALSE(HasFatalFailure());
  tree->BuildTree();
  ASSERT_TRUE(tree->modulePane());
  ::ModulePanel* form = tree->modulePane()->modulePanel();
  messages->clear();
  constexpr qint16 kHartSlot = 9;
  auto reports = [this] {
    int n = 0;
    for (const QString& t : messages->texts())
      if (t.startsWith(QStringLiteral("frmConfigTree:SetFormData Error 9"))) ++n;
    return n;
  };
  tree->ShowTheForm(kHartSlot, 1, 4);
  EXPECT_EQ(reports(), 1) << messages->texts().join(QLatin1Char('|')).toStdString();
  for (int r = 0; r < 4; ++r) {
    SCOPED_TRACE(r);
    EXPECT_FALSE(form->lbIoType(r)->isHidden());
    EXPECT_EQ(form->cmdButton(4 + r)->isEnabled(), r < 2);
    if (r >= 2) {
      EXPECT_TRUE(form->lbIoTag(r)->text().isEmpty());
    }
  }
  // The steps after it ran, and so did the closing ones.
  EXPECT_EQ(form->TextBox(0)->text(), QStringLiteral("HART Interface"));
  EXPECT_FALSE(form->cmdButton(2)->isEnabled());
  EXPECT_FALSE(tree->mDataChanged);
  // The Update of every scan tick says nothing more; a new opening says it again.
  messages->clear();
  pressPanelButton(*tree, 3);
  EXPECT_EQ(reports(), 0);
  tree->ShowTheForm(kHartSlot, 1, -1);
  EXPECT_EQ(reports(), 1);
}

TEST_F(ModulePanel, ApplyIsTheButtonsWork) {
  panel->TextBox43()->setText(QStringLiteral("12"));
  panel->applyButton()->click();
  EXPECT_EQ(inactivity(), 12u);
}

}  // namespace
}  // namespace treetest
