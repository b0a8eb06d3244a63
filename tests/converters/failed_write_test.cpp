// An export whose write fails part-way, as on a disk that fills while it is
// written: through each converter the older export stays as it was, no
// staged file is left beside it, and the run reports the failure with the
// system's reason ("No space left on device") instead of being done.
#include "flagship_fixture.h"
#include "rozo_fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <map>
#include <unistd.h>

#include "common/scoped_test_context.h"
#include "dictionary/databases.h"

#include "converters/brennic/rozo.h"
#include "converters/core/write_call.h"

namespace {

using convtest::Row;

// A disk with `room` bytes left: each write takes what still fits, then the
// next fails with ENOSPC.
std::size_t room = 0;
ssize_t fillingDisk(int fd, const void* data, std::size_t length) {
  if (room == 0) {
    errno = ENOSPC;
    return -1;
  }
  const std::size_t n = std::min(length, room);
  const ssize_t written = ::write(fd, data, n);
  if (written > 0) room -= static_cast<std::size_t>(written);
  return written;
}

// Puts the filling disk in place for one scope.
struct FullDisk {
  explicit FullDisk(std::size_t bytesLeft) {
    room = bytesLeft;
    conv::setWriteCall(&fillingDisk);
  }
  ~FullDisk() { conv::setWriteCall(nullptr); }
};

QStringList filesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

class DorvexFailedWrite : public convtest::FlagshipFixture {};

TEST_F(DorvexFailedWrite, TheOlderExportStaysAndTheRunSaysTheDiskIsFull) {
  // An export of an older device: small enough to go in one buffered write.
  const QString file = efm(QStringLiteral("OLD.EFM"), 3, {{15, 1, 0, "12"}, {15, 1, 1, "3"}, {7, 1, 0, "Meter"}}, {},
                           QStringLiteral("W39001X    Ver1.20"));
  ASSERT_TRUE(open(file)) << component.lastErrorText().toStdString();
  QVariant result;
  const QByteArray older = convert(QStringLiteral("OUT"), &result);
  ASSERT_TRUE(result.toBool()) << component.lastErrorText().toStdString();
  ASSERT_GT(older.size(), 8192);
  const QStringList before = filesIn(dir.path());

  for (const std::size_t left : {std::size_t(0), std::size_t(4096), static_cast<std::size_t>(older.size() - 1)}) {
    SCOPED_TRACE(left);
    host.messages.clear();
    // The older file is to be replaced: the host answers the question OK.
    QVariant failed;
    {
      const FullDisk disk(left);
      ASSERT_TRUE(open(file));
      component.setSaveFileName(path(QStringLiteral("OUT")));
      failed = component.startConv();
    }
    EXPECT_FALSE(failed.isValid() && failed.toBool()) << "a cut export is never reported as done";
    EXPECT_EQ(component.lastErrorNumber(), 75);
    EXPECT_TRUE(component.lastErrorText().endsWith(QStringLiteral(": No space left on device")))
        << component.lastErrorText().toStdString();
    EXPECT_EQ(host.messages.filter(QStringLiteral("No space left on device")).size(), 1)
        << host.messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(convtest::contents(path(QStringLiteral("OUT.DET"))), older);
    EXPECT_EQ(filesIn(dir.path()), before) << "no staged file is left";
  }
}

const QDate kFirst(2024, 3, 15), kLast(2024, 3, 16);

class RozoFailedWrite : public ::testing::Test, protected testctx::ScopedTestContext {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testdb::openDatabaseCopies(dir));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("out")));
    component.setHost(&host);
    component.setAppPath(QFileInfo(gKivDbFile()).absolutePath());
  }
  void TearDown() override { closeProgramDatabases(); }
  QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }

  // An orifice run whose segment logs its volume, with a day of hours.
  QString site() {
    rozotest::FlagshipEfm efm;
    efm.orifice(1, QStringLiteral("Orifice A"), 0, QStringLiteral("103,0,0"), QStringLiteral("103,1,0"),
                QStringLiteral("106,0,0"))
        .station(0, 3);
    efm.segment(3, {{0, QStringLiteral("114, 0, 23"), 134, 0}, {1, QStringLiteral("113, 0, 28"), 128, 0}});
    for (int hour = 1; hour <= 23; ++hour) efm.record(QDateTime(kFirst, QTime(hour, 0)), {100.0 + hour, 350.5});
    return efm.write(path(QStringLiteral("site.efm")));
  }
  bool convert() {
    component.setStartDate(kFirst);
    component.setEndDate(kLast);
    component.setSaveFileName(path(QStringLiteral("out/meter")));
    component.setMeterNumber(0);
    const QVariant result = component.startConv();
    return !(result.typeId() == QMetaType::Bool && !result.toBool());
  }

  class Host : public EfmConverterHost {
   public:
    Answer messageBox(const QString&, Buttons, Icon) override { return Answer::OK; }
    QString openFileName(const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&) override { return {}; }
    void progress(int) override {}
    void processEvents() override {}
  };

  QTemporaryDir dir;
  Host host;
  brennic::ROZO component;
};

TEST_F(RozoFailedWrite, TheOlderFilesStayAndTheRunSaysTheDiskIsFull) {
  component.setEfmFileName(site());
  QStringList meters;
  bool valid = false;
  component.EfmFileOpen(meters, valid);
  ASSERT_TRUE(valid) << component.lastErrorText().toStdString();
  ASSERT_TRUE(convert()) << component.lastErrorText().toStdString();
  std::map<QString, QByteArray> older;
  for (const char* e : {".evt", ".arm", ".ana", ".vol"})
    older[QString::fromLatin1(e)] = convtest::contents(path(QStringLiteral("out/meter") + QString::fromLatin1(e)));
  const qsizetype volume = older[QStringLiteral(".vol")].size();
  ASSERT_GT(volume, 1000);
  const QStringList before = filesIn(path(QStringLiteral("out")));

  // Room for none of it, for the first files and part of the volumes, for
  // all but the last byte.
  qsizetype all = 0;
  for (const auto& [e, bytes] : older) all += bytes.size();
  for (const qsizetype left : {qsizetype(0), all - volume / 2, all - 1}) {
    SCOPED_TRACE(left);
    bool done = true;
    {
      const FullDisk disk(static_cast<std::size_t>(left));
      done = convert();
    }
    EXPECT_FALSE(done) << "a cut file is never reported as written";
    EXPECT_EQ(component.lastErrorNumber(), 75);
    EXPECT_TRUE(component.lastErrorText().endsWith(QStringLiteral(": No space left on device")))
        << component.lastErrorText().toStdString();
    for (const auto& [e, bytes] : older)
      EXPECT_EQ(convtest::contents(path(QStringLiteral("out/meter") + e)), bytes) << e.toStdString();
    EXPECT_EQ(filesIn(path(QStringLiteral("out"))), before) << "no staged file is left";
  }
}

}  // namespace
