// User data point collection with its private scratch database.
#include "dictionary/user_data_points.h"
#include "runtime/text.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "db/catalog.h"
#include "db/recordset.h"
#include "db/scratch.h"
#include "dictionary/databases.h"
#include "dictionary/guid_text.h"
#include "runtime/error.h"

namespace {

// Keeps a collection of user point types in memory and stores their definitions in a scratch
// database copied from the template. The constructor creates the file, fills it and opens two
// tables; Add writes to the point type table, and the two StoreParameterDef methods write
// parameter rows for different definition layouts. A failure during construction is kept in
// startFailure_ instead of being thrown. The destructor closes the tables and the connection
// before deleting the file. A process-wide list of scratch paths, shared by the instances, decides
// which files may be deleted.
constexpr int kKeyInUse = 457;

QStringList& instanceFiles() {
  static QStringList files;
  return files;
}

// A new, empty file "UDP<GUID>.tmp" in the private scratch folder, made
// exclusively so that no other file, link or instance can stand in its place.
QString createScratchFile() {
  const QString folder = db::scratchFolder();
  // Starting at EEXIST lets the loop begin. It goes round again, up to ten times, just for a name
  // that is already taken; another error, such as a folder without write permission, ends it at
  // once.
  int lastErrno = EEXIST;
  for (int attempt = 0; attempt < 10 && lastErrno == EEXIST; ++attempt) {
    const QString path = folder + QStringLiteral("/UDP") + modGUID::NewGuidText() + QStringLiteral(".tmp");
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          0600);
    // The descriptor is closed because the file is reached by its path from here on; creating it
    // served to reserve the name.
    if (fd >= 0) {
      ::close(fd);
      // Registered as soon as it exists, so the file can still be removed if copying or opening
      // the database fails afterwards.
      instanceFiles() << path;
      return path;
    }
    // Saved at once, since later calls may change errno.
    lastErrno = errno;
  }
  throw rt::Error(rt::kPathFileAccessError, QStringLiteral("Path/File access error: cannot create a file in %1 (%2)")
                                       .arg(folder, QString::fromLocal8Bit(std::strerror(lastErrno))));
}

void removeScratchFile(const QString& path) {
  // A path is deleted only while it is registered, and removeAll takes it off the list. A second
  // removal, such as the destructor's after removeUserDataPointScratchFiles, therefore does
  // nothing.
  if (path.isEmpty() || !instanceFiles().removeAll(path)) return;
  // The empty suffix is the database itself; the others are the side files SQLite may leave next
  // to it.
  for (const char* extra : {"", "-journal", "-wal", "-shm"}) QFile::remove(path + QLatin1String(extra));
}

db::Value valueOf(const QVariant& v) { return db::Value::fromVariant(v); }

// A definition element read as a number; a text that is not a number is a
// type mismatch, as in the device readers' own conversions.
double numberOf(const QVariant& v) {
  // A missing or null element counts as 0, not as an error. In StoreParameterDef this makes a
  // missing type code 0 ("AC", length 1) and a missing access flag "R/O".
  if (!v.isValid() || v.isNull()) return 0;
  bool ok = false;
  const double d = v.toDouble(&ok);
  if (!ok) throw rt::Error(rt::kTypeMismatch);
  return d;
}

// A value as the column of that declared type takes it: a number for a
// numeric column (a text that is no number is a type mismatch), a text for a
// text column. Other columns take the value as it is.
db::Value coerced(const db::Value& value, const QString& declaredType) {
  if (value.isNull()) return value;
  const QString type = declaredType.toUpper();
  // Matches parts of the declared name, so INTEGER, SMALLINT and BIGINT all land here. A name with
  // none of the listed parts, or no name at all, reaches the end and the value passes unchanged.
  if (type.contains(QLatin1String("INT"))) {
    const double d = value.toDouble();  // a text that is no number throws 13
    // Fractions are refused, not rounded: 3.0 is stored as 3, while 3.5 is a type mismatch.
    if (d != static_cast<double>(static_cast<qint64>(d))) throw rt::Error(rt::kTypeMismatch);
    return db::Value(static_cast<qint64>(d));
  }
  if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA")) || type.contains(QLatin1String("DOUB")))
    return db::Value(value.toDouble());
  if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB")) || type.contains(QLatin1String("TEXT")))
    return db::Value(value.toString());
  return value;
}

