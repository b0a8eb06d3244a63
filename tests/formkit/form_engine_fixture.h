// Shared fixture of the form engine tests: copies of the built databases
// (with a few range rows of the tests' own in the copy of kiv.mdb), a
// simulator session: a Kiv960 simulated on TCP loopback whose point store and
// the view's dictionary both know two user point types, a device object whose
// metadata belongs to a view of the tests that is the active view; and forms
// built in code.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QDir>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "common/pointer_view.h"
#include "common/form_service_fakes.h"
#include "common/service_fakes.h"
#include "common/scripted_services.h"
#include "common/sim_session.h"

#include "common/scoped_test_context.h"
#include "common/test_databases.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "device/cls_kiv.h"
#include "device/cls_kiv_data.h"
#include "formkit/bound_form.h"
#include "formkit/common_handlers.h"
#include "dictionary/config_data_store.h"
#include "dictionary/data_environments.h"
#include "dictionary/databases.h"
#include "dictionary/db_support.h"
#include "formkit/form_data.h"
#include "formkit/form_def.h"
#include "formkit/form_services.h"
#include "dictionary/parameter_values.h"
#include "dictionary/user_data_points.h"
#include "dictionary/view_access.h"
#include "link/cls_comm.h"
#include "link/frm_comm.h"
#include "link/hex_conversion.h"
#include "link/link_services.h"
#include "ui/clipboard.h"
#include "ui/interaction.h"
#include "ui/status_bar.h"

namespace formtest {

using testsim::kDevice;
using testsim::kDeviceGroup;
constexpr qint16 kKivType = 6;
inline const QString kVersion = QStringLiteral("3.30");

// The tests' user point types: 200 with three points, 201 with one.
constexpr qint16 kType = 200;
constexpr qint16 kSingle = 201;

struct UserParameter {
  qint16 parameter;
  const char* name;
  const char* access;
  const char* dataType;
  qint16 length;
  qint16 row;
  qint16 col;
  int conversionId = 0;  // 0: none
  int rangeCheckId = 0;
};

// Point type 200: one parameter of each kind the forms treat differently.
inline const std::vector<UserParameter>& typeParameters() {
  static const std::vector<UserParameter> p = {
      {0, "Point Tag ID", "R/W", "AC", 10, 0, 20},
      {1, "Value", "R/W", "FL", 4, 1, 20},
      {2, "Mode", "R/W", "UINT8", 1, 2, 20},
      {3, "Flags", "R/W", "BIN", 1, 3, 20},
      {4, "Scaled", "R/W", "UINT16", 2, 4, 20, 2},
      {5, "Offset", "R/W", "INT16", 2, 5, 20, 0, 3},
      {6, "Counter", "R/O", "UINT32", 4, 6, 20},
      {7, "Input", "R/W", "TLP", 3, 7, 20},
      {8, "Small", "R/W", "INT8", 1, 8, 20},
      {9, "Total", "R/W", "INT32", 4, 9, 20},
      {10, "Units", "R/W", "AC", 1, 1, 60},
      {11, "Big", "R/W", "DOUBLE", 8, 2, 60},
      {12, "Count", "R/W", "UINT32", 4, 3, 60},
  };
  return p;
}
inline const std::vector<UserParameter>& singleParameters() {
  static const std::vector<UserParameter> p = {
      {0, "Point Tag ID", "R/W", "AC", 10, 0, 20},
      {1, "Mode", "R/W", "UINT8", 1, 1, 20},
  };
  return p;
}

using TestView = testview::PointerView;

inline QByteArray floatBytes(float value) {
  QByteArray b(4, '\0');
  HexConversion::put_F4(HexConversion::byteSpan(b), 0, value);
  return b;
}

// Little-endian bytes of a whole number.
inline QByteArray intBytes(qint64 value, int length) {
  QByteArray b;
  for (int i = 0; i < length; ++i) b.append(static_cast<char>((value >> (8 * i)) & 0xFF));
  return b;
}

class FormEngineTest : public ::testing::Test,
    protected testctx::ScopedTestContext, protected testui::ScriptedServices<>, protected testsim::SimSession {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(testdb::copyBuiltDatabases(dir.path()));
    addRangeRows();
    addDictionaryRows(QDir(dir.path()).filePath(QStringLiteral("kiv.mdb")));
    openProgramDatabases(dir.path());
    installScriptedServices();
    ui::clipboardClear();

    startDevice(static_cast<std::uint8_t>(kKivType));
    typePoints(QDir(dir.path()).filePath(QStringLiteral("kiv.mdb")), kKivType, kVersion);

    newDeviceObject(kKivType, kVersion);
    view = std::make_shared<TestView>(kiv.get(), data.get());
    data->mParentView(view.get());
    setViewListAccess(testsvc::viewList([this] { return static_cast<ViewAccess*>(view.get()); }, [] { return 1; }));

    defineUserPointType(1, kType, QStringLiteral("Test Points"), typeParameters());
    defineUserPointType(2, kSingle, QStringLiteral("Single Point"), singleParameters());
    loadDictionary();
    FormServices::setPointTagSource(testsvc::pointTags([](ViewAccess*, qint16 pointType, qint16 n, QStringList& tags) {
      for (int i = 1; i <= n; ++i) tags << (i == 2 ? QString() : QStringLiteral("TAG%1").arg(i));
      return true;
    }));

    ASSERT_TRUE(openTcpLink());
    ASSERT_TRUE(device->setNumPoints(kType, 3));
    ASSERT_TRUE(device->setNumPoints(kSingle, 1));
    frame::Buffer rx{};
    int rxLen = 0;
    ASSERT_EQ(kiv->ReadConfig(rx, rxLen, true), 0);
    ASSERT_EQ(kiv->NumPoints(kType), 3);
    sim->clearRequests();
    messages->clear();
  }

