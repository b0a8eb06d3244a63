// frmRtuNetwork: the user point types of the network's devices. A user
// program in a device adds point types the dictionary does not know; the
// window reads their descriptions and parameter definitions from the device
// through the access point (the Marlix 237 from its template points and
// their records, opcode 123; every other type as one definition block in
// pieces, opcode 100 kind 2) into the device view's user data points, so
// that the design names and converts them like any other, and restores
// their owners from the network file.
#include "rtunet/frm_rtu_network.h"
#include "formkit/failure_sentence.h"
#include "formkit/dictionary_rows.h"

#include "db/recordset.h"
#include "db/transaction.h"
#include "device/device_opcodes.h"
#include "device/kiv_user_program_db.h"
#include "device/user_point_definition.h"
#include "dictionary/config_data_store.h"
#include "dictionary/config_source.h"
#include "dictionary/db_support.h"
#include "dictionary/feature_support.h"
#include "dictionary/point_type_numbers.h"
#include "dictionary/tlp_text.h"
#include "dictionary/user_data_points.h"
#include "dictionary/user_display_tables.h"
#include "dictionary/view_access.h"
#include "link/status_line.h"
#include "rtunet/rtu_net_config_file.h"
#include "rtunet/rtu_net_parameters.h"
#include "runtime/ansi.h"
#include "runtime/error.h"
#include "ui/interaction.h"
#include "views/config_file_tables.h"
#include "runtime/line_break.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr qint16 kTemplatePointType = 21;
constexpr std::uint8_t kKindDefinition = 2;
constexpr int kDefinitionsPerRequest = 6;
// The inner reply of a definition piece: kind, point type, the block's total
// (4 bytes), the piece's offset (4 bytes), its byte count and its bytes.
constexpr int kPieceTotal = 2;
constexpr int kPieceCount = 10;
constexpr int kPieceBytes = 11;
// The header record's place in a block: its head (6 bytes) then the body,
// whose bytes 8 and 9 are the point type and the parameter count.
constexpr int kBlockPointType = 14;
constexpr int kBlockCount = 15;

void warn(const QString& text) { ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning); }

QString number(int n) { return QString::number(n); }

std::shared_ptr<clsUserDataPoint> userPointOf(const clsUserDataPoints& points, qint16 pointType, int* position) {
  int k = 0;
  for (const auto& p : points) {
    ++k;
    if (p && p->PointType == pointType) {
      if (position) *position = k;
      return p;
    }
  }
  if (position) *position = 0;
  return nullptr;
}

// The view's dictionary looked up afresh, so that it holds its user data points.
void refreshDictionary(ConfigDataStore& data) { FormFuncs::reloadDictionaryRows(data); }

quint32 littleEndian32(const QByteArray& b, int at) {
  quint32 v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(b[at + i]);
  return v;
}

}  // namespace

qint16 frmRtuNetwork::reportedKivType(qint16 device) {
  // The device's own configuration says its type (a Marlix 237 reporting the
  // 523 family is 10 already); the access point's list says it only when
  // the device has no view yet.
  if (ViewAccess* view = CRemoteView(device)) return view->KivType();
  return state_.hasDevice(device) ? state_.mDevices[static_cast<std::size_t>(device)].KivType : qint16(0);
}

std::vector<qint16> frmRtuNetwork::UserPointTypeList(qint16 device) {
  std::vector<qint16> out;
  try {
    if (!state_.hasDevice(device)) return out;
    const rtunet::RtuNetDeviceRecord& record = state_.mDevices[static_cast<std::size_t>(device)];
    if (device > 1 && record.ConfigBytes.size() <= 1) return out;
    ViewAccess* view = CRemoteView(device);
    ConfigSource* config = view ? view->Config() : nullptr;
    if (!config) return out;
    const qint16 type = view->KivType();
    for (qint16 pt = 1; pt <= 255; ++pt)
      if (FormFuncs::IsUserDefinedPointType(type, pt) && config->NumPoints(pt) > 0) out.push_back(pt);
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":UserPointTypeList Error "), e, ui::Icon::Warning);
  }
  return out;
}

