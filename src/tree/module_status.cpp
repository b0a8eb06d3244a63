// The module status reads and the texts of the marks.
#include "tree/module_status.h"
#include "device/module_types.h"
#include "formkit/write_failure.h"

#include <QStringList>
#include <initializer_list>
#include <vector>

#include "dictionary/config_source.h"
#include "dictionary/point_type_numbers.h"
#include "runtime/convert.h"
#include "runtime/line_break.h"

namespace modulestatus {

namespace {

// Parameter numbers of a module point. The two masks are read from module point 1 and hold one bit
// per module position; the bit words are read from each flagged module's own point.
constexpr qint16 kAlarmMask = 7;
constexpr qint16 kIntegrityMask = 8;
constexpr qint16 kAlarmBits = 9;
constexpr qint16 kIntegrityBits = 10;
constexpr qint16 kAppErrorText = 25;
// The CPU's meter alarms, bits 8 to 11 of its alarm bits.
constexpr quint32 kMeterAlarms = 0xF00;

// A mask or bit word as the device sends it, 0 to 4294967295 (or signed), kept as its 32 bits.
qint32 word(const QString& text) {
  // Both forms of the word end as the same 32 bits, so 4294967295 and -1 both give every bit set,
  // and 2147483648 gives bit 31 alone. A number outside the range counts as no bit set, rather
  // than being cut down to bits the device never sent.
  const double v = rt::val(text);
  if (v < -2147483648.0 || v > 4294967295.0) return 0;
  const auto whole = static_cast<qint64>(rt::roundHalfEven(v));
  return static_cast<qint32>(static_cast<quint32>(whole & 0xFFFFFFFF));
}

// A whole number is taken directly under the same limits as the text form. A value of the TIME
// type, or one not held as a 64-bit integer, goes through its text instead.
qint32 word(const ParameterValue& value) {
  if (const qint64* whole = value.as<qint64>(); whole && value.type().code != kDataTypeTIME)
    return *whole < -2147483648LL || *whole > 4294967295LL ? 0 : static_cast<qint32>(static_cast<quint32>(*whole & 0xFFFFFFFF));
  return word(value.fileRowText());
}

// Record 0's masks and the marks from the words of parameters 7, 8 and 9 of module point 1.
void takeOverallStatus(qint32 a, qint32 g, qint32 cpu, int n, int slotCount, ModuleSlotTable& modules, Marks& marks) {
  // The mask is stored before bit 0 may be cleared below: ReadModuleDetails needs the full mask to
  // fetch the CPU's alarm bits, which also carry the meter alarms for the meter mark's tool tip.
  modules[0].AlarmMask = a;
  // The CPU's mark stands for its other alarms; the meter mark below it for the meters'.
  if (bitOf(a, 0) && (static_cast<quint32>(cpu) & ~kMeterAlarms) == 0) a ^= 1;
  // The smallest of the three limits keeps the loops inside both the marks and the module table.
  // Marks past the last position are not written and keep their state.
  const int positions = std::min({n, kMarkedPositions, kModuleSlotCount});
  for (int i = 0; i < positions; ++i) marks.alarm[static_cast<size_t>(i)] = bitOf(a, i);
  // The meter mark follows the CPU's alarm word itself, not a bit of the alarm mask.
  if (n > 0) marks.alarm[kMeterMark] = (static_cast<quint32>(cpu) & kMeterAlarms) != 0;
  modules[0].IntegrityMask = g;
  for (int i = 0; i < positions; ++i) {
    // Only the mark is suppressed for the two-slot unit. The stored integrity mask keeps its bit
    // 1, so ReadModuleDetails still treats that position as flagged.
    bool show = bitOf(g, i);
    // The two-slot base unit has no sensor position of its own.
    if (i == 1 && slotCount == 2) show = false;
    marks.integrity[static_cast<size_t>(i)] = show;
  }
}

QString n(int v) { return QString::number(v); }

// One line per set bit, in the order given.
class Lines {
 public:
  void add(const QString& line) { lines_ << line; }
  void addIf(bool set, const QString& line) {
    if (set) lines_ << line;
  }
  // The lines are joined, not ended, so the text has no trailing line end and no set bit gives an
  // empty text.
  QString text() const { return lines_.join(rt::kCrLf); }

