// The Marlix 233's own modules updated from the small-series firmware form
// against a simulated 233 (its I/O termination board and pulse input
// module): the image file checked before the confirmation, the module told
// to prepare, the boot, vector and main images in blocks of up to 100
// bytes, each message polled until the module is done, the CRC check and
// its result, Program-Flash, the warm start and the tabs read again.
#include <gtest/gtest.h>

#include <QDir>

#include "app/clock.h"
#include "app/timer.h"
#include "common/page_sheet.h"
#include "common/view_tree.h"
#include "firmware/firmware_form_fixture.h"
#include "firmware/frm_update_firmware_233.h"
#include "firmware/small_image_builder.h"
#include "link/crc16.h"
#include "sim_device.h"
#include "sim_module_233.h"

namespace {

quint16 crcOf(const QByteArray& bytes) {
  const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.constData());
  return static_cast<quint16>(KivReadWriteSupport::CalcCRC16(
      std::span<const std::uint8_t>(b, static_cast<std::size_t>(bytes.size())), bytes.size(), 0));
}

// A module image: the header's fields, then the boot and vector regions of
// 512 bytes and the main image.
struct ModuleFile233 {
  qint32 id = 1025;
  qint32 type = 0;
  QByteArray boot = QByteArray(130, '\x11');
  QByteArray vector = QByteArray(40, '\x22');
  QByteArray main = QByteArray(250, '\x33');
  qint32 bootSize = -1, vectorSize = -1, mainSize = -1;  // below 0: the image's own
  int extra = 0;  // bytes added to (or, below 0, cut from) the end of the file

  QByteArray bytes() const {
    QByteArray b;
    auto le = [&b](qint32 v) {
      for (int i = 0; i < 4; ++i) b.append(static_cast<char>((static_cast<quint32>(v) >> (8 * i)) & 0xFF));
    };
    le(id);
    le(type);
    le(0);
    le(bootSize >= 0 ? bootSize : static_cast<qint32>(boot.size()));
    le(crcOf(boot));
    le(crcOf(main));
    le(mainSize >= 0 ? mainSize : static_cast<qint32>(main.size()));
    le(vectorSize >= 0 ? vectorSize : static_cast<qint32>(vector.size()));
    le(crcOf(vector));
    b += QByteArray("1.02\0\0\0\0", 8);
    b.append(QByteArray(128 - b.size(), '\0'));
    b += boot.leftJustified(512, '\0', true) + vector.leftJustified(512, '\0', true) + main;
    if (extra > 0) b.append(QByteArray(extra, '\x44'));
    if (extra < 0) b.chop(-extra);
    return b;
  }
};

class ModuleUpdate233 : public testfw::OnlineFormTest<frmUpdateFirmware_233> {
 protected:
  void connect(const char* persona = "fw-233-board-2.12") {
    startIdentified(QString::fromLatin1(persona));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(tree.build(view, QStringLiteral("On Line - Ethernet")));
    modules = kivsim::smallModules233Of(*device);
    ASSERT_TRUE(modules);
    showForm(0, false);
    ASSERT_TRUE(form);
    sim->clearRequests();
    messages->clear();
  }
  void TearDown() override {
    if (form) form->Unload();
    tree.release();
    OnlineFormTest::TearDown();
  }
  void choose(int tab, const ModuleFile233& image) { chooseTabFile(tab, image.bytes(), QStringLiteral("module.bin")); }

  testtree::ViewTree tree;
  std::shared_ptr<kivsim::SmallModules233> modules;
};

