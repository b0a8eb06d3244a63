// The directory entry editor: the layout, loading the entry's row into the
// fields, the link choice and what it enables, the key filters and range
// checks of the numeric boxes, saving, connecting to the entry and refreshing
// the PC's COM port list.
#include "directory/frm_kiv_directory_comm_setup.h"

#include "app/clock.h"
#include "device/connect_services.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/form_ops.h"
#include "directory/directory_host.h"
#include "directory/frm_kiv_directory.h"
#include "link/cls_comm.h"
#include "link/frm_comm.h"
#include "link/pc_com_ports.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "ui/form_registry.h"
#include "ui/interaction.h"

#include <QApplication>
#include <QLayout>
#include <QGroupBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>

namespace {

const QString kForm = QString::fromLatin1(frmKivDirectoryCommSetup::kName);

constexpr int kBaudRates[] = {300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

// Key-filter modes of the text boxes.
constexpr qint16 kKeysAll = 0;
constexpr qint16 kKeysDecimal = 2;
constexpr qint16 kKeysDigits = 3;

constexpr int kBackspace = 8;
constexpr int kEscape = 27;

bool isDigit(int key) { return key >= '0' && key <= '9'; }

// The keys a phone number takes: "/" and the digits, ",", "#", "*", "." and backspace.
bool isPhoneKey(int key) {
  return (key >= '/' && key <= '9') || key == ',' || key == '#' || key == '*' || key == '.' || key == kBackspace;
}

// The key to keep (0 drops it) for a box of a key-filter mode.
int FilterNumericKey(const ui::TextBox& box, int key, qint16 mode) {
  if (box.Locked()) return 0;
  switch (mode) {
    case kKeysAll:
      return key;
    case kKeysDigits:
      return isDigit(key) || key == kBackspace ? key : 0;
    case kKeysDecimal: {
      if (isDigit(key) || key == kBackspace) return key;
      const QString separator = FormFuncs::GetDecimalSeparator();
      if (QString(QChar(key)) != separator) return 0;
      const QString text = box.Text();
      if (text.isEmpty() || box.SelLength() == text.size() || !text.contains(separator)) return key;
      return 0;
    }
    default:
      return key;
  }
}

// True when `text` is a number its column can hold: plain digits (0 to 9
// only, so a pasted letter or another script's digit is refused), with one
// decimal separator where the column takes a fraction, from 0 to `maximum`.
bool storableNumber(const QString& text, bool fraction, int maximum) {
  if (text.isEmpty()) return false;
  const QString separator = FormFuncs::GetDecimalSeparator();
  int separators = 0;
  QString plain;
  for (const QChar c : text) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
      plain += c;
    } else if (fraction && (c == QLatin1Char('.') || QString(c) == separator) && separators++ == 0) {
      plain += QLatin1Char('.');
    } else {
      return false;
    }
  }
  bool ok = false;
  const double value = plain.toDouble(&ok);
  return ok && value >= 0.0 && value <= maximum;
}

// A field the link choice or the check box switches: the window colour and
// editable when on, grey and read-only when off.
void setFieldOn(ui::Control& control, bool on) {
  control.setEnabled(on);
  QWidget* w = control.widget();
  QPalette p = w->palette();
  const QPalette system = QApplication::palette();
  p.setColor(QPalette::Base, on ? system.color(QPalette::Base) : system.color(QPalette::Button));
  w->setPalette(p);
  if (auto* box = dynamic_cast<ui::TextBox*>(&control)) box->setLocked(!on);
  if (auto* combo = dynamic_cast<ui::ComboBox*>(&control)) combo->comboBox()->setAutoFillBackground(true);
}

QString commPortText(qint16 port) {
  return QString::number(port) + QStringLiteral(" - (not present on this PC)");
}

}  // namespace

