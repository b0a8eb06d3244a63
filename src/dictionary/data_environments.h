// The two program-wide data environments: named connections and recordsets
// that the rest of the program shares. DataEnv1 works on the dictionary
// kiv.mdb (FST command lists, unit captions, range limits of the flagship
// series, alarm and event texts); DataEnv2 on the user database kiv_user.mdb
// (the device directory's tables). Each is created on first use and lives
// until the program ends; tests reset them.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "db/connection.h"
#include "db/recordset.h"
#include "runtime/failure.h"

#include <optional>

class DataEnvironment1 {
 public:
  // Opens kiv.mdb (gKivDbFile()) with rsGasUnits and rsRange_960, and reads the
  // alarm and event texts into memory. A failing step shows nothing: the
  // next step runs, and the first failure is kept (startFailure) for the
  // start-up to tell.
  DataEnvironment1();
  ~DataEnvironment1();
  DataEnvironment1(const DataEnvironment1&) = delete;
  DataEnvironment1& operator=(const DataEnvironment1&) = delete;

  db::Connection cnnKivDB;
  // Parameter (unit code), English, Metric; open for the object's life.
  db::Recordset rsGasUnits;
  // PointType, Parameter, Low, High of the stored query qRange_960; open for the object's life.
  db::Recordset rsRange_960;
  // Every column of tFstCommands ordered by CMD; opened by its user (openFstCommandList).
  db::Recordset rsFstCommandList;
  // The command picker's two levels, related by CategoryID: the categories
  // that have at least one command (CategoryID, Description), and every
  // command with its category (CategoryID, CMD, DESC). Opened by openFstCategories.
  db::Recordset rsFstCategories;
  db::Recordset rsFstCommands;

  void openFstCommandList();
  void openFstCategories();

  // The text of an alarm code: the code-th row, from 0, of the alarm texts in
  // code order; "" outside them.
  QString AlarmDescription960(qint16 iAlarmCode) const;
  // The text of an event code; "" for a code without a row of its own.
  QString EventDescription960(qint16 iEventCode) const;
  // Why a step of the opening failed (the first); none when all worked.
  const std::optional<rt::Failure>& startFailure() const { return startFailure_; }

 private:
  void loadAlarmTexts();
  void loadEventTexts();

  QStringList alarmDescriptions_;
  QStringList eventDescriptions_;
  qint16 lowestEventCode_ = 0;
  std::vector<int> eventIndex_;  // per code from the lowest: position in eventDescriptions_, -1 when none
  std::optional<rt::Failure> startFailure_;
};

class DataEnvironment2 {
 public:
  // Nothing opens before the device directory opens its first recordset.
  DataEnvironment2() = default;
  ~DataEnvironment2();
  DataEnvironment2(const DataEnvironment2&) = delete;
  DataEnvironment2& operator=(const DataEnvironment2&) = delete;

  // Opened on kiv_user.mdb (gUserDbFile()) by the first open below.
  db::Connection cnnKivUserDB;
  // The device directory's tables, whole and writable.
  db::Recordset rstCommDef;
  db::Recordset rstGroupDef;

  void openCommDef();
  void openGroupDef();

 private:
  void openConnection();
};

// The program's environments, held by the program context, each made on first use.
DataEnvironment1& DataEnv1();
DataEnvironment2& DataEnv2();
// Ends both environments, their recordsets and connections closed, as the
// program does at its end; a later use makes them anew.
void endDataEnvironments();
