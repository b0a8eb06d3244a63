// The 230-series writer of new configuration files: the configuration
// header and the I/O position table from the chosen modules, then one row
// per point and parameter: the I/O points and history point 1 from the
// series' default-value tables, every other point from the dictionary
// defaults of the newest version, with generated names and form values.
#include "views/window_ids.h"
#include "views/new_config_230.h"

#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "app/clock.h"
#include "db/connection.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "db/whole_file.h"
#include "dictionary/databases.h"
#include "dictionary/form_funcs_values.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/line_break.h"
#include "runtime/version_text.h"
#include "ui/interaction.h"
#include "views/new_config_support.h"
#include "views/config_file_tables.h"

namespace {

// Builds a 230-series file in two stages: first counts and layout, then rows. The chosen modules
// fill the position table and raise the point counts; further counts are derived from those, and
// the header is packed from the result. PointWriter then writes each point's parameters, reading
// the finished Run and the shared NewConfigState. The order matters, because the header bytes, the
// generated values and the search for a point's position all rely on final counts and positions.
// Everything goes into an unfinished copy of the template, inside one transaction.
constexpr int kDeviceType = 10;
constexpr int kHeaderSize = 255;
constexpr int kPositionSize = 240;
constexpr int kTaggedPositions = 69;  // I/O positions 0 to 68
constexpr int kMaxValueLength = 50;
constexpr int kModulePositions = 12;
const QString kPlace = win::frmNewConfigFile.toString() + QStringLiteral(":CreateConfigFile_230 Error ");

// The series' default-value tables, fixed here.
const QString kHistoryL1Rows = QStringLiteral(
    "SELECT Parameter, Value FROM tDefaultValuesHistoryL1_230 WHERE PointType = ? AND PointNumber = ? "
    "ORDER BY Parameter");
const QString kDvsRows = QStringLiteral(
    "SELECT Parameter, Value FROM tDefaultValuesDVS_230 WHERE PointType = ? AND PointNumber = ? ORDER BY Parameter");
const QString kPimRows = QStringLiteral(
    "SELECT Parameter, Value FROM tDefaultValuesPIM_230 WHERE PointType = ? AND PointNumber = ? ORDER BY Parameter");
const QString kXioRows = QStringLiteral(
    "SELECT Parameter, Value FROM tDefaultValuesXIO_230 WHERE PointType = ? AND PointNumber = ? ORDER BY Parameter");
const QString kSysAiRows = QStringLiteral(
    "SELECT Parameter, Value FROM tDefaultValuesSysAI_230 WHERE PointType = ? AND PointNumber = ? "
    "ORDER BY Parameter");

// The values are point type numbers. They serve both as index of the point counts and as the byte
// stored in the position table, where 0 remains for a position without a point.
enum PointKind : std::uint8_t { DI = 1, DO = 2, AI = 3, AO = 4, PI = 5 };

// The run's header, position table and the tags and module types of the I/O positions.
struct Run {
  std::vector<std::uint8_t> header = std::vector<std::uint8_t>(kHeaderSize, 0);
  std::vector<std::uint8_t> position = std::vector<std::uint8_t>(kPositionSize, 0);
  std::array<QString, kTaggedPositions> tags{};
  std::array<int, kTaggedPositions> moduleOfPosition{};
  QString versionText;
};

// Positions of other modules keep code 0, for which ModuleAiDefault_230 returns an empty text, so
// readTable leaves the table's raw range as it is.
bool recordsModule(int code) { return code == 23 || code == 25 || code == 28 || code == 29 || code == 31; }

// One I/O point of a module at a position.
void place(NewConfigState& state, Run& run, int code, int position, PointKind kind, const QString& tag) {
  // The limit is that of tags and moduleOfPosition, 69 entries, not the 240 bytes of the position
  // table; their operator[] checks nothing itself.
  if (position < 0 || position >= kTaggedPositions) throw rt::Error(rt::kSubscriptOutOfRange);
  run.position[static_cast<std::size_t>(position)] = kind;
  state.addCount(kind, 1);
  run.tags[static_cast<std::size_t>(position)] = tag;
  if (recordsModule(code)) run.moduleOfPosition[static_cast<std::size_t>(position)] = code;
}

QString channel(const char* name, int number) { return QLatin1String(name) + QString::number(number); }

// Turns the module at position k into I/O points or into counts of other point types. Modules
// whose case starts with the k < 4 test contribute nothing at positions 0 to 3. A code without a
// case adds no points.
void placeModule(const NewConfig230Choice& choice, NewConfigState& state, Run& run, int k) {
  const int code = choice.moduleTypes[static_cast<std::size_t>(k)];
  const qint32 bits = choice.slotIoConfig[static_cast<std::size_t>(k)];
  // On-board I/O (k = 4) starts at 8, slot 1 (k = 5) at 16 and slot 6 (k = 10) at 56. For k = 11
  // the formula would give 64, where the inputs of module 16 lie and where channel 5 would already
  // exceed position 68, so it takes 16.
  const int base = k == 11 ? 16 : 8 * (k - 3);
  const QString slot = QStringLiteral(" Slot") + QString::number(k - 4);
  const auto bit = [bits](int c) { return FormFuncs::IsBitSet(static_cast<qint16>(c), bits); };
  const auto at = [&](int c, PointKind kind, const QString& name) { place(state, run, code, base + c, kind, name + slot); };
  switch (code) {
    case 16:
      // These inputs need no tag, since readTable takes tags only for positions 8 to 63. Positions
      // 14 and 15 fall in that range and therefore get one.
      for (int p : {2, 64, 65, 66, 67, 68}) place(state, run, code, p, AI, QString());
      place(state, run, code, 14, PI, QStringLiteral("PI 1 Spare"));
      place(state, run, code, 15, PI, QStringLiteral("PI 2 Spare"));
      break;
    case 18:
      for (int p : {0, 1}) place(state, run, code, p, AI, QString());
      break;
    case 19:
      for (int p : {0, 1}) place(state, run, code, p, AI, QString());
      for (int p : {4, 5}) place(state, run, code, p, PI, QString());
      break;
    case 23:
    case 25:
      if (k < 4) break;  // configurable I/O lives in the CPU's on-board position or a slot
      // An option bit picks the discrete kind; channel 3 is DO whatever the bits say. With only
      // the bits of channels 0 and 2 set in slot 1, positions 16 to 21 become DI 1, AI 2, DO 1, DO
      // 2, PI 1 and PI 2, each followed by " Slot1".
      at(0, bit(0) ? DI : AI, bit(0) ? channel("DI ", 1) : channel("AI ", 1));
      at(1, bit(1) ? DI : AI, bit(1) ? channel("DI ", 2) : channel("AI ", 2));
      at(2, bit(2) ? DO : AO, bit(2) ? channel("DO ", 1) : channel("AO ", 1));
      at(3, DO, channel("DO ", 2));
      at(4, bit(4) ? DI : PI, bit(4) ? channel("DI ", 3) : channel("PI ", 1));
      at(5, bit(5) ? DI : PI, bit(5) ? channel("DI ", 4) : channel("PI ", 2));
      break;
    case 28:
      if (k < 4) break;
      for (int c = 0; c < 3; ++c) at(c, AI, channel("AI ", c + 1));
      break;
    case 29:
      if (k < 4) break;
      for (int c = 0; c < 8; ++c) at(c, bit(c) ? DI : AI, channel(bit(c) ? "DI " : "AI ", c + 1));
      break;
    case 30:
      if (k < 4) break;
      // Each relay output is named by its own channel number.
      for (int c = 0; c < 6; ++c) at(c, DO, channel("DO ", c + 1));
      break;
    case 31:
      if (k < 4) break;
      for (int c = 0; c < 6; ++c) at(c, bit(c) ? DO : AO, channel(bit(c) ? "DO " : "AO ", c + 1));
      break;
    // Codes 26 and 33 add to their counts for each module placed, whereas code 36 assigns a fixed
    // 20 however many there are.
    case 26: state.addCount(40, 6); break;
    case 33: state.addCount(85, 4); break;
    case 36: state.countOf(177) = 20; break;
    case 43:
      if (k == 5 || k == 6) {
        state.countOf(172) = 32, state.countOf(173) = 25, state.countOf(174) = 30, state.countOf(175) = 128;
      }
      break;
    case 40:
    case 41:
    case 42:
    case 45:
      // deriveCounts later bases the counts of types 44, 120 and 121 on this one, so it has to be
      // set before that call.
      if (k == 5) state.countOf(14) = 4;
      break;
    default: break;  // None, LCD Controller, On-Board No IO
  }
}

// The header gives each count a single byte. A plain cast would turn 256 into 0 and the header
// would disagree with the rows written, so a larger or negative count stops the run.
std::uint8_t headerByte(qint16 count, int pointType) {
  if (count < 0 || count > 255)
    throw rt::Error(rt::kOverflow,
                    QStringLiteral("Point type %1 would have %2 points; at most 255 fit.").arg(pointType).arg(count));
  return static_cast<std::uint8_t>(count);
}

// Also sets the count of type 19 in CreateConfigFile_230, so header byte 14 and the number of
// those points come from the same conversion.
std::uint8_t historySize(const QString& text) {
  const qint16 n = rt::cInt(rt::val(text));
  if (n < 0 || n > 255) throw rt::Error(rt::kOverflow);
  return static_cast<std::uint8_t>(n);
}

// Needs final counts, so it runs after deriveCounts. Some types are stored twice: type 46 goes to
// byte 10 and, through the first loop, to byte 70.
void fillHeader(const NewConfig230Choice& choice, const NewConfigState& state, Run& run) {
  const auto count = [&](int t) { return headerByte(state.mNumPoints[static_cast<std::size_t>(t)], t); };
  auto& h = run.header;
  h[6] = count(1), h[7] = count(3), h[8] = count(2), h[9] = count(4), h[10] = count(46), h[11] = count(5);
  h[12] = count(48);
  h[14] = historySize(choice.standardHistory);
  h[15] = historySize(choice.extendedHistory);
  h[18] = count(16), h[22] = count(17), h[23] = count(14);
  h[24] = 4;
  h[25] = count(0);
  // Types 40 to 59 land in bytes 64 to 83, and types 60 to 199 in bytes 95 to 234. The gap between
  // them holds the fixed bytes 87 and 92 to 94, which neither loop touches.
  for (int t = 40; t <= 59; ++t) h[static_cast<std::size_t>(t + 24)] = count(t);
  h[87] = 8, h[92] = 100, h[93] = 25, h[94] = 12;
  for (int t = 60; t <= 199; ++t) h[static_cast<std::size_t>(t + 35)] = count(t);
}

using newconfig::DictionaryRow;

// The writing of the points of one run.
class PointWriter {
 public:
  // Keeps references to the choice, the state and the run, which must outlive the writer. Changes
  // made to them before a point is written still show in its values.
  PointWriter(const NewConfig230Choice& choice, NewConfigState& state, const Run& run, db::Connection& file)
      : choice_(choice),
        state_(state),
        run_(run),
        tables_(file) {}

