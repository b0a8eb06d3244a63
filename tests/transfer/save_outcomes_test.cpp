// The outcomes of the save configuration window other than a plain
// completion: runs that fail or are cancelled leave no file and never
// replace an existing one; targets that are refused before the run; the
// Weights and Measures question; Start pressed again; and the hidden save
// into a file its caller prepared.
#include <QFile>
#include <functional>

#include "app/clock.h"
#include "app/timer.h"
#include "device/kiv_header.h"
#include "save_fixture.h"
#include "sim_keypad_personas.h"
#include "transfer/frm_save_config.h"
#include "transfer/save_configuration.h"
#include "transfer/transfer_services.h"
#include "ui/form_registry.h"
#include "runtime/line_break.h"
#include "common/press.h"

using namespace savetest;

namespace {

using rt::kCrLf;

// A file that cannot be opened gives an empty array, the same as an empty file, so a caller that
// must tell a missing file from an empty one also checks QFileInfo::exists().
QByteArray fileBytes(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The fatal assertion ends only this helper and not the test that called it. The bytes are written
// out when `f` is destroyed on return, so a save started afterwards meets the complete file.
void writeFile(const QString& file, const QByteArray& bytes) {
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// The members are public because the case tables reach them from lambdas through a plain
// SaveOutcomes&. Inside a TEST_F body, which is a derived class, protected members could not be
// used through such a reference.
class SaveOutcomes : public SaveTest {
 public:
  void SetUp() override {
    SaveTest::SetUp();
    startDevice(QStringLiteral("960"));
    fsts.setFst(1, {"V1", "One", QByteArray(300, 'x')});
    keypad.setDefinition(kivsim::keypadSiteImage());
    fillAndIdentify();
    file = path(QStringLiteral("out.960"));
  }

  // Shows the window in the command line's closing mode; `during` runs while it is shown.
  qint16 save(const std::function<void(frmSaveConfig&)>& during = {}, bool autoClose = true) {
    form = new frmSaveConfig();
    form->Load();
    ui::FormRef<frmSaveConfig> ref(form);
    // The callback is called before ShowTheForm(), on a window that is loaded but not yet run.
    // Whatever has to happen during the run must be put on a timer here, as the cases do with
    // app::singleShot().
    if (during) during(*form);
    const qint16 result = form->ShowTheForm(view, file, false, autoClose);
    form = nullptr;
    return result;
  }

  // Runs `action` once the window's run has started (its busy flag is up), so
  // that a fault meets the run and not the header read before it.
  void onceRunning(frmSaveConfig& f, std::function<void()> action) {
    ui::FormRef<frmSaveConfig> ref(&f);
    // The function is kept in a member because it passes itself on to the next timer; a local one
    // would be gone when that timer fires. Another call replaces it, so one fixture watches one
    // window at a time.
    poll_ = [this, ref, action] {
      if (!ref) return;
      if (!ref->busy()) {
        app::singleShot(10, [this] { poll_(); });
        return;
      }
      // No timer is armed past this point, so the action runs once for each watch. If the window
      // goes away before it is ever busy, the watch ends without running it.
      action();
    };
    app::singleShot(10, [this] { poll_(); });
  }

  // The status text is the caption of the control "Label" with index 3.
  QString lastStatusOf(frmSaveConfig& f) const { return f.control<ui::Label>(QStringLiteral("Label"), 3).Caption(); }

  QString file;
  frmSaveConfig* form = nullptr;

 private:
  std::function<void()> poll_;
};

// One row of the table below. An empty `message` is a demand of its own: the run must then end
// without showing any message.
struct FailedRun {
  const char* what;
  // Arranges the fault before the window is shown.
  std::function<void(SaveOutcomes&, frmSaveConfig&)> arrange;
  qint16 result;
  QString message;  // the message the run ends with (a prefix)
  bool existing;    // a file is at the target before the save
};

TEST_F(SaveOutcomes, RunsThatDoNotCompleteLeaveNoFileAndKeepAnExistingOne) {
  const std::vector<FailedRun> cases = {
      {"no reply for one point",
       [](SaveOutcomes& t, frmSaveConfig& f) {
         t.onceRunning(f, [&t] { t.sim->injectFault({kivsim::FaultKind::NoReply}, 40); });
       },
       kSaveFailed, QStringLiteral("Read device parameters FAILED for point type "), false},
      {"no reply for one point, over an existing file",
       [](SaveOutcomes& t, frmSaveConfig& f) {
         // The same fault as in the case before, now with a file at the target. The first case
         // shows that no file is made, this one that the old file survives.
         t.onceRunning(f, [&t] { t.sim->injectFault({kivsim::FaultKind::NoReply}, 40); });
       },
       kSaveFailed, QStringLiteral("Read device parameters FAILED for point type "), true},
      {"an empty point",
       [](SaveOutcomes& t, frmSaveConfig& f) {
         // This fault sits in the point store and not in the simulated line, and the run ends with
         // a different message than after a missing reply.
         t.onceRunning(f, [&t] { t.store->injectFault({kivsim::PointFaultKind::PartialReply, 0, 0, 0}, -1); });
       },
       kSaveFailed, QStringLiteral("GetPointData: Requested "), true},
      {"a cancel midway",
       [](SaveOutcomes&, frmSaveConfig& f) {
         ui::FormRef<frmSaveConfig> ref(&f);
         // The delay has to fall inside the run. If the run were over by then, the window would
         // already have closed, the press would be skipped and the result would not be
         // kSaveCancelled. The reference is captured by value because this timer outlives the
         // lambda that arms it.
         app::singleShot(1700, [ref] {
           if (ref) testui::press(*ref, 1);
         });
       },
       kSaveCancelled, QString(), true},
      {"FST code sizes that cannot be read",
       [](SaveOutcomes& t, frmSaveConfig& f) {
         // Past the preparation, parameter lists are asked only for the FSTs' code sizes.
         t.onceRunning(f, [&t] {
           // The replaced handler stays on the device after this case. The loop calls
           // installPointHandlers() before every run, so a case added below this one does not
           // start with it.
           t.device->setHandler(180, [](const QByteArray&) -> QByteArray { throw kivsim::ErrorAnswer{3}; });
         });
       },
       kSaveFailed, QStringLiteral("Read FST 1 code size - FAILED"), true},
      {"an FST whose code is refused", [](SaveOutcomes& t, frmSaveConfig&) { t.fsts.refuseCodeOf(1); }, kSaveFailed,
       QStringLiteral("Read FST 1 code - FAILED"), true},
  };
  // All cases share one fixture, so each pass first clears what the pass before may have left: the
  // file, the messages, the log entries, the faults and the refused FST.
  for (const FailedRun& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(file);
    if (c.existing) writeFile(file, "the configuration saved before");
    messages->clear();
    events.clear();
    sim->clearFaults();
    store->clearFaults();
    // Number 0 lifts the refusal: no FST is refused after it, as the completed save at the end of
    // TheCallersGetTheOutcome shows.
    fsts.refuseCodeOf(0);
    kivsim::installPointHandlers(*device, *store);
    ui::FormRef<frmSaveConfig> ref;
    const qint16 result = save([&](frmSaveConfig& f) {
      ref = &f;
      c.arrange(*this, f);
    });
    EXPECT_EQ(result, c.result);
    if (c.message.isEmpty()) {
      EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
    } else {
      ASSERT_FALSE(messages->texts().isEmpty());
      // filter() finds the text anywhere in a message, and exactly one message must hold it. Other
      // messages may stand beside it, but the same failure reported twice fails the check.
      EXPECT_TRUE(messages->texts().filter(c.message).size() == 1)
          << messages->texts().join(QLatin1Char('|')).toStdString();
    }
    EXPECT_EQ(QFileInfo::exists(file), c.existing);
    if (c.existing) {
      EXPECT_EQ(fileBytes(file), QByteArray("the configuration saved before"));
    }
    // strayFiles() also lists the target when it exists, so the expected list is either that one
    // name or empty. A working file left behind by the run would show up as a further entry.
    EXPECT_EQ(strayFiles(), c.existing ? QStringList{QStringLiteral("out.960")} : QStringList{});
    EXPECT_TRUE(events.entries().isEmpty()) << "only a completed save is logged";
    sim->clearFaults();
    store->clearFaults();
  }
}

TEST_F(SaveOutcomes, ADamagedKeypadDisplayIsSavedAsTheDeviceHoldsItAndWarnedAbout) {
  QByteArray damaged = kivsim::keypadSiteImage();
  // The image loses its last 10 bytes. The save must still complete and store exactly these
  // shortened bytes; the damage leads to a warning and not to a failure.
  damaged.chop(10);
  keypad.setDefinition(damaged);
  EXPECT_EQ(save(), kSaveCompleted);
  EXPECT_EQ(messages->texts(),
            QStringList{QStringLiteral("The device's keypad display\r\nis either corrupt or is not a valid Keypad Display file.")});
  // SQLite's hex() writes capital letters and QByteArray::toHex() small ones, hence toUpper()
  // before the comparison.
  EXPECT_EQ(rows(file, QStringLiteral("SELECT hex(Data) FROM tKivKeypadDisplay")).value(0),
            QStringList{QString::fromLatin1(damaged.toHex().toUpper())});
}

TEST_F(SaveOutcomes, TheCancelledRunSaysSoOnTheStatusLine) {
  ui::FormRef<frmSaveConfig> ref;
  QString seen;
  QColor colour;
  const qint16 result = save(
      [&](frmSaveConfig& f) {
        ref = &f;
        app::singleShot(1700, [&] {
          // The same button is pressed twice in this test. Here it cancels the running save; at
          // 60000 it closes the window, which has stayed open because `autoClose` is false.
          if (ref) testui::press(*ref, 1);
        });
        // The interactive window stays after the run: read it, then close it.
        app::singleShot(60000, [&] {
          if (!ref) return;
          // The text and colour are copied out before the press, since the window is not to be
          // used once it has been closed. The checks after save() work on these copies.
          seen = lastStatusOf(*ref);
          colour = ref->statusColour();
          testui::press(*ref, 1);
        });
      },
      false);
  EXPECT_EQ(result, kSaveCancelled);
  EXPECT_EQ(seen, QStringLiteral("Save configuration CANCELLED."));
  EXPECT_EQ(colour, QColor(255, 255, 0));
  EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_F(SaveOutcomes, RefusedTargetsFailBeforeAnyRun) {
  struct Refused {
    const char* what;
    std::function<QString(SaveOutcomes&)> target;  // makes the target, gives its path
    QString verb;                                  // before the path
    QString message;                               // after the path
  };
  // The verb depends on whether something is already at the target: "overwrite" for the folder and
  // the read-only file, "create" for the two paths where nothing exists.
  const QString overwrite = QStringLiteral("Can't overwrite ");
  const QString create = QStringLiteral("Can't create ");
  // The folder case must stay first: it returns t.file, which is still out.960 only until the loop
  // puts another case's target there. In the last case 4,996 letters and the 4 characters of
  // ".960" make a name of 5,000.
  const std::vector<Refused> cases = {
      {"a folder of the target's name",
       [](SaveOutcomes& t) {
         QDir(t.dir.path()).mkdir(QStringLiteral("out.960"));
         return t.file;
       },
       overwrite, QStringLiteral("because it is a folder.")},
      // Read-only by its permissions, whatever rights the tests run with.
      {"a read-only file",
       [](SaveOutcomes& t) {
         const QString p = t.path(QStringLiteral("kept.960"));
         QFile f(p);
         EXPECT_TRUE(f.open(QIODevice::WriteOnly));
         f.write("older");
         f.close();
         QFile::setPermissions(p, QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther);
         return p;
       },
       overwrite, QStringLiteral("because the file is currently read-only.")},
      {"a folder that does not exist", [](SaveOutcomes& t) { return t.path(QStringLiteral("missing/out.960")); },
       create, QStringLiteral("because the path is invalid or not found.")},
      {"a name of 5,000 characters",
       [](SaveOutcomes& t) { return t.path(QString(4996, QLatin1Char('n')) + QStringLiteral(".960")); }, create,
       QStringLiteral("because the path is too long.")},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.what);
    messages->clear();
    file = c.target(*this);
    // For a folder or a missing path this stays empty and is not compared later; only the
    // read-only file has contents that could be lost.
    const QByteArray before = QFileInfo(file).isFile() ? fileBytes(file) : QByteArray();
    // The requests of the setup are dropped here, so the check below that none were sent speaks of
    // this save alone.
    sim->clearRequests();
    ui::FormRef<frmSaveConfig> ref;
    QString seen;
    // The window shows the failure with its Close button even in a closing mode.
    const qint16 result = save([&](frmSaveConfig& f) {
      ref = &f;
      // The refusal leaves the window open, and save() returns only once this press closes it.
      // That is why the result is kSaveCancelled although the status line says FAILED.
      app::singleShot(5000, [&] {
        if (!ref) return;
        seen = lastStatusOf(*ref);
        testui::press(*ref, 1);
      });
    });
    EXPECT_EQ(result, kSaveCancelled) << "closed with the Close button";
    EXPECT_EQ(seen, QStringLiteral("Save configuration FAILED."));
    EXPECT_EQ(messages->texts(), QStringList{c.verb + file + kCrLf + c.message});
    EXPECT_TRUE(sim->requests().isEmpty()) << "nothing is read from the device";
    if (c.verb == overwrite && QFileInfo(file).isFile()) {
      EXPECT_EQ(fileBytes(file), before);
    }
  }
  // The folder out.960 still exists at this point but is not expected in the list, which names
  // files only.
  EXPECT_EQ(strayFiles(), QStringList{QStringLiteral("kept.960")});
}

// The same refused target in the command line's closing mode: with a display
// the failure is asked and the window waits for its Close button; with
// nobody to answer, the failure goes to the error stream and the window
// closes at once.
TEST_F(SaveOutcomes, AFailureWaitsForAPersonOnlyWhenOneCanAnswer) {
  file = path(QStringLiteral("missing/out.960"));
  const QString failure = QStringLiteral("Can't create ") + file + kCrLf +
                          QStringLiteral("because the path is invalid or not found.");
  ui::FormRef<frmSaveConfig> ref;
  bool stillOpen = false;
  const qint16 asked = save([&](frmSaveConfig& f) {
    ref = &f;
    app::singleShot(3000, [&] {
      // Visible at 3000 although `autoClose` is true: the failure overrides the closing mode while
      // somebody can answer.
      stillOpen = ref && ref->isVisible();
      if (ref) testui::press(*ref, 1);
    });
  });
  EXPECT_TRUE(stillOpen) << "the window waits for the person";
  EXPECT_EQ(asked, kSaveCancelled);
  EXPECT_EQ(messages->texts(), QStringList{failure});

  messages->clear();
  auto unattended = std::make_shared<ui::UnattendedInteraction>();
  // From here on questions go to an object that answers for nobody, and `messages` records nothing
  // until it is put back after the save.
  ui::setInteraction(unattended);
  ::testing::internal::CaptureStderr();
  // Only a window that waited is closed here (the guard of a hang, not a measure).
  auto waited = std::make_shared<bool>(false);
  const qint16 result = save([&](frmSaveConfig& f) {
    ui::FormRef<frmSaveConfig> late(&f);
    // The window is expected to close at once, so this timer may still be pending when save()
    // returns. It therefore holds its own shared flag and form reference and no reference to a
    // local variable.
    app::singleShot(3000, [waited, late] {
      if (!late || !late->isVisible()) return;
      *waited = true;
      testui::press(*late, 1);
    });
  });
  const std::string said = ::testing::internal::GetCapturedStderr();
  ui::setInteraction(messages);
  // The same refusal as above, but with no press of Close the failure itself is the result,
  // kSaveFailed and not kSaveCancelled.
  EXPECT_EQ(result, kSaveFailed);
  EXPECT_FALSE(*waited) << "nothing waited";
  EXPECT_TRUE(messages->texts().isEmpty());
  EXPECT_NE(said.find("because the path is invalid or not found."), std::string::npos) << said;
  EXPECT_NE(said.find(file.toStdString()), std::string::npos) << said;
  EXPECT_EQ(strayFiles(), QStringList{});
}

TEST_F(SaveOutcomes, AFileOpenInAViewIsNeverTheTarget) {
  // A real save comes first because openFile() needs a valid configuration file to give a reader.
  ASSERT_EQ(save(), kSaveCompleted);
  const QByteArray before = fileBytes(file);
  Opened opened = openFile(file);
  ASSERT_TRUE(opened.reader);
  messages->clear();
  ui::FormRef<frmSaveConfig> ref;
  const qint16 result = save([&](frmSaveConfig& f) {
    ref = &f;
    app::singleShot(5000, [&] {
      if (ref) testui::press(*ref, 1);
    });
  });
  EXPECT_EQ(result, kSaveCancelled);
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Can't overwrite ") + file + kCrLf +
                                           QStringLiteral("because the file is currently open.")});
  // The reader is released before the bytes are compared, so the file is read back with no view
  // holding it.
  opened = {};
  EXPECT_EQ(fileBytes(file), before);
}

TEST_F(SaveOutcomes, StartPressedAgainSavesAFreshFileAndTheWindowStaysUntilClosed) {
  ui::FormRef<frmSaveConfig> ref;
  int runs = 0;
  // This polls until the window is idle. The first idle moment counts as run 1 and presses Start,
  // the second as run 2 and presses Close. The references to local variables hold because save()
  // does not return before that last press.
  std::function<void()> again = [&] {
    if (!ref) return;
    if (ref->busy()) return app::singleShot(1000, again);
    if (++runs == 1) {
      testui::press(*ref, 0);
      app::singleShot(1000, again);
    } else {
      testui::press(*ref, 1);
    }
  };
  const qint16 result = save(
      [&](frmSaveConfig& f) {
        ref = &f;
        app::singleShot(3000, again);
      },
      false);
  EXPECT_EQ(result, kSaveCompleted);
  EXPECT_EQ(runs, 2);
  // A second run that added to the first one's file would give 2 header rows here.
  EXPECT_EQ(count(file, QStringLiteral("tConfigHeader")), 1) << "each run writes a whole file of its own";
  EXPECT_EQ(count(file, QStringLiteral("tKivHeader")), 1);
  EXPECT_EQ(strayFiles(), QStringList{QStringLiteral("out.960")});
  // Two completed runs make four entries, so each run logs two.
  EXPECT_EQ(events.entries().size(), 4u) << "each completed run is logged";
}

class WeightsAndMeasures : public SaveOutcomes {
 public:
  // SaveTest::SetUp() is called directly, passing over the one of SaveOutcomes, because the device
  // must be started as "960l" and not as "960". The FST and the keypad image of SaveOutcomes are
  // therefore not set up here; its save() and `file` are still used.
  void SetUp() override {
    SaveTest::SetUp();
    startDevice(QStringLiteral("960l"));
    fillAndIdentify();
    file = path(QStringLiteral("out.960"));
  }
};

TEST_F(WeightsAndMeasures, TheSwitchOnAsksAndNoSavesNothing) {
  setNumber(91, 0, 51, 1);
  const QString question =
      QStringLiteral("The Weights and Measures Switch is currently ON.") + kCrLf +
      QStringLiteral("This may result in issues downloading this configuration to other units in the future.") + kCrLf +
      QStringLiteral("Do you want to continue?");
  // No has to come before Yes: the file made by the Yes pass would break the check that No leaves
  // none.
  for (ui::Answer answer : {ui::Answer::No, ui::Answer::Yes}) {
    SCOPED_TRACE(answer == ui::Answer::Yes ? "yes" : "no");
    messages->clear();
    messages->queueAnswer(answer);
    sim->clearRequests();
    const qint16 result = save();
    ASSERT_EQ(messages->messages.size(), 1u);
    EXPECT_EQ(messages->messages[0].text, question);
    EXPECT_EQ(messages->messages[0].title, QStringLiteral("Confirm Save Configuration"));
    EXPECT_EQ(messages->messages[0].defaultButton, 2);
    if (answer == ui::Answer::No) {
      EXPECT_EQ(result, kSaveCancelled);
      EXPECT_FALSE(QFileInfo::exists(file));
      // Byte 4 is compared as unsigned. Where char is signed, 167 would read as -89, never equal
      // 167, and the check would pass whatever was sent.
      for (const QByteArray& r : sim->requests()) EXPECT_NE(static_cast<std::uint8_t>(r[4]), 167);
    } else {
      EXPECT_EQ(result, kSaveCompleted);
      EXPECT_TRUE(QFileInfo::exists(file));
    }
  }
  EXPECT_EQ(strayFiles(), QStringList{QStringLiteral("out.960")});
}

TEST_F(SaveOutcomes, TheHiddenSaveFillsTheFileItsCallerPrepared) {
  // The configuration print's way: a template copy with header rows, the header given to the form.
  KivReadWriteSupport::KivHeaderRecord header;
  ASSERT_TRUE(KivReadWriteSupport::GetKivHeader(*view, header).ok());
  // The order matters: the file must exist before SaveKivHeader() adds its row, and that call sets
  // `id`, which GetConfiguration() then needs to tie its own rows to this header.
  KivReadWriteSupport::CreateDataFile(file);
  qint32 id = 0;
  ASSERT_TRUE(KivReadWriteSupport::SaveKivHeader(*view, file, header, id).ok());
  KivReadWriteSupport::KivHeaderRecord printed = header;
  // The operator is changed only in the copy handed to the form. Finding PRN in tConfigHeader
  // below proves that the row came from ReportHeader() and not from the header already in the
  // file.
  printed.Operator = QStringLiteral("PRN");

  auto* hidden = new frmSaveConfig();
  hidden->ReportHeader(printed);
  EXPECT_TRUE(hidden->GetConfiguration(view, file, id, {91, 96}));
  // The list must match exactly, so a point type saved without being asked for fails the check
  // just as a missing one does.
  EXPECT_EQ(rows(file, QStringLiteral("SELECT DISTINCT PointType FROM tConfigData ORDER BY PointType")),
            (QList<QStringList>{{QStringLiteral("91")}, {QStringLiteral("96")}}));
  EXPECT_EQ(rows(file, QStringLiteral("SELECT Operator, KivHeaderID FROM tConfigHeader")).value(0),
            (QStringList{QStringLiteral("PRN"), QString::number(id)}));
  EXPECT_EQ(count(file, QStringLiteral("tFST")), 1);
  EXPECT_TRUE(events.entries().isEmpty()) << "the hidden save is not logged";

  // The print's Cancel: the point types stop, the rest is still saved.
  QFile::remove(file);
  // A new file and a new form are used, so the counts below belong to the cancelled save alone.
  KivReadWriteSupport::CreateDataFile(file);
  ASSERT_TRUE(KivReadWriteSupport::SaveKivHeader(*view, file, header, id).ok());
  hidden = new frmSaveConfig();
  hidden->ReportHeader(printed);
  ui::FormRef<frmSaveConfig> ref(hidden);
  // The timer is armed before the call and fires while GetConfiguration() is at work, early enough
  // that no row of tConfigData is written. The call still returns true, and the displays and the
  // FST are saved.
  app::singleShot(1, [ref] {
    if (ref) ref->m_AskedToCancel(true);
  });
  EXPECT_TRUE(hidden->GetConfiguration(view, file, id, {91, 96}));
  EXPECT_EQ(count(file, QStringLiteral("tConfigData")), 0);
  EXPECT_EQ(count(file, QStringLiteral("tKivDisplay")), 246);
  EXPECT_EQ(count(file, QStringLiteral("tFST")), 1);
}

}  // namespace

