// The user-program definition cache in kiv_user_program.mdb: point types and
// parameters of user programs, and the bytes of their user displays.
#include "device/kiv_user_program_db.h"
#include "dictionary/device_families.h"

#include "db/connection.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "dictionary/config_data_store.h"
#include "dictionary/config_source.h"
#include "dictionary/databases.h"
#include "dictionary/tlp_text.h"
#include "dictionary/user_data_points.h"
#include "dictionary/view_access.h"
#include "link/status_line.h"
#include "runtime/error.h"
#include "dictionary/feature_support.h"
#include "dictionary/user_display_tables.h"
#include "dictionary/user_programs.h"
#include "dictionary/point_type_numbers.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <map>
#include <vector>

namespace UserProgramDbSupport {

namespace {

// The file name is fixed; userProgramDbFile supplies the folder.
const QString kFileName = QStringLiteral("kiv_user_program.mdb");
// A slot with this name is treated like an unnamed one when programs are written to the cache.
const QString kNoProgram = QStringLiteral("No Program");

// Guards the writing of definitions and all three display operations. UserProgramDbDataGet does
// not ask it.
bool cachedFamily(qint16 kivType) { return devfamily::hasUserProgramPoints(kivType); }

// The cache as a person reads it named in a failure.
QString cacheName() { return QStringLiteral("The user program cache \"%1\"").arg(userProgramDbFile()); }

// The failure of a step that changes the cache: a read-only, full or damaged
// file in words; anything else the program's fault, under the routine's name.
rt::Failure writeFailure(const QString& routine, const rt::Error& e) { return rt::failureOfError(e, routine, cacheName()); }

// The failure of a step that reads the cache; a count or a parameter number
// that does not fit is a damaged file, named with its row.
rt::Failure readFailure(const QString& routine, const rt::Error& e) {
  // The two range checks in UserProgramDbDataGet throw this number together with a text naming the
  // point type. The same number without a text does not come from them and takes the general
  // translation below.
  if (e.number() == rt::kSubscriptOutOfRange && !e.description().isEmpty())
    return rt::Failure{rt::FailureKind::FileRefused, e.number(),
                       cacheName() + QStringLiteral(" could not be read: ") + e.description(), 0, 0};
  return rt::failureOfReadError(e, routine, cacheName());
}

// Each public operation opens its own connection through here, in read-write mode even when it
// only reads.
db::Connection openCache() { return db::Connection(userProgramDbFile(), db::OpenMode::ReadWrite); }

// The reference owns nothing: it is good only as long as the device keeps its metadata. The error
// thrown for missing metadata is turned into a returned failure by the callers' catch blocks.
ConfigDataStore& metadataOf(ConfigSource& device) {
  ConfigDataStore* data = device.ConfigData().get();
  if (!data) throw rt::Error(91, QStringLiteral("The device has no metadata."));
  return *data;
}

QString textOf(const db::Value& v) { return v.text(); }

// The cache identifier of a program, 0 when the cache does not hold it.
qint32 findProgram(db::Connection& cn, qint16 kivType, const QString& name, const QString& version,
                   const QString& date, const QString& pointTypes) {
  // All five values must match, so the same program with another version, date or list of point
  // types counts as a different program and gets its own row. If several rows match, the lowest
  // identifier is taken.
  const db::Value id = cn.scalar(
      QStringLiteral("SELECT UserProgramId FROM tUserProgram WHERE KivType = ? AND Name = ? AND Version = ? "
                     "AND Date = ? AND PointType = ? ORDER BY UserProgramId"),
      {kivType, name, version, date, pointTypes});
  return id.isNull() ? 0 : static_cast<qint32>(id.toLongLong());
}

// The user point type of the view with this number, none when it has none.
std::shared_ptr<clsUserDataPoint> userPointType(const clsUserDataPoints& points, int pointType) {
  // The first match wins, and null entries are passed over.
  for (const auto& p : points) {
    if (p && p->PointType == pointType) return p;
  }
  return nullptr;
}

// --- displays ---------------------------------------------------------------------------------

// The program that owns display iDisplayNumber of an online view, or 0 when
// its displays are not cached (not an online device of a cached family, an
// owner slot outside the device's programs, a program the cache does not know).
qint32 displayProgram(ViewAccess& view, qint16 iDisplayNumber, const UserDisplayTables*& tables) {
  // The tables pointer is set only after these early exits. Callers may use it only when the
  // result is not 0, and they all return before touching it otherwise.
  if (view.ViewType() != kViewOnline || !cachedFamily(view.KivType())) return 0;
  ConfigDataStore* data = view.ConfigData();
  ConfigSource* config = view.Config();
  if (!data || !config) return 0;
  // Display numbers count from 1 and the display tables from 0, so display 1 is looked up at index
  // 0. The cache rows keep the number that counts from 1.
  const int index = iDisplayNumber - 1;
  tables = &supported(data->as<UserDisplayTables>());
  // For a display, this value is the slot of the program that owns it; a slot outside the device's
  // range means there is no program to file the display under.
  const int owner = tables->KivDisplayType(index);
  // The programs of the display's own device, not of whichever view is active.
  const int slotCount = config->NumPoints(pointtype::kUserProgram, true);
  if (owner < 0 || owner >= slotCount) return 0;
  // The identifier comes from the metadata, not from a query. UserProgramDbDataGet sets it for
  // programs found in the cache and UserProgramDbDataPut for those it inserts, so displays can be
  // cached only after that has happened for their program.
  const qint32 id = supported(data->as<UserProgramTable>()).UserProgramId(owner);
  return id < 1 ? 0 : id;
}

// The rowid of the first stored display with these three values, 0 when none.
qint64 findDisplay(db::Connection& cn, qint32 program, qint16 number, const QString& name, QByteArray* bytes) {
  // Ordering by rowid makes the choice stable when several rows share the three values: the oldest
  // surviving one by rowid is used, for reading and for deleting alike.
  db::Statement st(cn, QStringLiteral("SELECT rowid, Data, Data2 FROM tKivDisplay WHERE UserProgramId = ? AND "
                                      "DisplayNumber = ? AND Name = ? ORDER BY rowid LIMIT 1"));
  st.bind({program, number, name});
  if (!st.step()) return 0;
  // Deleting needs only the row and passes null here. For reading, the two columns are joined in
  // the order in which UserProgramDbDisplayPut split them, a null column counting as no bytes.
  if (bytes) {
    const db::Value data = st.column(1);
    const db::Value data2 = st.column(2);
    *bytes = (data.isNull() ? QByteArray() : data.toByteArray()) + (data2.isNull() ? QByteArray() : data2.toByteArray());
  }
  return st.column(0).toLongLong();
}

}  // namespace

// The cache lies beside the main database when its path is set; otherwise the folder is resolved
// afresh. The path is worked out at each call, so a change of gKivDbFile affects the next
// connection opened.
QString userProgramDbFile() {
  const QString folder = gKivDbFile().isEmpty() ? resolveDatabaseFolder() : QFileInfo(gKivDbFile()).absolutePath();
  return QDir(folder).filePath(kFileName);
}

// Writes in three levels, program, point type, parameters, and at each level looks for existing
// rows before inserting, so a repeated call adds no duplicates. An empty result means success, and
// also covers a family that is not cached, for which the file is not even opened.
std::optional<rt::Failure> UserProgramDbDataPut(ConfigSource& TheDevice) {
  try {
    ConfigDataStore& d = metadataOf(TheDevice);
    const qint16 kivType = d.KivType;
    if (!cachedFamily(kivType)) return std::nullopt;
    clsUserDataPoints* points = d.UserDataPoints();
    db::Connection cn = openCache();
    const int slotCount = TheDevice.NumPoints(pointtype::kUserProgram, true);
    // All or nothing: the identifiers are given to the metadata only once the rows are kept.
    db::Transaction transaction(cn);
    // Holds slot and identifier pairs for inserted programs only; a program found in the cache
    // adds nothing here.
    std::vector<std::pair<int, qint32>> newIds;
    for (int i = 0; i < slotCount; ++i) {
      const QString name = supported(d.as<UserProgramNames>()).UserProgramName(i).trimmed();
      if (name.isEmpty() || name == kNoProgram) continue;
      UserProgramTable& programs = supported(d.as<UserProgramTable>());
      const QString version = programs.UserProgramVersion(i).trimmed();
      const QString date = programs.UserProgramDate(i).trimmed();
      // The list of point types is part of the program's identity in the cache, and for the 237 it
      // is also split at spaces below.
      const QString pointTypes = UserProgramTable::UserProgramPointTypes(supported(d.as<UserDisplayTables>()), i);
      qint32 programId = findProgram(cn, kivType, name, version, date, pointTypes);

      if (devfamily::isMarlix237(kivType)) {
        const QStringList listed = pointTypes.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // One bad entry rules out the whole slot. For a list "61 62" where the device has points
        // of 61 but none of 62, nothing of this program is written; an empty list or an entry that
        // is not a number has the same effect.
        bool usable = !listed.isEmpty();
        for (const QString& t : listed) {
          bool ok = false;
          const int pt = t.toInt(&ok);
          if (!ok || TheDevice.NumPoints(static_cast<qint16>(pt), true) <= 0) usable = false;
        }
        if (!usable) continue;
      }

      if (programId == 0) {
        cn.execute(QStringLiteral("INSERT INTO tUserProgram (KivType, Name, Version, Date, PointType) "
                                  "VALUES (?, ?, ?, ?, ?)"),
                   {kivType, name, version, date, pointTypes});
        // Must be read before the next insert on this connection, which would replace the value.
        programId = static_cast<qint32>(cn.lastInsertRowId());
        newIds.emplace_back(i, programId);
      }
      // The program row is kept even when the view has no user point types; only the two lower
      // levels are left out.
      if (!points) continue;

      for (int pt = 1; pt <= 255; ++pt) {
        if (!FormFuncs::IsUserDefinedPointType(kivType, static_cast<qint16>(pt))) continue;
        // KivPointTypeType gives the slot of the program that defines the type, so each program
        // stores only its own types.
        if (supported(d.as<UserDisplayTables>()).KivPointTypeType(pt) != i) continue;
        const auto udp = userPointType(*points, pt);
        // The device may name a type whose definition has not been read into the view; there is
        // nothing to store for it.
        if (!udp) continue;
        const db::Value found = cn.scalar(
            QStringLiteral("SELECT PointTypeId FROM tPointTypesUserData WHERE UserProgramId = ? AND PointType = ? "
                           "ORDER BY PointTypeId"),
            {programId, pt});
        qint64 pointTypeId = found.isNull() ? 0 : found.toLongLong();
        if (pointTypeId == 0) {
          cn.execute(QStringLiteral("INSERT INTO tPointTypesUserData (UserProgramId, PointType, NumParameters, "
                                    "Description) VALUES (?, ?, ?, ?)"),
                     {programId, pt, udp->NumberOfParameters, udp->Description.trimmed()});
          pointTypeId = cn.lastInsertRowId();
        }
        // Parameter 0 stands for the whole set, since parameters are numbered from 0. If it is
        // there, the copy is skipped; without this test a second call would insert the records
        // again.
        const db::Value cached = cn.scalar(
            QStringLiteral("SELECT 1 FROM tParametersUserData WHERE PointTypeId = ? AND Parameter = 0"), {pointTypeId});
        if (!cached.isNull()) continue;
        // These rows come from the point collection's own database, not from the cache. Its table
        // has the same name but is keyed by point type, whereas the cache keys by PointTypeId, so
        // that two programs may each define the same type.
        db::Statement rows(points->cnUdpDb(),
                           QStringLiteral("SELECT Parameter, Name, Access, DataType, Length, Abbrev FROM "
                                          "main.tParametersUserData WHERE PointType = ? ORDER BY Parameter"));
        rows.bind({pt});
        while (rows.step()) {
          cn.execute(QStringLiteral("INSERT INTO tParametersUserData (PointTypeId, Parameter, Name, Access, DataType, "
                                    "Length, Abbrev, UdpIndex, HelpPointer, row, col, ByteOffset) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0, 0)"),
                     {pointTypeId, rows.column(0), rows.column(1), rows.column(2), rows.column(3), rows.column(4),
                      rows.column(5)});
        }
      }
    }
    transaction.commit();
    // Runs after the commit, so an error thrown earlier leaves the metadata without identifiers of
    // rows that were not kept.
    for (const auto& [slot, id] : newIds) supported(d.as<UserProgramTable>()).SetUserProgramId(slot, id);
    return std::nullopt;
  } catch (const rt::Error& e) {
    return writeFailure(QStringLiteral("UserProgramDbDataPut Error "), e);
  }
}

// Goes the opposite way to UserProgramDbDataPut: for each named slot it collects the cached rows
// into groups, checks them, and only then changes the view. A damaged row therefore adds nothing
// from its own slot, but slots handled before it keep what they loaded.
std::optional<rt::Failure> UserProgramDbDataGet(ConfigSource& TheDevice) {
  try {
    ConfigDataStore& d = metadataOf(TheDevice);
    clsUserDataPoints* points = d.UserDataPoints();
    if (!points) throw rt::Error(91, QStringLiteral("The view has no user point types."));
    const qint16 kivType = d.KivType;
    db::Connection cn = openCache();
    const int slotCount = TheDevice.NumPoints(pointtype::kUserProgram, true);
    for (int i = 0; i < slotCount; ++i) {
      const QString name = supported(d.as<UserProgramNames>()).UserProgramName(i);
      if (name.isEmpty()) continue;
      // The inner joins return nothing for a program without point types, and leave out a point
      // type without parameter rows. The ordering is required by the grouping below, which
      // compares each row only with the last group.
      db::Statement st(cn, QStringLiteral(
          "SELECT p.UserProgramId, t.PointType, t.NumParameters, t.Description, r.Parameter, r.Name, r.Abbrev, "
          "r.Access, r.DataType, r.Length FROM tUserProgram p "
          "JOIN tPointTypesUserData t ON t.UserProgramId = p.UserProgramId "
          "JOIN tParametersUserData r ON r.PointTypeId = t.PointTypeId "
          "WHERE p.KivType = ? AND p.Name = ? AND p.Version = ? AND p.Date = ? AND p.PointType = ? "
          "ORDER BY t.PointType, r.Parameter"));
      UserProgramTable& programs = supported(d.as<UserProgramTable>());
      st.bind({kivType, name, programs.UserProgramVersion(i), programs.UserProgramDate(i),
               UserProgramTable::UserProgramPointTypes(supported(d.as<UserDisplayTables>()), i)});

      struct Entry {
        QString abbrev, access, dataType, name;
        qint16 length = 0;
      };
      // One point type with its parameters, where the position in entries is the parameter number.
      struct Group {
        int pointType = 0;
        QString description;
        int count = 0;
        std::vector<Entry> entries;
      };
      std::vector<Group> groups;
      qint64 programId = 0;
      while (st.step()) {
        // Taken from the first row only; the later rows do not change it.
        if (groups.empty()) programId = st.column(0).toLongLong();
        const int pointType = st.column(1).toInt();
        // A change of point type starts a new group. Rows for types 61, 61, 62 give two groups,
        // the first holding two parameters.
        if (groups.empty() || groups.back().pointType != pointType) {
          Group g;
          g.pointType = pointType;
          g.count = st.column(2).toInt();
          g.description = textOf(st.column(3));
          // Checked before the resize, where a negative count would become an enormous size.
          if (g.count < 0 || g.count > 255)
            throw rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("Point type %1 names %2 parameters.").arg(pointType).arg(g.count));
          // One element more than the count, because the check below also accepts a parameter
          // number equal to the count. With a count of 3, numbers 0 to 3 fit and 4 is refused, but
          // only 0 to 2 are stored in the view.
          g.entries.resize(static_cast<std::size_t>(g.count) + 1);
          groups.push_back(std::move(g));
        }
        Group& g = groups.back();
        const int parameter = st.column(4).toInt();
        if (parameter < 0 || parameter > g.count) {
          throw rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("Parameter %1 of point type %2 lies beyond its %3 parameters.")
                                                        .arg(parameter).arg(g.pointType).arg(g.count));
        }
        Entry& e = g.entries[static_cast<std::size_t>(parameter)];
        e.name = textOf(st.column(5));
        e.abbrev = textOf(st.column(6));
        e.access = textOf(st.column(7));
        e.dataType = textOf(st.column(8));
        e.length = static_cast<qint16>(st.column(9).toInt());
      }
      // The program is not in the cache, or has no parameters there, so the slot's identifier
      // stays as it was.
      if (groups.empty()) continue;
      programs.SetUserProgramId(i, static_cast<qint32>(programId));
      KivReadWriteSupport::UpdateStatusBar(QStringLiteral("***** Loading ***** ") + name +
                                           QStringLiteral(" Parameters from Database."));
      for (const Group& g : groups) {
        // A point type the view already defines is not defined twice.
        if (userPointType(*points, g.pointType)) continue;
        // Taken before Add, so k numbers the key and k + 1 is the index for the parameter records.
        // With four types present, the new one is UDP4 and its records go to index 5, the same
        // scheme as when definitions are read from the device.
        const int k = points->Count();
        const auto udp = points->Add(QStringLiteral("UDP") + QString::number(k), static_cast<qint16>(g.pointType),
                                     g.description, 0);
        if (!udp) continue;  // Add has reported why
        udp->Description = g.description;
        udp->NumberOfParameters = static_cast<qint16>(g.count);
        udp->PointType = static_cast<qint16>(g.pointType);
        udp->PointTypeType = supported(d.as<UserDisplayTables>()).KivPointTypeType(g.pointType);
        for (int j = 0; j < g.count; ++j) {
          // A parameter number that had no row leaves its element at the defaults, and is stored
          // with empty texts and length 0.
          const Entry& e = g.entries[static_cast<std::size_t>(j)];
          UserParameterDef def;
          // The record is filled by position, so the order matters: type, length, access and data
          // type at 0, 1, 3 and 4, then number, abbreviation and name at 7, 8 and 9. Positions 2,
          // 5 and 6 are set to 0.
          def[0] = g.pointType;
          def[1] = e.length;
          def[2] = 0;
          def[3] = e.access;
          def[4] = e.dataType;
          def[5] = 0;
          def[6] = 0;
          def[7] = j;
          def[8] = e.abbrev;
          def[9] = e.name;
          points->StoreParameterDef_960(static_cast<qint16>(k + 1), def);
        }
      }
    }
    return std::nullopt;
  } catch (const rt::Error& e) {
    return readFailure(QStringLiteral("UserProgramDbDataGet Error "), e);
  }
}

