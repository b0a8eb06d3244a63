// The Kiv960L's transaction history viewing: the items of a transaction
// block and the entries of a listing reply as byte vectors, the key and the
// palette; and the road a person takes (View > Transaction History > From
// Device, a set, a transaction, OK, Save, the ".tdb" opened again, Print
// Preview) against the simulated device of "960l-transactions-1.30" over TCP
// loopback, with the persona's faults.
#include "common/layout_check.h"
#include "common/page_sheet.h"
#include "common/press.h"
#include "common/program_window_fixture.h"
#include "common/report_fit.h"
#include "common/settle.h"
#include "common/sim_session.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QWindow>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <cstring>

#include "app/timer.h"
#include "db/connection.h"
#include "history/halvorne_color_palette.h"
#include "logview/frm_transaction_history.h"
#include "logview/frm_transaction_history_select.h"
#include "logview/transaction_items.h"
#include "logview/transaction_report.h"
#include "report/render.h"
#include "runtime/date_time.h"
#include "shell/tree_window.h"
#include "sim_program_site.h"
#include "sim_refusals.h"
#include "sim_user_data.h"
#include "ui/controls.h"
#include "ui/form_registry.h"
#include "ui/grid.h"
#include "ui/list_controls.h"

namespace shelltest {
namespace {

using testwait::settle;

// A frame of a transaction block: the header, function 2, n, the more flag, the items.
std::vector<std::uint8_t> blockFrame(const std::vector<int>& items, bool more, int n = -1) {
  std::vector<std::uint8_t> f{1, 2, 3, 4, 206, 0, 2};
  // n counts the more flag as well as the item bytes, so the items {1, 5} give n = 3. A value
  // passed in replaces that count, which lets a test claim bytes that the frame does not carry.
  f.push_back(static_cast<std::uint8_t>(n >= 0 ? n : static_cast<int>(items.size()) + 1));
  f.push_back(more ? 1 : 0);
  for (int b : items) f.push_back(static_cast<std::uint8_t>(b));
  // The length byte counts what follows it up to the last item: for the items {1, 5} the frame is
  // 11 bytes here and the length is 5. It has to be set before the two CRC bytes are added, or it
  // would count them too.
  f[5] = static_cast<std::uint8_t>(f.size() - 6);
  f.push_back(0);  // the CRC
  f.push_back(0);
  return f;
}

// Takes the bytes in the order the host stores them. On a little-endian host 12.5 becomes 0, 0,
// 0x48, 0x41, the low-byte-first order that the hand-written 16 and 32 bit cases use as well.
std::vector<int> floatBytes(float v) {
  std::uint8_t b[4];
  std::memcpy(b, &v, 4);
  return {b[0], b[1], b[2], b[3]};
}

std::vector<int> join(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Runs one frame for each row of the table through itemBlock and compares both the texts and the
// number of bytes taken, since a right text with a wrong count would send the next request to the
// wrong offset.
TEST(TransactionItems, EveryCodeOfABlockReadsAsTheDeviceMeansIt) {
  // A string literal ends at its first zero byte, so the zero characters expected behind "ABC" are
  // joined from this string of one zero character.
  const QString c = QString(QChar(0));
  struct Case {
    const char* name;
    std::vector<int> items;
    QStringList texts;
    // Item bytes taken, the type codes included: {1, 200, 2, 200} is two items and 4 bytes.
    int consumed;
  };
  // Every item starts with its type code, and values are low byte first: 3, 0x10, 0x80 is 0x8010 =
  // 32784 unsigned, and under code 4 the same bytes are 32784 - 65536 = -32752. Code 19 takes 8
  // bytes with its code, after which the item 1, 9 is read normally, so 10 are consumed. Code 16
  // gives a text but ends the read: only the 2 bytes before it count, and the item 1, 7 behind it
  // is never read.
  const std::vector<Case> cases = {
      {"unsigned and signed bytes", {1, 200, 2, 200}, {"200", "-56"}, 4},
      {"16 bits", {3, 0x10, 0x80, 4, 0x10, 0x80}, {"32784", "-32752"}, 6},
      {"32 bits", {5, 0, 0, 0, 0x80, 6, 0, 0, 0, 0x80}, {"2147483648", "-2147483648"}, 10},
      {"single and its NaN", join({{7}, floatBytes(12.5f), {7, 0, 0, 0xC0, 0x7F}}), {"12.5", "NaN"}, 10},
      {"double", {8, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F}, {"1.5"}, 9},
      {"text of 3 and of 7 with its zero bytes", {9, 'A', ' ', 'C', 10, 'A', 'B', 'C', 0, 0, 0, 0},
       {"A C", "ABC" + c + c + c + c}, 12},
      {"bits", {17, 0xA5}, {"1010 0101"}, 2},
      {"TLP", {18, 145, 0, 1}, {"(145, 0, 1)"}, 4},
      {"code 19 is stepped over", {19, 1, 2, 3, 4, 5, 6, 7, 1, 9}, {"UNSUPPORTED DATA TYPE (19)", "9"}, 10},
      {"time after 2038", {20, 0x00, 0x00, 0x00, 0x90}, {"7/23/2046 00:38:24"}, 5},
      {"code 16 ends the read", {1, 5, 16, 1, 7}, {"5", "UNSUPPORTED DATA TYPE (16)"}, 2},
  };
  for (const Case& k : cases) {
    const std::vector<std::uint8_t> f = blockFrame(k.items, false);
    const transactionread::Block b = transactionread::itemBlock(f, static_cast<int>(f.size()));
    QStringList texts;
    for (const auto& item : b.items) texts << item.text;
    EXPECT_EQ(texts, k.texts) << k.name;
    EXPECT_EQ(b.consumed, k.consumed) << k.name;
  }
}

TEST(TransactionItems, AnItemSplitAcrossBlocksComesAgainFromTheNextOffset) {
  // A single whose last two bytes did not fit the block: only the byte before it is taken.
  const std::vector<int> stream = join({{1, 9}, {7}, floatBytes(2.0f), {3, 1, 1}});
  // The stream is 1, 9, then code 7 with four bytes, then 3, 1, 1. Its first five bytes therefore
  // stop two bytes into the single.
  const std::vector<std::uint8_t> first = blockFrame({stream.begin(), stream.begin() + 5}, true);
  const transactionread::Block a = transactionread::itemBlock(first, static_cast<int>(first.size()));
  ASSERT_EQ(a.items.size(), 1u);
  // Only the whole item 1, 9 counts. The code 7 that was already seen is left out of the count, so
  // that the next block starts on the code and not in the middle of the value.
  EXPECT_EQ(a.consumed, 2);
  EXPECT_TRUE(a.more);
  // Starting at `consumed` is what the program does with its next request: the single arrives
  // whole, code first, followed by 3, 1, 1, which is 1 + 256 = 257.
  const std::vector<std::uint8_t> second = blockFrame({stream.begin() + a.consumed, stream.end()}, false);
  const transactionread::Block b = transactionread::itemBlock(second, static_cast<int>(second.size()));
  ASSERT_EQ(b.items.size(), 2u);
  EXPECT_EQ(b.items[0].text, QStringLiteral("2"));
  EXPECT_EQ(b.items[1].text, QStringLiteral("257"));
  EXPECT_FALSE(b.more);
}

// A reply is refused as a whole with rt::Error when one of its counts points past its end; no
// items or entries are returned from the part that would still fit.
TEST(TransactionItems, CountsBeyondTheReplyFailTheRead) {
  // n says more bytes than the frame carries.
  const std::vector<std::uint8_t> longN = blockFrame({1, 5}, false, 40);
  EXPECT_THROW(transactionread::itemBlock(longN, static_cast<int>(longN.size())), rt::Error);
  // A frame cut before its count.
  const std::vector<std::uint8_t> cut{1, 2, 3, 4, 206, 1, 2};
  EXPECT_THROW(transactionread::itemBlock(cut, static_cast<int>(cut.size())), rt::Error);
  // A listing of 3 entries with room for 2.
  std::vector<std::uint8_t> list{1, 2, 3, 4, 206, 0, 1, 3, 0};
  // The entries start at byte 21 and take 6 bytes each, a number of 2 and a time of 4. The 12
  // bytes added here therefore hold two, while the count in byte 7 still says three.
  list.resize(21 + 12, 0);
  list[5] = static_cast<std::uint8_t>(list.size() - 6);
  EXPECT_THROW(transactionread::listReply(list, static_cast<int>(list.size())), rt::Error);
  // The same reply with 2: numbers above 32767 and times after 2038 stay unsigned.
  list[7] = 2;
  // The first entry's number is in bytes 21 and 22, low byte first: 0x9C40 = 40000. Its time is in
  // bytes 23 to 26, so byte 26 is the highest one. Read as signed, both would come out negative.
  list[21] = 0x40, list[22] = 0x9C;  // 40000
  list[26] = 0x90;                   // 0x90000000
  const transactionread::ListReply r = transactionread::listReply(list, static_cast<int>(list.size()));
  ASSERT_EQ(r.entries.size(), 2u);
  EXPECT_EQ(r.entries[0].number, 40000);
  EXPECT_EQ(r.entries[0].time, 0x90000000u);
  EXPECT_FALSE(r.more);
}

TEST(TransactionItems, KeysAndPalette) {
  EXPECT_EQ(transactionread::keyText({0, 7, 0}), QStringLiteral("0.7.0"));
  // The largest value each part may have: 255 for the set, 65535 for the number and 4294967295 for
  // the time. The refused list below goes one beyond each of them.
  const std::optional<transactionread::Key> k = transactionread::parseKey(QStringLiteral("9.65535.4294967295"));
  ASSERT_TRUE(k);
  EXPECT_EQ(k->set, 9);
  EXPECT_EQ(k->number, 65535);
  EXPECT_EQ(k->time, 4294967295u);
  // Refused are a wrong number of parts, each part one above its limit, a letter and a minus sign.
  // None of them may be cut down to a value that fits, as the key would then name another
  // transaction.
  for (const char* bad : {"", "1.2", "1.2.3.4", "256.1.1", "1.65536.1", "1.1.4294967296", "a.1.1", "-1.1.1"})
    EXPECT_FALSE(transactionread::parseKey(QString::fromLatin1(bad))) << bad;
  struct Colour {
    qint32 index, colour;
  };
  // A colour is packed with its first component in the lowest byte: 27 + 256 * 60 + 65536 * 121 =
  // 7945243. The indexes 7 and -1 must both give 0 instead of failing.
  for (const Colour c : {Colour{0, 27 + 256 * 60 + 65536 * 121}, Colour{4, 240 + 256 * 190 + 65536 * 79},
                         Colour{6, 129 + 256 * 126 + 65536 * 119}, Colour{7, 0}, Colour{-1, 0}})
    EXPECT_EQ(HalvorneColorPalette::GetPaletteColor(c.index), c.colour) << c.index;
}

// --- the program against the simulator ----------------------------------------------------

class TransactionHistory : public ShellFixture, public testsim::SimSession {
 protected:
  void TearDown() override {
    // The forms go first, while the session they talk to still exists. A test that failed halfway
    // may have left several of one name loaded, hence the inner loop that looks the name up again
    // after each unload.
    for (const char* name : {"frmTransactionHistory", "frmTransactionHistorySelect"})
      while (ui::Form* f = ui::loadedFormAs<ui::Form>(QString::fromLatin1(name))) {
        // A viewer that is reading refuses to close, so its busy mark is taken away before the
        // unload is tried.
        if (auto* v = dynamic_cast<frmTransactionHistory*>(f)) v->m_BusyReading(false);
        f->Hide();
        // If a form refuses to unload, the lookup would find the same one again and the loop would
        // never end.
        if (!f->Unload()) break;
      }
    for (const auto& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
    // Unloaded forms are deleted later from the event loop. Running those deletions here means
    // that no form outlives the site and the session ended below.
    flushDeletes();
    // The site was built on the session's device and store, so it is released before endSession().
    site.reset();
    ShellFixture::TearDown();
    endSession();
  }

  // The device kivsim serves as the persona, connected from the command line.
  void connect(const char* persona = "960l-transactions-1.30") {
    const std::optional<kivsim::Persona> p = kivsim::namedPersona(QString::fromLatin1(persona));
    ASSERT_TRUE(p);
    startDevice(p->reportedType);
    store = std::make_unique<kivsim::PointStore>();
    userData = std::make_unique<kivsim::UserData>();
    // Store and user data must exist before this call, which is given both together with the
    // persona and the path of the program's database in the test's folder.
    ASSERT_TRUE(kivsim::prepareProgramDevice(*device, *store, *userData, p, path(QStringLiteral("kiv.mdb")), 0));
    site = std::make_unique<kivsim::ProgramSite>(*device, *store, p, QString::fromLatin1(persona));
    // The simulator must be listening before the window loads, because the window connects during
    // MDIForm_Load. The port returned here goes into the command line; 0 means that listening
    // failed.
    const quint16 port = sim->listenTcp();
    ASSERT_NE(port, 0);
    makeComposedWindow();
    ASSERT_TRUE(window->MDIForm_Load(environment(QStringLiteral("/LOGIN:SUK:3846 /TCPIP:127.0.0.1:%1").arg(port))))
        << messages->texts().join(QStringLiteral(" | ")).toStdString();
    window->show();
    settle(200);
    ASSERT_TRUE(gViews().ActiveView());
    // Messages from the start are dropped, so that tests which count messages or expect none see
    // only what their own steps caused.
    messages->clear();
  }

  // Clicks line `row` of the list with the mouse.
  static void clickLine(ui::ListBox& list, int row) {
    // The events go to the viewport, since that is the widget of an item view that receives the
    // mouse, and visualItemRect() is in its coordinates. `row` counts from 0.
    QListWidget* w = list.listWidget();
    const QPoint at = w->visualItemRect(w->item(row)).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, w->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w->viewport(), &press);
    // A release names the left button as the one that changed but no longer lists it among the
    // buttons held, as Qt reports a real one.
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w->viewport(), &release);
    // The listing that a click on a set starts has ended when clickLine() returns, so callers read
    // the transaction list on their next line.
    QCoreApplication::processEvents();
  }

  // The close box of a window of its own: the close as the window system sends it.
  static void closeBox(QWidget& w) {
    // The event is sent to the QWindow and not to the widget, so it takes the road of a real close
    // box. windowHandle() is null until the native window exists, therefore the widget must have
    // been shown.
    QCloseEvent close;
    QApplication::sendEvent(w.windowHandle(), &close);
  }

  // The offsets of the listing requests (function 1) of set `set` (from 0) the device received.
  QList<int> listOffsets(int set) const {
    // In a listing request byte 6 is the function, byte 7 the set and bytes 8 and 9 the offset,
    // low byte first. The casts matter because char may be signed: an offset byte of 200 would
    // otherwise count as -56.
    QList<int> out;
    for (const QByteArray& r : requestsOf(206))
      if (static_cast<std::uint8_t>(r[6]) == 1 && static_cast<std::uint8_t>(r[7]) == set)
        out << (static_cast<std::uint8_t>(r[8]) | (static_cast<std::uint8_t>(r[9]) << 8));
    return out;
  }

  static QStringList lines(const ui::ListBox& list) {
    QStringList out;
    for (int i = 0; i < list.ListCount(); ++i) out << list.List(i);
    return out;
  }

  // Being loaded is not enough: once a transaction was viewed, the dialog stays loaded but hidden
  // between selections. Without the test for visibility, whileSelecting() would act on the hidden
  // dialog before it is opened again.
  static frmTransactionHistorySelect* shownSelect() {
    auto* s = ui::loadedFormAs<frmTransactionHistorySelect>(QStringLiteral("frmTransactionHistorySelect"));
    return s && s->isVisible() ? s : nullptr;
  }

  // Runs `choose` once the selection is up (it is modal); `open` opens it.
  void whileSelecting(const std::function<void(frmTransactionHistorySelect&)>& choose, const std::function<void()>& open) {
    // open() does not return until the modal dialog is closed, so the choice has to be made from a
    // timer that fires inside the dialog's own event loop. The timer may live on the stack because
    // open() returns before it goes out of scope.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&poll, choose] {
      frmTransactionHistorySelect* s = shownSelect();
      if (!s) return;
      // Stopped before the choice is made, because choosing waits for device replies and runs the
      // event loop; a further tick would start the same choice a second time inside the first.
      poll.stop();
      choose(*s);
    });
    poll.start();
    // `choose` must end by closing the dialog, as this call waits for that. If the dialog never
    // appears, open() returns and `choose` is not run, which tests notice by the start values of
    // their variables.
    open();
    settle();
  }

