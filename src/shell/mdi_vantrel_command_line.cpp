// The command line's automation, carried out at the end of start-up: the
// device address and group and the reply time-out for the connects, the
// connect over TCP/IP or a serial port (with the wait for the device's
// configuration tree), the MENU walk over the menu table to a menu command
// (which is then chosen directly, as its access keys would choose it), the
// user displays of the device, the save of the connected device's
// configuration that ends the program, and the opening or starting of
// configuration files. After a connect that failed or whose tree never came,
// a later MENU or SAVE would act on whatever view happens to be active: the
// program then reports the failure and ends with a non-zero exit status.
#include "shell/mdi_vantrel.h"
#include "link/line_state.h"

#include <QApplication>
#include <QDate>
#include <QRegularExpression>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <functional>
#include <cstdio>
#include <optional>
#include <utility>

#include "app/clock.h"
#include "app/settings.h"
#include "db/recordset.h"
#include "device/program_user.h"
#include "dictionary/databases.h"
#include "link/cls_comm.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/format.h"
#include "shell/menu_support.h"
#include "shell/shell_services.h"
#include "shell/tree_window.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "ui/status_bar.h"
#include "views/views.h"
#include "shell/registry.h"
#include "shell/window_ids.h"

namespace {

// A field as a number when it is given; nothing for a missing or empty field.
bool given(const QStringList& fields, int i) { return i < fields.size() && !fields[i].isEmpty(); }

// What is wrong with the address and port a TCPIP directive connects to
// (its own parts, or the link's settings for the parts it leaves out); ""
// when the link can use them. The link takes an IP address, not a host name.
QString tcpIpDirectiveFault(const CommandLine::Directive& d, const QString& address, qint32 port) {
  const QString form = QStringLiteral(" The directive takes the form /TCPIP:address:port, such as "
                                      "/TCPIP:192.168.1.10:4000.");
  const bool addressGiven = given(d.fields, 0);
  const bool portGiven = given(d.fields, 1);
  if (address.trimmed().isEmpty())
    return QStringLiteral("The command line's TCPIP directive names no IP address, and none is set for the link.") +
           form;
  if (QHostAddress probe; !probe.setAddress(address.trimmed()))
    return (addressGiven ? QStringLiteral("The address \"%1\" of the command line's TCPIP directive is not an IP "
                                          "address (a host name is not looked up).")
                         : QStringLiteral("The command line's TCPIP directive names no IP address, and the link's "
                                          "address \"%1\" is not one."))
               .arg(address.trimmed().left(200)) +
           form;
  if (port < 1 || port > 65535)
    return (portGiven ? QStringLiteral("The port %1 of the command line's TCPIP directive is not from 1 to 65535.")
                              .arg(port)
                      : QStringLiteral("The command line's TCPIP directive names no port, and none is set for the "
                                       "link.")) +
           form;
  return {};
}

// A sentence that goes on after a colon drops its own full stop.
QString withoutFullStop(QString text) {
  while (text.endsWith(QLatin1Char('.'))) text.chop(1);
  return text;
}

// The number a text begins with, rounded to a 16-bit integer.
qint16 leadingNumber(const QString& text) { return rt::cInt(rt::roundHalfEven(rt::val(text))); }

}  // namespace

bool mdiVantrel::IsPointSelectorToken(const QString& token) {
  try {
    if (rt::isNumeric(token)) return true;
    if (token.isEmpty()) return false;
    const QChar first = token[0].toUpper();
    if (first != QLatin1Char('L') && first != QLatin1Char('P')) return false;
    return rt::isNumeric(token.mid(1));
  } catch (...) {
    return false;
  }
}

qint16 mdiVantrel::PointSelectorValue(const QString& token) {
  qint16 value = 1;
  try {
    double number = 0;
    if (rt::isNumeric(token, &number)) return rt::cInt(rt::roundHalfEven(number));
    if (token.isEmpty()) return value;
    const QChar first = token[0].toUpper();
    if ((first == QLatin1Char('L') || first == QLatin1Char('P')) && rt::isNumeric(token.mid(1), &number)) {
      value = rt::cInt(rt::roundHalfEven(number));
      if (first == QLatin1Char('P')) value = static_cast<qint16>(-value);
    }
  } catch (...) {
  }
  return value;
}

