// The WirelessHART form's device variables, units and burst settings: the
// hart.mdb catalogue's look-ups, and the Transmitter tab as a person reaches
// it by screen function 77 on the simulator's WirelessHART personas.
#include "devfiles/frm_wihart.h"
#include "devfiles/hart_catalogue.h"
#include "devfiles/wihart_texts.h"

#include "common/press.h"
#include "common/program_window_fixture.h"
#include "common/settle.h"
#include "common/sim_session.h"
#include "common/user_input.h"
#include "devfiles/wihart_session.h"

#include "app/timer.h"
#include "db/connection.h"
#include "shell/mdi_vantrel.h"
#include "sim_bytes.h"
#include "sim_device.h"
#include "sim_personas.h"
#include "sim_points.h"
#include "ui/controls.h"
#include "ui/form_registry.h"
#include "ui/grid.h"
#include "ui/list_controls.h"
#include "ui/tab_strip.h"
#include "views/views.h"
#include "shell/tree_window.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QFile>
#include <array>
#include <functional>
#include <optional>
#include <string>

namespace shelltest {
namespace {

// --- the catalogue ---------------------------------------------------------------------------

class HartCatalogueTest : public ShellFixture {};

TEST_F(HartCatalogueTest, LookUpsAndTheirFallBacks) {
  wihart::HartCatalogue catalogue(path(QStringLiteral("hart.mdb")), QStringLiteral("frmWiHart"));
  const struct {
    qint64 code;
    const char* unit;
    const char* classification;
  } codes[] = {
      {0, "", "0"}, {250, "250", "250"}, {32, "degC", ""}, {64, "64", "Temperature"}, {-3, "-3", "-3"},
  };
  for (const auto& c : codes) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(catalogue.unitText(c.code), QString::fromLatin1(c.unit));
    EXPECT_EQ(catalogue.classificationText(c.code), QString::fromLatin1(c.classification));
  }
  EXPECT_EQ(catalogue.classificationText(63), QString());
  EXPECT_EQ(catalogue.classificationText(150), QStringLiteral("150"));

  const struct {
    qint64 code;
    const char* text;
    const char* company;
  } types[] = {
      {38, "0026", ""},
      {74565, "12345", ""},
      {0xE1A3, "TT-3 Temperature Transmitter", "Orvane Instruments"},
      // In the catalogue, but with no maker it knows: the join finds nothing.
      {0x0017, "0017", ""},
  };
  for (const auto& t : types) {
    SCOPED_TRACE(t.code);
    const wihart::HartCatalogue::DeviceType type = catalogue.deviceType(t.code);
    EXPECT_EQ(type.text, QString::fromLatin1(t.text));
    EXPECT_EQ(type.company, QString::fromLatin1(t.company));
  }
  // The adapter's key is not padded: 0x17 looks for "17", which no row has.
  EXPECT_EQ(catalogue.adapterType(0x264F), QStringLiteral("Vessit Adapter"));
  EXPECT_EQ(catalogue.adapterType(0x17), QStringLiteral("23"));
  EXPECT_EQ(wihart::HartCatalogue::adapterTypeKey(-1), QStringLiteral("FFFF"));
  EXPECT_EQ(catalogue.adapterType(-1), QStringLiteral("-1"));

