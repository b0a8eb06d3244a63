// The firmware form's module tabs against simulated Kiv960 devices
// identified under an online view: module image files checked and shown,
// and the module update through the modules' boot loaders on the "App 485
// Module" and "Rtu Network Module" tabs, with the module's refusals, its
// boot states, the displays of the image and its sub-type.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <vector>

#include "common/case_name.h"
#include "common/page_sheet.h"
#include "firmware/firmware_form_fixture.h"
#include "firmware/frm_update_firmware_960.h"
#include "firmware/module_image.h"
#include "firmware/module_image_builder.h"
#include "app/settings.h"
#include "device/module_flash_guard.h"
#include "sim_device.h"
#include "sim_module_boot.h"
#include "sim_points.h"

namespace {

constexpr int kApp = 9;
constexpr int kRtu = 11;

class ModuleUpdateTest : public testfw::FirmwareFormTest {
 protected:
  void connectModules(const QString& persona = QStringLiteral("fw-960-1.50")) {
    connect(persona);
    loaders = kivsim::moduleBootLoadersOf(*device);
    ASSERT_TRUE(loaders);
  }
  QString write(const testfw::ModuleImage& image, const QString& name = QStringLiteral("module.bin")) {
    const QString p = path(name);
    EXPECT_TRUE(image.write(p));
    return p;
  }
  // Chooses the image on the tab as the user does: the box changed and left.
  void choose(int tab, const QString& file) {
    form->SSTab().setTab(tab);
    const int box = tab == kApp ? 11 : 12;
    form->TextBox(box).setText(file);
    form->TextBox_LostFocus(box);
  }
  // Ticks the rows of the application modules' grid whose slot is given.
  void mark(std::initializer_list<int> marked) {
    ui::Grid& g = form->MSHFlexGrid(8);
    for (int r = 1; r < g.Rows(); ++r)
      g.setCellCheckable(r, 0, std::find(marked.begin(), marked.end(), g.TextMatrix(r, 1).toInt()) != marked.end());
  }
  // Start as the user presses it, answering Yes to the confirmation.
  void start() {
    messages->queueAnswer(ui::Answer::Yes);
    clickStart();
  }
  int moduleRequests() const {
    int n = 0;
    // Frames: addresses, opcode (byte 4), length, data from byte 6.
    for (const QByteArray& r : sim->requests())
      if (r.size() > 8 && static_cast<quint8>(r[4]) == 190 && static_cast<quint8>(r[8]) != 164) ++n;
    return n;
  }
  QByteArray moduleValue(int slot, int parameter) const { return store->value(139, slot - 1, parameter); }

