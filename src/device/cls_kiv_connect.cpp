// clsKiv::Connect: opens the link to one device and lets it be identified,
// for a saved directory entry, for the link settings gComm already holds, or
// by direct connect: a search of the PC's serial ports at a list of baud
// rates for a device at the default addresses (connect_services.cpp).
#include "device/cls_kiv.h"
#include "device/connect_steps_p.h"

#include "app/clock.h"
#include "device/device_link_facts.h"
#include "dictionary/config_data_store.h"
#include "dictionary/feature_support.h"
#include "link/cls_comm.h"
#include "link/frm_comm.h"
#include "link/status_line.h"
#include "runtime/error.h"

using namespace connectsteps;

bool clsKiv::Connect(qint32 lKivId) {
  ForgetConnectNotes(*this);
  try {
    takeSession();
    clsComm& comm = link();
    if (lKivId < 0 && !connectByDirectSearch(comm)) return false;
    if (lKivId > 0 && !takeDirectoryEntry(lKivId, comm)) return false;
    return openAndIdentify(lKivId, comm);
  } catch (const rt::Error& e) {
    closeProgress();
    AddPlainConnectNote(*this, rt::errorReportText(QStringLiteral("Connect: Error "), e));
    return false;
  }
}

bool clsKiv::connectByDirectSearch(clsComm& comm) {
  KivDirectoryLink& directory = kivDirectoryLink();
  comm.TotalTimeoutConstant(directory.DirectConnectTimeout());
  db::Recordset& rs = commDefRecordset();
  if (moveToDirectConnectRow(rs)) {
    comm.KeyOnDelay(fieldSingle(rs, "Tx_Delay"));
    comm.KeyOffDelay(fieldSingle(rs, "Key_Off_Delay"));
    comm.TotalTimeoutConstant(fieldSingle(rs, "Timeout"));
  }
  showProgress();
  app::doEvents();
  const bool found = DirectConnectSearch(*this);
  app::delay(kProgressWaitMs);
  closeProgress();
  if (!found) {
    directory.setConnectedKivId(-99);
    return false;
  }
  comm.NumRetries(directory.DirectConnectRetries());
  return true;
}

bool clsKiv::takeDirectoryEntry(qint32 lKivId, clsComm& comm) {
  db::Recordset& rs = commDefRecordset();
  rs.Filter(QStringLiteral("[KivID] = ") + QString::number(lKivId));
  if (rs.Eof()) {
    AddPlainConnectNote(*this,
                        QStringLiteral("Can't find Comm Definition in database for DeviceID ") + QString::number(lKivId));
    return false;
  }

  const qint16 commPort = fieldInt16(rs, "Comm_Port");
  if (commPort >= 1) {
    refreshPcCommPorts();
    const QList<qint16> present = gCommPortNumbers().mid(0, std::max<int>(0, gNumCommPorts()));
    if (!present.contains(commPort)) {
      AddConnectNote(*this, QStringLiteral("COM") + QString::number(commPort) + QStringLiteral(" is not configured on this PC."));
      return false;
    }
  }

  ConfigDataStore& d = data();
  d.KivAddress(fieldInt16(rs, "Kiv_Addr"));
  d.KivGroup(fieldInt16(rs, "Kiv_Group"));
  cache<RequestAddresses>().AppAddress(fieldInt16(rs, "App_Addr"));
  cache<RequestAddresses>().AppGroup(fieldInt16(rs, "App_Group"));

  comm.CommPort(commPort != 0 ? commPort : qint16(0));
  if (commPort == 0 && !takeEntryModem(rs, comm, *this)) return false;
  takeEntryLinkSettings(rs, comm);
  return probeSerialEntry(lKivId, comm);
}

bool clsKiv::probeSerialEntry(qint32 lKivId, clsComm& comm) {
  // A serial entry is probed first, so that a device that does not answer
  // is reported before the identification starts.
  if (comm.CommPort() < 1 || !commForm().OpenCommPort(lKivId, false)) return true;
  showProgress(QStringLiteral("Connect"));
  app::doEvents();
  setProgressLabel(3, QString::number(comm.CommPort()));
  setProgressLabel(4, QString::number(comm.BaudRate()));
  frame::Buffer rx{};
  int rxLen = 0;
  const qint16 result = ReadConfig(rx, rxLen, true);
  const bool cancelled = progressCancelled();
  setProgressLabel(0, cancelled      ? QStringLiteral("CANCELLED")
                      : result != 0  ? QStringLiteral("Unable to connect.")
                                     : QStringLiteral("CONNECTED"));
  app::delay(kProgressWaitMs);
  closeProgress();
  return !cancelled && result == 0;
}

bool clsKiv::openAndIdentify(qint32 lKivId, clsComm& comm) {
  if (commForm().OpenCommPort(lKivId, false)) {
    // A modem dialled by the telephony service is still calling: the
    // communication form identifies the device when the call connects.
    if (comm.CommPort() == 0 && comm.UseInitString() != 1) return true;
    if (!ReadInitialKivInfo(false)) return false;
    setHasConnected(true);
    return true;
  }
  // Why the link did not open is the connecting window's to tell.
  if (const rt::Failure* failure = commForm().openFailure()) AddConnectNote(*this, failure->sentence);
  if (comm.CommPort() >= 1)
    KivReadWriteSupport::UpdateStatusBar(QStringLiteral("Open Comm Port FAILED"));
  else if (comm.CommPort() < 0)
    KivReadWriteSupport::UpdateStatusBar(QStringLiteral("No Response From Device"));
  return false;
}