// Swallows its own rt::Error because it runs while another failure is being handled, and that
// first failure is the one to report.
void cancelPending(db::Recordset& recordset) {
  try {
    recordset.CancelUpdate();
  } catch (const rt::Error&) {
  }
}

}  // namespace

// Both recordsets are created before the try block, so the destructor can call Close on them even
// when no table was opened.
clsUserDataPoints::clsUserDataPoints()
    : rsPointTypes_(std::make_shared<db::Recordset>()), rsParameters_(std::make_shared<db::Recordset>()) {
  try {
    path_ = createScratchFile();
    // The order matters: the path must be reserved before the copy, and the copy must be complete
    // before the tables in it can be opened.
    db::Connection::copyDatabase(gTemplateDbFile(), path_);
    // The copy replaced the empty file: keep it the user's alone.
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
    connection_ = openTemplateMade(path_, false);
    rsPointTypes_->openTable(connection_, QStringLiteral("tPointTypesUserData"), db::CursorKind::Keyset,
                             db::LockKind::Optimistic);
    rsParameters_->openTable(connection_, QStringLiteral("tParametersUserData"), db::CursorKind::Keyset,
                             db::LockKind::Optimistic);
  } catch (const rt::Error& e) {
    startFailure_ = rt::failureOfError(e, QStringLiteral("Error "), QStringLiteral("The scratch file of the user point types"));
  }
}

clsUserDataPoints::~clsUserDataPoints() {
  items_.clear();
  // Recordsets are closed before the connection they use, and the file is deleted last, once
  // nothing here holds it open. An empty path_, left when the file could not be created, makes the
  // removal a no-op.
  rsPointTypes_->Close();
  if (rsParameters_) rsParameters_->Close();
  connection_.close();
  rsPointTypes_.reset();
  rsParameters_.reset();
  removeScratchFile(path_);
}

// Returns a position from 0, or -1 when absent, while the public Item and Remove count from 1.
// Keys differing just in case are the same key.
int clsUserDataPoints::positionOfKey(const QString& key) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i]->Key.compare(key, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  return -1;
}

std::shared_ptr<clsUserDataPoint> clsUserDataPoints::Add(const QString& sKey, qint16 iPointType, const QString& sDesc,
                                                         qint16 iNumParameters, rt::Failure* failure) {
  try {
    // Checked before anything is changed, so a duplicate key leaves both the list and the table as
    // they were.
    if (positionOfKey(sKey) >= 0)
      throw rt::Error(kKeyInUse, QStringLiteral("This key is already associated with an element of this collection"));
    auto point = std::make_shared<clsUserDataPoint>();
    point->Key = sKey;
    items_.push_back(point);

    db::Recordset& rs = *rsPointTypes_;
    try {
      rs.AddNew();
      rs.Fields(QStringLiteral("PointType")) = db::Value(iPointType);
      rs.Fields(QStringLiteral("Description")) = db::Value(rt::trimBlanks(sDesc));
      // Point type 12 gets the abbreviation "UDP12".
      rs.Fields(QStringLiteral("Abbrev")) = db::Value(QStringLiteral("UDP") + QString::number(iPointType));
      // A count below 1 leaves the column unset.
      if (iNumParameters >= 1) {
        // The template's table may lack the column: the row is then stored without it.
        try {
          rs.Fields(QStringLiteral("NumberOfParameters")) = db::Value(iNumParameters);
        } catch (const rt::Error&) {
        }
      }
      rs.Update();
    } catch (...) {
      // Drops the half-filled row so that it does not stay pending on the shared recordset, then
      // lets the outer handler build the failure. An exception other than rt::Error passes on to
      // the caller.
      cancelPending(rs);
      throw;
    }
    return point;
  } catch (const rt::Error& e) {
    // A caller that passes no failure object learns of the problem from the null result alone. A
    // repeated key is reported as a bad reply naming the point type; other errors are reported as
    // trouble with the scratch file.
    if (failure) {
      if (e.number() == kKeyInUse)
        *failure = rt::Failure{rt::FailureKind::BadReply, e.number(),
                               QStringLiteral("User point type %1 is named twice (%2): it is kept once.")
                                   .arg(iPointType)
                                   .arg(sKey),
                               0, 0};
      else
        *failure = rt::failureOfError(e, QStringLiteral("clsUserDataPoints:Add Error "),
                                      QStringLiteral("The scratch file of the user point types"));
    }
    return nullptr;
  }
}