  std::shared_ptr<kivsim::ModuleBootLoaders> loaders;
};

TEST_F(ModuleUpdateTest, ImageChecksAndHeaderLines) {
  connectModules();
  openForm();
  struct Case {
    const char* what;
    qint32 id;
    qint32 type;
    int cutAt;
    bool valid;
    const char* message;  // a part of the only box shown (empty: none)
  };
  const Case cases[] = {
      {"application image", 100, 27, -1, true, ""},
      {"image ID 101", 101, 27, -1, true, ""},
      {"radio image on the application tab", 100, 43, -1, true, ""},
      {"image ID 102", 102, 27, -1, false, ""},
      {"image ID 99", 99, 27, -1, false, ""},
      {"another module type", 100, 36, -1, false, ""},
      {"file ending inside the header", 100, 27, 60, false, "Error Number 62"},
  };
  int n = 0;
  for (const Case& c : cases) {
    testfw::ModuleImage image;
    image.id = c.id;
    image.type = c.type;
    image.cutAt = c.cutAt;
    const QString file = write(image, QStringLiteral("m%1.bin").arg(++n));
    messages->clear();
    form->SSTab().setTab(kApp);
    EXPECT_EQ(form->IsValidModuleImage(file), c.valid) << c.what;
    if (*c.message) EXPECT_TRUE(texts().contains(QString::fromLatin1(c.message))) << c.what << texts().toStdString();
    else EXPECT_TRUE(texts().isEmpty()) << c.what << texts().toStdString();
  }
  messages->clear();
  EXPECT_FALSE(form->IsValidModuleImage(QString()));
  EXPECT_EQ(texts(), QStringLiteral("Please select an image file."));
  messages->clear();
  EXPECT_FALSE(form->IsValidModuleImage(path(QStringLiteral("missing.bin"))));
  EXPECT_TRUE(texts().isEmpty());

  // The header lines, as the tab shows them after the box was left.
  struct Shown {
    int tab;
    qint32 type;
    int length;
    quint8 sos0, sos1;
    QByteArray revision;
    const char* typeText;
    const char* lengthText;
    const char* sosText;
  };
  const Shown shown[] = {
      {kApp, 27, 500, 0x0A, 0x05, QByteArray("1.05\0\0\0\0", 8), "Application Module", "500 Bytes", "0xA5"},
      {kApp, 43, 40000, 0x12, 0x05, QByteArray("\0\0002.10", 6), "", "40000 Bytes", "0x125"},
      {kRtu, 43, 65535, 0x00, 0xFF, QByteArray("2.10"), "Rtu Network Module", "65535 Bytes", "0x0FF"},
  };
  for (const Shown& s : shown) {
    testfw::ModuleImage image;
    image.type = s.type;
    image.length = s.length;
    image.checked = false;  // the SOS bytes as the case gives them, for the display alone
    image.sos[0] = s.sos0;
    image.sos[1] = s.sos1;
    image.revision = s.revision;
    image.recordExtra = s.tab == kApp ? 4 : 8;
    image.subType = 101;
    choose(s.tab, write(image, QStringLiteral("shown%1.bin").arg(++n)));
    EXPECT_EQ(form->lblModuleInfo(s.tab, 0).Caption(), QStringLiteral("Generic 485 App")) << s.lengthText;
    EXPECT_EQ(form->lblModuleInfo(s.tab, 1).Caption(), QString::fromLatin1(s.typeText)) << s.lengthText;
    EXPECT_EQ(form->lblModuleInfo(s.tab, 2).Caption(), QStringLiteral("524288"));
    EXPECT_EQ(form->lblModuleInfo(s.tab, 3).Caption(), QString::fromLatin1(s.revision.contains('2') ? "2.10" : "1.05"));
    EXPECT_EQ(form->lblModuleInfo(s.tab, 4).Caption(), QStringLiteral("Jan 12 2026"));
    EXPECT_EQ(form->lblModuleInfo(s.tab, 5).Caption(), QString::fromLatin1(s.lengthText));
    EXPECT_EQ(form->lblModuleInfo(s.tab, 6).Caption(), QString::fromLatin1(s.sosText)) << s.lengthText;
    EXPECT_EQ(form->lblModuleInfo(s.tab, 7).Caption(), QStringLiteral("Generic 232 App"));
    EXPECT_TRUE(form->lblModuleCaption(s.tab, 7).Visible());
  }
  // No module traffic for any of it.
  EXPECT_EQ(moduleRequests(), 0);
}

TEST_F(ModuleUpdateTest, HeaderReaderCountsLengthsUnsigned) {
  testfw::ModuleImage image;
  image.checked = false;  // the SOS word as the builder gives it
  image.length = 40000;
  image.sections[3] = 7;
  image.sections[8] = 300;
  image.sections[15] = 2;
  const QString file = QDir(dir.path()).filePath(QStringLiteral("h.bin"));
  ASSERT_TRUE(image.write(file));
  firmware::ModuleImageHeader h;
  ASSERT_TRUE(firmware::ReadModuleImageHeader(h, file));
  EXPECT_EQ(h.ImageLength, 40000);
  EXPECT_EQ(h.ImageSos, 0x050A);
  EXPECT_EQ(h.SkipSize, 7);
  EXPECT_EQ(h.DisplaySize, 302);
  EXPECT_EQ(firmware::moduleImageRefusal(h, 4, QFileInfo(file).size()), QString());
  EXPECT_FALSE(firmware::moduleImageRefusal(h, 4, QFileInfo(file).size() - 1).isEmpty());
  EXPECT_EQ(firmware::GetModuleImageId(QDir(dir.path()).filePath(QStringLiteral("none.bin"))), -1);
  // Sums of sections beyond a 32-bit number are an overflow, never a wrapped size.
  image.sections[9] = 0x7FFFFFFF;
  ASSERT_TRUE(image.write(file + QStringLiteral("2")));
  try {
    firmware::ReadModuleImageHeader(h, file + QStringLiteral("2"));
    ADD_FAILURE() << "no overflow";
  } catch (const rt::Error& e) {
    EXPECT_EQ(e.number(), rt::kOverflow);
  }
}

TEST_F(ModuleUpdateTest, MarkedApplicationModulesTakeImageDisplaysAndSubType) {
  connectModules();
  std::vector<int> ownerWrites;
  kivsim::watchParameterLists(
      *device, *store,
      [&ownerWrites](const kivsim::WrittenValue& w) {
        if (w.pointType == 95 && w.parameter == 43) ownerWrites.push_back(static_cast<std::uint8_t>(w.value[0]));
      },
      [](const kivsim::ReadParameter&) {});
  openForm();
  testfw::ModuleImage image;
  image.subType = 102;
  // An image record of exactly two blocks; two displays, one of them of an
  // exact number of display blocks, behind a section passed over.
  image.length = 2 * 220 - 4;
  image.sections[2] = 5;
  image.sections[8] = 300;
  image.sections[10] = 256;
  choose(kApp, write(image));
  // A valid image lets the user start.
  EXPECT_TRUE(form->cmdStart().Enabled());
  mark({1, 12});
  const int restarts = device->restartCount();
  start();
  EXPECT_EQ(form->lastOutcome(), std::optional<int>(0)) << texts().toStdString();
  EXPECT_TRUE(texts().endsWith(QStringLiteral("Firmware update COMPLETED."))) << texts().toStdString();
  for (int slot : {1, 12}) {
    const kivsim::ModuleBootLoaders::Module& m = loaders->modules.at(slot);
    EXPECT_EQ(m.flash, image.record()) << slot;
    EXPECT_EQ(m.startAddress, image.start) << slot;
    EXPECT_EQ(m.bootState, 0) << slot;
    ASSERT_EQ(m.displays.size(), 2u) << slot;
    EXPECT_EQ(m.displays[0], image.display(1)) << slot;
    EXPECT_EQ(m.displays[1], image.display(3)) << slot;
    EXPECT_EQ(m.verified, 2) << slot;
    // The module took the image's sub-type.
    EXPECT_EQ(static_cast<quint8>(moduleValue(slot, 12)[0]), 102) << slot;
    EXPECT_EQ(loaders->count(slot, 60), 1) << slot;
  }
  EXPECT_EQ(loaders->count(5, 13), 0);
  EXPECT_EQ(loaders->blockSizes, (std::vector<int>{220, 220, 220, 220}));
  // Into and out of boot mode for each module, and once more at the end.
  EXPECT_EQ(device->restartCount(), restarts + 5);
  EXPECT_EQ(ownerWrites, (std::vector<int>{50, 0}));
  // Two image blocks and 3 + 2 display blocks per module; the bar's count of
  // image blocks is rounded up once more for a record of whole blocks.
  EXPECT_EQ(form->ProgressBar().Max(), 16);
  EXPECT_EQ(form->ProgressBar().Value(), 14);
  EXPECT_EQ(form->cmdCancel().Caption(), QStringLiteral("&Close"));

  // Updated again with an image of the sub-type the module now has: no sub-type write.
  loaders->commands.clear();
  mark({12});
  start();
  EXPECT_EQ(form->lastOutcome(), std::optional<int>(0)) << texts().toStdString();
  EXPECT_EQ(loaders->count(12, 60), 0);
  // Read after its way in, its way out, for its sub-type and by the tab's new read.
  EXPECT_EQ(loaders->count(12, 164), 4);
}

// Each refusal and boot state of a module on its way through an update, a case of its own.
class ModuleUpdateRefusals : public ModuleUpdateTest, public ::testing::WithParamInterface<std::size_t> {
 public:
  enum Fault { None, Refuse, NeverEnters, StaysInBoot, FailsAfterExit, UnknownBootState };
  struct Case {
    const char* what;
    Fault fault;
    int command;  // the command refused
    int imageSubType;
    bool displays;
    const char* text;     // the failure's box
    int slot1Erases;      // erases slot 1 got
    bool slot12Updated;   // the second marked module went on
    bool endsAll;         // nothing after the failure
  };
  static const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"erase refused", Refuse, 15, 100, false, "Send Erase-Flash message FAILED.", 0, true, false},
        {"block refused", Refuse, 16, 100, false, "Download Image File FAILED.", 1, true, false},
        {"exit refused", Refuse, 14, 100, false, "Send Exit-Boot-Mode message FAILED.", 1, true, false},
        {"module stays out of boot mode", NeverEnters, 0, 100, false, "Module FAILED to enter boot mode.", 0, true, false},
        {"module stays in boot mode", StaysInBoot, 0, 100, false, "Module is still in boot mode.", 1, true, false},
        {"module reports failure", FailsAfterExit, 0, 100, false, "Module is reporting failure.", 1, true, false},
        {"unknown boot state", UnknownBootState, 0, 100, false, "boot state 7", 1, true, false},
        {"sub-type of another module", None, 0, 55, false, "is not a valid image file for the installed module.", 0, true, false},
        {"display init refused", Refuse, 50, 100, true, "Request to Initialize-Display-Write FAILED.", 1, false, true},
        {"display start refused", Refuse, 51, 100, true, "Sending Request to Start-Display-Write... FAILED.", 1, false, true},
        {"display data refused", Refuse, 52, 100, true, "Send Display 1 Data FAILED.", 1, false, true},
        {"finalize refused", Refuse, 53, 100, true, "Request to Finalize-Display-Write FAILED.", 1, true, false},
        {"sub-type write refused", Refuse, 60, 101, false, "Request to Write-Module-Subtype FAILED.", 1, true, false},
    };
    return all;
  }
};

