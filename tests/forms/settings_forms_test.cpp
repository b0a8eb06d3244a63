// The device-wide settings forms against a simulated device: the device
// information form's gates and texts, its keypad display version read and
// the page it opens on; the flagship comm ports' baud rate generators, the
// owner write refused while a user program runs and the wait for the keypad
// display; the older comm ports by device type, port and slot module.
#include "forms_fixture.h"

#include "app/settings.h"
#include "app/timer.h"
#include "common/config_file_builder.h"
#include "common/file_view.h"
#include "common/user_input.h"

#include "forms/settings/frm_comm_port.h"
#include "forms/settings/frm_comm_port_960.h"
#include "forms/settings/frm_kiv_information.h"
#include "forms/settings/frm_kiv_information_960.h"
#include "forms/settings/settings_forms.h"
#include "shell/screen_forms.h"
#include "sim_comm_ports.h"
#include "common/press.h"

using namespace formstest;

namespace {

using Gates = frmKIVInformation_960::Gates;

struct GateCase {
  qint16 t, s;
  const char* v;
  int backplanes, modules, keypad;
  // what shows
  bool baud115200, kivPlusHidden, modbus, logical, expandedIo, modules_, newerKeypad, mpu, arp, rollover;
};

}  // namespace

TEST(DeviceInformationGates, FollowDeviceTypeSeriesVersionAndPointCounts) {
  const GateCase cases[] = {
      // t  s  v        87 139 236 115k  hideKP modbus logic exp   mod   keypad mpu   arp   roll
      {6, 0, "1.03", 0, 0, 0, false, true, false, false, false, false, false, false, false, false},
      {6, 0, "1.03A", 0, 0, 0, false, false, false, false, false, false, false, false, false, false},
      {6, 0, "1.30", 0, 0, 0, false, false, true, false, false, false, false, false, false, false},
      {6, 1, "3.10", 1, 2, 1, true, false, true, true, true, true, true, false, true, true},
      {6, 0, "3.10", 1, 2, 1, false, false, true, true, true, true, true, false, true, false},
      {6, 0, "3.82", 0, 0, 0, false, false, true, true, false, false, false, true, true, false},
      {6, 2, "3.30", 0, 0, 0, false, false, true, true, false, false, false, false, false, false},
      {11, 0, "2.20", 1, 1, 1, true, false, true, true, true, true, false, false, true, true},
      {11, 0, "1.00", 0, 1, 0, false, false, true, true, false, false, false, false, false, false},
      {15, 0, "1.00", 0, 0, 0, false, false, true, true, false, false, false, false, true, true},
      {15, 0, "1.62", 2, 3, 0, true, false, true, true, true, true, false, true, true, true},
  };
  for (const GateCase& c : cases) {
    SCOPED_TRACE(QStringLiteral("type %1 series %2 version %3").arg(c.t).arg(c.s).arg(QLatin1String(c.v)).toStdString());
    const Gates g = frmKIVInformation_960::gatesFor(c.t, c.s, QString::fromLatin1(c.v), c.backplanes, c.modules, c.keypad);
    EXPECT_EQ(g.baud115200, c.baud115200);
    EXPECT_EQ(g.hideKivPlusFrame, c.kivPlusHidden);
    EXPECT_EQ(g.powerTimesAndModbus, c.modbus);
    EXPECT_EQ(g.logicalMode, c.logical);
    EXPECT_EQ(g.expandedIo, c.expandedIo);
    EXPECT_EQ(g.moduleInformation, c.modules_);
    EXPECT_EQ(g.newerKeypad, c.newerKeypad);
    EXPECT_EQ(g.mpuLoading, c.mpu);
    EXPECT_EQ(g.arpProtection, c.arp);
    EXPECT_EQ(g.rollover, c.rollover);
  }
  // The PV4400 has no stations or meter runs, whatever its version.
  EXPECT_TRUE(frmKIVInformation_960::gatesFor(11, 0, QStringLiteral("2.52"), 0, 0, 0).hideStationsAndMeters);
  EXPECT_FALSE(frmKIVInformation_960::gatesFor(6, 0, QStringLiteral("3.30"), 0, 0, 0).hideStationsAndMeters);
}