frmKivDirectoryCommSetup::frmKivDirectoryCommSetup() : ui::Form(kForm) {
  SSTab1 = &beginTabs(QStringLiteral("SSTab1"));
  buildGeneral();
  buildAdvanced();
  end();  // the tab control

  cmdButton[4] = &addCommandButton(QStringLiteral("cmdButton"), 4, QStringLiteral("&Refresh Comm Port List"));
  beginRow(true);
  cmdButton[0] = &addCommandButton(QStringLiteral("cmdButton"), 0, QStringLiteral("    OK"));
  cmdButton[1] = &addCommandButton(QStringLiteral("cmdButton"), 1, QStringLiteral("    Cancel"));
  // Cancel (and Esc) leaves without saving, whatever a box holds.
  cmdButton[1]->setCancel(true);
  cmdButton[1]->setCausesValidation(false);
  cmdButton[2] = &addCommandButton(QStringLiteral("cmdButton"), 2, QStringLiteral("  &Apply"));
  end();

  for (const int i : {0, 5, 10, 12}) txtData[static_cast<std::size_t>(i)]->setMaxLength(i == 12 ? 20 : 50);
  txtData[11]->setMaxLength(20);
  for (int i = 1; i <= 4; ++i) txtData[static_cast<std::size_t>(i)]->setMaxLength(3);
  for (const int rate : kBaudRates) cboBaudRate->AddItem(QString::number(rate));

  wireControls();
  Form_Load = [this] { Form_Load_(); };
  Form_Activate = [this] { EnableFrames(); };
  // The close box does not close the window while a button's action runs.
  Form_QueryUnload = [this](bool& cancel, int mode) {
    if (mode == ui::kFormControlMenu && mButtonBusy) cancel = true;
  };
  Form_Unload = [this](bool&) {
    mrsEntry = nullptr;
    if (waitPointer_) QApplication::restoreOverrideCursor();
    waitPointer_ = false;
  };
}

void frmKivDirectoryCommSetup::beginColumn(int index) {
  ui::Frame& f = beginFrame(QStringLiteral("fraColumn"), index);
  QGroupBox* box = f.groupBox();
  box->setFlat(true);
  box->setObjectName(QStringLiteral("fraColumn"));
  box->setStyleSheet(QStringLiteral("QGroupBox#fraColumn { border: none; margin-top: 0; padding-top: 0; }"));
  if (QLayout* rows = box->layout()) rows->setContentsMargins(0, 0, 0, 0);
}

// The General page in two columns, the device's addresses and the choice
// of link on the left, the settings of each link on the right: one column
// of seven frames would be taller than a laptop's screen.
void frmKivDirectoryCommSetup::buildGeneral() {
  beginTab(QStringLiteral("General"));
  beginRow();
  beginColumn(0);
  beginFrame(QStringLiteral("Frame"), 0);
  txtData[0] = &addTextBox(QStringLiteral("txtData"), 0, {}, QStringLiteral("Ta&g :"));
  end();
  beginFrame(QStringLiteral("Frame"), 1, QStringLiteral("Destination"));
  txtData[1] = &addTextBox(QStringLiteral("txtData"), 1, {}, QStringLiteral("&Device Address :"));
  txtData[2] = &addTextBox(QStringLiteral("txtData"), 2, {}, QStringLiteral("D&evice Group :"));
  end();
  beginFrame(QStringLiteral("Frame"), 2, QStringLiteral("Source"));
  txtData[3] = &addTextBox(QStringLiteral("txtData"), 3, {}, QStringLiteral("&Host Address :"));
  txtData[4] = &addTextBox(QStringLiteral("txtData"), 4, {}, QStringLiteral("H&ost Group :"));
  end();
  beginFrame(QStringLiteral("Frame"), 3, QStringLiteral("Use"));
  OptionButton[2] = &addOptionButton(QStringLiteral("OptionButton"), 2, {}, QStringLiteral("Comm &Port"));
  OptionButton[3] = &addOptionButton(QStringLiteral("OptionButton"), 3, {}, QStringLiteral("&Modem"));
  OptionButton[4] = &addOptionButton(QStringLiteral("OptionButton"), 4, {}, QStringLiteral("&TCP/IP"));
  end();
  end();
  beginColumn(1);
  beginFrame(QStringLiteral("Frame"), 4, QStringLiteral("PC Comm Port"));
  cboCommPort = &addComboBox(QStringLiteral("cboCommPort"), -1, {}, QStringLiteral("Comm Port :"));
  cboBaudRate = &addComboBox(QStringLiteral("cboBaudRate"), -1, {}, QStringLiteral("Baud Rate :"));
  end();
  beginFrame(QStringLiteral("Frame"), 5, QStringLiteral("Modem Parameters"));
  cboSelectModem = &addComboBox(QStringLiteral("cboSelectModem"), -1, {}, QStringLiteral("Modem :"));
  txtData[5] = &addTextBox(QStringLiteral("txtData"), 5, {}, QStringLiteral("Phone Number :"));
  chkInitStringOverride = &addCheckBox(QStringLiteral("chkInitStringOverride"), -1, {},
                                       QStringLiteral("Override Default TAPI Init String with :"));
  txtData[10] = &addTextBox(QStringLiteral("txtData"), 10);
  end();
  beginFrame(QStringLiteral("Frame"), 6, QStringLiteral("TCP/IP Addressing"));
  txtData[11] = &addTextBox(QStringLiteral("txtData"), 11, {}, QStringLiteral("IP Address :"));
  txtData[12] = &addTextBox(QStringLiteral("txtData"), 12, {}, QStringLiteral("Port Number :"));
  end();
  beginRow(true);
  cmdButton[3] = &addCommandButton(QStringLiteral("cmdButton"), 3, QStringLiteral("     &Connect"));
  end();
  end();  // the right column
  end();  // the row of columns
  end();
}

