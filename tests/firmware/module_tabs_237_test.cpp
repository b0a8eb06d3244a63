// The small-series firmware form's module tabs against simulated devices
// whose tree window was built as a connect builds it: the Marlix 237's
// modules grouped on their tabs with their firmware texts and the network
// radio module's warning below "1.80", the Marlix 233's termination board
// behind its gate, the module image and slot checks, and the update of the
// ticked modules through their boot loaders (blocks of each module kind,
// boot states, row failures and the closing box, read-only users), with the
// application module's points, displays and sub-type.
#include <gtest/gtest.h>

#include <QDir>
#include <algorithm>
#include <functional>

#include "common/page_sheet.h"
#include "common/view_tree.h"
#include "device/kiv_utility_requests.h"
#include "firmware/firmware_form_fixture.h"
#include "firmware/frm_update_firmware_233.h"
#include "firmware/module_boot_loader.h"
#include "firmware/module_image_237_builder.h"
#include "sim_device.h"
#include "sim_module_boot.h"
#include "sim_points.h"

namespace {

using testfw::ModuleImage237;

constexpr int kRows = frmUpdateFirmware_233::kRowsPerTab;

class ModuleTabsTest : public testfw::OnlineFormTest<frmUpdateFirmware_233> {
 protected:
  void connect(const char* persona) {
    messages->clear();
    startIdentified(QString::fromLatin1(persona));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(tree.build(view, QStringLiteral("On Line - Ethernet")));
    // The tree reads the device's modules without a fault.
    EXPECT_TRUE(texts().isEmpty()) << persona << ": " << texts().toStdString();
    loaders = kivsim::moduleBootLoadersOf(*device);
    sim->clearRequests();
    messages->clear();
  }
  void openForm(bool readOnly = false) { showForm(0, readOnly); }
  void TearDown() override {
    if (form) form->Unload();
    tree.release();
    OnlineFormTest::TearDown();
  }
  // The tab whose first module is of `type` (0: none).
  int tabOf(int type) const {
    for (size_t t = 1; t < form->mModuleTabs.size(); ++t)
      if (form->mModuleTabs[t].ModuleType == type) return static_cast<int>(t);
    return 0;
  }
  void tick(int tab, std::initializer_list<int> rows) {
    for (int r = 0; r < kRows; ++r)
      form->cbUpdate((tab - 1) * kRows + r).setValue(std::find(rows.begin(), rows.end(), r) != rows.end() ? 1 : 0);
  }
  // Chooses the image on the tab as the user does: the box changed and left.
  void choose(int tab, const ModuleImage237& image, const QString& name = QStringLiteral("module.bin")) {
    chooseTabFile(tab, image.bytes(), name);
  }
  QString word(int tab, int row) const { return form->lbUpdateStatus((tab - 1) * kRows + row).Caption(); }
  QString wordStyle(int tab, int row) const {
    return form->lbUpdateStatus((tab - 1) * kRows + row).label()->styleSheet();
  }
  // The module commands the device received for `slot` (the byte after the leading 0; 164 the information read).
  std::vector<int> commandsOf(int slot) const {
    std::vector<int> out;
    for (const auto& [s, c] : loaders->commands)
      if (s == slot) out.push_back(c);
    return out;
  }
  int moduleRequests() const { return static_cast<int>(requestsOf(190).size()); }

