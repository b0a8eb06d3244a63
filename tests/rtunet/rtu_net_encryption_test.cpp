// The RTU network window's Encryption tab as a person reaches it:
// Configure > I/O > "&Network Radio Module" on a simulated access point, the
// tab's key size and its masked key words read from the radio module, a key
// typed and applied (the module written, warm-started and read again), and
// what the tab refuses: a word that is no hexadecimal number, a key without
// a size, a read-only window, firmware that keeps no key. Every access point
// of the simulator holds the test key of sim_rtunet_key.h, never a real one.
#include "rtunet/frm_rtu_network.h"

#include "common/network_window.h"
#include "common/network_window_fixture.h"
#include "common/page_sheet.h"
#include "common/press.h"
#include "common/program_window_fixture.h"
#include "common/settle.h"
#include "common/shown_monitor_lines.h"
#include "common/sim_session.h"
#include "common/user_input.h"

#include "app/link_state.h"
#include "app/program_session.h"
#include "link/frame.h"
#include "link/link_services.h"
#include "shell/shell_services.h"
#include "sim_bytes.h"
#include "sim_personas.h"
#include "sim_refusals.h"
#include "sim_rtunet_key.h"
#include "ui/tab_strip.h"
#include "views/views.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <array>
#include <cmath>

namespace shelltest {
namespace {

constexpr int kApply = 63;
constexpr int kUpdate = 62;

// A key typed into the boxes in place of the test key.
constexpr std::array<quint32, 8> kNewKey{0xA1B2C3D4u, 0x0000000Fu, 0x80000000u, 0xFFFFFFFFu,
                                         0x13579BDFu, 0x2468ACE0u, 0x0F0F0F0Fu, 0x10000001u};

// A key of words no other exchange of the network window carries, for the monitor's capture.
constexpr std::array<quint32, 8> kDistinctKey{0x5A17C3E9u, 0x6B28D4FAu, 0x7C39E50Bu, 0x8D4AF61Cu,
                                              0x9E5B072Du, 0xAF6C183Eu, 0xB07D294Fu, 0xC18E3A50u};

QString hex(quint32 v) { return QStringLiteral("%1").arg(v, 8, 16, QLatin1Char('0')).toUpper(); }

// The bytes of a word as a frame carries them (low byte first), as the monitor shows bytes.
QString monitorBytes(quint32 v) {
  return QString::fromLatin1(kivsim::numberBytes(v, 4).toHex(' ').toUpper());
}

// Types `text` into key box `box` in place of what it holds, as a person does.
void typeWord(frmRtuNetwork& f, int box, const QString& text) {
  QLineEdit* edit = f.TextBox(box).lineEdit();
  edit->setFocus();
  edit->selectAll();
  userinput::press(edit, Qt::Key_Delete);
  userinput::type(edit, text);
}

class RtuEncryption : public NetworkWindowFixture {
 protected:
  void TearDown() override {
    setCommMonitor(nullptr);
    app::linkState().setCommMonitorOpen(false);
    NetworkWindowFixture::TearDown();
  }

  // The access point `persona`, running `firmware` when one is given, with
  // the key size `keySize` in its network word when it is 0 to 3.
  void connect(const char* persona, const char* firmware = "", int keySize = -1) {
    std::optional<kivsim::Persona> p = kivsim::namedPersona(QString::fromLatin1(persona));
    ASSERT_TRUE(p) << persona;
    if (*firmware) p = kivsim::withFirmware(*p, QString::fromLatin1(firmware));
    simulate(*p, QString::fromLatin1(persona));
    module = networkModulePoint();
    if (keySize >= 0) {
      ASSERT_GE(module, 0);
      setKeySize(module, keySize);
    }
    goOnline();
  }

  frmRtuNetwork* openNetwork() {
    frmRtuNetwork* f = testnet::chooseNetworkRadioModule(*window, 50);
    if (f && f->SSTab().TabEnabled(frmRtuNetwork::kEncryptionTab)) {
      f->SSTab().setTab(frmRtuNetwork::kEncryptionTab);
      testwait::settle(10);
    }
    return f;
  }

