// The alarm and integrity status of the modules of a Marlix 237: the reads
// of the device-wide masks (module point 1, parameters 7 and 8) and of the
// flagged modules' own bits (parameters 9, 10 and an application module's
// error text, 25), which marks show, and the texts that explain a mark, one
// builder per module kind over the module's bits. Everything here works on
// the view's source and the module table; the window draws the marks.
#pragma once

#include <QString>
#include <QtGlobal>
#include <array>

#include "views/views.h"

class ConfigSource;

namespace modulestatus {

// The mark labels: one alarm and one integrity mark per module position
// 0 to 12; alarm label 13 is the CPU's meter alarm mark.
constexpr int kMarkLabels = 14;
constexpr int kMeterMark = kMarkLabels - 1;
// The positions that have marks of their own: past them a device's further
// module points get none, so no mark ever lies on the meter mark.
constexpr int kMarkedPositions = kMarkLabels - 1;

// Bit n (0 to 31) of a status word as the device sends it; false for any other n.
inline bool bitOf(qint64 word, int n) {
  return n >= 0 && n < 32 && ((static_cast<quint64>(word) >> n) & 1u) != 0;
}

struct Marks {
  std::array<bool, kMarkLabels> alarm{};
  std::array<bool, kMarkLabels> integrity{};
};

// Reads parameters 7, 8 and 9 of module point 1, keeps the masks in record
// 0 and says which marks show: position i of the first `n` (at most 13)
// shows "A" for bit i of the alarm mask (the CPU's only for alarms other
// than its meter alarms, bits 8 to 11 of its own alarm bits, which show the
// meter mark), "I" for bit i of the integrity mask (never position 1 of the
// two-slot base unit, `slotCount` 2). False, with records and marks as they
// were, when the read failed.
bool GetOverallModuleStatus(ConfigSource& config, int n, int slotCount, ModuleSlotTable& modules, Marks& marks);
// Record 0's masks and the marks as GetOverallModuleStatus takes them, from
// parameters 7, 8 and 9 of module point 1 read by the caller.
void TakeOverallModuleStatus(const QString& alarmMask, const QString& integrityMask, const QString& cpuAlarmBits,
                             int n, int slotCount, ModuleSlotTable& modules, Marks& marks);
// A module whose point the caller has just read: its record index and its
// parameters 9, 10 and 25 as read.
struct ModuleRead {
  int index = -1;
  QString alarmBits;
  QString integrityBits;
  QString appErrorText;
};
struct DetailsRead {
  bool alarmsFlagged = false;     // record 0's alarm mask flags a module
  bool integrityFlagged = false;  // its integrity mask does
  bool ok = false;                // false: the read failed
};
// The alarm bits (parameter 9) of the modules flagged in record 0's alarm
// mask and the integrity bits (parameter 10, all 32 kept) of those flagged in
// its integrity mask, with the error text (parameter 25) of each flagged
// application module whose bit 0 is set, in one read; `known`'s module takes
// its values from its own read. Every other module's bits are 0, and so are
// every module's when the read failed.
DetailsRead ReadModuleDetails(ConfigSource& config, int n, ModuleSlotTable& modules,
                              const ModuleRead* known = nullptr);

// --- the texts: lines joined by CR LF, empty when no bit matches -------------------
QString MeterAlarmText(qint32 bits);
QString CpuAlarmText(qint32 bits);
QString DvsAlarmText(qint32 bits);
QString PimAlarmText(qint32 bits);
QString MvsAlarmText(qint32 bits);
QString SixPointIoAlarmText(qint32 bits, qint32 channelConfig);
QString RtdAlarmText(qint32 bits);
QString AiDiAlarmText(qint32 bits, qint32 channelConfig);
QString DoRelayAlarmText(qint32 bits);
QString AoDoAlarmText(qint32 bits, qint32 channelConfig);
QString WellheadAlarmText(qint32 bits, qint32 channelConfig);
QString NetworkAlarmText(qint32 bits);

// `firstChannel`: the HART channel of the module's first row (5 on the second HART module).
QString HartIntegrityText(qint32 bits, int firstChannel = 1);
QString PimIntegrityText(qint32 bits);
QString DvsIntegrityText(qint32 bits);
QString SixPointIoIntegrityText(qint32 bits);
QString RtdIntegrityText(qint32 bits);
QString AiDiIntegrityText(qint32 bits);
QString DoRelayIntegrityText(qint32 bits);
QString MvsIntegrityText(qint32 bits);
QString AoDoIntegrityText(qint32 bits);
QString WellheadIntegrityText(qint32 bits);
QString WirelessHartIntegrityText(qint32 bits);
QString NetworkIntegrityText(qint32 bits);

// The tool tip of alarm mark `label` (the meter mark's included) and of
// integrity mark `label`, from the records.
QString alarmToolTip(int label, const ModuleSlotTable& modules);
QString integrityToolTip(int label, const ModuleSlotTable& modules);

// A click on mark `label`: the module it opens (the meter mark the CPU, the
// display's mark 3 record 2) and the panel's tab for it (-1: keep the tab).
int markModule(int label);
int markTab(int label, const ModuleSlot& module);

}  // namespace modulestatus