  // View > Transaction History > From Device, `choose` run while the dialog is up.
  frmTransactionHistory* fromDevice(const std::function<void(frmTransactionHistorySelect&)>& choose) {
    // Entry 1 of the menu is From Device. The result is null when the choice ended without a
    // transaction being read, for example after Cancel.
    whileSelecting(choose, [this] { testui::choose(window->menu(QStringLiteral("mnuViewTransactionHistory")), 1); });
    return viewer();
  }

  // Walks all widgets and skips viewers that are no longer loaded, since an unloaded one can exist
  // until its deletion runs. The order of that list is not defined, so with two viewers open the
  // caller names the one it already knows in `besides`.
  static frmTransactionHistory* viewer(const frmTransactionHistory* besides = nullptr) {
    for (QWidget* w : QApplication::allWidgets())
      if (auto* v = dynamic_cast<frmTransactionHistory*>(w); v && v != besides && v->isLoaded()) return v;
    return nullptr;
  }

  // Set `set` (from 1), its transaction line `line` chosen and OK pressed.
  static std::function<void(frmTransactionHistorySelect&)> pick(int set, int line) {
    // Set and line are captured by value, because the function runs long after pick() has
    // returned. The set is clicked first, as that fills the list in which the transaction is then
    // clicked. `line` counts from 0, unlike `set`.
    return [set, line](frmTransactionHistorySelect& s) {
      clickLine(s.setList(), set - 1);
      clickLine(s.transactionList(), line);
      testui::press(s, frmTransactionHistorySelect::kOK);
    };
  }

