// Every ready-made device of the simulator program saves headless: the
// program run as a script would run it (`/LOGIN /TCPIP /SAVE`) against
// `kivsim --persona <name>` connects, builds the tree, writes the file and
// ends with status 0; the file then holds every point the simulated device
// has, with the tags the persona gave them. Both programs run as child
// processes from a scratch folder of the test's own.
#include <gtest/gtest.h>

#include "child_program.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "common/simulator_program.h"
#include "common/test_databases.h"
#include "sim_keypad_personas.h"
#include "sim_personas.h"
#include "sim/sim_persona_device.h"

namespace {

const QStringList kDatabases{"kiv.mdb",     "kiv_user.mdb",         "db960.mdb",     "vantrel.mdw",
                             "vantrel_security.mdb", "display.mdb", "kiv_user_program.mdb", "Kiv_Types.mdb",
                             "hart.mdb"};

// The simulated device of a persona as the simulator program holds it: its
// point counts and the values of its points.
struct SimulatedDevice : simtest::PersonaDevice {
  explicit SimulatedDevice(const kivsim::Persona& p)
      : PersonaDevice(p, testdb::builtDatabase(QStringLiteral("kiv.mdb"))) {}
};

class PersonaSave : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch_.isValid());
    root = scratch_.path();
    ASSERT_TRUE(shelltest::makeChildFolders(root));
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("prog")));
    program = QDir(root).filePath(QStringLiteral("prog/vantrel"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VANTREL_PROGRAM), program));
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const QString& name : kDatabases) {
      const QString copy = QDir(root).filePath(QStringLiteral("prog/") + name);
      ASSERT_TRUE(QFile::copy(testdb::builtDatabase(name), copy));
      QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    }
    // The answer of the forms' binding check that the build ships beside them.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VANTREL_BINDING_CHECK),
                            QDir(root).filePath(QStringLiteral("prog/vantrel_binding_check.txt"))));
  }
  void TearDown() override { simprogram::stop(simulator); }

  // The simulator program holding the persona, on a TCP port it chooses; it
  // reads its dictionary beside itself, as the program does.
  void startSimulator(const QString& persona) {
    QString said;
    simprogram::start(simulator, {QStringLiteral("--persona"), persona, QStringLiteral("--no-pty")}, tcpPort, said);
  }

  // Runs the program with these arguments; its exit status, or -1 when it had to be stopped.
  int runProgram(const QStringList& arguments) {
    const shelltest::ChildRun run = shelltest::runChildProgram(program, root, arguments, 180000);
    errors = run.standardError + run.standardOutput;
    return run.status;
  }

  QString root;
  QString program;
  QString errors;
  QProcess simulator;
  quint16 tcpPort = 0;

 private:
  QTemporaryDir scratch_;
};

using testdb::rows;

