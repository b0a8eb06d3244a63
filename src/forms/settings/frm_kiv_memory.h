// frmKivMemory, "Device Memory": the memory of the connected device as a
// hexadecimal and a character dump of one block of 240 bytes, read with the
// memory-read request at a segmented (segment and offset) or a linear
// address by device type; Next and Previous Block step 240 bytes, wrapping
// round the 32-bit address space; a selection in one pane is shown in the
// other; four selected bytes become the next address; and the transmit and
// receive buffers of the device's comm ports can be jumped to, from the
// dictionary's tCommBuff or, on the Marlix 237, from its comm port points.
#pragma once

#include "shell/registry.h"
#include "ui/form.h"
#include "ui/menu.h"
#include "formkit/control_arrays.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <memory>

class ViewAccess;
class QMenuBar;
namespace ui {
class TextBox;
class CommandButton;
class Label;
}  // namespace ui

class frmKivMemory : public ui::Form {
 public:
  static constexpr int kBlockBytes = 240;
  static constexpr int kBytesPerRow = 16;
  static constexpr int kRows = kBlockBytes / kBytesPerRow;
  // Characters of one row of the hex pane and of the character pane, CR LF included.
  static constexpr int kHexRow = 50;
  static constexpr int kCharRow = 18;
  enum Button { kUpdate = 1, kNextBlock = 2, kPreviousBlock = 3, kClose = 4 };
  enum Direction { kTransmit = 0, kReceive = 1 };

  frmKivMemory();

  std::shared_ptr<ViewAccess> mParentView;

  // Opens the form for its view (modal when Mode is 1); an open form keeps
  // its address and panes.
  void ShowTheForm(qint16 iPointNumber, qint16 Mode);

  // --- what the pieces compute (also for tests) -------------------------------
  // The device type numbers memory by segment and offset.
  static bool segmented(qint16 kivType);
  // Whether the firmware offers comm buffer views (types other than 10).
  static bool buffersOffered(qint16 kivType, const QString& firmwareVersion);
  // The block after and before `address`, round the 32-bit address space.
  static quint32 nextBlock(quint32 address) { return address + kBlockBytes; }
  static quint32 previousBlock(quint32 address) { return address - kBlockBytes; }
  // The three panes of a block at `start` of which the first `valid` bytes
  // were read (the rest shows blank).
  static QString addressPane(quint32 start, bool segmented);
  static QString hexPane(const QByteArray& bytes, int valid);
  static QString charPane(const QByteArray& bytes, int valid);
  // The other pane's selection (start, length) for a selection of one pane.
  static std::pair<int, int> charSelectionOf(int hexStart, int hexLength);
  static std::pair<int, int> hexSelectionOf(int charStart, int charLength);

  quint32 mBlockAddress = 0;
  bool mBusy = false;
  // The buffer address text of port `port` (0 the local port, 1 to 3 COM1 to
  // COM3), a direction and a part (segment false, offset true).
  QString& commBuffAddr(int port, Direction direction, bool offset) {
    return mCommBuffAddr[static_cast<size_t>(port * 4 + direction * 2 + (offset ? 1 : 0))];
  }

  // --- the handlers (the controls and menus call them; tests may too) ---------
  void cmdButton_Click(int index);
  void txtHexData_Click();
  void txtAsciiData_Click();
  // The buffer entry of port `port` and a direction.
  void readCommBuffer(int port, Direction direction);
  void DisplayMemory(quint32 lStartAddr, const QByteArray& bIn, int valid);

  ui::TextBox& txtTextBox(int index) const { return control<ui::TextBox>(QStringLiteral("txtTextBox"), index); }
  ui::TextBox& pane(const char* name) const { return control<ui::TextBox>(QString::fromLatin1(name)); }
  ui::CommandButton& cmdButton(int index) const { return control<ui::CommandButton>(controlarray::kCommandButton, index); }
  ui::Menu& transmitBuffer() { return mnuTransmitBuffer_; }
  ui::Menu& receiveBuffer() { return mnuReceiveBuffer_; }
  ui::Menu& readMemoryMenu() { return mnuPopUpCommBuffer_; }

 protected:
  void formQueryUnload(bool& cancel, int mode) override;
  void formUnload(bool& cancel) override;

 private:
  // A command button's action; true when it closes the window.
  bool runCommand(int index);
  void buildMenus();
  void ShowBlockAddress();
  void ParseAddress();
  void ReadMemoryBlock();
  void readBufferAddresses(qint16 kivType, const QString& firmware);
  void readMarlix237Buffers();
  bool readCommBuffTable(qint16 kivType, const QString& firmware);
  void enablePortEntries(qint16 kivType, int ports, bool rowFound);
  void entryKeyPress(int index, int& keyAscii);

  qint16 kivType_ = 0;
  std::array<QString, 16> mCommBuffAddr;
  ui::Menu mnuFile_;
  ui::Menu mnuPopUpCommBuffer_;
  ui::Menu mnuTransmitBuffer_;
  ui::Menu mnuReceiveBuffer_;
  QMenuBar* menuBar_ = nullptr;
};

// The form in its screen slot, as the dispatcher opens it.
class KivMemoryScreen : public ScreenForm {
 public:
  QString formName() const override;
  bool isMdiChild() const override { return false; }
  void ShowTheForm(qint16 iPointNumber, qint16 Mode, std::optional<qint16> tab = std::nullopt) override;
  // The form while it is loaded, else null.
  frmKivMemory* openForm() const;

 private:
  ui::FormRef<frmKivMemory> form_;
  std::shared_ptr<class ViewWindow> viewWindow_;
};
