// The main window's load: the start-up of the program, step by step. A step
// that fails is reported ("MDIForm_Load: Error ") and the next step runs;
// only a second instance, a missing database, a kiv.mdb that cannot be
// written and a login that is cancelled or fails end the program.
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include "shell/mdi_vantrel.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <algorithm>
#include <QIcon>
#include <QMdiArea>
#include <QMenu>
#include <QScreen>
#include <QTimer>

#include "app/clock.h"
#include "app/settings.h"
#include "db/recordset.h"
#include "device/kiv_header.h"
#include "device/kiv_identify.h"
#include "device/program_user.h"
#include "dictionary/data_environments.h"
#include "dictionary/databases.h"
#include "dictionary/db_support.h"
#include "dictionary/options.h"
#include "formkit/write_failure.h"
#include "link/frm_comm.h"
#include "link/pc_com_ports.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/format.h"
#include "shell/binding_check.h"
#include "shell/command_line.h"
#include "shell/database_check.h"
#include "shell/frm_splash.h"
#include "shell/menu_merge.h"
#include "shell/program_accounts.h"
#include "shell/program_globals.h"
#include "shell/screen_access.h"
#include "shell/shipped_databases.h"
#include "ui/interaction.h"
#include "ui/status_bar.h"

namespace {

const QString kFormInfo = QStringLiteral("MdiFormInfo");
const QString kOptions = QStringLiteral("Options");

// A setting read as a truth value: the words True or False, or a number
// (non-zero is true); anything else is a type mismatch.
bool settingAsBool(const QString& text) {
  const QString t = text.trimmed();
  if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
  if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
  return rt::cDbl(t) != 0.0;
}

// Owner-only read and write: what stands in for the database files' workgroup security.
constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;

void setOwnerOnly(const QString& path) {
  if (!QFileInfo(path).isFile()) throw rt::Error(rt::kFileNotFound, QStringLiteral("File not found"));
  if (!QFile::setPermissions(path, kOwnerOnly)) throw rt::Error(75, QStringLiteral("Path/File access error"));
}

// The path of a file of the program's database folder.
QString fileIn(const QString& folder, const QString& name) {
  return QDir::cleanPath(QDir(folder).absoluteFilePath(name));
}

// Each database that is empty or damaged is named once, before any step
// uses it. The sentence of the first the program cannot go on without;
// empty when it can start.
QString unsoundDatabases(const QString& folder) {
  QString firstFatal;
  for (const DatabaseCheck::Problem& problem : DatabaseCheck::problems(folder)) {
    ui::msgBox(problem.sentence, ui::Buttons::OK, problem.fatal ? ui::Icon::Critical : ui::Icon::Warning);
    if (problem.fatal && firstFatal.isEmpty()) firstFatal = problem.sentence;
  }
  return firstFatal;
}

// Fits a window with its frame into the screen's free area once the frame
// is known: a window manager puts its frame around a window only when the
// window is shown, so before then the frame measures nothing.
class FitFrameOnScreen : public QObject {
 public:
  explicit FitFrameOnScreen(QWidget* window) : QObject(window), window_(window) {
    window->installEventFilter(this);
    // A platform without frames never gives one: the watch ends by itself.
    QTimer::singleShot(5000, this, [this] { deleteLater(); });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_ || !window_->isVisible()) return false;
    const QEvent::Type t = event->type();
    if (t != QEvent::Move && t != QEvent::Resize && t != QEvent::Show && t != QEvent::WindowStateChange) return false;
    if (window_->isMaximized() || window_->isFullScreen()) {
      deleteLater();
      return false;
    }
    const QSize frame = window_->frameGeometry().size() - window_->geometry().size();
    if (frame.height() <= 0) return false;
    const QScreen* screen = window_->screen() ? window_->screen() : QGuiApplication::primaryScreen();
    if (!screen) return false;
    const QRect area = screen->availableGeometry();
    const int w = std::min(window_->width(), area.width() - frame.width());
    const int h = std::min(window_->height(), area.height() - frame.height());
    window_->removeEventFilter(this);
    deleteLater();
    if (w != window_->width() || h != window_->height()) window_->resize(w, h);
    QRect outer = window_->frameGeometry();
    int x = outer.x();
    int y = outer.y();
    if (outer.right() > area.right()) x = area.right() - outer.width() + 1;
    if (outer.bottom() > area.bottom()) y = area.bottom() - outer.height() + 1;
    x = std::max(x, area.x());
    y = std::max(y, area.y());
    if (x != outer.x() || y != outer.y()) window_->move(x, y);
    return false;
  }

