// The network configuration file: save, load, and its working copy.
#include "rtunet/rtu_net_config_file.h"

#include "rtunet/rtu_net_commission.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <map>
#include <set>

#include "db/catalog.h"
#include "db/recordset.h"
#include "db/scratch.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "db/whole_file.h"
#include "rtunet/rtu_net_parameters.h"
#include "runtime/error.h"
#include "ui/interaction.h"
#include "views/config_file_format.h"
#include "views/config_file_tables.h"
#include "runtime/line_break.h"

namespace rtunet {

namespace {

// Both device lists are kept under ConfigHeaderID 1 and told apart by their point type, 173 or
// 172. The point tags of device 1 go under the same header, so there too the point type is what
// separates them from the lists.
constexpr qint32 kListHeader = 1;
constexpr int kDeviceList = 173;
constexpr int kUncomList = 172;
// A longer configuration is refused on loading, with a message, while the save cuts it to this
// length.
constexpr int kConfigBytes = 255;
constexpr int kPositionBytes = 240;
constexpr int kTagCharacters = 10;
// The largest qint16. Row numbers are held to it because they are cast to qint16 once they have
// passed their check.
constexpr int kLargestNumber = 32767;
constexpr int kMessageLines = 12;

const QString kWindow = QStringLiteral("frmRtuNetwork");

// The position of a column here is its position in exportValues, and the names and values are
// paired by nothing else. A column added, moved or removed must change in both places at once; the
// same holds for kImportColumns and importValues.
const char* const kExportColumns[] = {"RtuSrc",   "ExpLogical", "DataId",   "NumImports", "Status",
                                      "Downloaded", "Deleted",  "Modified", "IoTlp",      "IoTag"};
const char* const kImportColumns[] = {"ExportId",   "RtuDst",    "RtuSrc", "ImpLogical", "ExpLogical", "DataId",
                                      "FaultValue", "FaultEnable", "Status", "ForwardTlp", "ImpTag",     "Downloaded",
                                      "Deleted",    "Modified",  "IoTlp",  "IoTag"};
// WriteNetConfig builds its layout row by hand in this order, so the two must change together.
const char* const kLayoutColumns[] = {"NetworkId", "Top", "Left", "Initialized", "FirmwareVersion"};

db::Value flag(bool b) { return db::Value(b ? 1 : 0); }
db::Value whole(qint64 n) { return db::Value(n); }
db::Value real(double d) { return db::Value(d); }

// The rows of a table by their whole-number key, each its listed columns.
using KeyedRows = std::map<qint64, db::Values>;

// The key is result column 0 and the listed columns follow from 1, which is why the loop below
// starts at 1. The rowid order decides which of two rows with the same key counts: the one with
// the lower rowid.
KeyedRows keyedRows(const db::Connection& cn, const QString& table, const QString& key,
                    const std::vector<QString>& columns) {
  QString sql = QStringLiteral("SELECT ") + key;
  for (const QString& c : columns) sql += QStringLiteral(", [") + c + QLatin1Char(']');
  sql += QStringLiteral(" FROM ") + table + QStringLiteral(" ORDER BY rowid");
  db::Statement st(cn, sql);
  KeyedRows rows;
  while (st.step()) {
    const db::Value k = st.column(0);
    // A row whose key is null, text or a real number is passed over, so to putRows it does not
    // exist and is neither compared nor updated.
    if (k.type() != db::Value::Type::Integer) continue;
    db::Values values;
    for (int i = 1; i <= static_cast<int>(columns.size()); ++i) values.push_back(st.column(i));
    rows.emplace(k.toLongLong(), std::move(values));  // the first row of a key is the one kept
  }
  return rows;
}

std::vector<QString> names(const char* const* first, size_t count) {
  std::vector<QString> out;
  for (size_t i = 0; i < count; ++i) out.push_back(QString::fromLatin1(first[i]));
  return out;
}

// Writes the rows of `wanted` that differ from what the table holds; with
// `dropAbove` the rows whose key is above the largest wanted key go too.
void putRows(db::Connection& cn, const QString& table, const QString& key, const std::vector<QString>& columns,
             const KeyedRows& wanted, std::optional<qint64> dropAbove) {
  // The table is read once before any write, and each wanted row is then compared in memory, so an
  // unchanged design causes no writes here.
  const KeyedRows held = keyedRows(cn, table, key, columns);
  QString update = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ");
  QString insert = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + key;
  QString marks = QStringLiteral("?");
  for (size_t i = 0; i < columns.size(); ++i) {
    update += (i ? QStringLiteral(", [") : QStringLiteral("[")) + columns[i] + QStringLiteral("] = ?");
    insert += QStringLiteral(", [") + columns[i] + QLatin1Char(']');
    marks += QStringLiteral(", ?");
  }
  update += QStringLiteral(" WHERE ") + key + QStringLiteral(" = ?");
  insert += QStringLiteral(") VALUES (") + marks + QLatin1Char(')');
  for (const auto& [k, values] : wanted) {
    const auto it = held.find(k);
    if (it != held.end() && it->second == values) continue;
    db::Values params = values;
    // The two statements take their parameters in different orders: the key comes first for the
    // INSERT and last for the UPDATE, where it belongs to the WHERE at the end.
    if (it == held.end()) {
      params.insert(params.begin(), whole(k));
      cn.execute(insert, params);
    } else {
      params.push_back(whole(k));
      cn.execute(update, params);
    }
  }
  // The bound is the number passed in, not the last key of `wanted`: with 10 passed and keys 4, 10
  // and 12 held, only 12 goes. Held keys up to the bound that are not in `wanted` stay as they
  // are. Without a held key above it no DELETE is run.
  if (dropAbove && held.upper_bound(*dropAbove) != held.end())
    cn.execute(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + key + QStringLiteral(" > ?"),
               {whole(*dropAbove)});
}

// The keys a table holds.
std::set<qint64> heldKeys(const db::Connection& cn, const QString& table, const QString& key) {
  // Keys that are not integers are left out, as in keyedRows, so both agree on which rows the
  // table holds.
  std::set<qint64> keys;
  db::Statement st(cn, QStringLiteral("SELECT ") + key + QStringLiteral(" FROM ") + table);
  while (st.step())
    if (st.column(0).type() == db::Value::Type::Integer) keys.insert(st.column(0).toLongLong());
  return keys;
}

// An element no row fills (a gap in the numbers) is free, as a cleared one is.
RtuNetExportRecord freeExport() {
  RtuNetExportRecord e;
  e.Status = -1;
  return e;
}
RtuNetImportRecord freeImport() {
  RtuNetImportRecord m;
  m.Status = -1;
  return m;
}

// The columns of an export's and an import's row, in the order of kExportColumns and kImportColumns.
db::Values exportValues(const RtuNetExportRecord& x) {
  // The tag is cut to 10 characters here, before putRows compares, so a longer tag is judged by
  // the form that would be stored and not by its full text.
  return {whole(x.RtuSrc),     whole(x.ExpLogical), whole(x.DataId), whole(x.NumImports),
          whole(x.Status),     flag(x.Downloaded),  flag(x.Deleted), flag(x.Modified),
          db::Value(x.IoTlp), db::Value(x.IoTag.left(kTagCharacters))};
}
db::Values importValues(const RtuNetImportRecord& x) {
  return {whole(x.ExportId),        whole(x.RtuDst),        whole(x.RtuSrc),     whole(x.ImpLogical),
          whole(x.ExpLogical),      whole(x.DataId),        real(x.FaultValue),  whole(x.FaultEnable),
          whole(x.Status),          db::Value(x.ForwardTlp), db::Value(x.ImpTag), flag(x.Downloaded),
          flag(x.Deleted),          flag(x.Modified),       db::Value(x.IoTlp), db::Value(x.IoTag.left(kTagCharacters))};
}

// The values of one ConfigHeaderID and point type as the file holds them.
std::map<std::pair<int, int>, db::Value> heldValues(ConfigFileTables& tables, qint32 header, int pointType) {
  // Keyed by point number and parameter. When two rows share an address, emplace keeps the first
  // one that valuesUnder delivers.
  std::map<std::pair<int, int>, db::Value> held;
  for (const ConfigFileTables::HeaderValue& v : tables.valuesUnder(header, pointType))
    held.emplace(std::make_pair(v.pointNumber, v.parameter), v.value);
  return held;
}

// Writes only a value that is absent or different. `held` must come from heldValues for the same
// header and point type, since its keys carry neither and a wrong map would go unnoticed.
void putValue(ConfigFileTables& tables, const std::map<std::pair<int, int>, db::Value>& held, qint32 header,
              int pointType, int point, int parameter, const QString& value) {
  const auto it = held.find({point, parameter});
  if (it != held.end() && it->second == db::Value(value)) return;
  tables.putValueUnder(header, pointType, point, parameter, value);
}

// Points count from 1 and parameters from 0, so 5 devices with 18 parameters give points 1 to 5,
// each with parameters 0 to 17. The callers' counts, 18 and 4, have to agree with the last
// parameters readList accepts, 17 and 3.
void putList(ConfigFileTables& tables, int pointType, int count, int parameters,
             const std::function<QString(qint16, qint16)>& text) {
  const auto held = heldValues(tables, kListHeader, pointType);
  for (int n = 1; n <= count; ++n)
    for (int p = 0; p < parameters; ++p)
      putValue(tables, held, kListHeader, pointType, n, p, text(static_cast<qint16>(n), static_cast<qint16>(p)));
  // When a list has become shorter, its old tail must go or it would remain in the file: with a
  // count of 5 and a held point 7, all points above 5 of this type are removed.
  const bool above = std::any_of(held.begin(), held.end(), [&](const auto& e) { return e.first.first > count; });
  if (above) tables.removeValuesUnderAbove(kListHeader, pointType, count);
}

// --- reading ----------------------------------------------------------------------------------

// The messages of one step, shown together when the step ends.
class StepMessages {
 public:
  // Declare it as a local of the step. Its destructor shows the box, so it also appears when an
  // rt::Error leaves the step, and then before step() reports that error. With 15 lines the first
  // 12 are shown, then "... and 3 more."; with none there is no box.
  explicit StepMessages(QString heading) : heading_(std::move(heading)) {}
  ~StepMessages() {
    if (lines_.isEmpty()) return;
    QStringList shown = lines_.mid(0, kMessageLines);
    if (lines_.size() > kMessageLines) shown << QStringLiteral("... and %1 more.").arg(lines_.size() - kMessageLines);
    ui::msgBox(heading_ + rt::kCrLf + shown.join(rt::kCrLf), ui::Buttons::OK,
               ui::Icon::Warning);
  }
  void add(const QString& line) { lines_ << line; }