std::vector<qint16> frmRtuNetwork::UserProgramList(qint16 device) {
  std::vector<qint16> out;
  ViewAccess* view = CRemoteView(device);
  ConfigSource* config = view ? view->Config() : nullptr;
  if (!config) return out;
  const qint16 n = config->NumPoints(pointtype::kUserProgram);
  if (n < 1) return out;
  ParameterList list;
  for (qint16 i = 0; i < n; ++i) list.push_back({{pointtype::kUserProgram, static_cast<qint16>(i + 1), 6}, {}});
  const QString status = QStringLiteral("Reading User Program list from device ") + number(device);
  if (rtunet::RtuGetParameterValues(route(), accessTo(device), list, status) != 0) return out;
  for (qint16 i = 0; i < n; ++i)
    if (leadingNumberOf(list[static_cast<std::size_t>(i)].value) != 0) out.push_back(i);
  return out;
}

QString frmRtuNetwork::UserPointTypeDescription(qint16 device, qint16 pointType, bool& showFailures) {
  try {
    ViewAccess* view = CRemoteView(device);
    ConfigDataStore* data = view ? view->ConfigData() : nullptr;
    if (clsUserDataPoints* points = data ? data->UserDataPoints() : nullptr)
      if (const auto p = userPointOf(*points, pointType, nullptr)) return p->Description;
    return UserPointTypeDescriptionRead(device, pointType, showFailures);
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":UserPointTypeDescription Error "), e, ui::Icon::Warning);
    return QString();
  }
}

QString frmRtuNetwork::UserPointTypeDescriptionRead(qint16 device, qint16 pointType, bool showFailures) {
  // Device 1 is the window's own view: identification read its user point types.
  if (!state_.mOnline || device < 2 || !state_.hasDevice(device)) return QString();
  if (reportedKivType(device) == 10) return UserPointTypeDescriptionRead_237(device, pointType, showFailures);
  return UserPointTypeDescriptionRead_960(device, pointType, showFailures);
}

QString frmRtuNetwork::enterUserPointType(qint16 device, ViewAccess& view, ConfigDataStore& data,
                                          clsUserDataPoints& points, qint16 pointType, const QString& description,
                                          qint16 count) {
  const auto udp = points.Add(QStringLiteral("UDP") + number(points.Count()), pointType, description, count);
  if (!udp) return QString();
  refreshDictionary(data);
  udp->PointType = pointType;
  udp->Description = description;
  udp->NumberOfParameters = count;
  udp->PointTypeType = supported(data.as<UserDisplayTables>()).KivPointTypeType(pointType);
  if (ConfigSource* config = view.Config()) keepUserProgramsOf(device, *config);
  KivReadWriteSupport::UpdateStatusBar(QString());
  MarkDesignChanged();
  return description;
}

QString frmRtuNetwork::UserPointTypeDescriptionRead_237(qint16 device, qint16 pointType, bool showFailures) {
  ui::FormRef<frmRtuNetwork> self(this);
  const QString status = QStringLiteral("Reading User Data parameters for Point Type ") + number(pointType) +
                         QStringLiteral(" from device ") + number(device);
  const QString failed = QStringLiteral("Read User Point Type ") + number(pointType) + QStringLiteral(" parameters FAILED.");
  try {
    KivReadWriteSupport::UpdateStatusBar(status);
    const int index = userpoints::templateIndexOf(pointType);
    std::optional<ParameterList> values;
    if (index >= 0 && index <= 254)
      values = rtunet::RtuGetPointData(route(), accessTo(device), kTemplatePointType, static_cast<qint16>(index + 1),
                                       status);
    if (!self) return QString();
    const qint16 count = values && values->size() >= 3 ? wholeNumberOf((*values)[2].value) : qint16(-1);
    ViewAccess* view = CRemoteView(device);
    ConfigDataStore* data = view ? view->ConfigData() : nullptr;
    clsUserDataPoints* points = data ? data->UserDataPoints() : nullptr;
    // A point that brings no description or no count of 0 to 255 names no user point type.
    if (!values || values->size() < 3 || count < 0 || count > 255 || !points) {
      if (showFailures) {
        KivReadWriteSupport::UpdateStatusBar(failed);
        warn(failed);
      }
      return QString();
    }
    KivReadWriteSupport::UpdateStatusBar(status);
    // The description is a text field of its own length: its fill is no part of the name.
    const QString description = (*values)[0].value.toText(nullptr).trimmed();
    return enterUserPointType(device, *view, *data, *points, pointType, description, count);
  } catch (const rt::Error& e) {
    if (self) ui::reportError(QStringLiteral("UserPointTypeDescriptionRead_237 Error "), e, ui::Icon::Warning);
    return QString();
  }
}