// The Advanced page's two frames side by side, as wide as the General page's columns.
void frmKivDirectoryCommSetup::buildAdvanced() {
  beginTab(QStringLiteral("Advanced"));
  beginRow();
  beginFrame(QStringLiteral("Frame"), 7, QStringLiteral("Advanced Features"));
  txtData[6] = &addTextBox(QStringLiteral("txtData"), 6, {}, QStringLiteral("N&umber of Retries :"));
  txtData[7] = &addTextBox(QStringLiteral("txtData"), 7, {}, QStringLiteral("T&x Delay :"));
  sameRow().addLabel(QStringLiteral("Label"), 0, QStringLiteral("Secs"));
  txtData[8] = &addTextBox(QStringLiteral("txtData"), 8, {}, QStringLiteral("Time &Out :"));
  sameRow().addLabel(QStringLiteral("Label"), 1, QStringLiteral("Secs"));
  txtData[9] = &addTextBox(QStringLiteral("txtData"), 9, {}, QStringLiteral("Key Of&f Delay :"));
  sameRow().addLabel(QStringLiteral("Label"), 2, QStringLiteral("Secs"));
  end();
  beginFrame(QStringLiteral("Frame"), 8, QStringLiteral("Host CRC Check"));
  OptionButton[0] = &addOptionButton(QStringLiteral("OptionButton"), 0, {}, QStringLiteral("Enabled"));
  OptionButton[1] = &addOptionButton(QStringLiteral("OptionButton"), 1, {}, QStringLiteral("Disabled"));
  end();
  end();  // the row of frames
  end();
}

void frmKivDirectoryCommSetup::wireControls() {
  for (int i = 0; i < static_cast<int>(txtData.size()); ++i) {
    ui::TextBox* box = txtData[static_cast<std::size_t>(i)];
    box->Change = [this] { MarkChanged(); };
    box->KeyPress = [this, i](int& key) { txtData_KeyPress(i, key); };
    box->GotFocus = [box] { FormFuncs::SelectAllText(*box->lineEdit()); };
    if (maximumOf(i) > 0) box->Validate = [this, i](bool& cancel) { txtData_Validate(i, cancel); };
  }
  for (int i = 0; i < static_cast<int>(OptionButton.size()); ++i)
    OptionButton[static_cast<std::size_t>(i)]->Click = [this, i] { OptionButton_Click(i); };
  for (int i = 0; i < static_cast<int>(cmdButton.size()); ++i)
    cmdButton[static_cast<std::size_t>(i)]->Click = [this, i] { cmdButton_Click(i); };
  cboBaudRate->Click = [this] { MarkChanged(); };
  cboSelectModem->Click = [this] { MarkChanged(); };
  cboCommPort->Click = [this] {
    if (!cboCommPort->Enabled()) return;
    MarkChanged();
    applyEcmRule();
  };
  chkInitStringOverride->Click = [this] {
    MarkChanged();
    setFieldOn(*txtData[10], chkInitStringOverride->Value() == 1);
  };
  SSTab1->Click = [this] { EnableFrames(); };
}

frmKivDirectoryCommSetup::~frmKivDirectoryCommSetup() {
  if (waitPointer_) QApplication::restoreOverrideCursor();
}