 private:
  QString heading_;
  QStringList lines_;
};

void reportStep(const rt::Error& e) {
  ui::reportError(kWindow + QStringLiteral(":GetNetConfigData Error "), e, ui::Icon::Warning);
}

// One row of a table read by column name, its fields converted with the
// failures collected under the row's name.
class RowReader {
 public:
  // Reads whatever row the recordset stands on, but the row's name is fixed here, so a new reader
  // is needed after each MoveNext. It holds references only; the recordset and the messages must
  // outlive it.
  RowReader(db::Recordset& rs, StepMessages& messages, QString row)
      : rs_(rs), messages_(messages), row_(std::move(row)) {}

  // Takes its limits from the type of the field. A failed conversion and a number out of range end
  // in the same catch: for a 16-bit field, 40000 raises the overflow error, a message is added and
  // the field stays as it was.
  template <class Int>
  void whole(const char* column, Int& field) {
    const db::Value v = value(column);
    if (v.isNull()) return;
    try {
      const qint64 n = v.toLongLong();
      if (n < std::numeric_limits<Int>::min() || n > std::numeric_limits<Int>::max()) throw rt::Error(rt::kOverflow);
      field = static_cast<Int>(n);
    } catch (const rt::Error&) {
      bad(column, QStringLiteral("holds no whole number in range"));
    }
  }
  // Accepts True and False as text in either case, a number written as text, and a stored number.
  // Anything but zero is true, so "-1" and 1 both set the field, and "0" clears it.
  void truth(const char* column, bool& field) {
    const db::Value v = value(column);
    if (v.isNull()) return;
    if (v.type() == db::Value::Type::Text) {
      const QString t = v.toString().trimmed();
      if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) field = true;
      else if (t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) field = false;
      else if (const std::optional<double> n = numberOfText(t)) field = *n != 0;
      else bad(column, QStringLiteral("is neither True nor False"));
      return;
    }
    try {
      field = v.toDouble() != 0;
    } catch (const rt::Error&) {
      bad(column, QStringLiteral("is neither True nor False"));
    }
  }
  // The bound is checked as a double before the cast, because converting a value beyond the float
  // range is undefined: 1e39 gets a message instead. A blob never gives a number.
  void single(const char* column, float& field) {
    const db::Value v = value(column);
    if (v.isNull()) return;
    std::optional<double> n;
    if (v.type() == db::Value::Type::Text) n = numberOfText(v.toString());
    else if (v.type() != db::Value::Type::Blob) n = v.toDouble();
    if (!n || std::fabs(*n) > static_cast<double>(std::numeric_limits<float>::max())) {
      bad(column, QStringLiteral("holds no number"));
      return;
    }
    field = static_cast<float>(*n);
  }
  void text(const char* column, QString& field) {
    const db::Value v = value(column);
    if (v.isNull()) return;
    field = v.toString();
  }
  // The whole-number key of the row; none (with its message) when it is no
  // number from `low` to `high`.
  std::optional<qint64> number(const char* column, qint64 low, qint64 high, const QString& what) {
    // Reads the field directly and not through value(), whose message says that the field keeps
    // its value; here the whole row is skipped. A null is thrown as an error so that it shares the
    // message of a failed conversion. The caller must leave the row when nothing is returned.
    const db::Value v = rs_.Fields(QString::fromLatin1(column)).Value();
    qint64 n = 0;
    try {
      if (v.isNull()) throw rt::Error(rt::kInvalidUseOfNull);
      n = v.toLongLong();
    } catch (const rt::Error&) {
      messages_.add(row_ + QStringLiteral(": its ") + QString::fromLatin1(column) +
                    QStringLiteral(" holds no number; the row is skipped."));
      return std::nullopt;
    }
    if (n < low || n > high) {
      messages_.add(row_ + QStringLiteral(": its ") + QString::fromLatin1(column) + QStringLiteral(" ") +
                    QString::number(n) + QStringLiteral(" names no ") + what + QStringLiteral("; the row is skipped."));
      return std::nullopt;
    }
    return n;
  }

