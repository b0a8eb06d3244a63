#include "converters/core/efm_access.h"

#include <QDir>

namespace conv {

namespace {

const QString kInvalidFileText = QStringLiteral("Invalid File Selected");
const QString kInvalidTypeText = QStringLiteral("Invalid File Type");

// The dates the collection writes: "yyyy-MM-dd hh:mm:ss" (a 'T' allowed),
// blanks around it passed over.
QDateTime dateOf(const QString& text) {
  const QString t = text.trimmed();
  QDateTime d = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  if (!d.isValid()) d = QDateTime::fromString(t, Qt::ISODate);
  return d;
}

qint16 int16Of(const sql::Statement& st, int column) {
  const qint64 v = st.requireInteger(column);
  if (v < -32768 || v > 32767) throw Failure(kOverflow, QStringLiteral("Overflow"));
  return static_cast<qint16>(v);
}

}  // namespace

EfmAccess::EfmAccess(QSet<int> acceptedTypes, bool readsPositions)
    : accepted_(std::move(acceptedTypes)), readsPositions_(readsPositions) {}

QString EfmAccess::versionOf(const QString& firmwareText) {
  const qsizetype p = firmwareText.indexOf(QLatin1Char('.'));
  if (p <= 0) return {};
  return firmwareText.mid(p - 1);
}

void EfmAccess::close() {
  db_.close();
  fileInUse_.clear();
  identity_ = EfmIdentity();
  device_ = DeviceContext();
  userDataSchema_ = QStringLiteral("main");
}

bool EfmAccess::check(const QString& fileName, bool quiet, MessageSink* sink) {
  close();
  try {
    runCheck(fileName);
    lastFailure_ = Failure(0, QString());
    return true;
  } catch (const Failure& f) {
    close();
    lastFailure_ = f;
    if (!quiet && sink) {
      if (f.number() == kTypeNotSupported)
        sink->show(f.text(), MessageSink::Icon::None);
      else
        sink->show(f.number() == kInvalidFileType ? kInvalidTypeText : kInvalidFileText, MessageSink::Icon::Critical);
    }
    return false;
  }
}

void EfmAccess::runCheck(const QString& fileName) {
  if (!fileName.toUpper().contains(QLatin1String(".EFM"))) throw Failure(kInvalidFile, kInvalidFileText);
  const auto invalid = [](const Failure& f) {
    return Failure(f.number(), kInvalidFileText + QStringLiteral(": ") + f.text());
  };
  try {
    db_.openReadOnly(fileName);
    // The tables the conversion reads must be there, with their columns.
    sql::Statement(db_, QStringLiteral("SELECT AlarmTimeRaw, AlarmTime, Value, Description, AlarmTLP "
                                       "FROM main.tAlarms LIMIT 0"))
        .step();
    sql::Statement(db_, QStringLiteral("SELECT EventTime, OperatorID, NewValue, Description FROM main.tEvents LIMIT 0"))
        .step();
  } catch (const Failure& f) {
    throw invalid(f);
  }
  QString firmware;
  int kivType = 0;
  try {
    sql::Statement st(db_, QStringLiteral("SELECT f.FirmwareVersionAtCreate, f.FileType, k.KivType "
                                          "FROM main.tFileInformation AS f, main.tKivHeader AS k LIMIT 1"));
    if (!st.step()) throw Failure(kInvalidFile, QStringLiteral("The file holds no identity."));
    const QString fileType = st.requireText(1);
    if (fileType.compare(QLatin1String("efm"), Qt::CaseInsensitive) != 0) throw Failure(kInvalidFileType, kInvalidTypeText);
    kivType = static_cast<int>(st.requireInteger(2));
    firmware = st.requireText(0);
  } catch (const Failure& f) {
    if (f.number() == kInvalidFileType) throw;
    throw invalid(f);
  }
  if (!accepted_.contains(kivType))
    throw Failure(kTypeNotSupported, QStringLiteral("Kiv Type ") + QString::number(kivType) + QStringLiteral(" Not Supported"));
  device_.kivType = kivType;
  device_.firmwareVersion = versionOf(firmware);
  if (device_.firmwareVersion.isEmpty())
    throw Failure(kInvalidFile, kInvalidFileText + QStringLiteral(": the firmware version '") + firmware +
                                    QStringLiteral("' has no version number."));
  if (readsPositions_) {
    try {
      sql::Statement st(db_, QStringLiteral("SELECT Position, Config FROM main.tConfig ORDER BY rowid LIMIT 1"));
      if (!st.step()) throw Failure(kInvalidFile, QStringLiteral("The file holds no configuration."));
      if (st.isNull(0)) throw Failure(kInvalidUseOfNull, QStringLiteral("Invalid use of Null"));
      const QByteArray position = st.bytes(0);
      if (position.size() < 160)
        throw Failure(kInvalidFile, QStringLiteral("The I/O position table holds %1 bytes of 160.").arg(position.size()));
      for (int i = 0; i < 160; ++i) device_.pointTypePositions[i] = static_cast<unsigned char>(position.at(i));
      if (device_.is960()) {
        if (st.isNull(1)) throw Failure(kInvalidUseOfNull, QStringLiteral("Invalid use of Null"));
        const QByteArray config = st.bytes(1);
        if (config.size() < 11)
          throw Failure(kInvalidFile, QStringLiteral("The configuration record holds %1 bytes.").arg(config.size()));
        device_.pointsPerModule = static_cast<unsigned char>(config.at(10)) == 2 ? 8 : 16;
      }
    } catch (const Failure& f) {
      throw invalid(f);
    }
  }
  fileInUse_ = fileName;
}

void EfmAccess::load() {
  if (!db_.isOpen() || fileInUse_.isEmpty()) throw Failure(kNoFileOpen, QStringLiteral("No EFM file is open."));
  try {
    const QDir app(appPath_);
    if (!db_.isAttached(QStringLiteral("kiv"))) db_.attachReadOnly(app.filePath(QStringLiteral("kiv.mdb")), QStringLiteral("kiv"));
    makeUserDataTables();
    {
      sql::Statement st(db_, QStringLiteral("SELECT TimeUploaded FROM main.tConfigHeader ORDER BY rowid LIMIT 1"));
      if (st.step()) {
        // The date names the output and stands in its header: a text that
        // is no date refuses the file, as it would have no date to give.
        const QString text = st.requireText(0);
        const QDateTime date = dateOf(text);
        if (!date.isValid())
          throw Failure(kTypeMismatch, QStringLiteral("Type mismatch: the collection date '%1' of the EFM file is no date.")
                                           .arg(text));
        identity_.collectionDate = date;
      }
    }
    sql::Statement st(db_, QStringLiteral("SELECT KivType, KivAddress, KivGroup FROM main.tKivHeader ORDER BY rowid LIMIT 1"));
    if (st.step()) {
      identity_.kivType = int16Of(st, 0);
      identity_.kivAddress = int16Of(st, 1);
      identity_.kivGroup = int16Of(st, 2);
    }
  } catch (const Failure& f) {
    close();
    lastFailure_ = f;
    throw;
  }
}

void EfmAccess::makeUserDataTables() {
  const bool hasPointTypes = db_.hasTable(QStringLiteral("main"), QStringLiteral("tPointTypesUserData"));
  const bool hasParameters = db_.hasTable(QStringLiteral("main"), QStringLiteral("tParametersUserData"));
  if (hasPointTypes && hasParameters) {
    userDataSchema_ = QStringLiteral("main");
    return;
  }
  // An older file: both tables are read from TEMP, the file's own one copied there.
  const QString templatePath = QDir(appPath_).filePath(QStringLiteral("db960.mdb"));
  db_.attachReadOnly(templatePath, QStringLiteral("tmpl"));
  try {
    for (const QString& table : {QStringLiteral("tPointTypesUserData"), QStringLiteral("tParametersUserData")}) {
      db_.exec(QStringLiteral("DROP TABLE IF EXISTS temp.") + table);
      sql::Statement cols(db_, QStringLiteral("SELECT name, type FROM pragma_table_info(?1, 'tmpl') ORDER BY cid"), {table});
      QStringList defs;
      while (cols.step()) {
        QString name = cols.text(0);
        name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        defs << QLatin1Char('"') + name + QStringLiteral("\" ") + cols.text(1);
      }
      if (defs.isEmpty())
        throw Failure(kDatabaseError + 1, QStringLiteral("The template db960.mdb has no table ") + table + QLatin1Char('.'));
      db_.exec(QStringLiteral("CREATE TEMP TABLE ") + table + QStringLiteral(" (") + defs.join(QStringLiteral(", ")) +
               QStringLiteral(")"));
      if (db_.hasTable(QStringLiteral("main"), table)) {
        QStringList names;
        sql::Statement own(db_, QStringLiteral("SELECT name FROM pragma_table_info(?1, 'main')"), {table});
        sql::Statement tmpl(db_, QStringLiteral("SELECT name FROM pragma_table_info(?1, 'tmpl')"), {table});
        QStringList ownNames, tmplNames;
        while (own.step()) ownNames << own.text(0).toUpper();
        while (tmpl.step()) tmplNames << tmpl.text(0);
        for (const QString& n : tmplNames)
          if (ownNames.contains(n.toUpper())) names << QLatin1Char('"') + QString(n).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        if (!names.isEmpty())
          db_.exec(QStringLiteral("INSERT INTO temp.") + table + QStringLiteral(" (") + names.join(QStringLiteral(", ")) +
                   QStringLiteral(") SELECT ") + names.join(QStringLiteral(", ")) + QStringLiteral(" FROM main.") + table);
      }
    }
  } catch (...) {
    db_.detach(QStringLiteral("tmpl"));
    throw;
  }
  db_.detach(QStringLiteral("tmpl"));
  userDataSchema_ = QStringLiteral("temp");
}

}  // namespace conv