TEST_P(PersonaSave, TheHeadlessSaveWritesEveryPointOfTheDevice) {
  const QString name = QString::fromStdString(GetParam());
  const std::optional<kivsim::Persona> persona = kivsim::namedPersona(name);
  ASSERT_TRUE(persona.has_value());
  startSimulator(name);
  // A device that reports type 9 is only taken under application identity 1.
  if (name == QLatin1String("type9")) {
    QFile ini(QDir(root).filePath(QStringLiteral("config/Vantrel/Vantrel.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[MdiFormInfo]\nAppTypeId=1\n");
  }
  const QString file = QDir(root).filePath(name + QStringLiteral(".960"));
  const int status = runProgram({QStringLiteral("/LOGIN:SUK:3846"), QStringLiteral("/TCPIP:127.0.0.1:%1").arg(tcpPort),
                                 QStringLiteral("/SAVE:") + file});
  ASSERT_EQ(status, 0) << errors.toStdString();
  ASSERT_TRUE(QFile::exists(file)) << errors.toStdString();

  // The device the simulator program holds, made again here.
  SimulatedDevice sim(*persona);
  EXPECT_EQ(rows(file, QStringLiteral("SELECT count(*) FROM tKivHeader")).value(0), QStringList{QStringLiteral("1")});
  // The whole configuration record, which the opening of a file requires
  // (a shorter one is refused as cut short).
  EXPECT_EQ(rows(file, QStringLiteral("SELECT DISTINCT length(Config) FROM tConfig")),
            QList<QStringList>{QStringList{QStringLiteral("255")}});

  // Every point type of the device's dictionary that it counts points of is
  // in the file with all its points, each with a row for every parameter
  // from 0 (but the device's own secrets); no other point type is.
  std::map<int, std::set<int>> saved;
  for (const QStringList& r : rows(file, QStringLiteral("SELECT DISTINCT PointType, PointNumber FROM tConfigData")))
    saved[r[0].toInt()].insert(r[1].toInt());
  std::map<int, std::set<int>> expected;
  for (int pointType = 0; pointType < 256; ++pointType) {
    if (!sim.store.hasPointType(pointType) || sim.store.parameterCount(pointType) == 0 || pointType == 92) continue;
    const int n = sim.device.numPoints(pointType);
    for (int point = 1; point <= n; ++point) expected[pointType].insert(point);
  }
  for (const auto& [pointType, points] : expected) {
    SCOPED_TRACE(QStringLiteral("point type %1").arg(pointType).toStdString());
    EXPECT_EQ(saved[pointType], points);
    for (const int point : points) {
      const QList<QStringList> params =
          rows(file, QStringLiteral("SELECT Parameter FROM tConfigData WHERE PointType = %1 AND PointNumber = %2 "
                                    "ORDER BY Parameter")
                         .arg(pointType)
                         .arg(point));
      ASSERT_FALSE(params.isEmpty()) << point;
      // Every parameter from 0 on, but the one of point type 91 the save leaves out (81).
      QList<int> savedParams, wanted;
      for (const QStringList& r : params) savedParams << r.value(0).toInt();
      for (int k = 0; k <= savedParams.last(); ++k)
        if (!(pointType == 91 && k == 81)) wanted << k;
      EXPECT_EQ(savedParams, wanted) << point;
    }
  }
  // The tags the persona gave its points, in the order of the points.
  for (const auto& [pointType, tags] : persona->tags) {
    // A point type whose parameter 0 is no text (a values point) carries no tag.
    const kivsim::ParameterDef* tag = sim.store.parameter(pointType, 0);
    if (!expected.count(pointType) || !tag || tag->dataType != QLatin1String("AC")) continue;
    SCOPED_TRACE(QStringLiteral("tags of point type %1").arg(pointType).toStdString());
    // A tag longer than the device's field is cut short on the device: two
    // such tags could read alike in the file although the save is right.
    for (const QString& t : tags) ASSERT_LE(t.size(), tag->length) << "the persona's tag " << t.toStdString();
    QStringList savedTags;
    for (const QStringList& r : rows(file, QStringLiteral("SELECT Value FROM tConfigData WHERE PointType = %1 AND "
                                                          "Parameter = 0 ORDER BY PointNumber")
                                               .arg(pointType)))
      savedTags << r[0].trimmed();
    EXPECT_EQ(savedTags, tags.mid(0, savedTags.size()));
  }
  // A Kiv960's file carries the site's keypad display, byte for byte, and the
  // save found nothing wrong with it.
  if (name == QLatin1String("960")) {
    EXPECT_FALSE(rows(file, QStringLiteral("SELECT Data FROM tKivKeypadDisplay")).isEmpty());
  }
  if (persona->reportedType == 6 && !rows(file, QStringLiteral("SELECT Data FROM tKivKeypadDisplay")).isEmpty()) {
    EXPECT_EQ(rows(file, QStringLiteral("SELECT hex(Data) FROM tKivKeypadDisplay")).value(0),
              QStringList{QString::fromLatin1(kivsim::keypadSiteImage().toHex().toUpper())});
    EXPECT_FALSE(errors.contains(QStringLiteral("keypad display"))) << errors.toStdString();
  }
  // The simulator's FSTs decode whole: the save stores their texts without a warning.
  EXPECT_FALSE(errors.contains(QStringLiteral("could not be decoded"))) << errors.toStdString();
  // Every persona with a site has points in its file.
  if (!persona->tags.empty()) { EXPECT_FALSE(saved.empty()); }

  // A device of a type the dictionary does not know is warned about and still
  // connected; its save completes with the device's header and configuration
  // reply and no point, since no point type of it has parameters.
  if (name == QLatin1String("type7")) {
    EXPECT_TRUE(errors.contains(QStringLiteral("You attempted to connect to a device that is not supported.")))
        << errors.toStdString();
    EXPECT_EQ(rows(file, QStringLiteral("SELECT count(*) FROM tConfig")).value(0), QStringList{QStringLiteral("1")});
    EXPECT_TRUE(saved.empty());
  }
}

// Every persona but those waiting for new firmware, which have no configuration
// to save: each is a whole device.
std::vector<std::string> savedPersonas() {
  std::vector<std::string> names;
  for (const QString& name : kivsim::personaNames())
    if (!kivsim::namedPersona(name)->firmwareUpdateMode) names.push_back(name.toStdString());
  return names;
}

INSTANTIATE_TEST_SUITE_P(Simulator, PersonaSave, ::testing::ValuesIn(savedPersonas()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string n = "p" + info.param;
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

}  // namespace