 private:
  // Adds the message for a null itself, so the callers only have to return when they get one.
  db::Value value(const char* column) {
    const db::Value v = rs_.Fields(QString::fromLatin1(column)).Value();
    if (v.isNull()) bad(column, QStringLiteral("holds no value"));
    return v;
  }
  void bad(const char* column, const QString& why) {
    messages_.add(row_ + QStringLiteral(": ") + QString::fromLatin1(column) + QLatin1Char(' ') + why +
                  QStringLiteral("; the field keeps its value."));
  }

  db::Recordset& rs_;
  StepMessages& messages_;
  QString row_;
};

void readConfigRows(db::Connection& cn, RtuNetDesign& d) {
  StepMessages messages(QStringLiteral("Some device configurations of the network configuration file are damaged:"));
  ConfigFileTables tables(cn);
  for (const ConfigFileTables::HeaderConfig& row : tables.configRows()) {
    if (row.headerId.type() != db::Value::Type::Integer) continue;
    const qint64 n = row.headerId.toLongLong();
    // The clamp comes before the cast to int. Without it a 64-bit number would be cut down to a
    // wrong device: 4294967299 would become 3, while clamped it is tested as 32767.
    if (!d.hasDevice(static_cast<int>(std::clamp<qint64>(n, -1, kLargestNumber)))) continue;
    RtuNetDeviceRecord& device = d.mDevices[static_cast<size_t>(n)];
    // Configuration and position table are taken separately, so when one of them is missing or too
    // long the other is still read. The device's old bytes stay wherever a message is added.
    const auto take = [&](const db::Value& v, QByteArray& into, int most, const char* what) {
      if (v.isNull()) {
        messages.add(QStringLiteral("Device %1: its %2 holds no value.").arg(n).arg(QString::fromLatin1(what)));
        return;
      }
      QByteArray bytes = ConfigFileFormat::bytesOf(v);
      if (bytes.size() > most) {
        messages.add(QStringLiteral("Device %1: its %2 holds %3 bytes, more than %4; it is not read.")
                         .arg(n)
                         .arg(QString::fromLatin1(what))
                         .arg(bytes.size())
                         .arg(most));
        return;
      }
      // An empty value becomes a single zero byte. WriteNetConfig treats arrays of up to one byte
      // as holding no configuration and leaves the stored row alone.
      if (bytes.isEmpty()) bytes = QByteArray(1, '\0');
      into = bytes;
    };
    take(row.config, device.ConfigBytes, kConfigBytes, "configuration");
    take(row.position, device.PositionBytes, kPositionBytes, "position table");
  }
}

// The highest valid number in a key column, so that the array holds every row.
qint64 highestKey(db::Recordset& rs, const char* column) {
  // Keys outside 1 to 32767 do not count, so one stray large number cannot inflate the array: keys
  // 3, 7 and 40000 give 7. An empty table returns 0 before any move is tried.
  qint64 top = 0;
  if (rs.RecordCount() == 0) return 0;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
    const db::Value v = rs.Fields(QString::fromLatin1(column)).Value();
    if (v.type() != db::Value::Type::Integer) continue;
    const qint64 n = v.toLongLong();
    if (n >= 1 && n <= kLargestNumber) top = std::max(top, n);
  }
  // Back to the first row, because the callers start their own loop from the current position
  // without moving first.
  rs.MoveFirst();
  return top;
}

