// The services the connect reaches outside the device object, the connect
// progress window's steps and the direct-connect search: every PC serial port
// at a list of baud rates, until a device at the default addresses answers.
#include "device/connect_steps_p.h"

#include "app/clock.h"
#include "app/service_slot.h"
#include "device/cls_kiv.h"
#include "dictionary/config_data_store.h"
#include "dictionary/data_environments.h"
#include "dictionary/feature_support.h"
#include "device/device_link_facts.h"
#include "link/cls_comm.h"
#include "link/frm_comm.h"
#include "link/link_dialogs.h"
#include "runtime/convert.h"
#include "runtime/error.h"

#include <QLabel>
#include <array>


// --- services ------------------------------------------------------------------

namespace {

// The stand-in holds the values of no window.
std::shared_ptr<KivDirectoryLink>& directoryLinkSlot() {
  return app::serviceWithStandIn<KivDirectoryLink, "KivDirectoryLink">();
}

std::shared_ptr<PcSerialPortSource>& portSourceSlot() {
  return app::service<PcSerialPortSource, "PcSerialPortSource">();
}

}  // namespace

KivDirectoryLink& kivDirectoryLink() { return *directoryLinkSlot(); }

void setKivDirectoryLink(std::shared_ptr<KivDirectoryLink> link) {
  directoryLinkSlot() = link ? std::move(link) : std::make_shared<KivDirectoryLink>();
}

db::Recordset& commDefRecordset() {
  DataEnvironment2& env = DataEnv2();
  if (env.rstCommDef.State() != db::ObjectState::Open) env.openCommDef();
  return env.rstCommDef;
}

bool isDirectConnectTag(const QString& tag) { return tag.trimmed() == QLatin1String("Direct Connect"); }

bool moveToDirectConnectRow(db::Recordset& rs) {
  // Compared exactly, as the tree tells the row from the entries: an entry
  // whose tag differs only in letter case is an ordinary entry.
  rs.Filter(QString());
  if (rs.Eof()) return false;
  rs.MoveFirst();
  while (!rs.Eof()) {
    if (isDirectConnectTag(rs.Fields(QStringLiteral("Tag")).Value().text())) return true;
    rs.MoveNext();
  }
  return false;
}

void refreshPcCommPorts() {
  if (const std::shared_ptr<PcSerialPortSource> source = portSourceSlot())
    RefreshCommPortList(source->ports());
  else
    RefreshCommPortList();
}

void setPcSerialPortSource(std::shared_ptr<PcSerialPortSource> source) {
  portSourceSlot() = std::move(source);
}

std::shared_ptr<PcSerialPortSource> pcSerialPortSource() { return portSourceSlot(); }

// --- the connect progress window and the directory entry's fields ------------------------

namespace connectsteps {

QString fieldText(db::Recordset& rs, const char* name) {
  return rs.Fields(QString::fromLatin1(name)).Value().text();
}
qint16 fieldInt16(db::Recordset& rs, const char* name) {
  return rt::cInt(rs.Fields(QString::fromLatin1(name)).Value().toDouble());
}
qint32 fieldInt32(db::Recordset& rs, const char* name) {
  return rt::cLng(rs.Fields(QString::fromLatin1(name)).Value().toDouble());
}
float fieldSingle(db::Recordset& rs, const char* name) {
  return rt::cSng(rs.Fields(QString::fromLatin1(name)).Value().toDouble());
}

void setProgressLabel(int index, const QString& text) {
  if (frmDirectConnect* f = frmDirectConnect::loaded()) {
    f->Label[static_cast<std::size_t>(index)]->setText(text);
    f->Label[static_cast<std::size_t>(index)]->repaint();
  }
}

bool progressCancelled() {
  const frmDirectConnect* f = frmDirectConnect::loaded();
  return f && f->m_Cancel;
}

void showProgress(const QString& caption) {
  frmDirectConnect& f = frmDirectConnect::load();
  if (!caption.isEmpty()) f.setWindowTitle(caption);
  f.show();
}

void closeProgress() {
  if (frmDirectConnect* f = frmDirectConnect::loaded()) f->close();
}

void takeEntryLinkSettings(db::Recordset& rs, clsComm& comm) {
  comm.BaudRate(fieldInt32(rs, "Baud_Rate"));
  comm.Parity(fieldText(rs, "Parity"));
  comm.DataBits(fieldInt16(rs, "Data_Bits"));
  comm.StopBits(fieldSingle(rs, "Stop_Bits"));
  comm.NumRetries(fieldInt16(rs, "Num_Retries"));
  comm.KeyOnDelay(fieldSingle(rs, "Tx_Delay"));
  comm.KeyOffDelay(fieldSingle(rs, "Key_Off_Delay"));
  comm.TotalTimeoutConstant(fieldSingle(rs, "Timeout"));
  comm.TcpIpAddress(fieldText(rs, "IP_Address").trimmed());
  const db::Value ipPort = rs.Fields(QStringLiteral("IP_PortNumber")).Value();
  comm.TcpIpPort(ipPort.isNull() ? 0 : rt::cLng(ipPort.toDouble()));
}

bool takeEntryModem(db::Recordset& rs, clsComm& comm, const clsKiv& kiv) {
  const QString modemName = fieldText(rs, "Modem_Name");
  const auto refuse = [&kiv](const char* text) {
    AddConnectNote(kiv, QString::fromLatin1(text));
    return false;
  };
  if (gNumModems() <= 0) return refuse("There are no modems available on this system.");
  if (modemName.isEmpty()) return refuse("There is no modem specified for this connection.");
  if (!gModemNames().mid(0, gNumModems()).contains(modemName))
    return refuse("The specified modem for this connection is not available.");
  comm.ModemName(modemName);
  comm.PhoneNumber(fieldText(rs, "LongerPhoneNumber").trimmed());
  comm.InitString(fieldText(rs, "Init_String"));
  const db::Value useInit = rs.Fields(QStringLiteral("Use_Override_Init_String")).Value();
  comm.UseInitString(useInit.isNull() ? 0 : rt::cInt(useInit.toDouble()));
  return true;
}

}  // namespace connectsteps

