// The 960-series writer of new configuration files: the configuration
// header and the I/O position map from the form's choices, then one row per
// point and parameter with the value a new point of its type holds for the
// newest version of the series, overridden by the values a new device starts
// with.
#include "views/window_ids.h"
#include "views/new_config_960.h"

#include <QFile>
#include <QFileInfo>

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "app/clock.h"
#include "app/settings.h"
#include "db/connection.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "db/whole_file.h"
#include "dictionary/databases.h"
#include "dictionary/link_rows_960.h"
#include "link/device_text.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/line_break.h"
#include "runtime/version_text.h"
#include "ui/interaction.h"
#include "views/new_config_support.h"
#include "views/config_file_tables.h"

namespace {

constexpr int kDeviceType = 6;
constexpr int kHeaderSize = 255;
constexpr int kPositionSize = 240;
constexpr int kMaxValueLength = 50;
const QString kPlace = win::frmNewConfigFile.toString() + QStringLiteral(":CreateConfigFile_971 Error ");

// The run's layout and working lists.
struct Run {
  bool series1 = false;
  bool series2 = false;
  int mode = 0;  // header byte 10
  int perSlot = 16;
  int expansions = 0;
  int slotCount = 9;
  std::vector<std::uint8_t> header = std::vector<std::uint8_t>(kHeaderSize, 0);
  std::vector<std::uint8_t> position = std::vector<std::uint8_t>(kPositionSize, 0);
  std::array<int, 27> slotCodes{};
  std::vector<int> commKinds;
  std::vector<int> mvsIoFlags;
  std::vector<QString> doKinds;
  QString versionText;
  bool series() const { return series1 || series2; }
};

void layout(const NewConfig960Choice& choice, Run& run) {
  run.series1 = choice.deviceType == 6;
  run.series2 = choice.deviceType == 7;
  if (!run.series()) {
    run.mode = 0, run.perSlot = 16, run.expansions = 0, run.slotCount = 9;
    return;
  }
  const auto expansionsOf = [](int itemData, int most) { return std::clamp(itemData, 0, most); };
  switch (choice.pointsPerModuleMode) {
    case 0:
      run.mode = 2, run.perSlot = 8, run.expansions = expansionsOf(choice.backplanes[0], 4);
      run.slotCount = 3 + 6 * run.expansions;
      break;
    case 1:
      run.mode = 1, run.perSlot = 16, run.expansions = expansionsOf(choice.backplanes[1], 2);
      // The last slot of a second expansion would reach past the position map.
      run.slotCount = run.expansions >= 2 ? 14 : 3 + 6 * run.expansions;
      break;
    case 2:
      run.mode = 0, run.perSlot = 16, run.expansions = 0, run.slotCount = 9;
      break;
    default:
      run.mode = 2, run.perSlot = 8, run.expansions = 0, run.slotCount = 9;
      break;
  }
}

bool holds(const QString& item, const char* text) {
  return item.contains(QLatin1String(text), Qt::CaseInsensitive);
}

// What one chosen module adds: its points, the positions it fills and its slot code.
void placeModule(const ModuleSlotChoice& slot, int slotNumber, NewConfigState& state, Run& run) {
  const int code = slot.itemData;
  const int type = code > 255 ? code / 10 : code;
  int filled = 0;
  int slotCode = 0;
  const QString& item = slot.text;
  switch (code) {
    case 101: state.addCount(101, 8), filled = 8; break;
    case 102:
      if (holds(item, "DO 6 Pt Relay")) state.addCount(102, 6), filled = 6, slotCode = 30;
      else state.addCount(102, 5), filled = 5;
      break;
    case 103: state.addCount(103, 4), filled = 4; break;
    case 104: state.addCount(104, 4), filled = 4; break;
    case 105: state.addCount(105, 2), filled = 2; break;
    case 106:
      if (holds(item, "RTD 3 Point")) state.addCount(106, 3), filled = 3, slotCode = 28;
      else state.addCount(106, 2), filled = 2;
      break;
    case 107:
      if (holds(item, "TC 4 Point")) state.addCount(107, 4), filled = 4, slotCode = 34;
      else state.addCount(107, 5), filled = 5;
      break;
    case 85:
      state.addCount(85, 4), filled = 4;
      if (holds(item, "Extended")) state.addCount(84, 4), slotCode = 33;
      break;
    case 108: {
      const bool mvsIo = holds(item, "MVS-IO");
      state.addCount(108, 6), filled = 6, slotCode = mvsIo ? 26 : 0;
      run.mvsIoFlags.insert(run.mvsIoFlags.end(), 6, mvsIo ? 1 : 0);
      break;
    }
    case 140: state.addCount(140, 6), filled = 6; break;
    case 141: state.addCount(141, 1), filled = 1, slotCode = 3; break;
    case 173:
      state.countOf(172) = 32, state.countOf(173) = 25, state.countOf(174) = 30, state.countOf(175) = 128;
      filled = 8, slotCode = 43;
      break;
    case 177: state.addCount(177, 60), filled = 8, slotCode = 36; break;
    case 951:
    case 952:
    case 953: break;  // comm modules add no points and fill no positions
    default: {
      const int perModule = type >= 84 && type < static_cast<int>(state.mPointsPerModule.size())
                                ? state.mPointsPerModule[static_cast<std::size_t>(type)]
                                : 0;
      state.addCount(type, perModule);
      filled = perModule;
      break;
    }
  }
  run.slotCodes[static_cast<std::size_t>(slotNumber - 1)] = slotCode;
  // A module never fills more than its own slot's positions.
  const int first = slotNumber * run.perSlot;
  for (int p = first; p < first + std::min(filled, run.perSlot) && p < kPositionSize; ++p)
    run.position[static_cast<std::size_t>(p)] = static_cast<std::uint8_t>(type);
}

void placeModules(const NewConfig960Choice& choice, NewConfigState& state, Run& run) {
  for (int s = 1; s <= run.slotCount; ++s) {
    const ModuleSlotChoice& slot = choice.moduleSlots[static_cast<std::size_t>(s - 1)];
    if (slot.listIndex > 0) placeModule(slot, s, state, run);
    if (s <= 3) {
      int kind = 0;
      switch (slot.itemData) {
        case 108: kind = 9; break;
        case 951: kind = 10; break;
        case 952: kind = 11; break;
        case 953: kind = 12; break;
        default: break;
      }
      const std::size_t point = static_cast<std::size_t>(s + 3);
      if (kind != 0 && point <= run.commKinds.size()) run.commKinds[point - 1] = kind;
    }
  }
  if (!run.series2) return;
  for (int s = 1; s <= run.slotCount; ++s) {
    const QString item = choice.moduleSlots[static_cast<std::size_t>(s - 1)].text.trimmed();
    if (choice.moduleSlots[static_cast<std::size_t>(s - 1)].listIndex <= 0) continue;
    if (item.compare(QLatin1String("DO Solid State"), Qt::CaseInsensitive) == 0)
      run.doKinds.insert(run.doKinds.end(), 5, QStringLiteral("1"));
    else if (item.compare(QLatin1String("DO Relay"), Qt::CaseInsensitive) == 0)
      run.doKinds.insert(run.doKinds.end(), 5, QStringLiteral("0"));
    else if (holds(item, "DO 6 Pt Relay"))
      run.doKinds.insert(run.doKinds.end(), 6, QStringLiteral("3"));
  }
}

QString partNumber() {
  const QString setting = app::getSetting(kNewConfigSection, kNewConfigPartNumber960).trimmed();
  // The reader finds the part number by its leading W: anything else would
  // give a file whose part number cannot be found.
  if (setting.size() == 6 && setting.startsWith(QLatin1Char('W'))) return setting;
  return kDefaultPartNumber960;
}

// The newest dictionary version of the series, empty when the dictionary has none.
QString newestVersion(const Run& run) {
  db::Statement query(gcnKivDB(), QStringLiteral("SELECT Version FROM tKivVersion WHERE KivTypeID = ?"));
  query.bind({kDeviceType});
  QString newest;
  while (query.step()) {
    const QString version = query.column(0).text();
    if (!run.series() && !version.startsWith(QLatin1String("1."))) continue;
    if (run.series1 && !version.startsWith(QLatin1String("2."))) continue;
    if (newest.isEmpty() || rt::compareVersionText(version, newest) > 0) newest = version;
  }
  return newest;
}

using newconfig::DictionaryRow;

const char* const kSystemInputs[][5] = {
    /* 0 */ {"Battery", "Charge In", "Module", "AI Default", "OnBoardTmp"},
    /* 1 */ {"Volts", "Volts", "Volts", "", "Degrees C"},
    /* 8 */ {"0", "0", "0", "819", "10"},
    /* 9 */ {"255", "255", "255", "4095", "179"},
    /* 10 */ {"0.0", "0.0", "0.0", "0.0", "-40.0"},
    /* 11 */ {"16.225", "19.95", "16.225", "100.0", "125.0"},
    /* 12 */ {"0.0", "0.0", "0.0", "0.0", "0.0"},
    /* 14 */ {"10.6", "10.0", "10.6", "-20", "-25"},
    /* 15 */ {"11.0", "11.0", "11.0", "-10", "-15"},
    /* 16 */ {"14.5", "17.0", "14.5", "110.0", "100.0"},
    /* 17 */ {"15.0", "18.5", "15.0", "120.0", "110.0"},
    /* 18 */ {"3.0", "3.0", "3.0", "5.0", "8.0"},
    /* 19 */ {"0.5", "1.0", "0.5", "2.0", "5.0"},
};
constexpr int kSystemInputParameters[] = {0, 1, 8, 9, 10, 11, 12, 14, 15, 16, 17, 18, 19};

QString number(int n) { return QString::number(n); }

template <typename T>
std::optional<T> entry(const std::vector<T>& list, int n) {
  if (n < 1 || n > static_cast<int>(list.size())) return std::nullopt;
  return list[static_cast<std::size_t>(n - 1)];
}

// The value a new device starts with where it differs from the dictionary's
// default; nothing where the default stays.
std::optional<QString> startValue(int type, int n, int parameter, const NewConfigState& state, const Run& run) {
  const int e = run.expansions;
  const bool withinExpansions = n - 1 <= e;
  const auto count = [&](int t) { return number(state.mNumPoints[static_cast<std::size_t>(t)]); };
  const auto tagged = [&](const char* prefix) -> std::optional<QString> {
    if (parameter != 0) return std::nullopt;
    return QLatin1String(prefix) + number(n);
  };
  switch (type) {
    case 87:
      if (parameter == 0) return n == 1 ? QStringLiteral("1") : withinExpansions ? QStringLiteral("3") : QStringLiteral("2");
      if (parameter == 1 && run.series2) return withinExpansions ? QStringLiteral("0") : QStringLiteral("2");
      if (parameter == 6 && !run.series2) return withinExpansions ? QStringLiteral("1") : QStringLiteral("0");
      if (parameter == 7 && !run.series2) {
        if (n == 1) return QStringLiteral("3");
        if (!withinExpansions) return QStringLiteral("0");
        return run.perSlot == 16 && e == 2 && n == 3 ? QStringLiteral("5") : QStringLiteral("6");
      }
      return std::nullopt;
    case 91:
      switch (parameter) {
        case 3: return run.versionText;
        case 15: return count(110);
        case 16: return count(112);
        case 17: return count(113);
        case 18: return count(115);
        case 39: return count(111);
        case 50: return run.mode == 2 ? QStringLiteral("1") : QStringLiteral("0");
        case 52: return count(82);
        default: return std::nullopt;
      }
    case 95: {
      const int kind = entry(run.commKinds, n).value_or(0);
      if (parameter == 0) return n == 1 ? QStringLiteral("Local Port") : QStringLiteral("COMM") + number(n - 1);
      if (parameter == 1 && kind == 9) return QStringLiteral("1");
      if (parameter == 5) return number(kind);
      return std::nullopt;
    }
    case 96: return tagged("FST ");
    case 98: return tagged("Soft Pt ");
    case 100:
      if (parameter == 0) return QStringLiteral("PWR_CTRL_") + number(n - 1);
      return std::nullopt;
    case 102:
      if (parameter == 25 && run.series2) return entry(run.doKinds, n);
      return std::nullopt;
    case 108:
      if (parameter == 65) {
        const auto flag = entry(run.mvsIoFlags, n);
        if (flag) return number(*flag);
      }
      return std::nullopt;
    case 109:
      if (n >= 1 && n <= 5) {
        for (std::size_t i = 0; i < std::size(kSystemInputParameters); ++i)
          if (kSystemInputParameters[i] == parameter) return QString::fromLatin1(kSystemInputs[i][n - 1]);
      }
      return std::nullopt;
    case 110: return tagged("PID ");
    case 112: return tagged("Station ");
    case 113: return tagged("Orifice ");
    case 115: return tagged("Linear ");
    case 118: return tagged("Reg Map ");
    case 120: return tagged("Modem ");
    case 121: return tagged("MastTbl ");
    case 124:
      if (parameter == 0)
        return n == 1 ? QStringLiteral("General 00") : QStringLiteral("Segment %1").arg(n - 1, 2, 10, QLatin1Char('0'));
      if (parameter == 1) return n == 1 ? (run.series2 ? QStringLiteral("240") : QStringLiteral("200")) : QStringLiteral("0");
      return std::nullopt;
    case 139:
      if (parameter == 0 && run.series()) {
        const auto code = entry(std::vector<int>(run.slotCodes.begin(), run.slotCodes.end()), n);
        if (code) return number(*code);
      }
      return std::nullopt;
    default: return std::nullopt;
  }
}

QByteArray bytesOf(const std::vector<std::uint8_t>& v) {
  return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

}  // namespace

bool CreateConfigFile_971(const QString& path, const NewConfig960Choice& choice, NewConfigState& state) {
  try {
    Run run;
    layout(choice, run);

    db::WholeFile unfinished(path);
    unfinished.copyDatabase(gTemplateDbFile());
    db::Connection file(unfinished.path(), db::OpenMode::ReadWrite);

    run.header[5] = 240;
    run.header[6] = 1;
    run.header[10] = static_cast<std::uint8_t>(run.mode);
    run.header[11] = run.series() ? 1 : 0;
    run.header[12] = run.series2 ? 1 : 0;
    run.header[24] = kDeviceType;
    for (int p = 0; p < 5; ++p) run.position[static_cast<std::size_t>(p)] = 109;

    state.countOf(87) = 0;
    if (run.series() && (choice.pointsPerModuleMode == 0 || choice.pointsPerModuleMode == 1)) state.countOf(87) = 5;
    const auto box = [&](int i) { return rt::cInt(rt::val(choice.counts[static_cast<std::size_t>(i)])); };
    state.countOf(82) = box(6);
    state.countOf(96) = state.countOf(97) = box(1);
    state.countOf(110) = box(0);
    state.countOf(111) = box(5);
    state.countOf(112) = box(2);
    state.countOf(113) = state.countOf(114) = box(3);
    state.countOf(115) = state.countOf(116) = box(4);
    if (run.series2) {
      state.countOf(124) = 13;
      state.countOf(125) = 240;
    } else {
      state.countOf(125) = 200;
    }
    if (run.series()) state.countOf(139) = 27;
    if (run.series2) state.countOf(92) = 32;

    run.commKinds.assign(static_cast<std::size_t>(std::max<qint16>(state.countOf(95), 0)), 0);
    const int startKinds[] = {10, 19, 10};
    for (std::size_t i = 0; i < run.commKinds.size() && i < 3; ++i) run.commKinds[i] = startKinds[i];

    placeModules(choice, state, run);

    for (int type = 60; type <= 254; ++type) {
      const int count = state.mNumPoints[static_cast<std::size_t>(type)];
      if (count < 0 || count > 255)
        throw rt::Error(6, QStringLiteral("Point type %1 would have %2 points; at most 255 fit.").arg(type).arg(count));
      run.header[static_cast<std::size_t>(type - 35)] = static_cast<std::uint8_t>(count);
    }

    const QString version = newestVersion(run);
    // A file without a dictionary version would hold no values at all and
    // could not be opened: that is a failure, not a created file.
    if (version.isEmpty())
      throw rt::Error(5, QStringLiteral("The dictionary holds no version of this device type."));
    run.versionText = partNumber() + QStringLiteral("      Ver") + version;

    db::Transaction transaction(file);
    ConfigFileTables tables(file);
    tables.addConfig(bytesOf(run.header), bytesOf(run.position));

    // The rows the file's view will list for its firmware, those whose
    // version follows the firmware included.
    const QString firmware = KivReadWriteSupport::ParseFirmwareVersion(run.versionText);
    DbSupport::pointType6LinkRows(firmware);
    const auto defaults = newconfig::dictionaryRows(kDeviceType, firmware);
    newconfig::writePoints(
        state, 60, [&](int type) { return defaults.count(type) > 0; },
        [&](int type, int n) {
          for (const DictionaryRow& row : defaults.at(type)) {
            const std::optional<QString> start = startValue(type, n, row.parameter, state, run);
            const QString value = start ? CleanConfigText(start->trimmed()).left(kMaxValueLength)
                                        : newconfig::newPointRowText(row, kMaxValueLength);
            tables.addValue(type, n, row.parameter, value);
          }
        });

    // A cancel puts nothing at the path: the unfinished file goes, the old one stays.
    if (newconfig::finish(unfinished, file, transaction, state.mCancel) == newconfig::Finished::TargetHeld) {
      state.tell(QStringLiteral("Run-time error '70':") + rt::kCrLf + QStringLiteral("Permission denied") + rt::kCrLf +
                     rt::kCrLf + QStringLiteral("Make sure file ") + path + QStringLiteral(" is not currently open."),
                 ui::Icon::Critical, ui::appTitle());
      state.status(QString());
      return false;
    }
    state.status(QString());
    return true;
  } catch (...) {
    newconfig::reportFailure(kPlace, state);
  }
  state.status(QString());
  return false;
}