// A row by its number, or by its place when it has none.
QString rowName(db::Recordset& rs, const char* key, const char* what) {
  const db::Value v = rs.Fields(QString::fromLatin1(key)).Value();
  // An integer key gives a name such as "Export 12"; any other falls back on the row's position,
  // as in "Export row 3".
  if (v.type() == db::Value::Type::Integer) return QString::fromLatin1(what) + QLatin1Char(' ') + QString::number(v.toLongLong());
  return QString::fromLatin1(what) + QStringLiteral(" row ") + QString::number(rs.AbsolutePosition());
}

// `filled` marks the exports a row of the file filled.
void readExports(db::Connection& cn, RtuNetDesign& d, std::vector<bool>& filled) {
  db::Recordset rs;
  rs.Open(cn, QStringLiteral("SELECT * FROM tRtuNetExport ORDER BY ExportId"));
  StepMessages messages(QStringLiteral("Some exports of the network configuration file are damaged:"));
  // One element more than the highest key, because the ExportId itself is the index and element 0
  // is not used by a row. Every element starts out free, so numbers without a row need no further
  // handling.
  d.mExports.assign(static_cast<size_t>(highestKey(rs, "ExportId")) + 1, freeExport());
  filled.assign(d.mExports.size(), false);
  for (; !rs.Eof(); rs.MoveNext()) {
    RowReader row(rs, messages, rowName(rs, "ExportId", "Export"));
    const std::optional<qint64> id = row.number("ExportId", 1, kLargestNumber, QStringLiteral("export"));
    if (!id) continue;
    // The source is checked against the devices `d` already has, so the device array must have its
    // full size before this runs. With 4 devices, 0 to 4 pass and 5 skips the row.
    const std::optional<qint64> src = row.number("RtuSrc", 0, d.deviceCount(), QStringLiteral("device of the network"));
    if (!src) continue;
    // The element is touched only now that key and source have passed. A skipped row therefore
    // leaves it free and unmarked in `filled`, and readImports then drops the imports that name
    // it.
    RtuNetExportRecord& e = d.mExports[static_cast<size_t>(*id)];
    filled[static_cast<size_t>(*id)] = true;
    // Cleared from the free mark of -1 before the row's own Status is read: if that column is null
    // or damaged, the export still counts as used.
    e.Status = 0;
    e.RtuSrc = static_cast<qint16>(*src);
    row.whole("ExpLogical", e.ExpLogical);
    row.whole("DataId", e.DataId);
    row.whole("NumImports", e.NumImports);
    row.whole("Status", e.Status);
    row.truth("Downloaded", e.Downloaded);
    row.truth("Deleted", e.Deleted);
    row.truth("Modified", e.Modified);
    row.text("IoTlp", e.IoTlp);
    row.text("IoTag", e.IoTag);
  }
}

// Must follow readExports, whose array and marks it checks against. It also writes into the
// exports, at the ImpTag below.
void readImports(db::Connection& cn, RtuNetDesign& d, const std::vector<bool>& exportsFilled) {
  db::Recordset rs;
  rs.Open(cn, QStringLiteral("SELECT * FROM tRtuNetImport ORDER BY ImportId"));
  StepMessages messages(QStringLiteral("Some imports of the network configuration file are damaged:"));
  d.mImports.assign(static_cast<size_t>(highestKey(rs, "ImportId")) + 1, freeImport());
  for (; !rs.Eof(); rs.MoveNext()) {
    RowReader row(rs, messages, rowName(rs, "ImportId", "Import"));
    const std::optional<qint64> id = row.number("ImportId", 1, kLargestNumber, QStringLiteral("import"));
    if (!id) continue;
    // 0 is let through as naming no export. From 1 on, being in range is not enough: with exports
    // 1, 2 and 5 in the file, 4 is in range but its mark is false, so the import is skipped. If
    // readExports failed before it sized the marks, they are empty and each import that names an
    // export is skipped.
    const std::optional<qint64> exp = row.number("ExportId", 0, d.exportCount(), QStringLiteral("export"));
    if (!exp) continue;
    // An import of an export no row of the file holds has nothing to take its value from.
    if (*exp >= 1 && (static_cast<size_t>(*exp) >= exportsFilled.size() || !exportsFilled[static_cast<size_t>(*exp)])) {
      messages.add(rowName(rs, "ImportId", "Import") + QStringLiteral(": its ExportId ") + QString::number(*exp) +
                   QStringLiteral(" names an export the file does not hold; the row is skipped."));
      continue;
    }
    const std::optional<qint64> src = row.number("RtuSrc", 0, d.deviceCount(), QStringLiteral("device of the network"));
    if (!src) continue;
    const std::optional<qint64> dst = row.number("RtuDst", 0, d.deviceCount(), QStringLiteral("device of the network"));
    if (!dst) continue;
    // All references of the row are valid at this point; a row left earlier keeps its element
    // free.
    RtuNetImportRecord& m = d.mImports[static_cast<size_t>(*id)];
    m.Status = 0;
    m.ExportId = static_cast<qint16>(*exp);
    m.RtuSrc = static_cast<qint16>(*src);
    m.RtuDst = static_cast<qint16>(*dst);
    row.whole("ImpLogical", m.ImpLogical);
    row.whole("ExpLogical", m.ExpLogical);
    row.whole("DataId", m.DataId);
    row.single("FaultValue", m.FaultValue);
    row.whole("FaultEnable", m.FaultEnable);
    row.whole("Status", m.Status);
    row.text("ForwardTlp", m.ForwardTlp);
    // The text 0,0,0 is loaded as an empty ForwardTlp, and the next save stores it as empty.
    if (m.ForwardTlp == QStringLiteral("0,0,0")) m.ForwardTlp.clear();
    row.text("ImpTag", m.ImpTag);
    // The export takes over the tag of its import. Rows come in ImportId order, so of several
    // imports of one export the last decides: with imports 2 and 6 of export 4, the tag of 6
    // stays.
    if (m.ExportId >= 1) d.mExports[static_cast<size_t>(m.ExportId)].ImpTag = m.ImpTag;
    row.truth("Downloaded", m.Downloaded);
    row.truth("Deleted", m.Deleted);
    row.truth("Modified", m.Modified);
    row.text("IoTlp", m.IoTlp);
    row.text("IoTag", m.IoTag);
  }
}