namespace {

// One piece of a definition block: its bytes and the block's announced total.
struct DefinitionPiece {
  QByteArray bytes;
  quint32 total = 0;
};

}  // namespace

// One request of a definition block piece at `offset` through the access
// point; 0 and the piece, or the exchange's failure (-1 for a reply that
// does not hold the bytes it announces).
static qint16 readDefinitionPiece(frmRtuNetwork& w, qint16 device, qint16 pointType, quint32 offset,
                                  DefinitionPiece& piece) {
  QByteArray data;
  data.append(static_cast<char>(kKindDefinition));
  data.append(static_cast<char>(pointType));
  for (int b = 0; b < 4; ++b) data.append(static_cast<char>((offset >> (8 * b)) & 0xFF));
  QByteArray reply;
  const qint16 r = w.RtuSendMessage(w.accessTo(device), opcode::kUserData, data, reply);
  if (r != 0) return r;
  if (reply.size() < kPieceBytes) return -1;
  const int n = static_cast<std::uint8_t>(reply[kPieceCount]);
  if (kPieceBytes + n > reply.size()) return -1;
  piece.total = littleEndian32(reply, kPieceTotal);
  piece.bytes = reply.mid(kPieceBytes, n);
  return 0;
}

QString frmRtuNetwork::UserPointTypeDescriptionRead_960(qint16 device, qint16 pointType, bool showFailures) {
  ui::FormRef<frmRtuNetwork> self(this);
  const QString status = QStringLiteral("Reading User Data parameters for Point Type ") + number(pointType) +
                         QStringLiteral(" from device ") + number(device);
  const QString failedText =
      QStringLiteral("Read User Point Type ") + number(pointType) + QStringLiteral(" parameters FAILED.");
  const auto failed = [&]() {
    if (self && showFailures) {
      KivReadWriteSupport::UpdateStatusBar(failedText);
      warn(failedText);
    }
    return QString();
  };
  try {
    if (pointType < 0 || pointType > 255) return failed();
    KivReadWriteSupport::UpdateStatusBar(status);
    DefinitionPiece head;
    if (readDefinitionPiece(*this, device, pointType, 0, head) != 0 || !self) return failed();
    KivReadWriteSupport::UpdateStatusBar(status);
    // The first piece must hold the header record's point type and count, of the point type asked for.
    if (head.bytes.size() <= kBlockCount || static_cast<std::uint8_t>(head.bytes[kBlockPointType]) != pointType)
      return failed();
    const int n = static_cast<std::uint8_t>(head.bytes[kBlockCount]);
    // The names record follows the header (13 bytes) and the two records of n bytes.
    const quint32 namesAt = static_cast<quint32>(2 * n + 31);
    if (namesAt + 7 > head.total) return failed();
    DefinitionPiece names;
    if (readDefinitionPiece(*this, device, pointType, namesAt, names) != 0 || !self) return failed();
    KivReadWriteSupport::UpdateStatusBar(status);
    if (names.bytes.size() < 7) return failed();
    const int length = static_cast<std::uint8_t>(names.bytes[6]);
    if (7 + length > names.bytes.size()) return failed();
    const QString description = rt::fromAnsi(names.bytes.mid(7, length));
    ViewAccess* view = CRemoteView(device);
    ConfigDataStore* data = view ? view->ConfigData() : nullptr;
    clsUserDataPoints* points = data ? data->UserDataPoints() : nullptr;
    if (!points) return failed();
    return enterUserPointType(device, *view, *data, *points, pointType, description, static_cast<qint16>(n));
  } catch (const rt::Error& e) {
    if (self) ui::reportError(QStringLiteral("UserPointTypeDescriptionRead_960 Error "), e, ui::Icon::Warning);
    return QString();
  }
}

