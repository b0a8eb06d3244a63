// The captions of the tree windows (and their root nodes) of each kind of
// view, built from the parts that are there: an online view's key, device
// type name and station name; an older configuration file's name and device
// type name; a ".960" file's name, device type name and station name. Then
// the same through the main window: an online view of a simulated device and
// ".960" files, each with a station name, none, and one of blanks only.
#include "common/program_window_fixture.h"

#include "common/config_file_builder.h"
#include "common/sim_session.h"
#include "common/test_databases.h"
#include "device/cls_kiv.h"
#include "dictionary/db_support.h"
#include "shell/tree_window.h"

namespace {

struct CaptionCase {
  const char* kind;
  QStringList parts;
  const char* caption;
};

TEST(ViewCaptions, ArePartsThatArePresentJoinedWithoutStraySeparators) {
  const CaptionCase cases[] = {
      {"online, all parts", {"On Line - Ethernet", "Kiv960", "North Station"}, "On Line - Ethernet - Kiv960 - North Station"},
      {"online, no station name", {"On Line - Ethernet", "Kiv960", ""}, "On Line - Ethernet - Kiv960"},
      {"online, blank station name", {"On Line - Com1", "Kiv960", "   "}, "On Line - Com1 - Kiv960"},
      {"online, no type name", {"On Line - Modem", "", "South"}, "On Line - Modem - South"},
      {"online, neither", {"On Line - Modem", "", ""}, "On Line - Modem"},
      {"older file", {"old.cfg", "Marlix 452"}, "old.cfg - Marlix 452"},
      {"older file, no type name", {"old.cfg", ""}, "old.cfg"},
      {"960 file, all parts", {"north.960", "Kiv960", "North"}, "north.960 - Kiv960 - North"},
      {"960 file, no station name", {"north.960", "Kiv960", ""}, "north.960 - Kiv960"},
      {"960 file, only the station", {"north.960", "", " North "}, "north.960 - North"},
      {"nothing", {"", "", ""}, ""},
  };
  for (const CaptionCase& c : cases) EXPECT_EQ(viewCaption(c.parts), QString::fromLatin1(c.caption)) << c.kind;
}

using namespace shelltest;

// The station names a device or file may hold, and what the caption ends with.
struct StationCase {
  const char* name;
  QString station;
  QString ending;  // after the device type's name
};

const StationCase kStations[] = {
    {"named", QStringLiteral("North Well"), QStringLiteral(" - North Well")},
    {"padded", QStringLiteral("  North Well  "), QStringLiteral(" - North Well")},
    {"empty", QString(), QString()},
    {"blanks", QStringLiteral("      "), QString()},
};

class WindowCaptions : public ShellFixture, public testsim::SimSession {
 protected:
  void TearDown() override {
    for (const auto& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
    flushDeletes();
    ShellFixture::TearDown();
    endSession();
  }
  static QString captionOf(const std::shared_ptr<clsView>& v) {
    ShellTreeWindow* tree = v ? treeWindowOf(*v) : nullptr;
    return tree ? tree->Caption() : QStringLiteral("(no tree window)");
  }
};

TEST_F(WindowCaptions, OfAnOnlineViewEndWithTheStationNameOnlyWhenThereIsOne) {
  const std::optional<kivsim::Persona> persona = kivsim::namedPersona(QStringLiteral("960"));
  ASSERT_TRUE(persona);
  startPersona(*persona, testdb::builtDatabase(QStringLiteral("kiv.mdb")));
  const kivsim::ParameterDef* name = store->parameter(91, 2);
  ASSERT_NE(name, nullptr);
  {
    db::Connection user(path(QStringLiteral("kiv_user.mdb")));
    user.execute(QStringLiteral("INSERT INTO tCommDef (KivID, Tag, Comm_Port, GroupID, Sequence, IP_Address, "
                                "IP_PortNumber, Num_Retries, Timeout) VALUES (17, 'Entry 17', -1, 1, 17, "
                                "'127.0.0.1', ?, 1, 1)"),
                 {static_cast<int>(sim->listenTcp())});
  }
  ASSERT_TRUE(startUp());
  for (const StationCase& c : kStations) {
    // The device's own point is logical point 0 on the wire.
    ASSERT_TRUE(store->setValue(91, 0, 2, c.station.toLatin1().leftJustified(name->length, ' ', true)));
    ASSERT_TRUE(window->ConnectToKiv(17, 0, 0)) << c.name << messages->texts().join(QLatin1Char('|')).toStdString();
    const std::shared_ptr<clsView> v = gViews().ActiveView();
    ASSERT_TRUE(v) << c.name;
    const QString typeName = DbSupport::GetKivTypeName(*v);
    ASSERT_FALSE(typeName.isEmpty());
    EXPECT_EQ(captionOf(v), QStringLiteral("On Line - Ethernet - ") + typeName + c.ending) << c.name;
    shellServices().closeTreeWindow(v);
    flushDeletes();
  }
}

TEST_F(WindowCaptions, OfAConfigurationFileEndWithTheStationNameOnlyWhenThereIsOne) {
  ASSERT_TRUE(startUp());
  int n = 0;
  for (const StationCase& c : kStations) {
    const QString file = path(QStringLiteral("site%1.960").arg(++n));
    cfgtest::ConfigFileBuilder b(6);
    b.position(std::vector<std::uint8_t>(240, 0));
    b.configByte(cfgtest::flagshipCountIndex(91), 1);
    b.point(91, 1, {QStringLiteral("240"), QStringLiteral("3"), c.station, QStringLiteral("W68123      Ver 3.30")});
    b.write(file);
    window->ShowSelectedFile(file, QString());
    const std::shared_ptr<clsView> v = gViews().ActiveView();
    ASSERT_TRUE(v && v->ViewType() == 3) << c.name << messages->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(captionOf(v), QStringLiteral("site%1.960 - ").arg(n) + DbSupport::GetKivTypeName(*v) + c.ending)
        << c.name;
    shellServices().closeTreeWindow(v);
    flushDeletes();
  }
}

}  // namespace