  // The rows of a default-value table, and then every other parameter the
  // dictionary lists for the type, as a new point holds it: the tables name
  // only the parameters whose start differs.
  void fromDefaultTable(int type, int n, const std::vector<DictionaryRow>* dictionary) {
    // The set belongs to one point. Left over from the previous point, its entries would make the
    // loop below skip parameters this point still lacks.
    written_.clear();
    fromTable(type, n);
    if (!dictionary) return;
    for (const DictionaryRow& row : *dictionary) {
      if (written_.count(row.parameter)) continue;
      write(type, n, row.parameter, newconfig::newPointRowText(row, kMaxValueLength));
    }
  }

  void fromTable(int type, int n) {
    int position = -1;
    if (type == 8) {
      // Position -1 is never used as an index: readTable looks up tags only for the kXioRows query
      // and module ranges only for analog inputs.
      readTable(kHistoryL1Rows, type, n, 1, -1);
      return;
    }
    // Point n of a type is the n-th position holding that type, counted upwards. If DI stands at
    // positions 16 and 18, DI point 2 is found at 18.
    for (int p = 0, seen = 0; p < kTaggedPositions; ++p) {
      if (run_.position[static_cast<std::size_t>(p)] == type && ++seen == n) {
        position = p;
        break;
      }
    }
    if (position < 0) return;  // a point without a position has no default row
    // The position selects the table and the point number asked for. Positions 0 to 7 and 64 to 68
    // have rows under their own number, while positions 8 to 63 share the rows of point 1 and
    // differ by tag and module range.
    if (position <= 7) {
      readTable(choice_.moduleTypes[1] == 18 ? kDvsRows : kPimRows, type, n, position, position);
    } else if (position <= 63) {
      readTable(kXioRows, type, n, 1, position);
    } else {
      readTable(kSysAiRows, type, n, position, position);
    }
  }

