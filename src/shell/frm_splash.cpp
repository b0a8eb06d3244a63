// The login dialog: loading (with the first copy of the accounts into the
// login look-up tables), the credential check, the wait for the user, and the
// default operator's shortcut.
#include "shell/frm_splash.h"
#include "formkit/control_arrays.h"

#include <QApplication>
#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QScreen>

#include "app/clock.h"
#include "app/settings.h"
#include "db/connection.h"
#include "device/kiv_identify.h"
#include "dictionary/databases.h"
#include "dictionary/form_ops.h"
#include "runtime/ansi.h"
#include "runtime/error.h"
#include "runtime/format.h"
#include "shell/program_globals.h"
#include "crypto/sha256_text.h"
#include "ui/interaction.h"
#include "ui/unanswered_wait.h"

namespace {

const QString kAccountQuery = QStringLiteral(
    "SELECT tTypeLookup.*, tTypeLookup2.* FROM tTypeLookup2 INNER JOIN tTypeLookup ON tTypeLookup2.ID = "
    "tTypeLookup.PasswordID;");

// The picture shown when no picture file replaces it: the title on a dark
// band above a field where the captions of the boxes read well (a light one
// for black captions, a dark one for the white captions of some identities).
QPixmap builtInPicture(bool whiteCaptions = false) {
  QPixmap picture(534, 410);
  picture.fill(whiteCaptions ? QColor(0x24, 0x32, 0x44) : QColor(0xf2, 0xf4, 0xf7));
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient band(0, 0, 0, 200);
  band.setColorAt(0, QColor(0x1f, 0x3a, 0x5f));
  band.setColorAt(1, QColor(0x2c, 0x55, 0x85));
  painter.fillRect(QRect(0, 0, 534, 200), band);
  painter.setPen(Qt::white);
  QFont font = painter.font();
  font.setPointSize(28);
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(QRect(0, 60, 534, 80), Qt::AlignCenter, ui::appTitle());
  painter.setPen(QColor(0xb0, 0xb8, 0xc4));
  painter.drawRect(QRectF(0.5, 0.5, 533, 409));
  return picture;
}

// The window takes the size of its picture, whichever picture is loaded,
// but never less than the boxes, their captions and the buttons laid over
// it need: a small picture file leaves no control cut off. It opens in the
// middle of the screen.
void fitToPicture(ui::Form& form) {
  ui::PictureBox& box = form.control<ui::PictureBox>(QStringLiteral("imgSplash"));
  const QPixmap picture = box.Picture();
  if (picture.isNull()) return;
  QSize size = picture.size();
  if (QLayout* over = box.label()->layout()) {
    over->activate();
    size = size.expandedTo(over->minimumSize());
  }
  box.label()->setMinimumSize(size);
  form.setFixedSize(size);
  if (const QScreen* screen = form.screen())
    form.move(screen->availableGeometry().center() - QPoint(size.width() / 2, size.height() / 2));
}

// Takes a widget out of whichever layout of `layout` holds it, nested ones included.
bool takeFromLayout(QLayout* layout, QWidget* widget) {
  if (!layout) return false;
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (item->widget() == widget) {
      delete layout->takeAt(i);
      return true;
    }
    if (takeFromLayout(item->layout(), widget)) return true;
  }
  return false;
}

}  // namespace

frmSplash::frmSplash() : ui::Form(QString::fromLatin1(kName)) {
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  addPictureBox(QStringLiteral("imgSplash")).setPicture(builtInPicture());
  addLabel(controlarray::kLabel, 0, QStringLiteral("&User ID :"));
  sameRow();
  ui::TextBox& user = addTextBox(controlarray::kTextBox, 0);
  addLabel(controlarray::kLabel, 1, QStringLiteral("&Password :"));
  sameRow();
  ui::TextBox& password = addTextBox(controlarray::kTextBox, 1);
  beginRow(true);
  ui::CommandButton& ok = addCommandButton(controlarray::kCommandButton, 0, QStringLiteral("&OK"));
  ui::CommandButton& cancel = addCommandButton(controlarray::kCommandButton, 1, QStringLiteral("&Cancel"));
  end();
  user.setMaxLength(30);
  password.setMaxLength(32);
  password.setPasswordChar(QStringLiteral("*"));
  cancel.setCancel(true);
  arrangeOverPicture();

  // The form sees keys before its controls: the shortcut works wherever the focus is.
  for (ui::Control* c : std::initializer_list<ui::Control*>{&user, &password, &ok, &cancel})
    c->KeyDown = [this](int& KeyCode, int Shift) { Form_KeyDown(KeyCode, Shift); };
  for (int i = 0; i < 2; ++i) {
    Label(i).Click = [this, i] { Label_Click(i); };
    TextBox(i).GotFocus = [this, i] { TextBox_GotFocus(i); };
    TextBox(i).KeyPress = [this, i](int& KeyAscii) { TextBox_KeyPress(i, KeyAscii); };
    cmdButton(i).Click = [this, i] { cmdButton_Click(i); };
  }
  Form_Load = [this] { Form_Load_(); };
  Form_Unload = [this](bool&) {
    try {
      if (mrsLogin) mrsLogin->Close();
    } catch (...) {
    }
    mrsLogin.reset();
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  };
}