// Images whose length, id, sizes or type do not fit are refused before the
// confirmation and nothing goes to the module.
TEST_F(ModuleUpdate233, ImagesThatDoNotFitAreRefusedBeforeTheConfirmation) {
  connect();
  ASSERT_FALSE(HasFatalFailure());
  struct Case {
    const char* what;
    int tab;
    ModuleFile233 image;
    const char* refusal;
  };
  auto with = [](auto change) {
    ModuleFile233 i;
    change(i);
    return i;
  };
  const Case cases[] = {
      {"a byte longer", 2, with([](ModuleFile233& i) { i.extra = 1; }), "is not a valid image file."},
      {"a byte shorter", 2, with([](ModuleFile233& i) { i.extra = -1; }), "is not a valid image file."},
      {"another id", 2, with([](ModuleFile233& i) { i.id = 1024; }), "is not a valid image file."},
      {"a boot size above 512", 2, with([](ModuleFile233& i) { i.bootSize = 513; }), "is not a valid image file."},
      {"a vector size above 512", 2, with([](ModuleFile233& i) { i.vectorSize = 600; }), "is not a valid image file."},
      {"no main image", 2, with([](ModuleFile233& i) { i.main.clear(); }), "is not a valid image file."},
      {"a pulse input image on the board's tab", 1, ModuleFile233{}, "is not a valid image file for the selected module."},
      {"a board image on the pulse input tab", 2, with([](ModuleFile233& i) { i.type = 1; }),
       "is not a valid image file for the selected module."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages->clear();
    choose(c.tab, c.image);
    pressStart();
    EXPECT_EQ(messages->texts().value(0), path(QStringLiteral("module.bin")) + QStringLiteral("\r\n") + QLatin1String(c.refusal));
    EXPECT_TRUE(modules->messages.empty());
  }
  // The header shown when the box is left.
  choose(2, ModuleFile233{});
  EXPECT_EQ(form->txtInfo(2).Text().toStdString(),
            "Image Id:          1025\r\nImage Type:        Pulse Input Module\r\nRevision:          1.02\r\n"
            "Boot Image Size:   130\r\nBoot Image CRC:    0x" +
                QString::number(crcOf(QByteArray(130, '\x11')), 16).toUpper().toStdString() +
                "\r\nVector Image Size: 40\r\nVector Image CRC:  0x" +
                QString::number(crcOf(QByteArray(40, '\x22')), 16).toUpper().toStdString() +
                "\r\nMain Image Size:   250\r\nMain Image CRC:    0x" +
                QString::number(crcOf(QByteArray(250, '\x33')), 16).toUpper().toStdString());
  // No to the confirmation sends nothing and says nothing more.
  messages->clear();
  pressStart(ui::Answer::No);
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Do you want to start the Firmware Update process?")});
  EXPECT_TRUE(modules->messages.empty());
}

// Both modules of a 233 take the whole update: their messages in order,
// the images in blocks of 100 bytes at following addresses, every message
// of its fixed length, the CRC check passed and the flash programmed.
TEST_F(ModuleUpdate233, TheModulesTakeTheirImagesInBlocksAndProgramTheirFlash) {
  connect();
  ASSERT_FALSE(HasFatalFailure());
  for (const int tab : {2, 1}) {
    SCOPED_TRACE(tab);
    const int module = tab == 1 ? 1 : 0;
    modules->messages.clear();
    modules->messageLengths.clear();
    messages->clear();
    ModuleFile233 image;
    image.type = module;
    choose(tab, image);
    pressStart();
    EXPECT_EQ(messages->texts(), (QStringList{QStringLiteral("Do you want to start the Firmware Update process?"),
                                              QStringLiteral("Module Firmware Update COMPLETED.")}));
    const std::vector<std::pair<int, int>> expected = {
        {module, 0},   {module, 100}, {module, 100}, {module, 101}, {module, 102},
        {module, 102}, {module, 102}, {module, 1},   {module, 2},   {module, 3}};
    EXPECT_EQ(modules->messages, expected);
    for (size_t k = 0; k < modules->messageLengths.size(); ++k) {
      const int kind = modules->messages[k].second;
      EXPECT_EQ(modules->messageLengths[k], kind >= 100 ? 113 : 32) << k;
    }
    const kivsim::SmallModules233::Module& m = modules->modules[module];
    EXPECT_EQ(m.images.at(0), image.boot);
    EXPECT_EQ(m.images.at(1), image.vector);
    EXPECT_EQ(m.images.at(2), image.main);
    EXPECT_EQ(m.blockAddresses.at(2), (std::vector<quint16>{0x1100, 0x1164, 0x11C8}));
    EXPECT_EQ(m.blockAddresses.at(0), (std::vector<quint16>{0xFC00, 0xFC64}));
    EXPECT_TRUE(m.crcPassed);
    EXPECT_TRUE(m.programmed);
    EXPECT_EQ(form->statusText(), QStringLiteral("Module Firmware Update COMPLETED."));
  }
}

// Cancel while an image goes out stops it after the block being sent; no
// further image or command follows and the form says the update was cancelled.
TEST_F(ModuleUpdate233, CancelStopsTheImagesAfterTheCurrentBlock) {
  connect();
  ASSERT_FALSE(HasFatalFailure());
  choose(2, ModuleFile233{});
  app::Timer cancel;
  cancel.onTimeout = [&] {
    if (form && form->ProgressBar().Value() >= 1) {
      form->cmdCancel_Click();
      cancel.stop();
    }
  };
  cancel.start(1);
  pressStart();
  EXPECT_EQ(messages->texts().last(), QStringLiteral("Module Firmware Update CANCELLED."));
  EXPECT_EQ(form->statusText(), QStringLiteral("Module Firmware Update CANCELLED."));
  EXPECT_EQ(modules->count(0, 100), 2);
  EXPECT_EQ(modules->count(0, 101), 0);
  EXPECT_EQ(modules->count(0, 1), 0);
  EXPECT_FALSE(modules->modules[0].programmed);
}

// A failed step stops the update with its text: a Read CRC reporting a
// mismatch sends no Program-Flash; a module that stays busy fails its
// first message after five seconds of polls; a refused block.
TEST_F(ModuleUpdate233, AFailedStepStopsTheUpdateWithItsText) {
  connect();
  ASSERT_FALSE(HasFatalFailure());
  struct Case {
    const char* what;
    void (*fault)(kivsim::SmallModules233&);
    const char* failure;
    int lastMessage;
  };
  const Case cases[] = {
      {"a CRC mismatch", [](kivsim::SmallModules233& s) { s.readCrcResult = 1; }, "Read CRC verification FAILED.", 2},
      {"a busy module", [](kivsim::SmallModules233& s) { s.alwaysBusy.insert(0); },
       "Send Prepare-For-Update message FAILED.", 0},
      {"a refused Verify-CRC", [](kivsim::SmallModules233& s) { s.failed.insert({0, 1}); },
       "Send Verify-CRC message FAILED.", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    *modules = kivsim::SmallModules233{};
    c.fault(*modules);
    messages->clear();
    choose(2, ModuleFile233{});
    const qint64 started = app::msecs();
    pressStart();
    EXPECT_EQ(messages->texts().value(1), QLatin1String(c.failure));
    EXPECT_EQ(form->statusText(), QLatin1String(c.failure));
    ASSERT_FALSE(modules->messages.empty());
    EXPECT_EQ(modules->messages.back(), std::make_pair(0, c.lastMessage));
    EXPECT_EQ(modules->count(0, 3), 0);
    // Five seconds of polls after the pulse input module's pause, on program time.
    if (!modules->alwaysBusy.empty()) {
      EXPECT_GE(app::msecs() - started, 6250);
      EXPECT_GT(modules->polls, 1);
    }
  }
}

}  // namespace

namespace {

// A 237's pulse input tab: one ticked module, addressed as module 0, with
// its status row; none ticked or two ticked are refused with a message.
TEST_F(ModuleUpdate233, AMarlix237PulseInputTabUpdatesItsOneTickedModule) {
  connect("fw-237-pulse-inputs-1.80");
  ASSERT_FALSE(HasFatalFailure());
  int tab = 0;
  for (size_t t = 1; t < form->mModuleTabs.size(); ++t)
    if (form->mModuleTabs[t].ModuleType == 19) tab = static_cast<int>(t);
  ASSERT_GT(tab, 0);
  ASSERT_EQ(form->mModuleTabs[static_cast<size_t>(tab)].ModuleCount, 2);
  const int first = (tab - 1) * frmUpdateFirmware_233::kRowsPerTab;
  struct Case {
    std::vector<int> ticked;
    const char* message;  // the box after the choice (the refusal, or the closing box)
  };
  const Case cases[] = {
      {{}, "Please select module(s) to update."},
      {{0, 1}, "Only one pulse input module can be updated at a time."},
      {{1}, "Module Firmware Update COMPLETED."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    for (int r = 0; r < 2; ++r)
      form->cbUpdate(first + r).setValue(std::find(c.ticked.begin(), c.ticked.end(), r) != c.ticked.end() ? 1 : 0);
    messages->clear();
    choose(tab, ModuleFile233{});
    EXPECT_TRUE(form->txtInfo(tab).Text().startsWith(QStringLiteral("Image Id:          1025\r\n")));
    pressStart();
    EXPECT_EQ(messages->texts().last(), QLatin1String(c.message));
  }
  EXPECT_EQ(modules->count(0, 3), 1);
  EXPECT_TRUE(modules->modules[0].programmed);
  EXPECT_EQ(form->lbUpdateStatus(first).Caption(), QStringLiteral("UPDATED"));
}

TEST_F(ModuleUpdate233, RendersForReview) {
  if (testui::rendersFolder().isEmpty()) GTEST_SKIP() << "no renders asked for";
  QList<QPixmap> pages;
  connect();
  ASSERT_FALSE(HasFatalFailure());
  // The pulse input tab after a completed update, and the board's tab with its image shown.
  choose(2, ModuleFile233{});
  pressStart();
  pages << form->grab();
  ModuleFile233 board;
  board.type = 1;
  choose(1, board);
  pages << form->grab();
  EXPECT_FALSE(testui::savePagesSideBySide(pages, QStringLiteral("update_firmware_233_own_modules.png")).isEmpty());
}

}  // namespace