bool frmRtuNetwork::UserParametersRead(qint16 device, qint16 pointType) {
  try {
    if (!state_.mOnline || device < 2 || !state_.hasDevice(device)) return false;
    if (reportedKivType(device) == 10) return UserParametersRead_237(device, pointType);
    return UserParametersRead_960(device, pointType);
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":UserParametersRead Error "), e, ui::Icon::Warning);
    return false;
  }
}

bool frmRtuNetwork::UserParametersRead_237(qint16 device, qint16 pointType) {
  ui::FormRef<frmRtuNetwork> self(this);
  const QString failed = QStringLiteral("Read User Data parameter definition for Point Type ") + number(pointType) +
                         QStringLiteral(" - FAILED.");
  try {
    ViewAccess* view = CRemoteView(device);
    ConfigDataStore* data = view ? view->ConfigData() : nullptr;
    clsUserDataPoints* points = data ? data->UserDataPoints() : nullptr;
    int udpIndex = 0;
    const auto udp = points ? userPointOf(*points, pointType, &udpIndex) : nullptr;
    const int total = udp ? udp->NumberOfParameters : 0;
    const int index = userpoints::templateIndexOf(pointType);
    if (total <= 0 || index < 0 || index > 255) return false;
    const QString base = QStringLiteral("Reading User Data parameter definition for Point Type ") + number(pointType);
    // Every piece is read before anything is stored: a read that fails part
    // way keeps none of its definitions.
    std::vector<UserParameterDef> read;
    for (int next = 0; next < total;) {
      const int asked = std::min(total - next, kDefinitionsPerRequest);
      const QString progress = base + QStringLiteral(", Parameter ") + number(next) + QStringLiteral(" of ") + number(total);
      KivReadWriteSupport::UpdateStatusBar(progress);
      QByteArray request;
      request.append(static_cast<char>(index));
      request.append(static_cast<char>(next));
      request.append(static_cast<char>(asked));
      QByteArray reply;
      const qint16 r = RtuSendMessage(accessTo(device), opcode::kTemplateData, request, reply);
      if (!self) return false;
      KivReadWriteSupport::UpdateStatusBar(progress);
      bool whole = r == 0 && reply.size() >= 1 + userpoints::kTemplateRecordSize * asked;
      for (int k = 0; whole && k < asked; ++k) {
        UserParameterDef def = userpoints::templateRecordDef(reply.constData() + 1 + userpoints::kTemplateRecordSize * k);
        // A record of another point type or parameter is not the one asked for.
        if (def[0].toInt() != pointType || def[7].toInt() != next + k) whole = false;
        def[5] = device;
        read.push_back(def);
      }
      if (!whole) {
        KivReadWriteSupport::UpdateStatusBar(QString());
        warn(failed);
        return false;
      }
      next += asked;
    }
    {
      // The set is the device view's, which stays current while the definitions are stored.
      ViewAccess* current = CRemoteView(device);
      ConfigDataStore* d = current ? current->ConfigData() : nullptr;
      clsUserDataPoints* set = d ? d->UserDataPoints() : nullptr;
      if (!set) return false;
      db::Transaction transaction(set->cnUdpDb());
      for (const UserParameterDef& def : read) set->StoreParameterDef(static_cast<qint16>(udpIndex), def);
      transaction.commit();
    }
    if (ViewAccess* current = CRemoteView(device))
      if (ConfigDataStore* d = current->ConfigData())
        if (clsUserDataPoints* set = d->UserDataPoints())
          if (const auto rs = set->rsParameters()) rs->Requery();
    KivReadWriteSupport::UpdateStatusBar(QString());
    return true;
  } catch (const rt::Error& e) {
    if (self) ui::reportError(Name() + QStringLiteral(":UserParametersRead_237 Error "), e, ui::Icon::Warning);
    return false;
  }
}