  EXPECT_EQ(catalogue.stateText(1), QStringLiteral("Forward"));
  EXPECT_EQ(catalogue.stateText(77), QStringLiteral("77"));
  EXPECT_EQ(catalogue.setPoints(1), (std::array<qint64, 3>{1, 2, 0}));
  EXPECT_EQ(catalogue.setPoints(2), (std::array<qint64, 3>{3, 4, -1}));
  EXPECT_EQ(catalogue.setPoints(9), std::nullopt);
  EXPECT_FALSE(catalogue.failed());
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
}

// A missing catalogue is said once, by the first look-up; every look-up
// then gives its fall-back, never "Error".
TEST_F(HartCatalogueTest, AMissingCatalogueIsSaidOnceAndEveryLookUpFallsBack) {
  wihart::HartCatalogue catalogue(path(QStringLiteral("no-such-hart.mdb")), QStringLiteral("frmWiHart"));
  EXPECT_EQ(catalogue.unitText(32), QStringLiteral("32"));
  EXPECT_EQ(catalogue.unitText(0), QString());
  EXPECT_EQ(catalogue.classificationText(32), QString());
  EXPECT_EQ(catalogue.deviceType(38).text, QStringLiteral("0026"));
  EXPECT_EQ(catalogue.adapterType(0x264F), QStringLiteral("9807"));
  EXPECT_EQ(catalogue.stateText(1), QStringLiteral("1"));
  EXPECT_EQ(catalogue.setPoints(1), std::nullopt);
  EXPECT_TRUE(catalogue.failed());
  ASSERT_EQ(messages->texts().size(), 1);
  // Named by its path, in words, with what to do.
  const QString said = messages->texts().first();
  EXPECT_TRUE(said.startsWith(QStringLiteral("The HART device catalogue ") + path(QStringLiteral("no-such-hart.mdb")) +
                              QStringLiteral(" is missing")))
      << said.toStdString();
  EXPECT_TRUE(said.contains(QLatin1String("Reinstall the program"))) << said.toStdString();
  EXPECT_FALSE(said.contains(QLatin1String("Error"))) << said.toStdString();
}

// A file that is no catalogue (its tables missing) is said once too.
TEST_F(HartCatalogueTest, AFileWithoutTheTablesIsSaidOnce) {
  wihart::HartCatalogue catalogue(path(QStringLiteral("display.mdb")), QStringLiteral("frmWiHart"));
  EXPECT_EQ(catalogue.deviceType(0xE1A3).text, QStringLiteral("E1A3"));
  EXPECT_EQ(catalogue.unitText(32), QStringLiteral("32"));
  ASSERT_EQ(messages->texts().size(), 1);
  EXPECT_TRUE(messages->texts().first().startsWith(QStringLiteral("The HART device catalogue ") +
                                                   path(QStringLiteral("display.mdb")) +
                                                   QStringLiteral(" cannot be read")))
      << messages->texts().first().toStdString();
}

// --- the Transmitter tab ------------------------------------------------------------------------

// Slot 2, the transmitter the form shows first, as the simulator's store counts its points (from 0).
constexpr int kSlot2 = 1;

// The shared session's connect and tear-down; its own opening on the Transmitter tab.
class WiHartVariables : public WiHartSession {
 protected:
  // Opens screen function 77 on the Transmitter tab of slot `point`; `step`
  // runs on the form once it shows and is idle, then Cancel closes it.
  void open(std::function<void(frmWiHart&)> step, int point = 2) {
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
    window->ShowTheForm(77, static_cast<qint16>(point), frmWiHart::kTransmitterTab, false);
    EXPECT_TRUE(ran);
    flushDeletes();
  }

  // Configure > I/O > IEC62591 Module, as a person chooses it; `step` runs
  // on the form once it shows and is idle, then Cancel closes it. False
  // when no form showed.
  bool openByMenu(const std::function<void(frmWiHart&)>& step) {
    // The look outlives this call when no form shows: it keeps its state with it.
    struct Look {
      std::function<void(frmWiHart&)> step;
      bool ran = false;
      bool chosen = false;
    };
    auto state = std::make_shared<Look>();
    state->step = step;
    std::function<void()> look;
    look = [state, &look] {
      if (state->chosen) return;
      frmWiHart* f = frmWiHart::shown();
      if (!f || !f->isVisible() || f->busy()) {
        app::singleShot(20, look);
        return;
      }
      state->step(*f);
      state->ran = true;
      if (frmWiHart* still = frmWiHart::shown()) testui::press(*still, 1);
    };
    app::singleShot(20, look);
    testui::choose(window->menu(QStringLiteral("mnuConfigureIO")), 17);
    state->chosen = true;
    flushDeletes();
    return state->ran;
  }