  testtree::ViewTree tree;
  std::shared_ptr<kivsim::ModuleBootLoaders> loaders;
};

// --- the tabs -------------------------------------------------------------------------------------

TEST_F(ModuleTabsTest, Marlix237ModulesAreGroupedOnTheirTabsWithTheRadioModuleWarningBelow180) {
  const QString warning = QStringLiteral(
      "Warning there is incompatible firmware between the controller and the module. Please take action to correct "
      "this incompatiblity by upgrading the controller or the module.\r\n\r\n VU237 Firmware: 1.70\r\n NRM Firmware: 1.10");
  struct Case {
    const char* persona;
    bool warned;
  };
  for (const Case& c : {Case{"fw-237-modules-1.70", true}, Case{"fw-237-modules-1.80", false}}) {
    connect(c.persona);
    openForm();
    ASSERT_TRUE(form);
    EXPECT_EQ(texts(), c.warned ? warning : QString()) << c.persona;
    ASSERT_EQ(form->mModuleTabs.size(), 6u) << c.persona;
    struct Tab {
      const char* caption;
      int type;
      std::vector<qint16> moduleSlots;
      const char* firstLine;
    };
    const Tab tabs[] = {
        {"On-Board IO", 23, {4}, "SLOT 0  On-Board IO - IO6  2.05 - Mar 02 2025"},
        {"Aux IO", 28, {5, 7, 8}, "SLOT 1  3-Pt RTD - RTD  1.02 - Apr 11 2025"},
        {"Network", 43, {9}, "SLOT 5  Network - NRM  1.10 - May 20 2025"},
        {"HART Interface", 33, {10}, "SLOT 6  HART Interface - HART 1.20 - Jun 01 2025"},
        {"Enhanced Comm", 45, {11}, "SLOT 7  Enhanced Comm - ECM  1.06 - Jun 02 2025"},
    };
    for (int t = 1; t <= 5; ++t) {
      const Tab& want = tabs[t - 1];
      const ModuleTabInfo& got = form->mModuleTabs[static_cast<size_t>(t)];
      EXPECT_TRUE(form->SSTab().TabVisible(t)) << t;
      EXPECT_EQ(form->SSTab().TabCaption(t).toStdString(), want.caption);
      EXPECT_EQ(got.ModuleType, want.type);
      EXPECT_EQ(got.Slots, want.moduleSlots) << want.caption;
      EXPECT_EQ(got.ModuleCount, static_cast<qint16>(want.moduleSlots.size()));
      EXPECT_EQ(form->txtCurrent(t).Text().split(QStringLiteral("\r\n")).value(0).toStdString(), want.firstLine);
      for (int r = 0; r < kRows; ++r)
        EXPECT_EQ(form->cbUpdate((t - 1) * kRows + r).Visible(), r < static_cast<int>(want.moduleSlots.size())) << t << r;
    }
    EXPECT_EQ(form->txtCurrent(2).Text().count(QStringLiteral("\r\n")), 2);
    for (int t = 6; t <= frmUpdateFirmware_233::kModuleTabs; ++t) EXPECT_FALSE(form->SSTab().TabVisible(t)) << t;
    form->Unload();
  }
}

TEST_F(ModuleTabsTest, Marlix233TerminationBoardIsOfferedFrom212OnANewerBoard) {
  struct Case {
    const char* persona;
    bool board;
  };
  for (const Case& c : {Case{"fw-233-board-2.12", true}, Case{"fw-233-board-2.11", false},
                        Case{"fw-233-old-board-2.12", false}}) {
    connect(c.persona);
    openForm();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->SSTab().TabVisible(1), c.board) << c.persona;
    EXPECT_EQ(form->mTerminationBoardPoint, c.board ? 1 : 0) << c.persona;
    EXPECT_TRUE(form->SSTab().TabVisible(2)) << c.persona;
    EXPECT_EQ(form->mPulseInputPoint, 2);
    EXPECT_EQ(form->txtCurrent(2).Text().toStdString(),
              "Description: Pulse Input Module\r\nPart Number: W40188X0012\r\nRevision:    1.00");
    if (c.board)
      EXPECT_EQ(form->txtCurrent(1).Text().toStdString(),
                "Description: IO Termination Board\r\nPart Number: W40123X0012\r\nRevision:    1.01");
    else
      EXPECT_TRUE(form->txtCurrent(1).Text().isEmpty());
    for (int t = 3; t <= frmUpdateFirmware_233::kModuleTabs; ++t) EXPECT_FALSE(form->SSTab().TabVisible(t));
    form->Unload();
  }
}

// --- the checks -----------------------------------------------------------------------------------

