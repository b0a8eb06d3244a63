// The libraries as an installer loads them: by file, their three entries
// resolved by name and called with a session as their handle.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "installer/recording_session.h"

namespace {

using installer::RecordingSession;
using Action = unsigned (*)(installer::Session*);

struct Library {
  explicit Library(const char* path) : handle(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {}
  ~Library() {
    if (handle) dlclose(handle);
  }
  Action entry(const char* name) const { return reinterpret_cast<Action>(dlsym(handle, name)); }
  void* handle;
};

// Sets an environment variable for the scope, restoring what was there.
struct ScopedVariable {
  ScopedVariable(const char* name, const char* value) : name(name) {
    if (const char* old = getenv(name)) before = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedVariable() {
    if (before) setenv(name, before->c_str(), 1);
    else unsetenv(name);
  }
  const char* name;
  std::optional<std::string> before;
};

TEST(InstallerEntries, ResolveByNameAndRunOnTheSessionHandle) {
  Library odrel(VANTREL_ODREL_LIBRARY);
  Library sennic(VANTREL_SENNIC_LIBRARY);
  ASSERT_NE(odrel.handle, nullptr) << dlerror();
  ASSERT_NE(sennic.handle, nullptr) << dlerror();
  const Action sp1 = odrel.entry("Odrel26SP1");
  const Action seven = odrel.entry("Odrel7");
  const Action check = sennic.entry("CheckForMDAC");
  ASSERT_NE(sp1, nullptr);
  ASSERT_NE(seven, nullptr);
  ASSERT_NE(check, nullptr);

  // Here no file carries a version resource: with or without the library in
  // place, and with no program-files folder at all, Odrel sets nothing.
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Common Files/System/ado")));
  QFile library(folder.filePath(QStringLiteral("Common Files/System/ado/msado15.dll")));
  ASSERT_TRUE(library.open(QIODevice::WriteOnly));
  library.close();
  const std::string present = folder.path().toStdString();
  const std::string missing = present + "/none";
  for (const char* programFiles : {static_cast<const char*>(nullptr), missing.c_str(), present.c_str()}) {
    ScopedVariable variable("ProgramFiles", programFiles);
    for (const Action action : {sp1, seven}) {
      RecordingSession session;
      EXPECT_EQ(action(&session), 0u);
      EXPECT_TRUE(session.calls.empty()) << (programFiles ? programFiles : "(unset)");
    }
  }

  // Here no registry records the components: Sennic gives the command.
  RecordingSession session;
  EXPECT_EQ(check(&session), 0u);
  EXPECT_EQ(session.calls, (std::vector<RecordingSession::Call>{RecordingSession::condition("MDACINSTALLCMD"),
                                                                RecordingSession::set("MDACINSTALLCMD", "/q /c:\"setup /qn1\"")}));
  EXPECT_EQ(check(&session), 0u);  // the command is kept the second time
  EXPECT_EQ(session.calls.size(), 3u);

  // A null handle is answered with success and touches nothing.
  for (const Action action : {sp1, seven, check}) EXPECT_EQ(action(nullptr), 0u);
}

}  // namespace
