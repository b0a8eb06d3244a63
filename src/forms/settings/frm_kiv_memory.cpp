// The device memory viewer: the address entry by address class, the block
// read and its three panes, the steps round the address space, the panes'
// linked selections and pointer pick, and the comm buffer entries.
#include "forms/settings/frm_kiv_memory.h"
#include "formkit/write_failure.h"
#include "formkit/control_arrays.h"
#include "runtime/line_break.h"

#include "app/clock.h"
#include "db/connection.h"
#include "db/statement.h"
#include "device/kiv_utility_requests.h"
#include "dictionary/config_data_store.h"
#include "dictionary/config_source.h"
#include "dictionary/databases.h"
#include "dictionary/view_access.h"
#include "runtime/ansi.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/version_text.h"
#include "shell/tree_window.h"
#include "ui/controls.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "forms/window_ids.h"

#include "dictionary/device_types.h"
#include <QFontDatabase>
#include <QLayout>
#include <QMenuBar>
#include <QPalette>
#include <QPlainTextEdit>
#include <functional>

namespace {

constexpr qint16 kCommPorts = 14;
constexpr int kReceiveBufferParameter = 38;
constexpr int kTransmitBufferParameter = 39;
constexpr int kMaxPorts = 4;
// The block buffer: a reply may hold a little more than a block.
constexpr int kBufferBytes = 256;

const QString kEntry = QStringLiteral("txtTextBox");
using namespace controlarray;
const QString kHeader = QStringLiteral(" 0  1  2  3  4  5  6  7  8  9  A  B  C  D  E  F");
using rt::kCrLf;

QString hex8(quint32 v) { return QStringLiteral("%1").arg(v, 8, 16, QLatin1Char('0')).toUpper(); }

// A pane of a block, a row of bytes to a line: each byte read as `shown`
// has it, each byte past a short reply as `unread` (nothing was read there).
QString bytePane(const QByteArray& bytes, int valid, const std::function<QString(std::uint8_t)>& shown,
                 const QString& unread) {
  QString out;
  for (int i = 0; i < frmKivMemory::kBlockBytes; ++i) {
    out += i < valid && i < bytes.size() ? shown(static_cast<std::uint8_t>(bytes[i])) : unread;
    if (i % frmKivMemory::kBytesPerRow == frmKivMemory::kBytesPerRow - 1) out += kCrLf;
  }
  return out;
}

// Holds the form busy for one action, and frees it however the action ends.
class BusyGuard {
 public:
  explicit BusyGuard(frmKivMemory& form) : form_(&form) { form.mBusy = true; }
  ~BusyGuard() {
    if (form_) form_->mBusy = false;
  }
  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;

 private:
  ui::FormRef<frmKivMemory> form_;
};

// The comm buffer columns of tCommBuff by port (0 to 2), direction and part.
QString commBuffColumn(int port, frmKivMemory::Direction direction, bool offset) {
  return QStringLiteral("Comm%1%2%3")
      .arg(port)
      .arg(direction == frmKivMemory::kTransmit ? QLatin1String("Tx") : QLatin1String("Rx"))
      .arg(offset ? QLatin1String("Offset") : QLatin1String("Segment"));
}

}  // namespace

// --- what the pieces compute --------------------------------------------------------

bool frmKivMemory::segmented(qint16 kivType) { return devfamily::isSingleBoxOrKiv610(kivType); }

bool frmKivMemory::buffersOffered(qint16 kivType, const QString& v) {
  auto after = [&](const char* t) { return rt::compareVersionText(v, QString::fromLatin1(t)) > 0; };
  auto oneOf = [&](std::initializer_list<const char*> list) {
    for (const char* t : list)
      if (v == QLatin1String(t)) return true;
    return false;
  };
  switch (kivType) {
    case 2: return after("1.04");
    case 3: return after("2.12");
    case 4:
    case 5: return after("2.30");
    case 8: return after("1.10");
    case 16: return oneOf({"1.05", "1.06", "1.08", "1.08a"});
    case 18: return oneOf({"2.10c", "2.12", "2.20"});
    default: return false;
  }
}

