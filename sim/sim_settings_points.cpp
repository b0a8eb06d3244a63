// The settings screens' points of a simulated site, and the memory image a
// memory viewer reads there.
#include "sim_settings_points.h"

#include "sim_device.h"
#include "sim_discrete.h"
#include "sim_memory.h"
#include "sim_points.h"

#include <QByteArray>

namespace kivsim {

namespace {

// Each field ends up as a single byte in the store, so all three have to stay within 0 to 255.
struct Tlp {
  int pointType, point, parameter;
};

// Writes a reference as three bytes in the order type, point, parameter: {17, 0, 3} becomes 11 00
// 03 in hex. A parameter that the store does not define, or defines with another data type or
// length, is skipped silently, so callers need not check which parameters a device has.
void setTlp(PointStore& store, int pointType, int point, int parameter, const Tlp& tlp) {
  const ParameterDef* def = store.parameter(pointType, parameter);
  if (!def || def->dataType != QLatin1String("TLP") || def->length != 3) return;
  QByteArray bytes;
  for (int b : {tlp.pointType, tlp.point, tlp.parameter}) bytes.append(static_cast<char>(b));
  store.setValue(pointType, point, parameter, bytes);
}

// The device point number of the n-th point (from 0) of a point type; 0 when it has fewer.
int pointOf(const Device& device, int pointType, size_t n) {
  // The fallback 0 cannot be told from device point 0, so a caller on a device with too few points
  // still stores a reference, to point 0.
  const std::vector<int> points = devicePointsOf(device, pointType);
  return n < points.size() ? points[n] : 0;
}

void fillOpcodeTable(const Device& device, PointStore& store) {
  const int table = device.isFlagship() ? 99 : 0;
  if (device.numPoints(table) < 1) return;
  setNumber(store, table, 0, 0, 3);
  std::vector<Tlp> entries;
  if (device.isFlagship()) {
    const int ai1 = pointOf(device, 103, 0), ai2 = pointOf(device, 103, 1);
    entries = {{103, ai1, 0}, {103, ai1, 14}, {103, ai2, 14}, {102, pointOf(device, 102, 0), 8}, {98, 0, 1}};
  } else if (device.kivType() == 10) {
    // Soft points 1 and 2 have description files; soft point 3 has none.
    entries = {{17, 0, 1}, {17, 0, 3}, {17, 1, 2}, {17, 2, 1}, {3, pointOf(device, 3, 0), 25}, {2, pointOf(device, 2, 0), 3}};
  } else {
    entries = {{3, pointOf(device, 3, 0), 14}, {3, pointOf(device, 3, 1), 14}, {1, pointOf(device, 1, 0), 2},
               {2, pointOf(device, 2, 0), 3}, {17, 0, 2}};
  }
  // Entries 3 and 7 on, with a gap: the grid keeps the entries' numbers.
  int entry = 1;
  // The counter is also the parameter number, and it steps by 2 only after entry 2. Five
  // references land on parameters 1, 2, 4, 5 and 6, six on 1, 2 and 4 to 7; parameter 3 is not
  // written here.
  for (const Tlp& t : entries) {
    setTlp(store, table, 0, entry, t);
    entry += entry == 2 ? 2 : 1;
  }
}

void fillRadio(const Device& device, PointStore& store) {
  for (int point = 0; point < device.numPoints(100); ++point) {
    setText(store, 100, point, 0, QStringLiteral("PWR_CTRL_%1").arg(point));
    setNumber(store, 100, point, 1, point == 0 ? 1 : 0);
    setNumber(store, 100, point, 2, point == 0 ? 1 : 0);
    const int starts[] = {600, 1200, 1800};
    for (int zone = 0; zone < 3; ++zone) {
      // Each zone takes one parameter from three runs: 3 to 5, 6 to 8 and 9 to 11. The last two
      // runs add up to 3600 in every zone: 300 and 3300, 360 and 3240, 420 and 3180.
      setNumber(store, 100, point, 3 + zone, starts[zone]);
      setNumber(store, 100, point, 6 + zone, 300.0 + 60 * zone);
      setNumber(store, 100, point, 9 + zone, 3300.0 - 60 * zone);
    }
    setNumber(store, 100, point, 12, 1);
    setNumber(store, 100, point, 13, 120.0);
    setNumber(store, 100, point, 14, 87.5);
    setTlp(store, 100, point, 15, {102, pointOf(device, 102, 0), 8});
    setNumber(store, 100, point, 16, 11.2);
    setNumber(store, 100, point, 17, 5400);
    setNumber(store, 100, point, 18, 81000);
    setNumber(store, 100, point, 19, 0.5);
  }
  // The mode in parameter 2 moves the zone runs one place up from those of type 100, to 4 to 6, 7
  // to 9 and 10 to 12.
  for (int point = 0; point < device.numPoints(44); ++point) {
    setText(store, 44, point, 0, point == 0 ? QStringLiteral("LOI Radio") : QStringLiteral("COM%1 Radio").arg(point));
    setNumber(store, 44, point, 1, point == 0 ? 1 : 0);
    // Point 1 in seconds (tenths kept), point 2 in minutes.
    const int mode = point == 0 ? 1 : 2;
    setNumber(store, 44, point, 2, mode);
    const int starts[] = {600, 1200, 1800};
    for (int zone = 0; zone < 3; ++zone) {
      setNumber(store, 44, point, 4 + zone, starts[zone]);
      // In seconds mode the stored number is in tenths, so 125, 225 and 325 mean 12.5, 22.5 and
      // 32.5 seconds; in minutes mode 5, 6 and 7 are whole minutes. Parameters 14 and 15 follow
      // the same rule.
      setNumber(store, 44, point, 7 + zone, mode == 1 ? 125 + 100 * zone : 5 + zone);
      setNumber(store, 44, point, 10 + zone, mode == 1 ? 3000 : 55);
    }
    setNumber(store, 44, point, 13, 1);
    setNumber(store, 44, point, 14, mode == 1 ? 600 : 2);
    setNumber(store, 44, point, 15, mode == 1 ? 875 : 1);
    // The 452 keeps the fourth logical output (3) with bit 7, inverted; the 237 its second output's device point.
    setNumber(store, 44, point, 16, device.kivType() == 10 ? pointOf(device, 2, 1) : (point == 0 ? 131 : 99));
    setNumber(store, 44, point, 17, 11.5);
    setNumber(store, 44, point, 18, 54000);
    setNumber(store, 44, point, 19, 810000);
  }
}

void fillUserLists(const Device& device, PointStore& store) {
  const char* texts[] = {"Flow Rate", "Line Pres", "Temp", "Battery"};
  Tlp tlps[4];
  // On a device with fewer than four points of type 3, the remaining entries all refer to point 0.
  for (size_t k = 0; k < 4; ++k) tlps[k] = {3, pointOf(device, 3, k), 14};
  for (int point = 0; point < device.numPoints(43); ++point) {
    for (int k = 0; k < 4; ++k) {
      setText(store, 43, point, k, QString::fromLatin1(texts[k]));
      // Text k and reference k form one row, 16 parameters apart: text 3 goes with reference 19.
      setTlp(store, 43, point, 16 + k, tlps[k]);
    }
  }
}

void fillBufferAddresses(const Device& device, PointStore& store) {
  if (device.kivType() != 10) return;
  for (int port = 0; port < device.numPoints(14); ++port) {
    const unsigned rx = kReceiveBuffers + kBufferStep * static_cast<unsigned>(port);
    // Port 2 gets 0x00403000 here and 0x00403400 for transmit. fillSettingsMemory works out the
    // same addresses from the same constants, so a change to the formula has to be made in both.
    setNumber(store, 14, port, 38, rx);
    setNumber(store, 14, port, 39, rx + kTransmitOffset);
  }
}

}  // namespace

// The four steps write different point types, so their order does not matter.
void fillSettingsSite(const Device& device, PointStore& store) {
  fillOpcodeTable(device, store);
  fillRadio(device, store);
  fillUserLists(device, store);
  fillBufferAddresses(device, store);
}

void fillSettingsMemory(const Device& device, MemoryImage& memory) {
  memory.write(0x00002000, QByteArrayLiteral("Device memory at 2000: the viewer shows every byte, control bytes as dots\x01\x02\x7f\xe9"));
  // Other device types get no port buffers, matching fillBufferAddresses, but still have the text
  // at 0x00002000.
  const int ports = device.kivType() == 10 ? device.numPoints(14) : 0;
  for (int port = 0; port < ports; ++port) {
    const unsigned rx = kReceiveBuffers + kBufferStep * static_cast<unsigned>(port);
    // A request and its reply, as the port last saw them.
    memory.write(rx, QByteArray::fromHex("0102f0010a0300b41f") + QByteArrayLiteral("RX buffer of port ") +
                         QByteArray::number(port));
    memory.write(rx + kTransmitOffset, QByteArray::fromHex("f00101020a03") + QByteArrayLiteral("TX buffer of port ") +
                                           QByteArray::number(port));
  }
}

}  // namespace kivsim