  void fromDictionary(int type, int n, const std::vector<DictionaryRow>& rows) {
    for (const DictionaryRow& row : rows) {
      QString value;
      const bool typed = row.defaultValue.isNull() && (row.dataType == QLatin1String("TLP") ||
                                                        row.dataType == QLatin1String("TIME"));
      if (typed) {
        // A TLP or a time without a default holds a value of its own type
        // (the TLP 0, 0, 0; the time of zero seconds), never a bare "0"
        // that neither reads as.
        value = newconfig::newPointRowText(row, kMaxValueLength);
      } else if (row.defaultValue.isNull()) {
        // Types whose name starts with "AC" begin empty; the rest begin at zero.
        value = row.dataType.startsWith(QLatin1String("AC")) ? QString() : QStringLiteral("0");
      } else {
        value = row.defaultValue.text();
      }
      // A typed text is stored as newPointRowText returned it, without being split or trimmed
      // again. A value from pointTypeValue overrides either sort of default, and is cleaned and
      // cut to 50 characters.
      if (!typed) value = perPointValue(type, row.parameter, value, n);
      if (const auto fixed = pointTypeValue(type, n, row.parameter))
        value = CleanConfigText(fixed->trimmed()).left(kMaxValueLength);
      else if (!typed)
        value = CleanConfigText(value.trimmed()).left(kMaxValueLength);
      write(type, n, row.parameter, value);
    }
  }