// Adds a row without looking for an earlier one. Because lookups take the lowest rowid, a display
// that is to be replaced must go through UserProgramDbDisplayDelete first, or the older bytes are
// still the ones found. A plain false means that the display is not one to cache, while a failure
// comes with its description.
CacheStep UserProgramDbDisplayPut(ViewAccess& TheView, qint16 iDisplayNumber, const QByteArray& Buf) {
  try {
    const UserDisplayTables* tables = nullptr;
    const qint32 program = displayProgram(TheView, iDisplayNumber, tables);
    if (program == 0) return false;
    const int index = iDisplayNumber - 1;
    db::Connection cn = openCache();
    // The bytes are split at kDisplayDataBytes: a buffer 10 bytes longer puts those 10 into Data2,
    // and a shorter one leaves Data2 empty.
    cn.execute(QStringLiteral("INSERT INTO tKivDisplay (UserProgramId, DisplayNumber, Name, PointType, Data, Data2) "
                              "VALUES (?, ?, ?, ?, ?, ?)"),
               {program, iDisplayNumber, tables->KivDisplayName(index), tables->KivDisplayPointType(index),
                Buf.left(kDisplayDataBytes), Buf.mid(kDisplayDataBytes)});
    return true;
  } catch (const rt::Error& e) {
    return {false, writeFailure(QStringLiteral("UserProgramDbDisplayPut Error "), e)};
  }
}

