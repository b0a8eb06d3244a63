// KivPointRequests: every parameter of one point read (opcode 167) as a list
// of typed values (and as the keyed value texts of the system's text form
// over it), and such a list written back (opcode 166), each split
// into as many requests as the point's parameters need.
#include "device/kiv_point_requests.h"
#include "runtime/text.h"
#include "device/cls_kiv_request_support.h"

#include "dictionary/db_support.h"
#include "dictionary/device_families.h"
#include "dictionary/parameter_values.h"
#include "link/device_text.h"
#include "link/link_services.h"
#include "runtime/error.h"
#include "ui/interaction.h"

#include <QHash>
#include <algorithm>
#include <optional>
#include <vector>
#include "device/device_opcodes.h"

namespace {


// Request positions of both opcodes.
constexpr int kPosPointType = 6;
constexpr int kPosPointNumber = 7;
constexpr int kPosCount = 8;
constexpr int kPosFirst = 9;
constexpr int kPosValues = 10;
constexpr int kEchoLength = 4;  // point type, point number, count, first parameter

// The values of one read request total at most this many bytes, and the
// data of one write request (echo fields included) at most this many. A
// reply frame could carry 244 value bytes, but devices are asked for no more
// than 240: the read stops its batch there, as the device protocol's point
// read does, so no device is asked for a reply fuller than it has ever sent.
constexpr int kReadValueLimit = 240;
constexpr int kWriteDataLimit = 240;

// A device that keeps answering without one whole value is asked this many
// times in a row; then the read gives up.
constexpr int kMaxFruitlessReads = 3;

QString keyOf(int pointType, int parameter) {
  return QString::number(pointType) + QLatin1Char('.') + QString::number(parameter);
}

using ParameterDef = DbSupport::ParameterDataDef;

// The definitions of a whole point's parameters, looked up in one pass over
// the dictionary's rows of its point type rather than one search each.
class PointDefs {
 public:
  PointDefs(ConfigDataStore* data, qint16 pointType) : defs_(DbSupport::GetPointTypeDataDefs(data, pointType)) {
    for (ParameterDef& def : defs_)
      if (def.found) FormFuncs::GetDataTypeCode(def.dataType, def.length);
  }
  // False when the dictionary lacks the parameter.
  bool lookUp(int parameter, ParameterDef& def) const {
    if (parameter < 0 || static_cast<std::size_t>(parameter) >= defs_.size()) return false;
    def = defs_[static_cast<std::size_t>(parameter)];
    return def.found;
  }
  // True when one of the `count` parameters from `first` is a secret: their
  // exchange then never shows in the communications monitor in the clear.
  bool anySecret(int first, int count) const {
    for (int p = std::max(first, 0); p < first + count && static_cast<std::size_t>(p) < defs_.size(); ++p)
      if (defs_[static_cast<std::size_t>(p)].secret) return true;
    return false;
  }

 private:
  std::vector<ParameterDef> defs_;
};

[[noreturn]] void refuseOversizedParameter(int pointType, int parameter, int length, int largest) {
  throw rt::Error(rt::kInvalidArgument,
                  QStringLiteral("Point Type %1, Parameter %2 is %3 bytes long: no request can carry a value "
                                 "of more than %4 bytes.")
                      .arg(pointType)
                      .arg(parameter)
                      .arg(length)
                      .arg(largest));
}

}  // namespace

std::optional<PointValues> KivPointRequests::GetPointData(qint16 iPointType, qint16 iPointNumber, bool bSavingConfig) {
  const std::optional<ParameterList> read = ReadPoint(iPointType, iPointNumber);
  if (!read) return std::nullopt;
  SourceOwnView fallbackView(device());
  ViewAccess* view = kivrequest::ownView(device(), fallbackView);
  PointValues values;
  values.reserve(static_cast<qsizetype>(read->size()));
  for (const ParameterEntry& entry : *read) {
    QString value;
    try {
      value = rt::trimBlanks(entry.value.toText(view, bSavingConfig));
    } catch (const rt::Error& e) {
      ui::reportError(QStringLiteral("GetParameterValue Error "), e);
    }
    if (!bSavingConfig && entry.value.type().isTlp())
      value = KivReadWriteSupport::ChangeUndefinedToManual(QStringLiteral("TLP"), iPointType, entry.key.Parameter, value);
    values.append({keyOf(iPointType, entry.key.Parameter), value});
  }
  return values;
}