namespace {

// The exit status of a directive that failed: a connect and its settings 2,
// a save 3, a menu action (MENU, and File > Open and File > New) 4.
// The link's status line says a refused request as "Opcode N, Error M";
// a reason on the error stream says it in words.
QString deviceRefusalText(const QString& statusLine) {
  static const QRegularExpression refusal(QStringLiteral("^Opcode (\\d+), Error (\\d+)$"));
  const QRegularExpressionMatch m = refusal.match(statusLine);
  if (!m.hasMatch()) return statusLine;
  return QStringLiteral("The device refused a request (opcode %1, error code %2).").arg(m.captured(1), m.captured(2));
}

int failureStatus(const QString& keyword) {
  if (keyword == QLatin1String("SAVE")) return 3;
  if (keyword == QLatin1String("MENU") || keyword == QLatin1String("OPENCONFIG") ||
      keyword == QLatin1String("NEWCONFIG"))
    return 4;
  return 2;
}

// True when a view shows the configuration file at `path` (its tree is tagged with it).
bool configFileShown(const QString& path) {
  const QString canonical = QFileInfo(path).canonicalFilePath();
  if (canonical.isEmpty()) return false;
  for (const std::shared_ptr<clsView>& v : gViews().NewEnum()) {
    const ShellTreeWindow* tree = v ? treeWindowOf(*v) : nullptr;
    if (tree && QFileInfo(tree->Tag()).canonicalFilePath() == canonical) return true;
  }
  return false;
}

}  // namespace

void mdiVantrel::RunCommandLineDirectives(const QList<CommandLine::Directive>& directives) {
  if (directives.isEmpty()) return;
  // Nobody can answer: each box was answered at once and the job ends at its first failure.
  ui::UnattendedInteraction* const unattended = ui::unattendedInteraction();
  CommandLineSettings settings;
  db::Recordset menuRs;
  runStep([&] { menuRs.Open(gcnKivDB(), QStringLiteral("SELECT * FROM tMenu ORDER BY ParentID,MenuID;")); });
  for (qsizetype i = 0; i < directives.size() && !mCommandLineEnded; ++i) {
    const CommandLine::Directive& d = directives[i];
    // A value that cannot be used is named before anything acts on it.
    if (const QString wrong = CommandLine::invalidValue(d); !wrong.isEmpty()) {
      ui::msgBox(wrong, ui::Buttons::OK, ui::Icon::Warning);
      endWithFailure(wrong, 2);
      break;
    }
    if (unattended) {
      unattended->takeRefusedQuestion();
      unattended->takeLastText();
      unattended->takeErrorReport();
    }
    // What the device link last said, for a failure that no box names.
    const QString linkBefore = ui::statusBar().panelText(2);
    const int linesLostBefore = linkstate::linesLost();
    bool done = true;
    // A person who asked for a window sees it as it opens, with its waits and
    // their Cancel, as from the menu: the main window shows before it does.
    if (!unattended && d.keyword == QLatin1String("MENU") && !isVisible()) show();
    const bool ran = runStep([&] {
      if (d.keyword == QLatin1String("TCPIP") || d.keyword == QLatin1String("COMM")) {
        done = connectDirective(d, settings);
      } else {
        done = runDirective(d, settings, menuRs);
      }
    });
    if (mCommandLineEnded) break;
    const QString refused = unattended ? unattended->takeRefusedQuestion() : QString();
    // A menu action whose command reported a run-time error did not do its work.
    const QString errorReport =
        unattended && failureStatus(d.keyword) == 4 ? unattended->takeErrorReport() : QString();
    // A job on the device whose line was lost did not do its work, whatever
    // its command made of the failure.
    const bool deviceJob = d.keyword == QLatin1String("MENU") || d.keyword == QLatin1String("SAVE") ||
                           d.keyword == QLatin1String("TCPIP") || d.keyword == QLatin1String("COMM");
    // (A connect that failed has closed its link: the count says it was lost.)
    const bool lineLost = deviceJob && (linkstate::lineLost() || linkstate::linesLost() != linesLostBefore);
    if (ran && done && refused.isEmpty() && errorReport.isEmpty() && !lineLost) continue;
    const int status = failureStatus(d.keyword);
    if (mExitCode == 0) mExitCode = status;
    QString reason = QStringLiteral("The command line's ") + d.keyword + QStringLiteral(" directive failed");
    // A MENU directive that chose nothing says why (no such path, or an
    // item disabled or hidden for this view or device).
    const QString menuFailure = d.keyword == QLatin1String("MENU") ? std::exchange(menuFailure_, QString()) : QString();
    QString said = !refused.isEmpty()       ? refused
                   : !errorReport.isEmpty() ? errorReport
                   : !menuFailure.isEmpty() ? menuFailure
                   : unattended             ? unattended->takeLastText()
                                            : QString();
    // What failed, and that the line was lost.
    if (const QString loss = QStringLiteral("The connection to the device was lost."); lineLost && !said.contains(loss))
      said = said.trimmed().isEmpty() ? loss : withoutFullStop(said.trimmed()) + QStringLiteral(": ") + loss;
    if (said.isEmpty()) said = linkstate::lastFailure();
    if (said.isEmpty()) {
      const QString link = ui::statusBar().panelText(2);
      if (link != linkBefore) said = deviceRefusalText(link.trimmed());
    }
    reason += said.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + said;
    if (unattended) {
      endWithFailure(reason, status);
      break;
    }
    if (d.keyword != QLatin1String("TCPIP") && d.keyword != QLatin1String("COMM")) continue;
    // A later MENU or SAVE must not act on a view this connect did not make.
    for (qsizetype j = i + 1; j < directives.size(); ++j) {
      const QString& k = directives[j].keyword;
      if (k == QLatin1String("MENU") || k == QLatin1String("SAVE")) {
        endWithFailure(QStringLiteral("The connect of the command line's ") + d.keyword +
                           QStringLiteral(" directive failed; its later directives were not carried out."),
                       2);
        break;
      }
    }
  }
  if (menuRs.State() == db::ObjectState::Open) menuRs.Close();
  // Nobody can go on working in the program: it ends once its directives have run.
  if (unattended && !mCommandLineEnded) {
    mCommandLineEnded = true;
    endDuringStartup();
  }
}

