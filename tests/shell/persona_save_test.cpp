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

// A device that answers every request after the link's time-out: each reply
// comes while the link waits for the retry of its request, or for the next
// request. The save takes each reply for the request it answers only, so
// the file holds what a save of the same device answering at once holds.
class LateReplySave : public PersonaSave {
 protected:
  // Every row of every table of `file` but the save's own clock, in order.
  static QStringList dump(const QString& file) {
    QStringList out;
    for (const QStringList& t :
         rows(file, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"))) {
      const QString table = t.value(0);
      QStringList columns;
      for (const QStringList& c : rows(file, QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(table)))
        if (!isClockColumn(table, c.value(0))) columns << QStringLiteral("quote(\"%1\")").arg(c.value(0));
      if (columns.isEmpty()) continue;
      QStringList order;
      for (qsizetype i = 1; i <= columns.size(); ++i) order << QString::number(i);
      for (const QStringList& r : rows(file, QStringLiteral("SELECT %1 FROM \"%2\" ORDER BY %3")
                                                 .arg(columns.join(QLatin1Char(',')), table, order.join(QLatin1Char(',')))))
        if (!isClockRow(table, r)) out << table + QLatin1Char(':') + r.join(QLatin1Char('|'));
    }
    return out;
  }
  static bool isClockColumn(const QString& table, const QString& column) {
    return table == QLatin1String("tKivHeader") && column.contains(QLatin1String("Date"), Qt::CaseInsensitive);
  }
  // What moves with the time of the save: its date, the device's clock
  // point (12 on the older series, 136 on the flagship) and the live value
  // of an analog input (parameter 14), which follows the simulator's time.
  static bool isClockRow(const QString& table, const QStringList& row) {
    static const QRegularExpression stamp(QStringLiteral("^'\\d{4}-\\d{2}-\\d{2} "));
    for (const QString& v : row)
      if (stamp.match(v).hasMatch()) return true;
    if (table != QLatin1String("tConfigData") || row.size() < 4) return false;
    const int pointType = row[1].toInt();
    return pointType == 12 || pointType == 136 || (pointType == 3 && row[3] == QLatin1String("14"));
  }
  QString save(const QString& name, const QStringList& simulatorOptions, const QStringList& directives) {
    simprogram::stop(simulator);
    QString said;
    simprogram::start(simulator, QStringList{QStringLiteral("--persona"), QString::fromStdString(GetParam()),
                                             QStringLiteral("--no-pty")} +
                                     simulatorOptions,
                      tcpPort, said);
    const QString file = QDir(root).filePath(name);
    const int status = runProgram(QStringList{QStringLiteral("/LOGIN:SUK:3846")} + directives +
                                  QStringList{QStringLiteral("/TCPIP:127.0.0.1:%1").arg(tcpPort),
                                              QStringLiteral("/SAVE:") + file});
    EXPECT_EQ(status, 0) << name.toStdString() << ": " << errors.toStdString();
    return file;
  }
};

TEST_P(LateReplySave, TakesEachReplyForItsOwnRequest) {
  const QString healthy = save(QStringLiteral("healthy.960"), {}, {});
  // Replies 20 % past the time-out, with the two retries a person sets.
  const QString late = save(QStringLiteral("late.960"), {QStringLiteral("--reply-delay"), QStringLiteral("300")},
                            {QStringLiteral("/TIMEOUT:0.25:2")});
  ASSERT_TRUE(QFile::exists(healthy));
  ASSERT_TRUE(QFile::exists(late));
  EXPECT_FALSE(errors.contains(QLatin1String("FAILED"))) << errors.toStdString();
  const QStringList expected = dump(healthy);
  const QStringList got = dump(late);
  EXPECT_FALSE(expected.isEmpty());
  QStringList differ;
  for (qsizetype i = 0; i < std::max(expected.size(), got.size()) && differ.size() < 10; ++i)
    if (expected.value(i) != got.value(i)) differ << expected.value(i).left(160) + QStringLiteral(" <> ") + got.value(i).left(160);
  EXPECT_TRUE(differ.isEmpty()) << differ.join(QLatin1Char('\n')).toStdString();
}

// One of each family: the flagship, the older single box, the small series,
// the mid series (whose save reads device files between its point types: the
// late refusal of a repeated close must not be taken for the next point's
// reply) and the
// I/O family's controller.
INSTANTIATE_TEST_SUITE_P(Families, LateReplySave, ::testing::Values("960", "452", "523", "237", "233-setup-1.20"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string n = "p" + info.param;
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });
