// The program-wide data environments on kiv.mdb and kiv_user.mdb.
#include "dictionary/data_environments.h"

#include <memory>

#include "app/program_context.h"
#include "dictionary/databases.h"
#include "runtime/error.h"
#include "runtime/failure.h"

#include <QFileInfo>

namespace {

std::unique_ptr<DataEnvironment1>& env1() {
  // Held by the program context.
  struct Slot {
    using Value = std::unique_ptr<DataEnvironment1>;
  };
  return app::slot<Slot>();
}

std::unique_ptr<DataEnvironment2>& env2() {
  // Held by the program context.
  struct Slot {
    using Value = std::unique_ptr<DataEnvironment2>;
  };
  return app::slot<Slot>();
}

// Runs one step of an initialisation; the first failure is kept in `first`
// and the next step runs.
template <typename Step>
void step(std::optional<rt::Failure>& first, const char* place, Step&& body) {
  try {
    body();
  } catch (const rt::Error& e) {
    if (!first)
      first = rt::failureOfReadError(e, QString::fromLatin1(place),
                                     QStringLiteral("The parameter dictionary \"%1\"").arg(QFileInfo(gKivDbFile()).fileName()));
  }
}

constexpr const char* kEnv1Place = "DataEnv1:Initialize Error ";

}  // namespace

DataEnvironment1::DataEnvironment1() {
  step(startFailure_, kEnv1Place, [this] { cnnKivDB.open(gKivDbFile(), db::OpenMode::ReadOnly); });
  step(startFailure_, kEnv1Place, [this] {
    rsGasUnits.Open(cnnKivDB, QStringLiteral("SELECT Parameter, English, Metric FROM tUnits ORDER BY Parameter"));
  });
  step(startFailure_, kEnv1Place, [this] { rsRange_960.Open(cnnKivDB, QStringLiteral("SELECT * FROM qRange_960")); });
  step(startFailure_, kEnv1Place, [this] { loadAlarmTexts(); });
  step(startFailure_, kEnv1Place, [this] { loadEventTexts(); });
}

DataEnvironment1::~DataEnvironment1() {
  rsRange_960.Close();
  rsGasUnits.Close();
  rsFstCommandList.Close();
  rsFstCategories.Close();
  rsFstCommands.Close();
  cnnKivDB.close();
}

void DataEnvironment1::loadAlarmTexts() {
  // Read once into memory: decoding a device's alarm log needs no database.
  db::Connection alarms(gKivDbFile(), db::OpenMode::ReadOnly);
  db::Recordset rs;
  rs.Open(alarms, QStringLiteral("SELECT AlarmCode, Description FROM tAlarmCodes ORDER BY AlarmCode"));
  for (; !rs.Eof(); rs.MoveNext()) alarmDescriptions_ << rs.Fields(1).Value().text();
}

void DataEnvironment1::loadEventTexts() {
  db::Connection events(gKivDbFile(), db::OpenMode::ReadOnly);
  db::Recordset rs;
  rs.Open(events, QStringLiteral("SELECT EventCode, Description FROM tEventCodes ORDER BY EventCode"));
  for (int position = 0; !rs.Eof(); rs.MoveNext(), ++position) {
    eventDescriptions_ << rs.Fields(1).Value().text();
    const qint64 code = rs.Fields(0).Value().toLongLong();
    if (code < -32768 || code > 32767) throw rt::Error(rt::kOverflow);
    if (position == 0) lowestEventCode_ = static_cast<qint16>(code);
    const qint64 offset = code - lowestEventCode_;
    if (offset < 0) continue;  // the rows come in code order: never below the first
    if (offset >= static_cast<qint64>(eventIndex_.size())) eventIndex_.resize(static_cast<size_t>(offset) + 1, -1);
    eventIndex_[static_cast<size_t>(offset)] = position;
  }
}

void DataEnvironment1::openFstCommandList() {
  rsFstCommandList.Open(cnnKivDB, QStringLiteral("SELECT * FROM tFstCommands ORDER BY CMD"));
}

void DataEnvironment1::openFstCategories() {
  rsFstCategories.Open(cnnKivDB, QStringLiteral("SELECT DISTINCT c.CategoryID AS CategoryID, c.Description AS Description "
                                                "FROM tFstCommandCategories AS c "
                                                "JOIN tFstCommands AS f ON f.CategoryID = c.CategoryID "
                                                "ORDER BY c.CategoryID"));
  rsFstCommands.Open(cnnKivDB, QStringLiteral("SELECT f.CategoryID AS CategoryID, f.CMD AS CMD, f.\"DESC\" AS \"DESC\" "
                                              "FROM tFstCommands AS f "
                                              "JOIN tFstCommandCategories AS c ON c.CategoryID = f.CategoryID "
                                              "ORDER BY f.CategoryID, f.CMD"));
}

QString DataEnvironment1::AlarmDescription960(qint16 iAlarmCode) const {
  if (iAlarmCode < 0 || iAlarmCode >= alarmDescriptions_.size()) return QString();
  return alarmDescriptions_.at(iAlarmCode);
}

QString DataEnvironment1::EventDescription960(qint16 iEventCode) const {
  const int offset = iEventCode - lowestEventCode_;
  if (offset < 0 || offset >= static_cast<int>(eventIndex_.size())) return QString();
  const int position = eventIndex_[static_cast<size_t>(offset)];
  // A code inside the range without a row of its own has no text.
  if (position < 0 || position >= eventDescriptions_.size()) return QString();
  return eventDescriptions_.at(position);
}

DataEnvironment2::~DataEnvironment2() {
  rstCommDef.Close();
  rstGroupDef.Close();
  cnnKivUserDB.close();
}

void DataEnvironment2::openConnection() {
  if (!cnnKivUserDB.isOpen()) cnnKivUserDB.open(gUserDbFile(), db::OpenMode::ReadWrite);
}

void DataEnvironment2::openCommDef() {
  openConnection();
  rstCommDef.openTable(cnnKivUserDB, QStringLiteral("tCommDef"), db::CursorKind::Static, db::LockKind::Optimistic);
}

void DataEnvironment2::openGroupDef() {
  openConnection();
  rstGroupDef.openTable(cnnKivUserDB, QStringLiteral("tGroupDef"), db::CursorKind::Static, db::LockKind::Optimistic);
}

DataEnvironment1& DataEnv1() {
  if (!env1()) env1() = std::make_unique<DataEnvironment1>();
  return *env1();
}

DataEnvironment2& DataEnv2() {
  if (!env2()) env2() = std::make_unique<DataEnvironment2>();
  return *env2();
}

void endDataEnvironments() {
  // Each out of its slot before it closes: a use while it closes makes a new one.
  std::unique_ptr<DataEnvironment2> second = std::move(env2());
  std::unique_ptr<DataEnvironment1> first = std::move(env1());
  second.reset();
  first.reset();
}