frmKivDirectoryCommSetup* frmKivDirectoryCommSetup::loaded() {
  return ui::loadedFormAs<frmKivDirectoryCommSetup>(kForm);
}

void frmKivDirectoryCommSetup::SetDataSource(db::Recordset* rsCommDef, qint32 lKivId) {
  mrsEntry = rsCommDef;
  mEntryKivId = lKivId;
}

int frmKivDirectoryCommSetup::maximumOf(int index) {
  switch (index) {
    case 1: case 2: case 3: case 4: return 255;
    case 6: return 25;
    case 7: case 9: return 30;
    case 8: return 60;
    case 12: return 65535;
    default: return 0;
  }
}

// --- loading ------------------------------------------------------------------------------

void frmKivDirectoryCommSetup::Form_Load_() {
  setCaption(ui::appTitle() + QStringLiteral(" Communication Parameters"));
  mKeyFilterMode.fill(kKeysAll);
  for (int i = 1; i <= 6; ++i) mKeyFilterMode[static_cast<std::size_t>(i)] = kKeysDigits;
  for (int i = 7; i <= 9; ++i) mKeyFilterMode[static_cast<std::size_t>(i)] = kKeysDecimal;
  mKeyFilterMode[12] = kKeysDigits;

  GetData();

  // The direct-connect row: only its retries, delays, time-out and the CRC choice change.
  if (txtData[0]->Text() == QLatin1String("Direct Connect")) {
    for (const int i : {0, 1, 2, 3, 4, 5, 10}) txtData[static_cast<std::size_t>(i)]->setEnabled(false);
    for (const int i : {2, 3, 4}) OptionButton[static_cast<std::size_t>(i)]->setEnabled(false);
    cboCommPort->setEnabled(false);
    cboBaudRate->setEnabled(false);
  }

  SSTab1->setTab(0);
  cmdButton[2]->setEnabled(false);
  cmdButton[3]->setEnabled(true);
  mButtonBusy = 0;
}

void frmKivDirectoryCommSetup::fillCommPortList(qint16 selectPort) {
  cboCommPort->Clear();
  const int count = std::min<int>(gNumCommPorts(), static_cast<int>(gCommPortNumbers().size()));
  for (int j = 0; j < count && j < gCommPortNames().size(); ++j) {
    cboCommPort->AddItem(gCommPortNames()[j]);
    cboCommPort->setItemData(cboCommPort->NewIndex(), gCommPortNumbers()[j]);
  }
  if (selectPort < 1) return;
  int index = FormFuncs::FindComboIndex(0, *cboCommPort->comboBox(), selectPort);
  // A port the PC no longer has is shown as such, not replaced by another one.
  if (index < 0) {
    cboCommPort->AddItem(commPortText(selectPort));
    cboCommPort->setItemData(cboCommPort->NewIndex(), selectPort);
    index = cboCommPort->NewIndex();
  }
  cboCommPort->setListIndex(index);
}

void frmKivDirectoryCommSetup::GetData() {
  try {
    cboSelectModem->Clear();
    for (int i = 0; i < gNumModems() && i < gModemNames().size(); ++i) cboSelectModem->AddItem(gModemNames()[i]);

    refreshPcCommPorts();
    if (!mrsEntry) throw rt::Error(91);
    db::Recordset& rs = *mrsEntry;
    const auto field = [&rs](const char* name) { return rs.Fields(QString::fromLatin1(name)).Value(); };
    const qint16 commPort = rt::cInt(field("Comm_Port").toDouble());
    fillCommPortList(commPort);

    txtData[0]->setText(field("Tag").toString().trimmed());
    txtData[1]->setText(field("Kiv_Addr").toString());
    txtData[2]->setText(field("Kiv_Group").toString());
    txtData[3]->setText(field("App_Addr").toString());
    txtData[4]->setText(field("App_Group").toString());
    cboBaudRate->setListIndex(FormFuncs::FindComboIndex(1, *cboBaudRate->comboBox(), field("Baud_Rate").toString()));

    // Selecting the link runs its click handling, also when it is selected already.
    ui::OptionButton* link = commPort == 0 ? OptionButton[3] : commPort < 0 ? OptionButton[4] : OptionButton[2];
    if (link->Value())
      OptionButton_Click(link->Index());
    else
      link->setValue(true);

    txtData[5]->setText(field("LongerPhoneNumber").text().trimmed());
    const db::Value useInit = field("Use_Override_Init_String");
    chkInitStringOverride->setValue(!useInit.isNull() && useInit.toDouble() != 0 ? 1 : 0);
    txtData[10]->setText(field("Init_String").text().trimmed());
    cboSelectModem->setListIndex(FormFuncs::FindComboIndex(1, *cboSelectModem->comboBox(), field("Modem_Name").text()));

    txtData[6]->setText(field("Num_Retries").toString());
    txtData[7]->setText(field("Tx_Delay").toString());
    txtData[8]->setText(field("Timeout").toString());
    txtData[9]->setText(field("Key_Off_Delay").toString());
    txtData[11]->setText(field("IP_Address").text());
    const db::Value ipPort = field("IP_PortNumber");
    txtData[12]->setText(ipPort.isNull() ? QStringLiteral("0") : ipPort.toString());
  } catch (const rt::Error& e) {
    ui::msgBox(rt::errorReportText(kForm + QStringLiteral(":GetData Error "), e), ui::Buttons::OK, ui::Icon::None,
               ui::appTitle());
  }
  // The CRC check is the link's, not the entry's.
  (gComm().CrcCheck() ? OptionButton[0] : OptionButton[1])->setValue(true);
}