 private:
  void write(int type, int n, int parameter, const QString& value) {
    tables_.addValue(type, n, parameter, value);
    written_.insert(parameter);
  }

  // Rows of a default-value table, written as they stand but for the tag of
  // an on-board or slot point and the raw range of a module's analog input.
  void readTable(const QString& sql, int type, int n, int pointNumber, int position) {
    db::Statement rows(gcnKivDB(), sql);
    rows.bind({type, pointNumber});
    while (rows.step()) {
      const int parameter = rows.column(0).toInt();
      QString value = rows.column(1).isNull() ? QString() : rows.column(1).text();
      // Parameter 0 is the tag. The shared rows of point 1 cannot name a particular slot and
      // channel, so the tag recorded by place() replaces theirs.
      if (sql == kXioRows && parameter == 0) value = run_.tags[static_cast<std::size_t>(position)];
      if (type == AI && (parameter == 4 || parameter == 5) && position >= 0) {
        // An analog input on module 29 gets 800 and 4000 here in place of the table's values; an
        // empty answer keeps those.
        const QString module = ModuleAiDefault_230(
            parameter, run_.moduleOfPosition[static_cast<std::size_t>(position)]);
        if (!module.isEmpty()) value = module;
      }
      write(type, n, parameter, value);
    }
  }

  // A default that lists a value per point ("1:A,2:B") gives point n its
  // own entry; a list whose piece lacks its ":" is refused for this
  // parameter (told once), and the parameter is left empty.
  QString perPointValue(int type, int parameter, const QString& value, int n) {
    // Both signs are required, so a single value such as "12:00" passes through unchanged.
    if (!value.contains(QLatin1Char(':')) || !value.contains(QLatin1Char(','))) return value;
    const QStringList pieces = value.split(QLatin1Char(','));
    QStringList entries;
    for (const QString& piece : pieces) {
      const int colon = piece.indexOf(QLatin1Char(':'));
      if (colon < 0) {
        // refused_ lasts for the whole run, unlike written_, so a bad default shared by many
        // points of a type is told once, yet is left empty for each of them.
        if (refused_.insert({type, parameter}).second)
          state_.tell(QStringLiteral("The default value \"%1\" of point type %2, parameter %3 lists values per point, "
                                     "but its piece \"%4\" has no \":\". The parameter is left empty.")
                          .arg(value)
                          .arg(type)
                          .arg(parameter)
                          .arg(piece),
                      ui::Icon::Warning, ui::appTitle());
        return QString();
      }
      // The number before the colon is not read: entries count by their order in the list. Text
      // after a second colon is dropped, so "1:A:x" gives "A".
      entries << piece.mid(colon + 1).section(QLatin1Char(':'), 0, 0);
    }
    if (n <= entries.size()) return entries[n - 1];
    return value;
  }