 private:
  QStringList lines_;
};

// Appends a block after a line end when the text so far is not empty.
void addBlock(QString& text, const QString& block) {
  // An empty block adds nothing, not even a line end, so a tool tip without a second part does not
  // finish on a blank line.
  if (block.isEmpty()) return;
  if (!text.isEmpty()) text += rt::kCrLf;
  text += block;
}

// Table indexes and mask bits count from 0, module points from 1: index 0 is point 1. The rows
// read are turned back into indexes by subtracting 1.
qint16 pointOf(int index) { return static_cast<qint16>(index + 1); }

// A run of numbered channels: bits `first` to `last`, each named `prefix`
// (or `configured` where the channel's configuration bit is set), its
// number (the bit plus `add`) and `suffix`.
struct Numbered {
  int first;
  int last;
  // The offset may be negative when a run starts above bit 0: for bits 4 to 5 with -3, bit 4 is
  // named 1 and bit 5 is named 2.
  int add;
  const char* prefix;
  const char* suffix;
  const char* configured = nullptr;
};

// The configuration bit looked up has the same number as the alarm bit, so this suits only types
// whose channels sit at equal positions in both words. Runs without a configured name ignore
// channelConfig.
QString numbered(qint32 bits, std::initializer_list<Numbered> runs, qint32 channelConfig = 0) {
  Lines l;
  for (const Numbered& r : runs)
    for (int b = r.first; b <= r.last; ++b)
      l.addIf(bitOf(bits, b), QString::fromLatin1(r.configured && bitOf(channelConfig, b) ? r.configured : r.prefix) +
                                n(b + r.add) + QString::fromLatin1(r.suffix));
  return l.text();
}

// A line for each set bit, in the order given.
struct Named {
  int bit;
  const char* text;
};

QString named(qint32 bits, std::initializer_list<Named> lines) {
  Lines l;
  for (const Named& line : lines) l.addIf(bitOf(bits, line.bit), QString::fromLatin1(line.text));
  return l.text();
}

}  // namespace

bool GetOverallModuleStatus(ConfigSource& config, int n, int slotCount, ModuleSlotTable& modules, Marks& marks) {
  // The order of these three entries matters, as the results are picked out by index below.
  ParameterList list = parameterList({{pointtype::kModule, 1, kAlarmMask},
                                      {pointtype::kModule, 1, kIntegrityMask},
                                      {pointtype::kModule, 1, kAlarmBits}});
  // On a failed read the function leaves before anything is stored, so the masks and marks of the
  // last good read stay as they were.
  if (FormFuncs::tellReadFailure(config.ReadValues(list)) != 0) return false;
  takeOverallStatus(word(list[0].value), word(list[1].value), word(list[2].value), n, slotCount, modules, marks);
  return true;
}

// Does the same work from values the caller already holds as text, so it needs no exchange and
// cannot fail.
void TakeOverallModuleStatus(const QString& alarmMask, const QString& integrityMask, const QString& cpuAlarmBits,
                             int n, int slotCount, ModuleSlotTable& modules, Marks& marks) {
  takeOverallStatus(word(alarmMask), word(integrityMask), word(cpuAlarmBits), n, slotCount, modules, marks);
}

// Works from the masks in record 0, so GetOverallModuleStatus or TakeOverallModuleStatus must have
// filled them first. Only flagged modules are asked for their bits, in a single exchange. The
// module in `known` is left out of the request and its values are merged in afterwards.
DetailsRead ReadModuleDetails(ConfigSource& config, int n, ModuleSlotTable& modules, const ModuleRead* known) {
  const qint32 a = modules[0].AlarmMask;
  const qint32 g = modules[0].IntegrityMask;
  const int count = std::min(n, kModuleSlotCount);
  const int own = known ? known->index : -1;
  DetailsRead result;
  // One list for every flagged module: the alarm bits, then the integrity
  // bits, then the texts of the application modules among the latter (read
  // with the bits, so that no second exchange waits on them; a text counts
  // only when the module's bit 0 says it has one).
  ParameterList list;
  for (int i = 0; i < count; ++i) {
    // Every record is cleared first, so a module that is no longer flagged loses its old bits.
    // After a failed read they stay 0 as well, while the two flagged results still tell what the
    // masks said.
    modules[static_cast<size_t>(i)].AlarmBits = 0;
    result.alarmsFlagged = result.alarmsFlagged || bitOf(a, i);
    if (bitOf(a, i) && i != own) list.push_back({{pointtype::kModule, pointOf(i), kAlarmBits}, {}});
  }
  for (int i = 0; i < count; ++i) {
    modules[static_cast<size_t>(i)].IntegrityBits = 0;
    result.integrityFlagged = result.integrityFlagged || bitOf(g, i);
    if (bitOf(g, i) && i != own) list.push_back({{pointtype::kModule, pointOf(i), kIntegrityBits}, {}});
  }
  for (int i = 0; i < count; ++i)
    if (bitOf(g, i) && i != own && modules[static_cast<size_t>(i)].moduleType == moduletype::kApplication)
      list.push_back({{pointtype::kModule, pointOf(i), kAppErrorText}, {}});
  // With nothing to ask for, the exchange is skipped and the call still succeeds.
  if (!list.empty() && FormFuncs::tellReadFailure(config.ReadValues(list)) != 0) return result;
  // The module whose own point was just read takes its values from that read.
  if (own >= 0 && own < count) {
    const auto asRead = [](const QString& text) { return ParameterValue::text(text); };
    // These rows are appended only after the read, so they are not requested again, yet pass
    // through the same loops as the rows read. The mask decides here too: bits of an unflagged
    // module are not taken from `known`.
    list.push_back({{pointtype::kModule, pointOf(own), kAlarmBits}, asRead(bitOf(a, own) ? known->alarmBits : QString())});
    list.push_back(
        {{pointtype::kModule, pointOf(own), kIntegrityBits}, asRead(bitOf(g, own) ? known->integrityBits : QString())});
    // Added whatever the module's type; the conditions in the last loop decide whether the text is
    // used.
    list.push_back({{pointtype::kModule, pointOf(own), kAppErrorText}, asRead(known->appErrorText)});
  }
  for (const ParameterEntry& row : list) {
    // The index is within the table because each row was built by pointOf from an index below
    // `count`.
    ModuleSlot& m = modules[static_cast<size_t>(row.key.PointNumber - 1)];
    if (row.key.Parameter == kAlarmBits) m.AlarmBits = word(row.value);
    else if (row.key.Parameter == kIntegrityBits) m.IntegrityBits = word(row.value);
  }
  // The texts are taken in a second pass, once all integrity bits are stored, because a text is
  // accepted by bit 0 of its module's integrity bits. A record whose text is not accepted keeps
  // its earlier one, which integrityToolTip ignores while bit 0 is clear.
  for (const ParameterEntry& row : list) {
    ModuleSlot& m = modules[static_cast<size_t>(row.key.PointNumber - 1)];
    if (row.key.Parameter == kAppErrorText && bitOf(g, row.key.PointNumber - 1) && m.moduleType == moduletype::kApplication &&
        bitOf(m.IntegrityBits, 0))
      m.AppErrorText = displayText(nullptr, row);
  }
  result.ok = true;
  return result;
}

// --- alarm texts --------------------------------------------------------------------------

QString MeterAlarmText(qint32 bits) { return numbered(bits, {{8, 11, -7, "Meter-", " Alarm"}}); }

QString CpuAlarmText(qint32 bits) {
  Lines l;
  // The inputs are numbered against the bits: bit 4 is SYS AI-1 and bit 0 is SYS AI-5. Counting
  // down lists them in ascending input order.
  for (int b = 4; b >= 0; --b) l.addIf(bitOf(bits, b), QStringLiteral("SYS AI-") + n(5 - b) + QStringLiteral(" Alarm"));
  return l.text();
}

QString DvsAlarmText(qint32 bits) { return named(bits, {{0, "SP Alarm"}, {1, "DP Alarm"}}); }

QString PimAlarmText(qint32 bits) {
  return named(bits, {{0, "P2 Alarm"}, {1, "P1 Alarm"}, {2, "PI-1 Alarm"}, {3, "PI-2 Alarm"}});
}

QString MvsAlarmText(qint32 bits) { return numbered(bits, {{0, 5, 1, "MVS-", " Alarm"}}); }

QString SixPointIoAlarmText(qint32 bits, qint32 channelConfig) {
  Lines l;
  // Channels 0, 1, 2, 4 and 5 by their configuration bit; bit 0 the RTD, bit 4 the second DO.
  const char* plain[] = {"AI-1", "AI-2", "AO-1", "", "PI-1", "PI-2"};
  // Indexed by the alarm bit less 1, because the RTD takes bit 0. Entry 3 is never used, as bit 4
  // has a fixed name. For example, alarm bits 0x08 are bit 3, so channel 2: AO-1, or DO-1 when
  // channelConfig has bit 2 (0x04) set.
  const char* other[] = {"DI-1", "DI-2", "DO-1", "", "DI-3", "DI-4"};
  for (int b = 0; b <= 6; ++b) {
    if (!bitOf(bits, b)) continue;
    QString name;
    if (b == 0) {
      name = QStringLiteral("RTD");
    } else if (b == 4) {
      name = QStringLiteral("DO-2");
    } else {
      const int c = b - 1;
      name = QString::fromLatin1(bitOf(channelConfig, c) ? other[c] : plain[c]);
    }
    l.add(name + QStringLiteral(" Alarm"));
  }
  return l.text();
}

QString RtdAlarmText(qint32 bits) { return numbered(bits, {{0, 2, 1, "RTD-", " Alarm"}}); }

QString AiDiAlarmText(qint32 bits, qint32 channelConfig) {
  return numbered(bits, {{0, 7, 1, "AI-", " Alarm", "DI-"}}, channelConfig);
}

QString DoRelayAlarmText(qint32 bits) { return numbered(bits, {{0, 5, 1, "DO-", " Alarm"}}); }

QString AoDoAlarmText(qint32 bits, qint32 channelConfig) {
  return numbered(bits, {{0, 5, 1, "AO-", " Alarm", "DO-"}}, channelConfig);
}

QString WellheadAlarmText(qint32 bits, qint32 channelConfig) {
  // Only the first four channels can be AI or DI; bits 4 and 5 are DO-1 and DO-2 whatever the
  // configuration.
  return numbered(bits, {{0, 3, 1, "AI-", " Alarm", "DI-"}, {4, 5, -3, "DO-", " Alarm"}}, channelConfig);
}

QString NetworkAlarmText(qint32 bits) { return numbered(bits, {{0, 24, 1, "Device ", " Alarm"}}); }

// --- integrity texts ----------------------------------------------------------------------

QString HartIntegrityText(qint32 bits, int firstChannel) {
  Lines l;
  // Each kind of fault takes four bits, one per channel, so the bit is the channel's offset plus 4
  // times the kind. Bit 9 is the second channel's Comm Error: with firstChannel 5 it reads "HRT-6
  // Comm Error". The lines are grouped by channel, not by bit.
  const char* kinds[] = {" Out of Range", " Readback Error", " Comm Error", " Field Error"};
  for (int c = 1; c <= 4; ++c)
    for (int k = 0; k <= 3; ++k)
      l.addIf(bitOf(bits, (c - 1) + 4 * k),
              QStringLiteral("HRT-") + n(firstChannel + c - 1) + QString::fromLatin1(kinds[k]));
  return l.text();
}

QString PimIntegrityText(qint32 bits) {
  // The order given is the order shown, here from the highest bit down, so P1 comes before P2
  // although it has the higher bit of each pair.
  return named(bits,
               {{3, "P1 Comm Failure"}, {2, "P2 Comm Failure"}, {1, "P1 Out of Range"}, {0, "P2 Out of Range"}});
}

QString DvsIntegrityText(qint32 bits) { return named(bits, {{1, "DP Out of Range"}, {0, "SP Out of Range"}}); }

QString SixPointIoIntegrityText(qint32 bits) {
  return named(bits, {{3, "AI-1 Out of Range"},
                      {2, "AI-2 Out of Range"},
                      {1, "AO-1 Readback Error"},
                      {0, "RTD Out of Range"}});
}

QString RtdIntegrityText(qint32 bits) { return numbered(bits, {{0, 2, 1, "RTD-", " Out of Range"}}); }

QString AiDiIntegrityText(qint32 bits) { return numbered(bits, {{0, 7, 1, "AI-", " Out of Range"}}); }

QString DoRelayIntegrityText(qint32 bits) { return numbered(bits, {{0, 5, 1, "DO-", " Relay Failure"}}); }

QString MvsIntegrityText(qint32 bits) { return numbered(bits, {{0, 5, 1, "MVS-", " Integrity Failure"}}); }

QString AoDoIntegrityText(qint32 bits) { return numbered(bits, {{0, 5, 1, "AO-", " Readback Failure"}}); }

QString WellheadIntegrityText(qint32 bits) {
  return numbered(bits, {{0, 3, 1, "AI-", " Out of Range"}, {4, 5, -3, "DO-", " Relay Failure"}});
}

namespace {

// A network's error bit first, then one line per device in error.
QString networkIntegrity(qint32 bits, int networkBit, int lastDevice) {
  Lines l;
  l.addIf(bitOf(bits, networkBit), QStringLiteral("Network Error"));
  const QString devices = numbered(bits, {{0, lastDevice, 1, "Device ", " Error"}});
  // The device lines arrive already joined and are added as one entry. The check keeps an empty
  // entry from leaving a line end after "Network Error".
  l.addIf(!devices.isEmpty(), devices);
  return l.text();
}

}  // namespace

// Device bits 0 to 19 name devices 1 to 20, and bit 24 is the network's own error.
// NetworkIntegrityText needs bit 24 for its device 25, so its network error is bit 25.
QString WirelessHartIntegrityText(qint32 bits) { return networkIntegrity(bits, 24, 19); }

QString NetworkIntegrityText(qint32 bits) { return networkIntegrity(bits, 25, 24); }

// --- the marks' tool tips and clicks ------------------------------------------------------

QString alarmToolTip(int label, const ModuleSlotTable& modules) {
  // The meter mark is no module position, so it is answered before the range check, from the CPU's
  // alarm bits that CpuAlarmText leaves out.
  if (label == kMeterMark) return MeterAlarmText(modules[0].AlarmBits);
  if (label < 0 || label >= kModuleSlotCount) return {};
  const ModuleSlot& m = modules[static_cast<size_t>(label)];
  const qint32 b = m.AlarmBits;
  const qint32 cc = m.channelConfig;
  if (label == 0) return CpuAlarmText(b);
  // The meaning of an alarm bit depends on the module type, and the types accepted depend on the
  // position. A type not expected at its position gives an empty text rather than names borrowed
  // from another type.
  if (label == 1) {
    if (m.moduleType == 18) return DvsAlarmText(b);
    if (m.moduleType == 19) return PimAlarmText(b);
    return {};
  }
  if (label == 2 || label == 3) return {};
  if (label == 4) {
    if (m.moduleType == 23) return SixPointIoAlarmText(b, cc);
    if (m.moduleType == 24) return bitOf(b, 0) ? QStringLiteral("RTD Alarm") : QString();
    return {};
  }
  switch (m.moduleType) {
    case 25: return SixPointIoAlarmText(b, cc);
    case 26: return MvsAlarmText(b);
    case 27: return bitOf(b, 0) ? QStringLiteral("Active Alarm") : QString();
    case 28: return RtdAlarmText(b);
    case 29: return AiDiAlarmText(b, cc);
    case 30: return DoRelayAlarmText(b);
    case 31: return AoDoAlarmText(b, cc);
    case 37: return WellheadAlarmText(b, cc);
    case 43: return NetworkAlarmText(b);
    default: return {};
  }
}

QString integrityToolTip(int label, const ModuleSlotTable& modules) {
  if (label < 0 || label >= kModuleSlotCount) return {};
  const ModuleSlot& m = modules[static_cast<size_t>(label)];
  const qint32 b = m.IntegrityBits;
  Lines first;
  // Bits 31 to 27 mean the same for every module type and come first; the type's own faults follow
  // as a second block. Only the wording of bit 31 differs, at label 2.
  first.addIf(bitOf(b, 31), label == 2 ? QStringLiteral("Controller Failure") : QStringLiteral("Comm Failure"));
  first.addIf(bitOf(b, 30), QStringLiteral("Invalid Module for Slot"));
  first.addIf(bitOf(b, 29), QStringLiteral("Module/Sensor Mismatch"));
  first.addIf(bitOf(b, 28), QStringLiteral("Module in Boot Mode"));
  first.addIf(bitOf(b, 27), QStringLiteral("Module Failure"));
  QString text = first.text();
  QString second;
  if (label == 0) {
    Lines l;
    l.addIf(bitOf(b, 0), QStringLiteral("CPU Overload"));
    l.addIf(bitOf(b, 2), QStringLiteral("I/O Disabled"));
    // As with the alarms, the inputs run against the bits, here shifted by three: bit 7 is SYS
    // AI-1 and bit 3 is SYS AI-5.
    for (int k = 7; k >= 3; --k) l.addIf(bitOf(b, k), QStringLiteral("SYS AI-") + n(8 - k) + QStringLiteral(" Out of Range"));
    second = l.text();
  } else if (label == 1) {
    if (m.moduleType == 18) second = DvsIntegrityText(b);
    if (m.moduleType == 19) second = PimIntegrityText(b);
  } else if (label == 4) {
    if (m.moduleType == 23) second = SixPointIoIntegrityText(b);
    if (m.moduleType == 24 && bitOf(b, 0)) second = QStringLiteral("RTD Out of Range");
  } else if (label >= 5) {
    switch (m.moduleType) {
      case 27: {
        Lines l;
        // An empty application text adds no line, so bit 0 alone then shows nothing of its own.
        if (bitOf(b, 0) && !m.AppErrorText.isEmpty()) l.add(m.AppErrorText);
        l.addIf(bitOf(b, 1), QStringLiteral("Module Revision Mismatch"));
        l.addIf(bitOf(b, 2), QStringLiteral("Module Point Type Mismatch"));
        second = l.text();
        break;
      }
      case 25: second = SixPointIoIntegrityText(b); break;
      case 26: second = MvsIntegrityText(b); break;
      case 28: second = RtdIntegrityText(b); break;
      case 29: second = AiDiIntegrityText(b); break;
      case 30: second = DoRelayIntegrityText(b); break;
      case 31: second = AoDoIntegrityText(b); break;
      // The module's first HART channel, as the tree numbered them (the second module's is 5).
      case 33: second = HartIntegrityText(b, m.channelLogical[0] > 0 ? m.channelLogical[0] : 1); break;
      case 36: second = WirelessHartIntegrityText(b); break;
      case 37: second = WellheadIntegrityText(b); break;
      case 43: second = NetworkIntegrityText(b); break;
      default: break;
    }
  }
  addBlock(text, second);
  return text;
}

// Turns a mark's label into a module index: the meter mark belongs to the CPU at 0, and label 3
// shares module 2. All other labels are their own index.
int markModule(int label) {
  if (label == kMeterMark) return 0;
  if (label == 3) return 2;
  return label;
}

int markTab(int label, const ModuleSlot& module) {
  switch (module.moduleType) {
    case 16: case 18: case 19: case 23: case 24: case 25: case 26: case 28: case 29: case 30: case 31: case 33:
    case 37:
      return label == kMeterMark ? 7 : 4;
    case 36:
      // Bit 24 is the network error named by WirelessHartIntegrityText; it leads to tab 9, while
      // device errors alone lead to tab 10. This reads the stored integrity bits, so
      // ReadModuleDetails must have run for the choice to be current.
      return bitOf(module.IntegrityBits, 24) ? 9 : 10;
    case 43:
      return 0;
    default:
      return label == 3 ? 5 : -1;
  }
}

}  // namespace modulestatus