TEST(DeviceInformationTexts, CodesOutsideTheTablesShowAsText) {
  EXPECT_EQ(frmKIVInformation_960::lcdStatusText(0), QStringLiteral("OK"));
  EXPECT_EQ(frmKIVInformation_960::lcdStatusText(7), QStringLiteral("Undefined Error 7"));
  EXPECT_EQ(frmKIVInformation_960::moduleTypeText(31), QStringLiteral("31 - Undefined"));
  EXPECT_EQ(frmKIVInformation_960::moduleTypeText(43), QStringLiteral("43 - Network Radio Module"));
  EXPECT_EQ(frmKIVInformation_960::backplaneModeText(2), QStringLiteral("Firmware Update Mode"));
  EXPECT_EQ(frmKIVInformation_960::backplaneStatusText(2), QStringLiteral("Not Connected"));
  EXPECT_EQ(frmKIVInformation_960::lockStateText(2), QString());
  EXPECT_EQ(frmKIVInformation_960::lockStateText(1), QStringLiteral("System is Locked"));
}

TEST(CommPortTexts, CommTypesModemStatusAndOwners) {
  bool usable = true;
  EXPECT_EQ(frmCommPort_960::commTypeText(12, 6, QStringLiteral("3.30"), &usable), QStringLiteral("Modem"));
  EXPECT_FALSE(usable);
  // Comm type 15 is the Ethernet port only on the early Kiv960 firmware.
  EXPECT_EQ(frmCommPort_960::commTypeText(15, 11, QStringLiteral("2.20"), &usable), QStringLiteral("15"));
  EXPECT_TRUE(usable);
  EXPECT_EQ(frmCommPort_960::commTypeText(15, 6, QStringLiteral("1.90"), &usable), QStringLiteral("Ethernet"));
  EXPECT_FALSE(usable);
  EXPECT_EQ(frmCommPort_960::commTypeText(19, 6, QStringLiteral("2.00"), &usable), QStringLiteral("Ethernet"));
  EXPECT_EQ(frmCommPort_960::commTypeText(19, 6, QStringLiteral("1.90"), &usable), QStringLiteral("19"));
  EXPECT_EQ(frmCommPort_960::modemStatusText(QStringLiteral("5")), QStringLiteral("Undefined status"));
  EXPECT_EQ(frmCommPort_960::modemStatusText(QStringLiteral("6")), QStringLiteral("NO DIAL TONE"));
  EXPECT_EQ(frmCommPort_960::ownerOption(9), 40);  // User Program 5
  EXPECT_EQ(frmCommPort_960::ownerOption(13), -1);

  EXPECT_EQ(frmCommPort::boardType233Text(4), QStringLiteral("Logic"));
  EXPECT_EQ(frmCommPort::boardType233Text(3), QStringLiteral("3"));
  EXPECT_EQ(frmCommPort::modemStatusText(9), QStringLiteral("9"));
}

TEST(CommPortOwners, TheMarlix237OffersOwnersByPortAndSlotModule) {
  using Offer = std::array<bool, 4>;  // KIV/Modbus Slave, Modbus Master, Zefra, Modbus Slave Only
  struct Case {
    int listIndex, module;
    Offer offered;
    const char* board;
  };
  const Case cases[] = {
      {0, 0, {true, false, false, true}, "RS-232"},  {1, 0, {true, true, false, true}, "RS-485"},
      {2, 42, {true, false, false, true}, "Modem"},  {2, 45, {true, false, false, true}, "ECM"},
      {2, 41, {true, true, false, true}, "RS-485"},  {2, 40, {true, true, true, true}, "RS-232"},
      {2, 27, {true, true, true, true}, "RS-232"},   {3, 40, {true, true, true, true}, "RS-232"},
      {3, 27, {false, false, false, false}, ""},     {4, 40, {false, false, false, false}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listIndex * 100 + c.module);
    EXPECT_EQ(frmCommPort::ownersOffered(c.listIndex, c.module), c.offered);
    EXPECT_EQ(frmCommPort::boardType237Text(c.listIndex, c.module), QString::fromLatin1(c.board));
  }
}