  // No value means that the dictionary's default stands. An empty text is a value and replaces it.
  std::optional<QString> pointTypeValue(int type, int n, int parameter) const {
    const QString number = QString::number(n);
    const auto count = [&](int t) { return QString::number(state_.mNumPoints[static_cast<std::size_t>(t)]); };
    const auto tag = [&](const char* prefix) -> std::optional<QString> {
      if (parameter != 0) return std::nullopt;
      return QLatin1String(prefix) + number;
    };
    switch (type) {
      case 6:
      case 48: return tag("PID ");
      case 7:
      case 41:
      case 42:
      case 46: return tag("Meter ");
      case 14:
        if (parameter != 0) return std::nullopt;
        // Point 1 is the local port, so the COMM numbers lag by one: point 3 is COMM2. Type 44
        // below numbers its radios in the same way.
        return n == 1 ? QStringLiteral("Local Port") : QStringLiteral("COMM") + QString::number(n - 1);
      case 15:
        switch (parameter) {
          case 3: return count(48);
          case 4: return count(46);
          case 6: return choice_.standardHistory;
          case 7: return choice_.extendedHistory;
          case 11: return run_.versionText;
          case 24: return QStringLiteral("237");
          default: return std::nullopt;
        }
      case 16: return tag("FST ");
      case 17: return tag("Soft Pt ");
      case 20: {
        // Points count from 1 and the module arrays from 0, so point 5 describes the on-board I/O
        // at index 4. Points above 12 have no module and must not index the arrays.
        const bool module = n >= 1 && n <= kModulePositions;
        if ((parameter == 0 || parameter == 1) && module)
          return QString::number(choice_.moduleTypes[static_cast<std::size_t>(n - 1)]);
        if (parameter == 11) {
          // Point 2 never takes its option bits: it gets "3" with module 19 and otherwise keeps
          // the dictionary default.
          if (n == 2) return choice_.moduleTypes[1] == 19 ? std::optional<QString>(QStringLiteral("3")) : std::nullopt;
          if (module) return QString::number(choice_.slotIoConfig[static_cast<std::size_t>(n - 1)]);
        }
        if (parameter == 13 && n == 4) return QStringLiteral("10");
        return std::nullopt;
      }
      case 40: return tag("MVS ");
      case 44:
        if (parameter != 0) return std::nullopt;
        return n == 1 ? QStringLiteral("LOI Radio") : QStringLiteral("COM%1 Radio").arg(n - 1);
      case 85: return tag("HART ");
      case 98: return tag("Extended Soft Point ");
      case 118: return tag("Reg Map ");
      case 120: return tag("Modem ");
      case 121: return tag("MastTbl ");
      default: return std::nullopt;
    }
  }

  const NewConfig230Choice& choice_;
  NewConfigState& state_;
  const Run& run_;
  ConfigFileTables tables_;
  std::set<std::pair<int, int>> refused_;
  std::set<int> written_;  // the parameters of the point being written
};

// Runs once the form's numbers and all modules have set types 14, 46 and 48. A count of 4 for type
// 14 gives 4 for type 44, 3 for type 120 and 9 for type 121. A count of 0 would make type 120 -1,
// which headerByte then refuses.
void deriveCounts(NewConfigState& state) {
  state.countOf(6) = state.countOf(48);
  for (int t : {7, 10, 41, 42, 45, 47}) state.countOf(t) = state.countOf(46);
  state.countOf(44) = state.countOf(14);
  state.countOf(120) = rt::cInt(static_cast<double>(state.countOf(14)) - 1);
  state.countOf(121) = rt::cInt(3.0 * state.countOf(120));
}

}  // namespace

