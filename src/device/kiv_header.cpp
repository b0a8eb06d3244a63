// The device header record and the header rows of the data files.
#include "device/kiv_header.h"
#include "app/program_files.h"
#include "dictionary/device_families.h"

#include "device/kiv_log_support.h"
#include "device/program_user.h"
#include "db/connection.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "dictionary/config_data_store.h"
#include "dictionary/config_source.h"
#include "dictionary/databases.h"
#include "dictionary/view_access.h"
#include "runtime/convert.h"
#include "runtime/date_time.h"
#include "runtime/error.h"

#include <QFileInfo>

const QString& gAppVersion() { return app::files().appVersion(); }
const QString& gKivDbVersion() { return app::files().kivDbVersion(); }

namespace KivReadWriteSupport {

namespace {

qint16 numberOf(const ParameterEntry& entry) { return rt::cInt(leadingNumberOf(entry.value)); }

// The upload time from the clock point's fields; out-of-range fields carry
// into the next unit, as date arithmetic does.
// The database's "no current record": a file without its header rows.
constexpr int kNoHeaderRow = 3021;

// A clock that holds no date: the device's fault, told in words.
struct NoClockDate {};

QDateTime clockTime(int year, int month, int day, int hours, int minutes, int seconds) {
  if (year >= 0 && year <= 99) year = expandTwoDigitYear(year);
  const QDate date = rt::dateSerial(year, month, day);
  if (!date.isValid()) throw NoClockDate{};
  const qint64 extra = qint64(hours) * 3600 + qint64(minutes) * 60 + seconds;
  return rt::naiveDateTime(date).addSecs(extra);
}

db::Connection openDataFile(const QString& fileName) {
  if (!QFileInfo::exists(fileName)) {
    throw rt::Error(53, QStringLiteral("File not found: %1").arg(fileName));
  }
  return db::Connection(fileName, db::OpenMode::ReadWrite, db::ConnectionOptions{true});
}

}  // namespace

QString FileTypeOf(const QString& fileName) {
  const int dot = fileName.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QStringLiteral("?") : fileName.mid(dot + 1);
}

void CreateDataFile(const QString& fileName) { db::Connection::copyDatabase(gTemplateDbFile(), fileName); }

rt::Outcome GetKivHeader(ViewAccess& view, KivHeaderRecord& header) {
  try {
    const qint16 kivType = view.KivType();
    const qint16 ident = devfamily::isFlagship(kivType) ? 91 : 15;
    const qint16 clock = devfamily::isFlagship(kivType) ? 136 : 12;
    ParameterList list;
    for (qint16 p = 0; p <= 2; ++p) list.push_back({{ident, 1, p}, {}});
    for (qint16 p = 0; p <= 5; ++p) list.push_back({{clock, 1, p}, {}});
    ConfigSource* config = view.Config();
    if (!config) throw rt::Error(91, QStringLiteral("The view has no device."));
    if (rt::Outcome read = config->ReadValues(list); !read.ok()) return read;

    header.KivType = kivType;
    header.KivAddress = numberOf(list[0]);
    header.KivGroup = numberOf(list[1]);
    header.StationName = config->ValueText(list[2]).trimmed();
    ConfigDataStore* data = view.ConfigData();
    header.FirmwareVersion = data ? data->FirmwareVersion.trimmed() : QString();
    header.Operator = gUserName().trimmed();
    header.TimeUploaded = clockTime(numberOf(list[8]), numberOf(list[7]), numberOf(list[6]), numberOf(list[5]),
                                    numberOf(list[4]), numberOf(list[3]));
    return 0;
  } catch (const NoClockDate&) {
    return {-1, rt::Failure{rt::FailureKind::BadReply, 0,
                            QStringLiteral("The device's clock holds no valid date: set the device's date and time "
                                           "and try again.")}};
  } catch (const rt::Error& e) {
    return {-1, rt::Failure{rt::FailureKind::Program, e.number(),
                            rt::errorReportText(QStringLiteral("GetKivHeader Error "), e)}};
  }
}

rt::Outcome SaveKivHeader(ViewAccess& view, const QString& fileName, const KivHeaderRecord& header, qint32& kivHeaderId,
                   const QString& kindOf) {
  try {
    const QString fileType = FileTypeOf(kindOf.isEmpty() ? fileName : kindOf);
    ConfigDataStore* data = view.ConfigData();
    const QString firmware = data ? data->FirmwareVersion : QString();
    db::Connection cn = openDataFile(fileName);
    db::Transaction tx(cn);

    if (cn.scalar(QStringLiteral("SELECT COUNT(*) FROM tKivHeader")).toLongLong() == 0) {
      cn.execute(QStringLiteral("INSERT INTO tKivHeader (KivType, KivAddress, KivGroup, StationName) VALUES (?, ?, ?, ?)"),
                 {header.KivType, header.KivAddress, header.KivGroup, header.StationName});
    }
    const qint64 kivId =
        cn.scalar(QStringLiteral("SELECT KivHeaderID FROM tKivHeader ORDER BY rowid LIMIT 1")).toLongLong();

    if (cn.scalar(QStringLiteral("SELECT COUNT(*) FROM tFileInformation")).toLongLong() == 0) {
      cn.execute(QStringLiteral("INSERT INTO tFileInformation (VANTRELVersionAtCreate, KIVDatabaseVersionAtCreate, "
                                "FirmwareVersionAtCreate, \"CreationDate-Time\", FileType) VALUES (?, ?, ?, ?, ?)"),
                 {gAppVersion(), gKivDbVersion(), firmware, fileDateTimeText(QDateTime::currentDateTime()), fileType});
    }
    const qint64 infoId = cn.scalar(QStringLiteral("SELECT id FROM tFileInformation ORDER BY rowid LIMIT 1")).toLongLong();

    if (cn.scalar(QStringLiteral("SELECT COUNT(*) FROM TFileInfoToKIVInfo")).toLongLong() == 0) {
      cn.execute(QStringLiteral("INSERT INTO TFileInfoToKIVInfo (FileInfoID, KivHeaderID) VALUES (?, ?)"),
                 {infoId, kivId});
    }
    tx.commit();
    kivHeaderId = static_cast<qint32>(kivId);
    return 0;
  } catch (const rt::Error& e) {
    // A temporary is told by the name it is written for.
    return {-1, rt::failureOfError(e, QStringLiteral("SaveKivHeader Error "),
                                   QStringLiteral("The file \"%1\"")
                                       .arg(QFileInfo(kindOf.isEmpty() ? fileName : kindOf).fileName()))};
  }
}

rt::Outcome GetKivHeaderFromFile(const QString& fileName, KivHeaderRecord& header) {
  try {
    db::Connection cn(fileName, db::OpenMode::ReadOnly, db::ConnectionOptions{true});
    db::Statement kiv(cn, QStringLiteral(
                              "SELECT KivType, KivAddress, KivGroup, StationName FROM tKivHeader ORDER BY rowid LIMIT 1"));
    if (!kiv.step()) throw rt::Error(kNoHeaderRow, QStringLiteral("The file has no device header."));
    db::Statement upload(cn, QStringLiteral("SELECT Operator, TimeUploaded FROM tConfigHeader ORDER BY rowid LIMIT 1"));
    if (!upload.step()) throw rt::Error(kNoHeaderRow, QStringLiteral("The file has no configuration header."));
    header.KivType = rt::cInt(kiv.column(0).toDouble());
    header.KivAddress = rt::cInt(kiv.column(1).toDouble());
    header.KivGroup = rt::cInt(kiv.column(2).toDouble());
    header.StationName = kiv.column(3).text();
    header.Operator = upload.column(0).text();
    header.TimeUploaded = parseFileDateTime(upload.column(1).text());
    return 0;
  } catch (const rt::Error& e) {
    if (e.number() == kNoHeaderRow)
      return {-1, rt::Failure{rt::FailureKind::FileRefused, e.number(),
                              QStringLiteral("The file \"%1\" cannot be read: %2")
                                  .arg(QFileInfo(fileName).fileName(), e.description())}};
    return {-1, rt::failureOfReadError(e, QStringLiteral("GetKivHeaderFromFile Error "),
                                       QStringLiteral("The file \"%1\"").arg(QFileInfo(fileName).fileName()))};
  }
}

}  // namespace KivReadWriteSupport