QString frmKivMemory::addressPane(quint32 start, bool segmented) {
  QString out;
  for (int r = 0; r < kRows; ++r) {
    const QString a = hex8(start + static_cast<quint32>(kBytesPerRow * r));
    out += segmented ? a.left(4) + QLatin1Char(' ') + a.mid(4) : a;
    out += QStringLiteral(":  ") + kCrLf;
  }
  return out;
}

QString frmKivMemory::hexPane(const QByteArray& bytes, int valid) {
  return bytePane(
      bytes, valid, [](std::uint8_t b) { return QStringLiteral("%1 ").arg(b, 2, 16, QLatin1Char('0')).toUpper(); },
      QStringLiteral("   "));
}

QString frmKivMemory::charPane(const QByteArray& bytes, int valid) {
  return bytePane(
      bytes, valid,
      [](std::uint8_t b) { return b < 32 ? QStringLiteral(".") : rt::fromAnsi(QByteArray(1, static_cast<char>(b))); },
      QStringLiteral(" "));
}

std::pair<int, int> frmKivMemory::charSelectionOf(int hexStart, int hexLength) {
  const int row = hexStart / kHexRow;
  const int column = hexStart % kHexRow;
  return {kCharRow * row + static_cast<int>(rt::roundHalfEven(column / 3.0)),
          static_cast<int>(rt::roundHalfEven(hexLength / 3.0))};
}

std::pair<int, int> frmKivMemory::hexSelectionOf(int charStart, int charLength) {
  const int row = charStart / kCharRow;
  const int column = charStart % kCharRow;
  return {kHexRow * row + 3 * column, 3 * charLength};
}

// --- the window ------------------------------------------------------------------------