  // Row 0 of the grid holds the headings, so the values start at row 1.
  static QStringList column(const frmTransactionHistory& v, int col) {
    QStringList out;
    for (int r = 1; r < v.grid().Rows(); ++r) out << v.grid().TextMatrix(r, col);
    return out;
  }

  // The offsets of the transaction reads (function 2) the device received.
  QList<int> readOffsets() const {
    // A transaction read carries its offset in bytes 10 and 11, two further on than a listing
    // request does. One entry is added for each request, so a repeated read shows as a repeated
    // offset.
    QList<int> out;
    for (const QByteArray& r : requestsOf(206))
      if (static_cast<std::uint8_t>(r[6]) == 2)
        out << (static_cast<std::uint8_t>(r[10]) | (static_cast<std::uint8_t>(r[11]) << 8));
    return out;
  }

  // Besides serving the device it holds the settings tests change while they run, such as the size
  // of a transaction block and the number of entries in a listing reply.
  std::unique_ptr<kivsim::ProgramSite> site;
};

TEST_F(TransactionHistory, ASetsTransactionIsListedReadAcrossBlocksSavedAndOpenedAgain) {
  connect();
  QStringList sets, firstSet, thirdSet, fourthSet, fifthSet;
  // These flags start with the opposite of what is expected, so the test fails if the choice below
  // never ran.
  bool okOnEmpty = true, okBeforeLine = true;
  // Within this test the name hides the helper listOffsets(), which is why the requests are taken
  // apart by hand below.
  QList<int> listOffsets;
  bool nothingChosenAtFirst = false;
  frmTransactionHistory* v = fromDevice([&](frmTransactionHistorySelect& s) {
    sets = lines(s.setList());
    nothingChosenAtFirst = s.setList().ListIndex() == -1 && s.transactionList().ListCount() == 0;
    clickLine(s.setList(), 2);
    thirdSet = lines(s.transactionList());
    // Sets count from 0 in the request, so the third line of the list is set 2 on the wire. The
    // offsets are copied now because the recorded requests are cleared further down.
    for (const QByteArray& r : requestsOf(206))
      if (static_cast<std::uint8_t>(r[6]) == 1 && static_cast<std::uint8_t>(r[7]) == 2) listOffsets << (static_cast<std::uint8_t>(r[8]) | (static_cast<std::uint8_t>(r[9]) << 8));
    clickLine(s.setList(), 3);
    fourthSet = lines(s.transactionList());
    // The only line of this list is the notice that the set is empty. A click on it must not count
    // as choosing a transaction, which the state of OK read next shows.
    clickLine(s.transactionList(), 0);
    okOnEmpty = s.control<ui::CommandButton>(QStringLiteral("cmdButton"), 0).Enabled();
    clickLine(s.setList(), 4);
    fifthSet = lines(s.transactionList());
    // Going back to a set that has transactions must leave OK disabled until one of its lines is
    // clicked.
    clickLine(s.setList(), 0);
    firstSet = lines(s.transactionList());
    okBeforeLine = s.control<ui::CommandButton>(QStringLiteral("cmdButton"), 0).Enabled();
    sim->clearRequests();
    clickLine(s.transactionList(), 0);
    testui::press(s, frmTransactionHistorySelect::kOK);
  });
  ASSERT_TRUE(v) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  ASSERT_EQ(sets.size(), 10);
  EXPECT_TRUE(nothingChosenAtFirst);
  EXPECT_EQ(sets.first(), QStringLiteral("Transaction Set 1, Truck Load"));
  EXPECT_EQ(sets.last(), QStringLiteral("Transaction Set 10, Spare"));
  // Seven transactions in two replies of five and two, each asked from what was listed.
  EXPECT_EQ(thirdSet.size(), 7);
  // The second request asks from 5, the number of entries already listed, and no third follows the
  // reply that brings the last two.
  EXPECT_EQ(listOffsets, (QList<int>{0, 5}));
  EXPECT_EQ(fourthSet, QStringList{QStringLiteral("Transaction Set 4 has no transactions available")});
  EXPECT_FALSE(okOnEmpty);
  EXPECT_EQ(fifthSet, QStringList{QStringLiteral("List Transactions FAILED.")});
  EXPECT_EQ(firstSet, (QStringList{QStringLiteral("1 - 3/5/2024 08:00:00"), QStringLiteral("2 - 3/5/2024 09:30:00")}));
  EXPECT_FALSE(okBeforeLine);
  EXPECT_TRUE(messages->texts().contains(QStringLiteral("List Transactions FAILED.")));

  // Fifteen bytes in blocks of eight: each single cut by a block is asked for again whole.
  EXPECT_EQ(readOffsets(), (QList<int>{0, 5, 10}));
  EXPECT_EQ(column(*v, 0), (QStringList{"1", "2", "3"}));
  EXPECT_EQ(column(*v, 1), (QStringList{"Gross Vol", "Net Vol", "Temp"}));
  EXPECT_EQ(column(*v, 2), (QStringList{"1234.5", "1180.25", "15.5"}));
  EXPECT_EQ(v->Caption(), QStringLiteral("Transaction Description: Truck Load, Transaction #1"));
  EXPECT_EQ(v->label(1).Caption(), QStringLiteral("Truck Load"));
  EXPECT_EQ(v->TransactionDescription(), QStringLiteral("Truck Load"));
  EXPECT_EQ(v->label(3).Caption(), QStringLiteral("1"));
  EXPECT_EQ(v->label(5).Caption(), QStringLiteral("3/5/2024 08:00:00"));
  EXPECT_TRUE(v->label(7).Caption().startsWith(QLatin1Char('A'))) << v->label(7).Caption().toStdString();
  EXPECT_EQ(v->button(frmTransactionHistory::kClose).Caption(), QStringLiteral("&Close"));
  for (int b : {0, 1, 2}) EXPECT_TRUE(v->button(b).Enabled()) << b;

  // Cancelling the save dialog writes nothing and says nothing.
  messages->clear();
  // No file name is waiting in messages->fileNames, which stands for the person cancelling the
  // dialog. A name pushed there is the answer to the next one.
  testui::press(*v, frmTransactionHistory::kSave);
  EXPECT_TRUE(messages->texts().isEmpty());
  // Saved, then opened again from File > Open.
  const QString file = path(QStringLiteral("load1.tdb"));
  messages->fileNames.push_back(file);
  testui::press(*v, frmTransactionHistory::kSave);
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Transaction History saved to file:\r\n") + file});
  EXPECT_EQ(v->fileName(), file);
  {
    // The inner block closes this connection before the program opens the same file below.
    db::Connection cn(file, db::OpenMode::ReadOnly);
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT COUNT(*) FROM tHistoryHeader")).toInt(), 1);
    // Joining the rows into one text checks their number, order and columns in one comparison. The
    // set is stored counted from 0, so set 1 has TransactionPoint 0.
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT group_concat(TransactionPoint || '|' || TransactionDescription || '|' || "
                                       "TransactionNum || '|' || PointToLog, ';') FROM tTransactionHistoryData"))
                  .text(),
              QStringLiteral("0|Truck Load|1|103, 0, 14;0|Truck Load|1|103, 1, 14;0|Truck Load|1|103, 2, 14"));
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT FileType FROM tFileInformation")).text(), QStringLiteral("tdb"));
  }
  window->ShowSelectedFile(file, QStringLiteral("TRANS_HISTORY"));
  settle();
  // The viewer of the device's transaction is still open, so it is left out of the search; the one
  // found must be the one made for the file.
  frmTransactionHistory* opened = viewer(v);
  ASSERT_TRUE(opened) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(column(*opened, 1), column(*v, 1));
  EXPECT_EQ(column(*opened, 2), column(*v, 2));
  EXPECT_EQ(opened->Caption(), v->Caption());
  for (int l : {1, 3, 5, 7, 9, 11}) EXPECT_EQ(opened->label(l).Caption(), v->label(l).Caption()) << l;
  // A viewer opened from a file has its transaction saved already and no selection dialog behind
  // it, so only printing is left to it.
  EXPECT_FALSE(opened->button(frmTransactionHistory::kSave).Enabled());
  EXPECT_FALSE(opened->button(frmTransactionHistory::kSelectNew).Enabled());
  EXPECT_TRUE(opened->button(frmTransactionHistory::kPrintPreview).Enabled());

  // Select New: the same viewer shows the set's second transaction.
  whileSelecting(pick(1, 1), [v] { testui::press(*v, frmTransactionHistory::kSelectNew); });
  EXPECT_EQ(viewer(opened), v);
  EXPECT_EQ(column(*v, 2), (QStringList{"980.75", "941.5", "16.25"}));
  EXPECT_EQ(v->Caption(), QStringLiteral("Transaction Description: Truck Load, Transaction #2"));
  // The name of the saved file belonged to transaction 1. Kept, it would say that transaction 2
  // had been saved there.
  EXPECT_TRUE(v->fileName().isEmpty());
}