  // Sets catalogue rows in the program's hart.mdb, as a newer catalogue would hold them.
  void catalogueRow(const QString& sql, const db::Values& values) {
    db::Connection cn(path(QStringLiteral("hart.mdb")), db::OpenMode::ReadWrite);
    cn.execute(sql, values);
  }

  static void waitIdle(frmWiHart& f) { ASSERT_TRUE(app::waitUntil([&] { return !f.busy(); }, 5000)); }

  // The shown options of discrete variable d, with the selected one marked "*".
  static QStringList options(frmWiHart& f, int d) {
    QStringList out;
    for (int k = 0; k < 3; ++k) {
      ui::OptionButton& o = f.OptionButton(2 + 3 * d + k);
      if (o.Visible()) out << o.Caption() + (o.Value() ? QStringLiteral("*") : QString());
    }
    return out;
  }
};

TEST_F(WiHartVariables, UnitsStatusTextsDiscreteVariablesAndBothBurstMessages) {
  connect("wihart-960-3.83");
  open([&](frmWiHart& f) {
    EXPECT_EQ(f.SSTab().Tab(), frmWiHart::kTransmitterTab);
    EXPECT_EQ(f.transmitterPoint(), 2);
    // PV, SV, TV, QV, then the dynamic slots 0 and 1.
    EXPECT_EQ(f.label(12).Caption(), QStringLiteral("degC"));
    EXPECT_EQ(f.label(13).Caption(), QStringLiteral("degF"));
    EXPECT_EQ(f.label(15).Caption(), QStringLiteral("K"));
    EXPECT_EQ(f.label(24).Caption(), QStringLiteral("mA"));
    EXPECT_EQ(f.label(33).Caption(), QStringLiteral("degC"));
    EXPECT_EQ(f.label(34).Caption(), QStringLiteral("degF"));
    // Status bytes 192, 48, 80 and 160.
    const char* const quality[] = {"Good", "Bad", "Degrade", "Manual/Fixed"};
    const char* const limit[] = {"Not Limited", "Constant", "Low Limited", "High Limited"};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(f.label(103 + i).Caption(), QString::fromLatin1(quality[i])) << i;
      EXPECT_EQ(f.label(107 + i).Caption(), QString::fromLatin1(limit[i])) << i;
    }
    // The device type and its maker from the catalogue.
    EXPECT_EQ(f.TextBox(50).Text(), QStringLiteral("TT-3 Temperature Transmitter"));
    EXPECT_EQ(f.TextBox(51).Text(), QStringLiteral("Orvane Instruments"));
    EXPECT_EQ(f.TextBox(49).Text(), QStringLiteral("0"));
    // Discrete variables: a three-state class, a two-state class, no class, a class the catalogue lacks.
    EXPECT_TRUE(f.frDV(0).Visible());
    EXPECT_EQ(options(f, 0), (QStringList{"Forward*", "Reverse", "Stop"}));
    EXPECT_EQ(options(f, 1), (QStringList{"Open*", "Closed"}));
    EXPECT_EQ(options(f, 2), QStringList());
    EXPECT_EQ(options(f, 3), QStringList());
    EXPECT_TRUE(f.label(84).Visible());
    EXPECT_EQ(f.label(84).Caption(), QStringLiteral("Reverse"));
    EXPECT_FALSE(f.label(86).Visible());  // its current-state flag is 0
    // Discrete status 3, 2, 0.
    EXPECT_EQ(f.label(95).Caption(), QStringLiteral("Local Override"));
    EXPECT_EQ(f.label(96).Caption(), QStringLiteral("Fault Mode"));
    EXPECT_EQ(f.label(97).Caption(), QStringLiteral("Good"));
    // The two-message burst view: the module runs revision 1.20.
    EXPECT_TRUE(f.burstExtended());
    EXPECT_TRUE(f.Frame(6).Visible());
    EXPECT_FALSE(f.Frame(8).Visible());
    EXPECT_FALSE(f.TextBox(24).Visible());
    EXPECT_TRUE(f.TextBox(126).Visible());
    EXPECT_EQ(f.TextBox(126).Text(), QStringLiteral("7"));
    EXPECT_EQ(f.ComboBox(2).ListCount(), 5);
    EXPECT_EQ(f.ComboBox(2).Text(), QStringLiteral("Windowed"));
    EXPECT_EQ(f.ComboBox(3).Text(), QStringLiteral("On-Change"));
    EXPECT_EQ(f.ComboBox(3).ItemData(4), 4);
    EXPECT_TRUE(f.TextBox(112).Visible());
    EXPECT_FALSE(f.TextBox(113).Visible());
    EXPECT_EQ(f.TextBox(117).Text(), QStringLiteral("Temperature"));
    EXPECT_EQ(f.TextBox(114).Text(), QStringLiteral("Pressure"));
    EXPECT_EQ(f.TextBox(118).Text(), QStringLiteral("degC"));
    EXPECT_EQ(f.TextBox(119).Text(), QStringLiteral("psi"));
    // Discrete variables on the device: both messages.
    EXPECT_TRUE(f.ComboBox(2).Visible());
    EXPECT_TRUE(f.ComboBox(3).Visible());
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
  });
}

