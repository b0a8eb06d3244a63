// Ready-made log records for a simulated device: its alarm, event and audit
// logs filled with records of its family's layout, a quarter of an hour
// apart, so that the log windows have something to show.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>

namespace kivsim {

class Device;
class PointStore;

// `count` records (at most the log's capacity) of each log, the newest at
// `newest`, written oldest first as the device keeps them.
void fillLogs(Device& device, int count, const QDateTime& newest);

// The log sizes a flagship device reports on its device point (point type
// 91: parameter 8 the event log, 9 the alarm log, 52 the weights-and-measures
// log), each the simulated logs' capacity; other families report none.
void reportLogSizes(const Device& device, PointStore& store);

// One record of each log, as the device family lays it out.
QByteArray alarmRecord(const Device& device, const QDateTime& when, int index);
QByteArray eventRecord(const Device& device, const QDateTime& when, int index);
QByteArray auditRecord(const Device& device, const QDateTime& when, int sequence);

}  // namespace kivsim