bool mdiVantrel::runDirective(const CommandLine::Directive& d, CommandLineSettings& s, db::Recordset& menuRs) {
  const QString& k = d.keyword;
  if (k == QLatin1String("ADDRESS")) {
    if (given(d.fields, 0)) s.address = rt::cInt(d.fields[0]);
    if (given(d.fields, 1)) s.group = rt::cInt(d.fields[1]);
  } else if (k == QLatin1String("TIMEOUT")) {
    if (given(d.fields, 0)) s.timeout = rt::cSng(d.fields[0]);
    if (given(d.fields, 1)) s.retries = rt::cInt(d.fields[1]);
  } else if (k == QLatin1String("MENU")) {
    return menuDirective(d, menuRs);
  } else if (k == QLatin1String("SAVE")) {
    if (!saveDirective(d)) return false;
    // A file that was whole when the line dropped is kept and the save is
    // done; what it could not do on the device (its event entry, which the
    // save window named, and the logout) is said.
    const QString notLoggedOut = QStringLiteral("The command line's SAVE directive saved its file; the device was "
                                                "not logged out: The connection to the device was lost.");
    const bool lostBefore = linkstate::lineLost();
    if (lostBefore) ui::writeErrorLine(notLoggedOut);
    const int linesLostBefore = linkstate::linesLost();
    // The program ends through its main window's shut-down, which logs out.
    mCommandLineEnded = true;
    endDuringStartup();
    // A line lost at the logout itself is said last.
    if (!lostBefore && linkstate::linesLost() != linesLostBefore) ui::writeErrorLine(notLoggedOut);
  } else if (k == QLatin1String("OPENCONFIG")) {
    return openConfigDirective(d);
  } else if (k == QLatin1String("NEWCONFIG")) {
    return newConfigDirective(d);
  }
  // LOGIN and MULTI were read during start-up.
  return true;
}