std::shared_ptr<clsUserDataPoint> clsUserDataPoints::Item(int position) const {
  // Positions run from 1 to Count(): Item(1) is items_[0]. An unknown position and an unknown key
  // raise different error numbers.
  if (position < 1 || position > Count()) throw rt::Error(rt::kSubscriptOutOfRange);
  return items_[static_cast<size_t>(position - 1)];
}

std::shared_ptr<clsUserDataPoint> clsUserDataPoints::Item(const QString& key) const {
  const int i = positionOfKey(key);
  if (i < 0) throw rt::Error(rt::kInvalidArgument);
  return items_[static_cast<size_t>(i)];
}

void clsUserDataPoints::Remove(int position) {
  if (position < 1 || position > Count()) throw rt::Error(rt::kSubscriptOutOfRange);
  // Later items move down one position, so a loop that removes by position should run from the
  // end. The database rows are not touched, and a caller still holding the shared pointer keeps
  // its object.
  items_.erase(items_.begin() + (position - 1));
}

void clsUserDataPoints::Remove(const QString& key) {
  const int i = positionOfKey(key);
  if (i < 0) throw rt::Error(rt::kInvalidArgument);
  items_.erase(items_.begin() + i);
}

// Gives the type name and length for a numeric type code. The name alone is not enough: codes 0, 9
// and 14 are all "AC", with lengths 1, 10 and 12. An unknown code gives an empty name and length
// 0.
std::pair<QString, qint16> clsUserDataPoints::olderDataType(int code) {
  switch (code) {
    case 0: return {QStringLiteral("AC"), 1};
    case 1: return {QStringLiteral("INT8"), 1};
    case 2: return {QStringLiteral("UINT8"), 1};
    case 3: return {QStringLiteral("INT16"), 2};
    case 4: return {QStringLiteral("UINT16"), 2};
    case 5: return {QStringLiteral("INT32"), 4};
    case 6: return {QStringLiteral("UINT32"), 4};
    case 7: return {QStringLiteral("FL"), 4};
    case 8: return {QStringLiteral("BN"), 1};
    case 9: return {QStringLiteral("AC"), 10};
    case 10: return {QStringLiteral("AC"), 20};
    case 11: return {QStringLiteral("AC"), 30};
    case 12: return {QStringLiteral("AC"), 40};
    case 13: return {QStringLiteral("TLP"), 3};
    case 14: return {QStringLiteral("AC"), 12};
    case 15: return {QStringLiteral("AC"), 3};
    case 16: return {QStringLiteral("HEX"), 1};
    case 17: return {QStringLiteral("HEX"), 4};
    case 18: return {QStringLiteral("HEX"), 2};
    case 19: return {QStringLiteral("TIME"), 6};
    default: return {QString(), 0};
  }
}

