// The download window's items against the file and the device, per family:
// which are shown, enabled and ticked, with their captions and Tags, opened
// by a person (nothing ticked) and for an automatic restore (everything
// offered ticked); the System Variables pairs; the questions of the
// Download button; Select and Deselect All; the refusal of a user without
// write access; the rules of the items' point types.
#include "download_fixture.h"

#include "device/program_user.h"
#include "transfer/download_items.h"
#include "common/press.h"

using namespace downloadtest;

namespace {

struct ItemState {
  int index;
  bool visible;
  bool enabled;
  const char* caption = nullptr;  // checked when given
  const char* tag = nullptr;      // checked when given
  int enabledInRestore = -1;      // 0 or 1 where a restore offers otherwise
};

struct FamilyCase {
  const char* persona;
  const char* dictionary;
  std::vector<ItemState> items;
};

std::string describe(ui::CheckBox& box) {
  return QStringLiteral("item %1 \"%2\" tag \"%3\" visible %4 enabled %5 value %6")
      .arg(box.Index())
      .arg(box.Caption(), box.Tag())
      .arg(box.Visible())
      .arg(box.Enabled())
      .arg(box.Value())
      .toStdString();
}

class DownloadItems : public DownloadTest, public ::testing::WithParamInterface<FamilyCase> {};

}  // namespace