// The gates, each through identification and the module's own revision.
struct GateCase {
  const char* persona;
  bool discrete;
  bool twoMessages;
};
const GateCase kGates[] = {
    {"wihart-960-3.59", false, false},  {"wihart-960-3.60", true, false},  {"wihart-960-3.83", true, true},
    {"wihart-960l-1.63", true, false},  // revision 1.19
    {"wihart-237-1.83", true, true},    {"wihart-pv4400", false, false},
    // The firmware with the two burst messages, its module's revision below 1.20.
    {"wihart-960-3.83-rev-1.19", true, false},
    {"wihart-237-1.83-iec-1.10", true, false},  // reported as "IEC  1.10"
};

class WiHartVariableGates : public WiHartVariables, public ::testing::WithParamInterface<GateCase> {};

TEST_P(WiHartVariableGates, DiscreteVariablesAndTheBurstView) {
  const GateCase& c = GetParam();
  connect(c.persona);
  open([&](frmWiHart& f) {
    EXPECT_EQ(f.frDV(0).Visible(), c.discrete);
    EXPECT_EQ(f.burstExtended(), c.twoMessages);
    EXPECT_EQ(f.Frame(6).Visible(), c.twoMessages);
    EXPECT_EQ(f.TextBox(24).Visible(), !c.twoMessages);
    EXPECT_EQ(f.TextBox(127).Visible(), c.twoMessages);
    // The units come from the catalogue whatever the gates.
    EXPECT_EQ(f.label(12).Caption(), QStringLiteral("degC"));
  });
}

