// Fixtures of the converter tests: EFM files over the template db960.mdb as
// a collection leaves them, a small dictionary kiv.mdb of our own, and the
// folder a converter is pointed at (kiv.mdb, db960.mdb, Dorvex.mdb).
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "common/test_databases.h"

namespace convtest {

// Runs SQL statements on a database file (made when missing).
inline void exec(const QString& file, const QString& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message);
  const QString text = message ? QString::fromUtf8(message) : QString();
  sqlite3_free(message);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << text.toStdString() << "\n" << sql.toStdString();
}

inline QByteArray contents(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A dictionary of a few point types and parameters. Device type 3 has the
// dictionary versions 1.00 and 2.00 (and firmware texts 1.10 and 2.05 for
// them); device type 4 has 2.00 (no firmware text listed); device type 6
// has 3.30; device type 8 has none.
inline const char* kDictionarySql = R"(
CREATE TABLE tKivTypes (KivTypeID INTEGER PRIMARY KEY, KivDescription TEXT);
CREATE TABLE tKivVersion (KivVersionID INTEGER PRIMARY KEY, KivTypeID INTEGER, Version TEXT COLLATE NOCASE);
CREATE TABLE tKivVersionAll (KivVersionID INTEGER, KivTypeID INTEGER, Version TEXT COLLATE NOCASE);
CREATE TABLE tPointTypes (PointType INTEGER PRIMARY KEY, Description TEXT, Abbrev TEXT);
CREATE TABLE tConversion (ConversionID INTEGER PRIMARY KEY, Method INTEGER, Value1 REAL, Value2 REAL);
CREATE TABLE tRange (RangeCheckID INTEGER PRIMARY KEY, LowType INTEGER, LowLimit REAL, HighType INTEGER, HighLimit REAL);
CREATE TABLE tParameters (ParameterID INTEGER PRIMARY KEY, PointType INTEGER, Parameter REAL, Name TEXT, Access TEXT,
  DataType TEXT, Length INTEGER, Abbrev TEXT, ConversionID INTEGER, RangeCheckID INTEGER);
CREATE TABLE tLinkParameterKivTypeVersion (LinkParameterKivTypeVersionID INTEGER PRIMARY KEY, ParameterID INTEGER,
  KivTypeID INTEGER, KivVersionID INTEGER);
INSERT INTO tKivTypes VALUES (3, 'older'), (4, 'aga'), (6, 'flagship'), (8, 'none');
INSERT INTO tKivVersion VALUES (1, 3, '1.00'), (2, 3, '2.00'), (3, 6, '3.30'), (4, 4, '2.00');
INSERT INTO tKivVersionAll VALUES (1, 3, '1.10'), (2, 3, '2.05'), (3, 6, '3.30');
INSERT INTO tPointTypes VALUES (3, 'Analog input', 'AIN'), (7, 'AGA', 'AGA'), (103, 'Analog input', 'AI');
INSERT INTO tConversion VALUES (1, 2, 0.5, NULL);
INSERT INTO tRange VALUES (1, 0, 0, 1, 100);
INSERT INTO tParameters VALUES
  (1, 3, 0, 'Tag', 'R/W', 'AC', 10, 'TAG', NULL, NULL),
  (2, 3, 8, 'Units', 'R/W', 'AC', 10, 'EU', 1, 1),
  (3, 7, 16, 'Flow', 'R/O', 'FL', 4, 'FLOW', NULL, NULL),
  (4, 7, 20, 'Later', 'R/O', 'FL', 4, 'LATER', NULL, NULL),
  (5, 7, 16.5, 'Bit', 'R/O', 'UINT8', 1, 'BIT', NULL, NULL),
  (6, 103, 8, 'Units', 'R/W', 'AC', 10, 'EU', NULL, NULL);
INSERT INTO tLinkParameterKivTypeVersion VALUES
  (1, 1, 3, 1), (2, 2, 3, 1), (3, 3, 3, 1), (4, 4, 3, 2), (5, 5, 3, 1), (6, 6, 6, 3), (7, 3, 4, 4);
)";

// The folder a converter is pointed at.
class ConverterFolder {
 public:
  ConverterFolder() {
    EXPECT_TRUE(dir_.isValid());
    exec(path(QStringLiteral("kiv.mdb")), QString::fromLatin1(kDictionarySql));
    for (const char* name : {"db960.mdb", "Dorvex.mdb"}) {
      const QString to = path(QString::fromLatin1(name));
      EXPECT_TRUE(QFile::copy(testdb::builtDatabase(QString::fromLatin1(name)), to)) << name;
      QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
    }
  }
  QString folder() const { return dir_.path(); }
  QString path(const QString& name) const { return QDir(dir_.path()).filePath(name); }

  // An EFM file of device type `kivType` as the collection writes it: the
  // device's own firmware text, the I/O positions (point type 3 at
  // positions 0, 5 and 9), the configuration record, a meter run and a
  // history point. `extra` runs after (to damage the file).
  QString efm(const QString& name, int kivType, const QString& extra = {},
              const QString& firmware = QStringLiteral("W68001X    Ver3.30")) const {
    const QString file = path(name);
    QFile::remove(file);
    EXPECT_TRUE(QFile::copy(testdb::builtDatabase(QStringLiteral("db960.mdb")), file));
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    QByteArray position(160, '\0');
    for (int i : {0, 5, 9}) position[i] = 3;
    QByteArray config(20, '\0');
    config[10] = 2;
    QString fw = firmware;
    fw.replace(QLatin1Char('\''), QStringLiteral("''"));
    exec(file, QStringLiteral("INSERT INTO tKivHeader (KivType, KivAddress, KivGroup, StationName) VALUES (%1, 12, 3, 'Site');"
                              "INSERT INTO tFileInformation (FirmwareVersionAtCreate, FileType) VALUES ('%2', 'efm');"
                              "INSERT INTO tConfigHeader (KivHeaderID, Operator, TimeUploaded) VALUES (1, 'LOI', '2026-03-04 05:06:07');"
                              "INSERT INTO tConfig (ConfigHeaderID, Config, Position) VALUES (1, X'%3', X'%4');"
                              "INSERT INTO tConfigData (ConfigHeaderID, PointType, PointNumber, Parameter, Value) VALUES "
                              "(1, 7, 1, 0, 'Meter 1'), (1, 7, 3, 0, 'Meter 3'), (1, 113, 1, 0, 'Orifice');"
                              "INSERT INTO tHistoryPointParameters (HistoryPointID, HistorySegmentID, PointNumber, TLP, ArchiveType) "
                              "VALUES (1, 0, 1, '7, 0, 16', 128);")
                   .arg(kivType)
                   .arg(fw)
                   .arg(QString::fromLatin1(config.toHex()))
                   .arg(QString::fromLatin1(position.toHex())) +
                   extra);
    return file;
  }

 private:
  QTemporaryDir dir_;
};

}  // namespace convtest