TEST_P(ModuleUpdateRefusals, RefusalsAndBootStates) {
  const Case& c = cases()[GetParam()];
  connectModules();
  openForm();
  testfw::ModuleImage image;
  image.subType = c.imageSubType;
  // Slot 12's sub-type is 100: it takes the image of the sub-type case too.
  if (c.displays) {
    image.sections[8] = 130;
    image.sections[9] = 10;
  }
  choose(kApp, write(image));
  mark({1, 12});
  if (c.fault == Refuse) loaders->refused.insert({1, c.command});
  if (c.fault == NeverEnters) loaders->neverEnterBoot.insert(1);
  if (c.fault == StaysInBoot) loaders->stayInBoot.insert(1);
  if (c.fault == FailsAfterExit) loaders->failAfterExit.insert(1);
  if (c.fault == UnknownBootState) loaders->bootStateAfterExit[1] = 7;
  if (c.imageSubType == 55) store->setValue(139, 0, 12, QByteArray("\x65\0\0\0", 4));
  start();
  EXPECT_TRUE(texts().contains(QString::fromLatin1(c.text))) << c.what << ": " << texts().toStdString();
  // A run in which a module failed never reports success.
  EXPECT_EQ(form->lastOutcome(), std::optional<int>(2)) << c.what;
  EXPECT_TRUE(texts().endsWith(QStringLiteral("Firmware update FAILED."))) << c.what << ": " << texts().toStdString();
  EXPECT_FALSE(texts().contains(QStringLiteral("COMPLETED"))) << c.what;
  const int erases = loaders->modules.count(1) ? loaders->modules.at(1).eraseCount : 0;
  EXPECT_EQ(erases, c.slot1Erases) << c.what;
  const bool slot12 = loaders->modules.count(12) && loaders->modules.at(12).flash == image.record() &&
                      loaders->modules.at(12).bootState == 0;
  EXPECT_EQ(slot12, c.slot12Updated) << c.what;
  if (c.endsAll) {
    EXPECT_EQ(loaders->count(12, 13), 0) << c.what;
  }
  // After a refused finalize the second display still gets its start,
  // finalize and verify but no data, and the sub-type step is left out.
  if (c.command == 53) {
    EXPECT_EQ(loaders->count(1, 51), 2) << c.what;
    EXPECT_EQ(loaders->count(1, 53), 2) << c.what;
    EXPECT_EQ(loaders->count(1, 54), 2) << c.what;
    EXPECT_EQ(loaders->count(1, 52), 2) << c.what;
    EXPECT_EQ(loaders->count(1, 60), 0) << c.what;
    int last = 0;
    for (const auto& [slot, command] : loaders->commands)
      if (slot == 1) last = command;
    EXPECT_EQ(last, 54) << c.what;
  }
  EXPECT_LE(form->ProgressBar().Value(), form->ProgressBar().Max()) << c.what;
  form->Unload();
  detachOnlineView();
}