// One device list of the file (173 the commissioned devices, 172 the
// discovered ones) into its array; the values that do not fit their fields
// are named together, in one message for the list.
void readList(ConfigFileTables& tables, RtuNetDesign& d, int pointType) {
  // The two lists differ only in their bounds and wording. Both go through PutParameter, which
  // gets the point type and picks the field from it.
  const bool devices = pointType == kDeviceList;
  StepMessages messages(
      devices ? QStringLiteral("Some values of the network configuration file's device list are damaged:")
              : QStringLiteral("Some values of the network configuration file's list of discovered devices are damaged:"));
  const int count = devices ? d.deviceCount() : d.uncomCount();
  const int last = devices ? 17 : 3;
  for (const ConfigFileTables::HeaderValue& v : tables.valuesUnder(kListHeader, pointType)) {
    // Values outside the array or the known parameters are passed over without a message. The
    // array is not enlarged here, so it must be sized before the call.
    if (v.pointNumber < 1 || v.pointNumber > count || v.parameter < 0 || v.parameter > last) continue;
    try {
      // The file counts parameters from 0 and PutParameter from 1, hence the + 1;
      // ListParameterName below takes the file's number unchanged. The try is inside the loop so
      // that one bad value costs only its own field.
      PutParameter(d, static_cast<qint16>(pointType), static_cast<qint16>(v.pointNumber),
                   static_cast<qint16>(v.parameter + 1), v.value.toVariant());
    } catch (const rt::Error& e) {
      const QString shown =
          v.value.isNull() ? QStringLiteral("no value") : QLatin1Char('"') + v.value.text() + QLatin1Char('"');
      messages.add((devices ? QStringLiteral("Device %1") : QStringLiteral("Entry %1")).arg(v.pointNumber) +
                   QStringLiteral(", parameter %1 (").arg(v.parameter) +
                   ListParameterName(static_cast<qint16>(pointType), static_cast<qint16>(v.parameter)) +
                   QStringLiteral("): ") + shown + QStringLiteral(" - ") + e.description() +
                   QStringLiteral("; the field keeps its value."));
    }
  }
}

void readDeviceFiles(db::Connection& cn, RtuNetDesign& d) {
  db::Statement st(cn, QStringLiteral("SELECT FilePath, FileName, FileType FROM tRtuNetDeviceFile ORDER BY rowid"));
  while (st.step()) {
    // Despite its name, the FilePath column holds the number of the device or list entry, and a
    // row where it is no integer is ignored.
    const db::Value path = st.column(0);
    const db::Value type = st.column(2);
    if (path.type() != db::Value::Type::Integer || type.type() != db::Value::Type::Integer) continue;
    const qint64 k = path.toLongLong();
    const QString name = st.column(1).text();
    // Type 1 means a discovered entry, counted from 1; every other type is taken as a commissioned
    // device, counted from 2, just as WriteNetConfig writes them. When a number occurs twice, the
    // later row wins.
    if (type.toLongLong() == 1) {
      if (k >= 1 && k <= d.uncomCount()) d.mUncomList[static_cast<size_t>(k)].FileName = name;
    } else if (k >= 2 && k <= d.deviceCount()) {
      d.mDevices[static_cast<size_t>(k)].FileName = name;
    }
  }
}

// Takes only Initialized and FirmwareVersion into the design; the Top and Left of the same rows
// are not read here. Rows of devices the design does not have are skipped without a message.
void readLayout(db::Connection& cn, RtuNetDesign& d) {
  db::Recordset rs;
  rs.Open(cn, QStringLiteral("SELECT * FROM tRtuNetLayout ORDER BY DeviceId"));
  StepMessages messages(QStringLiteral("Some device pictures of the network configuration file are damaged:"));
  for (; !rs.Eof(); rs.MoveNext()) {
    const db::Value v = rs.Fields(QStringLiteral("DeviceId")).Value();
    if (v.type() != db::Value::Type::Integer || !d.hasDevice(static_cast<int>(std::clamp<qint64>(v.toLongLong(), -1, kLargestNumber))))
      continue;
    RtuNetDeviceRecord& device = d.mDevices[static_cast<size_t>(v.toLongLong())];
    RowReader row(rs, messages, QStringLiteral("The picture of device %1").arg(v.toLongLong()));
    row.truth("Initialized", device.Initialized);
    row.text("FirmwareVersion", device.FirmwareVersion);
  }
}

// Runs one step of the load; a failure is reported and the load goes on.
void step(const std::function<void()>& run) {
  // Only rt::Error is caught. Whatever the step had already put into the design stays there, and
  // any other exception ends the whole load.
  try {
    run();
  } catch (const rt::Error& e) {
    reportStep(e);
  }
}

// Returns the CREATE statement the template holds for the named object. An empty result, as when
// there is no template file, tells the caller that there is nothing to create.
QString templateSql(const QString& templatePath, const QString& type, const QString& name) {
  if (templatePath.isEmpty() || !QFileInfo::exists(templatePath)) return {};
  db::Connection t(templatePath, db::OpenMode::ReadOnly);
  return t.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = ? AND name = ?"), {type, name}).text();
}

}  // namespace

// --- saving -------------------------------------------------------------------------------------