  void TearDown() override {
    for (auto& f : forms) {
      if (!f) continue;
      // A form still refusing its close at the end of a test goes all the same.
      if (!f->Unload()) delete f.get();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setViewListAccess(nullptr);
    unloadCommForm();
    if (data) data->mParentView(nullptr);
    view.reset();
    endSession();
    endDataEnvironments();
    closeProgramDatabases();
  }

  // Further rows a test adds to the copy of kiv.mdb before the device and its view are typed by it.
  virtual void addDictionaryRows(const QString& kivMdb) { (void)kivMdb; }

  // Range rows of the tests in the copy of kiv.mdb: point type 117
  // parameters 201 to 203 with an exclusive low limit, a low limit only,
  // and both limits.
  void addRangeRows() {
    db::Connection kivDb;
    kivDb.open(QDir(dir.path()).filePath(QStringLiteral("kiv.mdb")));
    kivDb.execute(QStringLiteral("INSERT INTO tRange (RangeCheckID, LowType, LowLimit, HighType, HighLimit) VALUES "
                                 "(9001, 1, 0, 0, 10), (9002, 0, 5, NULL, NULL), (9003, 0, 0, 0, 90)"));
    kivDb.execute(QStringLiteral("INSERT INTO tParameters (PointType, Parameter, Name, Access, DataType, Length, "
                                 "RangeCheckID) VALUES (117, 201, 'Test A', 'R/W', 'FL', 4, 9001), "
                                 "(117, 202, 'Test B', 'R/W', 'FL', 4, 9002), (117, 203, 'Test C', 'R/W', 'FL', 4, 9003)"));
    // Linked to another device type of the series, so the tests' own device keeps its dictionary.
    kivDb.execute(QStringLiteral("INSERT INTO tLinkParameterKivTypeVersion (ParameterID, KivTypeID, KivVersionID) "
                                 "SELECT p.ParameterID, 11, (SELECT MIN(KivVersionID) FROM tKivVersion WHERE KivTypeID = 11) "
                                 "FROM tParameters p WHERE p.PointType = 117 AND p.Parameter > 200"));
  }

  void defineUserPointType(qint16 index, qint16 pointType, const QString& description,
                           const std::vector<UserParameter>& parameters) {
    clsUserDataPoints& points = *data->UserDataPoints();
    std::shared_ptr<clsUserDataPoint> point =
        points.Add(QStringLiteral("K%1").arg(pointType), pointType, description, static_cast<qint16>(parameters.size()));
    ASSERT_TRUE(point);
    // As the device readers do: the collection's entry carries the type.
    point->PointType = pointType;
    point->Description = description;
    point->NumberOfParameters = static_cast<qint16>(parameters.size());
    std::vector<kivsim::ParameterDef> defs;
    for (const UserParameter& p : parameters) {
      UserParameterDef v;
      v[0] = pointType;
      v[1] = p.length;
      v[2] = 0;
      v[3] = QString::fromLatin1(p.access);
      v[4] = QString::fromLatin1(p.dataType);
      v[5] = p.row;
      v[6] = p.col;
      v[7] = p.parameter;
      v[8] = QStringLiteral("P%1").arg(p.parameter);
      v[9] = QString::fromLatin1(p.name);
      points.StoreParameterDef_960(index, v);
      if (p.conversionId || p.rangeCheckId) {
        points.cnUdpDb().execute(
            QStringLiteral("UPDATE tParametersUserData SET ConversionID = ?, RangeCheckID = ? "
                           "WHERE PointType = ? AND Parameter = ?"),
            {p.conversionId ? db::Value(p.conversionId) : db::Value(), p.rangeCheckId ? db::Value(p.rangeCheckId) : db::Value(),
             pointType, p.parameter});
      }
      defs.push_back({p.parameter, QString::fromLatin1(p.dataType), p.length});
    }
    store->definePointType(pointType, defs);
  }

  void loadDictionary() {
    data->rsKivParameters = DbSupport::GetKivParameterDef(*data);
    data->rsKivPointTypes = DbSupport::GetKivPointTypes(*data);
    data->LastPointType = -99;
  }

  // A value in the device, point counted from 1.
  void setValue(qint16 pointType, qint16 point, qint16 parameter, const QByteArray& bytes) {
    ASSERT_TRUE(store->setValue(pointType, point - 1, parameter, bytes)) << parameter;
  }
  QByteArray value(qint16 pointType, qint16 point, qint16 parameter) const {
    return store->value(pointType, point - 1, parameter);
  }
  QByteArray text(const char* t, int length) const { return QByteArray(t).leftJustified(length, '\0', true); }

  // A bound form of the tests, unloaded at the end.
  template <class T = BoundForm, class... A>
  T* makeForm(A&&... args) {
    T* f = new T(std::forward<A>(args)...);
    f->mParentView = view;
    forms.emplace_back(f);
    return f;
  }

  QTemporaryDir dir;
  std::shared_ptr<TestView> view;
  std::vector<ui::FormRef<BoundForm>> forms;
};

}  // namespace formtest