std::optional<ParameterList> KivPointRequests::ReadPoint(qint16 iPointType, qint16 iPointNumber) {
  if (iPointType < 0 || (iPointType == 0 && iPointNumber == 0)) return std::nullopt;
  SourceOwnView fallbackView(device());
  ViewAccess* view = kivrequest::ownView(device(), fallbackView);
  try {
    const PointDefs defs(device().ConfigData().get(), iPointType);
    const int count = DbSupport::NumParameters(*view, iPointType);
    const int devicePoint = device().IoPointNumber(iPointType, iPointNumber);
    int start = 0;
    int remaining = count;
    int fruitless = 0;
    ParameterList values;
    values.reserve(static_cast<std::size_t>(std::max(count, 0)));

    while (remaining > 0) {
      // The parameters from `start` whose values fit one reply.
      int total = 0;
      int k = 0;
      for (int p = start; p < count; ++p) {
        ParameterDef def;
        if (!defs.lookUp(p, def)) {
          ui::msgBox(QStringLiteral("Point Type %1, Parameter %2 is not defined in KIV.MDB parameters table.")
                         .arg(iPointType)
                         .arg(p),
                     ui::Buttons::OK, ui::Icon::Warning);
          return std::nullopt;
        }
        if (def.length + total > kReadValueLimit) {
          if (k == 0) refuseOversizedParameter(iPointType, p, def.length, kReadValueLimit);
          break;
        }
        ++k;
        total += def.length;
      }

      frame::Buffer tx{};
      frame::Buffer rx{};
      tx[frame::kPosOpcode] = opcode::kReadPoint;
      kivrequest::putByte(tx, kPosPointType, iPointType, "Point type");
      kivrequest::putByte(tx, kPosPointNumber, devicePoint, "Point number");
      kivrequest::putByte(tx, kPosCount, k, "Number of parameters");
      kivrequest::putByte(tx, kPosFirst, start, "Starting parameter");
      int received = 0;
      std::optional<SecretExchange> secret;
      if (defs.anySecret(start, k)) secret.emplace();
      {
        // A reply that echoes another point type, point, parameter count or
        // first parameter answers an earlier request that timed out: the link
        // drops it and waits on, and it is never taken for this one's.
        const ReplyCheck check([&](std::span<const std::uint8_t> frame) {
          if (frame.size() <= static_cast<std::size_t>(kPosFirst) || frame[frame::kPosDataLength] < kEchoLength)
            return true;
          return frame[kPosPointType] == iPointType && frame[kPosPointNumber] == devicePoint && frame[kPosCount] == k &&
                 frame[kPosFirst] == start;
        });
        if (send(tx, kEchoLength, rx, received) != 0) return std::nullopt;
      }
      secret.reset();

      const int end = kivrequest::replyDataEnd(rx, received);
      if (end < kPosValues) {
        ui::msgBox(QStringLiteral("GetPointData: The reply holds no point (%1 data bytes).").arg(end - frame::kPosData));
        return std::nullopt;
      }
      const auto echoMismatch = [&](int position, int requested, const char* name) {
        if (rx[static_cast<std::size_t>(position)] == requested) return false;
        ui::msgBox(QStringLiteral("%1 requested: %2, %1 received: %3")
                       .arg(QLatin1String(name))
                       .arg(requested)
                       .arg(rx[static_cast<std::size_t>(position)]));
        return true;
      };
      if (echoMismatch(kPosPointType, iPointType, "PointType") ||
          echoMismatch(kPosPointNumber, devicePoint, "PointNumber") ||
          echoMismatch(kPosCount, k, "Parameters") || echoMismatch(kPosFirst, start, "Starting Parameter"))
        return std::nullopt;

      // The values the reply holds whole; a reply shorter than asked for is no
      // error: the next request starts at the first value not taken.
      const std::span<const std::uint8_t> reply(rx.data(), static_cast<std::size_t>(end));
      int offset = kPosValues;
      int took = 0;
      while (offset < end && start < count) {
        ParameterDef def;
        if (!defs.lookUp(start, def)) break;
        if (offset + def.length > end) break;
        qint16 length = def.length;
        ParameterValue value;
        try {
          const qint16 given = length;
          const qint16 code = FormFuncs::GetDataTypeCode(def.dataType, length);
          value = FormFuncs::GetParameterValue(ValueType::ofCode(code, given), offset, reply);
        } catch (const rt::Error& e) {
          ui::reportError(QStringLiteral("GetParameterValue Error "), e);
          value = ParameterValue::text(QString());
        }
        values.push_back({{iPointType, iPointNumber, static_cast<qint16>(start)}, std::move(value)});
        ++start;
        ++took;
        offset += length;
        --remaining;
      }
      fruitless = took > 0 ? 0 : fruitless + 1;
      if (fruitless >= kMaxFruitlessReads) break;
    }

    if (static_cast<int>(values.size()) == count) return values;
    ui::msgBox(QStringLiteral("GetPointData: Requested %1 parameters.\nReceived %2 parameters.\n"
                              "You may need to increase the comm port timeout value.")
                   .arg(count)
                   .arg(values.size()));
    return std::nullopt;
  } catch (const rt::Error& e) {
    ui::reportError(QStringLiteral("GetPointData: Error "), e, ui::Icon::Warning);
    return std::nullopt;
  }
}