void WriteNetConfig(db::Connection& cn, const RtuNetDesign& d, const NetConfigSaveInput& input) {
  // One transaction spans the whole save, and the commit is its last statement, so an error on the
  // way never reaches it. Each part below first compares with what the file holds and writes only
  // the differences.
  db::Transaction transaction(cn);
  ConfigFileTables tables(cn);
  // The device lists, each bounded by its own array.
  putList(tables, kDeviceList, d.deviceCount(), 18,
          [&](qint16 n, qint16 p) { return GetDeviceParameter(d, n, p); });
  putList(tables, kUncomList, d.uncomCount(), 4, [&](qint16 n, qint16 p) { return GetNetworkParameter(d, n, p); });
  // The point tags the tree shows.
  for (int n = 1; n <= d.deviceCount(); ++n) {
    // Called before the tags of the same device are asked for, and also when there is no pointTags
    // function. It runs inside the open transaction.
    if (input.beforeDevice) input.beforeDevice(static_cast<qint16>(n));
    if (!input.pointTags) continue;
    for (const auto& [pointType, tags] : input.pointTags(static_cast<qint16>(n))) {
      const auto held = heldValues(tables, n, pointType);
      // The list counts from 0 and points from 1, so tags[0] belongs to point 1. Tags are stored
      // under the device number as header, with parameter 0. An empty tag is passed over, so one
      // already stored for that point stays.
      for (int k = 1; k <= tags.size(); ++k)
        if (!tags[k - 1].isEmpty()) putValue(tables, held, n, pointType, k, 0, tags[k - 1]);
    }
  }
  // The configurations read.
  std::map<qint64, std::pair<QByteArray, QByteArray>> images;
  // Stored images by device number, read once so that the loop below can compare each device
  // without another query.
  for (const ConfigFileTables::HeaderConfig& row : tables.configRows())
    if (row.headerId.type() == db::Value::Type::Integer)
      images.emplace(row.headerId.toLongLong(),
                     std::make_pair(ConfigFileFormat::bytesOf(row.config), ConfigFileFormat::bytesOf(row.position)));
  for (int n = 1; n <= d.deviceCount(); ++n) {
    const RtuNetDeviceRecord& device = d.mDevices[static_cast<size_t>(n)];
    // Both arrays must hold more than the single byte that stands for nothing read. Otherwise the
    // stored row is left alone and a configuration never loaded does not overwrite it.
    if (device.ConfigBytes.size() <= 1 || device.PositionBytes.size() <= 1) continue;
    // The cut to 255 bytes happens before the comparison, so that it is made on the bytes that
    // would be written.
    const std::pair<QByteArray, QByteArray> wanted{device.ConfigBytes.left(kConfigBytes), device.PositionBytes};
    const auto it = images.find(n);
    if (it != images.end() && it->second == wanted) continue;
    tables.putConfigUnder(n, wanted.first, wanted.second);
  }
  // The pictures: a shown one's place, a hidden one's row gone, one never
  // loaded left alone (while its device is commissioned, where the window's
  // save asks so).
  {
    const std::vector<QString> columns = names(kLayoutColumns, std::size(kLayoutColumns));
    KeyedRows wanted;
    std::vector<qint64> hidden;
    // `pictures` is indexed by device number, with entry 0 unused, and may be shorter than the
    // device array; devices beyond its end count as having no picture loaded.
    for (int n = 1; n <= d.deviceCount() && n < static_cast<int>(input.pictures.size()); ++n) {
      const DevicePicture& p = input.pictures[static_cast<size_t>(n)];
      // With dropUncommissioned, a device whose Commissioned is not 1 is left out here, even if
      // its picture is shown. Its row is collected for deletion further down.
      if (!p.loaded || (input.dropUncommissioned && d.mDevices[static_cast<size_t>(n)].Commissioned != 1)) continue;
      if (!p.visible) {
        hidden.push_back(n);
        continue;
      }
      const RtuNetDeviceRecord& device = d.mDevices[static_cast<size_t>(n)];
      wanted[n] = {whole(d.mNetworkId), real(p.top), real(p.left), flag(device.Initialized),
                   db::Value(device.FirmwareVersion)};
    }
    // No bound is passed, so putRows deletes nothing: a layout row not in `wanted` may belong to a
    // picture never loaded. Only the numbers in `hidden` are removed.
    putRows(cn, QStringLiteral("tRtuNetLayout"), QStringLiteral("DeviceId"), columns, wanted, std::nullopt);
    const KeyedRows held = keyedRows(cn, QStringLiteral("tRtuNetLayout"), QStringLiteral("DeviceId"), columns);
    // A device no longer commissioned leaves the layout too, its picture
    // loaded or not: a row left behind is warned about at every opening.
    if (input.dropUncommissioned)
      for (int n = 1; n <= d.deviceCount(); ++n)
        if (d.mDevices[static_cast<size_t>(n)].Commissioned != 1) hidden.push_back(n);
    // `hidden` and `wanted` never share a number, so no row written above is deleted again. The
    // check against `held` avoids a DELETE for devices without a row.
    for (qint64 n : hidden)
      if (held.count(n)) cn.execute(QStringLiteral("DELETE FROM tRtuNetLayout WHERE DeviceId = ?"), {whole(n)});
  }
  // The exports and imports; rows above the arrays go, so that a shorter
  // design's removed elements do not come back. A free element gets a row
  // only where the file holds one already or an import names it: a free
  // element and a gap in the numbers load alike, so a high number read from
  // a file does not fill the file with empty rows.
  {
    const std::set<qint64> held = heldKeys(cn, QStringLiteral("tRtuNetExport"), QStringLiteral("ExportId"));
    // Exports that imports refer to get a row even when free, because readImports drops an import
    // whose export has no row in the file.
    std::set<qint64> named;
    for (size_t m = 1; m < d.mImports.size(); ++m)
      if (d.mImports[m].ExportId > 0) named.insert(d.mImports[m].ExportId);
    // An element counts as free only if all its stored values equal those of a fresh one; a Status
    // of -1 with a tag left over still gets a row. With rows 1 to 3 held, export 500 in use and 4
    // to 499 free and unnamed, the rows wanted are 1 to 3 and 500.
    const db::Values free = exportValues(freeExport());
    KeyedRows wanted;
    for (int e = 1; e <= d.exportCount(); ++e) {
      db::Values values = exportValues(d.mExports[static_cast<size_t>(e)]);
      if (values == free && !held.count(e) && !named.count(e)) continue;
      wanted[e] = std::move(values);
    }
    putRows(cn, QStringLiteral("tRtuNetExport"), QStringLiteral("ExportId"),
            names(kExportColumns, std::size(kExportColumns)), wanted, d.exportCount());
  }
  {
    // Works as for the exports, but without a set of named ones, since no row written here refers
    // to an import by its number.
    const std::set<qint64> held = heldKeys(cn, QStringLiteral("tRtuNetImport"), QStringLiteral("ImportId"));
    const db::Values free = importValues(freeImport());
    KeyedRows wanted;
    for (int m = 1; m <= d.importCount(); ++m) {
      db::Values values = importValues(d.mImports[static_cast<size_t>(m)]);
      if (values == free && !held.count(m)) continue;
      wanted[m] = std::move(values);
    }
    putRows(cn, QStringLiteral("tRtuNetImport"), QStringLiteral("ImportId"),
            names(kImportColumns, std::size(kImportColumns)), wanted, d.importCount());
  }
  // An offline design's configuration files.
  if (d.mOffline) {
    // Devices come first with type 2, then discovered entries with type 1. The order matters,
    // because the comparison below is row by row in rowid order.
    std::vector<db::Values> wanted;
    for (int n = 2; n <= d.deviceCount(); ++n)
      if (!d.mDevices[static_cast<size_t>(n)].FileName.isEmpty())
        wanted.push_back({whole(n), db::Value(d.mDevices[static_cast<size_t>(n)].FileName), whole(2)});
    for (int j = 1; j <= d.uncomCount(); ++j)
      if (!d.mUncomList[static_cast<size_t>(j)].FileName.isEmpty())
        wanted.push_back({whole(j), db::Value(d.mUncomList[static_cast<size_t>(j)].FileName), whole(1)});
    std::vector<db::Values> held;
    db::Statement st(cn, QStringLiteral("SELECT FilePath, FileName, FileType FROM tRtuNetDeviceFile ORDER BY rowid"));
    while (st.step()) held.push_back({st.column(0), st.column(1), st.column(2)});
    // The rows have no key to update by, so any difference replaces the whole table. When an
    // online design is saved, this table is not touched.
    if (held != wanted) {
      cn.execute(QStringLiteral("DELETE FROM tRtuNetDeviceFile"));
      for (const db::Values& row : wanted)
        cn.execute(QStringLiteral("INSERT INTO tRtuNetDeviceFile (FilePath, FileName, FileType) VALUES (?, ?, ?)"), row);
    }
  }
  transaction.commit();
}

