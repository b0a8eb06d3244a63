/*
 * Writes the configuration blocks of one meter run, each into its own section of the run's block.
 * WriteMeterConfigSection has to come first for a run: it stores the four input references in the
 * component's meter values, and the input point blocks read them from there. Most blocks go
 * through WritePointBlock, which takes a point's values from PointRows, writes as many as fit and
 * then puts a header with their count in front. The fixed-place writers for point types 41, 45 and
 * 47 lay values over a block already written, so they must follow it.
 */
#include "converters/dorvex/sections_meter.h"

#include <QLocale>
#include <cmath>

#include "converters/core/failure.h"
#include "converters/core/field_writer.h"
#include "converters/core/layout.h"
#include "converters/core/lookups.h"
#include "converters/core/rowset.h"
#include "converters/core/sql.h"
#include "converters/dorvex/convert_971.h"
#include "converters/dorvex/ctl_dorvex.h"
#include "converters/dorvex/sections.h"

#include "dictionary/device_types.h"

namespace dorvex {

using conv::Failure;

namespace {

const QString kUint8 = QStringLiteral("UINT8");
const QString kTlp = QStringLiteral("TLP");

using conv::int16Of;

// The part of a point reference as a number; the reference is named in the failure.
qint16 partOf(const QString& tlp, const char* part) {
  try {
    // A part that is no number fails inside int16Of; the handler keeps the failure's number and
    // adds the whole reference, since the part alone would not show which one was wrong.
    return int16Of(conv::TlpPart(tlp, QString::fromLatin1(part)));
  } catch (const Failure& f) {
    throw Failure(f.number(), f.text() + QStringLiteral(": the point reference '") + tlp +
                                  QStringLiteral("' is not of the form type, logical, parameter."));
  }
}

// An input reference is three whole numbers of 0 to 255; any other text
// ends the run naming the meter, its point and the parameter that holds it.
void requirePointReference(const QString& tlp, qint16 m, int pointType, int pointNumber, int parameter) {
  if (tlp.trimmed().isEmpty()) return;  // written as no point
  bool ok = false;
  // Spaces around the numbers are allowed: "10, 0, 5" passes, while "10,0", "10,0,256" and
  // "10,0,x" end the run.
  const QStringList parts = tlp.split(QLatin1Char(','));
  if (parts.size() == 3) {
    ok = true;
    for (const QString& part : parts) {
      bool number = false;
      const int v = part.trimmed().toInt(&number);
      if (!number || v < 0 || v > 255) ok = false;
    }
  }
  if (!ok)
    throw Failure(conv::kInvalidArgument,
                  QStringLiteral("Meter run %1: parameter %2 of point %3 of point type %4 holds the input reference "
                                 "'%5', which is not of the form type, logical, parameter (three numbers of 0 to 255).")
                      .arg(m + 1)
                      .arg(parameter)
                      .arg(pointNumber)
                      .arg(pointType)
                      .arg(tlp));
}

// The comparison is by exact text. The form with spaces is the one this code itself puts in for an
// absent input and for the undefined point block.
bool isNoPoint(const QString& tlp) { return tlp == QLatin1String("0,0,0") || tlp == QLatin1String("0, 0, 0"); }

// The converted flagship runs stand in points of type 7.
int meterPointTypeOf(ctlDorvex& c) { return c.efm().device().is960() ? 7 : c.layout().meterPointType; }

// Writes the rows from `first` on, `count` of them at most, as long as each
// fits before `end` (0: no bound); the number written.
int writeRows(ctlDorvex& c, const QVector<PointRow>& rows, int first, int count, qint32& position, qint32 end) {
  // A `first` at or past the end of the rows writes nothing and gives 0, which is how a short or
  // absent point ends up with a count of 0 in its header.
  int written = 0;
  for (int i = first; i < rows.size() && written < count; ++i) {
    const PointRow& row = rows.at(i);
    // `end` is the last byte that may be written. With an end of 100, a four-byte value at 97
    // still fits, as it covers 97 to 100; at 98 it would reach 101 and stops the loop.
    const qint32 width = conv::fieldWidth(row.dataType, row.length);
    // A value that would reach past its section is left out, with every
    // value after it: the next block's bytes are never written over.
    if (end > 0 && position + width - 1 > end) break;
    c.WriteField(row.value, row.dataType, position, row.length);
    c.pace(width);
    ++written;
  }
  return written;
}

// The position is taken by value, so writing the header does not move the caller's own.
void header(ctlDorvex& c, int pointType, const QString& logical, int count, int first, qint32 position) {
  WriteBlockHeader(c, QString::number(pointType), logical, QString::number(count), QString::number(first), position);
}

}  // namespace

// The fixed-place writers pick rows by their index in this list and not by parameter number, so a
// change to the filter or the order moves values to other places in the file.
QVector<PointRow> PointRows(ctlDorvex& c, int pointType, int pointNumber) {
  QVector<PointRow> rows;
  if (c.efm().device().is960()) {
    conv::RowSet set = c.converted971().mrsConvertedConfig.clone();
    set.setFilter({{QStringLiteral("PointType"), pointType}, {QStringLiteral("PointNumber"), pointNumber}});
    for (int r = 0; r < set.count(); ++r) {
      const QVariant& type = set.value(r, QStringLiteral("DataType"));
      const QVariant& length = set.value(r, QStringLiteral("Length"));
      const QVariant& value = set.value(r, QStringLiteral("Value"));
      // A null in any of the three ends the run, since a row skipped here would shift the index of
      // every row after it.
      if (type.isNull() || length.isNull() || value.isNull())
        throw Failure(conv::kInvalidUseOfNull, QStringLiteral("Invalid use of Null"));
      rows.push_back({set.value(r, QStringLiteral("Parameter")).toInt(), value.toString(), type.toString(), length.toInt()});
    }
    return rows;
  }
  // Only parameters that the dictionary links to the file's device type, at a version not above
  // its firmware, are taken. DISTINCT drops rows equal in all four columns, so a repeated
  // configuration row takes no second place.
  conv::sql::Statement st(
      c.efm().database(),
      QStringLiteral(
          "SELECT DISTINCT c.Parameter, c.Value, p.DataType, p.Length FROM main.tConfigData AS c "
          "JOIN kiv.tParameters AS p ON p.PointType = c.PointType AND p.Parameter = c.Parameter "
          "WHERE c.PointType = ?1 AND c.PointNumber = ?2 AND EXISTS (SELECT 1 FROM kiv.tLinkParameterKivTypeVersion AS l "
          "JOIN kiv.tKivVersion AS v ON v.KivVersionID = l.KivVersionID "
          "JOIN kiv.tKivTypes AS k ON k.KivTypeID = l.KivTypeID AND k.KivTypeID = v.KivTypeID "
          "WHERE l.ParameterID = p.ParameterID AND k.KivTypeID = ?3 AND v.Version <= ?4 COLLATE NOCASE) "
          "ORDER BY c.Parameter"),
      {pointType, pointNumber, c.efm().device().kivType, c.efm().device().firmwareVersion});
  while (st.step())
    rows.push_back({static_cast<int>(st.requireInteger(0)), st.requireText(1), st.requireText(2),
                    static_cast<int>(st.requireInteger(3))});
  return rows;
}

void WriteMeterConfigSection(ctlDorvex& c, qint16 m) {
  const Frame f = frameOf(c, kMeterConfigRow, m);
  qint32 position = f.start;
  const int pointType = meterPointTypeOf(c);
  const int pointNumber = m + 1;
  // The meter point's values by parameter number.
  QHash<int, QString> values;
  // The first value of a parameter is kept and later duplicates are ignored.
  const auto keep = [&values](int parameter, const QString& value) {
    if (!values.contains(parameter)) values.insert(parameter, value);
  };
  if (c.efm().device().is960()) {
    conv::RowSet set = c.converted971().mrsConvertedConfig.clone();
    set.setFilter({{QStringLiteral("PointType"), 7}, {QStringLiteral("PointNumber"), pointNumber}});
    for (int r = 0; r < set.count(); ++r) {
      const QVariant& value = set.value(r, QStringLiteral("Value"));
      if (value.isNull()) throw Failure(conv::kInvalidUseOfNull, QStringLiteral("Invalid use of Null"));
      keep(set.value(r, QStringLiteral("Parameter")).toInt(), value.toString());
    }
  } else {
    // The test is looser than in PointRows: the dictionary has to define the parameter for the
    // point type, but not for this device type or version.
    conv::sql::Statement st(c.efm().database(),
                            QStringLiteral("SELECT c.Parameter, c.Value FROM main.tConfigData AS c "
                                           "WHERE c.PointType = ?1 AND c.PointNumber = ?2 AND EXISTS (SELECT 1 FROM "
                                           "kiv.tParameters AS p WHERE p.PointType = c.PointType AND p.Parameter = c.Parameter) "
                                           "ORDER BY c.Parameter, c.rowid"),
                            {pointType, pointNumber});
    while (st.step()) keep(static_cast<int>(st.requireInteger(0)), st.requireText(1));
  }
  // A parameter the point lacks counts as none: calculation type 0 (AGA3),
  // an input that names no point (three zero bytes).
  MeterRunValues& run = c.meterValues();
  // Cleared for each run, so that nothing of the run before it stays behind.
  run = MeterRunValues();
  const qint16 calc = values.contains(3) ? int16Of(values.value(3)) : 0;
  // Only the bit of value 2 counts: types 2, 3 and 6 give AGA7, while 0, 1 and 4 give AGA3.
  run.mMeterCalcType = (calc & 2) ? QStringLiteral("AGA7") : QStringLiteral("AGA3");
  // The inputs by their parameter numbers, whatever else the point holds.
  const int first = pointType == 46 ? 47 : 45;
  // The order of the pointers is the order of the parameters: 47 to 50 for point type 46, 45 to 48
  // for the others.
  QString* inputs[] = {&run.mMeterInputTlp1, &run.mMeterInputTlp2, &run.mMeterInputTlp3, &run.mMeterInputTlp4};
  for (int i = 0; i < 4; ++i) {
    *inputs[i] = values.value(first + i, QStringLiteral("0, 0, 0"));
    // Checked before it is written, so a malformed reference is reported with its meter run and
    // parameter and does not fail later in a point block.
    requirePointReference(*inputs[i], m, pointType, pointNumber, first + i);
    c.WriteField(*inputs[i], kTlp, position, 3);
  }
  fillZeros(c, position, f.end);
}

void WritePointBlock(ctlDorvex& c, int row, qint16 m, const QString& tlp, int input) {
  const Frame f = frameOf(c, row, m);
  // The first four bytes are kept for the block header, which is written after the values because
  // only then is it known how many of them fitted.
  qint32 position = f.start + 4;
  if (!isNoPoint(tlp)) {
    const QString typeText = conv::TlpPart(tlp, QStringLiteral("T"));
    const QString logicalText = conv::TlpPart(tlp, QStringLiteral("L"));
    const qint16 pointType = partOf(tlp, "T");
    const qint16 logical = partOf(tlp, "L");
    const conv::DeviceContext& device = c.efm().device();
    int pointNumber = conv::PointNumberFromLogical(device, pointType, logical);
    // `input` is 0 for the blocks that are not built from an input reference; those keep the plain
    // point number.
    if (device.is960() && input > 0) {
      // The flagship point behind the reference decides where its
      // converted rows stand among the older layout's points.
      if (m < 0 || m > 4) throw Failure(conv::kSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
      const Converted971& s = c.converted971();
      // Runs count from 1 in this table and inputs from 0, so the second input of run 0 stands at
      // [1][1].
      const QString original = s.mMeterInputTlp971[m + 1][input - 1];
      const int original960 = original.trimmed().isEmpty() ? 0 : partOf(original, "T");
      pointNumber = conv::PointNumberFromLogical(device, original960, logical);
      // The converted rows of several original point types share one numbering, one group after
      // the other. With block counts of 4 and 2, point number 3 becomes 7 for type 106 and 9 for
      // type 107.
      if (original960 == 106) pointNumber += s.gType3Block1Count;
      if (original960 == 107) pointNumber += s.gType3Block1Count + s.gType3Block2Count;
    }
    // The rows are looked up under the converted point type; the original type served only to find
    // the point number.
    const QVector<PointRow> rows = PointRows(c, pointType, pointNumber);
    const int written = writeRows(c, rows, 0, rows.size(), position, f.end);
    qint32 at = f.start;
    WriteBlockHeader(c, typeText, logicalText, QString::number(written), QStringLiteral("0"), at);
  }
  fillZeros(c, position, f.end);
}

void WritePointType7Blocks(ctlDorvex& c, qint16 m) {
  const int kivType = c.efm().device().kivType;
  // This call comes first because it zero-fills to the end of the section, and that would wipe out
  // the two blocks laid inside it at offsets 228 and 246.
  WritePointBlock(c, kFirstPointBlockRow, m, QStringLiteral("%1, %2, 0").arg(meterPointTypeOf(c)).arg(m), 0);
  WritePointType41Block(c, m);
  if (devfamily::isMarlix524(kivType)) WritePointType45Block(c, m);
}

void WritePointType10Blocks(ctlDorvex& c, qint16 m) {
  const int kivType = c.efm().device().kivType;
  const bool mid = meterPointTypeOf(c) == 46;
  WritePointBlock(c, kFirstPointBlockRow + 1, m, QStringLiteral("%1, %2, 0").arg(mid ? 47 : 10).arg(m), 0);
  // Laid over the block just written; in the other order the block's own values and zeros would
  // replace these fields.
  if (devfamily::isMidSeries(kivType)) WritePointType47Fields(c, m);
}

void WriteInputPointBlock1(ctlDorvex& c, qint16 m) {
  // The last argument has to match the reference passed: on a flagship file it selects the
  // original reference that fixes the point number.
  WritePointBlock(c, kFirstPointBlockRow + 2, m, c.meterValues().mMeterInputTlp1, 1);
}
void WriteInputPointBlock2(ctlDorvex& c, qint16 m) {
  WritePointBlock(c, kFirstPointBlockRow + 3, m, c.meterValues().mMeterInputTlp2, 2);
}
void WriteInputPointBlock3(ctlDorvex& c, qint16 m) {
  WritePointBlock(c, kFirstPointBlockRow + 4, m, c.meterValues().mMeterInputTlp3, 3);
}
void WriteInputPointBlock4(ctlDorvex& c, qint16 m) {
  WritePointBlock(c, kFirstPointBlockRow + 5, m, c.meterValues().mMeterInputTlp4, 4);
}
void WriteUndefinedPointBlock(ctlDorvex& c, qint16 m) {
  // The reference names no point, so no rows are looked up and no header is written, only the zero
  // fill is done.
  WritePointBlock(c, kFirstPointBlockRow + 6, m, QStringLiteral("0, 0, 0"), 0);
}

// The fixed-place blocks: a point that is absent, or short of the rows
// they place, leaves the places of its missing values as the block under
// them wrote them, and the header counts the values written.
void WritePointType41Block(ctlDorvex& c, qint16 m) {
  const Frame f = frameOf(c, kFirstPointBlockRow, m);
  const qint32 start = f.start + 228;
  qint32 position = start + 4;
  const int pointType = meterPointTypeOf(c) == 46 ? 46 : 41;
  const QVector<PointRow> rows = PointRows(c, pointType, conv::PointNumberFromLogical(c.efm().device(), pointType, m));
  // Takes the second to the seventh row, with no bound given. The header follows even for an
  // absent point, then with a count of 0.
  const int written = writeRows(c, rows, 1, 6, position, 0);
  header(c, pointType, QString::number(m), written, 1, start);
}

void WritePointType45Block(ctlDorvex& c, qint16 m) {
  const Frame f = frameOf(c, kFirstPointBlockRow, m);
  const qint32 start = f.start + 246;
  qint32 position = start + 4;
  const QVector<PointRow> rows = PointRows(c, 45, conv::PointNumberFromLogical(c.efm().device(), 45, m));
  // Takes rows 11 to 13 counted from 0, so a point with twelve rows gives one value and a header
  // count of 1.
  const int written = writeRows(c, rows, 11, 3, position, 0);
  header(c, 45, QString::number(m), written, 11, start);
}

void WritePointType47Fields(ctlDorvex& c, qint16 m) {
  const Frame f = frameOf(c, kFirstPointBlockRow + 1, m);
  const QVector<PointRow> rows = PointRows(c, 47, conv::PointNumberFromLogical(c.efm().device(), 47, m));
  // `at` is a copy, so each field goes to the place named for it, wherever the one before ended.
  // No header is written: the one of the block underneath stays as it is.
  const auto place = [&](int index, qint32 at) {
    const PointRow& row = rows.at(index);
    c.WriteField(row.value, row.dataType, at, row.length);
  };
  if (devfamily::isMarlix523(c.efm().device().kivType)) {
    if (rows.size() <= 6) return;
    place(6, f.start + 56);
    // The second field's place depends on the width of the first: with a four-byte row 6 it goes
    // to offset 84. It is left out when the point has fewer than 14 rows.
    const qint32 width = conv::fieldWidth(rows.at(6).dataType, rows.at(6).length);
    if (rows.size() > 13) place(13, f.start + 80 + width);
  } else if (rows.size() > 7) {
    place(7, f.start + 60);
  }
}

}  // namespace dorvex
