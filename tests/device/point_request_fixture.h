// Shared fixture of the parameter-list and whole-point tests: copies of the
// built databases, a device object whose metadata holds the dictionary of a
// Kiv960 at version 3.30 and belongs to a view of its own, and a simulator
// session: a simulated device of the same type and version with its point
// store, and a TCP loopback link between them. Helpers lay out the request
// frames the tests expect, value bytes, and user point types known to both
// sides.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "common/scoped_test_context.h"
#include "common/pointer_view.h"
#include "common/scripted_services.h"
#include "common/sim_session.h"

#include "common/test_databases.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "device/cls_kiv.h"
#include "device/cls_kiv_data.h"
#include "device/point_tag_refresh.h"
#include "dictionary/config_data_store.h"
#include "dictionary/databases.h"
#include "dictionary/db_support.h"
#include "dictionary/user_data_points.h"
#include "dictionary/view_access.h"
#include "link/cls_comm.h"
#include "link/frame.h"
#include "link/frm_comm.h"
#include "link/link_services.h"
#include "link/hex_conversion.h"
#include "ui/interaction.h"
#include "ui/status_bar.h"

namespace pointtest {

using testsim::kDevice;
using testsim::kDeviceGroup;
using testsim::kProgram;
using testsim::kProgramGroup;
constexpr qint16 kKivType = 6;
inline const QString kVersion = QStringLiteral("3.30");

using TestView = testview::PointerView;

// A request frame from the program to the device, as the device receives it.
inline QByteArray requestFrame(std::uint8_t opcode, const QByteArray& data) {
  return frame::build(kDevice, kDeviceGroup, kProgram, kProgramGroup, opcode, data);
}

inline QByteArray floatBytes(float value) {
  QByteArray b(4, '\0');
  HexConversion::put_F4(HexConversion::byteSpan(b), 0, value);
  return b;
}

inline QByteArray textBytes(const QByteArray& text, int length) {
  return text.leftJustified(length, ' ', true);
}

class PointRequestTest : public ::testing::Test,
    protected testctx::ScopedTestContext, protected testui::ScriptedServices<>, protected testsim::SimSession {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testdb::openDatabaseCopies(dir));
    installScriptedServices();
    unloadCommForm();
    app::linkState().setAuditLogDownload(false);

    startDevice(static_cast<std::uint8_t>(kKivType));
    typePoints(QDir(dir.path()).filePath(QStringLiteral("kiv.mdb")), kKivType, kVersion);

    newDeviceObject(kKivType, kVersion);
    view = std::make_unique<TestView>(kiv.get(), data.get());
    data->mParentView(view.get());
    loadDictionary();

    ASSERT_TRUE(openTcpLink());
    sim->clearRequests();
    messages->clear();
  }

  void TearDown() override {
    setPointTagRefresh(nullptr);
    unloadCommForm();
    if (data) data->mParentView(nullptr);
    view.reset();
    endSession();
    closeProgramDatabases();
  }

  // (Re)builds the view's dictionary from kiv.mdb and the user point types.
  void loadDictionary() {
    data->rsKivParameters = DbSupport::GetKivParameterDef(*data);
    data->rsKivPointTypes = DbSupport::GetKivPointTypes(*data);
    data->LastPointType = -99;
  }

  // A user point type that both the program's dictionary and the device know,
  // its parameters numbered from 0.
  void defineUserPointType(int pointType, const std::vector<kivsim::ParameterDef>& parameters) {
    db::Connection& udp = data->UserDataPoints()->cnUdpDb();
    for (std::size_t i = 0; i < parameters.size(); ++i) {
      udp.execute(QStringLiteral("INSERT INTO tParametersUserData (UdpIndex, PointType, Parameter, Access, Name, "
                                 "DataType, Length, Abbrev) VALUES (1, ?, ?, 'R/W', ?, ?, ?, ?)"),
                  {pointType, static_cast<int>(i), QStringLiteral("User %1").arg(i), parameters[i].dataType,
                   parameters[i].length, QStringLiteral("U%1").arg(i)});
    }
    store->definePointType(pointType, parameters);
    loadDictionary();
  }

  static std::vector<kivsim::ParameterDef> repeated(int count, const QString& dataType, int length) {
    return std::vector<kivsim::ParameterDef>(static_cast<std::size_t>(count), kivsim::ParameterDef{0, dataType, length});
  }

  QList<QByteArray> requests() const { return sim->requests(); }

  QTemporaryDir dir;
  std::unique_ptr<TestView> view;
};

}  // namespace pointtest
