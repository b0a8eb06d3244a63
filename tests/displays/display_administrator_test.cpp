// The display administrator as screen function 61's slot opens it against
// simulated devices of every type it serves: the slots listed, the display
// flash, downloads in blocks and removals, the protection of user program
// displays, refused blocks and flash reads, and the device's settling wait.
#include "forms/forms_fixture.h"

#include "app/clock.h"
#include "common/dialog_shown_wait.h"
#include "displays/displays_windows.h"
#include "displays/frm_display_administrator.h"
#include "shell/screen_forms.h"
#include "sim_display_personas.h"
#include "common/press.h"

#include <QFile>

using namespace formstest;

namespace {

constexpr int kSlotDisplayAdministrator = 92;

// A display file of `size` bytes: a real display image, padded or cut.
QByteArray displayBytes(int size) {
  QByteArray b = kivsim::inputsDisplayImage();
  if (b.size() < size) b.append(QByteArray(size - b.size(), '\0'));
  return b.left(size);
}

class DisplayAdministrator : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    registerDisplaysWindows(registry);
  }

  QString writeFile(const QString& name, const QByteArray& bytes) {
    const QString path = QDir(dir.path()).filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }

  // Opens the window on the persona as the dispatcher does, runs `step` on it
  // while it is up and closes it; false when no window came up.
  bool whileOpen(const char* persona, std::function<void(frmDisplayAdministrator&)> step, bool readOnly = false) {
    connectPersona(QString::fromLatin1(persona), QString());
    ScreenForm* slot = registry.form(kSlotDisplayAdministrator);
    EXPECT_NE(slot, nullptr);
    if (!slot) return false;
    bool shown = false;
    testui::whenShown<frmDisplayAdministrator>([&](frmDisplayAdministrator& f) {
      shown = true;
      sim->clearRequests();
      userData->clearDisplayWrites();
      messages->clear();
      step(f);
      testui::press(f, frmDisplayAdministrator::kClose);
    });
    slot->setParentView(view);
    slot->setReadOnly(readOnly);
    slot->ShowTheForm(0, 1);
    EXPECT_TRUE(shown) << messages->texts().join('|').toStdString();
    return shown;
  }

  // Chooses the file through the Browse dialog.
  static void choose(frmDisplayAdministrator& f, ui::ScriptedInteraction& m, const QString& path) {
    m.queueFileName(path);
    testui::press(f, frmDisplayAdministrator::kBrowse);
  }

  std::vector<kivsim::UserData::DisplayChunk> writes() const { return userData->displayWrites(); }

  ScreenFormRegistry registry;
};

