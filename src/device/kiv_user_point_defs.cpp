// KivUserDataRequests: the definitions of the user point types that user programs add to
// a device, read into the view's user data points: the older families ask for
// each type's template (opcode 167) and its parameter records (opcode 123);
// the flagship family sends each definition whole, in chunks (opcode 100),
// in a tagged layout of entries.
#include "device/kiv_user_data_requests.h"

#include "device/cls_kiv_request_support.h"
#include "device/kiv_support_960.h"
#include "dictionary/config_data_store.h"
#include "dictionary/device_families.h"
#include "dictionary/tlp_text.h"
#include "dictionary/user_data_points.h"
#include "link/status_line.h"
#include "runtime/ansi.h"
#include "runtime/error.h"
#include "runtime/version_text.h"
#include "ui/interaction.h"
#include "dictionary/feature_support.h"
#include "dictionary/user_display_tables.h"

#include <algorithm>
#include "device/device_opcodes.h"

namespace {

constexpr std::uint8_t kKindPointTypeDefinition = 2;
constexpr std::uint8_t kTemplatePointType = 21;
constexpr int kParametersPerRequest = 7;
constexpr int kRecordSize = 34;
// The definition's read position is a 16-bit signed counter on the device side.
constexpr qint64 kMaxDefinitionLength = 32767;

bool known(const clsUserDataPoints& points, int pointType) {
  return std::any_of(points.begin(), points.end(), [pointType](const auto& p) { return p && p->PointType == pointType; });
}

int templateIndexOf(int pointType) { return pointType <= 77 ? pointType - 22 : pointType - 122; }

QString bytesText(const frame::Buffer& buf, int from, int count) {
  return rt::fromAnsi(QByteArray(reinterpret_cast<const char*>(buf.data()) + from, count));
}

void warn(const QString& text) { ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning); }

rt::Error cutShort() {
  return rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("The user point definition from the device is cut short."));
}

// Data type text and length of a data type code of the flagship family's definitions.
std::pair<QString, int> dataType960(int code) {
  static const std::pair<const char*, int> kTypes[] = {
      {"BIN", 1}, {"INT8", 1}, {"INT16", 2}, {"INT32", 4}, {"UINT8", 1}, {"UINT16", 2},
      {"UINT32", 4}, {"FL", 4}, {"TLP", 3}, {"AC", 3}, {"AC", 7}, {"AC", 10},
      {"AC", 12}, {"AC", 20}, {"AC", 30}, {"AC", 40}, {"DOUBLE", 8}, {"TIME", 4}};
  if (code < 0 || code > 17) return {QString(), 0};
  return {QString::fromLatin1(kTypes[code].first), kTypes[code].second};
}

QString access960(int code) {
  switch (code) {
    case 1: return QStringLiteral("R/O");
    case 2: return QStringLiteral("R/W_CNDL");
    case 3: return QStringLiteral("R/W_LOG");
    default: return QStringLiteral("R/W");
  }
}

quint32 bigEndian(const QByteArray& b, qint64 at, int width) {
  if (at < 0 || at + width > b.size()) throw cutShort();
  quint32 v = 0;
  for (int i = 0; i < width; ++i) v = (v << 8) | static_cast<std::uint8_t>(b[at + i]);
  return v;
}

// A flagship definition taken apart.
struct Definition960 {
  bool hasHeader = false;
  int pointType = 0;
  int count = 0;
  std::vector<std::uint8_t> dataTypes, access;
  QStringList descriptions, abbreviations;  // entry 0 the point type's, entry k parameter k - 1's
};

// N + 1 text entries: a length byte, the characters, one byte more.
QStringList textEntries(const QByteArray& value, int count) {
  QStringList out;
  qint64 pos = 0;
  for (int k = 0; k <= count; ++k) {
    if (pos >= value.size()) throw cutShort();
    const int length = static_cast<std::uint8_t>(value[pos]);
    if (pos + 1 + length > value.size()) throw cutShort();
    out << rt::fromAnsi(value.mid(pos + 1, length));
    pos += length + 2;
  }
  return out;
}

Definition960 parseDefinition960(const QByteArray& buffer) {
  Definition960 d;
  qint64 pos = 0;
  while (pos < buffer.size()) {
    const quint32 type = bigEndian(buffer, pos, 2);
    const quint32 length = bigEndian(buffer, pos + 2, 4);
    const qint64 start = pos + 6;
    if (start + static_cast<qint64>(length) > buffer.size()) throw cutShort();
    const QByteArray value = buffer.mid(start, length);
    auto perParameter = [&]() {
      if (!d.hasHeader || value.size() < d.count) throw cutShort();
      std::vector<std::uint8_t> out(value.begin(), value.begin() + d.count);
      return out;
    };
    switch (type) {
      case 1:
        if (value.size() < 10) throw cutShort();
        d = Definition960{};
        d.hasHeader = true;
        d.pointType = static_cast<std::uint8_t>(value[8]);
        d.count = static_cast<std::uint8_t>(value[9]);
        break;
      case 2: d.dataTypes = perParameter(); break;
      case 3: d.access = perParameter(); break;
      case 4:
        if (!d.hasHeader) throw cutShort();
        d.descriptions = textEntries(value, d.count);
        break;
      case 5:
        if (!d.hasHeader) throw cutShort();
        d.abbreviations = textEntries(value, d.count);
        break;
      default: break;  // an entry of another kind is passed over by its length
    }
    pos = start + length;
  }
  if (!d.hasHeader) throw cutShort();
  return d;
}

}  // namespace