 private:
  QWidget* window_;
};

}  // namespace

void mdiVantrel::reportLoadError(const rt::Error& e) const {
  ui::msgBox(rt::errorReportText(QStringLiteral("MDIForm_Load: Error "), e), ui::Buttons::OK, ui::Icon::None,
             ui::appTitle());
}

bool mdiVantrel::runStep(const std::function<void()>& step) const {
  try {
    step();
    return true;
  } catch (const rt::Error& e) {
    reportLoadError(e);
    return false;
  }
}

void mdiVantrel::endDuringStartup() {
  if (splash_) splash_->Unload();
  bool cancel = false;
  MDIForm_QueryUnload(cancel);
  MDIForm_Unload();
}

void mdiVantrel::endStartupWithFailure(const QString& reason) {
  mExitCode = 1;
  endDuringStartup();
  // The last line, after whatever the shut-down itself reports.
  ui::writeErrorLine(reason);
}

void mdiVantrel::applyIdentity() {
  qint16 identity = 0;
  runStep([&] {
    const double value = rt::roundHalfEven(rt::val(app::getSetting(kFormInfo, QStringLiteral("AppTypeId"))));
    identity = (value >= 1 && value <= 3) ? static_cast<qint16>(value) : 0;
  });
  app::options().setAppTypeId(identity);
  QString title = QStringLiteral("VANTREL 960");
  if (identity == 1) title = QStringLiteral("2570FC User Interface");
  if (identity == 2) title = QStringLiteral("Quenta 4400");
  if (identity != 0) menu(QStringLiteral("mnuKiv_")).qmenu()->setTitle(QStringLiteral("&Device"));
  if (identity == 1 || identity == 2) mdiArea_->setBackground(QBrush());
  ui::setAppTitle(title);
  setWindowTitle(title);
  if (ui::MenuItem* about = menu(QStringLiteral("mnuHelp")).findItem(3))
    about->setCaption(QStringLiteral("&About ") + title);
  if (ui::MenuItem* security = menu(QStringLiteral("mnuUtilities")).findItem(7))
    security->setCaption(title + QStringLiteral(" &Security"));
}

void mdiVantrel::applyWindowPosition() {
  const double t = twipsPerPixel();
  runStep([&] {
    const QString position = app::getSetting(kFormInfo, QStringLiteral("WindowPosition"));
    if (position.isEmpty()) {
      const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                            : QRect(0, 0, 1024, 768);
      // Within the screen's free area (its frame included), centred, and
      // never past its top left corner (its title bar stays on the screen).
      const QSize frame = frameGeometry().size() - geometry().size();
      resize(std::min(width(), screen.width() - frame.width()), std::min(height(), screen.height() - frame.height()));
      move(std::max(screen.x(), screen.x() + screen.width() / 2 - width() / 2),
           std::max(screen.y(), screen.y() + screen.height() / 2 - height() / 2));
      // Before the window is shown its frame measures nothing: it is fitted
      // again, frame and all, once the window manager has framed it.
      if (frame.isEmpty()) new FitFrameOnScreen(this);
      return;
    }
    const QStringList parts = position.split(QLatin1Char(','));
    if (parts.size() < 4) throw rt::Error(rt::kSubscriptOutOfRange);
    const float left = rt::cSng(parts[0]);
    const float top = rt::cSng(parts[1]);
    const float w = rt::cSng(parts[2]);
    const float h = rt::cSng(parts[3]);
    if (w < 0 || h < 0) throw rt::Error(380, QStringLiteral("Invalid property value"));
    move(static_cast<int>(left / t), static_cast<int>(top / t));
    resize(static_cast<int>(w / t), static_cast<int>(h / t));
  });
  runStep([&] {
    QString state = app::getSetting(kFormInfo, QStringLiteral("WindowState"));
    if (state.isEmpty()) return;
    if (state == QLatin1String("1")) state = QStringLiteral("0");
    const qint16 value = rt::cInt(state);
    if (value == 2) {
      setWindowState(Qt::WindowMaximized);
      mWindowState = 2;
    } else if (value == 0) {
      setWindowState(Qt::WindowNoState);
    } else {
      throw rt::Error(380, QStringLiteral("Invalid property value"));
    }
  });
  MDIForm_Resize();
}

