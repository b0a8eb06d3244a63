// The termination board wizard of the Marlix 233 against simulated 233s
// identified under an online view: the whole run (save, firmware, the user's
// steps, flash clear, cold start, reconnect and restore), the "2.00" question,
// steps that do not complete, Retry and Cancel of the reconnect, a restore the
// device refuses (its file kept), the flash clear's wipe, a second click
// while a step runs, a user without write access, and the steps' layout.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <functional>
#include <utility>
#include <vector>

#include "app/program_session.h"
#include "common/layout_check.h"
#include "common/page_sheet.h"
#include "db/scratch.h"
#include "dictionary/databases.h"
#include "firmware/firmware_form_fixture.h"
#include "firmware/frm_upgrade_hardware_233.h"
#include "firmware/small_image_builder.h"
#include "kiv_sim.h"
#include "sim_firmware_small.h"
#include "sim_points.h"
#include "sim_refusals.h"

namespace {

using testfw::Image233;

const QString kUnableToConnect = QStringLiteral("Unable to connect to the device.");

// A person who answers the boxes whose text holds a key with the answer
// given for it (each once, in order), and every other box with its first button.
class Person : public ui::ScriptedInteraction {
 public:
  ui::Answer messageBox(const ui::Message& m) override {
    if (whileShown) whileShown(m);
    for (auto it = replies.begin(); it != replies.end(); ++it)
      if (m.text.contains(it->first)) {
        answers.push_front(it->second);
        replies.erase(it);
        break;
      }
    return ScriptedInteraction::messageBox(m);
  }
  std::vector<std::pair<QString, ui::Answer>> replies;
  std::function<void(const ui::Message&)> whileShown;
};

class UpgradeHardwareTest : public testfw::OnlineFormTest<frmUpgradeHardware_233> {
 protected:
  void SetUp() override {
    OnlineFormTest::SetUp();
    person = std::make_shared<Person>();
    messages = person;
    ui::setInteraction(person);
    // The firmware update's write level, as the start-up loads it from the
    // security database's defaults.
    app::session().setScreenAccess(1, frmUpgradeHardware_233::kWriteScreenFunction, 3);
  }
  void connect(const QString& persona) {
    startIdentified(persona);
    if (HasFatalFailure()) return;
    update = kivsim::smallFirmwareUpdateOf(*device);
    ASSERT_TRUE(update);
    kivsim::watchParameterLists(
        *device, *store,
        [this](const kivsim::WrittenValue& w) {
          if (w.pointType == 13 && (w.parameter == 11 || w.parameter == 15))
            commands.emplace_back(w.parameter, static_cast<int>(static_cast<quint8>(w.value.at(0))));
        },
        [](const kivsim::ReadParameter&) {});
    sim->clearRequests();
    messages->clear();
  }
  void openWizard() {
    auto* f = new frmUpgradeHardware_233();
    f->mParentView = view;
    form = f;
    f->Show(false);
  }
  void next(int times = 1) {
    for (int i = 0; i < times; ++i) {
      ASSERT_TRUE(form);
      form->cmdButton_Click(frmUpgradeHardware_233::kNextButton);
    }
  }
  // The firmware image the firmware step is given.
  void offerImage() {
    const QString image = path(QStringLiteral("image.bin"));
    ASSERT_TRUE(testfw::writeFile(image, Image233{}.bytes()));
    messages->queueFileName(image);
  }
  // From step 1 to step 6, the firmware already supporting the board.
  void upToTheBoardChange() {
    person->replies.push_back({QStringLiteral("Do you want to update firmware?"), ui::Answer::No});
    next(2);
    ASSERT_TRUE(form);
    ASSERT_EQ(form->mCurrentStep(), 4) << texts().toStdString();
    next(2);
    ASSERT_EQ(form->mCurrentStep(), 6);
    commands.clear();
    messages->clear();
  }
  QStringList scratchFiles() const {
    return QDir(db::scratchFolder()).entryList({QStringLiteral("cfg*.tmp")}, QDir::Files);
  }
  bool nextEnabled() const { return form->cmdButton(frmUpgradeHardware_233::kNextButton).Enabled(); }
  bool onlyThisStepHighlighted(int step) const {
    for (int s = 1; s <= frmUpgradeHardware_233::kSteps; ++s)
      if (form->isHighlighted(s) != (s == step)) return false;
    return true;
  }