// Runs the stages in order and turns any exception into a report and false. By the time the
// handler runs, the transaction, the connection and the unfinished file have been destroyed.
bool CreateConfigFile_230(const QString& path, const NewConfig230Choice& choice, NewConfigState& state) {
  try {
    // The default counts come first, because the modules add to them and the form's numbers
    // replace some.
    state.SetDefaultPointCounts_230(choice.vu237);
    Run run;
    // Declared before the connection and the transaction, it is destroyed after them, so the
    // database is closed by the time the unfinished file is dealt with.
    db::WholeFile unfinished(path);
    unfinished.copyDatabase(gTemplateDbFile());
    db::Connection file(unfinished.path(), db::OpenMode::ReadWrite);

    state.countOf(48) = rt::cInt(rt::val(choice.pids));
    state.countOf(46) = rt::cInt(rt::val(choice.meterRuns));
    for (int k = 0; k < kModulePositions; ++k) placeModule(choice, state, run, k);
    deriveCounts(state);
    // The file holds every history point its header counts (byte 14).
    state.countOf(19) = historySize(choice.standardHistory);
    fillHeader(choice, state, run);

    db::Transaction transaction(file);
    ConfigFileTables(file).addConfig(QByteArray(reinterpret_cast<const char*>(run.header.data()), kHeaderSize),
                                     QByteArray(reinterpret_cast<const char*>(run.position.data()), kPositionSize));

    const QString version = newconfig::newestVersion(kDeviceType);
    // Must be set before the points are written: parameter 11 of type 15 stores this text.
    run.versionText =
        newconfig::versionText(newconfig::partNumber(kNewConfigPartNumber230, kDefaultPartNumber230), version);
    const auto dictionary = newconfig::dictionaryRows(kDeviceType, version);

    PointWriter writer(choice, state, run, file);
    newconfig::writePoints(
        state, 0,
        [&](int type) {
          // The at() call for dictionary points below throws for a type without an entry; this
          // test answers false for such a type.
          const auto rows = dictionary.find(type);
          return rows != dictionary.end() && !rows->second.empty();
        },
        [&](int type, int n) {
          // Only history point 1 has rows of its own in a default-value table; later points of
          // type 8 use the dictionary. Without dictionary rows the null pointer limits an I/O
          // point to its table rows.
          if ((type >= 1 && type <= 5) || (type == 8 && n == 1))
            writer.fromDefaultTable(type, n, dictionary.count(type) ? &dictionary.at(type) : nullptr);
          else
            writer.fromDictionary(type, n, dictionary.at(type));
        });

    // A cancel puts nothing at the path: the unfinished file goes, the old one stays.
    if (newconfig::finish(unfinished, file, transaction, state.mCancel) == newconfig::Finished::TargetHeld) {
      // A target that cannot be replaced comes back as a result, not as an exception, so it is
      // told here and does not reach reportFailure.
      state.tell(QStringLiteral("Error 70") + rt::kCrLf + QStringLiteral("Permission denied") + rt::kCrLf +
                     QStringLiteral("Make sure file ") + path + QStringLiteral(" is not currently open."),
                 ui::Icon::Warning);
      return false;
    }
    state.status(QString());
    return true;
  } catch (...) {
    newconfig::reportFailure(kPlace, state);
  }
  return false;
}

// An empty result means "no range of its own", and readTable then keeps the table's value. For
// code 28, parameter 4 gives 9250 and parameter 5 gives 26850.
QString ModuleAiDefault_230(int parameter, int code) {
  if (parameter != 4 && parameter != 5) return {};
  const bool low = parameter == 4;
  switch (code) {
    case 29: return low ? QStringLiteral("800") : QStringLiteral("4000");
    case 25:
    case 23: return low ? QStringLiteral("643") : QStringLiteral("3220");
    case 28: return low ? QStringLiteral("9250") : QStringLiteral("26850");
    default: return {};
  }
}
