// The tests' databases stay as the build made them whatever the program does:
// a run of the program (which adds its first-run account and logon rows to
// the databases beside it) changes its own copies, never the pristine set the
// tests copy from, and that set is not the program's folder.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "child_program.h"
#include "common/refused_port.h"
#include "common/test_databases.h"

namespace {

QByteArray digestOf(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(&f);
  return hash.result();
}

QMap<QString, QByteArray> digests(const QString& folder) {
  QMap<QString, QByteArray> out;
  for (const QString& name : testdb::builtDatabaseNames()) out.insert(name, digestOf(QDir(folder).filePath(name)));
  return out;
}

TEST(PristineDatabases, AreNotTheProgramsOwnFolder) {
  EXPECT_NE(QDir(testdb::builtDatabaseDir()).canonicalPath(),
            QFileInfo(QStringLiteral(VANTREL_PROGRAM)).canonicalPath());
  for (const QString& name : testdb::builtDatabaseNames())
    EXPECT_TRUE(QFileInfo::exists(testdb::builtDatabase(name))) << name.toStdString();
}

TEST(PristineDatabases, ARunOfTheProgramChangesOnlyItsOwnCopies) {
  const QMap<QString, QByteArray> before = digests(testdb::builtDatabaseDir());

  // The program from a scratch folder with its databases beside it, as a
  // person runs it: logs in with the first-run account, tries to connect to a
  // port where nothing listens and ends.
  QTemporaryDir scratch;
  ASSERT_TRUE(scratch.isValid());
  const QDir root(scratch.path());
  ASSERT_TRUE(shelltest::makeChildFolders(scratch.path()));
  ASSERT_TRUE(root.mkpath(QStringLiteral("prog")));
  const QString program = root.filePath(QStringLiteral("prog/vantrel"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(VANTREL_PROGRAM), program));
  QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QString programFolder = root.filePath(QStringLiteral("prog"));
  ASSERT_TRUE(testdb::copyBuiltDatabases(programFolder));
  const QMap<QString, QByteArray> copiesBefore = digests(programFolder);

  const testnet::RefusedPort refused;
  const quint16 closedPort = refused.port();
  ASSERT_NE(closedPort, 0);

  const shelltest::ChildRun run = shelltest::runChildProgram(
      program, scratch.path(),
      {QStringLiteral("/LOGIN:SUK:3846"), QStringLiteral("/TCPIP:127.0.0.1:%1").arg(closedPort),
       QStringLiteral("/SAVE:") + root.filePath(QStringLiteral("out.960"))},
      120000);
  ASSERT_NE(run.status, -1) << "the program did not end normally: " << run.standardError.toStdString();

  // The run did write to the databases beside it (else this test shows nothing)...
  EXPECT_NE(digests(programFolder), copiesBefore) << run.standardError.toStdString();
  // ...and the set the tests copy from is as the build made it.
  EXPECT_EQ(digests(testdb::builtDatabaseDir()), before);
}

}  // namespace
