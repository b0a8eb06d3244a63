/*
 * Builds the device-wide sections by walking a byte position from a section's first byte and
 * zero-filling whatever its records leave. Rows come from the EFM file's database, except that a
 * flagship file's point configuration comes from its already converted set. The configuration,
 * alarm and event writers leave values in the component's DeviceSectionValues, and
 * WriteHeaderSection reads them, so it has to run after those three. The number of meter runs is
 * also set here, from parameter 4, before any meter block is written. A value that is no number or
 * does not fit its byte throws a Failure, which ends the run.
 */
#include "converters/dorvex/sections_device.h"

#include <QLocale>
#include <cmath>

#include "converters/core/failure.h"
#include "converters/core/field_writer.h"
#include "converters/core/lookups.h"
#include "converters/core/sql.h"
#include "converters/dorvex/convert_971.h"
#include "converters/dorvex/ctl_dorvex.h"
#include "converters/dorvex/sections.h"

namespace dorvex {

using conv::Failure;

namespace {

const QString kUint8 = QStringLiteral("UINT8");

// Writes n one-byte fields and moves the position on with them; an n of zero writes nothing, which
// the old value's tail in WriteEventValue relies on.
void zeros(ctlDorvex& c, qint32& position, int n) {
  for (int i = 0; i < n; ++i) c.WriteField(conv::fillValue(), kUint8, position, 1);
}

using conv::int16Of;
using conv::numberOf;

// A byte the section holds: a number from 0 to 255, or the run ends (the
// field writer's zero would pass a wrong value off as written).
void byte(ctlDorvex& c, const QString& text, qint32& position) {
  double v = 0;
  if (!numberOf(text, v)) throw Failure(conv::kTypeMismatch, QStringLiteral("Type mismatch: \"%1\" is no number").arg(text));
  // Rounding comes before the range test, so 255.4 is written as 255 while 256 ends the run. A tie
  // goes to the even number in the default rounding mode: 2.5 gives 2.
  const double whole = std::nearbyint(v);
  if (whole < 0 || whole > 255)
    throw Failure(conv::kOverflow, QStringLiteral("Overflow: %1 does not fit a byte").arg(text.trimmed()));
  c.WriteField(QString::number(static_cast<int>(whole)), kUint8, position, 1);
}
// Goes through the text form so that a computed number meets the same range test as one read from
// the file.
void byte(ctlDorvex& c, int value, qint32& position) { byte(c, QString::number(value), position); }

// A number the record holds as "FL": the run ends for a text that is none.
void real(ctlDorvex& c, const QString& text, qint32& position) {
  double v = 0;
  // The number is parsed only as a test; the text itself goes to the field writer.
  if (!numberOf(text, v)) throw Failure(conv::kTypeMismatch, QStringLiteral("Type mismatch: \"%1\" is no number").arg(text));
  c.WriteField(text, QStringLiteral("FL"), position, 4);
}

QString required(const conv::sql::Statement& st, int column) { return st.requireText(column); }

// The two value tables of a parameter change.
int firstTableCode(const QString& t) {
  // The match is exact and case-sensitive, so callers trim first. 0 is a real code here, which is
  // why "not found" is -1 and callers test for 0 or more.
  if (t == QLatin1String("Enabled") || t == QLatin1String("Monel")) return 1;
  if (t == QLatin1String("Disabled") || t == QLatin1String("Stainless Steel")) return 0;
  if (t == QLatin1String("Carbon Steel")) return 2;
  return -1;
}
int secondTableCode(const QString& t) {
  // WriteEventValue consults these codes for a new value only; as an old value such a text takes
  // no bytes.
  static const std::pair<const char*, int> table[] = {
      {"Totalize", 134}, {"Current Value", 130}, {"Accumulate", 129}, {"Average", 128}, {"FST Time", 67},
      {"FST Data", 65},  {"Per Second", 10},     {"Per Minute", 11},  {"Per Hour", 12}, {"Per Day", 13}};
  for (const auto& [text, code] : table)
    if (t == QLatin1String(text)) return code;
  return -1;
}

// Whether a new value is free text: no TLP, no number, in neither table.
bool isFreeText(QString v) {
  // The tests must stay in step with those of WriteEventValue: a text is free exactly when that
  // function would reach its last, ten-byte write for a new value. The argument is a copy, so
  // nothing done to it here reaches the caller.
  if (conv::NormalizeTlpText(v)) return false;
  double n = 0;
  if (numberOf(v, n)) return false;
  const QString t = v.trimmed();
  return firstTableCode(t) < 0 && secondTableCode(t) < 0;
}

QString part(const QString& tlp, const char* name) { return conv::TlpPart(tlp, QString::fromLatin1(name)); }

}  // namespace

conv::DateParts splitFileTime(ctlDorvex& c, QString& text) {
  conv::DateParts parts = conv::SplitDateTime(text);
  if (parts.unreadable) {
    DeviceSectionValues& v = c.deviceValues();
    // The count is tested before it goes up, so only the first unreadable text is kept. The parts
    // are returned either way and the run goes on.
    if (v.unreadableDates++ == 0) v.firstUnreadableDate = text;
  }
  return parts;
}

void WriteDateTime(ctlDorvex& c, const conv::DateParts& parts, qint32& position) {
  // Six bytes, the second first and the year last. Each goes through the byte check, so the year
  // part must itself be 255 or less.
  for (const QString* p : {&parts.second, &parts.minute, &parts.hour, &parts.day, &parts.month, &parts.year})
    byte(c, *p, position);
}

void WriteBlockHeader(ctlDorvex& c, const QString& pointType, const QString& logical, const QString& count,
                      const QString& firstParameter, qint32& position) {
  // Four bytes: point type, logical number, count and first parameter. A count above 255 does not
  // fit and ends the run.
  for (const QString* p : {&pointType, &logical, &count, &firstParameter}) byte(c, *p, position);
}

void WriteHeaderSection(ctlDorvex& c) {
  const Frame f = frameOf(c, 1);
  qint32 position = f.start;
  conv::sql::Statement st(c.efm().database(),
                          QStringLiteral("SELECT KivHeaderID, Operator, TimeUploaded FROM main.tConfigHeader "
                                         "ORDER BY rowid LIMIT 1"));
  // A file without a header row cannot be exported; the run ends before any byte of this section
  // is written.
  if (!st.step())
    throw Failure(conv::kDatabaseError + 21,
                  QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
  QString uploaded = required(st, 2);
  const QString who = required(st, 1);
  const conv::DateParts when = splitFileTime(c, uploaded);
  const DeviceSectionValues& v = c.deviceValues();
  // With the texts at their full widths the fields take 40 bytes: 2 for the parameters, 20 for the
  // text, 6 for the time, 3 for the operator, 3 for the counts, and 6 fixed bytes.
  byte(c, v.mPt15Param0, position);
  byte(c, v.mPt15Param1, position);
  c.WriteField(v.mPt15Param2, QStringLiteral("AC"), position, 20);
  WriteDateTime(c, when, position);
  c.WriteField(who, QStringLiteral("AC"), position, 3);
  byte(c, v.mMaxAlarms, position);
  byte(c, v.mMaxEvents, position);
  byte(c, v.mNumMeterRuns, position);
  for (int i = 0; i < 5; ++i) byte(c, 35, position);
  byte(c, 0, position);
  fillZeros(c, position, f.end);
}

void WritePointConfigSection(ctlDorvex& c) {
  const Frame f = frameOf(c, 2);
  qint32 position = f.start;
  struct Row {
    int parameter;
    QString value, dataType;
    int length;
  };
  // The rows are gathered before anything is written because the block header, which stands ahead
  // of the values, carries their number.
  QVector<Row> rows;
  if (c.efm().device().is960()) {
    // The filter is set on a clone, so the component's own set keeps its view for the meter
    // sections that filter it by other points.
    conv::RowSet set = c.converted971().mrsConvertedConfig.clone();
    set.setFilter({{QStringLiteral("PointType"), 15}});
    for (int r = 0; r < set.count(); ++r) {
      const QVariant& length = set.value(r, QStringLiteral("Length"));
      const QVariant& type = set.value(r, QStringLiteral("DataType"));
      if (length.isNull() || type.isNull()) throw Failure(conv::kInvalidUseOfNull, QStringLiteral("Invalid use of Null"));
      rows.push_back({set.value(r, QStringLiteral("Parameter")).toInt(), set.text(r, QStringLiteral("Value")),
                      type.toString(), length.toInt()});
    }
  } else {
    // The configuration rows of point type 15 that the dictionary defines
    // for the file's device type at a version not above the file's own.
    QString firmware;
    {
      conv::sql::Statement fw(c.efm().database(),
                              QStringLiteral("SELECT FirmwareVersionAtCreate FROM main.tFileInformation ORDER BY rowid LIMIT 1"));
      if (fw.step()) firmware = conv::EfmAccess::versionOf(fw.text(0));
    }
    // The version test is an EXISTS and not a join: a parameter linked to several versions up to
    // the file's own would otherwise be listed once for each of them.
    conv::sql::Statement st(
        c.efm().database(),
        QStringLiteral(
            "SELECT c.Parameter, c.Value, p.DataType, p.Length FROM main.tConfigData AS c "
            "JOIN kiv.tParameters AS p ON p.PointType = c.PointType AND p.Parameter = c.Parameter "
            "WHERE c.PointType = ?1 AND EXISTS (SELECT 1 FROM kiv.tLinkParameterKivTypeVersion AS l "
            "JOIN kiv.tKivVersion AS v ON v.KivVersionID = l.KivVersionID "
            "JOIN kiv.tKivTypes AS k ON k.KivTypeID = l.KivTypeID "
            "WHERE l.ParameterID = p.ParameterID AND k.KivTypeID = ?2 AND v.Version <= ?3 COLLATE NOCASE) "
            "ORDER BY c.Parameter, c.rowid, p.ParameterID"),
        {15, c.efm().device().kivType, firmware});
    while (st.step())
      rows.push_back({static_cast<int>(st.requireInteger(0)), required(st, 1), required(st, 2),
                      static_cast<int>(st.requireInteger(3))});
  }
  WriteBlockHeader(c, QStringLiteral("15"), QStringLiteral("0"), QString::number(rows.size()), QStringLiteral("0"),
                   position);
  DeviceSectionValues& v = c.deviceValues();
  for (const Row& row : rows) {
    // These values are picked up in passing and every row is still written. If a parameter comes
    // twice the later row wins; one that is absent leaves the value as it was.
    switch (row.parameter) {
      case 0: v.mPt15Param0 = int16Of(row.value); break;
      case 1: v.mPt15Param1 = int16Of(row.value); break;
      case 2: v.mPt15Param2 = row.value; break;
      case 4: v.mNumMeterRuns = int16Of(row.value); break;
      default: break;
    }
    c.WriteField(row.value, row.dataType, position, row.length);
    c.pump();
  }
  fillZeros(c, position, f.end);
}

void WriteAlarmSection(ctlDorvex& c) {
  const Frame f = frameOf(c, 3);
  qint32 position = f.start;
  DeviceSectionValues& v = c.deviceValues();
  // Set ahead of the flagship test, so the header carries the same maximum even when the alarm
  // section holds only zeros.
  v.mMaxAlarms = kMaxLogRecords;
  // A flagship file's alarm log is not part of the export: its section stays zero.
  if (!c.efm().device().is960()) {
    conv::sql::Statement st(c.efm().database(),
                            QStringLiteral("SELECT AlarmType, AlarmCode, AlarmTime, Tag, Value FROM main.tAlarms "
                                           "ORDER BY rowid"));
    int taken = 0;
    // The limit is tested before the step, so no row past the 240th is fetched.
    while (taken < kMaxLogRecords && st.step()) {
      QString when = required(st, 2);
      const conv::DateParts parts = splitFileTime(c, when);
      // A record is 1 + 1 + 6 + 10 + 4 = 22 bytes, the size of a log record, so the position
      // simply runs on from one alarm to the next.
      byte(c, required(st, 0), position);
      byte(c, required(st, 1), position);
      WriteDateTime(c, parts, position);
      c.WriteField(required(st, 3), QStringLiteral("AC"), position, 10);
      real(c, required(st, 4), position);
      ++taken;
      c.pump();
    }
  }
  fillZeros(c, position, f.end);
}

void WriteEventValue(ctlDorvex& c, QString value, qint32& position, bool oldValue) {
  // Each kind of value that is recognised fills its whole slot. A point reference, for example,
  // takes 3 bytes and 1 zero as the old value, 3 bytes and 3 zeros as the new.
  const int tail = oldValue ? 0 : 2;  // a new value's slot is two bytes longer
  if (conv::NormalizeTlpText(value)) {
    c.WriteField(value, QStringLiteral("TLP"), position, 3);
    zeros(c, position, 1 + tail);
    return;
  }
  double n = 0;
  if (numberOf(value, n)) {
    // The decimal point in the text decides the type, not the value: "12.0" is written as a
    // four-byte real, "12" as one byte and three zeros, and "300" as two bytes and two zeros.
    if (value.contains(QLatin1Char('.'))) {
      c.WriteField(value, QStringLiteral("FL"), position, 4);
    } else if (n < 0 || n > 32767) {
      // Outside what the record's value holds: the slot stays zero.
      zeros(c, position, 4);
    } else if (n <= 255) {
      c.WriteField(value, kUint8, position, 1);
      zeros(c, position, 3);
    } else {
      c.WriteField(value, QStringLiteral("UINT16"), position, 2);
      zeros(c, position, 2);
    }
    zeros(c, position, tail);
    return;
  }
  const QString text = value.trimmed();
  if (const int code = firstTableCode(text); code >= 0) {
    byte(c, code, position);
    zeros(c, position, oldValue ? 3 : 5);
    return;
  }
  // The position is left unmoved, and WriteEventSection reads that as the sign that the old value
  // took no bytes.
  if (oldValue) return;
  if (const int code = secondTableCode(text); code >= 0) {
    byte(c, code, position);
    zeros(c, position, 5);
    return;
  }
  c.WriteField(value, QStringLiteral("AC"), position, 10);
}

void WriteEventSection(ctlDorvex& c) {
  const Frame f = frameOf(c, 4);
  qint32 position = f.start;
  DeviceSectionValues& v = c.deviceValues();
  v.mMaxEvents = kMaxLogRecords;
  const bool flagship = c.efm().device().is960();
  conv::sql::Statement st(c.efm().database(),
                          QStringLiteral("SELECT EventType, EventTLP, EventTime, OperatorID, OldValue, NewValue, "
                                         "Description, EventCode FROM main.tEvents ORDER BY rowid"));
  // The first counts the rows read and the second the records written. An event whose code comes
  // out as 0 uses up one of the 240 rows but no place in the section.
  int taken = 0, records = 0;
  while (taken < kMaxLogRecords && st.step()) {
    ++taken;
    QString when = required(st, 2);
    const conv::DateParts parts = splitFileTime(c, when);
    const qint16 eventType = int16Of(required(st, 0));
    const qint16 eventCode = int16Of(required(st, 7));
    QString tlp = required(st, 1);
    QString oldValue = required(st, 4), newValue = required(st, 5);

    int code = eventType;
    if (flagship) {
      int pointType = 0, parameter = 0, kind = 0;
      if (!tlp.isEmpty()) {
        // The original point type and parameter are kept, since ConvertBinaryData_971 needs them
        // after the reference has been replaced by its converted form.
        pointType = int16Of(part(tlp, "T"));
        const int logical = int16Of(part(tlp, "L"));
        parameter = int16Of(part(tlp, "P"));
        tlp = conv::ConvertTlp_971(c.efm().device(), c.layout().xref, pointType, logical, parameter, kind);
      }
      // Without a positive event code the record's code is derived from the event type; a type not
      // listed gives 0 and the event is dropped.
      if (eventCode <= 0) {
        switch (eventType) {
          case 1: {
            double t = 0;
            // A parameter change is recorded under the point type of its converted reference, so
            // "7, 0, 3" gives code 7. If that part is no number the event is dropped, and its
            // values are not converted.
            if (numberOf(part(tlp, "T").trimmed(), t)) {
              code = static_cast<int>(std::nearbyint(t));
              ConvertBinaryData_971(c, pointType, parameter, kind, oldValue, newValue);
            } else {
              code = 0;
            }
            break;
          }
          case 2: code = 248; break;
          case 3: code = 240; break;
          case 4: code = 248; break;
          case 5: code = 145; break;
          case 6: code = 200; break;
          default: code = 0;
        }
      } else {
        // The listed codes stand as they are, 249 and 250 become 50 and 49, and any other code
        // falls back on the event type.
        switch (eventCode) {
          case 144: case 145: case 146: case 147: case 148: case 150: case 200: case 248: code = eventCode; break;
          case 249: code = 50; break;
          case 250: code = 49; break;
          default: code = eventType;
        }
      }
    }
    if (code != 0) {
      // Every record stands at its own 22 bytes, whatever its values take.
      const qint32 start = f.start + records * kLogRecordSize;
      // The third record, with two written before it, starts 44 bytes into the section.
      position = start;
      const QString T = part(tlp, "T"), P = part(tlp, "P");
      switch (code) {
        case 49: case 50: case 200: case 248:
          // 1 + 1 + 6 + 1 + 3 + 10 = 22 bytes, with the description cut or padded to ten.
          byte(c, T, position);
          byte(c, P, position);
          WriteDateTime(c, parts, position);
          byte(c, part(tlp, "L"), position);
          c.WriteField(required(st, 3), QStringLiteral("AC"), position, 3);
          c.WriteField(required(st, 6), QStringLiteral("AC"), position, 10);
          break;
        case 240:
          byte(c, 240, position);
          byte(c, part(tlp, "L"), position);
          WriteDateTime(c, parts, position);
          c.WriteField(required(st, 6), QStringLiteral("AC"), position, 10);
          real(c, newValue, position);
          break;
        case 145: {
          byte(c, 145, position);
          byte(c, P, position);
          WriteDateTime(c, parts, position);
          // The description holds a second time here. It is split directly and not through
          // splitFileTime, so an unreadable one is not counted among the unreadable dates.
          QString set = required(st, 6);
          WriteDateTime(c, conv::SplitDateTime(set), position);
          zeros(c, position, 8);
          break;
        }
        case 144: case 146: case 147: case 148: case 150:
          byte(c, code, position);
          byte(c, 0, position);
          WriteDateTime(c, parts, position);
          zeros(c, position, 14);
          break;
        default: {
          byte(c, code, position);
          byte(c, P, position);
          WriteDateTime(c, parts, position);
          byte(c, part(tlp, "L"), position);
          c.WriteField(required(st, 3), QStringLiteral("AC"), position, 3);
          // Twelve bytes are taken by now, which leaves ten: four for the old value and six for
          // the new, or all ten for a free text. This mark shows afterwards whether the old value
          // took its four.
          const qint32 values = position;
          WriteEventValue(c, oldValue, position, true);
          if (isFreeText(newValue)) {
            if (position == values) {
              WriteEventValue(c, newValue, position, false);  // the ten bytes after the operator
            } else {
              c.WriteField(newValue, QStringLiteral("AC"), position, 6);  // cut to the new value's six
            }
          } else {
            if (position == values) zeros(c, position, 4);  // an old value that took no bytes keeps its four as zeros
            WriteEventValue(c, newValue, position, false);
          }
        }
      }
      ++records;
      position = start + kLogRecordSize;
    }
    c.pump();
  }
  if (records == 0) position = f.start;
  // The last record left the position at its full 22 bytes, so the zeros start right after it.
  fillZeros(c, position, f.end);
}

}  // namespace dorvex