// Stores one definition as a whole row or not at all: a failure cancels the row and is thrown on,
// unlike in StoreParameterDef_960. The array's order is not the table's order, so the indexes
// below must be kept as they are.
void clsUserDataPoints::StoreParameterDef(qint16 UserDataPointIndex, const UserParameterDef& vData) {
  if (!rsParameters_) throw rt::Error(91);
  db::Recordset& rs = *rsParameters_;
  try {
    const double code = numberOf(vData[4]);
    // A code with a fraction, such as 7.5, becomes -1 and so an unknown type; 7 gives "FL" with
    // length 4.
    const auto [dataType, length] = olderDataType(code == static_cast<int>(code) ? static_cast<int>(code) : -1);
    rs.AddNew();
    rs.Fields(QStringLiteral("UdpIndex")) = db::Value(UserDataPointIndex);
    rs.Fields(QStringLiteral("PointType")) = valueOf(vData[0]);
    rs.Fields(QStringLiteral("Parameter")) = valueOf(vData[7]);
    // Any number other than 0 means writable.
    rs.Fields(QStringLiteral("Access")) = db::Value(numberOf(vData[3]) != 0 ? QStringLiteral("R/W") : QStringLiteral("R/O"));
    rs.Fields(QStringLiteral("Name")) = valueOf(vData[9]);
    rs.Fields(QStringLiteral("DataType")) = db::Value(dataType);
    rs.Fields(QStringLiteral("Length")) = db::Value(length);
    rs.Fields(QStringLiteral("Abbrev")) = valueOf(vData[8]);
    rs.Fields(QStringLiteral("HelpPointer")) = valueOf(vData[2]);
    rs.Fields(QStringLiteral("row")) = valueOf(vData[5]);
    rs.Fields(QStringLiteral("col")) = valueOf(vData[6]);
    rs.Fields(QStringLiteral("ByteOffset")) = valueOf(vData[1]);
    rs.Update();
  } catch (...) {
    cancelPending(rs);
    throw;
  }
}

// Best effort: no rt::Error leaves this method, so the caller is not told about a field or row
// that was dropped. Here elements 4 and 1 are stored directly as data type and length, whereas
// StoreParameterDef looks up element 4 and stores element 1 as the byte offset.
void clsUserDataPoints::StoreParameterDef_960(qint16 UserDataPointIndex, const UserParameterDef& vData) {
  if (!rsParameters_) return;
  db::Recordset& rs = *rsParameters_;
  // A field whose value its column cannot take is left out, as each field
  // is set on its own.
  std::vector<db::ColumnInfo> columns;
  try {
    // If the columns cannot be listed, the list stays empty, no declared type is found below and
    // the values are handed over unconverted.
    columns = db::tableColumns(connection_, QStringLiteral("tParametersUserData"));
  } catch (const rt::Error&) {
  }
  auto set = [&rs, &columns](const char* field, const db::Value& value) {
    // The handler sits around a single field, so one refused value does not stop the fields after
    // it.
    try {
      QString declaredType;
      for (const db::ColumnInfo& c : columns)
        if (c.name.compare(QLatin1String(field), Qt::CaseInsensitive) == 0) declaredType = c.declaredType;
      rs.Fields(QString::fromLatin1(field)) = coerced(value, declaredType);
    } catch (const rt::Error&) {
    }
  };
  try {
    rs.AddNew();
  } catch (const rt::Error&) {
    return;  // no row to fill
  }
  set("UdpIndex", db::Value(UserDataPointIndex));
  set("PointType", valueOf(vData[0]));
  set("Parameter", valueOf(vData[7]));
  set("Access", valueOf(vData[3]));
  set("Name", valueOf(vData[9]));
  set("DataType", valueOf(vData[4]));
  set("Length", valueOf(vData[1]));
  set("Abbrev", valueOf(vData[8]));
  set("HelpPointer", db::Value(0));
  set("row", valueOf(vData[5]));
  set("col", valueOf(vData[6]));
  set("ByteOffset", db::Value(0));
  try {
    rs.Update();
  } catch (const rt::Error&) {
    // Clears the rejected row so that the next AddNew does not start with it still pending.
    cancelPending(rs);
  }
}

QStringList userDataPointScratchFiles() { return instanceFiles(); }

void removeUserDataPointScratchFiles() {
  // Works on a copy because removeScratchFile takes entries out of the list during the loop.
  const QStringList files = instanceFiles();
  for (const QString& path : files) removeScratchFile(path);
}