void KivUserDataRequests::ReadUserPointDef_230_452(ConfigDataStore& configData) {
  try {
    const qint16 kivType = configData.KivType;
    clsUserDataPoints* points = configData.UserDataPoints();
    if (!points) throw rt::Error(91);
    int next = points->Count();
    const int templateParameters =
        devfamily::isMarlix452(kivType) &&
                !devfamily::atLeast(configData.KivProtocolVersion, devfamily::version::kFourTemplateParameters452)
            ? 3
            : 4;
    QString status;
    // The view's user display tables, asked for where they are read.
    const auto tables = [&configData]() -> const UserDisplayTables& {
      return supported(configData.as<UserDisplayTables>());
    };

    for (int t = 22; t <= 189; ++t) {
      if (!FormFuncs::IsUserDefinedPointType(kivType, static_cast<qint16>(t))) continue;
      if (device().NumPoints(static_cast<qint16>(t), true) <= 0) continue;

      if (known(*points, t)) {
        // Already read (from the user program cache): only its kinds and display are refreshed.
        qint16 display = 255;
        for (int u = 0; u <= 255; ++u) {
          if (tables().KivDisplayPointType(u) == t) {
            display = static_cast<qint16>(u);
            break;
          }
        }
        for (const auto& p : *points) {
          if (!p || p->PointType != t) continue;
          p->PointTypeType = tables().KivPointTypeType(t);
          p->PointTypePointType = tables().KivPointTypePointType(t);
          p->KivDisplayNumber = display;
          break;
        }
        continue;
      }

      const int templateIndex = templateIndexOf(t);
      frame::Buffer tx{}, rx{};
      int rxLen = 0;
      tx[frame::kPosOpcode] = opcode::kReadPoint;
      tx[6] = kTemplatePointType;
      tx[7] = static_cast<std::uint8_t>(templateIndex);
      tx[8] = static_cast<std::uint8_t>(templateParameters);
      tx[9] = 0;
      if (send(tx, 4, rx, rxLen) != 0) continue;
      // A template reply too short to hold the parameter count is not a template.
      if (kivrequest::replyDataEnd(rx, rxLen) <= 34) continue;
      KivReadWriteSupport::UpdateStatusBar(status);
      int nameLength = 0;
      while (nameLength < 20 && rx[10 + nameLength] != 0) ++nameLength;
      const QString description = bytesText(rx, 10, nameLength);
      const int parameterCount = rx[34];

      const QString key = QStringLiteral("UDP") + QString::number(next);
      ++next;
      const auto entry = points->Add(key, static_cast<qint16>(t), description, 0);
      if (!entry) continue;
      entry->Description = description;
      entry->NumberOfParameters = static_cast<qint16>(parameterCount);
      entry->PointType = static_cast<qint16>(t);
      entry->PointTypeType = tables().KivPointTypeType(t);
      entry->PointTypePointType = tables().KivPointTypePointType(t);
      entry->KivDisplayNumber = 255;

      for (int k = 0; k < parameterCount; k += kParametersPerRequest) {
        const int n = std::min(kParametersPerRequest, parameterCount - k);
        status = QStringLiteral("Reading User Data Parameters for ") + description + QStringLiteral(" . . .");
        KivReadWriteSupport::UpdateStatusBar(status);
        frame::Buffer ptx{}, prx{};
        ptx[frame::kPosOpcode] = opcode::kTemplateData;
        ptx[6] = static_cast<std::uint8_t>(templateIndex);
        ptx[7] = static_cast<std::uint8_t>(k);
        ptx[8] = static_cast<std::uint8_t>(n);
        // Every record asked for must be in the reply, or the read has failed.
        const bool ok = send(ptx, 3, prx, rxLen) == 0 && kivrequest::replyDataEnd(prx, rxLen) >= 7 + kRecordSize * n;
        if (!ok) {
          warn(QStringLiteral("Read User Template Data - FAILED."));
          break;
        }
        KivReadWriteSupport::UpdateStatusBar(status);
        for (int i = 0; i < n; ++i) {
          const int base = 7 + kRecordSize * i;
          UserParameterDef def;
          for (int f = 0; f < 8; ++f) def[f] = static_cast<int>(prx[base + f]);
          def[8] = bytesText(prx, base + 8, 6);
          def[9] = bytesText(prx, base + 14, 20);
          points->StoreParameterDef(static_cast<qint16>(next), def);
        }
      }
    }
  } catch (const rt::Error& e) {
    ui::reportError(QStringLiteral("ReadUserPointDef_230_452 Error "), e, ui::Icon::Warning);
  }
}