TEST_F(TransactionHistory, TheDevicesFaultsAreShownAsTheyAre) {
  connect();
  // Transaction 40000 of 2040: a value, code 19 stepped over, code 16 ending the read.
  frmTransactionHistory* v = fromDevice(pick(2, 0));
  ASSERT_TRUE(v) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  // An unsupported code still fills the row of its point, so the values behind code 19 stay beside
  // their own descriptions.
  EXPECT_EQ(column(*v, 2), (QStringList{"42", "UNSUPPORTED DATA TYPE (19)", "UNSUPPORTED DATA TYPE (16)"}));
  EXPECT_EQ(v->label(3).Caption(), QStringLiteral("40000"));
  EXPECT_EQ(v->label(5).Caption(), QStringLiteral("1/2/2040 03:04:05"));
  // 1/2/2040 is day 25568 since 1970: 25568 * 86400 + 11045 seconds = 2209086245. That is above
  // 2147483647, so the date must stay unsigned all the way to the viewer.
  EXPECT_EQ(v->TransactionDate(), 2209086245u);
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();

  // Two values more than the set's three points: one message for the read, the rows kept.
  messages->clear();
  whileSelecting(pick(2, 1), [v] { testui::press(*v, frmTransactionHistory::kSelectNew); });
  EXPECT_EQ(column(*v, 2), (QStringList{"1", "2", "3"}));
  // The device sent five values for three points. The two left over have no row to go to and are
  // reported together, not in one message each.
  ASSERT_EQ(messages->texts().size(), 1) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(messages->texts().first().contains(QStringLiteral("2 value(s) more than the set's 3 logged point(s)")));
  EXPECT_EQ(messages->messages.front().icon, ui::Icon::Critical);

  // Blocks too small for any item: the read fails once, it does not ask again without end.
  site->files.setTransactionBlock(1);
  messages->clear();
  sim->clearRequests();
  // With no whole item in the reply nothing is consumed and the next offset would be 0 again. The
  // single offset expected below proves that the read gives up instead of repeating that request.
  whileSelecting(pick(1, 0), [v] { testui::press(*v, frmTransactionHistory::kSelectNew); });
  ASSERT_EQ(messages->texts().size(), 1) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(messages->texts().first().contains(QStringLiteral("without a whole item")));
  EXPECT_EQ(readOffsets(), QList<int>{0});
  // A failed read leaves no complete transaction, so there is nothing that may be saved.
  EXPECT_FALSE(v->button(frmTransactionHistory::kSave).Enabled());
}