TEST(DisplayAdministratorSlots, EachSlotReadsAsItsKindAndName) {
  struct Case {
    int type;
    const char* name;
    int pointType;
    const char* text;
    int kind;
  };
  const Case cases[] = {
      {255, "", 255, "1 - ", 0},
      {3, "Pumps", 255, "1 - Pumps  (User Program Display)", 0},
      {254, "Meter Run", 240, "1 - Meter Run  (Application Display)", 2},
      {254, "Meter Run", 255, "1 - Meter Run  (Display)", 1},
      {254, "Meter Run", 238, "1 - Meter Run  (Display)", 1},
      {254, "", 255, "1 - No Name  (Display)", 1},
      {100, "Odd", 255, "1 - ?", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(frmDisplayAdministrator::slotText(0, c.type, QString::fromLatin1(c.name), c.pointType),
              QString::fromLatin1(c.text));
    EXPECT_EQ(frmDisplayAdministrator::slotKind(c.type, c.pointType), c.kind) << c.text;
  }
}

// Every device type it serves: the slots its table keeps and the flash group
// where the device reports its display flash.
TEST_F(DisplayAdministrator, ListsTheSlotsAndTheFlashOfEveryDeviceType) {
  struct Case {
    const char* persona;
    int slotCount;
    bool flash;
    const char* used;
    const char* free;
  };
  const Case cases[] = {
      {"admin-960", 246, true, "131,072", "393,216"},
      {"admin-pv4400", 246, true, "65,536", "196,608"},
      {"admin-960l", 246, true, "65,536", "458,752"},
      {"admin-233", 40, false, "", ""},
      // The Marlix 237 on 1.20 keeps 78 slots; its flash comes from command 13.
      {"admin-237", 78, true, "131,072", "917,504"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.persona);
    QStringList entries;
    bool flashShown = false;
    QString used, free;
    ASSERT_TRUE(whileOpen(c.persona, [&](frmDisplayAdministrator& f) {
      for (int i = 0; i < f.ListBox().ListCount(); ++i) entries << f.ListBox().List(i);
      flashShown = f.fraFlash().Visible();
      used = f.lblValue(frmDisplayAdministrator::kBytesUsed).Caption();
      free = f.lblValue(frmDisplayAdministrator::kBytesFree).Caption();
    }));
    ASSERT_EQ(entries.size(), c.slotCount);
    EXPECT_EQ(entries.mid(0, 6), (QStringList{"1 - Station Overview  (Display)", "2 - Tank Levels  (Display)", "3 - ",
                                              "4 - Program Display  (User Program Display)", "5 - Old Trend  (Display)",
                                              "6 - No Name  (Display)"}));
    if (c.slotCount == 78) {
      EXPECT_EQ(entries[60], QStringLiteral("61 - Well Test  (Display)"));
    }
    EXPECT_EQ(flashShown, c.flash);
    EXPECT_EQ(used, QString::fromLatin1(c.used));
    EXPECT_EQ(free, QString::fromLatin1(c.free));
  }
}

// 220 bytes make one block, 221 two; every block carries the whole length,
// and the slot then lists the display the device read back.
TEST_F(DisplayAdministrator, DownloadsAFileInBlocksAndListsItAfterwards) {
  struct Case {
    int size;
    std::vector<kivsim::UserData::DisplayChunk> blocks;
  };
  const Case cases[] = {
      {220, {{2, 220, 0, 220}}},
      {221, {{2, 221, 0, 220}, {2, 221, 220, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    const QString path = writeFile(QStringLiteral("d%1.dsp").arg(c.size), displayBytes(c.size));
    QString entry, estimate, size;
    ASSERT_TRUE(whileOpen("admin-960", [&](frmDisplayAdministrator& f) {
      f.ListBox().setListIndex(2);
      choose(f, *messages, path);
      size = f.lblValue(frmDisplayAdministrator::kDownloadSize).Caption();
      estimate = f.lblValue(frmDisplayAdministrator::kBytesRemaining).Caption();
      messages->queueAnswer(ui::Answer::Yes);
      testui::press(f, frmDisplayAdministrator::kDownload);
      entry = f.ListBox().List(2);
    }));
    EXPECT_EQ(writes(), c.blocks);
    EXPECT_EQ(messages->texts(), (QStringList{"Download Display Number 3?", "Download User Display Number 3 COMPLETED."}));
    EXPECT_EQ(entry, QStringLiteral("3 - Inputs  (Display)"));
    EXPECT_EQ(size, QString::number(c.size));
    EXPECT_EQ(estimate, c.size == 220 ? QStringLiteral("392,996") : QStringLiteral("392,995"));
    ASSERT_TRUE(userData->displayHead(2));
    EXPECT_EQ(*userData->displayHead(2), displayBytes(c.size));
  }
}

TEST_F(DisplayAdministrator, OverwritingADisplayAsksSoAndAFileThatIsNoDisplayIsNeverSent) {
  const QString display = writeFile(QStringLiteral("ok.dsp"), displayBytes(300));
  const QString other = writeFile(QStringLiteral("notes.dsp"), QByteArray("plain text, no display"));
  ASSERT_TRUE(whileOpen("admin-960", [&](frmDisplayAdministrator& f) {
    f.ListBox().setListIndex(1);
    choose(f, *messages, other);
    testui::press(f, frmDisplayAdministrator::kDownload);
    choose(f, *messages, display);
    messages->queueAnswer(ui::Answer::No);
    testui::press(f, frmDisplayAdministrator::kDownload);
  }));
  EXPECT_TRUE(writes().empty());
  const QStringList texts = messages->texts();
  ASSERT_EQ(texts.size(), 2);
  EXPECT_TRUE(texts[0].startsWith(QStringLiteral("Display type is not supported.\r\nVerify the file was created with ")));
  EXPECT_EQ(texts[1], QStringLiteral("Do you want to overwrite Display Number 2?"));
}

// Removal is one empty request, and the message follows the refresh.
TEST_F(DisplayAdministrator, RemovesTheDisplayOfSlotIndexFour) {
  QString entry;
  bool removeEnabled = false;
  ASSERT_TRUE(whileOpen("admin-960", [&](frmDisplayAdministrator& f) {
    f.ListBox().setListIndex(4);
    removeEnabled = f.cmdButton(frmDisplayAdministrator::kRemove).Enabled();
    messages->queueAnswer(ui::Answer::Yes);
    testui::press(f, frmDisplayAdministrator::kRemove);
    entry = f.ListBox().List(4);
  }));
  EXPECT_TRUE(removeEnabled);
  EXPECT_EQ(writes(), (std::vector<kivsim::UserData::DisplayChunk>{{4, 0, 0, 0}}));
  EXPECT_EQ(messages->texts(), (QStringList{"Remove Display Number 5?", "Remove User Display Number 5 COMPLETED."}));
  EXPECT_EQ(entry, QStringLiteral("5 - "));
  EXPECT_EQ(userData->displayHead(4), nullptr);
}

// A user program's display: Remove and Download refuse; Ctrl+Delete asks,
// naming the program, and removes it.
TEST_F(DisplayAdministrator, UserProgramDisplaysGoOnlyWithCtrlDelete) {
  const QString display = writeFile(QStringLiteral("ok.dsp"), displayBytes(300));
  bool removeEnabled = true;
  ASSERT_TRUE(whileOpen("admin-960", [&](frmDisplayAdministrator& f) {
    f.ListBox().setListIndex(3);
    removeEnabled = f.cmdButton(frmDisplayAdministrator::kRemove).Enabled();
    // Remove is disabled, so no press reaches it: the command itself refuses as well.
    f.cmdButton_Click(frmDisplayAdministrator::kRemove);
    choose(f, *messages, display);
    testui::press(f, frmDisplayAdministrator::kDownload);
    EXPECT_TRUE(writes().empty());
    messages->queueAnswer(ui::Answer::Yes);
    f.Form_KeyUp(ui::key::Delete, 2);
    EXPECT_FALSE(f.mForceRemove);
  }));
  EXPECT_FALSE(removeEnabled);
  EXPECT_EQ(writes(), (std::vector<kivsim::UserData::DisplayChunk>{{3, 0, 0, 0}}));
  EXPECT_EQ(messages->texts(),
            (QStringList{"User Program Displays cannot be removed.", "User Program Displays cannot be overwritten.",
                         "Remove Display Number 4? It belongs to a user program.",
                         "Remove User Display Number 4 COMPLETED."}));
}

// A block refused part-way: the failure names the block, and nothing says COMPLETED.
TEST_F(DisplayAdministrator, ARefusedSecondBlockFailsAndSaysTheSlotIsIncomplete) {
  const QString display = writeFile(QStringLiteral("big.dsp"), displayBytes(500));
  ASSERT_TRUE(whileOpen("admin-960", [&](frmDisplayAdministrator& f) {
    f.ListBox().setListIndex(2);
    choose(f, *messages, display);
    userData->failDisplayWriteAt(1);
    messages->queueAnswer(ui::Answer::Yes);
    testui::press(f, frmDisplayAdministrator::kDownload);
  }));
  EXPECT_EQ(writes().size(), 2u);
  EXPECT_EQ(messages->texts(),
            (QStringList{"Download Display Number 3?",
                         "Download User Display 3 FAILED.\r\nBlock 2 of 3 was not written: display number 3 now holds "
                         "an incomplete display."}));
}

// A failed flash read leaves used and free empty and gives no estimate.
TEST_F(DisplayAdministrator, AFailedFlashReadShowsNoEstimate) {
  const QString display = writeFile(QStringLiteral("ok.dsp"), displayBytes(300));
  connectPersona(QStringLiteral("admin-237"), QString());
  userData->failFlashRead(true);
  QString used, estimate, size;
  testui::whenShown<frmDisplayAdministrator>([&](frmDisplayAdministrator& f) {
    choose(f, *messages, display);
    used = f.lblValue(frmDisplayAdministrator::kBytesUsed).Caption();
    size = f.lblValue(frmDisplayAdministrator::kDownloadSize).Caption();
    estimate = f.lblValue(frmDisplayAdministrator::kBytesRemaining).Caption();
    testui::press(f, frmDisplayAdministrator::kClose);
  });
  ScreenForm* slot = registry.form(kSlotDisplayAdministrator);
  ASSERT_NE(slot, nullptr);
  slot->setParentView(view);
  slot->ShowTheForm(0, 1);
  EXPECT_EQ(used, QString());
  EXPECT_EQ(size, QStringLiteral("300"));
  EXPECT_EQ(estimate, QString());
}

// The devices that store displays slowly get five seconds after a change.
TEST_F(DisplayAdministrator, TheOlderTypesWaitFiveSecondsAfterAChange) {
  struct Case {
    const char* persona;
    bool waits;
  };
  for (const Case& c : {Case{"admin-233", true}, Case{"admin-237", true}, Case{"admin-960", false}}) {
    SCOPED_TRACE(c.persona);
    qint64 took = 0;
    ASSERT_TRUE(whileOpen(c.persona, [&](frmDisplayAdministrator& f) {
      f.ListBox().setListIndex(4);
      messages->queueAnswer(ui::Answer::Yes);
      const qint64 at = app::msecs();
      testui::press(f, frmDisplayAdministrator::kRemove);
      took = app::msecs() - at;
    }));
    EXPECT_EQ(messages->texts().value(1), QStringLiteral("Remove User Display Number 5 COMPLETED."));
    EXPECT_EQ(took >= 5000, c.waits) << took;
  }
}

TEST_F(DisplayAdministrator, AReadOnlyWindowChangesNothing) {
  ASSERT_TRUE(whileOpen(
      "admin-960",
      [&](frmDisplayAdministrator& f) {
        f.ListBox().setListIndex(4);
        testui::press(f, frmDisplayAdministrator::kRemove);
      },
      true));
  EXPECT_TRUE(writes().empty());
  ASSERT_EQ(messages->texts().size(), 1);
  EXPECT_TRUE(messages->texts()[0].contains(QStringLiteral("read-only")));
}

}  // namespace
