// KivUserDataRequests: the definitions of the user point types that user programs add to
// a device, read into the view's user data points: the older families ask for
// each type's template (opcode 167) and its parameter records (opcode 123);
// the flagship family sends each definition whole, in chunks (opcode 100),
// in a tagged layout of entries.
#include "device/kiv_user_data_requests.h"

#include "device/cls_kiv_request_support.h"
#include "device/kiv_support_960.h"
#include "device/user_point_definition.h"
#include "dictionary/config_data_store.h"
#include "dictionary/device_families.h"
#include "dictionary/tlp_text.h"
#include "dictionary/user_data_points.h"
#include "link/status_line.h"
#include "runtime/ansi.h"
#include "runtime/error.h"
#include "runtime/version_text.h"
#include "dictionary/feature_support.h"
#include "dictionary/user_display_tables.h"

#include <algorithm>
#include "device/device_opcodes.h"

using namespace userpoints;

namespace {

// This kind byte goes into tx[6] of the flagship request, ahead of the point type and the offset.
// The older template request puts kTemplatePointType in that same position.
constexpr std::uint8_t kKindPointTypeDefinition = 2;
constexpr std::uint8_t kTemplatePointType = 21;
// A type with 16 parameters therefore takes three requests, for 7, 7 and 2 records.
constexpr int kParametersPerRequest = 7;

// Entries may be null, so the pointer is tested before its type is read.
bool known(const clsUserDataPoints& points, int pointType) {
  return std::any_of(points.begin(), points.end(), [pointType](const auto& p) { return p && p->PointType == pointType; });
}

// Does no bounds check of its own: the caller must have made sure that from + count lies within
// the reply.
QString bytesText(const frame::Buffer& buf, int from, int count) {
  return rt::fromAnsi(QByteArray(reinterpret_cast<const char*>(buf.data()) + from, count));
}

}  // namespace

// Types that the view already holds get only their table values refreshed; the others are
// requested from the device and added. A failed request costs only the type concerned, while an
// rt::Error ends the whole pass, is noted, and leaves the types added so far in the view.
void KivUserDataRequests::ReadUserPointDef_230_452(ConfigDataStore& configData) {
  try {
    const qint16 kivType = configData.KivType;
    clsUserDataPoints* points = configData.UserDataPoints();
    if (!points) throw rt::Error(91);
    // Used twice per new type: as the number in its key, then, after the increment, as the index
    // its parameter records are stored under. With two types present the new one gets key UDP2 and
    // its records go to index 3.
    int next = points->Count();
    // The count is sent in tx[8] of the template request; only a 452 below the named protocol
    // version is asked for 3.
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
      // A type the device has no points of is not requested at all.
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
      // The data bytes begin at tx[6], and the second argument of send counts them: four here,
      // tx[6] to tx[9].
      tx[frame::kPosOpcode] = opcode::kReadPoint;
      tx[6] = kTemplatePointType;
      tx[7] = static_cast<std::uint8_t>(templateIndex);
      tx[8] = static_cast<std::uint8_t>(templateParameters);
      tx[9] = 0;
      if (send(tx, 4, rx, rxLen) != 0) continue;
      // A template reply too short to hold the parameter count is not a template.
      if (kivrequest::replyDataEnd(rx, rxLen) <= 34) continue;
      KivReadWriteSupport::UpdateStatusBar(status);
      // The name occupies at most rx[10] to rx[29] and ends early at a zero byte. The length check
      // above, which guarantees data past rx[34], also covers these reads.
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

      // k is the first parameter of each request and n the number asked for, cut down in the last
      // round so that it does not run past parameterCount.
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
        const bool ok = send(ptx, 3, prx, rxLen) == 0 && kivrequest::replyDataEnd(prx, rxLen) >= 7 + kTemplateRecordSize * n;
        if (!ok) {
          // Only this type's remaining records are given up; the loop goes on with the next type.
          note(QStringLiteral("Read User Template Data - FAILED."));
          break;
        }
        KivReadWriteSupport::UpdateStatusBar(status);
        for (int i = 0; i < n; ++i) {
          const int base = 7 + kTemplateRecordSize * i;
          // next was already incremented when the entry was added, so it is the new type's index
          // here, not that of a following type.
          points->StoreParameterDef(static_cast<qint16>(next),
                                    templateRecordDef(reinterpret_cast<const char*>(prx.data()) + base));
        }
      }
    }
  } catch (const rt::Error& e) {
    note(QStringLiteral("ReadUserPointDef_230_452 Error "), e);
  }
}