// --- loading --------------------------------------------------------------------------------------

void ReadNetConfig(db::Connection& cn, RtuNetDesign& d) {
  // Without an open connection the design stays as it is. Each part is its own step, so a failing
  // one does not stop those after it, but the exports must come before the imports. Device numbers
  // are checked against the array, which has to be sized beforehand.
  if (!cn.isOpen()) return;
  step([&] { readConfigRows(cn, d); });
  std::vector<bool> exportsFilled;
  step([&] { readExports(cn, d, exportsFilled); });
  step([&] { readImports(cn, d, exportsFilled); });
  // Both steps fill only entries the discovered list already has, up to uncomCount(), so that
  // array too must be sized before the call.
  if (d.mOffline) {
    step([&] {
      ConfigFileTables tables(cn);
      readList(tables, d, kUncomList);
    });
    step([&] { readDeviceFiles(cn, d); });
  }
  step([&] { readLayout(cn, d); });
}

void ReadDeviceList(db::Connection& cn, RtuNetDesign& d) {
  step([&] {
    ConfigFileTables tables(cn);
    readList(tables, d, kDeviceList);
  });
}

// --- the file's name ---------------------------------------------------------------------------

QString stationForFileName(const QString& station) {
  // A part of one file name: no separators, wildcards, characters a file
  // name cannot hold, control characters, nor a ".." that could climb.
  QString s = station.trimmed();
  // Each forbidden character becomes one underscore, and then each pair of dots does: "Well 1/2.."
  // gives "Well 1_2_". Searching and naming a file both use this function, so a change here would
  // keep existing files from being found.
  for (QChar& c : s)
    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char('*') || c == QLatin1Char('?') ||
        c == QLatin1Char(':') || c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('|') ||
        c == QLatin1Char('"') || c.unicode() < 32 || c == QChar(0x7f))
      c = QLatin1Char('_');
  while (s.contains(QLatin1String(".."))) s.replace(QLatin1String(".."), QLatin1String("_"));
  return s;
}

QString findNetworkFile(const QString& folder, qint16 networkId, const QString& station) {
  // The folder's names match whatever their case, as they do where the
  // files are shared with other PCs; a name of the very case wins over one
  // that differs only in case.
  const QString marker = QStringLiteral("D-V-");
  const QString tail = marker + stationForFileName(station) + QStringLiteral(".ncf");
  const QStringList found = QDir(folder).entryList(QDir::Files, QDir::Name);
  // The first pass compares with case and the second without, each over the whole folder, so an
  // exact name wins even if it sorts later. Within a pass the first match in name order is
  // returned.
  for (const Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive})
    for (const QString& name : found) {
      if (!name.startsWith(QLatin1Char('N'), cs)) continue;
      // The number after the "N" is the network's, not a longer one that starts alike.
      qsizetype end = 1;
      while (end < name.size() && name.at(end).isDigit() && name.at(end).unicode() < 128) ++end;
      bool ok = false;
      // All digits after the "N" are read, so network 1 does not match "N12D-V-...". The test of
      // `ok` matters for network 0: a name without digits also converts to 0, and only `ok` tells
      // them apart.
      if (name.mid(1, end - 1).toInt(&ok) != networkId || !ok) continue;
      // The station is all that follows the first "D-V-" after the number.
      const qsizetype at = name.indexOf(marker, end, cs);
      // The rest from the marker on must equal the whole tail, including the extension. Text
      // between the number and the marker is allowed, and a station that itself contains "D-V-"
      // still matches, since the first marker is the one used.
      if (at < 0 || QStringView(name).mid(at).compare(tail, cs) != 0) continue;
      return QDir(folder).filePath(name);
    }
  return {};
}