namespace {

class SettingsForms : public FormsTest {
 protected:
  // A Kiv960 of four ports whose generators run at 9600, 19200, 38400 and
  // 57600, port i on generator `brg[i]`.
  void connectPorts(std::vector<int> brg, const QString& version = QStringLiteral("3.30"), std::uint8_t series = 0) {
    const int ports = static_cast<int>(brg.size());
    connect({6, version, series}, {{91, 1}, {95, ports}, {94, 2}});
    kivsim::installCommPortHandlers(*device, *store);
    const qint32 rates[] = {9600, 19200, 38400, 57600};
    for (int k = 0; k < 4; ++k) setValue(91, 1, static_cast<qint16>(31 + k), floatBytes(static_cast<float>(rates[k])));
    const char* tags[] = {"Local Port", "Comm 1", "Comm 2", "Comm 3", "Comm 4"};
    for (qint16 p = 1; p <= ports; ++p) {
      setValue(95, p, 0, textBytes(tags[p - 1]));
      setValue(95, p, 1, intBytes(brg[static_cast<size_t>(p - 1)], 1));
      setValue(95, p, 5, intBytes(10, 1));
    }
  }
  int requests(int opcode) const {
    int n = 0;
    for (int op : requestOpcodes()) n += op == opcode;
    return n;
  }
  static void clickOption(PointForm& f, int index) {
    f.OptionButton(index).setValue(true);
    QCoreApplication::processEvents();
  }
  // Clicks the second port, and the third, first and fourth while the
  // second's read waits for a late reply: the form ends on the fourth.
  void clickThreeTimesDuringOneRead(PointForm* f) {
    sim->injectFault({kivsim::FaultKind::LateReply, 0, 300});
    app::singleShot(50, [f] { f->ComboBox(0).setListIndex(2); });
    app::singleShot(100, [f] { f->ComboBox(0).setListIndex(0); });
    app::singleShot(150, [f] { f->ComboBox(0).setListIndex(3); });
    f->ComboBox(0).setListIndex(1);
    EXPECT_EQ(f->formDef.PointNumber, 4);
    EXPECT_FALSE(f->busy());
  }
};

}  // namespace

TEST_F(SettingsForms, ARateAGeneratorHasSwitchesThePortToItAndWritesNoGenerator) {
  connectPorts({0, 1, 2, 3});
  auto* f = open<frmCommPort_960>();
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->OptionButton(5).Value());  // 9600 on generator 0
  clickOption(*f, 7);                       // 38.4 K: generator 2 runs at it
  EXPECT_EQ(f->TextBox(13).Text(), QStringLiteral("2"));
  EXPECT_EQ(f->mBrgChanged, (std::array<bool, 4>{false, false, false, false}));
  testui::press(*f, kButtonApply);
  EXPECT_EQ(value(95, 1, 1), intBytes(2, 1));
  EXPECT_FLOAT_EQ(floatOf(value(91, 1, 33)), 38400.0f);
}