frmKivMemory::frmKivMemory()
    : ui::Form(win::frmKivMemory.toString()),
      mnuFile_(QStringLiteral("mnuFile"), QStringLiteral("&File")),
      mnuPopUpCommBuffer_(QStringLiteral("mnuPopUpCommBuffer"), QStringLiteral("&Read Memory")),
      mnuTransmitBuffer_(QStringLiteral("mnuTransmitBuffer"), QStringLiteral("Transmit Buffer")),
      mnuReceiveBuffer_(QStringLiteral("mnuReceiveBuffer"), QStringLiteral("Receive Buffer")) {
  setCaption(QStringLiteral("Device Memory"));
  beginRow();
  addLabel(QStringLiteral("lblSegment"), -1, QStringLiteral("Segment :"));
  ui::TextBox& segment = addTextBox(kEntry, 0);
  segment.setMaxLength(4);
  segment.setWidth(615);
  addLabel(QStringLiteral("lblOffset"), -1, QStringLiteral("Offset :"));
  ui::TextBox& offset = addTextBox(kEntry, 1);
  offset.setMaxLength(8);
  offset.setWidth(975);
  end();

  const QFont fixed = [] {
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPointSize(9);
    return f;
  }();
  QFontMetrics metrics(fixed);
  beginRow();
  ui::Label& spacer = addLabel(QStringLiteral("lblSpacer"), -1, QString());
  ui::TextBox& header = addTextBox(QStringLiteral("txtHeader"));
  end();
  beginRow();
  ui::TextBox& addresses = addTextBox(QStringLiteral("txtAddresses"), -1, {}, {}, true);
  ui::TextBox& hexData = addTextBox(QStringLiteral("txtHexData"), -1, {}, {}, true);
  ui::TextBox& asciiData = addTextBox(QStringLiteral("txtAsciiData"), -1, {}, {}, true);
  end();
  // The panes show 15 rows of their fixed width whole.
  const int height = metrics.lineSpacing() * (kRows + 1) + 12;
  const struct {
    ui::TextBox* box;
    int columns;
  } panes[] = {{&addresses, 12}, {&hexData, 48}, {&asciiData, 16}};
  for (const auto& p : panes) {
    p.box->setLocked(true);
    p.box->setBackColor(p.box == &addresses ? ui::kColorButtonFace : ui::kColorWindow);
    auto* edit = qobject_cast<QPlainTextEdit*>(p.box->widget());
    if (edit) {
      edit->setFont(fixed);
      edit->setLineWrapMode(QPlainTextEdit::NoWrap);
      edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      edit->setFixedSize(metrics.horizontalAdvance(QString(p.columns + 1, QLatin1Char('0'))) + 12, height);
      edit->setFocusPolicy(p.box == &addresses ? Qt::NoFocus : Qt::ClickFocus);
      // The selection stays in sight while the other pane has the focus.
      QPalette palette = edit->palette();
      palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
      palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                       palette.color(QPalette::Active, QPalette::HighlightedText));
      edit->setPalette(palette);
    }
  }
  header.setText(kHeader);
  header.setLocked(true);
  header.setBackColor(ui::kColorButtonFace);
  header.widget()->setFont(fixed);
  header.widget()->setFocusPolicy(Qt::NoFocus);
  header.widget()->setFixedWidth(hexData.widget()->width());
  spacer.widget()->setFixedWidth(addresses.widget()->width());

  beginRow(true);
  addCommandButton(kCommandButton, kUpdate, QStringLiteral("    &Update"));
  addCommandButton(kCommandButton, kNextBlock, QStringLiteral("&Next Block")).setEnabled(false);
  addCommandButton(kCommandButton, kPreviousBlock, QStringLiteral("&Previous Block")).setEnabled(false);
  addCommandButton(kCommandButton, kClose, QStringLiteral("    &Close"));
  end();

  for (int i : {kUpdate, kNextBlock, kPreviousBlock, kClose}) cmdButton(i).Click = [this, i] { cmdButton_Click(i); };
  for (int i = 0; i < 2; ++i) {
    txtTextBox(i).setText(QStringLiteral("0000"));
    txtTextBox(i).KeyPress = [this, i](int& key) { entryKeyPress(i, key); };
    txtTextBox(i).GotFocus = [this, i] {
      txtTextBox(i).setSelStart(0);
      txtTextBox(i).setSelLength(static_cast<int>(txtTextBox(i).Text().size()));
    };
  }
  hexData.MouseUp = [this](int, int, int, int) { txtHexData_Click(); };
  asciiData.MouseUp = [this](int, int, int, int) { txtAsciiData_Click(); };
  buildMenus();
}

void frmKivMemory::buildMenus() {
  mnuFile_.addItem(1, QStringLiteral("Close"));
  mnuFile_.Click = [this](int) { cmdButton_Click(kClose); };
  const char* ports[] = {"Local Port", "COM1", "COM2", "COM3"};
  for (ui::Menu* m : {&mnuTransmitBuffer_, &mnuReceiveBuffer_}) {
    for (int port = 0; port < kMaxPorts; ++port) m->addItem(port, QString::fromLatin1(ports[port]));
  }
  mnuTransmitBuffer_.Click = [this](int port) { readCommBuffer(port, kTransmit); };
  mnuReceiveBuffer_.Click = [this](int port) { readCommBuffer(port, kReceive); };
  mnuPopUpCommBuffer_.addItem(1, QStringLiteral("Update"));
  mnuPopUpCommBuffer_.addItem(10, QStringLiteral("-"));
  mnuPopUpCommBuffer_.addItem(2, QStringLiteral("Next Block"));
  mnuPopUpCommBuffer_.addItem(3, QStringLiteral("Previous Block"));
  mnuPopUpCommBuffer_.addItem(11, QStringLiteral("-"));
  mnuPopUpCommBuffer_.addSubmenu(12, QStringLiteral("Transmit Buffer"), mnuTransmitBuffer_);
  mnuPopUpCommBuffer_.addSubmenu(13, QStringLiteral("Receive Buffer"), mnuReceiveBuffer_);
  mnuPopUpCommBuffer_.Click = [this](int index) {
    if (index >= kUpdate && index <= kPreviousBlock) cmdButton_Click(index);
  };
  menuBar_ = new QMenuBar(this);
  menuBar_->addMenu(mnuFile_.qmenu());
  menuBar_->addMenu(mnuPopUpCommBuffer_.qmenu());
  if (layout()) layout()->setMenuBar(menuBar_);
}

