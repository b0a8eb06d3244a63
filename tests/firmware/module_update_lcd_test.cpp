// The LCD module update of a Marlix 237's LCD tab against a simulated 237
// whose LCD module (slot 3) answers its messages and status polls: the
// requests' layout on the wire, the blocks of 220 bytes written into the
// module's flash, the way into boot mode, each step's failure (a refusal,
// polls that never report done, a module that will not enter or leave boot
// mode, the first warm start), the refusals before the controller is
// touched, and two ticked rows of which the first is updated.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/clock.h"
#include "common/page_sheet.h"
#include "common/view_tree.h"
#include "device/module_flash_guard.h"
#include "firmware/firmware_form_fixture.h"
#include "firmware/frm_update_firmware_233.h"
#include "firmware/module_image_237_builder.h"
#include "sim_device.h"
#include "sim_lcd_module.h"

namespace {

using testfw::ModuleImage237;

constexpr int kRows = frmUpdateFirmware_233::kRowsPerTab;
constexpr int kLcdModule = 21;
const QString kConfirm = QStringLiteral("Do you want to start the Firmware Update process?");
const QString kCompleted = QStringLiteral("Firmware Update procedure COMPLETED.");
const QString kFailed = QStringLiteral("Firmware Update procedure FAILED.");

// An LCD image of `size` bytes (the download adds the size and check words).
ModuleImage237 lcdImage(int size = 436) {
  ModuleImage237 image;
  image.type = kLcdModule;
  image.start = 0x8000;
  image.size = size;
  return image;
}

class LcdModuleUpdate : public testfw::OnlineFormTest<frmUpdateFirmware_233> {
 protected:
  void connect(const kivsim::Persona& persona) {
    messages->clear();
    startIdentified(persona);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(tree.build(view, QStringLiteral("On Line - Ethernet")));
    lcd = kivsim::lcdModuleOf(*device);
    ASSERT_TRUE(lcd);
    showForm(0, readOnly);
    ASSERT_TRUE(form);
    for (size_t t = 1; t < form->mModuleTabs.size(); ++t)
      if (form->mModuleTabs[t].ModuleType == kLcdModule) tab = static_cast<int>(t);
    ASSERT_GT(tab, 0);
    sim->clearRequests();
    messages->clear();
  }
  void connect(const char* persona = "fw-237-lcd-1.80") {
    const std::optional<kivsim::Persona> p = kivsim::namedPersona(QString::fromLatin1(persona));
    ASSERT_TRUE(p.has_value());
    connect(*p);
  }
  void TearDown() override {
    if (form) form->Unload();
    tree.release();
    OnlineFormTest::TearDown();
  }
  void tick(std::initializer_list<int> rows) {
    for (int r = 0; r < kRows; ++r)
      form->cbUpdate((tab - 1) * kRows + r).setValue(std::find(rows.begin(), rows.end(), r) != rows.end() ? 1 : 0);
  }
  void choose(const QByteArray& bytes) { chooseTabFile(tab, bytes, QStringLiteral("lcd.bin")); }
  QString word(int row = 0) const { return form->lbUpdateStatus((tab - 1) * kRows + row).Caption(); }
  QString wordStyle(int row = 0) const { return form->lbUpdateStatus((tab - 1) * kRows + row).label()->styleSheet(); }
  // The LCD's requests as they went: the commands (byte 6 0) and the polls (1).
  QList<QByteArray> lcdRequests(int kind) const {
    QList<QByteArray> out;
    for (const QByteArray& r : requestsOf(190))
      if (r.size() > 8 && quint8(r[6]) == kind && quint8(r[7]) == 3 && quint8(r[8]) == 0) out << r;
    return out;
  }