// Buf is changed only when true is returned, so the caller keeps its old content on a miss or a
// failure.
CacheStep UserProgramDbDisplayGet(ViewAccess& TheView, qint16 iDisplayNumber, QByteArray& Buf) {
  try {
    const UserDisplayTables* tables = nullptr;
    const qint32 program = displayProgram(TheView, iDisplayNumber, tables);
    if (program == 0) return false;
    db::Connection cn = openCache();
    QByteArray bytes;
    if (findDisplay(cn, program, iDisplayNumber, tables->KivDisplayName(iDisplayNumber - 1), &bytes) == 0) return false;
    // A row without bytes counts as a miss, just like no row at all.
    if (bytes.isEmpty()) return false;
    Buf = bytes;
    return true;
  } catch (const rt::Error& e) {
    return {false, readFailure(QStringLiteral("UserProgramDbDisplayGet Error "), e)};
  }
}

// Removes a single row, the one UserProgramDbDisplayGet would look up. False without a failure
// means there was nothing to delete or the display is not cached.
CacheStep UserProgramDbDisplayDelete(ViewAccess& TheView, qint16 iDisplayNumber) {
  try {
    const UserDisplayTables* tables = nullptr;
    const qint32 program = displayProgram(TheView, iDisplayNumber, tables);
    if (program == 0) return false;
    db::Connection cn = openCache();
    const qint64 row = findDisplay(cn, program, iDisplayNumber, tables->KivDisplayName(iDisplayNumber - 1), nullptr);
    if (row == 0) return false;
    // Deleting by rowid leaves other rows with the same program, number and name in place.
    cn.execute(QStringLiteral("DELETE FROM tKivDisplay WHERE rowid = ?"), {row});
    return true;
  } catch (const rt::Error& e) {
    return {false, writeFailure(QStringLiteral("UserProgramDbDisplayDelete Error "), e)};
  }
}

}  // namespace UserProgramDbSupport
