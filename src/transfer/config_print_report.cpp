/*
 * Turns the stored rows of a configuration file into a grouped report with two parameters to a
 * line. The dictionary, the point type titles and the stored values are first read into hash
 * tables that share one packed key, and buildRecords then walks the selection and looks each
 * parameter up in them. A value is either masked or decoded to text before it enters a record.
 * configurationReport only places fields on the page: it binds them by the names that recordFields
 * gives, so the two have to be changed together.
 */
#include "transfer/config_print_report.h"

#include "db/connection.h"
#include "db/recordset.h"
#include "device/flagship_points.h"
#include "dictionary/config_data_store.h"
#include "dictionary/tlp_text.h"
#include "dictionary/value_descriptions.h"
#include "dictionary/view_access.h"
#include "link/device_text.h"
#include "runtime/error.h"
#include "transfer/dictionary_rows.h"
#include "views/config_file_tables.h"

#include <QHash>
#include <optional>

namespace configprint {

namespace {

using KivReadWriteSupport::KivHeaderRecord;

// Points of this type are looked up in the file under another number, which buildRecords gets from
// Logical84to85.
constexpr int kHartSmartPointType = 84;

// The secret mark has three states that isSecret tells apart: none is not secret, 0 is secret on
// every point, and another number is a module type that limits the mark to points of that type.
struct ParameterRow {
  QString name;
  QString dataType;
  std::optional<int> secret;  // the dictionary's secret mark (DbSupport::ParameterSecret)
};

// Packs the three numbers into separate 16-bit fields: type 3, point 1, parameter 2 gives 3 * 2^32
// + 1 * 2^16 + 2 = 12884967426. The cast to quint16 comes before the widening so that a negative
// number cannot spread into its neighbours' bits; -1 becomes 65535.
quint64 keyOf(int pointType, int point, int parameter) {
  return (quint64(quint16(pointType)) << 32) | (quint64(quint16(point)) << 16) | quint16(parameter);
}

// The view's dictionary by point type and parameter, read once through
// clones, so that the view's own recordsets stay where they are.
QHash<quint64, ParameterRow> parameterRows(ConfigDataStore& data) {
  QHash<quint64, ParameterRow> rows;
  // The Secret column is optional. It is looked for once, before the rows are read, because the
  // field may only be asked for when it exists; without it each row is kept with no mark.
  const bool withSecret =
      data.rsKivParameters && data.rsKivParameters->FieldNames().contains(QStringLiteral("Secret"), Qt::CaseInsensitive);
  transfer::forEachRowOf(data.rsKivParameters, [&](db::Recordset& rs) {
    const db::Value pt = rs.Fields(QStringLiteral("PointType")).Value();
    const db::Value p = rs.Fields(QStringLiteral("Parameter")).Value();
    if (pt.isNull() || p.isNull()) return;
    const db::Value name = rs.Fields(QStringLiteral("Name")).Value();
    const db::Value type = rs.Fields(QStringLiteral("DataType")).Value();
    const db::Value secret = withSecret ? rs.Fields(QStringLiteral("Secret")).Value() : db::Value();
    // Dictionary rows hold for a whole point type, so the point part of the key is 0. The lookup
    // in buildRecords must use the same 0.
    const quint64 key = keyOf(pt.toString().toInt(), 0, p.toString().toInt());
    // The first row of a type and parameter wins; later duplicates are ignored.
    if (!rows.contains(key))
      rows.insert(key, {name.isNull() ? QString() : name.toString(), type.isNull() ? QString() : type.toString(),
                        secret.isNull() ? std::nullopt : std::optional<int>(secret.toInt())});
  });
  return rows;
}

QHash<int, QString> pointTypeTitles(ConfigDataStore& data) {
  QHash<int, QString> titles;
  transfer::forEachRowOf(data.rsKivPointTypes, [&](db::Recordset& rs) {
    const db::Value pt = rs.Fields(QStringLiteral("PointType")).Value();
    const db::Value d = rs.Fields(QStringLiteral("Description")).Value();
    // A Null description is stored as an empty title. The type then counts as known, so
    // buildRecords prints the empty title and not its "Point Type" fallback.
    if (!pt.isNull() && !titles.contains(pt.toString().toInt()))
      titles.insert(pt.toString().toInt(), d.isNull() ? QString() : d.toString());
  });
  return titles;
}

// The file's stored values by point type, point number and parameter; a
// Null value is kept as a null text.
QHash<quint64, QString> storedValues(db::Connection& file) {
  QHash<quint64, QString> values;
  ConfigFileTables tables(file);
  db::Recordset rs;
  tables.openValues(rs);
  transfer::forEachRow(rs, [&](db::Recordset& row) {
    const db::Value pt = row.Fields(QStringLiteral("PointType")).Value();
    const db::Value n = row.Fields(QStringLiteral("PointNumber")).Value();
    const db::Value p = row.Fields(QStringLiteral("Parameter")).Value();
    // A row missing any part of its key cannot be addressed and is skipped.
    if (pt.isNull() || n.isNull() || p.isNull()) return;
    const db::Value v = row.Fields(QStringLiteral("Value")).Value();
    const quint64 key = keyOf(pt.toString().toInt(), n.toString().toInt(), p.toString().toInt());
    // The first of duplicate rows is kept. A Null value still makes an entry, so its parameter
    // takes a place on the printed line, while a parameter without a row takes none.
    if (!values.contains(key)) values.insert(key, v.isNull() ? QString() : v.toString());
  });
  return values;
}

// Secrets the configuration holds are never printed: the parameters the
// dictionary marks (passwords, PINs, join and encryption keys). A mark with
// a module type holds on a module point of that type, and on one whose
// module type the file does not say.
bool isSecret(const ParameterRow& row, const QHash<quint64, QString>& values, int pointType, int storedPoint) {
  if (!row.secret) return false;
  if (*row.secret == 0) return true;
  // Parameter 0 of the same stored point is read as its module type, which is why storedPoint must
  // be the number used in the file and not the printed one.
  const auto module = values.constFind(keyOf(pointType, storedPoint, 0));
  if (module == values.constEnd()) return true;
  // The module type is parsed as a floating-point number, so "5" and "5.0" both match a mark of 5,
  // while "7" leaves the value readable. Text that is empty or no number keeps the value masked.
  bool ok = false;
  const double type = module->trimmed().toDouble(&ok);
  return !ok || static_cast<int>(type) == *row.secret;
}

QString valueText(ViewAccess& view, int pt, int p, const QString& stored, const ParameterRow& row) {
  // The scaling has to come before the decoding, which expects the final figure: a stored "20"
  // becomes 20 * 50 / 1000 = "1". An empty value is left empty, since converting it would print 0.
  QString v = stored;
  // The stored figure of this parameter is in steps of 50 thousandths.
  if (pt == 3 && p == 2 && !v.isEmpty()) v = QString::number(v.toDouble() * 50 / 1000);
  if (row.dataType == QLatin1String("TLP")) {
    TLPRecord tlp = FormFuncs::ParseTLP(&view, v);
    // For point type 54 only the low seven bits of the logical number are kept, so 130 becomes 2.
    if (pt == 54) tlp.Logical = qint16(tlp.Logical & 127);
    v = KivReadWriteSupport::ChangeUndefinedToManual(QStringLiteral("TLP"), pt, p, FormFuncs::TLPtoString(&view, tlp));
  }
  return DbSupport::DecodeParameterValue(&view, qint16(pt), qint16(p), v, false, 0, 0, false);
}

}  // namespace

// The order is a contract with buildRecords, which appends its values by position. PointType holds
// the title of the type, not its number.
QStringList recordFields() {
  return {QStringLiteral("ID"),        QStringLiteral("PointType"),  QStringLiteral("PointNumber"),
          QStringLiteral("ParmNum_0"), QStringLiteral("ParmName_0"), QStringLiteral("Value_0"),
          QStringLiteral("ParmNum_1"), QStringLiteral("ParmName_1"), QStringLiteral("Value_1")};
}

report::Records buildRecords(ViewAccess& view, const std::vector<PrintSelection>& selection, db::Connection& file) {
  report::Records records(recordFields());
  ConfigDataStore* data = view.ConfigData();
  // Without configuration data there is no dictionary to name or decode anything, so the result
  // has its fields but no lines.
  if (!data) return records;
  const QHash<quint64, ParameterRow> dictionary = parameterRows(*data);
  const QHash<int, QString> titles = pointTypeTitles(*data);
  const QHash<quint64, QString> values = storedValues(file);
  // HART smart points are kept in the file under the HART channel they map
  // to: their rows are found through the view's cross-reference.
  FlagshipPointMap* hart = view.as<FlagshipPointMap>();
  // Gives the point number the file uses. Other point types, and views that are no
  // FlagshipPointMap, keep n. A failed mapping gives -1, which keyOf turns into 65535, so the
  // point finds no values unless a row is stored under that number, and the rest of the report is
  // still built.
  auto storedNumber = [&](int pt, int n) {
    if (pt != kHartSmartPointType || !hart) return n;
    try {
      return int(hart->Logical84to85(qint16(n)));
    } catch (const rt::Error&) {
      return -1;
    }
  };
  for (const PrintSelection& s : selection) {
    const int pt = s.PointType;
    const QString title = titles.contains(pt) ? titles.value(pt) : QStringLiteral("Point Type %1").arg(pt);
    for (const qint16 n : s.Points) {
      QStringList line;
      // Adds the line only when it holds something, so a point with no values, or with an even
      // count of them, leaves no blank record behind.
      auto flush = [&] {
        if (!line.isEmpty()) records.add(line);
        line.clear();
      };
      // With parameters 1, 2, 3 and 4 chosen and nothing stored for 2, the first line pairs 1 with
      // 3, and 4 stands alone on the next.
      for (const qint16 p : s.Parameters) {
        const auto stored = values.constFind(keyOf(pt, storedNumber(pt, n), p));
        if (stored == values.constEnd()) continue;
        const auto row = dictionary.constFind(keyOf(pt, 0, p));
        if (row == dictionary.constEnd()) continue;
        // The secret test comes first, so a masked value never reaches valueText. An empty secret
        // prints as "****" too.
        const QString shown = isSecret(*row, values, pt, storedNumber(pt, n)) ? QStringLiteral("****")
                                                                              : valueText(view, pt, p, *stored, *row);
        // An empty line means this parameter is the left one of a pair: it brings the three point
        // fields with it. The right one adds only its own three and completes the nine.
        if (line.isEmpty()) {
          // The key of a point: its type and number as text, so that points 1 and 10 stay apart.
          line << QStringLiteral("%1.%2").arg(pt).arg(n) << title << QString::number(n);
          line << QString::number(p) << row->name << shown;
        } else {
          line << QString::number(p) << row->name << shown;
          flush();
        }
      }
      // Writes out a last unpaired parameter, whose line has six values instead of nine, before
      // the next point begins.
      flush();
    }
  }
  return records;
}

QString titleLine(const KivHeaderRecord& h, bool certified) {
  return (certified ? QStringLiteral("Certfied Configuration: A") : QStringLiteral("Configuration: A")) +
         QString::number(h.KivAddress) + QLatin1Char('G') + QString::number(h.KivGroup) + QStringLiteral(" - ") +
         h.StationName;
}

// An invalid upload time formats to an empty text, so the line then shows nothing between
// "Uploaded: " and the operator.
QString uploadLine(const KivHeaderRecord& h) {
  return QStringLiteral("Uploaded: ") + h.TimeUploaded.toString(QStringLiteral("MM/dd/yyyy HH:mm:ss")) +
         QStringLiteral("  Operator: ") + h.Operator;
}

QString previewCaption(const KivHeaderRecord& h, bool certified) {
  return QStringLiteral("Print Preview - ") + titleLine(h, certified);
}

report::Report configurationReport(const KivHeaderRecord& h, bool certified, report::Records records) {
  using report::Align;
  report::Report r;
  r.title = QStringLiteral("Vantrel Configuration");
  const report::Font header{9, true};
  const report::Font small{8.5};
  const report::Font smallBold{8.5, true};
  // The certified layout has an extra label from 0 to 270 at the top. Moving the title down by 90
  // starts it at 180 + 90 = 270, just below, and the upload line then ends at 450 + 90 + 270 =
  // 810, still inside the header's height of 870.
  const int down = certified ? 90 : 0;
  r.pageHeader.height = 870;
  r.pageHeader.label(QStringLiteral("Label1"), {0, 180 + down, 7110, 270}, titleLine(h, certified), header);
  r.pageHeader.label(QStringLiteral("Label2"), {0, 450 + down, 7110, 270}, uploadLine(h), header);
  if (certified)
    r.pageHeader.label(QStringLiteral("Label13"), {3600, 0, 3060, 270}, QStringLiteral("Certified Print-out"),
                       {10, true}, Align::Center);
  r.pageHeader.label(QStringLiteral("Label9"), {8730, 0, 450, 270}, QStringLiteral("Page"), small);
  r.pageHeader.pageNumber(QStringLiteral("Field1"), {9180, 0, 360, 270}, small, Align::Center);
  r.pageHeader.label(QStringLiteral("Label10"), {9540, 0, 270, 270}, QStringLiteral("of"), small, Align::Center);
  r.pageHeader.pageCount(QStringLiteral("Field2"), {9810, 0, 360, 270}, small, Align::Center);
  r.groupHeader.height = 405;
  r.groupHeader.label(QStringLiteral("Label11"), {0, 90, 1080, 270}, QStringLiteral("Point Type :"), smallBold);
  r.groupHeader.field(QStringLiteral("txtDescription"), {1080, 90, 3510, 270}, QStringLiteral("PointType"), smallBold);
  r.groupHeader.label(QStringLiteral("Label12"), {5040, 90, 1260, 270}, QStringLiteral("Point Number :"), smallBold);
  r.groupHeader.field(QStringLiteral("txtPointNumber"), {6300, 90, 1440, 270}, QStringLiteral("PointNumber"), smallBold);
  r.detail.height = 270;
  // The two halves of a line are equally wide: 360 + 2880 + 2070 = 5310, which is where the second
  // half starts. Widening one column means moving those to its right.
  r.detail.field(QStringLiteral("txtEvenParameter"), {0, 0, 360, 270}, QStringLiteral("ParmNum_0"), small, Align::Center);
  r.detail.field(QStringLiteral("txtEvenParameterName"), {360, 0, 2880, 270}, QStringLiteral("ParmName_0"), small);
  r.detail.field(QStringLiteral("txtEvenParameterValue"), {3240, 0, 2070, 270}, QStringLiteral("Value_0"), small);
  r.detail.field(QStringLiteral("txtOddParameter"), {5310, 0, 360, 270}, QStringLiteral("ParmNum_1"), small, Align::Center);
  r.detail.field(QStringLiteral("txtOddParameterName"), {5670, 0, 2880, 270}, QStringLiteral("ParmName_1"), small);
  r.detail.field(QStringLiteral("txtOddParameterValue"), {8550, 0, 2070, 270}, QStringLiteral("Value_1"), small);
  r.groupFooter.height = 210;
  r.pageFooter.height = 0;
  // Grouping goes by ID because it joins type and number: point 1 of type 3 ("3.1") and point 1 of
  // type 4 ("4.1") must not fall into one group.
  r.groupKey = QStringList{QStringLiteral("ID")};
  // Every page says whose parameters it lists.
  r.repeatGroupHeader = true;
  r.records = std::move(records);
  return r;
}

}  // namespace configprint
