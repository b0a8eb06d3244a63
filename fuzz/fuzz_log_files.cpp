// Fuzz target: the readers of the alarm and event log files. Each input is
// written as a file and read as the alarm window and the event window read
// one. A damaged file must end in the reader's reported failure, never a
// crash, a stall or a read past its records.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "device/kiv_alarm_files.h"
#include "device/kiv_event_files.h"
#include "fuzz_support.h"
#include "runtime/error.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), size);
  try {
    KivReadWriteSupport::KivHeaderRecord header;
    std::vector<KivReadWriteSupport::KivAlarmRecord> alarms;
    (void)KivReadWriteSupport::GetAlarmsFromFile(fuzzing::writeScratch(QStringLiteral("input.alm"), bytes), header,
                                                 alarms);
  } catch (const rt::Error&) {
    // A reported failure is a sound end for a damaged file.
  }
  try {
    KivReadWriteSupport::KivHeaderRecord header;
    std::vector<KivReadWriteSupport::KivEventRecord> events;
    (void)KivReadWriteSupport::GetEventsFromFile(fuzzing::writeScratch(QStringLiteral("input.evt"), bytes), header,
                                                 events);
  } catch (const rt::Error&) {
  }
  fuzzing::endInput();
  return 0;
}