  quint32 keyWord(int i) const {
    return static_cast<quint32>(kivsim::numberOf(store->value(139, module, 28 + i)));
  }
  static QStringList boxes(frmRtuNetwork& f) {
    QStringList out;
    for (int i = 30; i <= 37; ++i) out << f.TextBox(i).Text();
    return out;
  }
  // The words as the boxes show them on screen: each "*" while masked.
  static QStringList onScreen(frmRtuNetwork& f) {
    QStringList out;
    for (int i = 30; i <= 37; ++i) out << f.TextBox(i).lineEdit()->displayText();
    return out;
  }
  static ui::CheckBox& showKey(frmRtuNetwork& f) { return f.control<ui::CheckBox>(QStringLiteral("chkShowKey")); }
  // "Show Key" clicked as a person clicks it; a disabled box takes no click.
  static void clickShowKey(frmRtuNetwork& f) {
    QCheckBox* box = showKey(f).checkBox();
    ASSERT_TRUE(box->isVisibleTo(&f));
    box->click();
    testwait::settle(5);
  }
  static QString confirmation(const char* size) {
    return QStringLiteral("Write the new %1 encryption key to the access point and restart it?").arg(QLatin1String(size));
  }
  static std::vector<bool> enabled(frmRtuNetwork& f) {
    std::vector<bool> out;
    for (int i = 30; i <= 37; ++i) out.push_back(f.TextBox(i).Enabled());
    return out;
  }
  // The list requests that read or wrote a key word of the module.
  int keyExchanges(int opcode) const {
    int n = 0;
    for (const QByteArray& frameBytes : requestsOf(opcode)) {
      const QByteArray d = frameBytes.mid(frame::kPosData);
      for (int at = 1; at + 2 < d.size(); ++at)
        if (static_cast<quint8>(d[at]) == 139 && static_cast<quint8>(d[at + 2]) == 28) {
          ++n;
          break;
        }
    }
    return n;
  }
  // The warm start requests the device received (91.26 written).
  int warmStarts() const {
    int n = 0;
    for (const QByteArray& frameBytes : requestsOf(181))
      if (const QByteArray d = frameBytes.mid(frame::kPosData); d.size() >= 4 && static_cast<quint8>(d[1]) == 91 && static_cast<quint8>(d[3]) == 26) ++n;
    return n;
  }

