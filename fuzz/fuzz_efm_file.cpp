// Fuzz target: the EFM file reader. Each input is written as an EFM file and
// read as a collection that appends to it reads it: the stored device and
// history configuration, the oldest time stamp, the newest alarm, event and
// history times of every stored point, and the removal of old history. A
// damaged file must end in a reported failure, never a crash or a stall.
#include <QByteArray>
#include <QDateTime>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "collect/efm_file.h"
#include "fuzz_support.h"
#include "runtime/date_time.h"
#include "runtime/error.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString file =
      fuzzing::writeScratch(QStringLiteral("input.efm"), QByteArray(reinterpret_cast<const char*>(data), size));
  const QDateTime deviceTime = rt::naiveDateTime(QDate(2026, 3, 14), QTime(12, 30));
  try {
    db::Connection cn = efm::openFile(file);
    const efm::StoredConfiguration stored = efm::readStoredConfiguration(cn, 13);
    (void)efm::checkDevice(stored, efm::StoredHeader{6, 1, 1, QStringLiteral("Station")});
    (void)efm::oldestTimeStamp(cn);
    (void)efm::asksToRemoveOldHistory(cn, deviceTime);
    (void)efm::lastAlarmTime(cn);
    (void)efm::lastEventTime(cn);
    for (int segment = 0; segment < static_cast<int>(stored.points.size()); ++segment) {
      std::vector<qint16> numbers;
      for (const HistoryPointRecord& p : stored.points[static_cast<std::size_t>(segment)]) numbers.push_back(p.PointNumber);
      if (numbers.empty()) continue;
      for (qint16 type : {qint16(0), qint16(1), qint16(2)}) (void)efm::lastHistoryTimes(cn, segment, type, numbers, deviceTime);
    }
    efm::removeOldHistory(cn, deviceTime);
  } catch (const rt::Error&) {
    // A reported failure is a sound end for a damaged file.
  }
  fuzzing::endInput();
  return 0;
}