bool mdiVantrel::MDIForm_Load(const StartupEnvironment& env) {
  // 1, 2. Identity and captions.
  applyIdentity();
  const QString title = ui::appTitle();
  // 3. Icon: any failure keeps the built-in icon.
  {
    const QIcon icon(QDir(app::programFolder()).filePath(QStringLiteral("app.ico")));
    if (!icon.isNull() && !icon.availableSizes().isEmpty()) setWindowIcon(icon);
  }
  // 4. Clipboard.
  runStep([] {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->clear();
  });
  // 5, 6. Paths; the databases are opened by path, without a connection prefix.
  setProgramDatabaseFolder(env.folder);
  ProgramFiles::setPaths(env.folder);
  app::files().setConnectPrefix({});

  // 7. Single instance.
  const QStringList arguments = CommandLine::splitArguments(env.commandLine);
  if (!CommandLine::allowsSecondInstance(arguments) && env.anotherInstanceRuns && env.anotherInstanceRuns()) {
    ui::msgBox(title + QStringLiteral(" is already running."), ui::Buttons::OK, ui::Icon::None);
    endStartupWithFailure(title + QStringLiteral(" is already running."));
    return false;
  }
  // A read-only installation's newer databases replace the per-user copies,
  // now that no other instance has them open.
  runStep([&env] { ShippedDatabases::upgrade(env.installedFolder, env.folder); });
  // 8. The directive list and the LOGIN directive.
  directives_ = CommandLine::directives(arguments);
  const CommandLine::LoginDirective login = CommandLine::loginDirective(directives_);

  // 9. Options.
  loadOptions();
  // 10, 11. Window position and state.
  applyWindowPosition();
  // 12. Help file.
  app::files().setHelpFile(fileIn(env.folder, QStringLiteral("Vantrel960.chm")) + QStringLiteral("::\\context.txt"));

  // 13 to 17. The databases: present, closed to others, open.
  if (!requiredDatabasesPresent(env)) return false;
  if (const QString unsound = unsoundDatabases(env.folder); !unsound.isEmpty()) {
    endStartupWithFailure(unsound);
    return false;
  }
  if (!protectDatabaseFiles(env) || !openDatabases(env)) return false;

  // 18. The login window (its load fills the login tables on the first start).
  runStep([this] {
    splash_ = new frmSplash;
    splash_->Load();
  });
  // 19. The template's links to the dictionary.
  runStep([] {
    rt::Failure failure;
    DbSupport::UpdateDB960Links(gTemplateDbFile(), &failure);
    if (!failure.sentence.isEmpty()) FormFuncs::tellWriteFailure(rt::Outcome(-1, failure));
  });
  // The dictionary's unit, range, alarm and event texts.
  runStep([] {
    if (const std::optional<rt::Failure>& failure = DataEnv1().startFailure()) FormFuncs::tellReadFailure(&*failure);
  });
  // 20. Login.
  if (!logIn(login)) return false;

  // 21. The communication form.
  runStep([] { commForm(); });
  // 22. Versions.
  checkDictionaryVersion(env);
  // 23. Device type names.
  runStep([] { DbSupport::LoadKivTypeNames(); });
  // 24 to 28. The menus, the screen access and the form registry.
  loadMenusAndForms();
  return finishStartup();
}

void mdiVantrel::loadOptions() {
  runStep([] { app::options().setDisplayTlp(rt::cInt(app::getSetting(kOptions, QStringLiteral("DisplayTLP"), QStringLiteral("1")))); });
  runStep([] {
    double interval = 0;
    if (!rt::isNumeric(app::getSetting(kOptions, QStringLiteral("AutoUpdateInterval"), QStringLiteral("1000.0")),
                       &interval))
      interval = 0;
    app::options().setAutoUpdateInterval(static_cast<float>(interval));
  });
  runStep([] { app::options().setShowAllOption(settingAsBool(app::getSetting(kOptions, QStringLiteral("ShowAllOption"), QStringLiteral("0")))); });
  runStep([] { app::options().setShowTlpToolTip(settingAsBool(app::getSetting(kOptions, QStringLiteral("ShowTlpToolTip"), QStringLiteral("0")))); });
}

bool mdiVantrel::requiredDatabasesPresent(const StartupEnvironment& env) {
  // 13. Presence of the databases, in order; only the first missing one is named.
  const std::optional<ProgramFiles::MissingFile> missing = ProgramFiles::firstMissing(env.folder, env.exeName);
  if (!missing) return true;
  ui::msgBox(missing->boxText(), ui::Buttons::OK, ui::Icon::Critical);
  endStartupWithFailure(missing->message + QStringLiteral(": ") + missing->advice());
  return false;
}