frmSplash::~frmSplash() = default;

void frmSplash::arrangeOverPicture() {
  QLabel* picture = control<ui::PictureBox>(QStringLiteral("imgSplash")).label();
  QGridLayout* form = formLayout();
  form->setContentsMargins(0, 0, 0, 0);
  auto* over = new QGridLayout(picture);
  over->setContentsMargins(24, 0, 24, 32);
  over->setHorizontalSpacing(10);
  over->setVerticalSpacing(10);
  over->setRowStretch(0, 1);
  over->setColumnStretch(0, 1);
  over->setColumnStretch(3, 1);
  for (int i = 0; i < 2; ++i) {
    QWidget* caption = Label(i).widget();
    QWidget* box = TextBox(i).widget();
    takeFromLayout(form, caption);
    takeFromLayout(form, box);
    box->setFixedWidth(220);
    over->addWidget(caption, i + 1, 1, Qt::AlignRight | Qt::AlignVCenter);
    over->addWidget(box, i + 1, 2);
  }
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (int i = 0; i < 2; ++i) {
    QWidget* button = cmdButton(i).widget();
    takeFromLayout(form, button);
    button->setMinimumWidth(90);
    buttons->addWidget(button);
  }
  over->addLayout(buttons, 3, 1, 1, 2);
  fitToPicture(*this);
}

void frmSplash::Form_Load_() {
  const QString place = QString::fromLatin1(kName) + QStringLiteral(":Load Error ");
  auto step = [&place](const std::function<void()>& f) {
    try {
      f();
    } catch (const rt::Error& e) {
      ui::reportError(place, e, ui::Icon::Warning);
    }
  };
  step([this] { setCaption(ui::appTitle()); });
  const bool whiteCaptions = gAppTypeId() == 1 || gAppTypeId() == 3;
  bool pictureFromFile = false;
  if (gAppTypeId() != 0) {
    // The file's content, not its name, decides how the picture is read.
    QImageReader reader(QDir(app::programFolder()).filePath(QStringLiteral("app.spl")));
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (!image.isNull()) {
      control<ui::PictureBox>(QStringLiteral("imgSplash")).setPicture(QPixmap::fromImage(image));
      pictureFromFile = true;
    }
  }
  // White captions need the built-in picture's dark field to be read.
  if (!pictureFromFile && whiteCaptions)
    control<ui::PictureBox>(QStringLiteral("imgSplash")).setPicture(builtInPicture(true));
  step([this] { fitToPicture(*this); });
  step([this, whiteCaptions] {
    if (whiteCaptions) {
      for (int i = 0; i < 2; ++i) {
        QPalette palette = Label(i).label()->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        Label(i).label()->setPalette(palette);
      }
    }
  });
  mReady = false;

  // The first start copies the user database's accounts into the look-up
  // tables, which then hold them from run to run.
  bool placeholder = false;
  step([&placeholder] {
    db::Recordset lookup;
    lookup.Open(gcnKivTypesDB(), QStringLiteral("SELECT User_Name FROM tTypeLookup"));
    if (lookup.Eof()) throw rt::Error(3021, QStringLiteral("Either BOF or EOF is True, or the current record has "
                                                           "been deleted. Requested operation requires a current "
                                                           "record."));
    placeholder = lookup.RecordCount() == 1 && lookup.Fields(0).Value().text() == QLatin1String("NewTable");
  });
  if (placeholder) {
    // The user database is attached under a name of ours; its path is bound, never part of SQL text.
    const QString schema = QStringLiteral("userdb");
    bool attached = false;
    step([&] {
      gcnKivTypesDB().attach(gUserDbFile(), schema);
      attached = true;
    });
    step([] { gcnKivTypesDB().execute(QStringLiteral("DELETE FROM tTypeLookup")); });
    step([] { gcnKivTypesDB().execute(QStringLiteral("INSERT INTO tTypeLookup SELECT * FROM userdb.tSecurity")); });
    step([] { gcnKivTypesDB().execute(QStringLiteral("INSERT INTO tTypeLookup2 SELECT * FROM userdb.tPassword")); });
    if (attached) step([&] { gcnKivTypesDB().detach(schema); });
  }
  step([this] {
    mrsLogin = std::make_unique<db::Recordset>();
    mrsLogin->Open(gcnKivTypesDB(), kAccountQuery);
  });
  for (int i = 0; i < 2; ++i) {
    TextBox(i).setVisible(false);
    cmdButton(i).setVisible(false);
  }
  show();
  app::doEvents();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  app::doEvents();
}