TEST_F(ModuleTabsTest, ImagesAreCheckedAgainstTheTabAndTheTickedSlots) {
  connect("fw-237-modules-1.80");
  openForm();
  ASSERT_TRUE(form);
  struct Case {
    const char* what;
    int tabType;
    std::vector<int> ticked;
    qint32 product;
    qint32 imageType;
    bool valid;
  };
  const Case cases[] = {
      {"product 231 on the I/O tab", 28, {0}, 231, 28, false},
      {"product 231 on the radio tab", 43, {0}, 231, 43, false},
      {"auxiliary I/O image, every I/O module ticked", 28, {0, 1, 2}, 230, 50, true},
      {"RTD image, the RTD module ticked", 28, {0}, 230, 28, true},
      {"RTD image, the AI/DI module ticked too", 28, {0, 1}, 230, 28, false},
      {"on-board I/O image", 23, {0}, 230, 23, true},
      {"radio image on the HART tab", 33, {0}, 230, 43, false},
      {"HART image", 33, {0}, 230, 33, true},
      {"nothing ticked, an image that suits", 43, {}, 230, 43, true},
      {"nothing ticked, an image that does not suit", 43, {}, 230, 33, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    const int tab = tabOf(c.tabType);
    ASSERT_GT(tab, 0) << c.what;
    ModuleImage237 image;
    image.product = c.product;
    image.type = c.imageType;
    choose(tab, image, QStringLiteral("m%1.bin").arg(++n));
    for (int r = 0; r < kRows; ++r) form->cbUpdate((tab - 1) * kRows + r).setValue(0);
    for (int r : c.ticked) form->cbUpdate((tab - 1) * kRows + r).setValue(1);
    messages->clear();
    EXPECT_EQ(form->IsValidModuleImage_230(), c.valid) << c.what;
    EXPECT_TRUE(texts().isEmpty()) << c.what << texts().toStdString();
  }
  // A slot that cannot be read is not taken for the module the image needs.
  const int io = tabOf(28);
  ModuleImage237 rtd;
  choose(io, rtd, QStringLiteral("rtd.bin"));
  tick(io, {0});
  sim->injectFault(kivsim::Fault{kivsim::FaultKind::ErrorReply, 3}, 1);
  EXPECT_FALSE(form->IsValidModuleImage_230());
  // An empty path asks for an image.
  form->TextBox(io + 1).setText(QString());
  messages->clear();
  EXPECT_FALSE(form->IsValidModuleImage_230());
  EXPECT_EQ(texts(), QStringLiteral("Please select an image file."));
}

TEST_F(ModuleTabsTest, ApplicationImagesSuitTheTabBySubType) {
  connect("fw-237-app-modules-1.80");
  openForm();
  ASSERT_TRUE(form);
  const int tab = tabOf(27);
  ASSERT_GT(tab, 0);
  EXPECT_EQ(form->mModuleTabs[static_cast<size_t>(tab)].SubType, 5);
  EXPECT_EQ(form->mModuleTabs[static_cast<size_t>(tab)].ModuleCount, 2);
  struct Case {
    qint16 subType, subType2;
    bool valid;
  };
  int n = 0;
  for (const Case& c : {Case{5, 7, true}, Case{3, 5, true}, Case{6, 7, false}}) {
    ModuleImage237 image;
    image.type = 27;
    image.subType = c.subType;
    image.subType2 = c.subType2;
    choose(tab, image, QStringLiteral("app%1.bin").arg(++n));
    tick(tab, {0, 1});
    EXPECT_EQ(form->IsValidModuleImage_230(), c.valid) << c.subType << "/" << c.subType2;
  }
}

// --- the update -----------------------------------------------------------------------------------

TEST_F(ModuleTabsTest, EachModuleKindTakesItsBlocks) {
  struct Case {
    int type;
    int size;  // image bytes (the download adds the size and check words)
    std::vector<int> blocks;
    bool endOfImage;
  };
  const Case cases[] = {
      // 436 + 4 bytes: exactly two blocks, no short one.
      {28, 436, {220, 220}, false},
      {28, 437, {220, 220, 1}, false},
      {33, 252, {128, 128}, false},
      // 248 + 8 bytes: two whole blocks, then the empty block.
      {43, 248, {128, 128}, true},
      {45, 100, {108}, true},
  };
  for (const Case& c : cases) {
    connect("fw-237-modules-1.80");
    openForm();
    ASSERT_TRUE(form);
    const int tab = tabOf(c.type);
    ASSERT_GT(tab, 0);
    const int slot = form->mModuleTabs[static_cast<size_t>(tab)].Slots[0];
    ModuleImage237 image;
    image.type = c.type;
    image.size = c.size;
    choose(tab, image);
    tick(tab, {0});
    const int restarts = device->restartCount();
    messages->clear();
    pressStart();
    EXPECT_EQ(texts(), QStringLiteral("Do you want to start the Firmware Update process?|Firmware Update procedure COMPLETED."))
        << c.type;
    EXPECT_EQ(loaders->blockSizes, c.blocks) << c.type;
    const kivsim::ModuleBootLoaders::Module& m = loaders->modules[slot];
    EXPECT_EQ(m.flash, image.download()) << c.type;
    EXPECT_EQ(m.startAddress, 0x20000u);
    EXPECT_EQ(m.imageClosed, c.endOfImage) << c.type;
    EXPECT_EQ(m.bootState, 0);
    const std::vector<int> sent = commandsOf(slot);
    ASSERT_GE(sent.size(), 4u);
    EXPECT_EQ(std::vector<int>(sent.begin(), sent.begin() + 4), (std::vector<int>{164, 13, 164, 15})) << c.type;
    EXPECT_EQ(std::vector<int>(sent.end() - 2, sent.end()), (std::vector<int>{14, 164})) << c.type;
    EXPECT_EQ(word(tab, 0), QStringLiteral("UPDATED"));
    EXPECT_TRUE(wordStyle(tab, 0).contains(QStringLiteral("#00ff00"))) << wordStyle(tab, 0).toStdString();
    // A warm start before the modules and one after them.
    EXPECT_EQ(device->restartCount() - restarts, 2) << c.type;
    EXPECT_TRUE(form->cmdStart().Enabled());
    EXPECT_TRUE(form->cmdCancel().Enabled());
    form->Unload();
  }
}

// After the update the tabs are read again from the device: the updated
// module's line shows the firmware it now runs, the others what they ran.
TEST_F(ModuleTabsTest, AfterAnUpdateTheTabShowsTheFirmwareTheModuleNowRuns) {
  connect("fw-237-modules-1.80");
  openForm();
  ASSERT_TRUE(form);
  const int tab = tabOf(28);
  ASSERT_GT(tab, 0);
  const QStringList before = form->txtCurrent(tab).Text().split(QStringLiteral("\r\n"));
  ASSERT_EQ(before.value(0).toStdString(), "SLOT 1  3-Pt RTD - RTD  1.02 - Apr 11 2025");
  ModuleImage237 image;
  image.revision = "RTD  1.07";
  image.buildDate = "Dec 01 2026";
  choose(tab, image);
  tick(tab, {0});
  messages->clear();
  pressStart();
  EXPECT_TRUE(texts().contains(QStringLiteral("Firmware Update procedure COMPLETED."))) << texts().toStdString();
  const QStringList after = form->txtCurrent(tab).Text().split(QStringLiteral("\r\n"));
  EXPECT_EQ(after.value(0).toStdString(), "SLOT 1  3-Pt RTD - RTD  1.07 - Dec 01 2026");
  ASSERT_EQ(after.size(), before.size());
  for (qsizetype k = 1; k < after.size(); ++k) EXPECT_EQ(after[k], before[k]) << k;
}

TEST_F(ModuleTabsTest, AFailedRowDoesNotStopTheNextAndTheClosingBoxSaysFailed) {
  connect("fw-237-modules-1.80");
  openForm();
  ASSERT_TRUE(form);
  const int tab = tabOf(28);
  const std::vector<qint16> moduleSlots = form->mModuleTabs[static_cast<size_t>(tab)].Slots;
  loaders->refused.insert({moduleSlots[0], 15});
  ModuleImage237 image;
  image.type = 50;
  choose(tab, image);
  tick(tab, {0, 1});
  const int restarts = device->restartCount();
  messages->clear();
  pressStart();
  EXPECT_EQ(texts(), QStringLiteral("Do you want to start the Firmware Update process?|Send Erase-Flash message FAILED.|"
                                    "Firmware Update procedure FAILED."));
  EXPECT_EQ(word(tab, 0), QStringLiteral("FAILED"));
  EXPECT_TRUE(wordStyle(tab, 0).contains(QStringLiteral("#ff0000")));
  // The tab stays in front with its rows' outcomes, read again after the update.
  EXPECT_EQ(form->SSTab().Tab(), tab);
  EXPECT_EQ(word(tab, 1), QStringLiteral("UPDATED"));
  EXPECT_TRUE(word(tab, 2).isEmpty());
  // The failed module got no image; the controller was warm-started at the end all the same.
  EXPECT_EQ(loaders->count(moduleSlots[0], 16), 0);
  EXPECT_EQ(loaders->modules[moduleSlots[1]].flash, image.download());
  EXPECT_EQ(device->restartCount() - restarts, 2);
}

TEST_F(ModuleTabsTest, BootStatesDecideTheWayIntoBootMode) {
  struct Case {
    const char* what;
    bool startInBoot;
    int reported;  // the boot state every read reports (below 0: the module's own)
    bool entered;
    const char* failure;  // empty: updated
  };
  const Case cases[] = {
      {"a module in boot mode already", true, -1, false, ""},
      {"a module that never enters boot mode", false, 0, true, "Module FAILED to enter boot mode."},
      {"a module that stays in boot mode", true, 1, false, "Module is still in boot mode."},
      {"a boot state the update does not know", false, 7, false,
       "Module reported boot state 7, which the update does not know."},
  };
  for (const Case& c : cases) {
    connect("fw-237-modules-1.80");
    openForm();
    ASSERT_TRUE(form);
    const int tab = tabOf(33);
    const int slot = form->mModuleTabs[static_cast<size_t>(tab)].Slots[0];
    if (c.startInBoot) loaders->startInBoot.insert(slot);
    if (c.reported >= 0) loaders->reportedBootState[slot] = c.reported;
    ModuleImage237 image;
    image.type = 33;
    choose(tab, image);
    tick(tab, {0});
    messages->clear();
    pressStart();
    EXPECT_EQ(loaders->count(slot, 13), c.entered ? 1 : 0) << c.what;
    if (*c.failure) {
      EXPECT_TRUE(texts().contains(QString::fromLatin1(c.failure))) << c.what << ": " << texts().toStdString();
      EXPECT_EQ(word(tab, 0), QStringLiteral("FAILED")) << c.what;
    } else {
      EXPECT_EQ(word(tab, 0), QStringLiteral("UPDATED")) << c.what << ": " << texts().toStdString();
    }
    form->Unload();
  }
}

TEST_F(ModuleTabsTest, RefusalsBeforeTheControllerIsTouched) {
  auto application = [](std::array<qint32, 8> displays, qint16 subType) {
    ModuleImage237 image;
    image.type = 27;
    image.subType = 5;
    image.subType2 = subType;
    image.displays = displays;
    return image;
  };
  ModuleImage237 cut;
  cut.cutAt = 300;
  ModuleImage237 display70000 = application({70000, 0, 0, 0, 0, 0, 0, 0}, 5);
  display70000.cutAt = 1000;
  ModuleImage237 subType300 = application({}, 5);
  subType300.subType = 300;
  subType300.subType2 = 5;
  struct Case {
    const char* what;
    const char* persona;
    int tabType;
    bool readOnly;
    bool ticked;
    ModuleImage237 image;
    ui::Answer answer;
    const char* message;
  };
  const Case cases[] = {
      {"nothing ticked", "fw-237-modules-1.80", 28, false, false, {}, ui::Answer::Yes, "Please select module(s) to update."},
      {"the confirmation declined", "fw-237-modules-1.80", 28, false, true, {}, ui::Answer::No,
       "Do you want to start the Firmware Update process?"},
      {"an image shorter than its header says", "fw-237-modules-1.80", 28, false, true, cut, ui::Answer::Yes,
       "The image file is shorter than its header says."},
      {"a display above 65535 bytes", "fw-237-app-modules-1.80", 27, false, true, display70000, ui::Answer::Yes,
       "A display of the image is larger than 65535 bytes."},
      {"a sub-type above 255", "fw-237-app-modules-1.80", 27, false, true, subType300, ui::Answer::Yes,
       "The image's sub-type 300 is outside 0 to 255."},
      {"a user without write access", "fw-237-modules-1.80", 28, true, true, {}, ui::Answer::Yes,
       "You do not have the access needed to update the firmware of this device."},
  };
  for (const Case& c : cases) {
    connect(c.persona);
    openForm(c.readOnly);
    ASSERT_TRUE(form);
    const int tab = tabOf(c.tabType);
    ASSERT_GT(tab, 0) << c.what;
    choose(tab, c.image);
    if (c.ticked) tick(tab, {0});
    const int restarts = device->restartCount();
    sim->clearRequests();
    messages->clear();
    pressStart(c.answer);
    EXPECT_TRUE(texts().contains(QString::fromLatin1(c.message))) << c.what << ": " << texts().toStdString();
    EXPECT_EQ(moduleRequests(), 0) << c.what;
    EXPECT_EQ(device->restartCount(), restarts) << c.what;
    EXPECT_TRUE(word(tab, 0).isEmpty()) << c.what;
    EXPECT_TRUE(form->cmdStart().Enabled()) << c.what;
    form->Unload();
  }
}

TEST_F(ModuleTabsTest, ASeventhModuleOfAGroupIsNamedAndLeftOffItsTab) {
  connect("fw-237-seven-io-1.80");
  openForm();
  ASSERT_TRUE(form);
  const int io = tabOf(28);
  ASSERT_GT(io, 0);
  EXPECT_EQ(form->mModuleTabs[static_cast<size_t>(io)].ModuleCount, kRows);
  EXPECT_EQ(form->mModuleTabs[static_cast<size_t>(io)].Slots, (std::vector<qint16>{4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(texts().toStdString(), "A module tab has 6 rows: the modules of SLOT 6 are not listed on the tab \"Aux IO\".");
  EXPECT_EQ(form->txtCurrent(io).Text().count(QStringLiteral("\r\n")), kRows - 1);
}

TEST_F(ModuleTabsTest, ApplicationModulesKeepTheirPointsAndTakeTheImagesDisplaysAndSubType) {
  connect("fw-237-app-modules-1.80");
  openForm();
  ASSERT_TRUE(form);
  const int tab = tabOf(27);
  ASSERT_GT(tab, 0);
  const std::vector<qint16> moduleSlots = form->mModuleTabs[static_cast<size_t>(tab)].Slots;
  // The tree found the application's point type behind its modules.
  EXPECT_EQ(view->ModuleSlots()[static_cast<size_t>(moduleSlots[0])].channelPointTypes[0], 22);
  ModuleImage237 image;
  image.type = 27;
  // Accepted through its second sub-type: the modules take the first.
  image.subType = 3;
  image.subType2 = 5;
  image.displays = {260, 0, 40, 0, 0, 0, 0, 0};
  choose(tab, image);
  tick(tab, {0, 1});
  ASSERT_EQ(store->value(22, 1, 0).left(6), QByteArray("Pump 2"));
  // The modules' erase loses the application's points.
  loaders->erasedPointTypes.insert(22);
  sim->clearRequests();
  messages->clear();
  pressStart();
  EXPECT_EQ(texts(), QStringLiteral("Do you want to start the Firmware Update process?|Firmware Update procedure COMPLETED."));
  for (int s : moduleSlots) {
    const kivsim::ModuleBootLoaders::Module& m = loaders->modules[s];
    EXPECT_EQ(m.flash, image.download()) << s;
    ASSERT_EQ(m.displays.size(), 2u) << s;
    EXPECT_EQ(m.displays[0], image.display(1));
    EXPECT_EQ(m.displays[1], image.display(3));
    EXPECT_EQ(m.verified, 2);
    EXPECT_EQ(m.subTypeWrites, 1);
    EXPECT_EQ(store->value(20, s, 15).left(1), QByteArray(1, 3)) << s;
  }
  // The display blocks: 128, 128 and 4 bytes at 0, 128 and 256, then 40 at 0.
  std::vector<std::pair<int, int>> blocks;
  for (const QByteArray& r : requestsOf(190))
    if (r.size() > 13 && static_cast<quint8>(r[8]) == 0 && static_cast<quint8>(r[9]) == 52 && static_cast<quint8>(r[7]) == moduleSlots[0])
      blocks.emplace_back(static_cast<quint8>(r[10]) | (static_cast<quint8>(r[11]) << 8), static_cast<quint8>(r[12]));
  EXPECT_EQ(blocks, (std::vector<std::pair<int, int>>{{0, 128}, {128, 128}, {256, 4}, {0, 40}}));
  // Each module was uninstalled before its erase, and both again at the end.
  int uninstalls = 0;
  for (const QByteArray& r : requestsOf(181))
    for (qint16 s : moduleSlots)
      if (r.contains(QByteArray::fromRawData("\x14", 1) + QByteArray(1, static_cast<char>(s)) + QByteArray(1, '\0')))
        ++uninstalls;
  EXPECT_GE(uninstalls, 4);
  // The application's three points were read before the update and written back after it.
  auto pointRequests = [&](int opcode) {
    int n = 0;
    for (const QByteArray& r : requestsOf(opcode))
      if (r.size() > 6 && static_cast<quint8>(r[6]) == 22) ++n;
    return n;
  };
  EXPECT_EQ(pointRequests(167), 3);
  EXPECT_EQ(pointRequests(166), 3);
  EXPECT_EQ(store->value(22, 1, 0).left(6), QByteArray("Pump 2"));
  EXPECT_EQ(store->value(22, 2, 2), QByteArray(1, 3));
}

TEST_F(ModuleTabsTest, APointThatCouldNotBeSavedIsNotWrittenBack) {
  connect("fw-237-app-modules-1.80");
  openForm();
  ASSERT_TRUE(form);
  const int tab = tabOf(27);
  ASSERT_GT(tab, 0);
  loaders->erasedPointTypes.insert(22);
  // The device refuses every read of the second point of the application's point type.
  sim->setFaultChooser([](std::uint8_t opcode, const QByteArray& data) -> std::optional<kivsim::Fault> {
    if (opcode == 167 && data.size() >= 2 && static_cast<quint8>(data[0]) == 22 && static_cast<quint8>(data[1]) == 1)
      return kivsim::Fault{kivsim::FaultKind::ErrorReply, 3};
    return std::nullopt;
  });
  ModuleImage237 image;
  image.type = 27;
  image.subType = 5;
  choose(tab, image);
  tick(tab, {0});
  sim->clearRequests();
  messages->clear();
  pressStart();
  EXPECT_EQ(texts(), QStringLiteral("Do you want to start the Firmware Update process?|Save configuration point type 22, "
                                    "logical 1 FAILED.|Firmware Update procedure COMPLETED."));
  int written = 0;
  for (const QByteArray& r : requestsOf(166))
    if (r.size() > 7 && static_cast<quint8>(r[6]) == 22) {
      ++written;
      EXPECT_NE(static_cast<quint8>(r[7]), 1) << "the point that was not read";
    }
  EXPECT_EQ(written, 2);
  EXPECT_EQ(store->value(22, 0, 0).left(6), QByteArray("Pump 1"));
  EXPECT_EQ(store->value(22, 1, 0).left(6), QByteArray(6, '\0'));
  // An image of the module's own sub-type and no displays: no display command, no sub-type written.
  const int slot = form->mModuleTabs[static_cast<size_t>(tab)].Slots[0];
  for (int command : {50, 51, 52, 53, 54, 60}) EXPECT_EQ(loaders->count(slot, command), 0) << command;
  sim->setFaultChooser(nullptr);
}

TEST_F(ModuleTabsTest, TheLastUninstallNamesEveryTickedApplicationModuleAfterAFailedOne) {
  connect("fw-237-app-modules-1.80");
  openForm();
  ASSERT_TRUE(form);
  const int tab = tabOf(27);
  ASSERT_GT(tab, 0);
  const std::vector<qint16> moduleSlots = form->mModuleTabs[static_cast<size_t>(tab)].Slots;
  loaders->refused.insert({moduleSlots[0], 16});
  ModuleImage237 image;
  image.type = 27;
  image.subType = 5;
  choose(tab, image);
  tick(tab, {0, 1});
  sim->clearRequests();
  messages->clear();
  pressStart();
  EXPECT_EQ(word(tab, 0), QStringLiteral("FAILED"));
  EXPECT_EQ(word(tab, 1), QStringLiteral("UPDATED"));
  // The last write of parameter 0 of point type 20 before the closing warm start names both modules.
  QByteArray last;
  for (const QByteArray& r : requestsOf(181))
    if (r.size() > 10 && static_cast<quint8>(r[7]) == 20) last = r;
  ASSERT_FALSE(last.isEmpty());
  EXPECT_EQ(static_cast<quint8>(last[6]), 2) << "rows in the write";
  for (qint16 s : moduleSlots)
    EXPECT_TRUE(last.contains(QByteArray(1, 20) + QByteArray(1, static_cast<char>(s)) + QByteArray(1, '\0'))) << s;
}

// The module information is read again after the update's reconnect: the
// network radio module's warning is still shown once a run.
TEST_F(ModuleTabsTest, TheRadioModuleWarningIsShownOnceARun) {
  connect("fw-237-modules-1.70");
  openForm();
  ASSERT_TRUE(form);
  EXPECT_EQ(texts().count(QStringLiteral("NRM Firmware: ")), 1) << texts().toStdString();
  const int tab = tabOf(28);
  ASSERT_GT(tab, 0);
  ModuleImage237 image;
  image.type = 28;
  choose(tab, image);
  tick(tab, {0});
  pressStart();
  EXPECT_TRUE(texts().contains(QStringLiteral("Firmware Update procedure COMPLETED."))) << texts().toStdString();
  EXPECT_EQ(texts().count(QStringLiteral("NRM Firmware: ")), 1) << texts().toStdString();
}

// A module image that is not whole is refused at Start before the
// controller is touched: the module's boot loader would find out only once
// its flash was erased.
TEST_F(ModuleTabsTest, AnImageThatIsNotWholeIsRefusedBeforeTheFirstRequest) {
  struct Case {
    const char* what;
    int type;
    std::function<void(ModuleImage237&)> spoil;
    const char* message;
  };
  const Case cases[] = {
      {"a bad check word", 28, [](ModuleImage237& i) { i.badCheck = true; },
       "Calculated Checksum does not match Image Checksum."},
      {"a bad 32-bit check word", 43, [](ModuleImage237& i) { i.badCheck = true; },
       "Calculated Checksum does not match Image Checksum."},
      {"an image cut short", 28, [](ModuleImage237& i) { i.cutAt = 136 + 200; }, "is shorter than its header says"},
      {"no image", 28, [](ModuleImage237& i) { i.size = 0; }, "is not a valid image file for the installed module."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    connect("fw-237-modules-1.80");
    openForm();
    ASSERT_TRUE(form);
    const int tab = tabOf(c.type);
    ASSERT_GT(tab, 0);
    ModuleImage237 image;
    image.type = c.type;
    c.spoil(image);
    choose(tab, image);
    tick(tab, {0});
    const int restarts = device->restartCount();
    sim->clearRequests();
    messages->clear();
    pressStart();
    EXPECT_TRUE(texts().contains(QString::fromLatin1(c.message))) << texts().toStdString();
    EXPECT_FALSE(texts().contains(QStringLiteral("COMPLETED")));
    EXPECT_EQ(moduleRequests(), 0);
    EXPECT_EQ(device->restartCount(), restarts);
    form->Unload();
  }
}

// The simulated module's boot loader checks what its flash took as a device
// does: an image whose check word is wrong leaves the module in failure.
TEST_F(ModuleTabsTest, TheBootLoaderRefusesAnImageWhoseCheckWordIsWrong) {
  for (const bool bad : {false, true}) {
    SCOPED_TRACE(bad);
    connect("fw-237-modules-1.80");
    openForm();
    ASSERT_TRUE(form);
    const int tab = tabOf(28);
    ASSERT_GT(tab, 0);
    const int slot = form->mModuleTabs[static_cast<size_t>(tab)].Slots[0];
    ModuleImage237 image;
    image.type = 28;
    image.badCheck = bad;
    firmware::ModuleBootLoader loader(view, slot);
    ASSERT_TRUE(loader.EnterBootMode());
    ASSERT_TRUE(loader.EraseFlash());
    const firmware::ModuleBootLoader::ImageHooks hooks{[] {}, [] {}, [](qint64) {}};
    ASSERT_TRUE(loader.SendImage(image.download(), 0x20000, firmware::kOtherModuleKind237, hooks));
    ASSERT_TRUE(loader.ExitBootMode());
    const std::optional<firmware::ModuleInformation> info = loader.ReadModuleInformation();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->bootState, bad ? firmware::kBootFailure : firmware::kBootRunning);
    form->Unload();
  }
}

TEST_F(ModuleTabsTest, RendersForReview) {
  if (testui::rendersFolder().isEmpty()) GTEST_SKIP() << "no renders asked for";
  QList<QPixmap> pages;
  connect("fw-237-modules-1.80");
  openForm();
  ASSERT_TRUE(form);
  // The I/O tab after an update of two of its three modules, the first of which failed.
  const int io = tabOf(28);
  loaders->refused.insert({form->mModuleTabs[static_cast<size_t>(io)].Slots[0], 15});
  ModuleImage237 image;
  image.type = 50;
  choose(io, image);
  tick(io, {0, 1});
  pressStart();
  pages << form->grab();
  for (int type : {43, 23}) {
    form->SSTab().setTab(tabOf(type));
    pages << form->grab();
  }
  form->SSTab().setTab(0);
  pages << form->grab();
  EXPECT_FALSE(testui::savePagesSideBySide(pages, QStringLiteral("update_firmware_233_modules.png")).isEmpty());
}

}  // namespace