void frmKivMemory::formQueryUnload(bool& cancel, int mode) {
  ui::Form::formQueryUnload(cancel, mode);
  if (mBusy) cancel = true;
}

void frmKivMemory::formUnload(bool& cancel) {
  if (mBusy) {
    cancel = true;
    return;
  }
  mParentView.reset();
}

// --- opening -------------------------------------------------------------------------------

void frmKivMemory::ShowTheForm(qint16 /*iPointNumber*/, qint16 Mode) {
  ui::setScreenMousePointer(ui::MousePointer::Hourglass);
  ui::FormRef<frmKivMemory> self(this);
  {
    BusyGuard busy(*this);
    try {
      ViewAccess* view = mParentView.get();
      if (!view) throw rt::Error(91);
      kivType_ = view->KivType();
      const QString firmware = view->ConfigData() ? view->ConfigData()->FirmwareVersion : QString();
      for (QString& a : mCommBuffAddr) a.clear();
      const bool seg = segmented(kivType_);
      control(QStringLiteral("lblSegment")).setVisible(seg);
      txtTextBox(0).setVisible(seg);
      control<ui::Label>(QStringLiteral("lblOffset")).setCaption(seg ? QStringLiteral("Offset :") : QStringLiteral("Address :"));
      txtTextBox(1).setMaxLength(seg ? 4 : 8);
      readBufferAddresses(kivType_, firmware);
    } catch (const rt::Error& e) {
      ui::setScreenMousePointer(ui::MousePointer::Default);
      if (self) {
        mBusy = false;
        ui::reportError(Name() + QStringLiteral(":ShowTheForm Error "), e, ui::Icon::Warning);
        Unload();
      }
      return;
    }
    if (!self) return;
  }
  ui::setScreenMousePointer(ui::MousePointer::Default);
  Show(Mode == 1);
}

void frmKivMemory::readBufferAddresses(qint16 kivType, const QString& firmware) {
  const bool marlix237 = devfamily::isMarlix237(kivType);
  for (int item : {11, 12, 13}) mnuPopUpCommBuffer_.item(item).setVisible(true);
  if (marlix237) {
    readMarlix237Buffers();
    return;
  }
  const bool offered = buffersOffered(kivType, firmware);
  for (int item : {11, 12, 13}) mnuPopUpCommBuffer_.item(item).setVisible(offered);
  const bool row = offered && readCommBuffTable(kivType, firmware);
  enablePortEntries(kivType, 0, row);
}

void frmKivMemory::readMarlix237Buffers() {
  ConfigSource* config = mParentView->Config();
  // The form's own device's comm ports, whatever view is active.
  const int ports = config ? config->NumPoints(kCommPorts, true) : 0;
  if (ports > 0) {
    ParameterList list;
    for (int k = 1; k <= ports; ++k) list.push_back({{kCommPorts, static_cast<qint16>(k), kReceiveBufferParameter}, {}});
    for (int k = 1; k <= ports; ++k) list.push_back({{kCommPorts, static_cast<qint16>(k), kTransmitBufferParameter}, {}});
    if (FormFuncs::tellReadFailure(config->ReadValues(list)) == 0 && ports <= kMaxPorts) {
      // An address is a whole number; any other value by its leading number.
      auto hexOf = [](const ParameterValue& value) {
        const qint64* n = value.as<qint64>();
        const auto address = n ? static_cast<qulonglong>(*n)
                               : static_cast<qulonglong>(rt::val(value.toText(nullptr, true).trimmed()));
        return QString::number(address, 16).toUpper();
      };
      for (int k = 1; k <= ports; ++k) {
        commBuffAddr(k - 1, kReceive, true) = hexOf(list[static_cast<size_t>(k - 1)].value);
        commBuffAddr(k - 1, kTransmit, true) = hexOf(list[static_cast<size_t>(ports + k - 1)].value);
      }
    }
  }
  enablePortEntries(10, ports, true);
}

