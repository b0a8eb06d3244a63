// Fixtures of the flagship conversion and the device-wide sections: a
// folder of the built databases (kiv.mdb, db960.mdb, Dorvex.mdb), EFM files
// made over the template as a collection leaves them, and the AGA/DET
// component driven directly, the host recording its boxes.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "common/test_databases.h"
#include "converter_fixtures.h"
#include "converters/dorvex/ctl_dorvex.h"

namespace convtest {

class RecordingHost971 : public EfmConverterHost {
 public:
  Answer messageBox(const QString& text, Buttons, Icon icon) override {
    messages << text;
    icons.push_back(icon);
    return Answer::OK;
  }
  QString openFileName(const QString&, const QString&) override { return {}; }
  QString saveFileName(const QString&, const QString&) override { return {}; }
  void progress(int) override {}
  void processEvents() override {}
  QStringList messages;
  std::vector<Icon> icons;
};

// One configuration row: point type, point number (from 1), parameter, value.
struct Row {
  int pointType, pointNumber, parameter;
  QString value;
};

class FlagshipFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(testdb::copyBuiltDatabases(dir.path()));
    for (const QString& n : QDir(dir.path()).entryList(QDir::Files))
      QFile::setPermissions(path(n), QFile::ReadOwner | QFile::WriteOwner);
    component.setHost(&host);
    component.setAppPath(dir.path());
  }
  QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }

  // An EFM file of `kivType` with the configuration rows and the SQL `extra`
  // (alarms, events, segments) run after.
  QString efm(const QString& name, int kivType, const std::vector<Row>& rows, const QString& extra = {},
              const QString& firmware = QStringLiteral("W68001X    Ver3.30"),
              const QString& uploaded = QStringLiteral("2007-12-31 23:59:58"),
              const QString& who = QStringLiteral("LOI")) {
    const QString file = path(name);
    QFile::remove(file);
    EXPECT_TRUE(QFile::copy(testdb::builtDatabase(QStringLiteral("db960.mdb")), file));
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    QString sql = QStringLiteral(
                      "INSERT INTO tKivHeader (KivType, KivAddress, KivGroup) VALUES (%1, 1, 2);"
                      "INSERT INTO tFileInformation (FirmwareVersionAtCreate, FileType) VALUES ('%2', 'efm');"
                      "INSERT INTO tConfigHeader (KivHeaderID, Operator, TimeUploaded) VALUES (1, '%3', '%4');"
                      "INSERT INTO tConfig (ConfigHeaderID, Config, Position) VALUES (1, zeroblob(64), zeroblob(160));")
                      .arg(kivType)
                      .arg(firmware, who, uploaded);
    for (const Row& r : rows) {
      QString v = r.value;
      v.replace(QLatin1Char('\''), QStringLiteral("''"));
      sql += QStringLiteral("INSERT INTO tConfigData (ConfigHeaderID, PointType, PointNumber, Parameter, Value) "
                            "VALUES (1, %1, %2, %3, '%4');")
                 .arg(r.pointType)
                 .arg(r.pointNumber)
                 .arg(r.parameter)
                 .arg(v);
    }
    exec(file, sql + extra);
    return file;
  }
  // Opens the file in the component as the conversion window does.
  bool open(const QString& file) {
    component.setEfmFileName(file);
    QStringList meters;
    bool valid = false;
    component.EfmFileOpen(meters, valid);
    return valid;
  }
  // Replaces the cross-reference of the folder's Dorvex.mdb by the test's rows.
  void useXref(const QString& qxrefValues, const QString& xrefValues = {}) {
    QString sql = QStringLiteral("DELETE FROM tXrefData_971; DELETE FROM tXref_971;");
    if (!qxrefValues.isEmpty())
      sql += QStringLiteral("INSERT INTO tXrefData_971 (Type, Type971, Parm971, Logical971, ConversionId, Parm, Length, "
                            "DataType) VALUES ") + qxrefValues + QLatin1Char(';');
    if (!xrefValues.isEmpty())
      sql += QStringLiteral("INSERT INTO tXref_971 (PointType960, Parameter960, PointType610, Parameter610, "
                            "ConversionId) VALUES ") + xrefValues + QLatin1Char(';');
    exec(path(QStringLiteral("Dorvex.mdb")), sql);
  }
  // The whole run into `name` (.DET or .AGA added); its bytes.
  QByteArray convert(const QString& name, QVariant* result = nullptr) {
    component.setSaveFileName(path(name));
    const QVariant r = component.startConv();
    if (result) *result = r;
    const QString det = path(name + QStringLiteral(".DET")), aga = path(name + QStringLiteral(".AGA"));
    return contents(QFile::exists(det) ? det : aga);
  }

  QTemporaryDir dir;
  RecordingHost971 host;
  dorvex::ctlDorvex component;
};

}  // namespace convtest