bool mdiVantrel::connectDirective(const CommandLine::Directive& d, const CommandLineSettings& s) {
  clsComm& comm = gComm();
  if (d.keyword == QLatin1String("TCPIP")) {
    comm.CommPort(-1);
    comm.NumRetries(s.retries);
    comm.TotalTimeoutConstant(s.timeout);
    if (given(d.fields, 0)) comm.TcpIpAddress(d.fields[0]);
    if (given(d.fields, 1)) comm.TcpIpPort(rt::cLng(d.fields[1]));
    // A part left out keeps the link's setting; what the link could not
    // connect to is named here, with the directive's form.
    if (const QString wrong = tcpIpDirectiveFault(d, comm.TcpIpAddress(), comm.TcpIpPort()); !wrong.isEmpty()) {
      ui::msgBox(wrong, ui::Buttons::OK, ui::Icon::Warning);
      return false;
    }
  } else {
    comm.CommPort(1);
    comm.BaudRate(9600);
    comm.Parity(QStringLiteral("N"));
    comm.DataBits(8);
    comm.StopBits(1);
    comm.NumRetries(s.retries);
    comm.TotalTimeoutConstant(s.timeout);
    if (given(d.fields, 0)) comm.CommPort(rt::cInt(d.fields[0]));
    if (given(d.fields, 1)) comm.BaudRate(rt::cLng(d.fields[1]));
    if (given(d.fields, 2)) comm.Parity(d.fields[2]);
    if (given(d.fields, 3)) comm.DataBits(rt::cInt(d.fields[3]));
    if (given(d.fields, 4)) comm.StopBits(rt::cSng(d.fields[4]));
  }
  if (!ConnectToKiv(0, s.address, s.group)) return false;
  // The wait for the device's configuration tree, which ends as soon as it is loaded.
  return app::waitUntil([this] { return IsFormLoaded(win::frmConfigTree.toString()); }, treeWaitLimit);
}

bool mdiVantrel::menuDirective(const CommandLine::Directive& d, db::Recordset& menuRs) {
  menuFailure_.clear();
  const QStringList& fields = d.fields;
  if (fields.isEmpty()) return true;
  const QString joined = fields.join(QString());
  auto fail = [this](const QString& why) {
    menuFailure_ = why;
    return false;
  };
  // A display of the device by its number; a name after From Device (its
  // Administrator, a display's caption) is an item of that menu, walked below.
  const QString rest = joined.mid(22).trimmed();
  const bool byNumber = !rest.isEmpty() && (rest[0].isDigit() || rest[0] == QLatin1Char('-') ||
                                            rest[0] == QLatin1Char('+') || rest[0] == QLatin1Char('.'));
  if (joined.left(22).toUpper() == QLatin1String("VIEWDISPLAYFROM DEVICE") && (byNumber || rest.isEmpty())) {
    const qint16 n = leadingNumber(joined.mid(22));
    if (n <= 0)
      return fail(QStringLiteral("the display number \"%1\" is not 1 or more.").arg(joined.mid(22).trimmed()));
    registry_.openUserDisplay(2, gViews().ActiveView(), n, 1);
    return true;
  }
  const QString top = fields[0].toUpper();
  if (top == QLatin1String("M1") || top == QLatin1String("M2")) {
    const QString slot = fields.value(1);
    const qint16 n = slot.isEmpty() || slot[0].toUpper() != QLatin1Char('S') ? 0 : leadingNumber(slot.mid(1));
    if (n < 1 || n > 12)
      return fail(QStringLiteral("the user display menu %1 has no item \"%2\" (S1 to S12).").arg(top, slot));
    // The user display menu's item, through its command.
    const char* menuName = top == QLatin1String("M1") ? "mnuM1" : "mnuM2";
    if (!registry_.runCommand(cmd::menuItem(menuName, n))) {
      if (top == QLatin1String("M1"))
        mnuM1_Click(n);
      else
        mnuM2_Click(n);
    }
    return true;
  }
  // The walk by names over the live menus.
  QStringList names = fields;
  std::optional<qint16> point;
  if (IsPointSelectorToken(names.last())) {
    point = PointSelectorValue(names.last());
    names.removeLast();
  }
  if (names.isEmpty()) return fail(QStringLiteral("the menu path is empty."));
  if (point) mCommandLinePoint = *point;
  bool chosen = false;
  try {
    chosen = walkMenuPath(names, menuRs);
  } catch (...) {
    mCommandLinePoint = 0;
    throw;
  }
  mCommandLinePoint = 0;
  return chosen;
}