TEST_F(SettingsForms, APortAloneOnItsGeneratorReprogramsItAndAFullSetRefusesTheRate) {
  // Port 1 alone on generator 0: it is the lowest free one for a new rate.
  connectPorts({0, 1, 2, 3});
  auto* f = open<frmCommPort_960>();
  ASSERT_TRUE(f);
  clickOption(*f, 2);  // 1200
  EXPECT_EQ(f->TextBox(13).Text(), QStringLiteral("0"));
  testui::press(*f, kButtonApply);
  EXPECT_FLOAT_EQ(floatOf(value(91, 1, 31)), 1200.0f);
  closeForms();

  // Every generator used by another port, port 1 sharing its own with port 2: no room.
  connectPorts({1, 1, 0, 2, 3});
  auto* g = open<frmCommPort_960>(1);
  ASSERT_TRUE(g);
  clickOption(*g, 2);
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Selected baud rate is not available")});
  EXPECT_TRUE(g->OptionButton(6).Value());  // 19.2 K, generator 1's rate, back
  EXPECT_EQ(g->TextBox(13).Text(), QStringLiteral("1"));
}

TEST_F(SettingsForms, AUserProgramsPortOwnerIsRefusedWhileAProgramRuns) {
  connectPorts({0, 1, 2, 3});
  setValue(94, 1, 4, intBytes(1, 1));  // a user program runs
  auto* f = open<frmCommPort_960>(3);
  ASSERT_TRUE(f);
  clickOption(*f, 41);  // User Program 1
  testui::press(*f, kButtonApply);
  EXPECT_EQ(messages->texts(),
            QStringList{QStringLiteral("User Program must be stopped prior to changing the port owner on this port.")});
  EXPECT_EQ(value(95, 3, 43), intBytes(0, 1));
  EXPECT_TRUE(f->OptionButton(33).Value());  // the owner the device keeps

  // Stopped: the same change goes through, by the form's own request.
  setValue(94, 1, 4, intBytes(0, 1));
  messages->clear();
  clickOption(*f, 41);
  testui::press(*f, kButtonApply);
  EXPECT_EQ(messages->texts(), QStringList{});
  EXPECT_EQ(value(95, 3, 43), intBytes(5, 1));
}

TEST_F(SettingsForms, TheKeypadDisplayAsOwnerIsPolledUntilTheDeviceReportsIt) {
  connectPorts({0, 1, 2, 3});
  auto* f = open<frmCommPort_960>(3);
  ASSERT_TRUE(f);
  // A device whose keypad display never takes the port.
  const kivsim::Device::Handler read = device->handler(180);
  device->setHandler(
      180,
      [read](const QByteArray& data) {
        const bool ownerPoll = data.size() == 4 && data[1] == 95 && data[3] == 43;
        return ownerPoll ? data + QByteArray(1, '\0') : read(data);
      },
      kivsim::Access::Read);
  clickOption(*f, 49);  // LCD
  sim->clearRequests();
  const qint64 start = app::msecs();
  testui::press(*f, kButtonApply);
  // Ten seconds of polls every half second when the device never reports it.
  EXPECT_GE(app::msecs() - start, 10000);
  EXPECT_GE(requests(180), 19);
}

TEST_F(SettingsForms, ThreeClicksDuringOnePortReadGiveOneMoreReadOfTheLast) {
  connectPorts({0, 1, 2, 3});
  auto* f = open<frmCommPort_960>();
  ASSERT_TRUE(f);
  clickThreeTimesDuringOneRead(f);
  EXPECT_EQ(f->tagBox().Text().trimmed(), QStringLiteral("Comm 3"));
  // Each pass reads the port (a whole point) and the generators: two passes.
  EXPECT_EQ(requests(167), 2);
  EXPECT_EQ(requests(180), 2);
}

TEST_F(SettingsForms, TheDeviceInformationOpensOnTheInternetPageFromThePopup) {
  connectPersona(*kivsim::namedPersona(QStringLiteral("960")), {{91, 1}, {137, 1}});
  ScreenFormRegistry registry;
  registerSettingsForms(registry);
  auto* screen = dynamic_cast<PointScreen*>(registry.form(kSlotKivInformation960));
  ASSERT_TRUE(screen);
  screen->mParentView = view;
  screen->ShowTheForm(1, 0, 1);
  ASSERT_TRUE(screen->openForm());
  forms.emplace_back(screen->openForm());
  EXPECT_EQ(screen->openForm()->SSTab().Tab(), 1);
  closeForms();
  screen->ShowTheForm(1, 0);
  ASSERT_TRUE(screen->openForm());
  forms.emplace_back(screen->openForm());
  EXPECT_EQ(screen->openForm()->SSTab().Tab(), 0);
}