INSTANTIATE_TEST_SUITE_P(Faults, ModuleUpdateRefusals, ::testing::Range<std::size_t>(0, ModuleUpdateRefusals::cases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                           return testcase::nameOf(ModuleUpdateRefusals::cases()[info.param].what);
                         });

TEST_F(ModuleUpdateTest, AGuardSettingThatIsNoNumberStopsTheRunBeforeTheErase) {
  connectModules(QStringLiteral("fw-960-module-in-boot"));
  openForm();
  testfw::ModuleImage image;
  image.subType = 101;
  choose(kApp, write(image));
  mark({5});
  app::saveSetting(QLatin1String(moduleflash::kSettingsSection), QLatin1String(moduleflash::kGuardKey),
                   QStringLiteral("not hex"));
  start();
  EXPECT_TRUE(texts().contains(QStringLiteral("Error Number 5"))) << texts().toStdString();
  EXPECT_TRUE(texts().contains(QStringLiteral(" in frmUpdateFirmware_960.UpdateModuleFirmware"))) << texts().toStdString();
  EXPECT_EQ(loaders->count(5, 15), 0);
  EXPECT_EQ(form->lastOutcome(), std::optional<int>(2));
  EXPECT_EQ(form->cmdCancel().Caption(), QStringLiteral("&Close"));
}