TEST_F(TransactionHistory, CancelUnloadsOrHidesTheDialogAndClosingTheViewerEndsBoth) {
  connect();
  // Cancel before any OK: the dialog is gone.
  fromDevice([](frmTransactionHistorySelect& s) { testui::press(s, frmTransactionHistorySelect::kCancel); });
  // The unloaded dialog is deleted through the event loop; without this the lookup below could
  // still meet it.
  flushDeletes();
  EXPECT_FALSE(ui::loadedFormAs<frmTransactionHistorySelect>(QStringLiteral("frmTransactionHistorySelect")));
  // After a transaction was viewed, Cancel only hides it: the viewer holds it.
  frmTransactionHistory* v = fromDevice(pick(1, 0));
  ASSERT_TRUE(v);
  // The dialog was opened through the viewer's Select New, so the viewer needs it again. Cancel
  // must therefore keep both it and its link to the viewer, which are checked next.
  whileSelecting([](frmTransactionHistorySelect& s) { testui::press(s, frmTransactionHistorySelect::kCancel); },
                 [v] { testui::press(*v, frmTransactionHistory::kSelectNew); });
  auto* select = ui::loadedFormAs<frmTransactionHistorySelect>(QStringLiteral("frmTransactionHistorySelect"));
  ASSERT_TRUE(select);
  EXPECT_FALSE(select->isVisible());
  EXPECT_EQ(select->viewer(), v);
  EXPECT_TRUE(v->isLoaded());
  // Closing the viewer of the online view ends the dialog with it.
  testui::press(*v, frmTransactionHistory::kClose);
  flushDeletes();
  EXPECT_FALSE(ui::loadedFormAs<frmTransactionHistorySelect>(QStringLiteral("frmTransactionHistorySelect")));
  EXPECT_FALSE(viewer());
}

TEST_F(TransactionHistory, WhileReadingCloseIsRefusedAndCancelStopsTheRead) {
  connect();
  // One item a block: three requests, the wait for each a moment to act in.
  site->files.setTransactionBlock(5);
  QString captionDuring;
  bool closedDuring = true;
  // On the heap because it removes itself once it has acted, while the read is still going on.
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [&, poll] {
    frmTransactionHistory* d = viewer();
    // Acts only when a viewer is reading and its first value is in the grid. Earlier there would
    // be no value to keep, and later the read would be over.
    if (!d || !d->IsBusy() || d->grid().TextMatrix(1, 2).isEmpty()) return;
    poll->stop();
    // deleteLater() and not delete, as this code runs inside the timer's own signal.
    poll->deleteLater();
    captionDuring = d->button(frmTransactionHistory::kClose).Caption();
    // Closing the window and pressing the button differ: the close is refused and changes nothing,
    // while the button, now named Cancel, ends the read.
    d->close();
    closedDuring = !d->isLoaded();
    testui::press(*d, frmTransactionHistory::kClose);
  });
  poll->start(0);
  frmTransactionHistory* v = fromDevice(pick(1, 0));
  ASSERT_TRUE(v);
  EXPECT_EQ(captionDuring, QStringLiteral("&Cancel"));
  EXPECT_FALSE(closedDuring);
  EXPECT_TRUE(v->isLoaded());
  // What was read before the stop stays in the grid; the rows of the points not reached stay
  // empty.
  EXPECT_EQ(column(*v, 2), (QStringList{"1234.5", "", ""})) << "the read stopped after its first value";
  EXPECT_EQ(v->button(frmTransactionHistory::kClose).Caption(), QStringLiteral("&Close"));
  EXPECT_FALSE(v->button(frmTransactionHistory::kSave).Enabled()) << "a stopped read is no whole transaction to save";
  EXPECT_TRUE(v->button(frmTransactionHistory::kPrintPreview).Enabled());
}