bool frmKivMemory::readCommBuffTable(qint16 kivType, const QString& firmware) {
  db::Connection& kiv = gcnKivDB();
  if (!kiv.isOpen()) return false;
  try {
    db::Statement row(kiv, QStringLiteral("SELECT * FROM tCommBuff WHERE KivId = ? AND KivFirmwareVersion = ?"));
    row.bind({db::Value(static_cast<qint64>(kivType)), db::Value(firmware)});
    if (!row.step()) return false;
    for (int port = 0; port < 3; ++port) {
      for (Direction d : {kTransmit, kReceive}) {
        for (bool offset : {false, true}) {
          const QString column = commBuffColumn(port, d, offset);
          for (int c = 0; c < row.columnCount(); ++c)
            if (row.columnName(c) == column) commBuffAddr(port, d, offset) = row.column(c).text().trimmed();
        }
      }
    }
    return true;
  } catch (const rt::Error&) {
    // A dictionary without the table offers no buffer to jump to.
    return false;
  }
}

void frmKivMemory::enablePortEntries(qint16 kivType, int ports, bool rowFound) {
  for (ui::Menu* m : {&mnuTransmitBuffer_, &mnuReceiveBuffer_}) {
    for (int port = 0; port < kMaxPorts; ++port) {
      bool enabled = rowFound;
      switch (kivType) {
        case 2: case 3: case 8: case 16: case 18: enabled = rowFound && port != 3; break;
        case 4: case 5: case 12: case 13: enabled = rowFound && port < 2; break;
        case 10:
          if (port == 3) enabled = ports > 4 ? m->item(port).Enabled() : ports == 4;
          break;
        default: break;
      }
      m->item(port).setEnabled(enabled);
    }
  }
}

// --- commands -----------------------------------------------------------------------------------

void frmKivMemory::cmdButton_Click(int index) {
  if (mBusy) return;
  ui::FormRef<frmKivMemory> self(this);
  bool close = false;
  {
    BusyGuard busy(*this);
    ui::setMousePointer(*this, ui::MousePointer::Hourglass);
    try {
      close = runCommand(index);
    } catch (const rt::Error& e) {
      if (self) ui::reportError(Name() + QStringLiteral(":cmdButton_Click Error "), e, ui::Icon::Warning);
    }
    // The command may have closed the window: the events run whatever, the window's rest only while it is open.
    app::doEvents();
    if (!self) return;
    ui::setMousePointer(*this, ui::MousePointer::Default);
  }
  if (close) Unload();
}

bool frmKivMemory::runCommand(int index) {
  switch (index) {
    case kUpdate:
      cmdButton(kNextBlock).setEnabled(true);
      cmdButton(kPreviousBlock).setEnabled(true);
      ReadMemoryBlock();
      break;
    case kNextBlock:
    case kPreviousBlock:
      mBlockAddress = index == kNextBlock ? nextBlock(mBlockAddress) : previousBlock(mBlockAddress);
      ShowBlockAddress();
      ReadMemoryBlock();
      break;
    case kClose: return true;
    default: break;
  }
  return false;
}

void frmKivMemory::readCommBuffer(int port, Direction direction) {
  if (mBusy || port < 0 || port >= kMaxPorts) return;
  txtTextBox(0).setText(commBuffAddr(port, direction, false));
  txtTextBox(1).setText(commBuffAddr(port, direction, true));
  cmdButton_Click(kUpdate);
}

void frmKivMemory::entryKeyPress(int index, int& key) {
  if (key == 13) {
    key = 0;
    cmdButton_Click(kUpdate);
    return;
  }
  (void)index;
  const bool hexDigit = (key >= '0' && key <= '9') || (key >= 'A' && key <= 'F') || (key >= 'a' && key <= 'f');
  if (key != 8 && !hexDigit) key = 0;
}

