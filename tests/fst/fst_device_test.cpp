// The FST editor's work on a connected device, against the simulated FST
// personas of device types 2, 6, 10 and 15 (FST 1 running, FST 2 stopped):
// the read-back onto a page, the download in each device group's order with
// its questions and refusals, and the clears by device group.
#include "fst_build_fixture.h"

#include "app/timer.h"
#include "common/dialog_shown_wait.h"
#include "fst/fst_device_ops.h"
#include "fst/fst_dialogs.h"
#include "sim_refusals.h"
#include "common/press.h"

#include <QAction>

using namespace fsttest;

namespace {

using testui::whenShown;

void answerDetails(bool ok) {
  whenShown<frmFstDetails>([ok](frmFstDetails& d) {
    d.TextBox(0).setText(QStringLiteral("V3"));
    d.TextBox(1).setText(QStringLiteral(" New logic "));
    testui::press(d, ok ? 0 : 1);
  });
}

const QString kStopQuestion = QStringLiteral("Can't download FST while it is running.\r\nDo you want to stop the FST?");
const QString kStartQuestion = QStringLiteral("FST download completed.\r\nDo you want to start the FST?");

class FstDevice : public FstBuild {
 protected:
  // The write log without the older controllers' chunk addresses.
  QStringList log() const {
    QStringList out;
    for (const QString& l : fsts.writeLog()) {
      const QStringList words = l.split(QLatin1Char(' '));
      const bool code = words.size() > 2 && words[0] == QLatin1String("164") && words[2].toInt() >= 254;
      out << (code ? QStringLiteral("164 code") : l);
    }
    out.removeDuplicates();
    return out;
  }
  // The page's steps for a download.
  void steps() {
    write({{"LOOP", "SQR", nullptr, nullptr}, {nullptr, "GO", "LOOP", nullptr}});
  }
};

// Read From Device: the texts, the decoded steps, the comments kept.
TEST_F(FstDevice, ReadBackDecodesTheDevicesFst) {
  for (const char* persona : {"452-fst", "960-fst", "237-fst", "960l-fst"}) {
    SCOPED_TRACE(persona);
    connect(persona);
    model().setCell(0, 2, fst::kColComment, QStringLiteral("kept"));
    model().page(0).changed = false;
    ASSERT_TRUE(editor->button(1)->isEnabled());
    editor->button(1)->trigger();
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(cell(1, fst::kColLabel).trimmed(), QStringLiteral("START"));
    EXPECT_EQ(cell(1, fst::kColCmd), QStringLiteral("VAL"));
    EXPECT_EQ(cell(1, fst::kColArg1), QStringLiteral("2000"));
    EXPECT_EQ(cell(2, fst::kColCmd), QStringLiteral("SQR"));
    EXPECT_EQ(cell(2, fst::kColComment), QStringLiteral("kept"));
    EXPECT_EQ(cell(3, fst::kColCmd), QStringLiteral("GO"));
    EXPECT_EQ(cell(4, fst::kColCmd), QStringLiteral("END"));
    EXPECT_EQ(editor->FstVersion(1), QStringLiteral("V1.00"));
    EXPECT_EQ(editor->FstDescription(1), QStringLiteral("Pump control"));
    EXPECT_TRUE(editor->Caption().endsWith(QStringLiteral("(from Device)")));
  }
}

// A code read that fails keeps the texts read before it.
TEST_F(FstDevice, ReadBackWithAFailingCodeRead) {
  connect("960-fst");
  fsts.refuseCodeOf(1);
  EXPECT_FALSE(editor->ReadFstFromKiv(1));
  EXPECT_EQ(messages->texts().join(QLatin1Char('|')), QStringLiteral("Read FST from device FAILED."));
  EXPECT_EQ(editor->FstDescription(1), QStringLiteral("Pump control"));

  // A reply that brings no code is said once, with what was wrong with it.
  fsts.refuseCodeOf(0);
  fsts.setCodeReplyLimit(0);
  messages->clear();
  EXPECT_FALSE(editor->ReadFstFromKiv(1));
  EXPECT_EQ(messages->texts().join(QLatin1Char('|')),
            QStringLiteral("Read FST from device FAILED.\r\nThe FST code reply holds no code at offset 0."));
}

// Download of the running FST 1: stopped after the Yes, written in the
// group's order, started after the second Yes; the texts confirmed.
TEST_F(FstDevice, DownloadWritesInTheGroupsOrder) {
  struct Case {
    const char* persona;
    QStringList writes;
  };
  const Case cases[] = {
      {"960-fst", {"FST 1 parameter 24 = 0", "80 FST 1 size N", "80 FST 1 texts", "80 FST 1 code at 0 count N",
                   "FST 1 parameter 24 = 1"}},
      {"960l-fst", {"FST 1 parameter 24 = 0", "80 FST 1 size N", "80 FST 1 texts", "80 FST 1 code at 0 count N",
                    "FST 1 parameter 24 = 1"}},
      {"237-fst", {"FST 1 parameter 24 = 0", "80 FST 1 code at 0 count N", "80 FST 1 texts",
                   "FST 1 parameter 25 = N", "FST 1 parameter 24 = 1"}},
      {"452-fst", {"FST 1 parameter 24 = 0", "164 move FST 1", "162 FST 1 size N", "164 code", "164 at 212 count 16",
                   "164 at 20 count 8", "164 at 52 count 40", "FST 1 parameter 24 = 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.persona);
    connect(c.persona);
    steps();
    ASSERT_TRUE(editor->CompileFst());
    ASSERT_TRUE(editor->button(15)->isEnabled());
    fsts.clearWriteLog();
    messages->clear();
    answerDetails(true);
    messages->queueAnswer(ui::Answer::Yes);
    messages->queueAnswer(ui::Answer::Yes);
    editor->button(15)->trigger();
    EXPECT_EQ(messages->texts(), (QStringList{kStopQuestion, kStartQuestion}));
    QStringList expected = c.writes;
    expected.replaceInStrings(QStringLiteral("N"), QString::number(editor->FstCode().size()));
    EXPECT_EQ(log(), expected);
    EXPECT_EQ(fsts.runStatus(1), 1);
    EXPECT_EQ(fsts.fsts().at(1).code, editor->FstCode()) << fsts.writeLog().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(editor->FstDescription(1), QStringLiteral("New logic"));
    // Every download follows a compile.
    EXPECT_FALSE(editor->button(15)->isEnabled());
  }
}

// What ends a download before its writes: a stop declined, a Cancel in the
// details, compile errors, a device type without FST transfer.
TEST_F(FstDevice, DownloadsThatWriteNothing) {
  struct Case {
    const char* name;
    const char* persona;
    bool compiles;
    bool detailsOk;
    std::vector<ui::Answer> answers;
    QStringList messages;
  };
  const Case cases[] = {
      {"stop declined", "960-fst", true, true, {ui::Answer::No}, {kStopQuestion}},
      {"details cancelled", "960-fst", true, false, {}, {}},
      {"compile errors", "237-fst", false, true, {}, {"FST has errors. Download FAILED."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    connect(c.persona);
    write({{nullptr, c.compiles ? "SQR" : "XYZ", nullptr, nullptr}});
    if (c.compiles) {
      ASSERT_TRUE(editor->CompileFst());
    }
    fsts.clearWriteLog();
    messages->clear();
    if (c.compiles) answerDetails(c.detailsOk);
    for (ui::Answer a : c.answers) messages->queueAnswer(a);
    editor->DownloadFst();
    EXPECT_EQ(messages->texts(), c.messages);
    EXPECT_TRUE(fsts.writeLog().isEmpty()) << fsts.writeLog().join(QLatin1Char('|')).toStdString();
    // A running FST is left running; a Cancel keeps the texts as they were.
    EXPECT_EQ(fsts.runStatus(1), 1);
    if (!c.detailsOk) {
      EXPECT_TRUE(editor->FstDescription(1).isEmpty());
    }
  }
  connect("type7");
  write({{nullptr, "SQR", nullptr, nullptr}});
  messages->clear();
  editor->DownloadFst();
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Download FST is not implemented yet for device type 7.")});
}

// A write that fails stops the download there and says the FST is stopped;
// a failed code write says the code the device keeps is incomplete.
TEST_F(FstDevice, DownloadStopsAtTheFirstFailingWrite) {
  struct Case {
    int writesBefore;
    const char* message;
  };
  for (const Case& c : {Case{0, "Write FST code size FAILED."}, Case{1, "Write FST version information FAILED."},
                        Case{2, "Write FST code FAILED."}}) {
    SCOPED_TRACE(c.message);
    connect("960-fst");
    steps();
    ASSERT_TRUE(editor->CompileFst());
    fsts.failWriteAfter(c.writesBefore);
    fsts.clearWriteLog();
    messages->clear();
    answerDetails(true);
    messages->queueAnswer(ui::Answer::Yes);
    editor->DownloadFst();
    ASSERT_EQ(messages->texts().size(), 2);
    const QString incomplete =
        c.writesBefore == 2 ? QStringLiteral("\r\nThe FST code in the device is incomplete: download FST 1 again before you start it.")
                            : QString();
    EXPECT_EQ(messages->texts()[1], QString::fromLatin1(c.message) + QStringLiteral("\r\nFST 1 is stopped.") + incomplete);
    EXPECT_EQ(fsts.writeLog().size(), 1 + c.writesBefore);  // the stop and the writes before the failing one
    EXPECT_EQ(fsts.runStatus(1), 0);
  }
}

// On the older controllers the step of the code write that failed is said
// once, in one box with the stopped FST: the write shows nothing itself.
TEST_F(FstDevice, AnOlderControllersFailedStepIsSaidOnce) {
  connect("452-fst");
  steps();
  ASSERT_TRUE(editor->CompileFst());
  fsts.failWriteAfter(1);
  fsts.clearWriteLog();
  messages->clear();
  answerDetails(true);
  messages->queueAnswer(ui::Answer::Yes);
  editor->DownloadFst();
  ASSERT_EQ(messages->texts().size(), 2) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(messages->texts()[1],
            QStringLiteral("Write FST size FAILED.\r\nFST 1 in the device is incomplete.\r\nFST 1 is stopped."));
}

// The clears by device group, from the Clear menu: FST 2 of each persona.
TEST_F(FstDevice, ClearsByDeviceGroup) {
  struct Case {
    const char* persona;
    QStringList writes;
  };
  const Case cases[] = {
      {"452-fst", {"164 clear FST 2"}},
      {"960-fst", {"FST 2 parameter 24 = 0", "80 FST 2 size 0", "80 FST 2 texts"}},
      {"237-fst", {"FST 2 parameter 24 = 0", "80 FST 2 clear", "80 FST 2 texts"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.persona);
    connect(c.persona);
    QAction* item = editor->menuItem(QStringLiteral("mnuKill"), 1);
    ASSERT_TRUE(item && item->isEnabled());
    fsts.clearWriteLog();
    messages->clear();
    item->trigger();
    EXPECT_EQ(fsts.writeLog(), c.writes);
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Clear FST 2 completed.")});
    EXPECT_TRUE(fsts.fsts().at(2).code.isEmpty());
    messages->clear();
    EXPECT_TRUE(editor->ReadFstFromKiv(2));
    EXPECT_TRUE(cell(1, fst::kColCmd).isEmpty()) << "nothing left to read back";
  }
}

// A failing stop on the flagship series is shown; the clear goes on.
TEST_F(FstDevice, AFailingStopDoesNotEndTheClear) {
  connect("960-fst");
  sim->setFaultChooser(kivsim::refuseParameterWrites(96, 24));
  editor->ClearFst(2);
  EXPECT_EQ(messages->texts(),
            (QStringList{QStringLiteral("Set FST run status FAILED."), QStringLiteral("Clear FST 2 completed.")}));
  EXPECT_TRUE(fsts.fsts().at(2).code.isEmpty());
}

// A read-only editor neither downloads nor clears.
TEST_F(FstDevice, AReadOnlyEditorWritesNothing) {
  connect("960-fst");
  closeEditor();
  editor = new frmFstEditor;
  editor->mParentView = view;
  editor->mReadOnly = true;
  editor->Setup(false);
  write({{nullptr, "SQR", nullptr, nullptr}});
  messages->clear();
  fsts.clearWriteLog();
  editor->DownloadFst();
  editor->ClearFst(1);
  EXPECT_EQ(messages->texts().size(), 2);
  for (const QString& t : messages->texts()) EXPECT_TRUE(t.startsWith(QStringLiteral("This FST editor is read-only")));
  EXPECT_TRUE(fsts.writeLog().isEmpty());
  EXPECT_FALSE(editor->menuItem(QStringLiteral("mnuKill"), 0)->isEnabled());
}

}  // namespace