qint16 KivPointRequests::SetPointData(qint16 iPointType, qint16 iPointNumber, const PointValues& cParameters) {
  SourceOwnView fallbackView(device());
  ViewAccess* view = kivrequest::ownView(device(), fallbackView);
  qint16 result = -1;
  try {
    ConfigDataStore* data = device().ConfigData().get();
    int count = DbSupport::NumParameters(*view, iPointType);
    if (count <= 0) {
      ui::msgBox(QStringLiteral("Point Type %1 is not defined in KIV.MDB parameters table.").arg(iPointType),
                 ui::Buttons::OK, ui::Icon::Warning);
      return -1;
    }
    if (iPointType == 85 && devfamily::isMarlix237(view->KivType()) && count == 256) count = 255;
    if (cParameters.size() < count) count = static_cast<int>(cParameters.size());

    // Every parameter is looked up, and its value found, before anything is
    // sent: a point is never left half written because of a gap in the
    // dictionary or the list.
    QHash<QString, QString> byKey;
    for (const auto& entry : cParameters) {
      if (!byKey.contains(entry.first)) byKey.insert(entry.first, entry.second);
    }
    const PointDefs pointDefs(data, iPointType);
    std::vector<ParameterDef> defs(static_cast<std::size_t>(count));
    std::vector<QString> texts(static_cast<std::size_t>(count));
    for (int p = 0; p < count; ++p) {
      ParameterDef& def = defs[static_cast<std::size_t>(p)];
      if (!pointDefs.lookUp(p, def)) {
        ui::msgBox(QStringLiteral("Could not find Point Type %1, Parameter %2 in database.").arg(iPointType).arg(p),
                   ui::Buttons::OK, ui::Icon::Warning);
        return result;
      }
      if (kEchoLength + def.length > kWriteDataLimit)
        refuseOversizedParameter(iPointType, p, def.length, kWriteDataLimit - kEchoLength);
      const QString key = keyOf(iPointType, p);
      const auto found = byKey.constFind(key);
      if (found == byKey.constEnd()) {
        throw rt::Error(rt::kInvalidArgument, QStringLiteral("The list holds no value for %1.").arg(key));
      }
      texts[static_cast<std::size_t>(p)] = found.value();
    }
    const int devicePoint = device().IoPointNumber(iPointType, iPointNumber);

    int start = 0;
    int remaining = count;
    while (remaining > 0) {
      frame::Buffer tx{};
      frame::Buffer rx{};
      tx[frame::kPosOpcode] = opcode::kWritePoint;
      kivrequest::putByte(tx, kPosPointType, iPointType, "Point type");
      kivrequest::putByte(tx, kPosPointNumber, devicePoint, "Point number");
      kivrequest::putByte(tx, kPosFirst, start, "Starting parameter");
      int position = kPosValues;
      int dataLength = kEchoLength;
      int k = 0;
      while (start < count) {
        const ParameterDef& def = defs[static_cast<std::size_t>(start)];
        if (dataLength + def.length > kWriteDataLimit) break;
        qint16 length = def.length;
        FormFuncs::SetParameterValue(view, def.dataType, length, position, tx, texts[static_cast<std::size_t>(start)]);
        ++start;
        ++k;
        dataLength += def.length;
        --remaining;
      }
      kivrequest::putByte(tx, kPosCount, k, "Number of parameters");
      int received = 0;
      std::optional<SecretExchange> secret;
      if (pointDefs.anySecret(start - k, k)) secret.emplace();
      result = send(tx, dataLength, rx, received);
      secret.reset();
      // The rest of the point is not written after a request the device refused.
      if (result != 0) return result;
    }
    return result;
  } catch (const rt::Error& e) {
    ui::reportError(QStringLiteral("SetPointData: Error "), e, ui::Icon::Warning);
    return static_cast<qint16>(e.number());
  }
}
