// Fixture of the identification tests: the device object fixture with a
// private copy of the built databases (building a Kiv960 dictionary rewrites
// rows of kiv.mdb), and a simulated device that plays a persona.
#pragma once

#include "device_fixture.h"

#include "sim_personas.h"
#include "sim_points.h"
#include "sim_user_data.h"

#include "db/connection.h"
#include "db/recordset.h"
#include "device/kiv_identify.h"
#include "directory/connect_notes.h"
#include "dictionary/user_data_points.h"

#include <QDir>
#include <QTemporaryDir>

namespace identifytest {

class IdentifyTest : public devicetest::DeviceTest {
 protected:
  void SetUp() override {}

  void TearDown() override {
    devicetest::DeviceTest::TearDown();
    closeProgramDatabases();
    app::options().setAppTypeId(0);
  }

  // A simulated device playing `persona`, a device object with fresh metadata, a fresh dictionary copy.
  void start(const kivsim::Persona& persona) {
    setUpDevice(persona.reportedType);
    data->KivType = 0;
    dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir->isValid());
    ASSERT_TRUE(testdb::copyBuiltDatabases(dir->path()));
    closeProgramDatabases();
    openProgramDatabases(dir->path());
    store = std::make_unique<kivsim::PointStore>();
    userData = std::make_unique<kivsim::UserData>();
    kivsim::applyPersona(*device, *store, *userData, persona, QDir(dir->path()).filePath(QStringLiteral("kiv.mdb")));
  }

  // Rows of the scratch table of user parameter definitions, ordered by parameter.
  QList<QStringList> userParameterRows() {
    db::Recordset rs;
    rs.Open(data->UserDataPoints()->cnUdpDb(),
            QStringLiteral("SELECT PointType, Parameter, Access, DataType, Length, Abbrev, Name FROM tParametersUserData "
                           "ORDER BY Parameter"));
    QList<QStringList> rows;
    for (; !rs.Eof(); rs.MoveNext()) {
      QStringList row;
      for (int i = 0; i < 7; ++i) row << rs.Fields(i).Value().text();
      rows << row;
    }
    return rows;
  }

  // The data bytes of every request of one opcode, in order.
  QList<QByteArray> requestData(int opcode) const {
    QList<QByteArray> out;
    for (const QByteArray& r : sim->requests()) {
      if (static_cast<std::uint8_t>(r[frame::kPosOpcode]) == opcode)
        out << r.mid(frame::kPosData, static_cast<std::uint8_t>(r[frame::kPosDataLength]));
    }
    return out;
  }

  // What a person is told once the connect has said what identification
  // noted (as the connect does, after it): every message so far.
  QStringList told() {
    tellConnectNotes(TakeConnectNotes(*kiv));
    return messages->texts();
  }

  std::unique_ptr<QTemporaryDir> dir;
};

}  // namespace identifytest