// For network 5 and station Well this gives "N5D-V-Well.ncf", a name findNetworkFile recognises in
// its first pass.
QString newNetworkFileName(qint16 networkId, const QString& station) {
  return QStringLiteral("N") + QString::number(networkId) + QStringLiteral("D-V-") + stationForFileName(station) +
         QStringLiteral(".ncf");
}

// --- the working copy ----------------------------------------------------------------------------

void prepareWorkingCopy(db::Connection& cn, const QString& templatePath) {
  // Creates only what is missing, so tables already in the copy keep their rows.
  for (const char* table : {"tConfig", "tConfigData", "tRtuNetLayout", "tRtuNetExport", "tRtuNetImport",
                            "tRtuNetDeviceFile", "tRtuNetInf"}) {
    const QString name = QString::fromLatin1(table);
    if (db::tableExists(cn, name)) continue;
    const QString sql = templateSql(templatePath, QStringLiteral("table"), name);
    // A table the template does not offer is left out without an error here; a later statement
    // that needs it would fail.
    if (sql.isEmpty()) continue;
    cn.execute(sql);
    // A newly created table has no rows, so the counter's starting row is added here. An existing
    // table keeps the number it has reached.
    if (name == QStringLiteral("tRtuNetInf")) cn.execute(QStringLiteral("INSERT INTO tRtuNetInf (NextDataId) VALUES (1)"));
  }
  // The download's time stamp, which files of older versions lack.
  AddTimeStampField(cn);
  // A network file's key holds the device number (ConfigHeaderID): two
  // devices' tags of one point are two rows. A configuration file's key,
  // the template's, has no ConfigHeaderID.
  const QString index = cn.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?"),
                                  {QStringLiteral("tConfigData_Address")})
                            .text();
  if (!index.contains(QStringLiteral("ConfigHeaderID"))) {
    // Dropping and creating belong together: the commit is reached only if the new unique index
    // could be built, which fails when rows already share an address.
    db::Transaction t(cn);
    cn.execute(QStringLiteral("DROP INDEX IF EXISTS tConfigData_Address"));
    // A unique index in SQLite treats nulls as different from each other, so rows without a
    // ConfigHeaderID could repeat an address. With ifnull they all count as header 0.
    cn.execute(QStringLiteral("CREATE UNIQUE INDEX tConfigData_Address ON tConfigData "
                              "(ifnull(ConfigHeaderID, 0), PointType, PointNumber, Parameter)"));
    t.commit();
  }
}

// The lock is taken before the file is looked at, so the answer in found_ is obtained under it.
// Everything after this works on a scratch copy; the file itself changes only through copyToFile.
NetConfigFile::NetConfigFile(const QString& filePath, const QString& templatePath, bool fromTemplate)
    : file_(filePath), lock_(db::FileLock::take(filePath)) {
  found_ = QFileInfo(filePath).isFile();
  // With fromTemplate an existing file is remembered in replaces_ and found_ is set back to false,
  // which makes the copy start from the template. Without it an existing file is copied, and the
  // template serves only if there is none.
  replaces_ = found_ && fromTemplate;
  if (fromTemplate) found_ = false;
  work_ = db::createScratchDatabase(found_ ? filePath : templatePath);
  try {
    cn_.open(work_, db::OpenMode::ReadWrite, db::Connection::Options{true});
    // The working copy lives only while the window does and reaches the file
    // by a whole copy: its own writes (a data ID each while downloading) need
    // not wait for the disk.
    cn_.execute(QStringLiteral("PRAGMA synchronous=OFF"));
    cn_.execute(QStringLiteral("PRAGMA journal_mode=MEMORY"));
    prepareWorkingCopy(cn_, templatePath);
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the scratch database
    // has to be closed and removed here.
    cn_.close();
    db::removeScratchDatabase(work_);
    throw;
  }
}

NetConfigFile::~NetConfigFile() {
  // Closed first, since an open database file cannot be deleted on every platform. Changes not yet
  // written by copyToFile are lost with the copy.
  cn_.close();
  db::removeScratchDatabase(work_);
}

std::unique_ptr<NetConfigFile> NetConfigFile::fromTemplateFile(const QString& filePath, const QString& sourcePath,
                                                               const QString& templatePath) {
  // The target is locked before the copy is made, so a failure to get the lock leaves nothing to
  // tidy up.
  std::shared_ptr<db::FileLock> lock = db::FileLock::take(filePath);
  auto made = std::make_unique<NetConfigFile>(sourcePath, templatePath);
  // The constructor has filled the copy from sourcePath and locked that path; now the object is
  // turned to the target. Replacing lock_ gives up this object's hold on the source, and
  // copyToFile will write to filePath.
  made->file_ = filePath;
  made->lock_ = std::move(lock);
  // Asked again, because the constructor answered it for the source and not for the target.
  made->found_ = QFileInfo(filePath).isFile();
  made->replaces_ = false;
  return made;
}

// The copy is made from the path of the scratch database and not through cn_, so changes must be
// committed there first, as WriteNetConfig does at its end.
void NetConfigFile::copyToFile() {
  db::WholeFile out(file_);
  out.copyDatabase(work_);
  out.commit();
  // Set only after the commit, so if the copy fails both flags still describe the file as it was
  // before.
  found_ = true;
  replaces_ = false;
}

}  // namespace rtunet