namespace {

// A caption as a path names it: without its access key mark ("&&" stands
// for "&"), without a closing "...", trimmed ("&Open..." is "Open").
QString pathName(const QString& caption) {
  QString out = ui::withoutAccessKeys(caption).trimmed();
  if (out.endsWith(QLatin1String("..."))) out.chop(3);
  return out.trimmed();
}

// What a path can name at one level: a menu of the bar or an item of a menu.
struct PathEntry {
  QAction* action;
  QString caption;     // as shown now
  ui::Menu* menu;      // the bar's menu, or the menu of the item
  ui::MenuItem* item;  // null for a menu of the bar
};

bool namedBy(const PathEntry& e, const QString& name) {
  // The caption shown now, or the one the item was built with: a caption
  // the menu state changes ("Turbine Meter" shown as "Linear Meter") keeps
  // its first name too.
  if (pathName(e.caption).compare(name, Qt::CaseInsensitive) == 0) return true;
  const QString built = e.action->property(MenuSupport::kBuiltCaption).toString();
  return !built.isEmpty() && pathName(built).compare(name, Qt::CaseInsensitive) == 0;
}

}  // namespace

bool mdiVantrel::walkMenuPath(const QStringList& names, db::Recordset& menuRs) {
  // Each name chooses, among the shown and enabled entries of its level, the
  // first whose caption (as shown now, or as built) it is; a name that is
  // none is looked up in the menu table, whose row's key then chooses the
  // entry by its access key, as the key would. The entries are chosen
  // directly: opening a submenu raises its item's Click, as the mouse does.
  auto fail = [this](const QString& why) {
    menuFailure_ = why;
    return false;
  };
  // The menu table's rows below this one, while the path follows the table.
  std::optional<qint64> tableParent = 0;
  ui::Menu* current = nullptr;
  for (qsizetype i = 0; i < names.size(); ++i) {
    const QString name = names[i].trimmed();
    std::vector<PathEntry> entries;
    if (!current) {
      for (const QString& barName : menuBarOrder_) {
        ui::Menu& m = menu(barName);
        entries.push_back({m.qmenu()->menuAction(), m.qmenu()->title(), &m, nullptr});
      }
    } else {
      for (ui::MenuItem* item : current->Items())
        if (!item->isSeparator()) entries.push_back({item->action(), item->Caption(), current, item});
    }
    // The menu table's row of this name, and the access key it gives.
    QChar tableKey;
    std::optional<qint64> rowId;
    if (tableParent && menuRs.State() == db::ObjectState::Open) {
      for (menuRs.MoveFirst(); !menuRs.Eof(); menuRs.MoveNext()) {
        if (menuRs.Fields(QStringLiteral("ParentID")).Value().toLongLong() != *tableParent) continue;
        if (menuRs.Fields(QStringLiteral("Name")).Value().text().trimmed().compare(name, Qt::CaseInsensitive) != 0)
          continue;
        const QString key = menuRs.Fields(QStringLiteral("SendKey")).Value().text();
        if (!key.isEmpty()) tableKey = key[0].toUpper();
        rowId = menuRs.Fields(QStringLiteral("MenuID")).Value().toLongLong();
        break;
      }
    }
    tableParent = rowId;
    const PathEntry* chosen = nullptr;
    const PathEntry* blocked = nullptr;
    auto pick = [&](const std::function<bool(const PathEntry&)>& matches) {
      for (const PathEntry& e : entries) {
        if (!matches(e)) continue;
        if (!e.action->isVisible() || !e.action->isEnabled()) {
          // Two items may share a caption (a hidden submenu beside the shown
          // item): the one a person sees is the one the message tells of.
          if (!blocked || (!blocked->action->isVisible() && e.action->isVisible())) blocked = &e;
          continue;
        }
        chosen = &e;
        return;
      }
    };
    pick([&](const PathEntry& e) { return namedBy(e, name); });
    if (!chosen && !blocked && !tableKey.isNull())
      pick([&](const PathEntry& e) { return ui::accessKeyOf(e.caption) == tableKey; });
    const QString where = current ? pathName(current->qmenu()->title()) : QString();
    if (!chosen) {
      if (blocked) {
        const QString state = blocked->action->isVisible() ? QStringLiteral("disabled") : QStringLiteral("hidden");
        if (!current)
          return fail(QStringLiteral("the menu \"%1\" is %2 for this view or device.").arg(pathName(blocked->caption), state));
        return fail(QStringLiteral("the item \"%1\" of the menu \"%2\" is %3 for this view or device.")
                        .arg(pathName(blocked->caption), where, state));
      }
      if (rowId) {
        if (!current) return fail(QStringLiteral("the menu bar has no menu \"%1\" for this program.").arg(name));
        return fail(QStringLiteral("the menu \"%1\" has no item \"%2\".").arg(where, name));
      }
      return fail(QStringLiteral("no menu item has the path \"%1\".").arg(names.mid(0, i + 1).join(QStringLiteral(" > "))));
    }
    const bool last = i == names.size() - 1;
    if (!chosen->item) {
      current = chosen->menu;
      if (last)
        return fail(QStringLiteral("\"%1\" is a menu, not a command: the path must name one of its items.")
                        .arg(pathName(chosen->caption)));
      continue;
    }
    ui::Menu* owner = chosen->menu;
    ui::MenuItem* item = chosen->item;
    if (item->submenu()) {
      owner->raiseClick(item->Index());
      current = item->submenu();
      if (last)
        return fail(QStringLiteral("\"%1\" is a menu, not a command: the path must name one of its items.")
                        .arg(pathName(item->Caption())));
      continue;
    }
    if (!last) return fail(QStringLiteral("\"%1\" is a command with no items below it.").arg(pathName(item->Caption())));
    owner->raiseClick(item->Index());
    return true;
  }
  return fail(QStringLiteral("the menu path names a menu, not a command."));
}