TEST_F(ModuleUpdateTest, ModuleInBootModeNeedsNoWayIn) {
  connectModules(QStringLiteral("fw-960-module-in-boot"));
  openForm();
  testfw::ModuleImage image;
  image.subType = 101;
  choose(kApp, write(image));
  mark({5});
  const int restarts = device->restartCount();
  start();
  EXPECT_EQ(form->lastOutcome(), std::optional<int>(0)) << texts().toStdString();
  EXPECT_EQ(loaders->count(5, 13), 0);
  EXPECT_EQ(loaders->count(5, 15), 1);
  // The way out and the last warm start only.
  EXPECT_EQ(device->restartCount(), restarts + 2);
  EXPECT_EQ(loaders->modules.at(5).bootState, 0);
}

TEST_F(ModuleUpdateTest, NetworkRadioModuleClosesItsImage) {
  connectModules();
  openForm();
  testfw::ModuleImage image;
  image.type = 43;
  image.recordExtra = 8;
  // A record of exactly two blocks of 128 bytes.
  image.length = 2 * 128 - 8;
  choose(kRtu, write(image));
  const int restarts = device->restartCount();
  start();
  EXPECT_EQ(form->lastOutcome(), std::optional<int>(0)) << texts().toStdString();
  const kivsim::ModuleBootLoaders::Module& m = loaders->modules.at(3);
  EXPECT_EQ(m.flash, image.record());
  EXPECT_TRUE(m.imageClosed);
  EXPECT_EQ(loaders->blockSizes, (std::vector<int>{128, 128}));
  // No sub-type read or write, no last warm start on this tab.
  EXPECT_EQ(loaders->count(3, 60), 0);
  EXPECT_EQ(device->restartCount(), restarts + 2);
}