  int module = -1;
};

// --- the words' text --------------------------------------------------------------------------

// A word as the boxes show it and back: 8 upper-case digits with leading
// zeros; the boxes' own text read as digits from the right, lower case too.
TEST(RtuEncryptionWords, ShowAndReadBackEveryWidth) {
  frmRtuNetwork* f = new frmRtuNetwork;
  const struct {
    double value;
    const char* text;
  } shown[] = {{0, "00000000"},
               {15, "0000000F"},
               {255, "000000FF"},
               {2147483648.0, "80000000"},
               {4294967295.0, "FFFFFFFF"},
               // A word taken as signed is the same 32 bits.
               {-1, "FFFFFFFF"},
               {-2147483648.0, "80000000"}};
  for (const auto& c : shown) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(frmRtuNetwork::KeyWordToHex(c.value), QString::fromLatin1(c.text));
    if (c.value >= 0) {
      EXPECT_EQ(f->ConvertHexadecimalToDecimal(QString::fromLatin1(c.text)).toDouble(), c.value);
    }
  }
  const struct {
    const char* text;
    double value;
  } read[] = {{"FF", 255}, {"ff", 255}, {"aBcD", 43981}, {"", 0}, {"1", 1}, {"00000001", 1}};
  for (const auto& c : read) {
    SCOPED_TRACE(c.text);
    const QVariant v = f->ConvertHexadecimalToDecimal(QString::fromLatin1(c.text));
    EXPECT_EQ(v.typeId(), QMetaType::Double);
    EXPECT_EQ(v.toDouble(), c.value);
  }
  // A character that is no digit counts as 0 in its place: the write refuses such a word before.
  EXPECT_EQ(frmRtuNetwork::HexDigitValue(QStringLiteral("G")), 0);
  EXPECT_EQ(frmRtuNetwork::HexDigitValue(QString()), 0);
  EXPECT_EQ(frmRtuNetwork::HexDigitValue(QStringLiteral("f")), 15);
  EXPECT_EQ(f->ConvertHexadecimalToDecimal(QStringLiteral("1G")).toDouble(), 16);
  delete f;
}

// --- the tab on each access point -------------------------------------------------------------

struct KeyCase {
  const char* name;
  const char* persona;
  const char* size;  // the size the tab shows
  int words;         // the words of the key
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class RtuEncryptionKey : public RtuEncryption, public ::testing::WithParamInterface<KeyCase> {};

// The key of the size shown in the boxes of the size, masked; a new key
// typed and applied reaches the module whole (the words beyond the size 0,
// whatever the module held there), the access point is warm-started and
// the tab shows the new key read back.
TEST_P(RtuEncryptionKey, ShowsTheKeyOfItsSizeAndAppliesANewOne) {
  const KeyCase& c = GetParam();
  connect(c.persona);
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->SSTab().TabEnabled(frmRtuNetwork::kEncryptionTab));
  EXPECT_EQ(f->TextBox(29).Text(), QString::fromLatin1(c.size));
  QStringList shown;
  std::vector<bool> open;
  for (int i = 0; i < 8; ++i) {
    shown << (i < c.words ? hex(kivsim::kTestNetworkKey[static_cast<size_t>(i)]) : QString());
    open.push_back(i < c.words);
  }
  EXPECT_EQ(boxes(*f), shown);
  EXPECT_EQ(enabled(*f), open);
  // Apply waits for an edit of the key.
  EXPECT_FALSE(f->cmdButton(kApply).Enabled());
  for (int i = 30; i <= 37; ++i) EXPECT_NE(f->TextBox(i).lineEdit()->echoMode(), QLineEdit::Normal) << i;
  testui::savePagesSideBySide({f->grab()}, QStringLiteral("frmRtuNetwork_encryption_%1.png").arg(c.words * 32));
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();

