#include "converters/dorvex/sections.h"

#include <algorithm>

#include "converters/core/layout.h"
#include "converters/dorvex/ctl_dorvex.h"
#include "converters/dorvex/history_blocks.h"
#include "converters/dorvex/sections_device.h"
#include "converters/dorvex/sections_meter.h"

namespace dorvex {

Frame frameOf(ctlDorvex& c, int row, qint16 m) {
  const qint64 start = c.layout().sectionStart(row, m);
  const qint32 length = c.layout().sections.at(row - 1).length;
  return {static_cast<qint32>(start), static_cast<qint32>(start + length - 1)};
}

void fillZeros(ctlDorvex& c, qint32& position, qint32 end) {
  if (position > end) return;
  const QByteArray zeros(end - position + 1, '\0');
  c.output().write(position, zeros.constData(), zeros.size());
  position = end + 1;
}

namespace {

// The blocks of at most five meter runs. Outside the flagship series a
// run's block lies its meter point's number less one blocks on, so a
// number the list skips leaves a block of zero bytes; flagship runs take
// the blocks in their order, the turbine runs after the orifice runs.
void writeMeterRuns(ctlDorvex& c) {
  const bool flagship = c.efm().device().is960();
  const QVector<conv::MeterRun>& list = c.layout().meterRuns;
  const int runs = std::clamp<int>(c.deviceValues().mNumMeterRuns, 0, conv::Layout::kMaxConvertedRuns);
  for (int i = 0; i < runs && i < list.size(); ++i) {
    const qint16 m = static_cast<qint16>(flagship ? i : list.at(i).pointNumber - 1);
    if (flagship && i == c.converted971().gNumOrificeRuns)
      c.layout().loadSlots(QStringLiteral("tHistPointLocationsTurbine_971"));
    WriteMeterConfigSection(c, m);
    WritePointType7Blocks(c, m);
    WritePointType10Blocks(c, m);
    WriteInputPointBlock1(c, m);
    WriteInputPointBlock2(c, m);
    WriteInputPointBlock3(c, m);
    WriteInputPointBlock4(c, m);
    WriteUndefinedPointBlock(c, m);
    MatchHistoryPoints(c, m);
    WriteHistoryPointNumbers(c, m);
    WriteHistoryPointDefinitions(c, m);
    WritePeriodicHistory(c, m, i, runs);
    WriteDailyHistory(c, m, i, runs);
    c.reportProgress(100 * (i + 1) / runs);
  }
}

}  // namespace

bool writeSections(ctlDorvex& component) {
  // The device-wide sections first, then the meter run blocks; the header,
  // which carries what the others leave, is written last.
  WritePointConfigSection(component);
  WriteAlarmSection(component);
  WriteEventSection(component);
  writeMeterRuns(component);
  WriteHeaderSection(component);
  component.reportProgress(100);
  return true;
}

}  // namespace dorvex