TEST_F(ModuleUpdateTest, NothingIsSentForImagesTheModuleCannotTake) {
  connectModules();
  struct Case {
    const char* what;
    int display1;
    qint32 subType;
    int cutAt;  // below 0: whole
    int section0;
    const char* reason;
  };
  const Case cases[] = {
      {"display above 65535 bytes", 65536, 100, -1, 0, "larger than 65535 bytes"},
      {"sub-type above 255", 0, 256, -1, 0, "outside 0 to 255"},
      {"file shorter than its sections", 200, 100, 128 + 504 + 100, 0, "its header describes"},
      {"negative section", 0, 100, -1, -3, "negative size"},
  };
  for (const Case& c : cases) {
    openForm();
    testfw::ModuleImage image;
    image.sections[8] = c.display1;
    image.sections[0] = c.section0;
    image.subType = c.subType;
    image.cutAt = c.cutAt;
    choose(kApp, write(image));
    mark({1});
    sim->clearRequests();
    messages->clear();
    start();
    EXPECT_TRUE(texts().contains(QStringLiteral("Please select a valid image file:"))) << c.what << texts().toStdString();
    EXPECT_TRUE(texts().contains(QString::fromLatin1(c.reason))) << c.what << texts().toStdString();
    EXPECT_EQ(moduleRequests(), 0) << c.what;
    EXPECT_EQ(form->lastOutcome(), std::optional<int>(2)) << c.what;
    form->Unload();
  }
}

// The image record's check word is the byte-exchanged CRC of the image:
// one that does not match is refused before the module is touched, on both tabs.
TEST_F(ModuleUpdateTest, AnImageWhoseCheckWordIsWrongSendsNothing) {
  connectModules();
  for (const int tab : {kApp, kRtu}) {
    SCOPED_TRACE(tab);
    openForm();
    testfw::ModuleImage image;
    image.badCheck = true;
    if (tab == kRtu) {
      image.type = 43;
      image.recordExtra = 8;
    }
    choose(tab, write(image));
    if (tab == kApp) mark({1});
    const int restarts = device->restartCount();
    sim->clearRequests();
    messages->clear();
    start();
    EXPECT_TRUE(texts().contains(QStringLiteral("Calculated Checksum does not match Image Checksum.")))
        << texts().toStdString();
    EXPECT_EQ(moduleRequests(), 0);
    EXPECT_EQ(device->restartCount(), restarts);
    EXPECT_EQ(form->lastOutcome(), std::optional<int>(2));
    form->Unload();
  }
}

TEST_F(ModuleUpdateTest, DeclinedUnmarkedAndReadOnlyRunsSendNothing) {
  connectModules();
  openForm();
  testfw::ModuleImage image;
  choose(kApp, write(image));
  mark({1});
  sim->clearRequests();
  messages->queueAnswer(ui::Answer::No);
  clickStart();
  EXPECT_EQ(moduleRequests(), 0);
  EXPECT_FALSE(texts().contains(QStringLiteral("FAILED")));

  mark({});
  messages->clear();
  start();
  EXPECT_EQ(moduleRequests(), 0);
  EXPECT_TRUE(texts().endsWith(QStringLiteral("Please select a module to update."))) << texts().toStdString();

  form->Unload();
  openForm(true);
  choose(kApp, write(image));
  mark({1});
  messages->clear();
  sim->clearRequests();
  clickStart();
  EXPECT_EQ(moduleRequests(), 0);
  EXPECT_TRUE(texts().contains(QStringLiteral("You do not have the access needed"))) << texts().toStdString();
}

}  // namespace

namespace {

TEST_F(ModuleUpdateTest, RendersForReview) {
  if (testui::rendersFolder().isEmpty()) GTEST_SKIP() << "no renders asked for";
  connectModules();
  openForm();
  testfw::ModuleImage image;
  image.sections[8] = 300;
  choose(kApp, write(image));
  mark({1, 12});
  QList<QPixmap> pages;
  pages << form->grab();
  image.type = 43;
  image.recordExtra = 8;
  choose(kRtu, write(image, QStringLiteral("radio.bin")));
  pages << form->grab();
  EXPECT_FALSE(testui::savePagesSideBySide(pages, QStringLiteral("update_firmware_960_modules.png")).isEmpty());
}

}  // namespace