namespace {

// The window of a save now shown, if any.
frmSaveConfig* shownSaveWindow() { return ui::loadedFormAs<frmSaveConfig>(QStringLiteral("frmSaveConfig")); }

TEST_F(SaveOutcomes, TheCallersGetTheOutcome) {
  // The main window's save: the window stays after the run until the user closes it.
  int closes = 0;
  std::function<void()> closeWhenDone = [&] {
    frmSaveConfig* f = shownSaveWindow();
    // Being idle is not enough, because the window is idle before its run starts as well. Only the
    // caption ending in "COMPLETED." tells that the run is over.
    if (f && !f->busy() &&
        f->control<ui::Label>(QStringLiteral("Label"), 3).Caption().endsWith(QLatin1String("COMPLETED."))) {
      ++closes;
      EXPECT_EQ(f->statusColour(), QColor(0, 255, 0));
      const ui::ProgressBar& bar = f->control<ui::ProgressBar>(QStringLiteral("ProgressBar"));
      EXPECT_EQ(bar.Value(), bar.Max());
      EXPECT_GT(bar.Max(), 20) << "one step per point and per FST";
      EXPECT_EQ(f->control<ui::CommandButton>(QStringLiteral("cmdButton"), 1).Caption(), QStringLiteral("&Close"));
      testui::press(*f, 1);
      return;
    }
    app::singleShot(500, closeWhenDone);
  };
  app::singleShot(500, closeWhenDone);
  EXPECT_TRUE(TransferShellServices().saveConfiguration(view, file));
  // One press was needed, so the window did wait for the user and did not close by itself.
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(QFileInfo::exists(file));

  // The command line's save closes its window by itself.
  messages->clear();
  // No timer presses Close for this save. If the window stayed open, the call would not return.
  EXPECT_TRUE(TransferShellServices().saveConfigurationFromCommandLine(view, path(QStringLiteral("auto.960"))));
  EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("auto.960"))));
  EXPECT_EQ(shownSaveWindow(), nullptr);

  // A firmware update's save that fails: the caller's message, and no change of the device.
  messages->clear();
  fsts.refuseCodeOf(1);
  EXPECT_FALSE(saveBeforeDeviceChange(view, path(QStringLiteral("before-update.960")), false));
  ASSERT_FALSE(messages->texts().isEmpty());
  // Only the last message is compared: the run reports the refused FST code first, and the caller
  // adds its own message after it.
  EXPECT_EQ(messages->texts().last(), QStringLiteral("Save device configuration FAILED."));
  EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("before-update.960"))));
  EXPECT_EQ(shownSaveWindow(), nullptr) << "the update's save closes its window";

  // The hardware upgrade's save that completes.
  fsts.refuseCodeOf(0);
  messages->clear();
  EXPECT_TRUE(saveBeforeDeviceChange(view, path(QStringLiteral("upgrade.960")), true));
  EXPECT_TRUE(messages->texts().isEmpty());
  EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("upgrade.960"))));
}

}  // namespace