INSTANTIATE_TEST_SUITE_P(Personas, WiHartVariableGates, ::testing::ValuesIn(kGates), [](const auto& info) {
  std::string name = info.param.persona;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

// Which burst message columns a device shows, by its type (9807 the
// wireless adapter), its discrete variables and its adapter.
struct ColumnCase {
  const char* what;
  int type;
  int discrete;
  int adapterId;
  int adapterType;
  bool message0;
  bool message1;
};
const ColumnCase kColumns[] = {
    {"AdapterAlone", 9807, 0, 0, 0, true, false},
    {"AdapterWithADeviceBehind", 9807, 0, 5, 0, false, true},
    {"AdapterIgnoresDiscreteVariables", 9807, 1, 0, 0, true, false},
    {"DeviceWithDiscreteVariables", 0xE1A3, 1, 5, 0, true, true},
    {"DeviceAlone", 0xE1A3, 0, 0, 0, true, false},
    {"DeviceBehindAnAdapterType", 0xE1A3, 0, 0, 3, false, true},
};

class WiHartBurstColumns : public WiHartVariables, public ::testing::WithParamInterface<ColumnCase> {};

TEST_P(WiHartBurstColumns, OneOrBothMessages) {
  const ColumnCase& c = GetParam();
  connect("wihart-960-3.83");
  ASSERT_TRUE(store->setValue(177, kSlot2, 6, kivsim::numberBytes(static_cast<quint64>(c.type), 2)));
  ASSERT_TRUE(store->setValue(177, kSlot2, 37, kivsim::numberBytes(static_cast<quint64>(c.discrete), 1)));
  ASSERT_TRUE(store->setValue(177, kSlot2, 7, kivsim::numberBytes(static_cast<quint64>(c.adapterId), 4)));
  ASSERT_TRUE(store->setValue(177, kSlot2, 8, kivsim::numberBytes(static_cast<quint64>(c.adapterType), 2)));
  open([&](frmWiHart& f) {
    EXPECT_EQ(f.ComboBox(2).Visible(), c.message0);
    EXPECT_EQ(f.label(116).Visible(), c.message0);
    EXPECT_EQ(f.TextBox(117).Visible(), c.message0);
    EXPECT_EQ(f.ComboBox(3).Visible(), c.message1);
    EXPECT_EQ(f.label(117).Visible(), c.message1);
    EXPECT_EQ(f.TextBox(119).Visible(), c.message1);
    // Message 0's trigger mode is Windowed: its level shows with its column.
    EXPECT_EQ(f.TextBox(112).Visible(), c.message0);
    // The row captions stay with the rows.
    ASSERT_TRUE(f.TextBox(111).captionLabel());
    EXPECT_FALSE(f.TextBox(111).captionLabel()->isHidden());
  });
}

INSTANTIATE_TEST_SUITE_P(Devices, WiHartBurstColumns, ::testing::ValuesIn(kColumns),
                         [](const auto& info) { return std::string(info.param.what); });

// With the two burst messages the heard devices show their adapters: 0 as
// it stands, another code by the catalogue (its key not padded: 0x17 is no
// row, so its code in decimal).
class WiHartHeardAdapters : public WiHartVariables, public ::testing::WithParamInterface<const char*> {};

TEST_P(WiHartHeardAdapters, TheHeardDevicesAdaptersWithTheTwoBurstMessages) {
  const bool adapters = std::string(GetParam()) == "wihart-960-3.83";
  connect(GetParam());
  open([&](frmWiHart& f) {
    const ui::Grid& list = f.UncomList();
    ASSERT_EQ(list.Cols(), adapters ? 6 : 4);
    QStringList types;
    for (int r = 1; r < list.Rows(); ++r) types << list.TextMatrix(r, 3);
    EXPECT_EQ(types, (QStringList{"TT-3 Temperature Transmitter", "PX-20 Pressure Transmitter", "0017",
                                  "TT-3 Temperature Transmitter"}));
    if (adapters) {
      EXPECT_EQ(list.TextMatrix(0, 5), QStringLiteral("Adapter Type"));
      QStringList ids, kinds;
      for (int r = 1; r < list.Rows(); ++r) {
        ids << list.TextMatrix(r, 4);
        kinds << list.TextMatrix(r, 5);
      }
      EXPECT_EQ(ids, (QStringList{"0", "0", "3073", "3074"}));
      EXPECT_EQ(kinds, (QStringList{"0", "0", "23", "Vessit Adapter"}));
    }
  });
}

// Revision 1.20 of the module, and 1.19.
INSTANTIATE_TEST_SUITE_P(Personas, WiHartHeardAdapters, ::testing::Values("wihart-960-3.83", "wihart-960l-1.63"),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

// Picking a state writes its code as the desired state; a desired state no
// option stands for selects none.
TEST_F(WiHartVariables, APickedStateIsWrittenAsTheDesiredState) {
  connect("wihart-960-3.83");
  open([&](frmWiHart& f) {
    userinput::click(f.OptionButton(3).widget());  // "Reverse" of discrete variable 1
    EXPECT_EQ(f.TextBox(82).Text(), QStringLiteral("2"));
    EXPECT_TRUE(f.cmdButton(2).Enabled());
    testui::press(f, 2);
    waitIdle(f);
    EXPECT_EQ(kivsim::numberOf(store->value(177, kSlot2, 40)), 2);
    EXPECT_EQ(options(f, 0), (QStringList{"Forward", "Reverse*", "Stop"}));
    // The device now wants a state the class does not offer.
    ASSERT_TRUE(store->setValue(177, kSlot2, 40, kivsim::numberBytes(9, 1)));
    testui::press(f, 3);
    waitIdle(f);
    EXPECT_EQ(options(f, 0), (QStringList{"Forward", "Reverse", "Stop"}));
    EXPECT_FALSE(f.cmdButton(2).Enabled());
  });
}

// A trigger mode the list has no item for selects nothing, shows no level
// and is written back only once the person picks a mode.
TEST_F(WiHartVariables, ATriggerModeOutsideTheListIsKeptUntilOneIsPicked) {
  connect("wihart-960-3.83");
  ASSERT_TRUE(store->setValue(177, kSlot2, 69, kivsim::numberBytes(7, 1)));
  open([&](frmWiHart& f) {
    EXPECT_EQ(f.ComboBox(2).ListIndex(), -1);
    EXPECT_FALSE(f.TextBox(112).Visible());
    // Another edit saved leaves the mode as the device holds it.
    userinput::click(f.OptionButton(4).widget());  // "Stop"
    testui::press(f, 2);
    waitIdle(f);
    EXPECT_EQ(kivsim::numberOf(store->value(177, kSlot2, 40)), 0);
    EXPECT_EQ(kivsim::numberOf(store->value(177, kSlot2, 69)), 7);
    // Down to the third mode by the keyboard, as a person steps through the list.
    QComboBox* modes = f.ComboBox(2).comboBox();
    modes->setFocus();
    for (int i = 0; i < 3; ++i) userinput::press(modes, Qt::Key_Down);
    EXPECT_EQ(f.ComboBox(2).Text(), QStringLiteral("Rising"));
    EXPECT_TRUE(f.TextBox(112).Visible());
    EXPECT_TRUE(f.cmdButton(2).Enabled());
    testui::press(f, 2);
    waitIdle(f);
    EXPECT_EQ(kivsim::numberOf(store->value(177, kSlot2, 69)), 2);
  });
}

// Without hart.mdb every opening says so once, and every code shows as its
// fall-back: never "Error" in a unit's place.
TEST_F(WiHartVariables, WithoutTheCatalogueEachOpeningSaysSoOnceAndShowsTheCodes) {
  connect("wihart-960-3.83");
  ASSERT_TRUE(QFile::remove(path(QStringLiteral("hart.mdb"))));
  for (int opening = 1; opening <= 2; ++opening) {
    SCOPED_TRACE(opening);
    messages->clear();
    open([&](frmWiHart& f) {
      EXPECT_EQ(f.label(12).Caption(), QStringLiteral("32"));
      EXPECT_EQ(f.label(24).Caption(), QStringLiteral("39"));
      EXPECT_EQ(f.TextBox(117).Text(), QStringLiteral("64"));
      EXPECT_EQ(f.TextBox(50).Text(), QStringLiteral("E1A3"));
      EXPECT_EQ(options(f, 0), QStringList());
      EXPECT_EQ(f.label(84).Caption(), QStringLiteral("2"));
      // A refresh of the same opening says nothing more.
      testui::press(f, 3);
      waitIdle(f);
      EXPECT_EQ(f.label(13).Caption(), QStringLiteral("33"));
    });
    const QStringList said = messages->texts().filter(QStringLiteral("The HART device catalogue "));
    EXPECT_EQ(said.size(), 1) << messages->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(!said.isEmpty() && said.first().contains(path(QStringLiteral("hart.mdb")) + QStringLiteral(" is missing")))
        << messages->texts().join(QLatin1Char('|')).toStdString();
  }
}

// A module firmware that keeps fewer parameters of its field devices than
// the form shows (no events, or no status, burst and event settings) still
// opens the form from the menu: what the device has is read and shown, the
// rest stays blank, and Update and Apply say nothing is wrong.
struct ShortCase {
  const char* what;
  int count;
};
class WiHartShortDevices : public WiHartVariables, public ::testing::WithParamInterface<ShortCase> {};

TEST_P(WiHartShortDevices, TheMenuOpensTheFormWithWhatTheDeviceHas) {
  const int count = GetParam().count;
  connect("wihart-960-3.83", [&](kivsim::PointStore& points) { ASSERT_TRUE(kivsim::shortenPointType(points, 177, count)); });
  const bool shown = openByMenu([&](frmWiHart& f) {
    EXPECT_EQ(f.transmitterPoint(), 2);
    EXPECT_EQ(f.TextBox(0).Text(), QStringLiteral("FT-7"));
    EXPECT_EQ(f.label(12).Caption(), QStringLiteral("degC"));
    EXPECT_EQ(f.TextBox(124).Text(), QString());  // the current event time, parameter 88
    if (count <= 70) EXPECT_EQ(f.TextBox(112).Text(), QString());
    else EXPECT_FALSE(f.TextBox(112).Text().isEmpty());
    testui::press(f, 3);
    waitIdle(f);
    EXPECT_EQ(f.TextBox(0).Text(), QStringLiteral("FT-7"));
    f.SSTab().setTab(frmWiHart::kTransmitterTab);
    waitIdle(f);
    f.TextBox(0).setText(QString());
    userinput::type(f.TextBox(0).lineEdit(), QStringLiteral("FT-8"));
    ASSERT_TRUE(f.cmdButton(2).Enabled());
    testui::press(f, 2);
    waitIdle(f);
    EXPECT_EQ(store->value(177, kSlot2, 0).left(4), QByteArray("FT-8"));
  });
  EXPECT_TRUE(shown) << "the menu opened no form";
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Counts, WiHartShortDevices,
                         ::testing::Values(ShortCase{"WithoutEvents", 88}, ShortCase{"WithoutStatusAndBurst", 60}),
                         [](const auto& info) { return std::string(info.param.what); });

// A device whose point type the program cannot read at all says so, never nothing.
TEST_F(WiHartVariables, AFormThatCannotBeReadSaysSo) {
  connect("wihart-960-3.83");
  // The device refuses every read of several parameters that asks for a field device's PV.
  sim->setFaultChooser([](std::uint8_t opcode, const QByteArray& data) -> std::optional<kivsim::Fault> {
    if (opcode != 180 || data.isEmpty()) return std::nullopt;
    const int rows = static_cast<std::uint8_t>(data[0]);
    for (int r = 0; rows > 1 && r < rows && 3 + 3 * r < data.size(); ++r)
      if (static_cast<std::uint8_t>(data[1 + 3 * r]) == 177 && static_cast<std::uint8_t>(data[3 + 3 * r]) == 16) {
        kivsim::Fault f;
        f.kind = kivsim::FaultKind::ErrorReply;
        f.errorCode = 3;
        return f;
      }
    return std::nullopt;
  });
  EXPECT_FALSE(openByMenu([](frmWiHart&) {}));
  // One message, the form kit's, naming the point and the device's refusal.
  ASSERT_EQ(messages->texts().size(), 1) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(messages->texts()[0].startsWith(QStringLiteral("Point Type 177 (IEC62591 Devices), Logical 2 could not be read")));
  EXPECT_TRUE(messages->texts()[0].contains(QStringLiteral("error code 3")));
}

// The wireless adapter itself has no adapter: its adapter ID and type go,
// captions and all, and come back for a device that has them.
TEST_F(WiHartVariables, TheAdapterItselfShowsNoAdapterFields) {
  connect("wihart-960-3.83");
  auto adapterFieldsShown = [](frmWiHart& f) {
    const bool boxes = !f.TextBox(48).widget()->isHidden() && !f.TextBox(49).widget()->isHidden();
    EXPECT_EQ(f.TextBox(48).captionLabel()->isHidden(), !boxes);
    EXPECT_EQ(f.TextBox(49).captionLabel()->isHidden(), !boxes);
    return boxes;
  };
  open(
      [&](frmWiHart& f) {
        EXPECT_EQ(f.TextBox(0).Text(), QStringLiteral("PT-12"));
        EXPECT_EQ(f.TextBox(50).Text(), QStringLiteral("Vessit Adapter"));
        EXPECT_FALSE(adapterFieldsShown(f));
        // Up the picker to slot 2, a transmitter.
        QComboBox* picker = f.ComboBox(0).comboBox();
        picker->setFocus();
        userinput::press(picker, Qt::Key_Up);
        waitIdle(f);
        EXPECT_EQ(f.TextBox(0).Text(), QStringLiteral("FT-7"));
        EXPECT_TRUE(adapterFieldsShown(f));
      },
      5);
}

// Catalogue texts show as they stand: markup as its characters, an
// ampersand as itself; a long unit is cut to its room, whole in its tip,
// and the value boxes keep their width.
TEST_F(WiHartVariables, CatalogueTextsShowPlainAndALongUnitKeepsTheBoxesWidth) {
  connect("wihart-960-3.83");
  const QString markup = QStringLiteral("<b>deg</b>C");
  const QString longUnit = QString(400, QLatin1Char('W'));
  catalogueRow(QStringLiteral("UPDATE tUnits SET ShortDescription = ? WHERE UnitCode = 32"), {markup});
  catalogueRow(QStringLiteral("UPDATE tUnits SET ShortDescription = ? WHERE UnitCode = 33"), {longUnit});
  catalogueRow(QStringLiteral("UPDATE tDV_State SET Description = ? WHERE Code = 2"), {QStringLiteral("<i>R</i>&B")});
  catalogueRow(QStringLiteral("UPDATE tDV_State SET Description = ? WHERE Code = 0"), {QStringLiteral("S&T")});
  open([&](frmWiHart& f) {
    QLabel* pv = f.label(12).label();
    EXPECT_EQ(pv->textFormat(), Qt::PlainText);
    EXPECT_EQ(pv->text(), markup);
    EXPECT_EQ(f.label(12).Caption(), markup);
    // The current state of discrete variable 1, and its third option.
    EXPECT_EQ(f.label(84).label()->textFormat(), Qt::PlainText);
    EXPECT_EQ(f.label(84).label()->text(), QStringLiteral("<i>R</i>&B"));
    EXPECT_EQ(f.OptionButton(4).radioButton()->text(), QStringLiteral("S&&T"));
    // SV's unit.
    QLabel* sv = f.label(13).label();
    EXPECT_EQ(f.label(13).Caption(), longUnit);
    EXPECT_EQ(sv->toolTip(), longUnit);
    EXPECT_TRUE(sv->text().endsWith(QChar(0x2026))) << sv->text().size();
    EXPECT_LT(sv->width(), 200);
    EXPECT_EQ(f.TextBox(12).widget()->width(), f.TextBox(11).widget()->width());
    EXPECT_TRUE(pv->toolTip().isEmpty());
  });
}

// A trigger mode without a level takes the Trigger Level row away, caption,
// gap and all; a mode with one brings it back.
TEST_F(WiHartVariables, TheTriggerLevelRowGoesWhenNoLevelApplies) {
  connect("wihart-960-3.83");
  open([&](frmWiHart& f) {
    ASSERT_EQ(f.ComboBox(2).Text(), QStringLiteral("Windowed"));
    QWidget* below = f.TextBox(117).widget();
    testwait::settle(10);
    const int withLevel = below->y();
    QComboBox* modes = f.ComboBox(2).comboBox();
    modes->setFocus();
    userinput::press(modes, Qt::Key_Up);
    ASSERT_EQ(f.ComboBox(2).Text(), QStringLiteral("Continuous"));
    testwait::settle(10);
    EXPECT_FALSE(f.TextBox(112).Visible());
    EXPECT_TRUE(f.TextBox(112).captionLabel()->isHidden());
    EXPECT_LT(below->y(), withLevel - f.TextBox(111).widget()->height() / 2);
    userinput::press(modes, Qt::Key_Down);
    testwait::settle(10);
    EXPECT_TRUE(f.TextBox(112).Visible());
    EXPECT_EQ(below->y(), withLevel);
  });
}

}  // namespace
}  // namespace shelltest