TEST_F(TransactionHistory, AFailedHeaderReadLeavesNothingOfTheTransactionBefore) {
  connect();
  frmTransactionHistory* v = fromDevice(pick(1, 0));
  ASSERT_TRUE(v);
  ASSERT_EQ(v->TransactionDescription(), QStringLiteral("Truck Load"));
  // The device header of the next transaction cannot be read: a warning, the values still read.
  sim->setFaultChooser(kivsim::refuseParameterReads(91, 0));
  messages->clear();
  whileSelecting(pick(1, 1), [v] { testui::press(*v, frmTransactionHistory::kSelectNew); });
  EXPECT_TRUE(messages->texts().contains(QStringLiteral("Read Device Information FAILED.")))
      << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(column(*v, 2), (QStringList{"980.75", "941.5", "16.25"}));
  // The number comes from the selected line and not from the header, so it is right even though
  // the header failed. The labels checked next are filled from the header and must be empty, not
  // left over.
  EXPECT_EQ(v->label(3).Caption(), QStringLiteral("2"));
  for (int l : {1, 7, 9, 11}) EXPECT_TRUE(v->label(l).Caption().isEmpty()) << l;
  // The caption names the transaction shown, not the one before.
  EXPECT_EQ(v->Caption(), QStringLiteral("Transaction Description: , Transaction #2"));
  EXPECT_TRUE(v->TransactionDescription().isEmpty());
  EXPECT_TRUE(v->Operator().isEmpty());
  // The save keeps none of transaction 1's header.
  sim->setFaultChooser({});
  const QString file = path(QStringLiteral("second.tdb"));
  messages->fileNames.push_back(file);
  testui::press(*v, frmTransactionHistory::kSave);
  db::Connection cn(file, db::OpenMode::ReadOnly);
  // QString compares a null and an empty text as equal, so this holds whichever of the two the
  // column contains.
  EXPECT_EQ(cn.scalar(QStringLiteral("SELECT Operator FROM tHistoryHeader")).text(), QString());
  EXPECT_EQ(cn.scalar(QStringLiteral("SELECT TransactionDescription FROM tTransactionHistoryData LIMIT 1")).text(), QString());
  EXPECT_EQ(cn.scalar(QStringLiteral("SELECT TransactionNum FROM tTransactionHistoryData LIMIT 1")).toInt(), 2);
}

TEST_F(TransactionHistory, TdbFilesWithoutTransactionRowsOrTablesAreNotShown) {
  connect();
  const QString full = path(QStringLiteral("full.tdb"));
  frmTransactionHistory* v = fromDevice(pick(3, 6));
  ASSERT_TRUE(v);
  messages->fileNames.push_back(full);
  testui::press(*v, frmTransactionHistory::kSave);
  ASSERT_TRUE(QFileInfo::exists(full));
  // The same file without its rows, and a database without the tables.
  const QString empty = path(QStringLiteral("empty.tdb"));
  QFile::copy(full, empty);
  // The temporary connection is closed at the end of the statement, before the program is asked to
  // open the file.
  db::Connection(empty).execute(QStringLiteral("DELETE FROM tTransactionHistoryData"));
  const QString bare = path(QStringLiteral("bare.tdb"));
  db::Connection(bare, db::OpenMode::Create).execute(QStringLiteral("CREATE TABLE other (x INTEGER)"));
  struct Case {
    QString file;
    bool shown;
  };
  // The complete file comes last: its viewer stays open, and viewer(v) would find it again in any
  // case that followed.
  for (const Case& c : {Case{empty, false}, Case{bare, false}, Case{full, true}}) {
    SCOPED_TRACE(c.file.toStdString());
    const int views = gViews().Count();
    window->ShowSelectedFile(c.file, QStringLiteral("TRANS_HISTORY"));
    settle();
    frmTransactionHistory* opened = viewer(v);
    EXPECT_EQ(static_cast<bool>(opened), c.shown);
    // The count is compared with the one taken before opening, because a view registered early and
    // left behind by a refused file would not show in viewer().
    EXPECT_EQ(gViews().Count(), views + (c.shown ? 1 : 0)) << "a refused file leaves no view behind";
    if (opened) {
      EXPECT_EQ(column(*opened, 2), (QStringList{"700", "693", "27"}));
      EXPECT_EQ(opened->label(3).Caption(), QStringLiteral("7"));
    }
  }
  // The file shown was only read.
  EXPECT_EQ(db::Connection(full, db::OpenMode::ReadOnly).scalar(QStringLiteral("SELECT COUNT(*) FROM tHistoryHeader")).toInt(), 1);
}

TEST_F(TransactionHistory, CancelOrTheCloseBoxDuringASlowListingClosesTheDialogOnceTheListingEnds) {
  connect();
  enum Way { kCancelButton, kCloseBox };
  for (const Way way : {kCancelButton, kCloseBox}) {
    SCOPED_TRACE(way == kCancelButton ? "Cancel" : "close box");
    // A slow device: set 3 lists its seven transactions two a reply.
    site->files.setTransactionListPage(2);
    sim->setReplyDelay(300);
    // Cleared for each way of closing, so that the offsets checked below are those of this round
    // alone.
    sim->clearRequests();
    bool loadedWhileListing = false;
    // Turns null by itself when the dialog is deleted, which lets the test ask afterwards whether
    // it still exists.
    QPointer<frmTransactionHistorySelect> dialog;
    // The press is timed on the program's clock, as the device's late reply
    // is: it lands while the second page's reply is awaited, however busy
    // the machine running the test.
    app::Timer poll;
    poll.setInterval(10);
    poll.onTimeout = [&, way] {
      // Lines in the list mean that the first reply has been taken in while the listing still
      // runs, as seven transactions at two a reply need four.
      if (!dialog || dialog->transactionList().ListCount() == 0) return;
      poll.stop();
      // The first reply is in; the second is asked for.
      if (way == kCancelButton)
        testui::press(*dialog, frmTransactionHistorySelect::kCancel);
      else
        closeBox(*dialog);
      // Read directly after the press: the dialog must still be there, because the listing below
      // on the call stack is its own and goes on using it when the reply arrives.
      loadedWhileListing = dialog && dialog->isLoaded() && dialog->isVisible();
    };
    fromDevice([&](frmTransactionHistorySelect& s) {
      dialog = &s;
      // Started before the click, since the click runs the whole listing and returns only when
      // that has ended.
      poll.start();
      clickLine(s.setList(), 2);
    });
    settle(100);
    flushDeletes();
    EXPECT_TRUE(loadedWhileListing) << "the dialog waits for the listing it runs";
    EXPECT_FALSE(dialog);
    EXPECT_FALSE(ui::loadedFormAs<frmTransactionHistorySelect>(QStringLiteral("frmTransactionHistorySelect")));
    EXPECT_FALSE(viewer());
    // The request from 2 was already on its way when the dialog was told to close, so it is seen;
    // without the close, 4 and 6 would follow.
    EXPECT_EQ(listOffsets(2), (QList<int>{0, 2})) << "no further page is asked for once the dialog is to close";
    // The link is as it was: the next selection lists and reads.
    sim->setReplyDelay(0);
    frmTransactionHistory* v = fromDevice(pick(1, 0));
    ASSERT_TRUE(v) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(column(*v, 2), (QStringList{"1234.5", "1180.25", "15.5"}));
    // The next round needs a dialog that no viewer holds, as closing would otherwise only hide it.
    // Unloading the viewer takes the dialog with it.
    v->Unload();
    flushDeletes();
  }
}