void frmKivMemory::ShowBlockAddress() {
  const QString a = hex8(mBlockAddress);
  if (segmented(kivType_)) {
    txtTextBox(0).setText(a.left(4));
    txtTextBox(1).setText(a.mid(4));
  } else {
    txtTextBox(1).setText(a);
  }
}

void frmKivMemory::ParseAddress() {
  auto padded = [](const QString& text, int width) {
    return text.trimmed().rightJustified(width, QLatin1Char('0')).right(width);
  };
  const QString digits = segmented(kivType_) ? padded(txtTextBox(0).Text(), 4) + padded(txtTextBox(1).Text(), 4)
                                             : padded(txtTextBox(1).Text(), 8);
  bool ok = false;
  const quint32 v = digits.toUInt(&ok, 16);
  mBlockAddress = ok ? v : 0;
}

void frmKivMemory::ReadMemoryBlock() {
  for (const char* name : {"txtHexData", "txtAsciiData", "txtAddresses"}) pane(name).setText(QString());
  app::doEvents();
  ParseAddress();
  std::array<std::uint8_t, kBufferBytes> buffer{};
  int received = 0;
  // The form's own device: a failed read leaves the panes empty, and a reply
  // that does not hold what it names is said.
  const rt::Outcome read = KivReadWriteSupport::KivReadMemory(static_cast<qint32>(mBlockAddress), buffer,
                                                              mParentView.get(), &received);
  if (!read.ok()) {
    FormFuncs::tellReadFailure(read.failure());
    return;
  }
  DisplayMemory(mBlockAddress, QByteArray(reinterpret_cast<const char*>(buffer.data()), kBufferBytes), received);
}

void frmKivMemory::DisplayMemory(quint32 lStartAddr, const QByteArray& bIn, int valid) {
  pane("txtAddresses").setText(addressPane(lStartAddr, segmented(kivType_)));
  pane("txtHexData").setText(hexPane(bIn, valid));
  pane("txtAsciiData").setText(charPane(bIn, valid));
}

// --- the panes -------------------------------------------------------------------------------------

void frmKivMemory::txtHexData_Click() {
  ui::TextBox& hex = pane("txtHexData");
  const QString s = hex.SelText().trimmed();
  const int length = static_cast<int>(s.size());
  if (length == 11) {
    // Four bytes b0 b1 b2 b3 become the next address, unread.
    const QStringList b = s.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (b.size() == 4) {
      if (segmented(kivType_)) {
        txtTextBox(1).setText(b[1] + b[0]);
        txtTextBox(0).setText(b[3] + b[2]);
      } else {
        txtTextBox(1).setText(b[0] + b[1] + b[2] + b[3]);
      }
    }
  }
  if (length <= 48) {
    const auto [start, count] = charSelectionOf(hex.SelStart(), length);
    ui::TextBox& chars = pane("txtAsciiData");
    chars.setSelStart(start);
    chars.setSelLength(count);
  }
}

void frmKivMemory::txtAsciiData_Click() {
  ui::TextBox& chars = pane("txtAsciiData");
  const int length = static_cast<int>(chars.SelText().trimmed().size());
  if (length > 16) return;
  const auto [start, count] = hexSelectionOf(chars.SelStart(), length);
  ui::TextBox& hex = pane("txtHexData");
  hex.setSelStart(start);
  hex.setSelLength(count);
}

// --- the screen slot ------------------------------------------------------------------------------

QString KivMemoryScreen::formName() const { return win::frmKivMemory.toString(); }

frmKivMemory* KivMemoryScreen::openForm() const { return form_.get(); }

void KivMemoryScreen::ShowTheForm(qint16 iPointNumber, qint16 Mode, std::optional<qint16> /*tab*/) {
  frmKivMemory* form = form_.get();
  if (!form) {
    form = new frmKivMemory();
    form_ = form;
  }
  form->mParentView = mParentView;
  viewWindow_ = std::make_shared<FormViewWindow<frmKivMemory>>(form, win::frmKivMemory.toString(), mParentView);
  registerViewWindow(viewWindow_);
  form->ShowTheForm(iPointNumber, Mode);
}
