// The views tests' base, which gives every test its own copy of the
// program's databases and an empty view list; with the ".960" file builder
// and the file view the tests of every folder share.
#pragma once

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include "common/config_file_builder.h"
#include "common/file_view.h"
#include "common/scoped_test_context.h"

namespace ui {
class ScriptedInteraction;
}

namespace cfgtest {

// Each test gets fresh copies of the program's databases, the scripted
// messages and an empty gViews.
class ViewsTest : public ::testing::Test {
  // The test's own program context, released after everything the test holds.
  testctx::ScopedTestContext context_;

 protected:
  void SetUp() override;
  void TearDown() override;
  QString path(const QString& name) const;
  QStringList messageTexts() const;
  // Closes every view as its window's closing closes it.
  static void closeViews();

  QTemporaryDir dir;
  std::shared_ptr<ui::ScriptedInteraction> messages;
};

}  // namespace cfgtest