TEST_F(TransactionHistory, TheCloseBoxHidesTheDialogOnceAViewerHoldsIt) {
  connect();
  frmTransactionHistory* v = fromDevice(pick(1, 0));
  ASSERT_TRUE(v);
  // The close box must follow the same rule as Cancel: while a viewer holds the dialog, it is
  // hidden and not unloaded.
  whileSelecting([](frmTransactionHistorySelect& s) { closeBox(s); },
                 [v] { testui::press(*v, frmTransactionHistory::kSelectNew); });
  flushDeletes();
  auto* select = ui::loadedFormAs<frmTransactionHistorySelect>(QStringLiteral("frmTransactionHistorySelect"));
  ASSERT_TRUE(select);
  EXPECT_FALSE(select->isVisible());
  EXPECT_EQ(select->viewer(), v);
  // "Select &New" still opens it, and its next choice goes to the same viewer.
  EXPECT_TRUE(v->button(frmTransactionHistory::kSelectNew).Enabled());
  whileSelecting(pick(1, 1), [v] { testui::press(*v, frmTransactionHistory::kSelectNew); });
  EXPECT_EQ(viewer(), v);
  EXPECT_EQ(column(*v, 2), (QStringList{"980.75", "941.5", "16.25"}));
}

TEST_F(TransactionHistory, ClosingTheMainWindowDuringAReadLeavesTheSessionAsItWas) {
  connect();
  // One item a block, each reply slow: the read lasts long enough to close the program meanwhile.
  site->files.setTransactionBlock(5);
  // Set before the selection opens, so the listing is slowed as well; the timer below waits for a
  // busy viewer and is not misled by that.
  sim->setReplyDelay(150);
  bool closed = true;
  bool viewerLoaded = false;
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [&, poll] {
    frmTransactionHistory* d = viewer();
    if (!d || !d->IsBusy() || d->grid().TextMatrix(1, 2).isEmpty()) return;
    poll->stop();
    poll->deleteLater();
    // QWidget::close() returns false when the close is refused. `closed` starts as true, so the
    // test also fails if this point is never reached.
    closed = window->close();
    viewerLoaded = d->isLoaded();
  });
  poll->start(0);
  frmTransactionHistory* v = fromDevice(pick(1, 0));
  ASSERT_TRUE(v) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_FALSE(closed) << "a viewer that reads keeps the program open";
  EXPECT_TRUE(viewerLoaded);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(gViews().ActiveView());
  // The read went on to its end on a session still logged in.
  EXPECT_EQ(column(*v, 2), (QStringList{"1234.5", "1180.25", "15.5"}));
  EXPECT_TRUE(v->button(frmTransactionHistory::kSave).Enabled());
  sim->setReplyDelay(0);
  messages->clear();
  // A second transaction read without any message shows that the refused close did not end the
  // connection.
  whileSelecting(pick(1, 1), [v] { testui::press(*v, frmTransactionHistory::kSelectNew); });
  EXPECT_EQ(column(*v, 2), (QStringList{"980.75", "941.5", "16.25"}));
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
}

TEST_F(TransactionHistory, TheDialogsListsAndFooterFollowItsSize) {
  connect();
  struct Size {
    int width, height;  // 0: the dialog's own
  };
  // Findings are collected and checked after the dialog has closed. A fatal assertion inside the
  // choice would leave it before Cancel is pressed, and the modal dialog would stay open.
  QStringList faults;
  fromDevice([&](frmTransactionHistorySelect& s) {
    for (const Size size : {Size{0, 0}, Size{1000, 700}, Size{1600, 1000}}) {
      if (size.width) s.resize(size.width, size.height);
      settle(50);
      const QString at = QStringLiteral("%1x%2: ").arg(s.width()).arg(s.height());
      // The widgets may sit in containers of their own, so their places are brought into the
      // dialog's coordinates before they are compared.
      const auto inDialog = [&s](QWidget* w) { return QRect(w->mapTo(&s, QPoint(0, 0)), w->size()); };
      const QRect sets = inDialog(s.setList().widget());
      const QRect transactions = inDialog(s.transactionList().widget());
      const QRect footer = inDialog(s.control<ui::Label>(QStringLiteral("LabelFooter")).widget());
      const QRect cancel = inDialog(s.control<ui::CommandButton>(QStringLiteral("cmdButton"), 1).widget());
      // The lists share the width and take the height the footer and the buttons leave.
      for (const QRect& list : {sets, transactions}) {
        if (list.width() < s.width() * 2 / 5) faults << at + QStringLiteral("a list is %1 wide").arg(list.width());
        if (list.height() < s.height() - 160) faults << at + QStringLiteral("a list is %1 high").arg(list.height());
      }
      if (footer.width() < s.width() - 40) faults << at + QStringLiteral("the footer is %1 wide").arg(footer.width());
      if (footer.top() < sets.bottom()) faults << at + QStringLiteral("the footer is not below the lists");
      if (s.height() - cancel.bottom() > 30)
        faults << at + QStringLiteral("%1 px are empty below the buttons").arg(s.height() - cancel.bottom());
      if (s.width() - cancel.right() > 30) faults << at + QStringLiteral("Cancel is not at the right");
    }
    testui::press(s, frmTransactionHistorySelect::kCancel);
  });
  EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral(" | ")).toStdString();
}

TEST_F(TransactionHistory, ThePointHeadingKeepsToOneLine) {
  connect();
  frmTransactionHistory* v = fromDevice(pick(1, 0));
  ASSERT_TRUE(v);
  QTableWidget* table = v->grid().tableWidget();
  // The heading is measured with the table's own font. sizeHint() takes the font from this option,
  // so a default one could give a width that does not fit the text as drawn.
  QStyleOptionViewItem option;
  option.initFrom(table);
  option.widget = table;
  option.font = table->font();
  option.fontMetrics = QFontMetrics(table->font());
  const QModelIndex heading = table->model()->index(0, 0);
  ASSERT_EQ(heading.data().toString(), QStringLiteral("Point #"));
  // The width the heading needs on one line, its cell's margins included.
  const int needed = table->itemDelegate()->sizeHint(option, heading).width();
  // A column narrower than this would wrap or cut the heading.
  EXPECT_GE(table->columnWidth(0), needed);
}