TEST_P(DownloadItems, AreOfferedByTheFileTheDeviceAndTheStepsThereAre) {
  const FamilyCase& c = GetParam();
  prepare(QString::fromLatin1(c.persona), {}, QString::fromLatin1(c.dictionary));
  for (bool automatic : {false, true}) {
    SCOPED_TRACE(automatic ? "automatic restore" : "opened by a person");
    std::map<int, std::string> seen;
    auto check = [&](frmDownloadConfiguration& f) {
      for (const ItemState& want : c.items) {
        ui::CheckBox* box = f.item(want.index);
        ASSERT_TRUE(box) << want.index;
        EXPECT_EQ(box->Visible(), want.visible) << describe(*box);
        const bool enabled = automatic && want.enabledInRestore >= 0 ? want.enabledInRestore == 1 : want.enabled;
        EXPECT_EQ(box->Enabled(), enabled) << describe(*box);
        if (want.caption) {
          EXPECT_EQ(box->Caption(), QLatin1String(want.caption)) << describe(*box);
        }
        if (want.tag) {
          EXPECT_EQ(box->Tag(), QLatin1String(want.tag)) << describe(*box);
        }
        // Ticked only for a restore, and only what is offered.
        EXPECT_EQ(box->Value(), automatic && enabled ? 1 : 0) << describe(*box);
      }
      // Nothing that is not offered is ever ticked.
      for (ui::CheckBox* box : f.controlArray<ui::CheckBox>(download::arrayName(download::familyOf(view->KivType()))))
        if (!box->Enabled()) {
          EXPECT_EQ(box->Value(), 0) << describe(*box);
        }
    };
    if (automatic) {
      // The restore's window, as it shows before its timer starts the run.
      auto* form = new frmDownloadConfiguration();
      form->Load();
      ui::FormRef<frmDownloadConfiguration> ref(form);
      app::singleShot(10, [ref, &check] {
        if (ref) check(*ref);
      });
      form->ShowTheForm(view, file, true);
    } else {
      download([&](frmDownloadConfiguration& f) {
        check(f);
        EXPECT_FALSE(f.control(QStringLiteral("cmdButton"), 0).Enabled()) << "nothing ticked";
      });
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Families, DownloadItems,
    ::testing::Values(
        FamilyCase{"960-download", "",
                   {{0, true, true, "System Variables", "91"},
                    {1, true, true, "Comm Port Parameters", "95"},
                    {2, true, true, "Analog Inputs", "103"},
                    {15, true, true, "PID Control", "110"},
                    {16, true, true},
                    {17, true, true},
                    {18, true, true},
                    {23, true, true},
                    {27, true, true, "Linear Meter Runs", "115"},
                    {28, true, true},
                    {29, true, true},
                    {32, true, true},
                    {34, true, false},  // internet parameters: connected through port 1
                    {35, true, false},
                    {36, true, true, "IEC62591 Parameters", "177"},
                    {37, true, true, "Data Logger Configuration", "156"},
                    {38, true, false, "User Displays", ""},
                    // Hidden items are shown where the file and the device hold their points.
                    {39, true, true, "User Program Status", "94"},
                    {99, false, false},
                    {100, false, false}}},
        FamilyCase{"960l-download", "",
                   {{15, true, true}, {99, true, true, "Transaction History Config", "144"}, {100, true, true}}},
        FamilyCase{"pv4400-download", "", {{15, true, true}, {17, true, true}, {100, false, false}}},
        FamilyCase{"237-download", "",
                   {{0, true, true, "System Variables", "15"},
                    {1, true, true, "Module Parameters", "20"},
                    {2, true, true, "Comm Port Parameters", "14"},
                    {10, true, false},  // resource files: the file holds none
                    {12, true, true, "PID Control", "48"},
                    {13, true, true},
                    {14, true, true},
                    {19, true, true, "Soft Points", "17"},  // with their description files from "1.20"
                    {28, true, false, "User Displays", ""}}},
        FamilyCase{"233-download", "8@1.20",
                   {{1, true, true, "Comm Port Parameters", "14"},
                    {7, true, true, "PID Control", "48"},
                    {17, true, true, "History Configuration", "8"},
                    {21, true, true, "Clock Parameters", "12"}}},
        FamilyCase{"610-download", "",
                   {{7, true, true, "PID Control", "6"},
                    {15, true, true, "LCD Configuration", "9"},
                    {16, true, true, "Meter Configuration", "7"},
                    {17, true, true, "History Configuration", "19"},
                    {18, false, false, nullptr, ""},
                    {21, false, false, nullptr, ""}}},
        FamilyCase{"lattor", "",
                   {{7, true, true, "FST Registers", "16"},
                    {9, true, true, "Comm with LPP", "34"},
                    {11, true, true, "Holiday Dates", "37"},
                    {15, true, true, "History Config", "8"},
                    {16, false, false, "Comm Ports", ""}}}),
    [](const ::testing::TestParamInfo<FamilyCase>& info) {
      std::string name = info.param.persona;
      for (char& ch : name)
        if (ch == '-') ch = '_';
      return name;
    });

TEST(DownloadRules, ChainsOfFollowOnPointTypes) {
  struct Case {
    qint16 pointType, kivType;
    const char* version;
    int device156;
    std::vector<qint16> chain;
  };
  const std::vector<Case> cases = {
      {7, 3, "1.20", 0, {7, 41}},
      {8, 10, "1.20", 0, {8, 86, 19}},
      {43, 10, "1.10", 0, {43, 88, 89}},
      {43, 10, "1.00", 0, {43}},
      {43, 8, "1.20", 0, {43}},
      {92, 6, "1.50", 0, {92, 123}},
      {92, 6, "10.00", 0, {92, 123}},  // text order: "10.00" sorts after "1.50"
      {92, 6, "1.40", 0, {92}},
      {92, 11, "1.00", 0, {92, 123}},
      {35, 12, "1.00", 0, {35, 36}},
      {35, 13, "1.00", 0, {35}},
      {85, 6, "3.30", 0, {85, 84}},
      {85, 10, "1.20", 0, {85}},
      {84, 6, "3.30", 0, {84}},
      {156, 6, "3.30", 3, {156, 157, 158, 159}},
      {156, 6, "3.30", 0, {156, 157}},
      {156, 6, "3.30", 8, {156, 157, 158, 159, 160, 161, 162, 163, 164}},
      {156, 6, "3.30", 12, {156, 157, 158, 159, 160, 161, 162, 163, 164}},
      {173, 6, "3.30", 0, {173, 174, 175}},
      {110, 6, "3.30", 0, {110}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(download::chainOf(c.pointType, c.kivType, QString::fromLatin1(c.version), c.device156), c.chain)
        << c.pointType << " on " << c.kivType << " " << c.version;
}

TEST(DownloadRules, PointTypeRules) {
  EXPECT_EQ(download::floor117Parameter8(QStringLiteral("0.5")), QStringLiteral("1.0"));
  EXPECT_EQ(download::floor117Parameter8(QStringLiteral("1")), QStringLiteral("1"));
  EXPECT_EQ(download::floor117Parameter8(QStringLiteral("2")), QStringLiteral("2"));
  struct Case177 {
    qint16 type;
    const char* protocol;
    const char* format;
    bool writes, drops68;
  };
  for (const Case177& c : {Case177{6, "3.50", "2.40", false, false}, Case177{6, "3.70", "2.40", true, true},
                           Case177{6, "3.70", "2.30", true, false}, Case177{6, "3.90", "2.40", true, false},
                           Case177{15, "1.40", "2.40", true, true}, Case177{15, "1.70", "2.40", true, false},
                           Case177{11, "9.99", "2.40", false, false}}) {
    EXPECT_EQ(download::writes177(c.type, QLatin1String(c.protocol)), c.writes) << c.type << " " << c.protocol;
    if (c.writes) {
      EXPECT_EQ(download::drops177Parameter68(c.type, QLatin1String(c.protocol), QLatin1String(c.format)), c.drops68)
          << c.type << " " << c.protocol << " " << c.format;
    }
  }
  // The comm port the program talks through: 95's from the device port (from 0), 14's from configuration byte 85.
  EXPECT_TRUE(download::isPortInUse95(2, 1));
  EXPECT_FALSE(download::isPortInUse95(1, 1));
  EXPECT_TRUE(download::isPortInUse14(10, 3, 2));
  EXPECT_FALSE(download::isPortInUse14(4, 3, 2));
  EXPECT_TRUE(download::writes137After121(6, QStringLiteral("3.10")));
  EXPECT_FALSE(download::writes137After121(6, QStringLiteral("3.00")));
  EXPECT_TRUE(download::writes137After121(11, QStringLiteral("2.20")));
  EXPECT_FALSE(download::writes137After121(10, QStringLiteral("9.00")));
  // Counts of the follow-on point types: the file's alone, or the smaller of both.
  EXPECT_EQ(download::extraCountsOf(85, 6, QStringLiteral("3.30")).front().fileOnly, false);
  EXPECT_EQ(download::extraCountsOf(8, 4, QStringLiteral("1.00")).size(), 2u);
  EXPECT_EQ(download::extraCountsOf(124, 6, QStringLiteral("3.30")).size(), 13u);
  // The 233's configurable I/O from "2.00": "10.00" sorts below it.
  EXPECT_EQ(download::laterStepFor(3, 8, QStringLiteral("2.00"), false), download::LaterStep::ConfigurableIo);
  EXPECT_EQ(download::laterStepFor(3, 8, QStringLiteral("10.00"), false), download::LaterStep::None);
}

// Select All ticks every offered item and Deselect All unticks them; the
// Download button follows the ticks; the output question answered No
// writes nothing; a user below the Download item's write level is refused.
TEST_F(DownloadTest, SelectAllDeselectAllTheQuestionAndTheAccessLevel) {
  prepare(QStringLiteral("960-download"));
  download([&](frmDownloadConfiguration& f) {
    testui::press(f, 2);
    int ticked = 0;
    for (ui::CheckBox* box : f.controlArray<ui::CheckBox>(QStringLiteral("CheckBox_960"))) {
      EXPECT_EQ(box->Value(), box->Enabled() ? 1 : 0) << describe(*box);
      ticked += box->Value();
    }
    EXPECT_GT(ticked, 10);
    EXPECT_TRUE(f.control(QStringLiteral("cmdButton"), 0).Enabled());
    testui::press(f, 3);
    for (ui::CheckBox* box : f.controlArray<ui::CheckBox>(QStringLiteral("CheckBox_960")))
      EXPECT_EQ(box->Value(), 0) << describe(*box);
    EXPECT_FALSE(f.control(QStringLiteral("cmdButton"), 0).Enabled());

    messages->queueAnswer(ui::Answer::No);
    tickAndDownload(f, {15});
    EXPECT_EQ(messages->messages.back().text.left(9), QStringLiteral("WARNING: "));
    EXPECT_EQ(messages->messages.back().defaultButton, 2);

    app::session().setAccessLevel(0);
    messages->clear();
    testui::press(f, 0);
    EXPECT_EQ(messages->texts(),
              QStringList{QStringLiteral("The User ID access level is not sufficient to download the configuration.")});
  });
  EXPECT_TRUE(requestsOf(166).isEmpty());
  EXPECT_TRUE(events.entries().isEmpty());
}

// System Variables enables the items it pairs with by the file's points, and
// unticked disables those the device lacks. (The item itself is offered once
// the system variables' step is part of the program; the test ticks it as a
// person then will.)
TEST_F(DownloadTest, SystemVariablesEnablesItsPairedItems) {
  prepare(QStringLiteral("960-download"));
  // The device has no PID loops now: the file's are offered only with System Variables.
  device->setNumPoints(110, 0);
  ASSERT_TRUE(kiv->Reconnect(*view));
  settle();
  download([&](frmDownloadConfiguration& f) {
    ui::CheckBox& pid = *f.item(15);
    ui::CheckBox& stations = *f.item(25);
    EXPECT_FALSE(pid.Enabled());
    EXPECT_TRUE(stations.Enabled());
    f.item(0)->setEnabled(true);
    f.item(0)->setValue(1);
    EXPECT_TRUE(pid.Enabled());
    pid.setValue(1);
    stations.setValue(1);
    f.item(0)->setValue(0);
    EXPECT_FALSE(pid.Enabled());
    EXPECT_EQ(pid.Value(), 0);
    EXPECT_TRUE(stations.Enabled());
    EXPECT_EQ(stations.Value(), 1);
    // Linear meter runs pair with it too.
    f.item(0)->setValue(1);
    EXPECT_TRUE(f.item(27)->Enabled());
    f.item(0)->setValue(0);
    f.item(0)->setEnabled(false);
  });
}

// A file's user data points take the family's user-defined-point items in
// order; those past the last get items of their own after the family's.
TEST_F(DownloadTest, UserDataPointsPastTheFamilysItemsGetItemsOfTheirOwn) {
  prepare(QStringLiteral("237-download"));
  editFile(QStringLiteral("DELETE FROM tPointTypesUserData"));
  for (int k = 1; k <= 19; ++k)
    editFile(QStringLiteral("INSERT INTO tPointTypesUserData (PointType, Description, Abbrev, NumberOfParameters) "
                            "VALUES (%1, '  Program Point %2 ', 'PP%2', 3)")
                 .arg(59 + k)
                 .arg(k));
  download([&](frmDownloadConfiguration& f) {
    for (int k = 1; k <= 19; ++k) {
      // Items 33 to 49, then 51 and 52 after "User Program Status" (50).
      ui::CheckBox* box = f.item(k <= 17 ? 32 + k : 33 + k);
      ASSERT_TRUE(box) << k;
      EXPECT_TRUE(box->Visible()) << describe(*box);
      EXPECT_EQ(box->Caption(), QStringLiteral("Program Point %1").arg(k)) << describe(*box);
      EXPECT_EQ(box->Tag(), QString::number(59 + k)) << describe(*box);
    }
    EXPECT_EQ(f.item(50)->Caption(), QStringLiteral("User Program Status"));
    EXPECT_EQ(f.item(50)->Tag(), QStringLiteral("94"));
  });
  EXPECT_TRUE(messages->texts().filter(QStringLiteral("TODO")).isEmpty()) << messages->texts().join('|').toStdString();
}
