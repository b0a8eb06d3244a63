// The access points with a net.cfg of their own (sim_rtunet_opening.h).
#include "sim_rtunet_opening.h"

#include <cstring>

namespace kivsim {

namespace {

// Builds net.cfg images in memory and hands out copies of existing personas that carry them. The
// small writers append fields low byte first, so the order of the calls in networkConfigImage is
// the file layout itself. netCfgPersonas looks up each base by name, copies it and replaces just
// its netCfg.
void put(QByteArray& b, quint64 v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Fixed-width text: longer text is cut, shorter text is filled with spaces, so "AP FLOW" in 10
// characters ends in three of them and the fields after it keep their offsets.
void putText(QByteArray& b, const char* text, int chars) {
  QByteArray t(text);
  t = t.left(chars);
  t.append(QByteArray(chars - t.size(), ' '));
  b.append(t);
}

void putFloat(QByteArray& b, float f) {
  quint32 bits = 0;
  static_assert(sizeof bits == sizeof f);
  std::memcpy(&bits, &f, sizeof bits);
  put(b, bits, 4);
}

const Persona* baseOf(const std::vector<std::pair<QString, Persona>>& all, const char* name) {
  for (const auto& [n, p] : all)
    if (n == QLatin1String(name)) return &p;
  return nullptr;
}

}  // namespace

QByteArray networkConfigImage(int networkId, quint32 timeStamp) {
  QByteArray b;
  put(b, static_cast<quint64>(networkId), 1);
  put(b, 1, 1);
  put(b, 0, 4);  // the size, once the whole is known
  put(b, timeStamp, 4);
  put(b, 2, 4);  // the next data ID
  put(b, 2, 2);  // devices
  put(b, 1, 2);  // exports
  put(b, 1, 2);  // imports
  // Export 1: device 2, its entry 1, data ID 1, downloaded.
  put(b, 2, 1);
  put(b, 1, 1);
  put(b, 1, 2);
  putText(b, "AP FLOW", 10);
  for (int v : {101, 1, 3}) put(b, static_cast<quint64>(v), 1);
  put(b, 2, 1);
  // Import 1 of export 1 into device 1's entry 1, downloaded.
  put(b, 1, 2);
  put(b, 1, 1);
  put(b, 1, 1);
  put(b, 1, 2);
  putFloat(b, 0.0f);
  put(b, 0, 3);
  put(b, 2, 1);
  for (int d : {1, 2}) {
    put(b, static_cast<quint64>(d), 1);
    b.append(QByteArray(255, static_cast<char>(d)));
    b.append(QByteArray(240, '\x01'));
    putText(b, "3.70", 5);
    put(b, 0, 2);
    putFloat(b, 1000.0f * static_cast<float>(d));
    putFloat(b, 800.0f);
    put(b, 0, 2);
  }
  const quint64 size = static_cast<quint64>(b.size());
  // Overwrites the four zero bytes reserved at offset 2. The image has 20 + 18 + 14 + 2 x 513 =
  // 1078 bytes, stored as 36 04 00 00.
  for (int i = 0; i < 4; ++i) b[2 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
  return b;
}

std::vector<std::pair<QString, Persona>> netCfgPersonas(const std::vector<std::pair<QString, Persona>>& all) {
  // Network 7 is the access points' own.
  struct Made {
    const char* base;
    const char* name;
    int networkId;
    quint32 stamp;
  };
  static const Made kMade[] = {
      {"rtunet-ap-960-3.70", "rtunet-ap-960-3.70-netcfg", 7, kNetCfgStamp},
      {"rtunet-ap-960-3.70", "rtunet-ap-960-3.70-netcfg-net9", 9, kNetCfgStamp},
      {"rtunet-ap-960-3.70", "rtunet-ap-960-3.70-netcfg-2038", 7, kNetCfgStampPast2038},
      {"rtunet-ap-960l-1.50", "rtunet-ap-960l-1.50-netcfg", 7, kNetCfgStamp},
      {"rtunet-ap-237-1.90", "rtunet-ap-237-1.90-netcfg", 7, kNetCfgStamp},
  };
  std::vector<std::pair<QString, Persona>> made;
  for (const Made& m : kMade) {
    const Persona* base = baseOf(all, m.base);
    // A base that is not in the list drops its variants without an error, so the result can be
    // shorter than the table.
    if (!base) continue;
    Persona p = *base;
    p.netCfg = networkConfigImage(m.networkId, m.stamp);
    made.emplace_back(QString::fromLatin1(m.name), std::move(p));
  }
  return made;
}

}  // namespace kivsim