// --- the link choice ------------------------------------------------------------------------

void frmKivDirectoryCommSetup::applyEcmRule() {
  const bool ecm = cboCommPort->Text().contains(QLatin1String("ECM"), Qt::CaseInsensitive);
  setFieldOn(*cboBaudRate, !ecm);
}

void frmKivDirectoryCommSetup::EnableCommPortControls() {
  setFieldOn(*cboCommPort, true);
  applyEcmRule();
  cmdButton[4]->setVisible(true);
}

void frmKivDirectoryCommSetup::DisableCommPortControls() {
  setFieldOn(*cboCommPort, false);
  setFieldOn(*cboBaudRate, false);
  cmdButton[4]->setVisible(false);
}

void frmKivDirectoryCommSetup::EnableModemControls() {
  setFieldOn(*cboSelectModem, true);
  setFieldOn(*txtData[5], true);
  setFieldOn(*chkInitStringOverride, true);
  setFieldOn(*txtData[10], chkInitStringOverride->Value() == 1);
}

void frmKivDirectoryCommSetup::DisableModemControls() {
  setFieldOn(*cboSelectModem, false);
  setFieldOn(*txtData[5], false);
  setFieldOn(*txtData[10], false);
  setFieldOn(*chkInitStringOverride, false);
}

void frmKivDirectoryCommSetup::EnableTcpIpControls() {
  setFieldOn(*txtData[11], true);
  setFieldOn(*txtData[12], true);
}

void frmKivDirectoryCommSetup::DisableTcpIpControls() {
  setFieldOn(*txtData[11], false);
  setFieldOn(*txtData[12], false);
}

void frmKivDirectoryCommSetup::OptionButton_Click(int index) {
  switch (index) {
    case 2:
      EnableCommPortControls();
      DisableModemControls();
      DisableTcpIpControls();
      if (cboCommPort->ListCount() > 0 && cboCommPort->ListIndex() < 0) cboCommPort->setListIndex(0);
      break;
    case 3:
      DisableCommPortControls();
      EnableModemControls();
      DisableTcpIpControls();
      break;
    case 4:
      DisableCommPortControls();
      DisableModemControls();
      EnableTcpIpControls();
      break;
    default:
      break;
  }
  MarkChanged();
}

void frmKivDirectoryCommSetup::MarkChanged() {
  cmdButton[2]->setEnabled(true);
  cmdButton[3]->setEnabled(false);
}

void frmKivDirectoryCommSetup::EnableFrames() {
  // The frames of the tab shown take part; those of the hidden tab do not.
  for (ui::Frame* frame : controlArray<ui::Frame>(QStringLiteral("Frame")))
    frame->setEnabled(!frame->onHiddenTab());
}

// --- keys and checks ---------------------------------------------------------------------------

void frmKivDirectoryCommSetup::txtData_KeyPress(int index, int& KeyAscii) {
  // Escape types nothing: it goes on to the window, whose Cancel leaves.
  if (KeyAscii == kEscape) return;
  const ui::TextBox& box = *txtData[static_cast<std::size_t>(index)];
  if (index == 5) {
    if (box.Locked() || !isPhoneKey(KeyAscii)) KeyAscii = 0;
    return;
  }
  KeyAscii = FilterNumericKey(box, KeyAscii, mKeyFilterMode[static_cast<std::size_t>(index)]);
}