bool mdiVantrel::protectDatabaseFiles(const StartupEnvironment& env) {
  // 14. Write access to kiv.mdb.
  try {
    setOwnerOnly(gKivDbFile());
  } catch (const rt::Error&) {
    const QString text = QStringLiteral("Application may not be installed for the current user.\r\n"
                                        "Make sure you have R/W access to path ") +
                         QDir::toNativeSeparators(QDir(env.folder).absolutePath());
    ui::msgBox(text, ui::Buttons::OK, ui::Icon::Critical);
    endStartupWithFailure(text);
    return false;
  }
  // 15. The other databases are the user's alone; the converters' lookups are optional.
  for (const char* name : {"rozo.mdb", "zirovev.mdb", "Dorvex.mdb"}) {
    try {
      setOwnerOnly(fileIn(env.folder, QString::fromLatin1(name)));
    } catch (const rt::Error&) {
    }
  }
  for (const QString& path : {gUserDbFile(), gTemplateDbFile(), gWorkgroupFile(), gSecurityDbFile(), gDisplayDbFile(),
                              gUserProgramDbFile()})
    runStep([&path] { setOwnerOnly(path); });
  // The HART catalogue is optional: a missing one was named by the check above.
  if (const QString hart = fileIn(env.folder, QStringLiteral("hart.mdb")); QFileInfo(hart).isFile())
    runStep([&hart] { setOwnerOnly(hart); });
  // The login look-up tables hold the accounts: closed to others as well.
  try {
    setOwnerOnly(gKivTypesDbFile());
  } catch (const rt::Error&) {
  }
  return true;
}

