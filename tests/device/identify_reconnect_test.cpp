// Reconnecting an online view: the same identification again over a
// reopened TCP/IP link, and over a serial line that no longer answers the
// fall-back to the serial-port scan, which finds the device on a
// pseudo-terminal; the scan is never tried before a first connection.
#include "identify_fixture.h"

#include "app/settings.h"

using namespace identifytest;

namespace {

kivsim::Persona persona452() {
  kivsim::Persona p;
  p.reportedType = 2;
  p.dictionaryType = 2;
  p.dictionaryVersion = QStringLiteral("1.00");
  p.versionText = QStringLiteral("W38001X    Ver1.03");
  p.subType = 5;
  return p;
}

// Records what the reconnect asks of the program; its scan finds the device
// on `ptyPath` as COM7.
class RecordingServices : public ReconnectServices {
 public:
  void viewIdentified(ViewAccess& view) override { calls << QStringLiteral("identified ") + view.ConfigData()->KivProtocolVersion; }
  void beginScan() override { calls << QStringLiteral("begin"); }
  void endScan(bool found) override { calls << (found ? QStringLiteral("end found") : QStringLiteral("end")); }
  bool directConnect(clsKiv& kiv) override {
    calls << QStringLiteral("scan");
    if (ptyPath.isEmpty()) return false;
    app::saveSetting(QStringLiteral("CommPorts"), QStringLiteral("COM7"), ptyPath);
    gComm().CommPort(7);
    gComm().BaudRate(19200);
    if (!commForm().OpenCommPort(0, false)) return false;
    frame::Buffer rx{};
    int rxLen = 0;
    return kiv.ReadConfig(rx, rxLen, false) == 0;
  }
  void noDeviceConnected() override { calls << QStringLiteral("none"); }

  QString ptyPath;
  QStringList calls;
};

}  // namespace

class IdentifyReconnect : public IdentifyTest {};

TEST_F(IdentifyReconnect, OverTcpTheLinkIsReopenedAndTheViewRefreshed) {
  start(persona452());
  auto services = std::make_shared<RecordingServices>();
  setReconnectServices(services);
  clsUserDataPoints* before = data->UserDataPoints();
  EXPECT_TRUE(kiv->Reconnect(*view));
  EXPECT_EQ(services->calls, QStringList{QStringLiteral("identified 1.00")});
  EXPECT_TRUE(kiv->hasConnected());
  EXPECT_NE(data->UserDataPoints(), before) << "the view's user data points start afresh";
  EXPECT_TRUE(messages->messages.empty()) << "no firmware warning on a reconnect";
}

TEST_F(IdentifyReconnect, ASerialLineThatNoLongerAnswersFallsBackToTheScan) {
  for (bool connectedBefore : {false, true}) {
    SCOPED_TRACE(connectedBefore);
    start(persona452());
    auto services = std::make_shared<RecordingServices>();
    services->ptyPath = sim->openPty();
    ASSERT_FALSE(services->ptyPath.isEmpty());
    setReconnectServices(services);
    kiv->setHasConnected(connectedBefore);
    // The link in use stops answering, and it is no longer the TCP/IP link a reconnect reopens.
    gComm().CommPort(5);
    gComm().NumRetries(0);
    sim->disconnectTcpClients();

    EXPECT_EQ(kiv->Reconnect(*view), connectedBefore);
    if (connectedBefore) {
      EXPECT_EQ(services->calls, (QStringList{QStringLiteral("begin"), QStringLiteral("scan"), QStringLiteral("end found"),
                                              QStringLiteral("identified 1.00")}));
      EXPECT_EQ(data->KivType, 2);
      EXPECT_EQ(gComm().CommPort(), 7);
    } else {
      EXPECT_TRUE(services->calls.isEmpty()) << "no scan before a first connection";
    }
  }
}

TEST_F(IdentifyReconnect, AScanThatFindsNothingLeavesNoDeviceConnected) {
  start(persona452());
  auto services = std::make_shared<RecordingServices>();
  setReconnectServices(services);
  kiv->setHasConnected(true);
  gComm().CommPort(5);
  gComm().NumRetries(0);
  sim->disconnectTcpClients();
  EXPECT_FALSE(kiv->Reconnect(*view));
  EXPECT_EQ(services->calls,
            (QStringList{QStringLiteral("begin"), QStringLiteral("scan"), QStringLiteral("end"), QStringLiteral("none")}));
}

namespace {

// The connect with the link settings gComm already holds (a command-line
// connect) opens the link and identifies the device for real.
TEST_F(IdentifyTest, AConnectIdentifiesTheDevice) {
  const std::optional<kivsim::Persona> persona = kivsim::namedPersona(QStringLiteral("960l"));
  ASSERT_TRUE(persona.has_value());
  start(*persona);
  EXPECT_TRUE(kiv->Connect(0));
  EXPECT_TRUE(kiv->hasConnected());
  EXPECT_EQ(data->KivType, 15);
  EXPECT_FALSE(data->KivProtocolVersion.isEmpty());
  EXPECT_TRUE(requestOpcodes().contains(17)) << "the device was logged into";
}

}  // namespace
