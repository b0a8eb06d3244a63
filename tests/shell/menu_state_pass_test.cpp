// The menu-state pass as a table: the facts of the active view (its kind,
// device type, protocol version, data object, event counts, firmware-update
// mode) against the states of the Device > Connect item, the File, View and
// Device menus, the View submenus and their toolbar buttons; and the pass's
// handling of a step that fails.
#include "common/program_window_fixture.h"

#include "device/cls_kiv.h"
#include "device/program_user.h"
#include "menu_state_doubles.h"

namespace {

using namespace shelltest;
using namespace menutest;

enum class Data { None, Device, OlderFile };

struct Facts {
  qint16 viewType = 0;  // 0: no view
  qint16 kivType = 0;
  const char* version = "";
  Data data = Data::Device;
  qint16 wmEvents = 0;
  qint16 mcEvents = 0;
  bool measurementCanada = false;
  bool updateMode = false;
};

// -1: not looked at.
struct Item {
  const char* menu;
  int index;
  int visible;
  int enabled;
  const char* caption = nullptr;
};

struct Button {
  int index;
  int enabled;
  const char* toolTip = nullptr;
  const char* tag = nullptr;
};

struct PassCase {
  const char* name;
  Facts facts;
  std::vector<Item> items;
  std::vector<Button> buttons;
};

void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

constexpr int X = -1;

// What every view that is not a usable online device shows in the Device
// menu and the View submenus.
std::vector<Item> offlineItems(std::vector<Item> more = {}) {
  std::vector<Item> items{
      {"mnuKiv", 1, X, 1},          {"mnuKiv", 4, 1, 0},          {"mnuKiv", 5, X, 0},
      {"mnuKiv", 6, X, 0},          {"mnuKiv", 8, 0, 0},          {"mnuViewHistory", 1, X, 0},
      {"mnuViewHistory", 2, X, 1},  {"mnuViewHistory", 3, 0, 0},  {"mnuViewAlarms", 1, X, 0},
      {"mnuViewAlarms", 2, X, 1},   {"mnuViewEvents", 1, X, 0},   {"mnuViewEvents", 2, X, 1},
      {"mnuViewAuditLog", 1, X, 0}, {"mnuViewAuditLog", 2, X, 1}, {"mnuViewDisplay", 2, 0, 0},
      {"mnuViewDisplay", 3, 0, 0},  {"mnuViewDisplay", 5, 0, 0},
  };
  items.insert(items.end(), more.begin(), more.end());
  return items;
}

// The same with Device > Security enabled: a configuration file of a series
// whose security screen works on a file.
std::vector<Item> offlineItemsWithSecurity(std::vector<Item> more = {}) {
  std::vector<Item> items = offlineItems(std::move(more));
  for (Item& i : items)
    if (QLatin1String(i.menu) == QLatin1String("mnuKiv") && i.index == 6) i.enabled = 1;
  return items;
}

const PassCase kCases[] = {
    {"NoView",
     {0, 0, "", Data::None},
     offlineItems({{"mnuKiv", 2, X, 0, "&Connect"},
                   {"mnuKiv", 7, X, 0},
                   {"mnuKiv", 9, X, 0},
                   {"mnuKiv", 10, X, 0},
                   {"mnuView", 5, 1, 1},
                   {"mnuViewTransactionHistory", 1, X, 0},
                   {"mnuViewTransactionHistory", 2, X, 1},
                   {"mnuView", 8, 0, X, "Audit &Log"},
                   {"mnuViewDisplay", 1, X, 0},
                   {"mnuViewDisplay", 4, X, 0}}),
     {{12, 0, "Connect/Disconnect"}, {28, X, "Meter Setup", "Meter.Setup"}, {14, 0}, {15, 0}, {24, 0}, {25, 0},
      {26, 0}}},
    {"Online960InFirmwareUpdate",
     {1, 6, "3.30", Data::Device, 0, 0, false, true},
     offlineItems({{"mnuKiv", 2, X, 1, "Dis&connect"},
                   {"mnuKiv", 7, X, 0},
                   {"mnuViewDisplay", 1, X, 0},
                   {"mnuViewDisplay", 4, X, 0},
                   // Nothing that starts or changes a configuration.
                   {"mnuFile", 1, X, 0},
                   {"mnuFile", 2, X, 0},
                   {"mnuFile", 6, X, 0},
                   {"mnuView", 2, X, 0},
                   {"mnuView", 3, X, 0},
                   {"mnuUtilities", 5, X, 0},
                   {"mnuUtilities", 7, X, 0},
                   // The device's display list is still made.
                   {"mnuKivDisplay", 0, 1, 1}}),
     {{12, 1, "Disconnect"}, {28, X, "Orifice Meter Setup", "Meter.Setup.Orifice Meter"}, {1, 0}, {2, 0}, {3, 0},
      {24, 0}}},
    {"Online960LBeforeTransactionReads",
     {1, 15, "1.29"},
     // The submenu opens for "From &File", the one item of it that is on.
     {{"mnuView", 5, 1, 1}, {"mnuViewTransactionHistory", 1, X, 0}, {"mnuViewTransactionHistory", 2, X, 1}},
     {}},
    {"Online960LReadsTransactions",
     {1, 15, "1.30"},
     {{"mnuView", 5, 1, 1}, {"mnuViewTransactionHistory", 1, X, 1}, {"mnuViewTransactionHistory", 2, X, 1}},
     {}},
    {"Online452HasNoTransactionHistory",
     {1, 2, "1.20"},
     {{"mnuView", 5, 0, 0}, {"mnuViewTransactionHistory", 2, X, 0}},
     {}},
    // Versions compare as texts: "1.9" sorts after "1.22", "1.2" before it.
    {"Online960Version19ListsDisplays", {1, 6, "1.9"}, {{"mnuViewDisplay", 5, 1, 1}}, {}},
    {"Online960Version12ListsNone", {1, 6, "1.2"}, {{"mnuViewDisplay", 5, 0, 0}}, {}},
    {"Online233Version210ListsNone", {1, 8, "2.10"}, {{"mnuViewDisplay", 5, 0, 0}}, {}},
    {"Online233Version211Lists", {1, 8, "2.11"}, {{"mnuViewDisplay", 5, 1, 1}}, {}},
    {"OnlinePv4400WithWeightsAndMeasuresEvents",
     {1, 11, "1.00", Data::Device, 3},
     {{"mnuView", 8, 1, 1, "&Weights && Measures Events"},
      {"mnuViewAuditLog", 1, X, 1},
      {"mnuViewAuditLog", 2, X, 1},
      {"mnuKiv", 4, 0, 0},
      {"mnuKiv", 6, X, 1},
      {"mnuKiv", 8, 0, 0},
      {"mnuView", 2, 0, 0},
      {"mnuViewDisplay", 5, 1, 1}},
     {{28, X, "Orifice Meter Setup", "Meter.Setup.Orifice Meter"}}},
    {"FilePv4400WithWeightsAndMeasuresEvents",
     {3, 11, "1.00", Data::Device, 3},
     {{"mnuView", 8, 1, 1, "&Weights && Measures Events"},
      {"mnuViewAuditLog", 1, X, 0},
      {"mnuViewAuditLog", 2, X, 1},
      {"mnuViewDisplay", 5, 0, 0}},
     {}},
    {"OnlinePv4400WithoutEvents", {1, 11, "1.00", Data::Device, 0}, {{"mnuView", 8, 0, X}}, {}},
    {"Online960HidesAuditLog", {1, 6, "3.30", Data::Device, 5}, {{"mnuView", 8, 0, X}}, {}},
    {"Online237MeasurementCanadaWithEvents",
     {1, 10, "1.20", Data::Device, 0, 2, true},
     {{"mnuView", 8, 1, 1, "Audit &Log"}, {"mnuViewAuditLog", 1, X, 1}, {"mnuViewDisplay", 5, 1, 1}},
     {}},
    {"Online237MeasurementCanadaWithoutEvents",
     {1, 10, "1.20", Data::Device, 0, 0, true},
     {{"mnuViewAuditLog", 1, X, 0}},
     {}},
    // An older binary file's data object has no event counts: no message, nothing shown.
    {"OlderFile237",
     {2, 10, "1.20", Data::OlderFile},
     {{"mnuViewAuditLog", 1, X, 0}, {"mnuKiv", 6, X, 1}, {"mnuKiv", 7, X, 1}, {"mnuKiv", 9, X, 1}, {"mnuKiv", 10, X, 1}},
     {{25, 1}}},
    // The flagship's security screen works on a device only.
    {"OlderFile960",
     {2, 6, "3.30", Data::OlderFile},
     {{"mnuView", 8, 0, X}, {"mnuViewDisplay", 1, X, 0}, {"mnuViewDisplay", 4, X, 0}, {"mnuKiv", 6, X, 0}},
     {}},
    {"File452",
     {3, 2, "1.20"},
     offlineItemsWithSecurity({{"mnuKiv", 2, X, 0, "&Connect"},
                   {"mnuKiv", 7, X, 1},
                   {"mnuKiv", 9, X, 1},
                   {"mnuKiv", 5, X, 0},
                   {"mnuKiv", 10, X, 0},
                   {"mnuViewDisplay", 1, X, 1},
                   {"mnuViewDisplay", 4, X, 1}}),
     {{24, 1}, {26, 0}, {25, 0}, {14, 0}}},
    {"File233",
     {3, 8, "1.20"},
     {{"mnuKiv", 5, X, 1}, {"mnuKiv", 10, X, 1}},
     {{24, 1}, {25, 1}, {26, 1}, {28, X, "Meter Setup", "Meter.Setup"}}},
    {"Online452",
     {1, 2, "1.20"},
     {{"mnuKiv", 2, X, 1, "Dis&connect"},
      {"mnuKiv", 4, 1, 1},
      {"mnuKiv", 5, X, 1},
      {"mnuKiv", 6, X, 1},
      {"mnuKiv", 7, X, 1},
      {"mnuKiv", 8, 1, 1},
      {"mnuKiv", 9, X, 1},
      {"mnuKiv", 10, X, 1},
      {"mnuViewHistory", 1, X, 1},
      {"mnuViewAlarms", 1, X, 1},
      {"mnuViewEvents", 1, X, 1},
      {"mnuViewDisplay", 2, 1, 1},
      {"mnuViewDisplay", 3, 1, 1},
      {"mnuViewDisplay", 5, 0, 0}},
     {{12, 1, "Disconnect"}, {14, 1}, {15, 1}, {24, 1}, {25, 1}, {26, 1}}},
    {"Online452MeasurementCanada", {1, 16, "1.10"}, {{"mnuKiv", 6, X, 1}, {"mnuKiv", 8, 1, 1}}, {}},
    {"Online610MeasurementCanada", {1, 18, "2.21"}, {{"mnuKiv", 6, X, 1}, {"mnuKiv", 8, 1, 1}}, {}},
    {"File610MeasurementCanada", {3, 18, "2.21"}, {{"mnuKiv", 6, X, 1}, {"mnuKiv", 5, X, 0}}, {}},
    {"FilePv4400HasNoSecurity", {3, 11, "1.00"}, {{"mnuKiv", 6, X, 0}}, {}},
    {"OnlineType1", {1, 1, "1.00"}, {{"mnuKiv", 6, X, 0}, {"mnuKiv", 8, 0, 0}, {"mnuView", 8, 0, X, "Audit &Log"}}, {}},
};

class MenuStatePass : public ShellFixture, public ::testing::WithParamInterface<PassCase> {
 protected:
  void TearDown() override {
    if (view) releaseView(view);
    ShellFixture::TearDown();
  }
  std::shared_ptr<clsView> view;
};

TEST_P(MenuStatePass, FollowsTheActiveView) {
  const PassCase& c = GetParam();
  ASSERT_TRUE(startUp());
  app::session().setAccessLevel(5);  // every level reached: the table shows the pass alone
  if (c.facts.viewType != 0) {
    std::shared_ptr<ConfigDataStore> data;
    if (c.facts.data == Data::Device) {
      auto d = std::make_shared<DeviceData>();
      d->logs.NumEvents_WM(c.facts.wmEvents);
      d->logs.NumEvents_MC(c.facts.mcEvents);
      d->IsMeasurementCanada = c.facts.measurementCanada;
      d->link->InFirmwareUpdateMode(c.facts.updateMode);
      data = d;
    } else if (c.facts.data == Data::OlderFile) {
      data = std::make_shared<OlderFileData>();
    }
    if (data) data->KivProtocolVersion = QString::fromLatin1(c.facts.version);
    view = activeView(c.facts.viewType, c.facts.kivType, data);
  }
  messages->clear();
  window->EnableMenuItems();

  for (const Item& i : c.items) {
    const ui::MenuItem& item = window->menu(QString::fromLatin1(i.menu)).item(i.index);
    const std::string where = std::string(i.menu) + " " + std::to_string(i.index);
    if (i.visible != X) { EXPECT_EQ(item.Visible(), i.visible == 1) << where << " visible"; }
    if (i.enabled != X) { EXPECT_EQ(item.action()->isEnabled(), i.enabled == 1) << where << " enabled"; }
    if (i.caption) { EXPECT_EQ(item.Caption(), QString::fromLatin1(i.caption)) << where; }
  }
  for (const Button& b : c.buttons) {
    const ui::ToolbarButton& button = window->Toolbar().Buttons(b.index);
    if (b.enabled != X) { EXPECT_EQ(button.action()->isEnabled(), b.enabled == 1) << "button " << b.index; }
    if (b.toolTip) { EXPECT_EQ(button.ToolTipText(), QString::fromLatin1(b.toolTip)) << "button " << b.index; }
    if (b.tag) { EXPECT_EQ(button.Tag(), QString::fromLatin1(b.tag)) << "button " << b.index; }
  }
  // The pass reads what the view's objects answer without a message.
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(ByViewFacts, MenuStatePass, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

class MenuStatePassSteps : public ShellFixture {
 protected:
  void TearDown() override {
    if (view) releaseView(view);
    ShellFixture::TearDown();
  }
  std::shared_ptr<clsView> view;
};

TEST_F(MenuStatePassSteps, AFailingTestIsReportedAndTheStepsItGuardsRun) {
  ASSERT_TRUE(startUp());
  app::session().setAccessLevel(5);
  auto data = std::make_shared<DeviceData>(DeviceData::Facts::Missing);
  data->KivProtocolVersion = QStringLiteral("3.30");
  view = activeView(1, 6, data);
  messages->clear();
  window->EnableMenuItems();
  ASSERT_EQ(messages->texts().size(), 1);
  EXPECT_TRUE(messages->texts()[0].startsWith(QStringLiteral("mdiVantrel:EnableMenuItems Error 438")))
      << messages->texts()[0].toStdString();
  // Taken for a device in firmware-update mode, the pass went on to its end.
  EXPECT_EQ(window->menu(QStringLiteral("mnuKiv")).item(2).Caption(), QStringLiteral("Dis&connect"));
  EXPECT_FALSE(window->menu(QStringLiteral("mnuFile")).item(1).Enabled());
  EXPECT_FALSE(window->menu(QStringLiteral("mnuKiv")).item(5).Enabled());
  EXPECT_TRUE(window->menu(QStringLiteral("mnuKiv")).item(1).Enabled());
}

TEST_F(MenuStatePassSteps, TheActiveViewAloneDecidesTheConnectItem) {
  ASSERT_TRUE(startUp());
  auto online = gViews().Add(QStringLiteral("On Line - Com1"), 1, QStringLiteral("On Line - Com1"));
  online->KivType(6);
  auto data = std::make_shared<DeviceData>();
  view = activeView(3, 6, data);
  window->EnableMenuItems();
  EXPECT_EQ(window->menu(QStringLiteral("mnuKiv")).item(2).Caption(), QStringLiteral("&Connect"));
  EXPECT_FALSE(window->menu(QStringLiteral("mnuKiv")).item(2).Enabled());
  gViews().ActiveView(online);
  window->EnableMenuItems();
  EXPECT_EQ(window->menu(QStringLiteral("mnuKiv")).item(2).Caption(), QStringLiteral("Dis&connect"));
  EXPECT_TRUE(window->menu(QStringLiteral("mnuKiv")).item(2).Enabled());
  releaseView(online);
}

}  // namespace