void frmSplash::Setup() {
  app::doEvents();
  mLoginDone = false;
  mLoginOk = false;
  TextBox(0).setVisible(true);
  TextBox(1).setVisible(true);
  cmdButton(0).setVisible(true);
  cmdButton(1).setVisible(true);
  try {
    TextBox(0).SetFocus();
  } catch (const rt::Error&) {
    // Not shown on this screen yet: the focus follows when it is.
  }
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  app::doEvents();
  mReady = true;
}

bool frmSplash::CheckUserLogin() {
  const QString password = TextBox(1).Text();
  const QString user = TextBox(0).Text();
  bool found = false;
  if (password.size() <= 4 || password.size() >= 8) {
    const QString sought = ProgramPasswords::storedForm(password);
    if (mrsLogin && mrsLogin->State() == db::ObjectState::Open) {
      for (mrsLogin->MoveFirst(); !mrsLogin->Eof(); mrsLogin->MoveNext()) {
        if (mrsLogin->Fields(QStringLiteral("Password")).Value().text() != sought) continue;
        if (mrsLogin->Fields(QStringLiteral("User_Name")).Value().text().toLower() != user.toLower()) continue;
        mAccessLevel = static_cast<qint16>(mrsLogin->Fields(QStringLiteral("Access_Level")).Value().toInt());
        mUserGroup = static_cast<qint16>(mrsLogin->Fields(QStringLiteral("UsrGrp")).Value().toInt());
        found = true;
        break;
      }
    } else {
      throw rt::Error(3704, QStringLiteral("Operation is not allowed when the object is closed."));
    }
  }
  if (!found)
    ui::msgBox(QStringLiteral("Login failed:  Login ID and/or Password is incorrect."), ui::Buttons::OK,
               ui::Icon::Warning, ui::appTitle());
  return found;
}

void frmSplash::runCheck() {
  mLoginOk = CheckUserLogin();
  if (mLoginOk) mLoginDone = true;
}

void frmSplash::fillDefaultOperator() {
  TextBox(0).setText(BuiltInSettings::defaultOperatorId());
  TextBox(1).setText(BuiltInSettings::defaultOperatorPassword());
}

bool frmSplash::GetUserLogin(QString& sUserName, QString& sPassword, qint16& iAccessLevel, qint16& iUserGroup) {
  if (!sUserName.isEmpty() && !sPassword.isEmpty()) {
    TextBox(0).setText(sUserName);
    TextBox(1).setText(sPassword);
    runCheck();
  }
  // Nobody can type another user ID or password: a login that did not succeed ends here.
  if (!mLoginDone && ui::interaction().unattended()) {
    ui::writeErrorLine(QStringLiteral("The login needs a valid user ID and password (the LOGIN directive)."));
    return false;
  }
  QPointer<frmSplash> self(this);
  mWaiting = true;
  const qint64 waitingSince = app::msecs();
  while (self && !self->mLoginDone && self->isLoaded()) {
    app::waitForEvents(-1);
    ui::guardUnansweredWait(QStringLiteral("frmSplash"), waitingSince);
  }
  if (!self) return false;
  mWaiting = false;
  if (!isLoaded() || !mLoginOk) return false;

  sUserName = TextBox(0).Text();
  const QString typed = TextBox(1).Text();
  sPassword = typed.size() > 7 ? rt::fromAnsi(modSha256::HexToAnsiString(modSha256::Sha256Hex(rt::toAnsi(typed)))) : typed;
  iAccessLevel = mAccessLevel;
  iUserGroup = mUserGroup;
  stampLastLogon(sUserName);
  return true;
}

void frmSplash::stampLastLogon(const QString& userId) {
  if (mrsLogin) mrsLogin->Close();
  const QString now = rt::formatDateTime(QDateTime::currentDateTime(), QStringLiteral("mm/dd/yyyy hh:nn:ss"));
  gcnKivTypesDB().execute(
      QStringLiteral("UPDATE tTypeLookup2 SET Last_Logon = ? WHERE ID = (SELECT PasswordID FROM tTypeLookup "
                     "WHERE User_Name = ? COLLATE NOCASE ORDER BY rowid LIMIT 1)"),
      {now, userId});
}

void frmSplash::Form_KeyDown(int& KeyCode, int Shift) {
  if (!mReady || KeyCode != ui::key::Return || !(Shift & (ui::kCtrlMask | ui::kAltMask))) return;
  fillDefaultOperator();
  runCheck();
  KeyCode = 0;
}

void frmSplash::Label_Click(int) {
  fillDefaultOperator();
  runCheck();
}

void frmSplash::TextBox_GotFocus(int Index) {
  if (QLineEdit* edit = TextBox(Index).lineEdit()) FormFuncs::SelectAllText(*edit);
}

void frmSplash::TextBox_KeyPress(int Index, int& KeyAscii) {
  if (KeyAscii != ui::key::Return) return;
  KeyAscii = 0;
  if (Index == 0) {
    TextBox(1).SetFocus();
  } else {
    runCheck();
  }
}

void frmSplash::cmdButton_Click(int Index) {
  if (Index == 0) {
    runCheck();
  } else {
    mLoginOk = false;
    mLoginDone = true;
  }
}
