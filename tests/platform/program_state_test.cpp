// The typed objects of program-wide values: a context starts them at the
// program's defaults, each context has its own (a test's scoped context sees
// none of the program's session, options or open connections), and the shared
// connections close with the context that holds them.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "app/link_state.h"
#include "app/program_files.h"
#include "app/program_options.h"
#include "app/program_session.h"
#include "common/scoped_test_context.h"
#include "db/connection.h"

namespace {

TEST(ProgramState, ANewContextStartsAtTheProgramsDefaults) {
  testctx::ScopedTestContext context;
  const app::Session& session = app::session();
  EXPECT_TRUE(session.userName().isEmpty());
  EXPECT_EQ(session.accessLevel(), 0);
  EXPECT_EQ(session.userGroup(), 0);
  EXPECT_EQ(session.sessionKey(), QByteArray(16, '\0'));
  for (const auto& row : session.screenAccess())
    for (qint16 level : row) ASSERT_EQ(level, app::kAccessLevelNone);
  EXPECT_EQ(session.userDisplayReadLevel(), app::kAccessLevelNone);

  const app::Options& options = app::options();
  EXPECT_EQ(options.displayTlp(), 1);
  EXPECT_FALSE(options.showTlpToolTip());
  EXPECT_FALSE(options.showAllOption());
  EXPECT_EQ(options.autoUpdateInterval(), 1000.0f);
  EXPECT_EQ(options.appTypeId(), 0);

  const app::LinkState& link = app::linkState();
  EXPECT_FALSE(link.commMonitorOpen());
  EXPECT_FALSE(link.auditLogDownload());
  EXPECT_FALSE(link.cancelCollection());
  EXPECT_EQ(link.numCommPorts(), 0);
  EXPECT_EQ(link.numModems(), 0);

  app::Files& files = app::files();
  EXPECT_TRUE(files.kivDbFile().isEmpty());
  for (const db::Connection* c : {&files.kivDB(), &files.userDB(), &files.securityDB(), &files.kivTypesDB()})
    EXPECT_FALSE(c->isOpen());
}

TEST(ProgramState, EachContextHasItsOwnValuesAndConnections) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  testctx::ScopedTestContext outer;
  app::session().setUserName(QStringLiteral("OUT"));
  app::options().setDisplayTlp(2);
  app::files().userDB().open(dir.filePath(QStringLiteral("outer.mdb")), db::OpenMode::Create);
  {
    testctx::ScopedTestContext inner;
    EXPECT_TRUE(app::session().userName().isEmpty());
    EXPECT_EQ(app::options().displayTlp(), 1);
    EXPECT_FALSE(app::files().userDB().isOpen()) << "a fresh context opens no database of another";
    app::session().setUserName(QStringLiteral("IN"));
    app::linkState().setAuditLogDownload(true);
    app::files().kivDB().open(dir.filePath(QStringLiteral("inner.mdb")), db::OpenMode::Create);
  }
  EXPECT_EQ(app::session().userName(), QStringLiteral("OUT"));
  EXPECT_EQ(app::options().displayTlp(), 2);
  EXPECT_FALSE(app::linkState().auditLogDownload());
  EXPECT_TRUE(app::files().userDB().isOpen());
  EXPECT_FALSE(app::files().kivDB().isOpen()) << "the inner context's connection closed with it";
}

// A list and its count change together: the port and modem lists carry their
// counts, and clearing the screen access takes the display list's level with it.
TEST(ProgramState, ListsAndTheirCountsChangeTogether) {
  testctx::ScopedTestContext context;
  app::LinkState& link = app::linkState();
  link.setCommPorts({1, 3}, {QStringLiteral("1 - ttyS0"), QStringLiteral("3 - ttyUSB0")});
  EXPECT_EQ(link.numCommPorts(), 2);
  EXPECT_EQ(link.commPortNumbers(), (QList<qint16>{1, 3}));
  link.setModems({QStringLiteral("Modem A")});
  EXPECT_EQ(link.numModems(), 1);
  link.setCommPorts({}, {});
  link.setModems({});
  EXPECT_EQ(link.numCommPorts(), 0);
  EXPECT_TRUE(link.commPortNames().isEmpty());
  EXPECT_EQ(link.numModems(), 0);

  app::Session& session = app::session();
  session.setScreenAccess(1, app::kScreenFunctionCount - 1, 4);
  session.setUserDisplayReadLevel(2);
  EXPECT_EQ(session.screenAccess()[1][app::kScreenFunctionCount - 1], 4);
  session.clearScreenAccess();
  EXPECT_EQ(session.screenAccess(), app::Session::noAccess());
  EXPECT_EQ(session.userDisplayReadLevel(), app::kAccessLevelNone);
}

}  // namespace