TEST_F(SettingsForms, TheKeypadDisplaysVersionIsReadByItsOwnRequest) {
  connect({6, QStringLiteral("3.30")}, {{91, 1}, {137, 1}, {95, 2}});
  kivsim::installKeypadDisplayHandler(*device, QStringLiteral("2.10"));
  setValue(91, 1, 28, intBytes(0, 1));  // LCD OK
  auto* f = open<frmKIVInformation_960>();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->TextBox(41).Text(), QStringLiteral("2.10"));
  EXPECT_EQ(f->TextBox(39).Text(), QStringLiteral("OK"));
  closeForms();

  setValue(91, 1, 28, intBytes(3, 1));  // not installed: nothing asked
  sim->clearRequests();
  f = open<frmKIVInformation_960>();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->TextBox(41).Text(), QStringLiteral("Not installed"));
  EXPECT_EQ(f->TextBox(39).Text(), QStringLiteral("LCD Not Installed"));
}

namespace {

// A Marlix 237 on a serial line (a pseudo-terminal) through its second port,
// answering only at the line's rate.
class ConnectedPort : public SettingsForms {
 protected:
  void connectSerial() {
    connect({10, QStringLiteral("1.30")}, {{14, 3}});
    const QString path = sim->openPty();
    ASSERT_FALSE(path.isEmpty());
    sim->answerOnlyAtLineRate(9600);
    unloadCommForm();
    app::saveSetting(QStringLiteral("CommPorts"), QStringLiteral("COM2"), path);
    gComm().CommPort(2);
    gComm().BaudRate(9600);
    ASSERT_TRUE(commForm().OpenCommPort(1, false));
    data->as<DeviceLinkFacts>()->KivCommPort(1);  // the PC is on the device's second port
    // The device's second port takes a new rate once it has answered the write of it.
    const kivsim::Device::Handler write = device->handler(181);
    device->setHandler(
        181,
        [this, write](const QByteArray& request) {
          QByteArray reply = write(request);
          const qint64 rate = intOf(value(14, 2, 1));
          const int line = rate == 0 ? 115200 : static_cast<int>(rate);
          app::singleShot(0, [this, line] { sim->answerOnlyAtLineRate(line); });
          return reply;
        },
        kivsim::Access::Write);
    for (qint16 p = 1; p <= 3; ++p) {
      setValue(14, p, 0, textBytes(QStringLiteral("Port %1").arg(p).toLatin1().constData()));
      setValue(14, p, 1, intBytes(9600, 2));
      setValue(14, p, 36, floatBytes(1.0f));
    }
  }
  static qint64 intOf(const QByteArray& b) {
    qint64 v = 0;
    for (int i = b.size() - 1; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(b[i]);
    return v;
  }
};

}  // namespace

TEST_F(ConnectedPort, ARateChangeOfThePcsPortIsWrittenFirstAndTheLinkFollowsIt) {
  connectSerial();
  auto* f = open<frmCommPort>(2);
  ASSERT_TRUE(f);
  clickOption(*f, 37);  // 115.2 K
  messages->queueAnswer(ui::Answer::Yes);
  sim->clearRequests();
  testui::press(*f, kButtonUpdate);
  // The rate is kept as 0, with the idle time of 1 ms the fast rate needs.
  EXPECT_EQ(value(14, 2, 1), intBytes(0, 2));
  EXPECT_FLOAT_EQ(floatOf(value(14, 2, 36)), 1.0f);
  EXPECT_EQ(gComm().BaudRate(), 115200);
  ASSERT_FALSE(sim->requests().isEmpty());
  EXPECT_EQ(static_cast<std::uint8_t>(sim->requests().first()[frame::kPosOpcode]), 181);
  // The write ahead of the save: both rows, the rate first.
  const QByteArray first = sim->requests().first().mid(frame::kPosData);
  EXPECT_EQ(first.left(4), QByteArray::fromHex("020e0101"));
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Do you want to save changes?")});
  // The re-read after the save went at the new rate: the form shows what the device holds.
  EXPECT_TRUE(f->OptionButton(37).Value());
}

TEST_F(ConnectedPort, ARateTheDeviceRefusesLeavesThePcsLinkAsItWas) {
  connectSerial();
  auto* f = open<frmCommPort>(2);
  ASSERT_TRUE(f);
  clickOption(*f, 34);  // 38.4 K
  sim->injectFault({kivsim::FaultKind::ErrorReply, 3, 0});
  testui::press(*f, kButtonApply);
  EXPECT_EQ(gComm().BaudRate(), 9600);
  EXPECT_TRUE(messages->texts().contains(
      QStringLiteral("The device did not take the new baud rate. The PC Comm Port stays at 9600.")))
      << messages->texts().join(QStringLiteral(" | ")).toStdString();
}

// On a configuration file the forms show what the file holds and ask the
// device on the link nothing, not even the keypad display's version.
TEST_F(SettingsForms, OnAConfigurationFileTheFormsSendNoRequest) {
  connect({6, QStringLiteral("3.30")}, {{91, 1}, {137, 1}, {95, 2}});
  kivsim::installCommPortHandlers(*device, *store);
  kivsim::installKeypadDisplayHandler(*device, QStringLiteral("2.10"));
  cfgtest::ConfigFileBuilder b = cfgtest::flagshipFile(6);
  b.configByte(cfgtest::flagshipCountIndex(137), 1).configByte(cfgtest::flagshipCountIndex(95), 2);
  for (qint16 p = 0; p < 60; ++p) {
    b.value(137, 1, p, QStringLiteral("0"));
    b.value(95, 1, p, p == 0 ? QStringLiteral("Local Port") : QStringLiteral("0"));
    b.value(95, 2, p, p == 0 ? QStringLiteral("Comm 1") : QStringLiteral("0"));
  }
  const QString path = b.write(QDir(dir.path()).filePath(QStringLiteral("settings.960")));
  cfgtest::OpenedFile file = cfgtest::openFileView(path, true);
  ASSERT_TRUE(file.view);
  sim->clearRequests();

  auto* info = new frmKIVInformation_960();
  info->mParentView = file.view;
  forms.emplace_back(info);
  info->ShowTheForm(1, 0);
  EXPECT_TRUE(info->isVisible());
  for (int tab = 0; tab < info->SSTab().Tabs(); ++tab) info->SSTab().setTab(tab);
  closeForms();

  auto* ports = new frmCommPort_960();
  ports->mParentView = file.view;
  forms.emplace_back(ports);
  ports->ShowTheForm(1, 0);
  ASSERT_TRUE(ports->isVisible());
  EXPECT_EQ(ports->tagBox().Text().trimmed(), QStringLiteral("Local Port"));
  ports->ComboBox(0).setListIndex(1);  // the second port, read from the file
  QCoreApplication::processEvents();
  EXPECT_EQ(ports->tagBox().Text().trimmed(), QStringLiteral("Comm 1"));
  closeForms();

  EXPECT_TRUE(sim->requests().isEmpty()) << sim->requests().size() << " requests";
  releaseView(file.view);
}

// The older comm port form takes clicks during a port read as the 960 form
// does: the last port clicked is read once more, the ones between not at all.
TEST_F(SettingsForms, ThreeClicksDuringOneOlderPortReadGiveOneMoreReadOfTheLast) {
  connect({10, QStringLiteral("1.30")}, {{14, 4}});
  for (qint16 p = 1; p <= 4; ++p) setValue(14, p, 0, textBytes(QStringLiteral("Port %1").arg(p).toLatin1().constData()));
  auto* f = open<frmCommPort>();
  ASSERT_TRUE(f);
  sim->clearRequests();
  clickThreeTimesDuringOneRead(f);
  EXPECT_EQ(f->tagBox().Text().trimmed(), QStringLiteral("Port 4"));
  // Two whole-point reads: the port clicked first, then the last.
  EXPECT_EQ(requests(167), 2);
  EXPECT_EQ(requestOpcodes().size(), 2);
}

// Counts and times the devices keep as floating point values read as whole
// numbers when they are whole; a fraction still shows as the engine lays it out.
TEST_F(SettingsForms, CountsAndTimesReadAsWholeNumbers) {
  const struct {
    const char* what;
    qint16 type;
    qint16 pointType, parameter;
    float value;
    int box;
    const char* text;
  } cases[] = {
      {"maximum PIDs", 6, 91, 10, 0.0f, 4, "0"},
      {"maximum FSTs", 6, 91, 12, 4.0f, 6, "4"},
      {"maximum stations", 6, 91, 11, 10.0f, 19, "10"},
      {"key on delay", 6, 95, 7, 0.0f, 1, "0"},
      {"key on delay in part of a second", 6, 95, 7, 0.5f, 1, "0.5"},
      {"contract hour", 2, 15, 10, 7.0f, 3, "7"},
      {"older key on delay", 10, 14, 7, 2.0f, 1, "2"},
      {"idle time", 10, 14, 36, 0.0f, 35, "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    closeForms();
    if (c.type == 6)
      connect({6, QStringLiteral("3.30")}, {{91, 1}, {95, 2}, {137, 1}});
    else if (c.type == 10)
      connect({10, QStringLiteral("1.30")}, {{14, 2}});
    else
      connect({c.type, QStringLiteral("1.20")}, {});
    setValue(c.pointType, 1, c.parameter, floatBytes(c.value));
    PointForm* f = nullptr;
    if (c.pointType == 91)
      f = open<frmKIVInformation_960>();
    else if (c.pointType == 95)
      f = open<frmCommPort_960>();
    else if (c.pointType == 15)
      f = open<frmKIVInformation>();
    else
      f = open<frmCommPort>();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->TextBox(c.box).Text(), QString::fromLatin1(c.text));
  }
}

// The contract hour is an hour of the day: its box refuses what lies
// outside 0 to 23, with the range, and Apply writes an hour of the day.
TEST_F(SettingsForms, ContractHourTakesOnlyAnHourOfTheDay) {
  connect({2, QStringLiteral("1.20")}, {});
  setValue(15, 1, 10, floatBytes(7.0f));
  auto* f = open<frmKIVInformation>();
  ASSERT_TRUE(f);
  for (const char* typed : {"-3", "99", "24"}) {
    SCOPED_TRACE(typed);
    messages->clear();
    f->TextBox(3).setText(QString::fromLatin1(typed));
    EXPECT_TRUE(Common::ValidateTextBox(f->TextBox(3), f->formDef));
    ASSERT_EQ(messages->messages.size(), 1u) << messages->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(messages->messages[0].text.contains(QStringLiteral("between 0 and 23")))
        << messages->messages[0].text.toStdString();
  }
  messages->clear();
  f->TextBox(3).setText(QStringLiteral("23"));
  EXPECT_FALSE(Common::ValidateTextBox(f->TextBox(3), f->formDef));
  f->control<ui::CommandButton>(QStringLiteral("cmdButton"), kButtonApply).pushButton()->click();
  EXPECT_TRUE(messages->messages.empty()) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(floatOf(value(15, 1, 10)), 23.0f);
}

// A value typed and applied while the focus stays in its box (Apply's access
// key) is refused before any write as the box refuses it when the focus
// leaves it, with the range; the mouse on Apply refuses it the same way. The
// hour mended, the same key writes it.
TEST_F(SettingsForms, AnHourOutsideTheDayIsRefusedAtApplyByKeyAndByMouse) {
  struct Case {
    const char* typed;
    bool byKey;
  };
  const Case cases[] = {{"-3", true}, {"99", true}, {"-3", false}, {"99", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + (c.byKey ? " by Alt+A" : " by the mouse"));
    closeForms();
    connect({2, QStringLiteral("1.20")}, {});
    setValue(15, 1, 10, floatBytes(7.0f));
    auto* f = open<frmKIVInformation>();
    ASSERT_TRUE(f);
    userinput::activate(f);
    ui::TextBox& box = f->TextBox(3);
    box.SetFocus();
    QCoreApplication::processEvents();
    userinput::type(box.lineEdit(), QString::fromLatin1(c.typed));
    ASSERT_EQ(box.Text(), QString::fromLatin1(c.typed));
    sim->clearRequests();
    messages->clear();
    if (c.byKey) {
      userinput::accessKey(box.lineEdit(), Qt::Key_A);
    } else {
      userinput::click(f->control<ui::CommandButton>(QStringLiteral("cmdButton"), kButtonApply).pushButton());
    }
    ASSERT_EQ(messages->messages.size(), 1u) << messages->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(messages->messages[0].text.contains(QStringLiteral("between 0 and 23")))
        << messages->messages[0].text.toStdString();
    EXPECT_FALSE(requestOpcodes().contains(181)) << "nothing is written";
    EXPECT_EQ(floatOf(value(15, 1, 10)), 7.0f);
    EXPECT_TRUE(f->mDataChanged) << "the edit stays for the person to mend";
    EXPECT_EQ(box.Text(), QString::fromLatin1(c.typed));

    if (!c.byKey) continue;
    messages->clear();
    box.SetFocus();
    box.setSelStart(0);
    box.setSelLength(static_cast<int>(box.Text().size()));
    userinput::type(box.lineEdit(), QStringLiteral("23"));
    userinput::accessKey(box.lineEdit(), Qt::Key_A);
    EXPECT_TRUE(messages->messages.empty()) << messages->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(floatOf(value(15, 1, 10)), 23.0f);
  }
}

// A box whose form holds it to a rule of its own keeps that rule at Apply:
// the flagship's LCD inactivity time, applied by its access key with the
// focus in the box, is held to the form's 0 to 255 and its message.
TEST_F(SettingsForms, AFormsOwnRuleOfABoxIsTheOneAppliedAtApply) {
  connect({6, QStringLiteral("3.30")}, {{91, 1}, {95, 2}, {137, 1}});
  setValue(91, 1, 30, floatBytes(5.0f));
  auto* f = open<frmKIVInformation_960>();
  ASSERT_TRUE(f);
  ui::TextBox& box = f->TextBox(38);
  ASSERT_TRUE(box.Enabled());
  userinput::activate(f);
  for (int tab = 0; tab < f->SSTab().Tabs() && !box.lineEdit()->isVisible(); ++tab) f->SSTab().setTab(tab);
  ASSERT_TRUE(box.lineEdit()->isVisible());
  box.SetFocus();
  QCoreApplication::processEvents();
  userinput::type(box.lineEdit(), QStringLiteral("256"));
  sim->clearRequests();
  messages->clear();
  userinput::accessKey(box.lineEdit(), Qt::Key_A);
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Value must be between 0 and 255.")});
  EXPECT_FALSE(requestOpcodes().contains(181)) << "nothing is written";
  EXPECT_EQ(floatOf(value(91, 1, 30)), 5.0f);

  messages->clear();
  box.SetFocus();
  box.setSelStart(0);
  box.setSelLength(static_cast<int>(box.Text().size()));
  userinput::type(box.lineEdit(), QStringLiteral("255"));
  userinput::accessKey(box.lineEdit(), Qt::Key_A);
  EXPECT_TRUE(messages->messages.empty()) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(floatOf(value(91, 1, 30)), 255.0f);
}
