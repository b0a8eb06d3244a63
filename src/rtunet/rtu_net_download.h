// The download of one device's exports and imports into the export table
// (point type 174) and import table (point type 175) of its network radio
// module: the changed entries of the design written in batches that fit one
// request, data IDs given where the design has none, what each successful
// send carried marked in the design, and a device behind the access point
// warm-started after its writes. Free of any window: the window gives the
// design, the working network database and its routing.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>

#include "device/rtu_net_remote_requests.h"
#include "dictionary/parameter_value.h"
#include "rtunet/rtu_net_design.h"

class ViewAccess;
namespace db {
class Connection;
}

namespace rtunet {

// The point types of the module's tables.
constexpr qint16 kExportTable = 174;
constexpr qint16 kImportTable = 175;
// A request carries entries up to this byte position, counted from 1.
constexpr int kDownloadBound = 230;
// A data ID is a sequence number plus 16384 times the type code of its value.
constexpr qint32 kDataIdTypeStep = 16384;

// One device's batch, shared by its exports' and imports' downloads so that
// both go in as few requests as the bound allows.
struct DownloadBatch {
  qint16 iDevice = 0;
  qint16 iMsgIndex = 1;   // byte position reached in the request being filled
  qint16 iNumRows = 0;    // rows queued in mTlpList
  QStringList colDone;    // "kind,number,action" of each item queued
  qint16 iNumWrites = 0;  // writes queued for the device since its download began
};

// What the downloads take from the window.
struct DownloadContext {
  RtuNetDesign* design = nullptr;  // mExports, mImports, mDevices, mNetworkId
  db::Connection* cn = nullptr;    // the working network configuration database
  // The view of network device n (1: the window's own), or null.
  std::function<ViewAccess*(qint16 device)> remoteView;
  // The view of the source device n of an import, made (read) when it has
  // none yet; unset: remoteView.
  std::function<ViewAccess*(qint16 device)> sourceView;
  // The address of device n for the routing.
  std::function<::RtuNetAccessRecord(qint16 device)> accessTo;
  // The window's routing of a write (0: written).
  std::function<qint16(const ::RtuNetAccessRecord& access, const ParameterList& list)> setValues;
  // One export or import marked (the progress).
  std::function<void()> progressStep;
  // False once the window is gone: nothing more is done.
  std::function<bool()> ownerOpen;
  // The window is read-only: every download refuses.
  bool readOnly = false;
  // The caller's name in error reports.
  QString formName = QStringLiteral("frmRtuNetwork");
  // The queue of writes (the window's mTlpList).
  ParameterList mTlpList;
};

// The type code of a data type name: 0 for "FL" and "FLP", 2 for
// "DOUBLE", 1 for any other (also "?", a parameter not found).
int dataIdTypeCode(const QString& dataTypeName);

// The changed exports whose source is the device, queued into the batch;
// the last rows are left queued for DownloadImports. False when a look-up, a
// data ID or a send failed (said in a message); then nothing more is sent.
bool DownloadExports(DownloadContext& context, DownloadBatch& batch);
// The changed imports whose destination is the device, queued after the
// exports; what is left is sent, and a device behind the access point that
// took writes is warm-started. False when a look-up, a data ID, a send
// of configuration rows or the warm start failed.
bool DownloadImports(DownloadContext& context, DownloadBatch& batch);
// Applies the markers of one successful send, in order: a removal sent frees
// the item, a definition sent marks it downloaded and no longer modified.
void SetDownloadOk(DownloadContext& context, qint16 device, QStringList& colDone);

// The warm start of a device behind the access point: one row, value 1.
ParameterList warmStartRequest(qint16 kivType);

}  // namespace rtunet