// Returns false for a 960 with too old a protocol, for a definition that breaks off between
// chunks, and on an rt::Error. A type whose first reply fails or announces too great a length is
// noted and skipped, and the result can still be true.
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
      // Unlike the older families' read, a type already known is passed over without a refresh.
      if (device().NumPoints(static_cast<qint16>(t), true) <= 0 || known(*points, t)) continue;

      auto request = [&](quint32 offset, frame::Buffer& rx, int& rxLen) {
        frame::Buffer tx{};
        tx[frame::kPosOpcode] = opcode::kUserData;
        tx[6] = kKindPointTypeDefinition;
        tx[7] = static_cast<std::uint8_t>(t);
        // The offset goes out low byte first: 300 (0x012C) gives tx[8] = 0x2C, tx[9] = 0x01 and
        // two zero bytes.
        for (int b = 0; b < 4; ++b) tx[8 + b] = static_cast<std::uint8_t>((offset >> (8 * b)) & 0xFF);
        return send(tx, 6, rx, rxLen);
      };
      // The bytes of this reply that belong to the definition: what its count
      // promises, within the reply and within the total length.
      auto chunk = [](const frame::Buffer& rx, int rxLen, qint64 room) {
        // Data starts at rx[17], after the count in rx[16]. With a count of 200, a reply ending at
        // 217 and 50 bytes still wanted, the result is 50.
        const int end = kivrequest::replyDataEnd(rx, rxLen);
        return static_cast<int>(std::min<qint64>({rx[16], std::max(0, end - 17), room}));
      };

      KivReadWriteSupport::UpdateStatusBar(status);
      frame::Buffer rx{};
      int rxLen = 0;
      const QString failedType =
          QStringLiteral("Read User Point Type ") + QString::number(t) + QStringLiteral(" Definition FAILED.");
      // Fewer than 17 bytes would leave the total length or the chunk count unread.
      if (request(0, rx, rxLen) != 0 || kivrequest::replyDataEnd(rx, rxLen) < 17) {
        note(failedType);
        continue;
      }
      KivReadWriteSupport::UpdateStatusBar(status);
      // Each byte is widened before shifting, so a top byte of 0x80 or more cannot make the total
      // negative. E8 03 00 00 gives 1000.
      const qint64 total = static_cast<qint64>(rx[8]) | (static_cast<qint64>(rx[9]) << 8) |
                           (static_cast<qint64>(rx[10]) << 16) | (static_cast<qint64>(rx[11]) << 24);
      // The length comes from the device, so it is bounded before memory is reserved for it.
      if (total > kMaxDefinitionLength) {
        note(failedType);
        continue;
      }
      QByteArray buffer;
      buffer.reserve(total);
      int n = chunk(rx, rxLen, total);
      buffer.append(reinterpret_cast<const char*>(rx.data()) + 17, n);
      // The bytes collected so far are the next offset. A total of 500 in chunks of 200 is read at
      // offsets 0, 200 and 400, the last one limited to 100 bytes.
      while (buffer.size() < total) {
        frame::Buffer more{};
        // A chunk that brings nothing would ask for the same bytes for ever.
        if (request(static_cast<quint32>(buffer.size()), more, rxLen) != 0 ||
            (n = chunk(more, rxLen, total - buffer.size())) <= 0) {
          note(QStringLiteral("Read User Point Definition FAILED."));
          // Ends the read for the remaining types too; those already added stay in the view.
          return false;
        }
        KivReadWriteSupport::UpdateStatusBar(status);
        buffer.append(reinterpret_cast<const char*>(more.data()) + 17, n);
      }

      const Definition960 def = parseDefinition960(buffer);
      const QString description = def.descriptions.value(0);
      const QString key = QStringLiteral("UDP") + QString::number(next);
      ++next;
      // The type number stored is the one inside the definition, not the loop's t.
      const auto entry = points->Add(key, static_cast<qint16>(def.pointType), description, 0);
      if (!entry) continue;
      entry->Description = description;
      entry->NumberOfParameters = static_cast<qint16>(def.count);
      entry->PointType = static_cast<qint16>(def.pointType);
      entry->PointTypeType = supported(configData.as<UserDisplayTables>()).KivPointTypeType(def.pointType);
      for (int k = 0; k < def.count; ++k)
        points->StoreParameterDef_960(static_cast<qint16>(next), parameterDef960(def, k, def.pointType, 0));
    }
    return true;
  } catch (const rt::Error& e) {
    note(QStringLiteral("ReadUserPointDef_960 Error "), e);
    return false;
  }
}
