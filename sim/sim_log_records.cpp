// The simulated device's ready-made log records.
#include "sim_log_records.h"

#include "sim_device.h"
#include "sim_points.h"

#include <QTimeZone>
#include <algorithm>
#include <cstring>

namespace kivsim {
namespace {

void appendLe32(QByteArray& b, quint32 v) {
  for (int i = 0; i < 4; ++i) b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void appendFloat(QByteArray& b, float v) {
  quint32 bits = 0;
  std::memcpy(&bits, &v, 4);
  appendLe32(b, bits);
}

// The older families' record head: kind, parameter, then second to two-digit year.
QByteArray olderHead(int kind, int parameter, const QDateTime& when) {
  QByteArray r;
  const QTime t = when.time();
  const QDate d = when.date();
  for (int v : {kind, parameter, t.second(), t.minute(), t.hour(), d.day(), d.month(), d.year() % 100})
    r.append(static_cast<char>(v));
  return r;
}

QByteArray text(const char* value, int length) { return QByteArray(value).leftJustified(length, ' ', true); }

quint32 secondsOf(const QDateTime& when) {
  return static_cast<quint32>(QDateTime(when.date(), when.time(), QTimeZone::utc()).toSecsSinceEpoch());
}

const char* const kTags[] = {"Meter Run 1", "Meter Run 2", "Tank Level", "Station DP"};

}  // namespace

QByteArray alarmRecord(const Device& device, const QDateTime& when, int index) {
  const char* tag = kTags[index % 4];
  const float value = 10.0f + static_cast<float>(index % 17);
  QByteArray r;
  if (device.isFlagship()) {
    // A set or cleared point alarm: its code, the TLP, the tag and the value.
    r.append(static_cast<char>(index % 2 ? 0x41 : 0x01));
    appendLe32(r, secondsOf(when));
    r.append(static_cast<char>(2));
    r.append(static_cast<char>(103));
    r.append(static_cast<char>(index % 4));
    r.append(static_cast<char>(0));
    r.append(text(tag, 10));
    appendFloat(r, value);
    return r.leftJustified(23, '\0', true);
  }
  r = olderHead(index % 2 ? 0x42 : 0x02, 1, when);
  r.append(text(tag, 10));
  appendFloat(r, value);
  return r.leftJustified(22, '\0', true);
}

QByteArray eventRecord(const Device& device, const QDateTime& when, int index) {
  QByteArray r;
  if (device.isFlagship()) {
    // A clock set, with the time it was set from.
    r.append(static_cast<char>(6));
    appendLe32(r, secondsOf(when));
    appendLe32(r, secondsOf(when) - 60);
    return r.leftJustified(device.kivType() == 15 ? 92 : 22, '\0', true);
  }
  (void)index;
  r = olderHead(151, 0, when);
  return r.leftJustified(22, '\0', true);
}

QByteArray auditRecord(const Device& device, const QDateTime& when, int sequence) {
  const int t = device.logLayoutType();
  const bool long24 = t == 10 || t == 16 || t == 17 || t == 18;
  if (device.isFlagship()) return eventRecord(device, when, sequence);
  QByteArray r = olderHead(151, 0, when).leftJustified(long24 ? 24 : 22, '\0', true);
  // The sequence number: bytes 22 and 23 on the 237, byte 22 on the others' download records.
  if (long24) {
    r[22] = static_cast<char>(sequence & 0xFF);
    if (t == 10) r[23] = static_cast<char>((sequence >> 8) & 0xFF);
  }
  return r;
}

void reportLogSizes(const Device& device, PointStore& store) {
  if (!device.isFlagship()) return;
  for (int parameter : {8, 9, 52}) {
    const QByteArray now = store.value(91, 0, parameter);
    if (now.isEmpty()) continue;
    QByteArray size(now.size(), '\0');
    size[0] = static_cast<char>(Device::logCapacity() & 0xFF);
    if (size.size() > 1) size[1] = static_cast<char>(Device::logCapacity() >> 8);
    store.setValue(91, 0, parameter, size);
  }
}

void fillLogs(Device& device, int count, const QDateTime& newest) {
  const int n = std::clamp(count, 0, Device::logCapacity());
  QList<QByteArray> alarms, events, audit;
  for (int i = n - 1; i >= 0; --i) {
    const QDateTime when = newest.addSecs(-900LL * i);
    const int index = n - 1 - i;
    alarms << alarmRecord(device, when, index);
    events << eventRecord(device, when, index);
    audit << auditRecord(device, when, index + 1);
  }
  device.setAlarmRecords(alarms);
  device.setEventRecords(events);
  device.setAuditRecords(audit);
}

}  // namespace kivsim