  std::shared_ptr<Person> person;
  std::shared_ptr<kivsim::SmallFirmwareUpdate> update;
  std::vector<std::pair<int, int>> commands;  // (13's parameter, value) as the device took them
};

const std::vector<std::pair<int, int>> kClearThenColdStart{{11, 1}, {15, 6}};

// Firmware before "2.00" is updated without a question; the configuration
// lives in the private folder until the restore has brought it back, after
// the flash clear wiped it and the cold hard start.
TEST_F(UpgradeHardwareTest, TheWholeUpgradeBringsTheConfigurationBack) {
  connect(QStringLiteral("fw-233-1.20"));
  const QByteArray softPointTag = store->value(17, 0, 0);
  ASSERT_NE(softPointTag.count('\0'), softPointTag.size()) << "the persona tags its soft points";
  offerImage();
  openWizard();
  EXPECT_EQ(form->Caption(), QStringLiteral("Upgrade Hardware"));
  EXPECT_EQ(form->mCurrentStep(), 1);
  EXPECT_TRUE(onlyThisStepHighlighted(1));

  next();
  EXPECT_TRUE(onlyThisStepHighlighted(2));
  EXPECT_TRUE(texts().contains(QStringLiteral("Save device configuration COMPLETED."))) << texts().toStdString();
  const QString temp = form->mTempConfigFile();
  EXPECT_EQ(QFileInfo(temp).absolutePath(), QFileInfo(db::scratchFolder()).absoluteFilePath());
  EXPECT_TRUE(QFileInfo(temp).fileName().startsWith(QStringLiteral("cfg")));
  EXPECT_TRUE(temp.endsWith(QStringLiteral(".tmp")));
  EXPECT_GT(QFileInfo(temp).size(), 0);

  next();
  EXPECT_TRUE(onlyThisStepHighlighted(3));
  EXPECT_FALSE(texts().contains(QStringLiteral("Do you want to update firmware?"))) << texts().toStdString();
  EXPECT_TRUE(texts().contains(QStringLiteral("Firmware Update COMPLETED."))) << texts().toStdString();
  EXPECT_EQ(update->restarts, 1);
  EXPECT_TRUE(statusTexts().contains(QStringLiteral("Updating device firmware...")));

  // The user's own steps send nothing.
  sim->clearRequests();
  next(3);
  EXPECT_TRUE(onlyThisStepHighlighted(6));
  EXPECT_TRUE(requestOpcodes().isEmpty());
  EXPECT_TRUE(nextEnabled());

  const int restartsBefore = device->restartCount();
  messages->clear();
  next();
  ASSERT_TRUE(form);
  EXPECT_EQ(form->mCurrentStep(), 7);
  EXPECT_TRUE(onlyThisStepHighlighted(7));
  EXPECT_EQ(commands, kClearThenColdStart);
  // The cold hard start, then the one the restore's history sizes need on a wiped device.
  EXPECT_EQ(device->restartCount(), restartsBefore + 2);
  EXPECT_TRUE(texts().endsWith(QStringLiteral("Hardware Upgrade COMPLETED."))) << texts().toStdString();
  EXPECT_FALSE(texts().contains(kUnableToConnect));
  for (const char* text : {"Clearing Flash Memory...", "Performing Cold Hard Start...", "Trying to reconnect..."})
    EXPECT_TRUE(statusTexts().contains(QLatin1String(text))) << text;
  EXPECT_EQ(store->value(17, 0, 0), softPointTag) << "the restore wrote the saved configuration back";
  EXPECT_FALSE(QFileInfo::exists(temp));
  EXPECT_TRUE(form->mTempConfigFile().isEmpty());
  EXPECT_TRUE(form->keptConfigFile().isEmpty());
  EXPECT_FALSE(nextEnabled());

  form->cmdButton_Click(frmUpgradeHardware_233::kDoneButton);
  EXPECT_FALSE(form);
}

// From "2.00" on the user is asked; No goes on with step 4 without an update.
TEST_F(UpgradeHardwareTest, TheSmartBoardFirmwareIsUpdatedOnlyWhenAsked) {
  struct Case {
    const char* persona;
    ui::Answer answer;
  };
  for (const Case& c : {Case{"fw-233-2.00", ui::Answer::No}, Case{"fw-233-2.00", ui::Answer::Yes},
                        Case{"fw-233-board-2.12", ui::Answer::No}}) {
    const QString persona = QString::fromLatin1(c.persona);
    connect(persona);
    offerImage();
    person->replies.push_back({QStringLiteral("Do you want to update firmware?"), c.answer});
    openWizard();
    next(2);
    ASSERT_TRUE(form);
    const QString version = persona.right(4);
    EXPECT_TRUE(texts().contains(QStringLiteral("Firmware version ") + version +
                                 QStringLiteral(" is currently installed.\r\nThis version supports the smart "
                                                "termination board.\r\nDo you want to update firmware?")))
        << c.persona << ": " << texts().toStdString();
    const bool updated = c.answer == ui::Answer::Yes;
    EXPECT_EQ(form->mCurrentStep(), updated ? 3 : 4) << c.persona;
    EXPECT_TRUE(onlyThisStepHighlighted(updated ? 3 : 4)) << c.persona;
    EXPECT_EQ(update->restarts, updated ? 1 : 0) << c.persona;
    EXPECT_EQ(texts().contains(QStringLiteral("Firmware Update COMPLETED.")), updated) << c.persona;
    EXPECT_TRUE(nextEnabled()) << c.persona;
    form->Unload();
    detachOnlineView();
  }
}

// A step that is cancelled or fails leaves only Done; closing the wizard
// removes the temporary file.
TEST_F(UpgradeHardwareTest, AStepThatDoesNotCompleteLeavesOnlyDone) {
  struct Case {
    const char* name;
    bool offerImage;
    int failStatus;  // of the device's flash programming (0: it programs)
    const char* text;
  };
  const Case cases[] = {
      {"no image chosen", false, 0, "Firmware Update CANCELLED."},
      {"flash failure", true, -3, "Firmware Update FAILED."},
  };
  for (const Case& c : cases) {
    connect(QStringLiteral("fw-233-1.20"));
    if (c.offerImage) offerImage();
    if (c.failStatus != 0) {
      update->failRequest = 3;
      update->failStatus = c.failStatus;
    }
    openWizard();
    next(2);
    ASSERT_TRUE(form) << c.name;
    EXPECT_TRUE(texts().contains(QLatin1String(c.text))) << c.name << ": " << texts().toStdString();
    EXPECT_TRUE(statusTexts().contains(QLatin1String(c.text))) << c.name;
    EXPECT_EQ(form->mCurrentStep(), 3) << c.name;
    EXPECT_FALSE(nextEnabled()) << c.name;
    // Next does nothing more.
    next();
    EXPECT_EQ(form->mCurrentStep(), 3) << c.name;
    const QString temp = form->mTempConfigFile();
    EXPECT_TRUE(QFileInfo::exists(temp)) << c.name;
    form->cmdButton_Click(frmUpgradeHardware_233::kDoneButton);
    EXPECT_FALSE(form) << c.name;
    EXPECT_FALSE(QFileInfo::exists(temp)) << c.name;
    EXPECT_TRUE(commands.empty()) << c.name;
    detachOnlineView();
  }
}

// A device that does not answer before the flash clear: Retry reconnects
// and goes on, Cancel ends the step before anything is written.
TEST_F(UpgradeHardwareTest, TheFirstReconnectRetriesOrCancels) {
  for (const ui::Answer answer : {ui::Answer::Retry, ui::Answer::Cancel}) {
    connect(QStringLiteral("fw-233-2.00"));
    openWizard();
    upToTheBoardChange();
    ASSERT_FALSE(HasFatalFailure());
    sim->setFaultChooser([](std::uint8_t, const QByteArray&) { return kivsim::Fault{kivsim::FaultKind::NoReply}; });
    person->replies.push_back({kUnableToConnect, answer});
    person->whileShown = [this](const ui::Message& m) {
      if (m.text == kUnableToConnect) sim->setFaultChooser({});
    };
    next();
    person->whileShown = nullptr;
    ASSERT_TRUE(form);
    EXPECT_EQ(messages->texts().count(kUnableToConnect), 1) << texts().toStdString();
    if (answer == ui::Answer::Retry) {
      EXPECT_EQ(commands, kClearThenColdStart);
      EXPECT_TRUE(texts().endsWith(QStringLiteral("Hardware Upgrade COMPLETED."))) << texts().toStdString();
    } else {
      EXPECT_TRUE(commands.empty());
      EXPECT_TRUE(texts().endsWith(QStringLiteral("Restore device configuration CANCELLED."))) << texts().toStdString();
      // The device still has its configuration: the file goes with the wizard.
      EXPECT_TRUE(form->keptConfigFile().isEmpty());
      const QString temp = form->mTempConfigFile();
      EXPECT_TRUE(QFileInfo::exists(temp));
      form->cmdButton_Click(frmUpgradeHardware_233::kDoneButton);
      EXPECT_FALSE(QFileInfo::exists(temp));
    }
    if (form) form->Unload();
    detachOnlineView();
  }
}

// After the flash clear the saved file is the only copy of the
// configuration: a restore that fails, or one cancelled at the reconnect
// after the cold start, keeps it in the per-user data folder and names it.
TEST_F(UpgradeHardwareTest, ARestoreThatDoesNotFinishKeepsTheFile) {
  struct Case {
    const char* name;
    bool refuseWrites;
    const char* text;
  };
  const Case cases[] = {
      {"refused writes", true, "Restore device configuration FAILED."},
      {"cancelled reconnect", false, "Restore device configuration CANCELLED."},
  };
  for (const Case& c : cases) {
    connect(QStringLiteral("fw-233-2.00"));
    openWizard();
    upToTheBoardChange();
    ASSERT_FALSE(HasFatalFailure());
    const QString temp = form->mTempConfigFile();
    const QByteArray subType = store->value(15, 0, 24);
    if (c.refuseWrites) {
      sim->setFaultChooser(kivsim::refusePointWrites(15, 0));
    } else {
      // The device stays away after its cold start.
      device->setRestartSilence(1000000);
      person->replies.push_back({kUnableToConnect, ui::Answer::Cancel});
    }
    next();
    ASSERT_TRUE(form) << c.name;
    sim->setFaultChooser({});
    sim->clearFaults();
    EXPECT_EQ(commands, kClearThenColdStart) << c.name;
    // The flash clear took the configuration, not what the device is.
    if (!c.refuseWrites) {
      EXPECT_EQ(store->value(17, 0, 0), QByteArray(10, '\0')) << c.name;
    }
    EXPECT_EQ(store->value(15, 0, 24), subType) << c.name;
    const QString kept = form->keptConfigFile();
    ASSERT_FALSE(kept.isEmpty()) << c.name << ": " << texts().toStdString();
    EXPECT_EQ(QFileInfo(kept).absolutePath(), QFileInfo(userDatabaseFolder()).absoluteFilePath()) << c.name;
    EXPECT_TRUE(kept.endsWith(QStringLiteral(".960"))) << c.name;
    EXPECT_TRUE(texts().endsWith(QLatin1String(c.text) + QStringLiteral("\r\nThe saved device configuration is kept in ") +
                                 kept))
        << c.name << ": " << texts().toStdString();
    EXPECT_TRUE(statusTexts().contains(QLatin1String(c.text))) << c.name;
    EXPECT_FALSE(QFileInfo::exists(temp)) << c.name;
    form->cmdButton_Click(frmUpgradeHardware_233::kDoneButton);
    EXPECT_FALSE(form) << c.name;
    EXPECT_TRUE(QFileInfo::exists(kept)) << c.name;
    QFile::remove(kept);
    device->setRestartSilence(0);
    detachOnlineView();
  }
}

// While a step runs, a second Next and a close are refused.
TEST_F(UpgradeHardwareTest, AStepRunsOnceWhileItIsBusy) {
  connect(QStringLiteral("fw-233-1.20"));
  openWizard();
  bool closed = true;
  person->whileShown = [&](const ui::Message& m) {
    if (!m.text.startsWith(QStringLiteral("Save device configuration"))) return;
    form->cmdButton_Click(frmUpgradeHardware_233::kNextButton);
    closed = form->Unload();
  };
  next();
  person->whileShown = nullptr;
  ASSERT_TRUE(form);
  EXPECT_FALSE(closed);
  EXPECT_EQ(form->mCurrentStep(), 2);
  EXPECT_EQ(scratchFiles().size(), 1);
  EXPECT_FALSE(form->mWizardBusy());
}

// A user whose level does not reach the firmware update's write level is
// refused at Next, before anything reaches the device.
TEST_F(UpgradeHardwareTest, AUserWithoutWriteAccessIsRefused) {
  connect(QStringLiteral("fw-233-1.20"));
  app::session().setAccessLevel(2);
  openWizard();
  next();
  EXPECT_TRUE(texts().contains(QStringLiteral("access"))) << texts().toStdString();
  EXPECT_EQ(form->mCurrentStep(), 1);
  EXPECT_TRUE(form->mTempConfigFile().isEmpty());
  EXPECT_TRUE(requestOpcodes().isEmpty());
  EXPECT_TRUE(scratchFiles().isEmpty());
}

// Every step's text fits its label and the highlight moves with the steps.
TEST_F(UpgradeHardwareTest, LayoutOfTheSteps) {
  connect(QStringLiteral("fw-233-2.00"));
  openWizard();
  form->resize(form->sizeHint());
  QList<QPixmap> pages{testui::checkedGrab(*form)};
  person->replies.push_back({QStringLiteral("Do you want to update firmware?"), ui::Answer::No});
  next(2);
  ASSERT_TRUE(form);
  ASSERT_TRUE(onlyThisStepHighlighted(4));
  pages << testui::checkedGrab(*form);
  if (!testui::rendersFolder().isEmpty()) {
    EXPECT_FALSE(testui::savePagesSideBySide(pages, QStringLiteral("upgrade_hardware_233.png")).isEmpty());
  }
}

}  // namespace