// --- the direct-connect search ---------------------------------------------------------

namespace {

using namespace connectsteps;

// Baud rates of the direct-connect search, in the order they are tried.
constexpr std::array<qint32, 8> kDirectConnectRates = {19200, 9600, 115200, 57600, 38400, 4800, 2400, 1200};

// Default addresses of a direct connect: the device's and the program's.
constexpr qint16 kDefaultKivAddress = 240, kDefaultKivGroup = 240;
constexpr qint16 kDefaultAppAddress = 3, kDefaultAppGroup = 1;

ConfigDataStore& cacheOf(const clsKiv& kiv) {
  const std::shared_ptr<ConfigDataStore> data = kiv.ConfigData();
  if (!data) throw rt::Error(91);
  return *data;
}

// The direct-connect search: every PC port at every rate of the list, until a
// device at the default addresses answers the configuration request.
bool DirectConnect(clsKiv& kiv) {
  bool found = false;
  try {
    ConfigDataStore& data = cacheOf(kiv);
    data.KivAddress(kDefaultKivAddress);
    data.KivGroup(kDefaultKivGroup);
    supported(data.as<RequestAddresses>()).AppAddress(kDefaultAppAddress);
    supported(data.as<RequestAddresses>()).AppGroup(kDefaultAppGroup);

    clsComm& comm = gComm();
    comm.Parity(QStringLiteral("N"));
    comm.DataBits(8);
    comm.StopBits(1.0f);
    // The very first attempt gets one retry; every later one none.
    comm.NumRetries(1);

    bool cancelled = false;
    const int ports = std::min<int>(gNumCommPorts(), static_cast<int>(gCommPortNumbers().size()));
    for (int i = 0; i < ports && !found && !cancelled; ++i) {
      const qint16 port = gCommPortNumbers()[i];
      setProgressLabel(3, QString::number(port));
      comm.CommPort(port);
      for (const qint32 rate : kDirectConnectRates) {
        setProgressLabel(4, QString::number(rate));
        comm.BaudRate(rate);
        if (commForm().OpenCommPort(-1, false)) {
          frame::Buffer rx{};
          int rxLen = 0;
          if (kiv.ReadConfig(rx, rxLen, true) == 0) {
            found = true;
            break;
          }
        }
        app::doEvents();
        if (progressCancelled()) {
          cancelled = true;
          break;
        }
        comm.NumRetries(0);
      }
    }
    setProgressLabel(0, cancelled ? QStringLiteral("CANCELLED")
                        : found   ? QStringLiteral("CONNECTED")
                                  : QStringLiteral("Unable to connect."));
  } catch (const rt::Error& e) {
    // Noted on the device object for the connect to tell.
    AddPlainConnectNote(kiv, rt::errorReportText(QStringLiteral("Direct Connect: Error "), e));
  }
  return found;
}

}  // namespace

bool DirectConnectSearch(clsKiv& kiv) { return DirectConnect(kiv); }