TEST_F(TransactionHistory, AFailedSaveSaysWhy) {
  connect();
  frmTransactionHistory* v = fromDevice(pick(1, 0));
  ASSERT_TRUE(v);
  const QString missing = path(QStringLiteral("no such folder"));
  ASSERT_FALSE(QFileInfo::exists(missing));
  messages->clear();
  // The folder of this name does not exist, so the file cannot be created there.
  messages->fileNames.push_back(missing + QStringLiteral("/load1.tdb"));
  testui::press(*v, frmTransactionHistory::kSave);
  const QStringList texts = messages->texts();
  // The reason comes first, with the folder it concerns, and then the general message that the
  // save failed.
  ASSERT_EQ(texts.size(), 2) << texts.join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(texts[0].contains(missing) && texts[0].contains(QStringLiteral("No such file or directory")))
      << texts[0].toStdString();
  EXPECT_EQ(texts[1], QStringLiteral("Transaction History save to file FAILED."));
  EXPECT_TRUE(v->fileName().isEmpty());
  // A failed save must not create the missing folder either, nor may the viewer take over the name
  // it could not write.
  EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(TransactionHistory, TdbFilesWithValuesTheirColumnsCannotHoldAreRefusedNamingThem) {
  connect();
  const QString full = path(QStringLiteral("full.tdb"));
  frmTransactionHistory* v = fromDevice(pick(1, 0));
  ASSERT_TRUE(v);
  messages->fileNames.push_back(full);
  testui::press(*v, frmTransactionHistory::kSave);
  ASSERT_TRUE(QFileInfo::exists(full));
  struct Case {
    const char* name;
    const char* change;
    QStringList said;
  };
  // The first case rebuilds the table with CREATE TABLE AS SELECT, which carries over the rows but
  // not the constraints, so that a word can stand in a number column. The others write numbers out
  // of range: 65536, for one, is a single step above the highest transaction number.
  const std::vector<Case> cases = {
      // A file from outside whose table takes any value.
      {"text.tdb",
       "ALTER TABLE tTransactionHistoryData RENAME TO typed;"
       "CREATE TABLE tTransactionHistoryData AS SELECT * FROM typed;"
       "DROP TABLE typed;"
       "UPDATE tTransactionHistoryData SET TransactionNum = 'twelve'",
       {"TransactionNum", "twelve"}},
      {"address.tdb", "UPDATE tKivHeader SET KivAddress = 99999", {"KivAddress", "99999"}},
      {"group.tdb", "UPDATE tKivHeader SET KivGroup = -40000", {"KivGroup", "-40000"}},
      {"number.tdb", "UPDATE tTransactionHistoryData SET TransactionNum = 65536", {"TransactionNum", "65536"}},
      {"time.tdb", "UPDATE tTransactionHistoryData SET DateCreated = -1", {"DateCreated", "-1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = path(QString::fromLatin1(c.name));
    QFile::copy(full, file);
    {
      // The block closes the connection before the program opens the changed file.
      db::Connection cn(file);
      // Statements are run one by one, split at each semicolon. A change may therefore have no
      // semicolon inside a text value, and none at its end, where an empty statement would follow.
      for (const QString& statement : QString::fromLatin1(c.change).split(QLatin1Char(';'))) cn.execute(statement);
    }
    messages->clear();
    const int views = gViews().Count();
    window->ShowSelectedFile(file, QStringLiteral("TRANS_HISTORY"));
    settle();
    EXPECT_FALSE(viewer(v)) << "the file is not shown";
    EXPECT_EQ(gViews().Count(), views);
    const QString text = messages->texts().join(QStringLiteral(" | "));
    // Both the column and the value it holds must be named, so that the person can find the place
    // in the file.
    for (const QString& word : c.said) EXPECT_TRUE(text.contains(word)) << text.toStdString();
  }
}

TEST_F(TransactionHistory, FortyFivePointsPrintUnderTheHeadingsWithTheirPageCount) {
  connect();
  // Set 5 logs 45 points; its store holds one transaction of them.
  QByteArray items;
  // Each slot uses two neighbouring places, the description at 2 * slot and the point at the one
  // after it: 2 and 3 for slot 1, 90 and 91 for slot 45.
  for (int slot = 1; slot <= 45; ++slot) {
    store->setValue(145, 4, 2 * slot, QByteArray("Point ") + QByteArray::number(slot));
    // The length is given because the bytes contain a zero, at which the text constructor would
    // stop. They are the 103, 0, 14 form in which saved files list a point.
    store->setValue(145, 4, 2 * slot + 1, QByteArray("\x67\x00\x0e", 3));
    // Each item is code 1, an unsigned byte, followed by the slot number, so the 45 items take 90
    // bytes.
    items += QByteArray(1, 1) + QByteArray(1, static_cast<char>(slot));
  }
  // Sets count from 0 here, so 4 is the fifth line that pick(5, 0) clicks.
  site->files.setTransaction(4, 7, items, 0);
  frmTransactionHistory* v = fromDevice(pick(5, 0));
  ASSERT_TRUE(v) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  // One heading row and 45 points.
  ASSERT_EQ(v->grid().Rows(), 46);
  const report::Report r = transactionreport::arPrintTransactionHistory(*v);
  const report::Document doc = report::layout(r);
  // Rows are counted over all pages, so a point lost or printed twice at a page break changes the
  // sum.
  int details = 0;
  QStringList headings;
  for (const report::Page& page : doc.pages)
    for (const report::Band& band : page.bands) {
      if (band.section == QLatin1String("Detail")) ++details;
      if (band.section == QLatin1String("PageHeader"))
        for (const report::Printed& item : band.items) headings << item.text;
    }
  EXPECT_EQ(details, 45);
  EXPECT_TRUE(headings.contains(QStringLiteral("Point Description")));
  EXPECT_TRUE(headings.contains(QStringLiteral("Value")));
  // The page header is collected from every page, so a count equal to the number of pages means
  // that each page carries its "Page ... of ..." line.
  EXPECT_EQ(headings.count(QStringLiteral("of")), doc.pageCount());
  EXPECT_EQ(headings.count(QStringLiteral("Page")), doc.pageCount());
  EXPECT_EQ(doc.title, QStringLiteral("VANTREL Transaction History"));
  EXPECT_TRUE(testreport::textsNotWhole(doc).isEmpty()) << testreport::textsNotWhole(doc).join(" | ").toStdString();
}

TEST_F(TransactionHistory, RenderTheDialogTheViewerAndTheFirstReportPage) {
  connect();
  QPixmap dialog;
  frmTransactionHistory* v = fromDevice([&](frmTransactionHistorySelect& s) {
    clickLine(s.setList(), 2);
    clickLine(s.transactionList(), 2);
    // The picture is taken before OK is pressed, as the dialog is hidden afterwards.
    dialog = testui::checkedGrab(s);
    testui::press(s, frmTransactionHistorySelect::kOK);
  });
  ASSERT_TRUE(v);
  testui::savePagesSideBySide({dialog}, QStringLiteral("frmTransactionHistorySelect.png"));
  testui::savePagesSideBySide({testui::checkedGrab(*v)}, QStringLiteral("frmTransactionHistory.png"));
  // Laid out from the viewer just read, so the dialog, the viewer and the report page show the
  // same transaction, the third of set 3.
  const report::Document doc = report::layout(transactionreport::arPrintTransactionHistory(*v));
  testui::savePagesSideBySide({QPixmap::fromImage(report::pageImage(doc, 0, 96))},
                      QStringLiteral("arPrintTransactionHistory_page1.png"));
}

}  // namespace
}  // namespace shelltest