namespace {

TEST_F(SaveOutcomes, AWindowWithARunningSaveIsNotClosed) {
  ui::FormRef<frmSaveConfig> ref;
  bool refused = false;
  const qint16 result = save([&](frmSaveConfig& f) {
    ref = &f;
    app::singleShot(1700, [&] {
      // Unload() is called first and `ref` is tested after it, so the flag is set only when the
      // call reports a refusal and the window still exists. If the run were already over, the flag
      // would stay false and the test would fail.
      if (ref && ref->busy()) refused = !ref->Unload() && ref;
    });
  });
  EXPECT_TRUE(refused);
  EXPECT_EQ(result, kSaveCompleted) << "the run went on";
  EXPECT_TRUE(QFileInfo::exists(file));
}

// Built on SaveTest and not on SaveOutcomes, whose SetUp() would already have started a 960.
class SaveDisplays : public SaveTest {};

TEST_F(SaveDisplays, A237WithSevenUserProgramsKeepsNinetyDisplaySlots) {
  startDevice(QStringLiteral("237"), {{94, 7}});
  fillAndIdentify();
  const QString file = path(QStringLiteral("237.960"));
  ASSERT_EQ(saveConfigurationFile(view, file, SaveCaller::CommandLine), kSaveCompleted)
      << messages->texts().join(QLatin1Char('|')).toStdString();
  // The three values are checked together: 90 rows numbered from 0 to 89 leave no gap, unless a
  // number were there twice.
  EXPECT_EQ(
      rows(file, QStringLiteral("SELECT count(*), min(DisplayNumber), max(DisplayNumber) FROM tKivDisplay")).value(0),
      (QStringList{QStringLiteral("90"), QStringLiteral("0"), QStringLiteral("89")}));
}

}  // namespace
