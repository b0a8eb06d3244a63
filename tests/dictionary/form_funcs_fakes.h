// Test doubles for the value and TLP conversions: a view with a scripted
// Config object and metadata, a small dictionary held in a SQLite file, the
// view list, the recorded messages and a locale switch.
#pragma once

#include <QLocale>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <vector>

#include "common/config_source_double.h"
#include "db/connection.h"
#include "common/service_fakes.h"
#include "db/recordset.h"
#include "dictionary/config_data_store.h"
#include "dictionary/config_reply_cache.h"
#include "dictionary/config_source.h"
#include "dictionary/view_access.h"
#include "ui/interaction.h"

namespace fftest {

// A Config object with a point position table: entry i holds the point type
// of device point i. Logical points count from 1.
class FakeConfig : public testsupport::ConfigSourceDouble {
 public:
  std::map<qint16, qint16> numPoints;
  std::vector<qint16> positions;
  bool lastConvert = false;

  qint16 NumPoints(qint16 iPointType, bool bConvert) override {
    lastConvert = bConvert;
    const auto it = numPoints.find(iPointType);
    return it == numPoints.end() ? 0 : it->second;
  }
  // A recognisable number: the logical point plus 100.
  qint16 IoPointNumber(qint16, qint16 iLogicalPoint) override { return static_cast<qint16>(iLogicalPoint + 100); }
  qint16 LogicalPointNumber(qint16 iPointType, qint16 iIoPointNumber) override {
    if (iIoPointNumber < 0 || iIoPointNumber >= static_cast<qint16>(positions.size())) return 0;
    if (positions[iIoPointNumber] != iPointType) return 0;
    qint16 rank = 0;
    for (qint16 i = 0; i <= iIoPointNumber; ++i) {
      if (positions[i] == iPointType) ++rank;
    }
    return rank;
  }
  QString PhysicalLocation(qint16, qint16 iPointType, qint16 iLogical) override {
    qint16 rank = 0;
    for (qint16 p = 0; p < static_cast<qint16>(positions.size()); ++p) {
      if (positions[p] == iPointType && ++rank == iLogical) {
        return QString(QChar(65 + p / 16)) + QString::number(p % 16 + 1);
      }
    }
    return QString();
  }
  rt::Outcome ReadValues(ParameterList&) override { return -1; }
  rt::Outcome WriteValues(const ParameterList&) override { return qint16(-1); }
};

// Metadata that keeps a configuration reply (the members of a view's
// metadata the conversions read).
class FakeConfigData : public ConfigDataStore, public ConfigReplyCache {
 public:
  std::uint8_t KivConfig(int index) const override {
    return index >= 0 && index < reply.size() ? static_cast<std::uint8_t>(reply[index]) : 0;
  }
  void StoreKivConfig(std::span<const std::uint8_t> frame) override {
    reply = QByteArray(reinterpret_cast<const char*>(frame.data()), static_cast<qsizetype>(frame.size()));
  }
  std::uint8_t PointTypePosition(int) const override { return 0; }
  void StorePointTypePosition(std::span<const std::uint8_t>) override {}
  QByteArray reply;
};

class FakeView : public ViewAccess {
 public:
  explicit FakeView(qint16 kivType = 6) : kivType_(kivType) { data.KivType = kivType; }
  qint16 ViewType() const override { return kViewOnline; }
  qint16 KivType() const override { return kivType_; }
  QString KivProtocolVersion() const override { return data.KivProtocolVersion; }
  ConfigSource* Config() const override { return &config; }
  ConfigDataStore* ConfigData() const override { return &data; }

  // Byte 10 of the configuration reply: 2 gives 8 points per module.
  void setPointsPerModule(int perModule) {
    QByteArray reply(32, '\0');
    reply[10] = perModule == 8 ? 2 : 0;
    data.reply = reply;
  }

  mutable FakeConfig config;
  mutable FakeConfigData data;

 private:
  qint16 kivType_;
};

// Point types and parameters with the columns of the view's dictionary recordsets.
class FakeDictionary {
 public:
  FakeDictionary() {
    connection.open(dir.filePath(QStringLiteral("dictionary.db")), db::OpenMode::Create);
    connection.executeScript(QStringLiteral(
        "CREATE TABLE tPointTypes (PointType INTEGER, Description TEXT, Abbrev TEXT);"
        "CREATE TABLE tParameters (PointType INTEGER, Parameter INTEGER, Name TEXT, Access TEXT,"
        " DataType TEXT, Length INTEGER, Abbrev TEXT, Method INTEGER, Value1 REAL, Value2 REAL,"
        " LowType INTEGER, LowLimit REAL, HighType INTEGER, HighLimit REAL);"
        "CREATE TABLE tExtraFstParameters (PointType INTEGER, Parameter INTEGER, Name TEXT, Abbrev TEXT);"));
  }
  void pointType(int type, const QString& abbrev, const QString& description = QStringLiteral("Points")) {
    connection.execute(QStringLiteral("INSERT INTO tPointTypes VALUES (?, ?, ?)"), {type, description, abbrev});
  }
  void parameter(int type, int parameter, const QString& abbrev, const QString& name = QStringLiteral("Value")) {
    connection.execute(QStringLiteral("INSERT INTO tParameters (PointType, Parameter, Name, Access, DataType, Length,"
                                      " Abbrev) VALUES (?, ?, ?, 'R/W', 'FL', 4, ?)"),
                       {type, parameter, name, abbrev});
  }
  void extraFstParameter(int type, int parameter, const QString& abbrev) {
    connection.execute(QStringLiteral("INSERT INTO tExtraFstParameters VALUES (?, ?, 'FST', ?)"),
                       {type, parameter, abbrev});
  }
  // Opens the recordsets as the view's dictionary.
  void install(ConfigDataStore& data, bool withExtraFst = false) {
    data.rsKivPointTypes =
        open(QStringLiteral("SELECT PointType, Description, Abbrev FROM tPointTypes ORDER BY PointType"));
    data.rsKivParameters = open(QStringLiteral("SELECT * FROM tParameters ORDER BY PointType, Parameter"));
    if (withExtraFst) data.rsExtraFstParameters = open(QStringLiteral("SELECT * FROM tExtraFstParameters"));
    data.LastPointType = -99;
  }

  QTemporaryDir dir;
  db::Connection connection;

 private:
  std::shared_ptr<db::Recordset> open(const QString& sql) {
    auto rs = std::make_shared<db::Recordset>();
    rs->Open(connection, sql);
    return rs;
  }
};

// Installs a view list for one test and removes it afterwards.
struct ViewList {
  explicit ViewList(std::vector<ViewAccess*> views, ViewAccess* active) {
    setViewListAccess(testsvc::viewList([active] { return active; }, [n = static_cast<int>(views.size())] { return n; }));
  }
  ViewList() : ViewList({}, nullptr) {}
  ~ViewList() { setViewListAccess(nullptr); }
};

// A fresh scripted interaction whose messages the test reads.
inline std::shared_ptr<ui::ScriptedInteraction> recordMessages() { return ui::installScriptedInteraction(); }

// Sets the default locale for one test and restores the C locale afterwards.
struct LocaleGuard {
  explicit LocaleGuard(const QLocale& locale) { QLocale::setDefault(locale); }
  ~LocaleGuard() { QLocale::setDefault(QLocale::c()); }
};

inline QLocale german() { return QLocale(QLocale::German, QLocale::Germany); }

}  // namespace fftest