bool frmKivDirectoryCommSetup::holdsStorableValue(int index) const {
  const int maximum = maximumOf(index);
  if (maximum == 0) return true;
  const bool fraction = index >= 7 && index <= 9;
  return storableNumber(txtData[static_cast<std::size_t>(index)]->Text(), fraction, maximum);
}

void frmKivDirectoryCommSetup::txtData_Validate(int index, bool& Cancel) {
  ui::TextBox& box = *txtData[static_cast<std::size_t>(index)];
  if (holdsStorableValue(index)) return;
  ui::msgBox(QStringLiteral("Value must be between ") + QStringLiteral("0") + QStringLiteral(" and ") +
                 QString::number(maximumOf(index)) + QStringLiteral("."),
             ui::Buttons::OK, ui::Icon::Warning, ui::appTitle());
  box.setSelStart(0);
  box.setSelLength(static_cast<int>(box.Text().size()));
  Cancel = true;
}

// --- saving -------------------------------------------------------------------------------------

QString frmKivDirectoryCommSetup::captionOf(int index) const {
  const QLabel* label = txtData[static_cast<std::size_t>(index)]->captionLabel();
  QString caption = label ? label->text() : QString();
  caption.remove(QLatin1Char('&'));
  caption = caption.trimmed();
  if (caption.endsWith(QLatin1Char(':'))) caption.chop(1);
  return caption.trimmed();
}

bool frmKivDirectoryCommSetup::SaveData() {
  // A box the entry's link (or the direct-connect row) greys is not in use:
  // it is not checked, and its column keeps the value stored.
  const auto inUse = [this](int i) { return txtData[static_cast<std::size_t>(i)]->Enabled(); };
  // A box whose text its column cannot hold is refused there, before the row
  // is touched: the person is told which box, and it gets the focus.
  for (int i = 0; i < static_cast<int>(txtData.size()); ++i) {
    if (!inUse(i) || holdsStorableValue(i)) continue;
    ui::TextBox& box = *txtData[static_cast<std::size_t>(i)];
    SSTab1->setTab(i >= 6 && i <= 9 ? 1 : 0);
    EnableFrames();
    ui::msgBox(captionOf(i) + QStringLiteral(": ") + QStringLiteral("Value must be between ") + QStringLiteral("0") +
                   QStringLiteral(" and ") + QString::number(maximumOf(i)) + QStringLiteral("."),
               ui::Buttons::OK, ui::Icon::Warning, ui::appTitle());
    if (box.lineEdit() && box.lineEdit()->isEnabled()) box.lineEdit()->setFocus();
    box.setSelStart(0);
    box.setSelLength(static_cast<int>(box.Text().size()));
    return false;
  }
  try {
    if (!mrsEntry) throw rt::Error(91);
    db::Recordset& rs = *mrsEntry;
    const auto setText = [&](const char* name, int box) {
      if (inUse(box)) rs.Fields(QString::fromLatin1(name)) = txtData[static_cast<std::size_t>(box)]->Text();
    };
    // The database converts each text to its column's type, and refuses one that is no number.
    setText("Tag", 0);
    setText("Kiv_Addr", 1);
    setText("Kiv_Group", 2);
    setText("App_Addr", 3);
    setText("App_Group", 4);
    setText("LongerPhoneNumber", 5);
    setText("Init_String", 10);
    setText("Num_Retries", 6);
    setText("Tx_Delay", 7);
    setText("Timeout", 8);
    setText("Key_Off_Delay", 9);
    setText("IP_Address", 11);
    setText("IP_PortNumber", 12);
    // A stored rate that is none of the list's shows no selection: it is kept as it is.
    if (cboBaudRate->ListIndex() >= 0) rs.Fields(QStringLiteral("Baud_Rate")) = rt::cLng(cboBaudRate->Text());

    qint16 commPort = 0;
    if (OptionButton[2]->Value())
      commPort = cboCommPort->ListIndex() >= 0 ? rt::cInt(rt::val(cboCommPort->Text())) : 0;
    else if (OptionButton[4]->Value())
      commPort = -1;
    rs.Fields(QStringLiteral("Comm_Port")) = commPort;
    rs.Fields(QStringLiteral("Use_Override_Init_String")) = chkInitStringOverride->Value() == 1 ? 1 : 0;
    rs.Fields(QStringLiteral("Modem_Name")) = cboSelectModem->ListIndex() >= 0 ? cboSelectModem->Text() : QString();
    rs.Update();

    gComm().CrcCheck(OptionButton[0]->Value());
    if (frmKivDirectory* directory = frmKivDirectory::loaded()) {
      ui::Node node = directory->TreeView1->SelectedItem();
      if (node) node.setText(frmKivDirectory::shownName(txtData[0]->Text()));
      if (txtData[0]->Text() == QLatin1String("Direct Connect")) {
        directory->DirectConnectRetries(rt::cInt(rt::val(txtData[6]->Text())));
        directory->DirectConnectTimeout(rt::cSng(rt::val(txtData[8]->Text())));
      }
    }
    return true;
  } catch (const rt::Error& e) {
    // The row stays as it was; the window keeps the edits.
    if (mrsEntry) {
      try {
        mrsEntry->CancelUpdate();
      } catch (const rt::Error&) {
      }
    }
    ui::msgBox(rt::errorReportText(kForm + QStringLiteral(":SaveData Error "), e), ui::Buttons::OK, ui::Icon::None,
               ui::appTitle());
    return false;
  }
}

