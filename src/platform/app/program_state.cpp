// The typed objects of program-wide values, each held by the program context,
// and their members that change them: the one place the values are assigned.
#include "app/link_state.h"
#include "app/program_context.h"
#include "app/program_files.h"
#include "app/program_options.h"
#include "app/program_session.h"

#include <utility>

namespace app {

namespace {
// Ties four value types to slots of the program context and defines the members that change them.
// Each tag struct names its type through Value, and session(), files(), options() and linkState()
// return a reference to the object in that tag's slot. Setters take texts and lists by value and
// move them in, so a temporary is not copied. They announce no change: a reader sees the new value
// when it next calls the getter.
struct SessionSlot {
  using Value = Session;
};
struct FilesSlot {
  using Value = Files;
};
struct OptionsSlot {
  using Value = Options;
};
struct LinkStateSlot {
  using Value = LinkState;
};
}  // namespace

// The tags are local to this file, so other code reaches these slots through the four functions.
// Each call looks up the context in place, so a kept reference does not follow a change of
// context.
Session& session() { return slot<SessionSlot>(); }
Files& files() { return slot<FilesSlot>(); }
Options& options() { return slot<OptionsSlot>(); }
LinkState& linkState() { return slot<LinkStateSlot>(); }

// Leaves the screen access table, session key and menu path as they were; the levels need
// clearScreenAccess() and setScreenAccess().
void Session::logIn(QString userName, QString password, qint16 accessLevel, qint16 userGroup) {
  userName_ = std::move(userName);
  password_ = std::move(password);
  accessLevel_ = accessLevel;
  userGroup_ = userGroup;
}
void Session::setUserName(QString userName) { userName_ = std::move(userName); }
void Session::setPassword(QString password) { password_ = std::move(password); }
void Session::setAccessLevel(qint16 accessLevel) { accessLevel_ = accessLevel; }
void Session::setSessionKey(QByteArray key) { sessionKey_ = std::move(key); }
// Both at() calls check the index: row 1 with function 12 sets that function's write level, while
// function 100 throws std::out_of_range. A negative index becomes a huge size_t and throws too.
void Session::setScreenAccess(int row, int screenFunction, qint16 level) {
  screenAccess_.at(static_cast<size_t>(row)).at(static_cast<size_t>(screenFunction)) = level;
}
// The display list's read level is held outside the table, so it needs its own reset.
void Session::clearScreenAccess() {
  screenAccess_ = noAccess();
  userDisplayReadLevel_ = kAccessLevelNone;
}
void Session::setUserDisplayReadLevel(qint16 level) { userDisplayReadLevel_ = level; }
void Session::setMenuTag(QString menuTag) { menuTag_ = std::move(menuTag); }

void Options::setDisplayTlp(qint16 displayTlp) { displayTlp_ = displayTlp; }
void Options::setShowTlpToolTip(bool show) { showTlpToolTip_ = show; }
void Options::setShowAllOption(bool show) { showAllOption_ = show; }
void Options::setAutoUpdateInterval(float milliseconds) { autoUpdateInterval_ = milliseconds; }
void Options::setRecentFiles(QStringList files) { recentFiles_ = std::move(files); }
void Options::setAppTypeId(qint16 appTypeId) { appTypeId_ = appTypeId; }

void LinkState::setCommMonitorOpen(bool open) { commMonitorOpen_ = open; }
void LinkState::setAuditLogDownload(bool download) { auditLogDownload_ = download; }
void LinkState::setCancelCollection(bool cancel) { cancelCollection_ = cancel; }
void LinkState::setCommPorts(QList<qint16> numbers, QStringList names) {
  // Counted before the move, which may leave the list empty. The count follows the numbers alone,
  // not the names.
  numCommPorts_ = static_cast<qint16>(numbers.size());
  commPortNumbers_ = std::move(numbers);
  commPortNames_ = std::move(names);
}
void LinkState::setModems(QStringList names) {
  numModems_ = static_cast<qint16>(names.size());
  modemNames_ = std::move(names);
}

// Changes paths only: kivDB_, userDB_ and the kept rows are not touched here.
void Files::setDictionaryFiles(QString kivDbFile, QString userDbFile, QString templateDbFile, QString pluginFolder) {
  kivDbFile_ = std::move(kivDbFile);
  userDbFile_ = std::move(userDbFile);
  templateDbFile_ = std::move(templateDbFile);
  pluginFolder_ = std::move(pluginFolder);
}
// Five parameters of one type: the compiler cannot notice two paths given in the wrong order.
void Files::setProgramFiles(QString workgroupFile, QString securityDbFile, QString displayDbFile,
                            QString userProgramDbFile, QString kivTypesDbFile) {
  workgroupFile_ = std::move(workgroupFile);
  securityDbFile_ = std::move(securityDbFile);
  displayDbFile_ = std::move(displayDbFile);
  userProgramDbFile_ = std::move(userProgramDbFile);
  kivTypesDbFile_ = std::move(kivTypesDbFile);
}
// Replaces the template path alone; a later setDictionaryFiles() overwrites it.
void Files::setTemplateDbFile(QString path) { templateDbFile_ = std::move(path); }
void Files::setConnectPrefix(QString prefix) { connectPrefix_ = std::move(prefix); }
void Files::setHelpFile(QString path) { helpFile_ = std::move(path); }
void Files::setAppVersion(QString version) { appVersion_ = std::move(version); }
void Files::setKivDbVersion(QString version) { kivDbVersion_ = std::move(version); }
void Files::setKivTypeNames(QStringList names) { kivTypeNames_ = std::move(names); }

}  // namespace app