  for (int i = 0; i < c.words; ++i) typeWord(*f, 30 + i, hex(kNewKey[static_cast<size_t>(i)]).toLower());
  EXPECT_TRUE(f->encryptionKeyEdited());
  EXPECT_TRUE(f->cmdButton(kApply).Enabled());
  // Typed in lower case, the boxes hold upper case; the module's own Apply stays as it was.
  EXPECT_EQ(f->TextBox(30).Text(), hex(kNewKey[0]));
  EXPECT_FALSE(f->cmdButton(2).Enabled());
  sim->clearRequests();
  testui::press(*f, kApply);
  testwait::settle(20);
  // The person confirmed the key, named by its size, and the restart.
  EXPECT_EQ(messages->texts(), QStringList{confirmation(c.size)});
  messages->clear();
  for (int i = 0; i < 8; ++i) EXPECT_EQ(keyWord(i), i < c.words ? kNewKey[static_cast<size_t>(i)] : 0u) << i;
  EXPECT_EQ(keyExchanges(181), 1);
  EXPECT_EQ(warmStarts(), 1);
  QStringList typed;
  for (int i = 0; i < c.words; ++i) typed << hex(kNewKey[static_cast<size_t>(i)]);
  EXPECT_EQ(boxes(*f).mid(0, c.words), typed);
  EXPECT_FALSE(f->encryptionKeyEdited());
  // The key written, Apply waits for the next edit.
  EXPECT_FALSE(f->cmdButton(kApply).Enabled());
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(AccessPoints, RtuEncryptionKey,
                         ::testing::Values(KeyCase{"Kiv960_128", "rtunet-ap-960-3.70", "128 Bit", 4},
                                           KeyCase{"Kiv960L_256", "rtunet-ap-960l-1.50", "256 Bit", 8}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- what the tab refuses, and the device's refusals ------------------------------------------

struct RefusalCase {
  const char* name;
  kivsim::Simulator::FaultChooser (*atOpening)();  // the device's fault from the window's opening
  void (*edit)(frmRtuNetwork& f);                    // what the person does in the boxes
  kivsim::Simulator::FaultChooser (*atApply)();     // the device's fault when Apply is pressed
  const char* said;                                  // the last message Apply gives ("": none)
  bool asked;                                        // Apply asked to confirm the write
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class RtuEncryptionRefusal : public RtuEncryption, public ::testing::WithParamInterface<RefusalCase> {};

// Whatever is refused is said, nothing of the key is written and the
// access point is not warm-started: the module keeps the test key.
TEST_P(RtuEncryptionRefusal, WritesNothingAndDoesNotWarmStart) {
  const RefusalCase& c = GetParam();
  connect("rtunet-ap-960-3.70");
  if (c.atOpening) sim->setFaultChooser(c.atOpening());
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  sim->setFaultChooser({});
  if (c.atOpening) {
    // A read that failed shows no zeros for a key: the boxes stay empty,
    // and with no key to change nothing opens to write one.
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Read Encryption Key FAILED.")});
    EXPECT_EQ(boxes(*f), QStringList(8, QString()));
    EXPECT_EQ(enabled(*f), std::vector<bool>(8, false));
    EXPECT_FALSE(f->cmdButton(kApply).Enabled());
    EXPECT_FALSE(showKey(*f).Enabled());
  }
  if (c.edit) c.edit(*f);
  messages->clear();
  sim->clearRequests();
  if (c.atApply) sim->setFaultChooser(c.atApply());
  testui::press(*f, kApply);
  testwait::settle(20);
  sim->setFaultChooser({});
  const QStringList said = messages->texts();
  EXPECT_EQ(said.value(said.size() - 1).section(QStringLiteral("\r\n"), 0, 0), QString::fromLatin1(c.said))
      << said.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(said.contains(confirmation("128 Bit")), c.asked) << said.join(QLatin1Char('|')).toStdString();
  for (int i = 0; i < 8; ++i) EXPECT_EQ(keyWord(i), kivsim::kTestNetworkKey[static_cast<size_t>(i)]) << i;
  EXPECT_EQ(warmStarts(), 0);
  if (!c.atApply) {
    EXPECT_EQ(keyExchanges(181), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, RtuEncryptionRefusal,
    ::testing::Values(
        // After a failed read Apply is closed: its press does nothing.
        RefusalCase{"ReadFailed", [] { return kivsim::refuseParameterReads(139, 28); }, nullptr, nullptr, "",
                    false},
        // A word pasted with a character that is no digit counts as no word, not as a smaller number.
        RefusalCase{"NotHexadecimal", nullptr,
                    [](frmRtuNetwork& f) {
                      QLineEdit* edit = f.TextBox(31).lineEdit();
                      edit->setFocus();
                      edit->selectAll();
                      edit->insert(QStringLiteral("12G4"));
                    },
                    nullptr, "Encryption key word 1 must be 1 to 8 hexadecimal digits (0-9, A-F).", false},
        RefusalCase{"EmptyWord", nullptr, [](frmRtuNetwork& f) { typeWord(f, 32, QString()); }, nullptr,
                    "Encryption key word 2 must be 1 to 8 hexadecimal digits (0-9, A-F).", false},
        RefusalCase{"WriteRefused", nullptr, [](frmRtuNetwork& f) { typeWord(f, 30, QStringLiteral("ABCDEF01")); },
                    [] { return kivsim::refuseParameterWrites(139, 28); }, "Write Encryption Key FAILED.", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Typing takes hexadecimal digits only, in upper case, at most 8 of them.
TEST_F(RtuEncryption, TheBoxesTakeHexadecimalDigitsOnly) {
  connect("rtunet-ap-960-3.70");
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  typeWord(*f, 33, QStringLiteral("x1g2-a b3c4d5e6"));
  EXPECT_EQ(f->TextBox(33).Text(), QStringLiteral("12AB3C4D"));
}

// A key size the network has no key words for: the size is shown, no box
// opens, nothing of the key is read, and Apply stays closed.
struct SizeCase {
  const char* name;
  int size;
  const char* text;
};
class RtuEncryptionNoSize : public RtuEncryption, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(RtuEncryptionNoSize, OpensNoBoxAndReadsNoKey) {
  const SizeCase& c = GetParam();
  connect("rtunet-ap-960-3.70", "", c.size);
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->SSTab().TabEnabled(frmRtuNetwork::kEncryptionTab));
  EXPECT_EQ(f->TextBox(29).Text(), QString::fromLatin1(c.text));
  EXPECT_EQ(boxes(*f), QStringList(8, QString()));
  EXPECT_EQ(enabled(*f), std::vector<bool>(8, false));
  EXPECT_EQ(keyExchanges(180), 0);
  EXPECT_FALSE(f->cmdButton(kApply).Enabled());
}

INSTANTIATE_TEST_SUITE_P(Sizes, RtuEncryptionNoSize,
                         ::testing::Values(SizeCase{"None", 0, "None"}, SizeCase{"NotConfigured", 3, "Not Configured"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The tab opens on firmware that keeps a network key, for a user of level 3
// and up; otherwise it stays closed and the key is never read.
struct GateCase {
  const char* name;
  const char* persona;
  const char* firmware;
  qint16 level;
  bool open;
};
class RtuEncryptionGate : public RtuEncryption, public ::testing::WithParamInterface<GateCase> {};

TEST_P(RtuEncryptionGate, OpensTheTabAndReadsTheKeyOnlyWhereItMay) {
  const GateCase& c = GetParam();
  connect(c.persona, c.firmware);
  app::session().setAccessLevel(c.level);
  sim->clearRequests();
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->SSTab().TabVisible(frmRtuNetwork::kEncryptionTab));
  EXPECT_EQ(f->SSTab().TabEnabled(frmRtuNetwork::kEncryptionTab), c.open);
  EXPECT_EQ(keyExchanges(180), c.open ? 1 : 0);
  EXPECT_EQ(!f->TextBox(30).Text().isEmpty(), c.open);
  // The tabs closed and opened again around an auto scan leave it as it was.
  f->SSTab().setTab(frmRtuNetwork::kCommissionTab);
  testwait::settle(10);
  testui::press(*f, 9);
  testwait::settle(10);
  testui::press(*f, 9);
  testwait::settle(10);
  EXPECT_EQ(f->SSTab().TabEnabled(frmRtuNetwork::kEncryptionTab), c.open);
}

INSTANTIATE_TEST_SUITE_P(
    Gates, RtuEncryptionGate,
    ::testing::Values(GateCase{"Kiv960_370", "rtunet-ap-960-3.70", "", 3, true},
                      GateCase{"Kiv960_362", "rtunet-ap-960-3.70", "3.62", 5, false},
                      GateCase{"Kiv960_Level2", "rtunet-ap-960-3.70", "", 2, false},
                      GateCase{"Kiv960L_150", "rtunet-ap-960l-1.50", "", 3, true},
                      GateCase{"Kiv960L_140", "rtunet-ap-960l-1.50", "1.40", 5, false},
                      GateCase{"Marlix237", "rtunet-ap-237-1.90", "", 5, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A user whose access to the window is read-only sees the key's size but
// not the key, and nothing opens to write one.
TEST_F(RtuEncryption, AReadOnlyWindowNeitherReadsNorWritesTheKey) {
  connect("rtunet-ap-960-3.70");
  app::session().setScreenAccess(1, 78, 99);
  sim->clearRequests();
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->TextBox(29).Text(), QStringLiteral("128 Bit"));
  EXPECT_EQ(boxes(*f), QStringList(8, QString()));
  EXPECT_EQ(enabled(*f), std::vector<bool>(8, false));
  EXPECT_EQ(keyExchanges(180), 0);
  // Nothing can be written: Apply and "Show Key" stay closed, and a press does nothing.
  EXPECT_FALSE(f->cmdButton(kApply).Enabled());
  EXPECT_FALSE(showKey(*f).Enabled());
  testui::press(*f, kApply);
  testwait::settle(10);
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(keyExchanges(181), 0);
  EXPECT_EQ(warmStarts(), 0);
}

// Update after an edit asks to save it: No reads the module's key again
// and writes nothing, Yes writes it as Apply does.
TEST_F(RtuEncryption, UpdateAsksToSaveAnEditedKey) {
  connect("rtunet-ap-960-3.70");
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  // Without an edit nothing is asked; the key is read again.
  sim->clearRequests();
  testui::press(*f, kUpdate);
  testwait::settle(10);
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(keyExchanges(180), 1);
  typeWord(*f, 31, QStringLiteral("0BADF00D"));
  messages->answers.push_back(ui::Answer::No);
  testui::press(*f, kUpdate);
  testwait::settle(10);
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Do you want to save changes?")});
  EXPECT_EQ(f->TextBox(31).Text(), hex(kivsim::kTestNetworkKey[1]));
  EXPECT_EQ(keyWord(1), kivsim::kTestNetworkKey[1]);
  EXPECT_EQ(warmStarts(), 0);
  typeWord(*f, 31, QStringLiteral("0BADF00D"));
  messages->clear();
  messages->answers.push_back(ui::Answer::Yes);
  messages->answers.push_back(ui::Answer::Yes);
  testui::press(*f, kUpdate);
  testwait::settle(20);
  // Saving is Apply's write: it asks before it writes and restarts too.
  EXPECT_EQ(messages->texts(), (QStringList{QStringLiteral("Do you want to save changes?"), confirmation("128 Bit")}));
  EXPECT_EQ(keyWord(1), 0x0BADF00Du);
  EXPECT_EQ(warmStarts(), 1);
  EXPECT_EQ(f->TextBox(31).Text(), QStringLiteral("0BADF00D"));
}

// "Show Key" reveals the words, typed ones too, while it is ticked: a typo
// is seen before it is written. A read of the tab again (Update, the read
// back after Apply) unticks it and masks them, and a window opened again
// starts masked.
TEST_F(RtuEncryption, ShowKeyRevealsTheWordsUntilTheKeyIsReadAgain) {
  connect("rtunet-ap-960-3.70");
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  QStringList key;
  for (int i = 0; i < 4; ++i) key << hex(kivsim::kTestNetworkKey[static_cast<size_t>(i)]);
  const QStringList masked = QStringList(4, QStringLiteral("********")) + QStringList(4, QString());
  const auto expectMasked = [&](const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(showKey(*f).Value(), 0);
    EXPECT_EQ(onScreen(*f), masked);
  };
  expectMasked("opened");
  ASSERT_TRUE(showKey(*f).Enabled());
  clickShowKey(*f);
  EXPECT_EQ(onScreen(*f), key + QStringList(4, QString()));
  // A character that is no digit is dropped as it is typed, in plain sight.
  typeWord(*f, 31, QStringLiteral("12G4"));
  EXPECT_EQ(onScreen(*f).value(1), QStringLiteral("124"));
  messages->answers.push_back(ui::Answer::No);
  testui::press(*f, kUpdate);
  testwait::settle(10);
  expectMasked("read again by Update");
  EXPECT_EQ(boxes(*f).mid(0, 4), key);

  clickShowKey(*f);
  typeWord(*f, 31, QStringLiteral("0BADF00D"));
  testui::press(*f, kApply);
  testwait::settle(20);
  ASSERT_EQ(keyWord(1), 0x0BADF00Du);
  expectMasked("read back after Apply");

  clickShowKey(*f);
  ASSERT_EQ(showKey(*f).Value(), 1);
  testnet::closeBox(*f);
  flushDeletes();
  f = openNetwork();
  ASSERT_TRUE(f);
  expectMasked("opened again");
}

// Apply asks before the access point takes a new key and restarts: No
// writes nothing, restarts nothing and keeps the words typed.
TEST_F(RtuEncryption, NoToTheConfirmationWritesNothing) {
  connect("rtunet-ap-960l-1.50");
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  typeWord(*f, 37, QStringLiteral("0BADF00D"));
  sim->clearRequests();
  messages->answers.push_back(ui::Answer::No);
  testui::press(*f, kApply);
  testwait::settle(20);
  EXPECT_EQ(messages->texts(), QStringList{confirmation("256 Bit")});
  EXPECT_EQ(keyExchanges(181), 0);
  EXPECT_EQ(warmStarts(), 0);
  EXPECT_EQ(keyWord(7), kivsim::kTestNetworkKey[7]);
  EXPECT_EQ(f->TextBox(37).Text(), QStringLiteral("0BADF00D"));
  EXPECT_TRUE(f->encryptionKeyEdited());
  EXPECT_TRUE(f->cmdButton(kApply).Enabled());
}

// After a failed read the tab's Update reads the key again and, with the
// key read whole, opens its boxes, "Show Key" and Apply.
TEST_F(RtuEncryption, UpdateAfterAFailedReadOpensTheKey) {
  connect("rtunet-ap-960-3.70");
  sim->setFaultChooser(kivsim::refuseParameterReads(139, 28));
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  sim->setFaultChooser({});
  ASSERT_FALSE(f->cmdButton(kApply).Enabled());
  messages->clear();
  testui::press(*f, kUpdate);
  testwait::settle(10);
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
  QStringList key;
  for (int i = 0; i < 4; ++i) key << hex(kivsim::kTestNetworkKey[static_cast<size_t>(i)]);
  EXPECT_EQ(boxes(*f), key + QStringList(4, QString()));
  EXPECT_EQ(enabled(*f), (std::vector<bool>{true, true, true, true, false, false, false, false}));
  EXPECT_TRUE(showKey(*f).Enabled());
  // The key read, Apply waits for an edit of it.
  EXPECT_FALSE(f->cmdButton(kApply).Enabled());
  typeWord(*f, 30, QStringLiteral("0123ABCD"));
  EXPECT_TRUE(f->cmdButton(kApply).Enabled());
}

// No byte of the key the module holds, nor of the one written, reaches the
// communications monitor: the exchanges that carry it show "**" in its place.
TEST_F(RtuEncryption, TheMonitorShowsNoByteOfTheKey) {
  connect("rtunet-ap-960l-1.50");
  auto monitor = std::make_shared<testmonitor::ShownLines>();
  setCommMonitor(monitor);
  app::linkState().setCommMonitorOpen(true);
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  ASSERT_EQ(f->TextBox(37).Text(), hex(kivsim::kTestNetworkKey[7]));
  for (int i = 0; i < 8; ++i) typeWord(*f, 30 + i, hex(kDistinctKey[static_cast<size_t>(i)]));
  testui::press(*f, kApply);
  testwait::settle(20);
  ASSERT_EQ(keyWord(7), kDistinctKey[7]);
  const QString all = monitor->lines.join(QLatin1Char('\n'));
  EXPECT_TRUE(all.contains(QStringLiteral("**")));
  for (int i = 0; i < 8; ++i) {
    EXPECT_FALSE(all.contains(monitorBytes(kivsim::kTestNetworkKey[static_cast<size_t>(i)]))) << i;
    EXPECT_FALSE(all.contains(monitorBytes(kDistinctKey[static_cast<size_t>(i)]))) << i;
  }
}

}  // namespace
}  // namespace shelltest
