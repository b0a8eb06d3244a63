// The hand-over between a history selection and its display, and the
// archive-type texts.
#include "history/history_handover.h"

// Empties the hand-over slots of the segments other than the kept one, and turns pairs of archive
// and averaging codes into short display texts. The two naming functions differ in their code
// tables but share rateSuffix. A keep outside 0 to kHistorySegments - 1 clears every segment.
void HistoryHandOver::clearAllBut(int keep) {
  for (int s = 0; s < kHistorySegments; ++s) {
    if (s == keep) continue;
    // Count and records are reset together, so no old record stays behind a zero count.
    gHistoryPointCount[static_cast<std::size_t>(s)] = 0;
    gHistoryPointSelection[static_cast<std::size_t>(s)].fill(HistoryPointRecord{});
  }
}

namespace historytext {

namespace {

// Both tables append this for type 129: rate 11 gives ACCUM/Min, while a rate outside 10 to 13
// leaves plain ACCUM.
QString rateSuffix(int avgRateType) {
  switch (avgRateType) {
    case 10: return QStringLiteral("/Sec");
    case 11: return QStringLiteral("/Min");
    case 12: return QStringLiteral("/Hour");
    case 13: return QStringLiteral("/Day");
    default: return {};
  }
}

}  // namespace

QString archiveTypeName960(int archiveType, int avgRateType) {
  switch (archiveType) {
    case 1: return QStringLiteral("PGM DATA");
    case 2: return QStringLiteral("PGM TIME");
    case 65: return QStringLiteral("FST DATA");
    case 67: return QStringLiteral("FST TIME");
    case 128: return QStringLiteral("AVG");
    case 129: return QStringLiteral("ACCUM") + rateSuffix(avgRateType);
    case 130: return QStringLiteral("CUR VAL");
    case 134: return QStringLiteral("TOTAL");
    default: return QStringLiteral("??");
  }
}

QString archiveTypeName520(int archiveType, int avgRateType) {
  if (archiveType <= 0) return {};
  switch (archiveType) {
    case 64: return QStringLiteral("FST MINUTE");
    case 65: return QStringLiteral("FST DATA");
    case 66: return QStringLiteral("FST SECOND");
    case 128: return QStringLiteral("AVG");
    case 129: return QStringLiteral("ACCUM") + rateSuffix(avgRateType);
    case 130:
      // An averaging type outside 0 to 2 names no value kind.
      if (avgRateType == 0) return QStringLiteral("CUR VAL");
      if (avgRateType == 1) return QStringLiteral("MIN VAL");
      if (avgRateType == 2) return QStringLiteral("MAX VAL");
      return QStringLiteral("??");
    case 134: return QStringLiteral("TOTAL");
    default: return QStringLiteral("??");
  }
}

}  // namespace historytext