bool mdiVantrel::saveDirective(const CommandLine::Directive& d) {
  if (gAccessLevel() < 3) {
    ui::msgBox(QStringLiteral("The User ID access level is not sufficient to save ") + QStringLiteral("the configuration."),
               ui::Buttons::OK, ui::Icon::Information, QStringLiteral("WARNING"));
    return false;
  }
  const std::shared_ptr<clsView> view = gViews().ActiveView();
  if (!view) return false;
  // The path: the given file, or a folder given with a closing "/" or none
  // (the home folder) and the name of the day's automatic save.
  const QString defaultName =
      QStringLiteral("AutoSaveDefault_") + QDate::currentDate().toString(QStringLiteral("MM-dd-yyyy"));
  QString path = d.fields.value(0);
  if (path.isEmpty()) {
    path = QDir(QDir::homePath()).filePath(defaultName);
  } else if (path.endsWith(QLatin1Char('/'))) {
    path += defaultName;
  }
  if (!path.endsWith(QLatin1String(".960"), Qt::CaseInsensitive)) path += QStringLiteral(".960");
  path = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  if (fileOpenInAView(path)) return false;
  WindowOpenRequest save;
  save.view = view;
  save.file = path;
  save.unattended = true;
  return registry().openWindow(win::frmSaveConfig, save);
}

bool mdiVantrel::openConfigDirective(const CommandLine::Directive& d) {
  const QString path = d.fields.value(0);
  if (path.isEmpty()) {
    const QString f = SelectFileToOpen(QStringLiteral("Open"), QString());
    ui::WaitPointer wait;
    app::doEvents();
    ShowSelectedFile(f, QString());
    return !f.isEmpty() && configFileShown(f);
  }
  const QString ext = path.size() > 4 ? path.right(4).toUpper() : QString();
  if (ext != QLatin1String(".960")) {
    ui::msgBox(QStringLiteral("The selected file is not of the correct type."), ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  // A missing file is said in words here; the open itself only sets the status line.
  if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
    ui::msgBox(QDir::toNativeSeparators(path) + QStringLiteral(" does not exist."), ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  ShowSelectedFile(path, QString());
  // The open said why it did not open the file; the directive fails then.
  return configFileShown(path);
}

bool mdiVantrel::newConfigDirective(const CommandLine::Directive& d) {
  app::saveSetting(QStringLiteral("InitDir"), QStringLiteral("FTConfigSettings"), d.fields.value(0));
  // File > New, as Alt+F and N choose it.
  db::Recordset noTable;
  return walkMenuPath({QStringLiteral("File"), QStringLiteral("New")}, noTable);
}

void mdiVantrel::endWithFailure(const QString& text, int status) {
  // Reported in the status bar, and where a script running the program reads
  // it: the last line, after whatever the shut-down itself reports.
  ui::statusBar().setPanelText(2, text);
  mExitCode = status;
  mCommandLineEnded = true;
  endDuringStartup();
  ui::writeErrorLine(text);
}
