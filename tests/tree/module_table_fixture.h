// Slot tables and tool-tip lines for the tests of the module marks' texts:
// one module of interest at a position of a table, and lines as a tip joins
// them.
#pragma once

#include <QString>
#include <QStringList>
#include <initializer_list>

#include "tree/module_status.h"

namespace moduletest {

inline QString lines(std::initializer_list<const char*> l) {
  QStringList out;
  for (const char* s : l) out << QString::fromLatin1(s);
  return out.join(QStringLiteral("\r\n"));
}

// A module table with one module of interest at a position.
inline ModuleSlotTable table(int position, qint16 type, qint32 alarmBits, qint32 integrityBits,
                             qint32 channelConfig = 0, const QString& appError = {}) {
  ModuleSlotTable t{};
  t[0].moduleType = 16;
  ModuleSlot& m = t[static_cast<size_t>(position)];
  m.moduleType = type;
  m.AlarmBits = alarmBits;
  m.IntegrityBits = integrityBits;
  m.channelConfig = channelConfig;
  m.AppErrorText = appError;
  return t;
}

}  // namespace moduletest
