/*
 * Takes a conversion from the choice of the file to its outcome. EfmFileOpen loads the file,
 * attaches rozo.mdb and lists the meter runs; period, meter and output name follow; startConv
 * checks them, prepares the run and calls the four writers. A run's steps build on each other:
 * loadConfig fills the map that GetConfigValue reads, and prepareLookups uses it to find the
 * meter's station, history segment and input TLPs. The writers get these through members and TEMP
 * tables. Failures inside a run travel as conv::Failure up to startConv, which turns them into the
 * converter's error.
 */
#include "converters/brennic/rozo.h"

#include <QDir>
#include <QFileInfo>

#include "converters/core/lookups.h"
#include "converters/core/sql.h"

namespace brennic {

using conv::configKey;
using conv::Failure;

namespace {

const QString kRozoSchema = QStringLiteral("rozo");

// The look-up and working tables each run copies into TEMP tables of its own.
const char* const kRunTables[] = {"tPointTypeLookUp",      "tLogicalLookUp",
                                  "tParameterLookUp",      "tInputTLPs971",
                                  "tEventsAlarmsValidTLPList971", "tCommonPriorityParameters971",
                                  "tGasQuality971"};

// The meter configuration parameters of the run's point type: DP, SP, TMP
// and the station number of the orifice (113) and turbine (115) runs.
struct MeterParameters {
  qint64 dp, sp, tmp, station;
};
MeterParameters meterParameters(qint16 pointType) {
  switch (pointType) {
    case 113: return {25, 27, 29, 11};
    case 114: return {0, 0, 0, 0};
    case 115: return {13, 15, 17, 10};
    default:
      throw Failure(conv::kSubscriptOutOfRange,
                    QStringLiteral("Subscript out of range: point type %1 is no meter run.").arg(pointType));
  }
}

// The whole trimmed text has to be a number: " 7 " gives 7, while "", "7.5" and the "?" of
// GetConfigValue fail. On failure value is 0, so callers test the result first.
bool isWholeNumber(const QString& text, qint64& value) {
  bool ok = false;
  value = text.trimmed().toLongLong(&ok);
  return ok;
}

}  // namespace

ROZO::ROZO() : ConverterBase({6, 15}, false) {}

// Called from the loops over rows; only calls 256, 512 and so on reach the host, which keeps the
// cost per row low. The count runs on from one run to the next.
void ROZO::yield() {
  if (host_ && ++yieldCount_ % 256 == 0) host_->processEvents();
}

void ROZO::progress(int percent) {
  if (host_) host_->progress(percent);
}

// The run takes its bounds from startDay_; the text only serves StartDate(). An invalid day is
// accepted here and refused later by startConv.
void ROZO::setStartDate(const QDate& day) {
  startDay_ = day;
  startDate_ = day.isValid() ? day.toString(QStringLiteral("MM/dd/yyyy")) + QStringLiteral(" 00:00:00") : QString();
}

void ROZO::setEndDate(const QDate& day) {
  endDay_ = day;
  endDate_ = day.isValid() ? day.toString(QStringLiteral("MM/dd/yyyy")) + QStringLiteral(" 23:59:59") : QString();
}

// On failure the result is empty, valid is false and both lists are empty. On success meters and
// meterList_ are filled in step, so a position in meters, counted from 0, is the number
// setMeterNumber expects.
QString ROZO::EfmFileOpen(QStringList& meters, bool& valid) {
  valid = false;
  outputConfirmed_ = false;
  setError(0, QString());
  meterList_.clear();
  meters.clear();
  bool quiet = true;
  const QString name = chooseEfmFile(quiet);
  if (name.isEmpty() || !checkAndLoad(name, quiet, false)) return {};
  try {
    conv::sql::Database& db = efm_.database();
    const QString rozo = QDir(appPath_).filePath(QStringLiteral("rozo.mdb"));
    if (!QFileInfo::exists(rozo))
      throw Failure(conv::kFileNotFound, QStringLiteral("The lookup database ") + rozo + QStringLiteral(" is missing."));
    try {
      db.attachReadOnly(rozo, kRozoSchema);
    } catch (const Failure& f) {
      if (f.number() != conv::kInvalidFile) throw;
      throw Failure(conv::kInvalidFile, QStringLiteral("The lookup database ") + QDir::toNativeSeparators(rozo) +
                                            QStringLiteral(" is empty or not a database."));
    }
    conv::sql::Statement st(db, QStringLiteral("SELECT PointType, PointNumber, Value FROM main.tConfigData "
                                               "WHERE PointType IN (113, 115) AND Parameter = 0 "
                                               "ORDER BY PointType, PointNumber"));
    while (st.step()) {
      MeterRow row;
      row.pointType = static_cast<qint16>(st.integer(0));
      row.pointNumber = static_cast<qint16>(st.integer(1));
      row.tag = st.text(2);
      meterList_.push_back(row);
      meters << row.tag;
    }
  } catch (const Failure& f) {
    efm_.close();
    meterList_.clear();
    meters.clear();
    setError(f);
    return {};
  }
  // pointTypes_ and parameters_ were read for the previous file's device; clearing the flag makes
  // WriteEventFile read them anew when it needs them.
  dictionaryLoaded_ = false;
  valid = true;
  return efm_.fileInUse();
}

// The name is used as it stands: "jan" gives "jan.evt", and "jan.txt" gives "jan.txt.evt". Unlike
// SaveFile this asks nothing and counts as consent, so the next run replaces existing files
// without a question.
void ROZO::setSaveFileName(const QString& name) {
  saveFileName_ = name;
  outputBase_ = name;
  outputConfirmed_ = true;
}

bool ROZO::anyOutputExists() const {
  for (const char* e : {".evt", ".arm", ".ana", ".vol"})
    if (QFileInfo::exists(outputPath(e))) return true;
  return false;
}

QString ROZO::SaveFile() {
  setError(0, QString());
  outputConfirmed_ = false;
  const QString name = askSaveName(QString());
  // Only a dot after the last separator starts an extension: "a.b/run" stays whole, "a.b/run.txt"
  // becomes "a.b/run". Without a separator slash is -1, so ".evt" is cut to nothing and ends as no
  // file chosen.
  const qsizetype slash = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  outputBase_ = dot > slash ? name.left(dot) : name;
  if (outputBase_.isEmpty()) {
    setError(conv::kCancelled, QStringLiteral("No output file was chosen."));
    return {};
  }
  // anyOutputExists builds its paths from outputBase_, so that is set before the question. A
  // refusal empties it again, and startConv then finds no output name and stops.
  if (anyOutputExists() && ask(QStringLiteral("Overwrite existing file?"), EfmConverterHost::Buttons::OKCancel,
                                 EfmConverterHost::Icon::Question) != EfmConverterHost::Answer::OK) {
    outputBase_.clear();
    setError(conv::kCancelled, QStringLiteral("The existing files are not to be replaced."));
    return {};
  }
  outputConfirmed_ = true;
  return outputBase_;
}

// Returns false on failure and an empty QVariant on success. A caller has to look for a stored
// false, since toBool() gives false for both.
QVariant ROZO::startConv() {
  setError(0, QString());
  // What the run needs is checked before any file or table is touched.
  if (!efm_.isOpen()) {
    setError(conv::kNoFileOpen, QStringLiteral("No EFM file has passed the check: nothing to convert."));
    return false;
  }
  if (!efm_.device().is960()) {
    setError(conv::kTypeNotSupported, QStringLiteral("Kiv Type %1 Not Supported").arg(efm_.device().kivType));
    return false;
  }
  if (meterNumber_ < 0 || meterNumber_ >= meterList_.size()) {
    setError(conv::kSubscriptOutOfRange,
             meterList_.isEmpty()
                 ? QStringLiteral("Subscript out of range: the EFM file lists no meter run.")
                 : QStringLiteral("Subscript out of range: meter %1 of %2.").arg(meterNumber_).arg(meterList_.size()));
    return false;
  }
  const MeterRow& meter = meterList_.at(meterNumber_);
  meterTag_ = meter.tag;
  meterPointType_ = meter.pointType;
  meterPointNumber_ = meter.pointNumber;
  if (outputBase_.isEmpty()) {
    show(QStringLiteral("All files not specified"), Icon::None);
    setError(conv::kNoOutputPath, QStringLiteral("All files not specified"));
    return false;
  }
  if (!startDay_.isValid() || !endDay_.isValid()) {
    setError(conv::kTypeMismatch, QStringLiteral("Type mismatch: the period of the conversion is not set."));
    return false;
  }
  if (startDay_ > endDay_) {
    setError(conv::kInvalidArgument, QStringLiteral("The period starts on %1, after its end on %2: nothing to convert.")
                                         .arg(startDay_.toString(QStringLiteral("MM/dd/yyyy")),
                                              endDay_.toString(QStringLiteral("MM/dd/yyyy"))));
    return false;
  }
  // Consent is missing, for instance, when the EFM file was opened after the name was set. It
  // survives a run that fails, so a retry does not ask again.
  if (!outputConfirmed_) {
    if (anyOutputExists() && ask(QStringLiteral("Overwrite existing file?"), EfmConverterHost::Buttons::OKCancel,
                                 EfmConverterHost::Icon::Question) != EfmConverterHost::Answer::OK) {
      setError(conv::kCancelled, QStringLiteral("The existing files are not to be replaced."));
      return false;
    }
    outputConfirmed_ = true;
  }
  progress(25);
  shortfall_.clear();
  conv::sql::Database& db = efm_.database();
  history_ = {};
  historyRead_ = false;
  try {
    loadConfig();
    // One transaction spans the look-up tables, so a failure part way leaves none of them half
    // written. The writers change their TEMP tables after the commit.
    db.exec(QStringLiteral("BEGIN"));
    try {
      prepareLookups();
      db.exec(QStringLiteral("COMMIT"));
    } catch (...) {
      db.exec(QStringLiteral("ROLLBACK"));
      throw;
    }
    conv::LineFile events, alarms, analyses, volumes;
    WriteEventFile(events);
    progress(25);
    WriteAlarmFile(alarms);
    progress(50);
    WriteAnalysisFile(analyses);
    progress(75);
    WriteVolumeFile(volumes);
    conv::FileSet files;
    files.add(outputPath(".evt"), events.bytes());
    files.add(outputPath(".arm"), alarms.bytes());
    files.add(outputPath(".ana"), analyses.bytes());
    files.add(outputPath(".vol"), volumes.bytes());
    files.commit();
    progress(100);
    // Lines of hours whose every item stayed empty are no volumes: the
    // meter's history logs none of the values the items take, for every
    // hour or for some.
    if (volumeLines_ > 0 && volumeValues_ == 0)
      shortfall_ = QStringLiteral("the volume file's %1 line(s) hold no value: the history segment %2 logs none of the "
                                  "meter's values that the volume items take (flow time, inputs, factors, volume, energy)")
                       .arg(volumeLines_)
                       .arg(historySegment_);
    else if (volumeEmptyLines_ > 0)
      shortfall_ = QStringLiteral("%1 of the volume file's %2 line(s) hold no value, the first the hour ending %3: for "
                                  "those hours the history segment %4 logs none of the meter's values that the volume "
                                  "items take (flow time, inputs, factors, volume, energy)")
                       .arg(volumeEmptyLines_)
                       .arg(volumeLines_)
                       .arg(firstEmptyVolumeLine_)
                       .arg(historySegment_);
  } catch (const Failure& f) {
    history_ = {};
    historyRead_ = false;
    setError(f.number(), f.text());
    return false;
  }
  history_ = {};
  historyRead_ = false;
  // The consent is spent: a second run to the same name asks before it replaces the files just
  // written.
  outputConfirmed_ = false;
  return {};
}

// --- the run ---------------------------------------------------------------------------------

void ROZO::loadConfig() {
  config_.clear();
  // The subquery prefers a parameter linked to the device type, then the lowest ID: of 40 (not
  // linked) and 52 (linked) it takes 52, and without a link 40. Values the dictionary does not
  // define drop out of the join and later read as "?".
  conv::sql::Database& db = efm_.database();
  // The file's configuration with its dictionary data type; where the
  // dictionary defines a parameter for several device types, the row of
  // the file's type counts.
  conv::sql::Statement st(
      db, QStringLiteral(
              "SELECT c.PointType, c.PointNumber, c.Parameter, c.Value, p.DataType FROM main.tConfigData AS c "
              "JOIN kiv.tParameters AS p ON p.ParameterID = ("
              "  SELECT p2.ParameterID FROM kiv.tParameters AS p2 "
              "  LEFT JOIN kiv.tLinkParameterKivTypeVersion AS l ON l.ParameterID = p2.ParameterID AND l.KivTypeID = ?1 "
              "  WHERE p2.PointType = c.PointType AND p2.Parameter = c.Parameter "
              "  ORDER BY l.ParameterID IS NULL, p2.ParameterID LIMIT 1) "
              "ORDER BY c.PointType, c.PointNumber, c.Parameter"),
      {efm_.device().kivType});
  while (st.step()) {
    // NULL is kept apart from empty text: GetConfigValue turns the first into "?" and hands out
    // the second as it is. Should a key come twice, the later row replaces the earlier.
    ConfigValue v;
    v.null = st.isNull(3);
    v.value = st.text(3);
    v.dataType = st.text(4);
    config_.insert(configKey(st.integer(0), st.integer(1), st.integer(2)), v);
  }
}

QString ROZO::GetConfigValue(qint64 pointType, qint64 pointNumber, qint64 parameter) const {
  const auto it = config_.constFind(configKey(pointType, pointNumber, parameter));
  if (it == config_.constEnd() || it->null) return QStringLiteral("?");
  return it->value;
}

// A TLP counts its logical from 0 and tConfigData its PointNumber from 1, hence l + 1: logical 2
// is looked up as point 3. A NULL value gives "?" even though its data type is known.
QString ROZO::GetConfigDataType(const QString& tlp) const {
  const qint64 t = static_cast<qint64>(conv::leadingNumber(conv::GetTlpPart(tlp, QStringLiteral("T"))));
  const qint64 l = static_cast<qint64>(conv::leadingNumber(conv::GetTlpPart(tlp, QStringLiteral("L"))));
  const qint64 p = static_cast<qint64>(conv::leadingNumber(conv::GetTlpPart(tlp, QStringLiteral("P"))));
  const auto it = config_.constFind(configKey(t, l + 1, p));
  if (it == config_.constEnd() || it->null) return QStringLiteral("?");
  return it->dataType;
}

// prepareLookups sets the point type pattern to a number and the other two to "*", so the point
// type alone decides, by exact text. For segment 1, "126" matches with any logical and parameter.
bool ROZO::IsHistorySegmentTlp(const QString& tlp) const {
  const auto match = [](const QString& pattern, const QString& part) {
    return pattern == QLatin1String("*") || pattern.trimmed() == part;
  };
  return match(historyPointType_, conv::GetTlpPart(tlp, QStringLiteral("T"))) &&
         match(historyLogical_, conv::GetTlpPart(tlp, QStringLiteral("L"))) &&
         match(historyParameter_, conv::GetTlpPart(tlp, QStringLiteral("P")));
}

// Points refer to their segment by ID, so the join leads there from the segment's number. Where
// several points share a number, the first stored one counts. No match is a normal result, not an
// error.
std::optional<QString> ROZO::GetHistoryPointTlp(const QString& segment, const QString& pointNumber) {
  conv::sql::Statement st(efm_.database(),
                          QStringLiteral("SELECT p.TLP FROM main.tHistoryPointParameters AS p "
                                         "JOIN main.tHistorySegmentParameters AS s ON s.HistorySegmentID = p.HistorySegmentID "
                                         "WHERE p.PointNumber = ?1 AND s.SegmentNumber = ?2 ORDER BY p.rowid LIMIT 1"),
                          {conv::leadingNumber(pointNumber), conv::leadingNumber(segment)});
  if (!st.step()) return std::nullopt;
  return st.requireText(0);
}

void ROZO::copyWorkingTables() {
  conv::sql::Database& db = efm_.database();
  // Copied anew for each run, because a run rewrites look-up rows and empties working tables; the
  // drop removes what the previous run left on the same connection.
  for (const char* t : kRunTables) {
    const QString table = QString::fromLatin1(t);
    if (!db.hasTable(kRozoSchema, table))
      throw Failure(conv::kDatabaseError + 1, QStringLiteral("rozo.mdb has no table ") + table + QLatin1Char('.'));
    db.exec(QStringLiteral("DROP TABLE IF EXISTS temp.") + table);
    // The copy's rowids follow the stored order, on which the forward search of writeLookUp
    // depends.
    db.exec(QStringLiteral("CREATE TEMP TABLE ") + table + QStringLiteral(" AS SELECT * FROM rozo.") + table +
            QStringLiteral(" ORDER BY rowid"));
  }
}

// Sets one column of the first row called name that lies behind after, then moves after to that
// row. With after at 0 and the name in row 3, after becomes 3 and the next search begins at row 4.
// A name further up therefore fails, so callers ask in table order and restart at 0 for another
// table. table and valueColumn are pasted into the SQL and must be fixed names.
void ROZO::writeLookUp(const QString& table, const QString& valueColumn, const QString& name, qint64 value, qint64& after) {
  conv::sql::Database& db = efm_.database();
  // Found by name, searching forward from the row the previous search of
  // the table stopped at.
  qint64 rowid = 0;
  {
    // The block ends this SELECT before the UPDATE of the same table runs.
    conv::sql::Statement st(db, QStringLiteral("SELECT rowid FROM temp.%1 WHERE Name = ?1 AND rowid > ?2 ORDER BY rowid LIMIT 1")
                                    .arg(table),
                            {name, after});
    if (!st.step())
      throw Failure(conv::kDatabaseError + 21,
                    QStringLiteral("No current record: the look-up row '%1' of %2 is missing from rozo.mdb.").arg(name, table));
    rowid = st.integer(0);
  }
  conv::sql::Statement(db, QStringLiteral("UPDATE temp.%1 SET %2 = ?1 WHERE rowid = ?2").arg(table, valueColumn), {value, rowid})
      .step();
  after = rowid;
}

// The result is a snapshot: after writeLookUp changes a row, the table has to be read again for
// the new value to show. Rows without a partner in one of the three look-up tables drop out.
QVector<ROZO::Resolved> ROZO::resolvedTable() {
  QVector<Resolved> rows;
  conv::sql::Statement st(efm_.database(),
                          QStringLiteral("SELECT k.FixedPointType, p.VariablePointType, k.FixedLogical, l.VariableLogical, "
                                         "k.FixedParameter, a.VariableParameter, k.ParameterName FROM rozo.tKivData971 AS k "
                                         "JOIN temp.tPointTypeLookUp AS p ON p.PointTypeID = k.VariablePointTypeID "
                                         "JOIN temp.tParameterLookUp AS a ON a.ParameterLookUpID = k.VariableParameterID "
                                         "JOIN temp.tLogicalLookUp AS l ON l.LogicalLookUpID = k.VariableLogicalID "
                                         "ORDER BY k.rowid"));
  while (st.step())
    rows.push_back({st.integer(0), st.integer(1), st.integer(2), st.integer(3), st.integer(4), st.integer(5), st.text(6)});
  return rows;
}

// The search includes from itself, so a caller that wants a later row passes i + 1. A miss throws
// instead of giving -1, and the index can be used at once.
qsizetype ROZO::findResolved(const QVector<Resolved>& rows, const QString& name, qsizetype from) {
  for (qsizetype i = from; i < rows.size(); ++i)
    if (rows.at(i).name == name) return i;
  throw Failure(conv::kDatabaseError + 21,
                QStringLiteral("No current record: tKivData971 of rozo.mdb has no row '%1' where it is searched.").arg(name));
}

// Works from the meter to what the writers need: the meter's rows give the station, the station
// its history segment, and the meter its input TLPs. Answers are written into the look-up tables
// before the next question is asked, so station and segment cannot be swapped.
void ROZO::prepareLookups() {
  copyWorkingTables();
  const MeterParameters parameters = meterParameters(meterPointType_);
  const QString points = QStringLiteral("tPointTypeLookUp"), logicals = QStringLiteral("tLogicalLookUp"),
                params = QStringLiteral("tParameterLookUp");
  qint64 at = 0;
  writeLookUp(points, QStringLiteral("VariablePointType"),
              QStringLiteral("MeterConfigPointType"), meterPointType_, at);
  // The value point type is one above the configuration's: 113 gives 114, 115 gives 116. at is
  // carried over, so this row has to follow the previous one in the table.
  writeLookUp(points, QStringLiteral("VariablePointType"),
              QStringLiteral("MeterValuePointType"), meterPointType_ + 1, at);
  at = 0;
  // Logicals count from 0, point numbers from 1: point 3 is logical 2. The calls of GetConfigValue
  // add the 1 back.
  writeLookUp(logicals, QStringLiteral("VariableLogical"), QStringLiteral("MeterLogical"),
              meterPointNumber_ - 1, at);
  at = 0;
  // Names and values pair up by position, and the names have to stand in the order of their rows
  // because at only moves forward.
  const QString paramNames[] = {QStringLiteral("DP"), QStringLiteral("SP"), QStringLiteral("TMP"), QStringLiteral("StationNumber")};
  const qint64 paramValues[] = {parameters.dp, parameters.sp, parameters.tmp, parameters.station};
  for (int i = 0; i < 4; ++i)
    writeLookUp(params, QStringLiteral("VariableParameter"), paramNames[i], paramValues[i], at);

  // The station.
  QVector<Resolved> resolved = resolvedTable();
  // A reference into resolved, which the next resolvedTable() call replaces; the station is read
  // out before that.
  const Resolved& station = resolved.at(findResolved(resolved, QStringLiteral("StationLogical"), 0));
  const QString stationText = GetConfigValue(station.variablePointType, station.variableLogical + 1, station.variableParameter);
  qint64 stationLogical = 0;
  // stationLogical_ is a qint16, so the range is tested before the cast: 40000 would turn into
  // -25536.
  if (!isWholeNumber(stationText, stationLogical) || stationLogical < -32768 || stationLogical > 32767)
    throw Failure(conv::kTypeMismatch, QStringLiteral("Type mismatch: the station of meter '%1' (%2, %3, %4) is '%5'.")
                                           .arg(meterTag_)
                                           .arg(station.variablePointType)
                                           .arg(station.variableLogical + 1)
                                           .arg(station.variableParameter)
                                           .arg(stationText));
  stationLogical_ = static_cast<qint16>(stationLogical);
  at = 0;
  writeLookUp(logicals, QStringLiteral("VariableLogical"), QStringLiteral("StationLogical"),
              stationLogical_, at);

  // Its history segment.
  resolved = resolvedTable();
  const Resolved& segment = resolved.at(findResolved(resolved, QStringLiteral("HistorySegment"), 0));
  historySegment_ = GetConfigValue(segment.fixedPointType, segment.variableLogical + 1, segment.fixedParameter);
  qint64 segmentNumber = 0;
  if (!isWholeNumber(historySegment_, segmentNumber))
    throw Failure(conv::kTypeMismatch, QStringLiteral("Type mismatch: the history segment of station %1 of meter '%2' is '%3'.")
                                           .arg(stationLogical_ + 1)
                                           .arg(meterTag_, historySegment_));
  at = 0;
  // Segment 1 gives point type 126. The same sum fills historyPointType_ at the end, and the two
  // have to agree. Later queries that join tPointTypeLookUp, such as those of
  // PreparePriorityLists, see this value.
  writeLookUp(points, QStringLiteral("VariablePointType"), QStringLiteral("HistoryPointType"),
              segmentNumber + 125, at);

  // The inputs, searched forward in the order the table keeps them.
  stackedDpUsed_ = false;
  const auto valueOf = [this](const Resolved& r) {
    return GetConfigValue(r.variablePointType, r.variableLogical + 1, r.variableParameter);
  };
  // The search moves on from each hit, so the five rows must lie in this order in tKivData971.
  // StackedDPUsed is looked up for a turbine run as well, since the search for StackedDP starts
  // behind it.
  qsizetype i = findResolved(resolved, QStringLiteral("DP"), 0);
  dpTlp_ = valueOf(resolved.at(i));
  i = findResolved(resolved, QStringLiteral("StackedDPUsed"), i + 1);
  if (isOrifice()) {
    const Resolved& r = resolved.at(i);
    const QString flag = GetConfigValue(113, r.variableLogical + 1, r.variableParameter);
    if (!conv::isNumericText(flag) || flag.isEmpty())
      throw Failure(conv::kTypeMismatch, QStringLiteral("Type mismatch: the stacked DP flag of meter '%1' is '%2'.").arg(meterTag_, flag));
    stackedDpUsed_ = conv::leadingNumber(flag) != 0;
  }
  i = findResolved(resolved, QStringLiteral("StackedDP"), i + 1);
  stackedDpTlp_ = valueOf(resolved.at(i));
  i = findResolved(resolved, QStringLiteral("SP"), i + 1);
  spTlp_ = valueOf(resolved.at(i));
  i = findResolved(resolved, QStringLiteral("TMP"), i + 1);
  tmpTlp_ = valueOf(resolved.at(i));

  conv::sql::Database& db = efm_.database();
  db.exec(QStringLiteral("DELETE FROM temp.tInputTLPs971"));
  QStringList inputs{dpTlp_, spTlp_, tmpTlp_};
  if (stackedDpUsed_) inputs << stackedDpTlp_;
  for (const QString& tlp : inputs)
    conv::sql::Statement(db, QStringLiteral("INSERT INTO temp.tInputTLPs971 (PointType, Logical, Parameter) VALUES (?1, ?2, '*')"),
                         {conv::GetTlpPart(tlp, QStringLiteral("T")), conv::GetTlpPart(tlp, QStringLiteral("L"))})
        .step();

  historyPointType_ = QString::number(segmentNumber + 125);
  historyLogical_ = QStringLiteral("*");
  historyParameter_ = QStringLiteral("*");
}

}  // namespace brennic
