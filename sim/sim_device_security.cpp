// The simulated devices' security table, its refusals on demand and the
// device security personas.
#include "sim_device_security.h"

#include <QtEndian>
#include <cstring>
#include <map>
#include <memory>

#include "device/mod_aes.h"
#include "kiv_sim.h"
#include "runtime/ansi.h"
#include "sim_device.h"
#include "sim_device_security_series.h"
#include "sim_points.h"
#include "device/device_opcodes.h"

namespace kivsim {

namespace {

constexpr int kOperators = 92;
constexpr int kShortId = 0;
constexpr int kShortPassword = 4;
constexpr int kLevel = 5;
constexpr int kFirstGroupSlot = 6;
constexpr int kLastGroupSlot = 25;
constexpr int kLongId = 26;
constexpr int kLongPassword = 27;
constexpr int kErrRefused = 21;
constexpr int kCipherBytes = 32;

QString trimmedText(const QByteArray& bytes) {
  QByteArray b = bytes;
  // Trailing blanks fill the field; leading ones belong to the ID.
  while (!b.isEmpty() && (b.back() == ' ' || b.back() == '\0')) b.chop(1);
  return rt::fromAnsi(b);
}

float floatOf(const QByteArray& bytes) {
  if (bytes.size() < 4) return 0;
  quint32 bits = qFromLittleEndian<quint32>(bytes.constData());
  float f = 0;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

QByteArray floatBytes(float f) {
  quint32 bits = 0;
  std::memcpy(&bits, &f, sizeof f);
  QByteArray b(4, '\0');
  qToLittleEndian(bits, b.data());
  return b;
}

QByteArray littleEndian(quint32 v, int width) {
  QByteArray b(width, '\0');
  for (int i = 0; i < width; ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return b;
}

// The plain bytes of a password field enciphered under `key` (CBC with the
// program's fixed vector, which the first cipher block of zero bytes gives away).
QByteArray decipher(const QByteArray& cipher, const QByteArray& key) {
  if (key.size() != 16 || cipher.size() < kCipherBytes) return {};
  const QByteArray zeros(kCipherBytes, '\0');
  const QByteArray iv = modAes::DecryptBlock(modAes::EncryptCbc(zeros, kCipherBytes, key).left(16), key);
  QByteArray plain;
  QByteArray previous = iv;
  for (int at = 0; at < kCipherBytes; at += 16) {
    const QByteArray block = cipher.mid(at, 16);
    QByteArray p = modAes::DecryptBlock(block, key);
    for (int i = 0; i < 16; ++i) p[i] = static_cast<char>(p[i] ^ previous[i]);
    plain += p;
    previous = block;
  }
  return plain;
}

// Where a series keeps its operators: the flagship family's point type 92,
// every other series' 57 (the access level in parameter 5 on the 452, 1
// elsewhere; the 237's long logons in 7 and 8).
struct OperatorFields {
  int pointType, shortId, shortPassword, level, longId, longPassword;
};
constexpr OperatorFields kFlagshipFields{kOperators, kShortId, kShortPassword, kLevel, kLongId, kLongPassword};
constexpr OperatorFields kSmallFields{57, 0, 4, 1, 7, 8};
constexpr OperatorFields kSingleBoxFields{57, 0, 4, 5, -1, -1};

// The operators the security table's writes made: user n (device point
// n - 1) is accepted under its long-logon user ID once one is written, with
// the digest its last long password write carried, else under its short
// operator ID and password; its access level is the point's.
class SecurityTable {
 public:
  SecurityTable(Device& device, const PointStore& store, OperatorFields fields)
      : device_(device), store_(store), f_(fields) {}
  void written(const WrittenValue& w) {
    if (w.pointType != f_.pointType) return;
    if (f_.longPassword >= 0 && w.parameter == f_.longPassword)
      digests_[w.point] = rt::fromAnsi(decipher(w.value, device_.sessionKey()));
    else if (w.parameter != f_.shortId && w.parameter != f_.shortPassword && w.parameter != f_.level &&
             w.parameter != f_.longId)
      return;
    QString& registered = registeredAs_[w.point];
    if (!registered.isEmpty()) device_.removeOperator(registered);
    registered.clear();
    const QString longId = f_.longId < 0 ? QString() : trimmedText(store_.value(f_.pointType, w.point, f_.longId));
    const QByteArray level = store_.value(f_.pointType, w.point, f_.level);
    const auto accessLevel = static_cast<std::uint8_t>(level.isEmpty() ? 0 : level[0]);
    if (!longId.isEmpty()) {
      const auto digest = digests_.find(w.point);
      if (digest == digests_.end()) return;  // a password the device was never told here
      registered = longId;
      device_.addOperator({longId, digest->second, accessLevel});
      return;
    }
    const QString shortId = trimmedText(store_.value(f_.pointType, w.point, f_.shortId));
    if (shortId.isEmpty()) return;
    registered = shortId;
    device_.addOperator(
        {shortId, QString::number(static_cast<qint64>(floatOf(store_.value(f_.pointType, w.point, f_.shortPassword)))),
         accessLevel});
  }
  void read(const ReadParameter&) {}

 private:
  Device& device_;
  const PointStore& store_;
  OperatorFields f_;
  std::map<int, QString> digests_;       // by device point
  std::map<int, QString> registeredAs_;  // by device point
};

bool touches(const WrittenValue& w, SecurityWrite write) {
  switch (write) {
    case SecurityWrite::LongUserId:
      return (w.pointType == kOperators && w.parameter == kLongId) || (w.pointType == 57 && w.parameter == 7);
    case SecurityWrite::EnhancedSwitch:
      return (w.pointType == 91 && w.parameter == 81) || (w.pointType == 15 && w.parameter == 34);
    case SecurityWrite::GroupSlots:
      return w.pointType == kOperators && w.parameter >= kFirstGroupSlot && w.parameter <= kLastGroupSlot;
  }
  return false;
}

const char* const kGroupNames[] = {"Operators", "Technicians", "Engineers", "Supervisors", "Metering"};

// The users, group names and port security of a flagship device; `users`
// points of type 92, the first three defined.
Persona withSecurityTable(Persona p, int users, bool longLogons) {
  p.numPoints[kOperators] = users;
  p.numPoints[123] = 1;
  p.numPoints[95] = 6;
  p.tags[95] = QStringList{"LOI", "Comm 1", "Comm 2", "Comm 3", "Comm 4", "Comm 5"};
  struct Defined {
    const char* shortId;
    const char* longId;
    float password;
    int level;
    quint32 pin;
    std::vector<int> groupSlots;
  };
  const Defined defined[] = {{"LOI", "administrator", 1000, 5, 12345678, {0, 3}},
                             {"TEC", "field.technician", 2222, 3, 0, {1, 300, 4}},
                             {"ENG", "engineer", 3333, 1, 0, {}}};
  for (int u = 0; u < 3 && u < users; ++u) {
    const Defined& d = defined[u];
    if (longLogons) {
      p.values.push_back({kOperators, u + 1, kLongId, QByteArray(d.longId)});
      p.values.push_back({kOperators, u + 1, kLongPassword, QByteArray(40, ' ')});
      p.values.push_back({kOperators, u + 1, 28, littleEndian(d.pin, 4)});
    } else {
      p.values.push_back({kOperators, u + 1, kShortId, QByteArray(d.shortId)});
      p.values.push_back({kOperators, u + 1, kShortPassword, floatBytes(d.password)});
    }
    p.values.push_back({kOperators, u + 1, kLevel, littleEndian(static_cast<quint32>(d.level), 1)});
  }
  // Every slot no group fills holds 255, as the device writes them.
  for (int u = 0; u < users; ++u)
    for (int s = 0; s < 20; ++s) {
      const std::vector<int> groupSlots = u < 3 ? defined[u].groupSlots : std::vector<int>{};
      const int value = s < static_cast<int>(groupSlots.size()) ? groupSlots[static_cast<size_t>(s)] : 255;
      p.values.push_back({kOperators, u + 1, kFirstGroupSlot + s, littleEndian(static_cast<quint32>(value), 2)});
    }
  for (int g = 0; g < 20; ++g)
    p.values.push_back({123, 1, g, g < 5 ? QByteArray(kGroupNames[g]) : QByteArray("Group ") + QByteArray::number(g + 1)});
  const int modes[6] = {2, 1, 0, 0, 1, 0};
  for (int port = 0; port < 6; ++port) {
    p.values.push_back({95, port + 1, 44, littleEndian(static_cast<quint32>(modes[port]), 1)});
    p.values.push_back({95, port + 1, 47, littleEndian(static_cast<quint32>(300 + 60 * port), 2)});
  }
  if (longLogons) p.values.push_back({91, 1, 81, QByteArray(1, '\x01')});
  return p;
}

}  // namespace

void installDeviceSecurity(Device& device, PointStore& store) {
  const int t = device.kivType();
  const bool flagship = t == 6 || t == 11 || t == 15;
  const OperatorFields fields = flagship ? kFlagshipFields : (t == 2 || t == 16) ? kSingleBoxFields : kSmallFields;
  watchParameterLists(device, store, std::make_shared<SecurityTable>(device, store, fields));
}

void refuseSecurityWrite(Device& device, PointStore& store, SecurityWrite write, int count) {
  const Device::Handler inner = device.handler(opcode::kWriteList);
  if (!inner) return;
  auto left = std::make_shared<int>(count);
  device.setHandler(
      opcode::kWriteList,
      [inner, &store, write, left](const QByteArray& data) {
        if (*left > 0)
          for (const WrittenValue& w : writtenValues(data, store))
            if (touches(w, write)) {
              --*left;
              throw ErrorAnswer{kErrRefused};
            }
        return inner(data);
      },
      Access::Write);
}

std::vector<std::pair<QString, Persona>> deviceSecurityPersonas() {
  struct Made {
    const char* name;
    const char* base;
    const char* firmware;
    int users;
    bool longLogons;
  };
  static const Made kMade[] = {
      {"security-960-1.20", "960", "1.20", 16, false},       {"security-960-1.21", "960", "1.21", 16, false},
      {"security-960-1.50", "960", "1.50", 16, false},       {"security-960-3.89", "960", "3.89", 32, false},
      {"security-960-3.90", "960", "3.90", 64, false},       {"security-960-3.90-long", "960", "3.90", 64, true},
      {"security-pv4400-2.60", "pv4400-mvs", "2.60", 64, false}, {"security-960l-1.70-long", "960l", "1.70", 64, true},
  };
  std::vector<std::pair<QString, Persona>> all;
  for (const Made& m : kMade) {
    std::optional<Persona> base = namedPersona(QString::fromLatin1(m.base));
    if (!base) continue;
    all.emplace_back(QString::fromLatin1(m.name),
                     withSecurityTable(withFirmware(*base, QString::fromLatin1(m.firmware)), m.users, m.longLogons));
  }
  for (auto& named : seriesSecurityPersonas()) all.push_back(std::move(named));
  return all;
}

}  // namespace kivsim