  bool readOnly = false;
  int tab = 0;
  testtree::ViewTree tree;
  std::shared_ptr<kivsim::LcdModule> lcd;
};

TEST_F(LcdModuleUpdate, TheImageGoesInBlocksOf220IntoTheModulesFlashAndTheModuleRunsIt) {
  struct Case {
    int size;
    std::vector<std::pair<quint32, int>> blocks;
    int progressMax;
  };
  const Case cases[] = {
      // 436 + 4 bytes: two whole blocks, the second 220 bytes on.
      {436, {{0x8000, 220}, {0x8000 + 220, 220}}, 3},
      {437, {{0x8000, 220}, {0x8000 + 220, 220}, {0x8000 + 440, 1}}, 3},
      {100, {{0x8000, 104}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    connect();
    ASSERT_FALSE(HasFatalFailure());
    const ModuleImage237 image = lcdImage(c.size);
    choose(image.bytes());
    tick({0});
    const int restarts = device->restartCount();
    pressStart();
    EXPECT_EQ(texts(), kConfirm + QLatin1Char('|') + kCompleted);
    EXPECT_EQ(form->ProgressBar().Value(), form->ProgressBar().Max()) << "a completed update ends with the bar full";
    EXPECT_EQ(lcd->blocks, c.blocks);
    EXPECT_EQ(lcd->flash, image.download());
    EXPECT_EQ(lcd->startAddress, 0x8000u);
    EXPECT_FALSE(lcd->bootMode);
    std::vector<int> want{2, 46, 2, 48};
    want.insert(want.end(), c.blocks.size(), 49);
    want.insert(want.end(), {47, 2});
    EXPECT_EQ(lcd->commands, want);
    // The warm start before the module, the one after its way out and the last one.
    EXPECT_EQ(device->restartCount() - restarts, 3);
    EXPECT_EQ(form->ProgressBar().Max(), c.progressMax);
    EXPECT_EQ(word(), QStringLiteral("UPDATED"));
    EXPECT_TRUE(wordStyle().contains(QStringLiteral("#00ff00"))) << wordStyle().toStdString();
    EXPECT_TRUE(form->statusText().isEmpty());
    EXPECT_TRUE(form->cmdStart().Enabled());
    EXPECT_TRUE(form->cmdCancel().Enabled());
    EXPECT_EQ(form->cmdCancel().Caption(), QStringLiteral("&Close"));
    form->Unload();
  }
}

TEST_F(LcdModuleUpdate, TheRequestsAndPollsHaveTheModulesLayout) {
  connect();
  ASSERT_FALSE(HasFatalFailure());
  choose(lcdImage(436).bytes());
  tick({0});
  pressStart();
  ASSERT_EQ(texts(), kConfirm + QLatin1Char('|') + kCompleted);
  // Each request's length as the module counted it: 13, the erase 17, a block n + 20.
  EXPECT_EQ(lcd->requestLengths, (std::vector<int>{13, 13, 13, 17, 240, 240, 13, 13}));
  const QList<QByteArray> commands = lcdRequests(0);
  ASSERT_EQ(commands.size(), 8);
  // Read-Boot-Mode: length 7, then 0, 3, 0, 1, the code, two zero bytes.
  EXPECT_EQ(commands[0].mid(4, 9), QByteArray("\xBE\x07\x00\x03\x00\x01\x02\x00\x00", 9));
  EXPECT_EQ(quint8(commands[1][10]), 46);
  EXPECT_EQ(commands[3].mid(4, 13), QByteArray("\xBE\x0B\x00\x03\x00\x01\x30\x00\x04", 9) + moduleflash::guardBytes());
  // The second block: its parameters' length 226, the address 0x80DC, 220 bytes, the image from byte 220.
  const QByteArray& block = commands[5];
  EXPECT_EQ(block.mid(4, 15), QByteArray("\xBE\xEA\x00\x03\x00\x01\x31\xE2\x00\xDC\x80\x00\x00\xDC\x00", 15));
  EXPECT_EQ(block.mid(19, 220), lcdImage(436).download().mid(220, 220));
  EXPECT_EQ(quint8(commands[6][10]), 47);
  // Every poll: length 3, then 1, 3, 0.
  const QList<QByteArray> polls = lcdRequests(1);
  ASSERT_FALSE(polls.isEmpty());
  EXPECT_EQ(polls.size(), lcd->polls);
  for (const QByteArray& p : polls) EXPECT_EQ(p.mid(4, 5), QByteArray("\xBE\x03\x01\x03\x00", 5));
  // The erase keeps the module busy for a second: its polls went on until it was done.
  EXPECT_GT(lcd->polls, static_cast<int>(commands.size()));
}

TEST_F(LcdModuleUpdate, AModuleInBootModeAlreadyGoesStraightToTheErase) {
  connect();
  ASSERT_FALSE(HasFatalFailure());
  lcd->bootMode = true;
  choose(lcdImage(100).bytes());
  tick({0});
  pressStart();
  EXPECT_EQ(texts(), kConfirm + QLatin1Char('|') + kCompleted);
  EXPECT_EQ(lcd->commands, (std::vector<int>{2, 48, 49, 47, 2}));
  EXPECT_EQ(word(), QStringLiteral("UPDATED"));
}

TEST_F(LcdModuleUpdate, AFailedStepEndsTheUpdateWithItsTextAndTheRowFailed) {
  struct Case {
    const char* failure;
    std::set<int> refused;
    std::set<int> neverDone;
    bool neverEntersBoot;
    bool staysInBoot;
    std::vector<int> commands;  // what the module received
    int restarts;
  };
  const Case cases[] = {
      {"Send Read-Module-Boot-Mode message FAILED.", {2}, {}, false, false, {2}, 1},
      {"Send Enter-Boot-Mode message FAILED.", {46}, {}, false, false, {2, 46}, 1},
      {"Module FAILED to enter boot mode.", {}, {}, true, false, {2, 46, 2}, 1},
      {"Send Erase-Flash message FAILED.", {48}, {}, false, false, {2, 46, 2, 48}, 1},
      // A block whose polls never report done fails like a refused one.
      {"Download Image File FAILED.", {}, {49}, false, false, {2, 46, 2, 48, 49}, 1},
      {"Send Exit-Boot-Mode message FAILED.", {47}, {}, false, false, {2, 46, 2, 48, 49, 49, 47}, 1},
      {"Module is still in boot mode.", {}, {}, false, true, {2, 46, 2, 48, 49, 49, 47, 2}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failure);
    connect();
    ASSERT_FALSE(HasFatalFailure());
    lcd->refused = c.refused;
    lcd->neverDone = c.neverDone;
    lcd->neverEntersBoot = c.neverEntersBoot;
    lcd->staysInBoot = c.staysInBoot;
    choose(lcdImage(436).bytes());
    tick({0});
    const int restarts = device->restartCount();
    pressStart();
    EXPECT_EQ(texts(), kConfirm + QLatin1Char('|') + QLatin1String(c.failure) + QLatin1Char('|') + kFailed);
    EXPECT_EQ(lcd->commands, c.commands);
    EXPECT_EQ(device->restartCount() - restarts, c.restarts);
    EXPECT_EQ(word(), QStringLiteral("FAILED"));
    EXPECT_TRUE(wordStyle().contains(QStringLiteral("#ff0000"))) << wordStyle().toStdString();
    EXPECT_TRUE(form->statusText().isEmpty());
    EXPECT_TRUE(form->cmdStart().Enabled());
    form->Unload();
  }
}

TEST_F(LcdModuleUpdate, PollsThatNeverReportDoneGiveUpAfterFiveSecondsOfProgramTime) {
  connect();
  ASSERT_FALSE(HasFatalFailure());
  lcd->neverDone = {2};
  choose(lcdImage(100).bytes());
  tick({0});
  const qint64 before = app::msecs();
  pressStart();
  EXPECT_EQ(texts(), kConfirm + QStringLiteral("|Send Read-Module-Boot-Mode message FAILED.|") + kFailed);
  // A poll every 250 ms for 5 s (each exchange takes some program time of its own).
  EXPECT_GE(lcd->polls, 18);
  EXPECT_LE(lcd->polls, 20);
  EXPECT_GE(app::msecs() - before, 5000);
}

TEST_F(LcdModuleUpdate, AFailedFirstWarmStartSendsTheModuleNothing) {
  connect();
  ASSERT_FALSE(HasFatalFailure());
  choose(lcdImage(100).bytes());
  tick({0});
  device->setRestartSilence(100000);
  pressStart();
  EXPECT_EQ(texts(), kConfirm + QStringLiteral("|Warm Start request FAILED.|") + kFailed);
  EXPECT_TRUE(lcd->commands.empty());
  EXPECT_EQ(word(), QStringLiteral("FAILED"));
}

TEST_F(LcdModuleUpdate, RefusalsBeforeTheControllerIsTouched) {
  ModuleImage237 otherModule = lcdImage();
  otherModule.type = 28;
  ModuleImage237 cut = lcdImage();
  cut.cutAt = 300;
  struct Case {
    const char* what;
    bool readOnly;
    bool chosen;
    bool ticked;
    QByteArray image;
    ui::Answer answer;
    const char* message;
  };
  const Case cases[] = {
      {"no image", false, false, true, {}, ui::Answer::Yes, "Please select a valid image file."},
      {"another module's image", false, true, true, otherModule.bytes(), ui::Answer::Yes,
       "is not a valid image file for the installed module."},
      {"nothing ticked", false, true, false, lcdImage().bytes(), ui::Answer::Yes, "Please select module(s) to update."},
      {"an image shorter than its header says", false, true, true, cut.bytes(), ui::Answer::Yes,
       "The image file is shorter than its header says."},
      {"the confirmation declined", false, true, true, lcdImage().bytes(), ui::Answer::No,
       "Do you want to start the Firmware Update process?"},
      {"a user without write access", true, true, true, lcdImage().bytes(), ui::Answer::Yes,
       "You do not have the access needed to update the firmware of this device."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    readOnly = c.readOnly;
    connect();
    ASSERT_FALSE(HasFatalFailure());
    if (c.chosen) choose(c.image);
    else form->SSTab().setTab(tab);
    tick(c.ticked ? std::initializer_list<int>{0} : std::initializer_list<int>{});
    const int restarts = device->restartCount();
    sim->clearRequests();
    pressStart(c.answer);
    EXPECT_TRUE(texts().contains(QString::fromLatin1(c.message))) << texts().toStdString();
    EXPECT_TRUE(lcd->commands.empty());
    EXPECT_EQ(device->restartCount(), restarts);
    EXPECT_TRUE(word().isEmpty());
    EXPECT_TRUE(form->cmdStart().Enabled());
    EXPECT_TRUE(form->cmdCancel().Enabled());
    form->Unload();
  }
}

// A 237 with a second module of the LCD's type in slot 5 ("SLOT 1"): both on
// the LCD tab, only the first ticked is updated, the closing box names both.
TEST_F(LcdModuleUpdate, OfTwoTickedRowsTheFirstIsUpdatedAndTheClosingBoxNamesBoth) {
  std::optional<kivsim::Persona> p = kivsim::namedPersona(QStringLiteral("fw-237-lcd-1.80"));
  ASSERT_TRUE(p.has_value());
  p->numPoints[20] = 6;
  p->values.push_back({20, 6, 1, QByteArray(1, '\x15')});
  p->values.push_back({20, 6, 3, QByteArray("LCD  1.02")});
  connect(*p);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(form->mModuleTabs[static_cast<size_t>(tab)].Slots, (std::vector<qint16>{3, 5}));
  choose(lcdImage(436).bytes());
  tick({0, 1});
  pressStart();
  EXPECT_EQ(texts(), kConfirm + QLatin1Char('|') + kCompleted +
                         QStringLiteral("\r\n\r\nLCD: UPDATED\r\nSLOT 1: NOT UPDATED (one LCD module is updated at a time)"));
  // The bar measures the one module updated, and ends full.
  EXPECT_EQ(form->ProgressBar().Max(), 3);
  EXPECT_EQ(form->ProgressBar().Value(), 3);
  EXPECT_EQ(word(0), QStringLiteral("UPDATED"));
  EXPECT_TRUE(word(1).isEmpty());
  EXPECT_EQ(lcd->flash, lcdImage(436).download());
}

TEST_F(LcdModuleUpdate, RendersForReview) {
  if (testui::rendersFolder().isEmpty()) GTEST_SKIP() << "no renders asked for";
  connect();
  ASSERT_FALSE(HasFatalFailure());
  // The LCD tab with its image chosen, and after a completed update.
  choose(lcdImage(436).bytes());
  tick({0});
  QList<QPixmap> pages{form->grab()};
  pressStart();
  pages << form->grab();
  EXPECT_FALSE(testui::savePagesSideBySide(pages, QStringLiteral("update_firmware_233_lcd.png")).isEmpty());
}

}  // namespace
