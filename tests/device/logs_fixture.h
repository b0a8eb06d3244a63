// Shared pieces of the log, header and data-file tests: a view of a chosen
// device type whose metadata holds that type's dictionary (no device behind
// it), raw record builders of both families, and a grid and viewer window
// that record what the log reads write and can ask to close mid-read.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <memory>

#include "common/scoped_test_context.h"
#include "common/pointer_view.h"
#include "common/test_databases.h"
#include "device/cls_kiv.h"
#include "device/cls_kiv_data.h"
#include "device/kiv_log_support.h"
#include "dictionary/data_environments.h"
#include "dictionary/databases.h"
#include "dictionary/db_support.h"
#include "dictionary/view_access.h"
#include "link/hex_conversion.h"
#include "ui/interaction.h"

namespace logtest {

using KivReadWriteSupport::LogGrid;
using KivReadWriteSupport::LogReadWindow;

using DictionaryView = testview::PointerView;

// Copies of the built databases, opened as the program's, and a view of one
// device type with its dictionary.
class DictionaryTest : public ::testing::Test {
  // The test's own program context, released after everything the test holds.
  testctx::ScopedTestContext context_;

 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(testdb::copyBuiltDatabases(dir.path()));
    openProgramDatabases(dir.path());
    messages = ui::installScriptedInteraction();
  }
  void TearDown() override {
    view.reset();
    kiv.reset();
    data.reset();
    endDataEnvironments();
    closeProgramDatabases();
  }

  void useType(qint16 kivType, const QString& version) {
    data = std::make_shared<clsKivData>();
    data->KivType = kivType;
    data->KivProtocolVersion = version;
    kiv = std::make_unique<clsKiv>();
    kiv->ConfigData(data);
    data->rsKivParameters = DbSupport::GetKivParameterDef(*data);
    data->rsKivPointTypes = DbSupport::GetKivPointTypes(*data);
    view = std::make_unique<DictionaryView>(kiv.get(), data.get());
  }

  QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }

  QTemporaryDir dir;
  std::shared_ptr<ui::ScriptedInteraction> messages;
  std::shared_ptr<clsKivData> data;
  std::unique_ptr<clsKiv> kiv;
  std::unique_ptr<DictionaryView> view;
};

inline QByteArray le32(quint32 v) {
  QByteArray b;
  for (int i = 0; i < 4; ++i) b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
  return b;
}

inline QByteArray f32(float v) {
  QByteArray b(4, '\0');
  HexConversion::put_F4(HexConversion::byteSpan(b), 0, v);
  return b;
}

// An older-family record: kind, parameter, the time fields, then bytes 8 on.
inline QByteArray olderRecord(int kind, int parameter, int year, int month, int day, int hour, int minute, int second,
                              const QByteArray& from8 = {}, int length = 22) {
  QByteArray r;
  for (int v : {kind, parameter, second, minute, hour, day, month, year}) r.append(static_cast<char>(v));
  r.append(from8);
  return r.leftJustified(length, '\0', true);
}

// A flagship record: type, time, then bytes 5 on.
inline QByteArray flagshipRecord(int type, quint32 time, const QByteArray& from5 = {}, int length = 22) {
  QByteArray r(1, static_cast<char>(type));
  r.append(le32(time));
  r.append(from5);
  return r.leftJustified(length, '\0', true);
}

inline std::span<const std::uint8_t> bytesOf(const QByteArray& b) { return HexConversion::byteSpan(b); }

class RecordingGrid : public LogGrid {
 public:
  void setTextMatrix(int row, int col, const QString& text) override {
    cells[{row, col}] = text;
    maxRow = std::max(maxRow, row);
  }
  void setRows(int r) override { rows = r; }
  QString cell(int row, int col) const {
    auto it = cells.find({row, col});
    return it == cells.end() ? QString() : it->second;
  }
  std::map<std::pair<int, int>, QString> cells;
  int rows = -1;
  int maxRow = 0;
};

// A viewer window; it asks to close once `closeAfterRows` grid rows were written.
class RecordingWindow : public LogReadWindow {
 public:
  bool m_AskedToClose() const override {
    return closeAfterRows >= 0 && grid.maxRow >= closeAfterRows;
  }
  void m_BusyReading(bool busy) override { busyReading = busy; }
  LogGrid& MSHFlexGrid() override { return grid; }
  RecordingGrid grid;
  int closeAfterRows = -1;
  bool busyReading = true;
};

}  // namespace logtest