bool mdiVantrel::openDatabases(const StartupEnvironment& env) {
  // 16. The user database: upkeep, and the first-run account of a fresh one.
  runStep([] { DbSupport::SetUserDbPermissions(gUserDbFile()); });
  runStep([] {
    rt::Failure failure;
    DbSupport::CheckKivUserDatabase(gUserDbFile(), &failure);
    if (!failure.sentence.isEmpty())
      FormFuncs::tellWriteFailure(rt::Outcome(-1, failure));
  });
  runStep([] { ProgramAccounts::ensureFirstRunAccount(gUserDbFile()); });

  // 17. The shared connections.
  runStep([] { gcnUserDB().open(gUserDbFile(), db::OpenMode::ReadWrite); });
  runStep([&env] { openProgramDatabases(env.folder); });
  runStep([] { gcnSecurityDB().open(gSecurityDbFile(), db::OpenMode::ReadWrite); });
  runStep([] { gcnKivTypesDB().open(gKivTypesDbFile(), db::OpenMode::ReadWrite); });
  // Without its dictionary or its user database the program cannot go on.
  for (const auto& [connection, file] : {std::pair<db::Connection*, QString>{&gcnKivDB(), gKivDbFile()},
                                         std::pair<db::Connection*, QString>{&gcnUserDB(), gUserDbFile()}}) {
    try {
      if (!connection->isOpen()) throw rt::Error(rt::kFileNotFound, QStringLiteral("it could not be opened"));
      connection->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (const rt::Error& e) {
      endStartupWithFailure(QStringLiteral("The database ") + file + QStringLiteral(" cannot be read: ") +
                            e.description());
      return false;
    }
  }
  return true;
}

bool mdiVantrel::logIn(const CommandLine::LoginDirective& login) {
  bool loggedIn = false;
  try {
    if (!splash_) throw rt::Error(rt::kObjectNotSet);
    splash_->Setup();
    app::doEvents();
    QString user = login.userId;
    QString password = login.password;
    qint16 level = 0;
    qint16 group = 0;
    loggedIn = splash_->GetUserLogin(user, password, level, group);
    if (loggedIn) {
      QApplication::setOverrideCursor(Qt::WaitCursor);
      app::doEvents();
      app::session().logIn(user, password, level, group);
    }
  } catch (const rt::Error& e) {
    reportLoadError(e);
    loggedIn = false;
  }
  if (!loggedIn) {
    endStartupWithFailure(QStringLiteral("The login did not succeed; the program ends."));
    return false;
  }
  return true;
}

void mdiVantrel::checkDictionaryVersion(const StartupEnvironment& env) {
  runStep([] {
    db::Recordset rs;
    rs.Open(gcnKivDB(), QStringLiteral("SELECT * FROM tVersion ORDER BY Version;"));
    app::files().setKivDbVersion(rs.Fields(QStringLiteral("version")).Value().text());
  });
  app::files().setAppVersion(appVersionText(env.versionMajor, env.versionMinor, env.versionRevision));
  if (gAppVersion().toUpper() != gKivDbVersion().toUpper())
    ui::msgBox(ui::appTitle() + QStringLiteral(" version is ") + gAppVersion() + QStringLiteral("\n") +
                   QStringLiteral("KIV.MDB database version is ") + gKivDbVersion(),
               ui::Buttons::OK, ui::Icon::Warning, QStringLiteral("Warning"));
}

namespace {

const QString kBindingCheck = QStringLiteral("BindingCheck");

// A file as the binding check depends on it: its path, size and time of change.
QString fileIdentity(const QString& path) {
  const QFileInfo info(path);
  if (path.isEmpty() || !info.exists()) return {};
  return info.absoluteFilePath() + QLatin1Char('|') + QString::number(info.size()) + QLatin1Char('|') +
         QString::number(info.lastModified().toMSecsSinceEpoch());
}

// What the binding check's answer depends on; empty when a part is unknown
// (the check then runs and nothing is kept).
QString bindingCheckKey(const QString& formsFingerprint) {
  const QString program = fileIdentity(QCoreApplication::applicationFilePath());
  const QString dictionary = fileIdentity(gcnKivDB().path());
  if (program.isEmpty() || dictionary.isEmpty() || formsFingerprint.isEmpty()) return {};
  return QString::fromLatin1(
      QCryptographicHash::hash((program + QLatin1Char('\n') + dictionary + QLatin1Char('\n') + formsFingerprint).toUtf8(),
                               QCryptographicHash::Sha256)
          .toHex());
}

}  // namespace

void mdiVantrel::loadMenusAndForms() {
  // 24, 25. The menu tables of kiv.mdb merged into the security database.
  const MenuMerge::Report rowReport = [this](const rt::Error& e) { reportLoadError(e); };
  runStep([&] { MenuMerge::mergeMenuTop(gcnKivDB(), gcnSecurityDB(), rowReport); });
  runStep([&] { MenuMerge::mergeMenuDefaults(gcnKivDB(), gcnSecurityDB(), rowReport); });

  // 26, 27. The screen access table.
  closeEveryScreen();
  LoadVantrelSecurityDef();

  // 28. The form registry and the remap table. A registered form bound to a
  // parameter the dictionary lacks is reported now, not when it is opened.
  runStep([this] { registry_.fill(); });
  // The check builds every registered form: its answer is kept in the
  // settings with what it depends on (the program, its forms and the
  // dictionary file), and a later start of the same program on the same
  // dictionary reports the kept answer without building a form. A first
  // start takes the answer the build made for this program, its forms and
  // this dictionary's content, shipped beside the databases, when there is one.
  runStep([this] {
    const QString key = bindingCheckKey(registry_.formsFingerprint());
    QString unknown;
    if (!key.isEmpty() && app::getSetting(kBindingCheck, QStringLiteral("Key")) == key) {
      unknown = app::getSetting(kBindingCheck, QStringLiteral("Found"));
    } else {
      const std::optional<QString> shipped = bindingcheck::readAnswer(
          fileIn(app::programFolder(), QString::fromLatin1(bindingcheck::kAnswerFileName)),
          bindingcheck::keyOf(registry_, gcnKivDB().path()));
      if (shipped) {
        unknown = *shipped;
      } else {
        unknown = registry_.unknownBindingsMessage(gcnKivDB());
        // The forms built for the check go now, before the event loop would
        // first polish every control of them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      }
      if (!key.isEmpty()) {
        app::saveSetting(kBindingCheck, QStringLiteral("Found"), unknown);
        app::saveSetting(kBindingCheck, QStringLiteral("Key"), key);
      }
    }
    if (!unknown.isEmpty()) ui::msgBox(unknown, ui::Buttons::OK, ui::Icon::Warning);
  });
}

bool mdiVantrel::finishStartup() {
  // 31. Recent files.
  runStep([this] { loadRecentFiles(); });
  // 32. The login window closes.
  runStep([this] {
    if (splash_) splash_->Unload();
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  });
  // 33. The link is off line.
  runStep([] { ui::statusBar().setPanelPicture(3, ui::kPictureOffLine); });
  // 34. The device directory, maximized.
  runStep([this] { showDirectory(); });
  // 35. The command line's directives.
  RunCommandLineDirectives(directives_);
  if (mCommandLineEnded) return false;
  // 36. The PC's serial ports.
  runStep([] { FormFuncs::tellReadFailure(RefreshCommPortList()); });
  return true;
}