bool frmRtuNetwork::UserParametersRead_960(qint16 device, qint16 pointType) {
  ui::FormRef<frmRtuNetwork> self(this);
  try {
    if (pointType < 0 || pointType > 255) return false;
    const QString base = QStringLiteral("Reading User Data parameter definition for Point Type ") + number(pointType);
    KivReadWriteSupport::UpdateStatusBar(base);
    DefinitionPiece piece;
    const bool first = readDefinitionPiece(*this, device, pointType, 0, piece) == 0;
    if (!self) return false;
    // The total drives the block's size: it must be one the device can hold,
    // and each piece must lie inside it.
    if (!first || piece.total == 0 || piece.total > userpoints::kMaxDefinitionLength ||
        static_cast<quint32>(piece.bytes.size()) > piece.total) {
      KivReadWriteSupport::UpdateStatusBar(QString());
      warn(QStringLiteral("Read User Data parameter definition for Point Type ") + number(pointType) +
           QStringLiteral(" - FAILED."));
      return false;
    }
    const quint32 total = piece.total;
    QByteArray block;
    block.reserve(static_cast<qsizetype>(total));
    block.append(piece.bytes);
    while (static_cast<quint32>(block.size()) < total) {
      const quint32 offset = static_cast<quint32>(block.size());
      const bool got = readDefinitionPiece(*this, device, pointType, offset, piece) == 0;
      if (!self) return false;
      // A piece that brings nothing would ask for the same bytes for ever;
      // one past the total, or of another total, is not of this block.
      if (!got || piece.bytes.isEmpty() || piece.total != total ||
          offset + static_cast<quint32>(piece.bytes.size()) > total) {
        KivReadWriteSupport::UpdateStatusBar(QString());
        warn(QStringLiteral("Read User Point Definition FAILED."));
        return false;
      }
      block.append(piece.bytes);
      KivReadWriteSupport::UpdateStatusBar(base + QStringLiteral(", bytes ") + QString::number(block.size()) +
                                           QStringLiteral(" of ") + QString::number(total));
    }
    const userpoints::Definition960 def = userpoints::parseDefinition960(block);
    // A header of another point type is another definition.
    if (def.pointType != pointType) {
      KivReadWriteSupport::UpdateStatusBar(QString());
      return false;
    }
    ViewAccess* view = CRemoteView(device);
    ConfigDataStore* data = view ? view->ConfigData() : nullptr;
    clsUserDataPoints* points = data ? data->UserDataPoints() : nullptr;
    if (!points) return false;
    int udpIndex = 0;
    if (!userPointOf(*points, pointType, &udpIndex)) {
      // A point type the set does not hold yet gets its own entry, so that
      // its definitions belong to it.
      const auto udp = points->Add(QStringLiteral("UDP") + number(points->Count()), pointType,
                                   def.descriptions.value(0), static_cast<qint16>(def.count));
      if (!udp) return false;
      udp->Description = def.descriptions.value(0);
      udp->NumberOfParameters = static_cast<qint16>(def.count);
      udp->PointType = pointType;
      udp->PointTypeType = supported(data->as<UserDisplayTables>()).KivPointTypeType(pointType);
      udpIndex = points->Count();
    }
    // All of the definitions or none, and one write of the scratch database for them.
    db::Transaction transaction(points->cnUdpDb());
    for (int k = 0; k < def.count; ++k)
      points->StoreParameterDef_960(static_cast<qint16>(udpIndex), userpoints::parameterDef960(def, k, pointType, device));
    transaction.commit();
    KivReadWriteSupport::UpdateStatusBar(QString());
    return true;
  } catch (const rt::Error& e) {
    if (self) {
      KivReadWriteSupport::UpdateStatusBar(QString());
      ui::reportError(QStringLiteral("UserParametersRead_960 Error "), e, ui::Icon::Warning);
    }
    return false;
  }
}