// --- buttons ------------------------------------------------------------------------------------

void frmKivDirectoryCommSetup::cmdButton_Click(int index) {
  if (mButtonBusy) return;
  mButtonBusy = 1;
  ui::FormRef<frmKivDirectoryCommSetup> self(this);
  bool close = false;
  switch (index) {
    case 0:
      close = true;
      if (cmdButton[2]->Enabled() &&
          ui::msgBox(QStringLiteral("Do you want to save changes?"), ui::Buttons::YesNo, ui::Icon::Question,
                     QStringLiteral("Confirm Save")) == ui::Answer::Yes)
        close = SaveData();
      break;
    case 1:
      close = true;
      break;
    case 2:
      if (SaveData()) {
        cmdButton[2]->setEnabled(false);
        cmdButton[3]->setEnabled(true);
      }
      break;
    case 3:
      close = connectEntry();
      break;
    case 4:
      RefreshPortList();
      break;
    default:
      break;
  }
  app::doEvents();
  if (!self) return;
  mButtonBusy = 0;
  if (close) Unload();
}

bool frmKivDirectoryCommSetup::connectEntry() {
  const qint32 id = txtData[0]->Text() == QLatin1String("Direct Connect") ? -1 : mEntryKivId;
  ui::FormRef<frmKivDirectoryCommSetup> self(this);
  Hide();
  const bool connected = directoryHost().ConnectToKiv(id, 0, 0);
  kivDirectoryLink().setConnectedKivId(connected ? id : -99);
  if (!self) return false;
  const clsComm& comm = gComm();
  if (connected) {
    // A TCP/IP link, or a call the telephony service still dials, keeps the
    // window loaded and hidden.
    return comm.CommPort() >= 1 || (comm.CommPort() == 0 && comm.UseInitString() == 1);
  }
  if (comm.CommPort() >= 1) {
    // Shown again, not modal, above the other windows, where it was.
    setWindowModality(Qt::NonModal);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    show();
    raise();
  }
  return false;
}

void frmKivDirectoryCommSetup::RefreshPortList() {
  if (!OptionButton[2]->Value()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  waitPointer_ = true;
  try {
    refreshPcCommPorts();
    // Disabled while it is refilled, so that the refill marks nothing changed.
    cboCommPort->setEnabled(false);
    const int noted = cboCommPort->ListIndex();
    const qint16 notedPort = noted >= 0 ? static_cast<qint16>(cboCommPort->ItemData(noted)) : 0;
    // The port chosen before is chosen again; one the PC no longer has shows as such.
    fillCommPortList(notedPort);
    setFieldOn(*cboCommPort, true);
  } catch (const rt::Error& e) {
    setFieldOn(*cboCommPort, true);
    ui::reportError(kForm + QStringLiteral(":RefreshPortList Error "), e);
  }
  QApplication::restoreOverrideCursor();
  waitPointer_ = false;
}