bool KivUserDataRequests::ReadUserPointDef_960(ConfigDataStore& configData) {
  try {
    if (devfamily::isKiv960(configData.KivType) &&
        !devfamily::atLeast(configData.KivProtocolVersion, devfamily::version::kUserPrograms960))
      return false;
    clsUserDataPoints* points = configData.UserDataPoints();
    if (!points) throw rt::Error(91);
    int next = points->Count();
    const QString status = QStringLiteral("Reading User Point Configuration . . .");

    for (int t = 60; t <= 255; ++t) {
      if (!KivSupport_960::IsUserPointType_960(static_cast<qint16>(t))) continue;
      if (device().NumPoints(static_cast<qint16>(t), true) <= 0 || known(*points, t)) continue;

      auto request = [&](quint32 offset, frame::Buffer& rx, int& rxLen) {
        frame::Buffer tx{};
        tx[frame::kPosOpcode] = opcode::kUserData;
        tx[6] = kKindPointTypeDefinition;
        tx[7] = static_cast<std::uint8_t>(t);
        for (int b = 0; b < 4; ++b) tx[8 + b] = static_cast<std::uint8_t>((offset >> (8 * b)) & 0xFF);
        return send(tx, 6, rx, rxLen);
      };
      // The bytes of this reply that belong to the definition: what its count
      // promises, within the reply and within the total length.
      auto chunk = [](const frame::Buffer& rx, int rxLen, qint64 room) {
        const int end = kivrequest::replyDataEnd(rx, rxLen);
        return static_cast<int>(std::min<qint64>({rx[16], std::max(0, end - 17), room}));
      };

      KivReadWriteSupport::UpdateStatusBar(status);
      frame::Buffer rx{};
      int rxLen = 0;
      const QString failedType =
          QStringLiteral("Read User Point Type ") + QString::number(t) + QStringLiteral(" Definition FAILED.");
      if (request(0, rx, rxLen) != 0 || kivrequest::replyDataEnd(rx, rxLen) < 17) {
        warn(failedType);
        continue;
      }
      KivReadWriteSupport::UpdateStatusBar(status);
      const qint64 total = static_cast<qint64>(rx[8]) | (static_cast<qint64>(rx[9]) << 8) |
                           (static_cast<qint64>(rx[10]) << 16) | (static_cast<qint64>(rx[11]) << 24);
      if (total > kMaxDefinitionLength) {
        warn(failedType);
        continue;
      }
      QByteArray buffer;
      buffer.reserve(total);
      int n = chunk(rx, rxLen, total);
      buffer.append(reinterpret_cast<const char*>(rx.data()) + 17, n);
      while (buffer.size() < total) {
        frame::Buffer more{};
        // A chunk that brings nothing would ask for the same bytes for ever.
        if (request(static_cast<quint32>(buffer.size()), more, rxLen) != 0 ||
            (n = chunk(more, rxLen, total - buffer.size())) <= 0) {
          warn(QStringLiteral("Read User Point Definition FAILED."));
          return false;
        }
        KivReadWriteSupport::UpdateStatusBar(status);
        buffer.append(reinterpret_cast<const char*>(more.data()) + 17, n);
      }

      const Definition960 def = parseDefinition960(buffer);
      const QString description = def.descriptions.value(0);
      const QString key = QStringLiteral("UDP") + QString::number(next);
      ++next;
      const auto entry = points->Add(key, static_cast<qint16>(def.pointType), description, 0);
      if (!entry) continue;
      entry->Description = description;
      entry->NumberOfParameters = static_cast<qint16>(def.count);
      entry->PointType = static_cast<qint16>(def.pointType);
      entry->PointTypeType = supported(configData.as<UserDisplayTables>()).KivPointTypeType(def.pointType);
      for (int k = 0; k < def.count; ++k) {
        const auto [typeText, length] = dataType960(k < static_cast<int>(def.dataTypes.size()) ? def.dataTypes[k] : -1);
        UserParameterDef p;
        p[0] = def.pointType;
        p[1] = length;
        p[2] = 0;
        p[3] = access960(k < static_cast<int>(def.access.size()) ? def.access[k] : 0);
        p[4] = typeText;
        p[5] = 0;
        p[6] = 0;
        p[7] = k;
        p[8] = def.abbreviations.value(k + 1);
        p[9] = def.descriptions.value(k + 1);
        points->StoreParameterDef_960(static_cast<qint16>(next), p);
      }
    }
    return true;
  } catch (const rt::Error& e) {
    ui::reportError(QStringLiteral("ReadUserPointDef_960 Error "), e, ui::Icon::Warning);
    return false;
  }
}