bool frmRtuNetwork::UserPointTypeGetFromNcf(qint16 device) {
  try {
    ViewAccess* view = CRemoteView(device);
    ConfigDataStore* data = view ? view->ConfigData() : nullptr;
    if (!data || !netConfig_) return true;
    std::vector<std::uint8_t> table(256, 255);
    clsUserDataPoints* points = data->UserDataPoints();
    int count = points ? points->Count() : 0;
    QStringList skipped;
    ConfigFileTables tables(netConfig_->connection());
    for (const ConfigFileTables::HeaderValue& row : tables.valuesUnder(device, kTemplatePointType)) {
      if (row.parameter != 3) continue;
      ++count;
      const std::optional<double> value = rtunet::numberOfText(row.value.text());
      if (row.pointNumber < 0 || row.pointNumber > 255 || !value || *value < 0 || *value > 255 ||
          *value != std::floor(*value)) {
        skipped << QStringLiteral("Point Type %1, Parameter 3 = \"%2\"").arg(row.pointNumber).arg(row.value.text());
        continue;
      }
      table[static_cast<std::size_t>(row.pointNumber)] = static_cast<std::uint8_t>(*value);
    }
    if (!skipped.isEmpty())
      ui::msgBox(Name() + QStringLiteral(":UserPointTypeGetFromNcf: device ") + number(device) +
                     QStringLiteral(": rows of the network file out of range were skipped:\r\n") +
                     skipped.join(rt::kCrLf),
                 ui::Buttons::OK, ui::Icon::Warning);
    if (count >= 1) supported(data->as<UserDisplayTables>()).StoreKivPointTypeType(table);
    // A skipped row leaves its point type's owner unknown.
    setOwnersKnown(device, skipped.isEmpty());
  } catch (const rt::Error& e) {
    setOwnersKnown(device, false);
    ui::reportError(Name() + QStringLiteral(":UserPointTypeGetFromNcf Error "), e, ui::Icon::Warning);
  }
  return true;
}

void frmRtuNetwork::setOwnersKnown(qint16 device, bool known) {
  const auto at = std::find(ownersUnknown_.begin(), ownersUnknown_.end(), device);
  if (known && at != ownersUnknown_.end()) ownersUnknown_.erase(at);
  if (!known && at == ownersUnknown_.end()) ownersUnknown_.push_back(device);
}

void frmRtuNetwork::keepUserProgramsOf(qint16 device, ConfigSource& config) {
  if (std::find(ownersUnknown_.begin(), ownersUnknown_.end(), device) != ownersUnknown_.end()) return;
  if (const std::optional<rt::Failure> failure = UserProgramDbSupport::UserProgramDbDataPut(config))
    FormFuncs::tellFailure(&*failure);
}

std::vector<std::pair<qint16, QString>> frmRtuNetwork::UserPointTypeGroups(qint16 device, bool showFailures) {
  std::vector<std::pair<qint16, QString>> out;
  ui::FormRef<frmRtuNetwork> self(this);
  for (qint16 pt : UserPointTypeList(device)) {
    bool show = showFailures;
    const QString description = UserPointTypeDescription(device, pt, show);
    if (!self) return {};
    out.emplace_back(pt, description.trimmed());
  }
  return out;
}

void frmRtuNetwork::userDefinitionsRead(qint16 device) {
  try {
    ViewAccess* view = CRemoteView(device);
    ConfigDataStore* data = view ? view->ConfigData() : nullptr;
    clsUserDataPoints* points = data ? data->UserDataPoints() : nullptr;
    if (!points) return;
    if (const auto rs = points->rsParameters()) rs->Requery();
    refreshDictionary(*data);
    // The next view of a device running the same program takes them from there.
    if (ConfigSource* config = view->Config()) keepUserProgramsOf(device, *config);
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":GetParameterList Error "), e, ui::Icon::Warning);
  }
}
