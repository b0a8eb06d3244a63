// The device security personas of the small, older and single-box series.
#include "sim_device_security_series.h"

#include <QtEndian>
#include <cstring>

namespace kivsim {

namespace {

constexpr int kOperators = 57;
constexpr int kSecurity = 13;
constexpr int kPorts = 14;

QByteArray number(quint32 v, int width) {
  QByteArray b(width, '\0');
  for (int i = 0; i < width; ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return b;
}

QByteArray floatBytes(float f) {
  quint32 bits = 0;
  std::memcpy(&bits, &f, sizeof f);
  return number(bits, 4);
}

QByteArray text(const char* s, int width) { return QByteArray(s).leftJustified(width, ' ', true); }

enum class Series { Small, Older, SingleBox };

// Operators 1 to 3 defined, operator 4 blank but for its rights, the rest free.
struct Operator {
  const char* id;
  const char* longId;
  float password;
  int level;
  int userLists;  // the rights byte of the user lists
  int standard;   // the standard lists' byte (with the 237's LCD bit)
  int lcd;        // the 452's LCD setting
  int timeout;    // the 610's LCD time-out, the 237's security time-out
  int pin;        // the 237's keypad PIN set (1) or not
};
const Operator kDefined[] = {
    {"LOI", "administrator", 1000, 5, 129, 131, 2, 1200, 1},
    {" TE", "field.technician", 2222, 3, 0x06, 1, 0, 60, 0},
    {"ENG", "engineer", 3333, 1, 0, 0, 1, 0, 7},
    {"   ", "", 4444, 2, 0x81, 128, 1, 30, 0},
};

Persona withOperators(Persona p, Series series, int operators, bool longLogons, QStringList ports) {
  p.numPoints[kOperators] = operators;
  p.numPoints[kSecurity] = 1;
  if (!ports.isEmpty()) {
    p.tags[kPorts] = ports;
    p.numPoints[kPorts] = static_cast<int>(ports.size());
  }
  const int t = p.reportedType;
  const bool timeoutWord = p.dictionaryType == 3 || p.dictionaryType == 18;
  for (int k = 0; k < 4 && k < operators; ++k) {
    const Operator& o = kDefined[k];
    const int point = k + 1;
    auto put = [&](int parameter, QByteArray bytes) { p.values.push_back({kOperators, point, parameter, std::move(bytes)}); };
    if (longLogons) {
      put(7, text(o.longId, 30));
      put(8, QByteArray(40, ' '));
      put(4, floatBytes(static_cast<float>(o.pin)));
    } else {
      put(0, text(o.id, 3));
      put(4, floatBytes(o.password));
    }
    switch (series) {
      case Series::Small:
        put(1, number(static_cast<quint32>(o.level), 1));
        put(2, number(static_cast<quint32>(o.standard), 1));
        put(3, number(static_cast<quint32>(o.userLists), 1));
        put(5, number(static_cast<quint32>(o.timeout), 2));
        break;
      case Series::Older:
        put(1, number(static_cast<quint32>(o.level), 1));
        put(3, number(static_cast<quint32>(o.timeout), timeoutWord ? 2 : 1));
        break;
      case Series::SingleBox:
        put(1, number(static_cast<quint32>(o.userLists), 1));
        put(2, number(static_cast<quint32>(o.standard), 1));
        put(3, number(static_cast<quint32>(o.lcd), 1));
        put(5, number(static_cast<quint32>(o.level), 1));
        break;
    }
  }
  // The ports' security modes: LOI user access level, COM1 user ID, the rest disabled but the LCD's user ID.
  const int modes[][2] = {{21, 2}, {22, 1}, {23, 0}, {27, 0}, {24, 1}};
  for (const auto& [parameter, mode] : modes)
    if (series != Series::SingleBox || parameter <= 23)
      p.values.push_back({kSecurity, 1, parameter, number(static_cast<quint32>(mode), 1)});
  if (t == 10) {
    p.numPoints[94] = 8;
    if (longLogons) p.values.push_back({15, 1, 34, QByteArray(1, '\x01')});
  }
  return p;
}

}  // namespace

std::vector<std::pair<QString, Persona>> seriesSecurityPersonas() {
  struct Made {
    const char* name;
    const char* base;
    const char* firmware;  // empty: the base's own
    int reportedType, dictionaryType;
    Series series;
    int operators;
    bool longLogons;
    QStringList ports;  // the comm port points; empty: the base's own
    bool securityProgram;
  };
  const QStringList five{"Local Port", "Comm 1", "Comm 2", "Comm 3", "LCD"};
  const QStringList three{"Local Port", "Comm 1", "Comm 2"};
  const Made made[] = {
      {"security-237-1.00", "237", "1.00", 10, 10, Series::Small, 16, false, {}, false},
      {"security-237-1.39", "237", "1.39", 10, 10, Series::Small, 16, false, {}, false},
      {"security-237-1.40", "237", "1.40", 10, 10, Series::Small, 16, false, {}, false},
      {"security-237-1.90", "237", "1.90", 10, 10, Series::Small, 16, false, {}, true},
      {"security-237-1.90-long", "237", "1.90", 10, 10, Series::Small, 16, true, {}, true},
      {"security-237-mc", "523-as-237-mc", "", 4, 10, Series::Small, 16, false, {}, false},
      {"security-610-2.20", "610", "2.20", 3, 3, Series::Older, 16, false, three, false},
      {"security-610-2.21", "610", "2.21", 3, 3, Series::Older, 16, false, five, false},
      {"security-610-mc", "610-mc", "2.21", 3, 18, Series::Older, 16, false, five, false},
      {"security-523", "523", "2.40", 4, 4, Series::Older, 16, false, three, false},
      {"security-524", "523", "2.30", 5, 5, Series::Older, 16, false, five, false},
      {"security-233", "523-as-233", "1.20", 4, 8, Series::Older, 16, false, three, false},
      {"security-lattor-dr", "lattor", "", 12, 12, Series::Older, 8, false, three, false},
      {"security-lattor-lpp", "lattor", "", 13, 13, Series::Older, 8, false, three, false},
      {"security-452-1.09", "452", "1.09", 2, 2, Series::SingleBox, 32, false, {}, false},
      {"security-452-1.10", "452", "1.10", 2, 2, Series::SingleBox, 32, false, {}, false},
      {"security-452-mc-1.09", "452-mc", "1.09", 2, 16, Series::SingleBox, 32, false, {}, false},
      {"security-452-mc-1.10", "452-mc", "1.10", 2, 16, Series::SingleBox, 32, false, {}, false},
  };
  std::vector<std::pair<QString, Persona>> all;
  for (const Made& m : made) {
    std::optional<Persona> base = namedPersona(QString::fromLatin1(m.base));
    if (!base) continue;
    Persona p = *base;
    p.reportedType = static_cast<std::uint8_t>(m.reportedType);
    p.dictionaryType = m.dictionaryType;
    if (*m.firmware) p = withFirmware(p, QString::fromLatin1(m.firmware));
    p = withOperators(p, m.series, m.operators, m.longLogons, m.ports);
    if (m.securityProgram) p.values.push_back({94, 8, 0, QByteArray("VU237 Security      ")});
    all.emplace_back(QString::fromLatin1(m.name), std::move(p));
  }
  return all;
}

}  // namespace kivsim
