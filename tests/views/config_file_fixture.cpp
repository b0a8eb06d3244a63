// The views tests' base: every test gets its own copy of the program's
// databases, the scripted messages and an empty view list.
#include "config_file_fixture.h"

#include "common/test_databases.h"
#include "dictionary/databases.h"
#include "dictionary/options.h"
#include "device/kiv_identify.h"
#include "ui/interaction.h"
#include "views/views.h"

#include <QDir>

namespace cfgtest {

void ViewsTest::SetUp() {
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(testdb::copyBuiltDatabases(dir.path()));
  openProgramDatabases(dir.path());
  messages = ui::installScriptedInteraction();
}

void ViewsTest::TearDown() {
  closeViews();
  closeProgramDatabases();
}

void ViewsTest::closeViews() {
  for (const std::shared_ptr<clsView>& v : gViews().NewEnum()) releaseView(v);
}

QString ViewsTest::path(const QString& name) const { return QDir(dir.path()).filePath(name); }

QStringList ViewsTest::messageTexts() const { return messages->texts(); }

}  // namespace cfgtest
