// The Marlix 237's programming-suite administrator against the simulated
// 237 with its kernel ("zefra-237", "zefra-237-stopped", "zefra-237-empty"):
// the buttons open by the kernel and resource states, the commands with
// their restart and reconnect, the CPU speed warning, the kernel download
// (packets, progress, requests, the device's refusals, a request that never
// ends, Cancel between packets, a short file) and the resource download
// into the device's files; a read-only user; render cases of both tabs.
#include "forms/forms_fixture.h"

#include "common/bound_control.h"
#include "common/config_file_builder.h"
#include "common/file_view.h"
#include "common/layout_check.h"
#include "common/press.h"
#include "common/small_screen_fit.h"
#include "app/timer.h"
#include "devfiles/frm_zefra_230.h"
#include "devfiles/zefra_images.h"
#include "sim_firmware_small.h"
#include "sim_zefra_kernel.h"
#include "ui/interaction.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QWindow>
#include <functional>
#include "zefra_files.h"

namespace formstest {
namespace {

using B = frmZefra_230;

// Shared helpers for the tests below. A test usually connects a persona, opens the form on it,
// queues the answers and file names the coming boxes will take, presses a button, and then
// compares three records: the message boxes shown, the requests and rows the simulated device
// received, and the form's own controls. Answers and file names must be queued before the press,
// because the whole command or download runs inside it.
class Zefra230 : public FormsTest {
 protected:
  // Returns null when the connection failed fatally. A fatal assertion inside connectPersona
  // leaves only that function, so HasFatalFailure has to be asked here before the form is opened.
  // Callers check the result with ASSERT_TRUE before using it. A test that changes device values
  // between connecting and opening cannot use this helper and does the two steps itself.
  frmZefra_230* openOn(const char* persona, bool readOnly = false) {
    connectPersona(QString::fromLatin1(persona), QString());
    if (HasFatalFailure()) return nullptr;
    return open<frmZefra_230>(1, readOnly);
  }
  // Selects the tab and lets the pending events run before the press, so that the button's page is
  // the current one by the time it is pressed. Returns once the press has been handled, which for
  // a download means after its last box.
  static void pressOn(frmZefra_230& f, int tab, int button) {
    f.SSTab().setTab(tab);
    app::doEvents();
    testui::press(f, button);
  }
  // Writes into the fixture's own folder and returns the path. A second call with the same name
  // replaces the file's content, which is how some tests change a file after it was chosen.
  QString file(const QString& name, const QByteArray& bytes) { return zefratest::writeFile(dir.path(), name, bytes); }
  // Chooses a kernel file with Browse.
  void chooseKernel(frmZefra_230& f, const QString& path) {
    // The name is queued first because the press opens the file dialog, and the dialog takes its
    // answer from this queue.
    messages->queueFileName(path);
    pressOn(f, B::kKernelTab, B::kButtonBrowseKernel);
  }
  // The update requests the device has recorded, in order of arrival. The vector is also empty
  // when the device has no firmware update state, so an empty result means that no request was
  // recorded, not that an update was begun and then stopped.
  std::vector<int> operationCodes() const {
    const auto update = kivsim::smallFirmwareUpdateOf(*device);
    return update ? update->requests : std::vector<int>{};
  }
  QStringList shown() const { return messages->texts(); }
  // All box texts in one line, used as the failure output of the checks: a form that does not open
  // or a command that ends early has usually said why in a box.
  std::string said() const { return shown().join(QStringLiteral(" | ")).toStdString(); }
};

// The buttons each state of the kernel and its resources opens.
struct StateCase {
  const char* persona;
  // Written as one byte each to parameters 9 and 13 of point type 122. A 0 stands for no resource
  // in that place.
  int resource1, resource2;  // -2: as the persona has them
  bool start, stop, clear, browseKernel, clearResources, browseResources, resource2Frame;
  const char* kernelText;
};

// Each case opens a fresh form on its own persona and compares the complete set of buttons, so a
// rule that opens one button too many fails as surely as one that opens too few.
class Zefra230States : public Zefra230, public ::testing::WithParamInterface<StateCase> {};

TEST_P(Zefra230States, ButtonsFollowTheKernelAndResourceStates) {
  const StateCase& c = GetParam();
  connectPersona(QString::fromLatin1(c.persona), QString());
  // The resource states go into the device between connecting and opening, since the form takes
  // its button states from what it reads while it opens. The arguments are point type, point and
  // parameter, in that order.
  if (c.resource1 != -2) setValue(122, 1, 9, QByteArray(1, static_cast<char>(c.resource1)));
  if (c.resource2 != -2) setValue(122, 1, 13, QByteArray(1, static_cast<char>(c.resource2)));
  frmZefra_230* f = open<frmZefra_230>();
  ASSERT_TRUE(f) << said();
  EXPECT_EQ(f->Caption(), QStringLiteral("Zefra Administrator"));
  EXPECT_EQ(f->TextBox(B::kBoxKernelStatusText).Text(), QString::fromLatin1(c.kernelText));
  EXPECT_EQ(f->cmdButton(B::kButtonStart).Enabled(), c.start);
  EXPECT_EQ(f->cmdButton(B::kButtonStop).Enabled(), c.stop);
  EXPECT_EQ(f->cmdButton(B::kButtonClearKernel).Enabled(), c.clear);
  EXPECT_EQ(f->cmdButton(B::kButtonBrowseKernel).Enabled(), c.browseKernel);
  // Both Download buttons are closed in every case, because no file has been chosen yet. Only a
  // Browse that accepts a file opens them.
  EXPECT_FALSE(f->cmdButton(B::kButtonDownloadKernel).Enabled());
  EXPECT_EQ(f->cmdButton(B::kButtonClearResources).Enabled(), c.clearResources);
  EXPECT_EQ(f->cmdButton(B::kButtonBrowseResources).Enabled(), c.browseResources);
  EXPECT_FALSE(f->cmdButton(B::kButtonDownloadResources).Enabled());
  EXPECT_EQ(f->Frame(4).Visible(), c.resource2Frame);
  // The date is checked only where no kernel is loaded: there its label must be empty and not show
  // a date made from absent data.
  if (QString::fromLatin1(c.kernelText) == QStringLiteral("Not Loaded, Not Running")) {
    EXPECT_TRUE(f->Label(B::kLabelKernelDate).Caption().isEmpty());
  }
  // Here the order is point type, parameter, point, unlike setValue, which takes the point before
  // the parameter. The box bound to (20, 12, 1) therefore shows the value that setValue(20, 1, 12,
  // ...) stores.
  EXPECT_TRUE(testui::bindsTo(*f, f->TextBox(B::kBoxKernelStatus), ControlBinding::parameter(122, 24)));
  EXPECT_TRUE(testui::bindsTo(*f, f->TextBox(B::kBoxCpuSpeed), ControlBinding::parameter(20, 12, 1)));
  EXPECT_TRUE(testui::bindsTo(*f, f->TextBox(B::kBoxIoScan), ControlBinding::parameter(20, 13, 1)));
}

INSTANTIATE_TEST_SUITE_P(
    Devices, Zefra230States,
    ::testing::Values(
        // Running, resource 1 in real time, resource 2 with a fatal error: only Stop and Clear Resources.
        StateCase{"zefra-237", -2, -2, false, true, false, false, true, false, true, "Loaded, Running Normal"},
        // Running, no resources: only the resource Browse; resource 2's frame hidden.
        StateCase{"zefra-237", 0, 0, false, true, false, false, false, true, false, "Loaded, Running Normal"},
        // Running, resource 1 only: Clear Resources.
        StateCase{"zefra-237", 3, 0, false, true, false, false, true, false, false, "Loaded, Running Normal"},
        StateCase{"zefra-237-stopped", -2, -2, true, false, true, true, false, false, false, "Loaded, Not Enabled"},
        StateCase{"zefra-237-empty", -2, -2, false, false, false, true, false, false, false, "Not Loaded, Not Running"}),
    [](const ::testing::TestParamInfo<StateCase>& info) {
      // GoogleTest refuses parameter names with a hyphen and names that occur twice. Hyphens
      // become underscores, and the index separates the cases that share a persona: the second
      // case becomes "zefra_237_1" and the fourth "zefra_237_stopped_3".
      std::string n = info.param.persona;
      for (char& ch : n)
        if (ch == '-') ch = '_';
      return n + "_" + std::to_string(info.index);
    });

// On a 1000x700 screen the administrator fits with its commands in sight.
TEST_F(Zefra230, TheFormFitsA1000By700Screen) {
  frmZefra_230* f = openOn("zefra-237");
  ASSERT_TRUE(f) << said();
  testui::expectFitsSmallScreen(*f, {&f->cmdButton(B::kButtonStart), &f->cmdButton(B::kButtonOK), &f->cmdButton(B::kButtonCancel)});
}

TEST_F(Zefra230, AReadOnlyUserSeesTheStateAndChangesNothing) {
  // The stopped persona is chosen because an ordinary user has Start, Clear Kernel and Browse
  // Kernel open there, as the state table above shows. Finding them closed here is therefore the
  // effect of the read-only flag and not of the kernel's state.
  frmZefra_230* f = openOn("zefra-237-stopped", true);
  ASSERT_TRUE(f) << said();
  EXPECT_EQ(f->TextBox(B::kBoxKernelStatusText).Text(), QStringLiteral("Loaded, Not Enabled"));
  for (int b : {B::kButtonStart, B::kButtonStop, B::kButtonClearKernel, B::kButtonBrowseKernel, B::kButtonDownloadKernel,
                B::kButtonClearResources, B::kButtonBrowseResources, B::kButtonDownloadResources})
    EXPECT_FALSE(f->cmdButton(b).Enabled()) << b;
  // Whatever reaches the command, nothing is written.
  f->cmdButtonClick(B::kButtonStart);
  // The click above went straight to the handler, past the disabled button, so this checks that
  // the handler itself refuses a read-only user.
  EXPECT_FALSE(wroteSomething());
}

// The warning before a start or download, by the CPU speed and I/O scan settings.
TEST_F(Zefra230, StartWarnsOfASlowCpuOrIoScanBeforeItsQuestion) {
  struct Case {
    int cpu, io;
    bool warned;
  };
  // With no I/O scan setting, a CPU setting of 2 is quiet and 1 warns. With the CPU at 2, an I/O
  // setting of 1 is still quiet and 2 warns. The pair 0 and 1 shows that a low CPU setting warns
  // even when the I/O setting alone would not.
  for (const Case& c : {Case{2, 0, false}, Case{1, 0, true}, Case{0, 1, true}, Case{2, 2, true}, Case{2, 1, false}}) {
    SCOPED_TRACE(testing::Message() << "cpu " << c.cpu << " io " << c.io);
    connectPersona(QStringLiteral("zefra-237-stopped"), QString());
    // Both settings are four-byte values, unlike the one-byte resource states, and must be in the
    // device before the form opens.
    setValue(20, 1, 12, intBytes(c.cpu, 4));
    setValue(20, 1, 13, intBytes(c.io, 4));
    frmZefra_230* f = open<frmZefra_230>();
    ASSERT_TRUE(f) << said();
    messages->answers.clear();
    // The answers are taken in the order the boxes appear: OK for the warning if one is expected,
    // then No for the question, so that the kernel is not started and nothing may be written.
    if (c.warned) messages->queueAnswer(ui::Answer::OK);
    messages->queueAnswer(ui::Answer::No);
    pressOn(*f, B::kKernelTab, B::kButtonStart);
    // An empty queue proves that every expected box came up. If the warning were left out, its OK
    // would go to the question and the No would remain here.
    EXPECT_TRUE(messages->answers.empty()) << said();
    ASSERT_FALSE(messages->messages.empty());
    const ui::Message& last = messages->messages.back();
    EXPECT_EQ(last.text, QStringLiteral("Start Zefra Kernel?"));
    EXPECT_EQ(last.title, QStringLiteral("Confirm Start"));
    // Exactly two boxes with the warning first count as warned. The comparison needs a message
    // list that holds only this round's boxes, since it looks at the size of the whole list.
    const bool warned = messages->messages.size() == 2 && messages->messages.front().title == QStringLiteral("WARNING");
    EXPECT_EQ(warned, c.warned) << said();
    EXPECT_FALSE(wroteSomething());
  }
}

// Each command writes its row, restarts the device, reconnects and shows what the device then says.
TEST_F(Zefra230, CommandsRestartTheDeviceAndShowItsNewState) {
  struct Case {
    const char* persona;
    int button;
    int parameter, value;
    const char* after;
  };
  // Start and Stop write the same parameter 0 with the values 1 and 0, while Clear Kernel writes 1
  // to parameter 25. Each round connects its persona again, so no command sees the state an
  // earlier one left behind.
  for (const Case& c : {Case{"zefra-237-stopped", B::kButtonStart, 0, 1, "Loaded, Running Normal"},
                        Case{"zefra-237", B::kButtonStop, 0, 0, "Loaded, Not Enabled"},
                        Case{"zefra-237-stopped", B::kButtonClearKernel, 25, 1, "Not Loaded, Not Running"}}) {
    SCOPED_TRACE(c.persona);
    frmZefra_230* f = openOn(c.persona);
    ASSERT_TRUE(f) << said();
    // The stopped 237's CPU speed brings the warning before the start's question.
    messages->answers.clear();
    if (c.button == B::kButtonStart) messages->queueAnswer(ui::Answer::OK);
    messages->queueAnswer(ui::Answer::Yes);
    pressOn(*f, B::kKernelTab, c.button);
    bool row = false, restarted = false;
    for (const WrittenRow& r : writtenParameterRows()) {
      if (r.pointType == 122 && r.point == 1 && r.parameter == c.parameter && !r.bytes.isEmpty() &&
          r.bytes[0] == static_cast<char>(c.value))
        row = true;
      // Parameter 16 of point type 13 is the restart row. It takes over the value of row at the
      // moment it is met, so a restart written before the command gives false, and only one that
      // comes after the command's own row passes.
      if (r.pointType == 13 && r.parameter == 16) restarted = row;
    }
    EXPECT_TRUE(row);
    EXPECT_TRUE(restarted) << "the restart follows the command";
    EXPECT_EQ(f->TextBox(B::kBoxKernelStatusText).Text(), QString::fromLatin1(c.after)) << said();
    // The status line carries progress and failure texts while a command runs, and a command that
    // succeeded must leave it empty.
    EXPECT_TRUE(f->lblStatus().Caption().isEmpty());
  }
}

TEST_F(Zefra230, ClearResourcesSaysItIsDoneOnceTheDeviceIsBack) {
  frmZefra_230* f = openOn("zefra-237");
  ASSERT_TRUE(f) << said();
  messages->queueAnswer(ui::Answer::Yes);
  pressOn(*f, B::kResourcesTab, B::kButtonClearResources);
  EXPECT_TRUE(shown().contains(QStringLiteral("Request to Clear Zefra Resources COMPLETED."))) << said();
  // The form has read the device again after the restart: the first resource is gone, the second
  // one's frame is hidden and Browse is open, as in the state case with both resources at 0.
  EXPECT_EQ(f->TextBox(4).Text(), QStringLiteral("No Resource Available"));
  EXPECT_FALSE(f->Frame(4).Visible());
  EXPECT_TRUE(f->cmdButton(B::kButtonBrowseResources).Enabled());
}

// A device that does not answer after its restart leaves the command unconfirmed, never "COMPLETED.".
TEST_F(Zefra230, ACommandWhoseRestartFailsIsReportedAsFailed) {
  frmZefra_230* f = openOn("zefra-237");
  ASSERT_TRUE(f) << said();
  bool written = false;
  // The first request 181 is let through and only switches the fault on, so the command reaches
  // the device. Every request 180 after it goes without a reply, which makes the device look as if
  // it had not come back from its restart.
  sim->setFaultChooser([&written](std::uint8_t opcode, const QByteArray&) -> std::optional<kivsim::Fault> {
    if (opcode == 181) written = true;
    if (written && opcode == 180) return kivsim::Fault{kivsim::FaultKind::NoReply};
    return std::nullopt;
  });
  messages->queueAnswer(ui::Answer::Yes);
  pressOn(*f, B::kResourcesTab, B::kButtonClearResources);
  // The chooser holds a reference to the local variable above, so it must be taken out before the
  // test ends. This also lets the device answer normally again.
  sim->setFaultChooser({});
  EXPECT_FALSE(shown().contains(QStringLiteral("Request to Clear Zefra Resources COMPLETED."))) << said();
  // Exactly one failure box is expected: a second one would mean that both the restart and the
  // command reported the same failure to the person.
  EXPECT_TRUE(shown().filter(QStringLiteral("Request to Clear Zefra Resources FAILED")).size() == 1) << said();
  EXPECT_EQ(f->lblStatus().Caption(), QStringLiteral("Warm Start FAILED"));
}

TEST_F(Zefra230, ChoosingAKernelFileShowsItsHeader) {
  frmZefra_230* f = openOn("zefra-237-empty");
  ASSERT_TRUE(f) << said();
  // An image made from an empty initializer carries the builder's default header, and the labels
  // checked below show the fields of that header.
  chooseKernel(*f, file(QStringLiteral("kernel.bin"), zefratest::kernelImage({})));
  EXPECT_EQ(messages->fileDialogs.back().title, QStringLiteral("Select Zefra Kernel File"));
  EXPECT_EQ(f->Label(B::kLabelImageName).Caption(), QStringLiteral("ZEFRA RUNTIME NEXT"));
  EXPECT_EQ(f->Label(B::kLabelImageVersion).Caption(), QStringLiteral("2.5.0"));
  EXPECT_EQ(f->Label(B::kLabelImageDate).Caption(), QStringLiteral("2026-11-02 08:15"));
  EXPECT_EQ(f->Label(B::kLabelImageSize).Caption(), QStringLiteral("212"));
  EXPECT_EQ(f->Label(B::kLabelImageCrc).Caption(), QStringLiteral("0xBEEF"));
  EXPECT_TRUE(f->cmdButton(B::kButtonDownloadKernel).Enabled());
  // A resource file is no kernel.
  zefratest::KernelImage resource;
  // Only the image kind differs from the first file, so the refusal comes from that field and not
  // from a damaged header.
  resource.imageKind = 65521;
  chooseKernel(*f, file(QStringLiteral("resource.bin"), zefratest::kernelImage(resource)));
  EXPECT_EQ(f->Label(B::kLabelImageName).Caption(), QStringLiteral("Invalid Image Type"));
  // The first file filled this label and opened the Download button. A refused second choice has
  // to take both back, or the person could download with the details of a file that is no longer
  // the chosen one.
  EXPECT_TRUE(f->Label(B::kLabelImageSize).Caption().isEmpty());
  EXPECT_FALSE(f->cmdButton(B::kButtonDownloadKernel).Enabled());
}

// The image in packets of 220 bytes from offset 0, the requests in their order, the kernel started.
TEST_F(Zefra230, AKernelImageGoesInPacketsAndTheKernelStarts) {
  struct Case {
    quint32 size;
    std::vector<int> packets;
  };
  // The data sent is the header's size plus 8 bytes. 212 gives 220 and fills one packet exactly;
  // 213 gives 221 and leaves a second packet of one byte; 652 gives 660, three full packets with
  // no empty fourth.
  for (const Case& c : {Case{212, {220}}, Case{213, {220, 1}}, Case{652, {220, 220, 220}}}) {
    SCOPED_TRACE(c.size);
    frmZefra_230* f = openOn("zefra-237-empty");
    ASSERT_TRUE(f) << said();
    zefratest::KernelImage k;
    k.size = c.size;
    const QByteArray bytes = zefratest::kernelImage(k);
    chooseKernel(*f, file(QStringLiteral("k%1.bin").arg(c.size), bytes));
    int maximum = 0;
    std::vector<int> progress;
    const kivsim::Device::Handler writes = device->handler(149);
    // The replaced handler is called first, so the simulated memory still receives the packet. The
    // bar is read from inside the request because that is the only moment the test sees the
    // download under way: when the press returns, the bar is already back at 0.
    device->setHandler(149, [&, writes](const QByteArray& data) {
      const QByteArray reply = writes(data);
      maximum = f->ProgressBar().Max();
      progress.push_back(f->ProgressBar().Value());
      return reply;
    }, kivsim::Access::Write);
    messages->queueAnswer(ui::Answer::Yes);
    pressOn(*f, B::kKernelTab, B::kButtonDownloadKernel);
    const auto kernel = kivsim::zefraKernelOf(*device);
    ASSERT_TRUE(kernel);
    EXPECT_EQ(kernel->writeSizes, c.packets);
    std::vector<quint32> offsets;
    // Each packet starts where the one before it ended, so the third packet of the 652-byte image
    // begins at 440.
    for (size_t i = 0; i < c.packets.size(); ++i) offsets.push_back(static_cast<quint32>(220 * i));
    EXPECT_EQ(kernel->writeAddresses, offsets);
    // The file begins with 128 bytes that are not sent. What the device installs starts right
    // after them and is the size plus 8 bytes long.
    EXPECT_EQ(kernel->installed, bytes.mid(128, static_cast<int>(c.size) + 8));
    // The maximum is the number of full packets plus one, also when the data divides evenly: 220
    // bytes give 2, 221 give 2 and 660 give 4.
    EXPECT_EQ(maximum, static_cast<int>((c.size + 8) / 220) + 1);
    EXPECT_EQ(operationCodes(), (std::vector<int>{24, 25, 26, 27}));
    const auto update = kivsim::smallFirmwareUpdateOf(*device);
    EXPECT_EQ(update->crcWritten, 0xBEEFu);
    // Confirmed with the image's name and version, then started.
    EXPECT_TRUE(shown().filter(QStringLiteral("Download and Start Zefra Kernel?")).join(QString()).contains(
        QStringLiteral("ZEFRA RUNTIME NEXT 2.5.0")));
    EXPECT_TRUE(shown().contains(QStringLiteral("Download Zefra Kernel COMPLETED."))) << said();
    // The start must be the one and only command. Because the list is compared whole, a start sent
    // twice or any other command beside it fails here.
    EXPECT_EQ(kernel->commands, std::vector<int>{1}) << "the start (122.0 = 1)";
    EXPECT_EQ(f->TextBox(B::kBoxKernelStatusText).Text(), QStringLiteral("Loaded, Running Normal"));
    EXPECT_EQ(f->ProgressBar().Value(), 0);
    // The tabs have to be usable again once the download has ended.
    EXPECT_TRUE(f->SSTab().Enabled());
  }
}

// What the device refuses ends the download at once, with the device's own words.
TEST_F(Zefra230, ARefusedOrNeverEndingRequestEndsTheDownloadAsFailed) {
  struct Case {
    int failRequest, failStatus, stuckRequest;
    const char* text;
    std::vector<int> codes;
  };
  // Each case names the last request the device sees. With 26 refused, 27 is not sent; with 24
  // refused, nothing follows it; with 25 taken but never finished, the form gives up after its
  // wait and sends no 26.
  for (const Case& c : {Case{26, -5, 0, "Operation Request Error: CRC Error.", {24, 25, 26}},
                        Case{24, -2, 0, "Operation Request Error: Host Failure.", {24}},
                        Case{0, 0, 25, "Send Update-In-Progress request FAILED.", {24, 25}}}) {
    SCOPED_TRACE(c.text);
    frmZefra_230* f = openOn("zefra-237-empty");
    ASSERT_TRUE(f) << said();
    chooseKernel(*f, file(QStringLiteral("kernel.bin"), zefratest::kernelImage({})));
    // The handle reaches the live state of the simulated device, so the refusals set through it
    // hold for the download that follows. They are set after Browse and before the press.
    const auto update = kivsim::smallFirmwareUpdateOf(*device);
    update->failRequest = c.failRequest;
    update->failStatus = c.failStatus;
    update->stuckRequest = c.stuckRequest;
    const qint64 began = app::msecs();
    messages->queueAnswer(ui::Answer::Yes);
    pressOn(*f, B::kKernelTab, B::kButtonDownloadKernel);
    EXPECT_TRUE(shown().contains(QString::fromLatin1(c.text))) << said();
    EXPECT_EQ(operationCodes(), c.codes);
    EXPECT_FALSE(shown().contains(QStringLiteral("Download Zefra Kernel COMPLETED.")));
    const QStringList ends = shown().filter(QStringLiteral("Download Zefra Kernel FAILED."));
    ASSERT_EQ(ends.size(), 1) << said();
    // After Prepare-For-Update was taken the person learns the device waits in its update mode.
    EXPECT_EQ(ends.front().contains(QStringLiteral("download the kernel again")), c.failRequest != 24) << said();
    if (c.stuckRequest) {
      // The time is taken with the application's own clock before the press. A form that gave up
      // at once would show the same box text, so only the elapsed time proves that it waited.
      EXPECT_GE(app::msecs() - began, 30000) << "the outcome is waited for 30 s";
    }
    EXPECT_TRUE(kivsim::zefraKernelOf(*device)->commands.empty()) << "the kernel is not started";
  }
}

TEST_F(Zefra230, CancelBetweenPacketsStopsTheDownload) {
  frmZefra_230* f = openOn("zefra-237-empty");
  ASSERT_TRUE(f) << said();
  zefratest::KernelImage k;
  // 5000 plus 8 bytes make 23 packets, so a stop after the third is far from the natural end of
  // the image.
  k.size = 5000;
  chooseKernel(*f, file(QStringLiteral("kernel.bin"), zefratest::kernelImage(k)));
  int writes = 0;
  const kivsim::Device::Handler memory = device->handler(149);
  device->setHandler(149, [&, memory](const QByteArray& data) {
    // Cancel is pressed from inside the third write, while the form is waiting for its reply. That
    // packet is still passed on and completed, and the form notices the press before it sends a
    // fourth.
    if (++writes == 3) testui::press(*f, B::kButtonCancel);
    return memory(data);
  }, kivsim::Access::Write);
  messages->queueAnswer(ui::Answer::Yes);
  pressOn(*f, B::kKernelTab, B::kButtonDownloadKernel);
  EXPECT_TRUE(f->isVisible()) << "Cancel during the download closes nothing";
  EXPECT_EQ(writes, 3);
  // The missing 26 and 27 show that a cancelled image is neither checked nor completed by the
  // device.
  EXPECT_EQ(operationCodes(), (std::vector<int>{24, 25}));
  const QStringList ends = shown().filter(QStringLiteral("Download Zefra Kernel CANCELLED."));
  ASSERT_EQ(ends.size(), 1) << said();
  EXPECT_TRUE(ends.front().contains(QStringLiteral("download the kernel again")));
  EXPECT_TRUE(kivsim::zefraKernelOf(*device)->commands.empty());
  // The next Cancel closes the form.
  testui::press(*f, B::kButtonCancel);
  EXPECT_FALSE(f->isVisible());
}

// A file shorter than its header says, or gone after it was chosen, sends nothing.
TEST_F(Zefra230, AShortOrVanishedKernelFileIsRefusedBeforeTheFirstRequest) {
  for (bool vanished : {false, true}) {
    SCOPED_TRACE(vanished ? "vanished" : "short");
    frmZefra_230* f = openOn("zefra-237-empty");
    ASSERT_TRUE(f) << said();
    zefratest::KernelImage k;
    // One byte less than the header promises: the default image needs 212 plus 8 bytes, so the
    // file holds 219 of 220.
    k.missing = vanished ? 0 : 1;
    const QString path = file(QStringLiteral("kernel.bin"), zefratest::kernelImage(k));
    chooseKernel(*f, path);
    // Browse accepts the short file, because it goes by the header. The comparison with the file's
    // real length is left to the download, and it has to happen before request 24, since that
    // request already puts the device into its update mode.
    ASSERT_TRUE(f->cmdButton(B::kButtonDownloadKernel).Enabled());
    if (vanished) QFile::remove(path);
    messages->queueAnswer(ui::Answer::Yes);
    pressOn(*f, B::kKernelTab, B::kButtonDownloadKernel);
    EXPECT_TRUE(operationCodes().empty());
    EXPECT_FALSE(requestOpcodes().contains(149));
    EXPECT_EQ(shown().filter(vanished ? QStringLiteral("Please select a valid image file.")
                                      : QStringLiteral("holds 219 of the 220 bytes")).size(), 1) << said();
    EXPECT_EQ(shown().filter(QStringLiteral("Download Zefra Kernel FAILED.")).size(), 1);
  }
}

// The resource file's entries go into device files of their names, from their places in the file.
TEST_F(Zefra230, AResourceFileIsWrittenIntoDeviceFiles) {
  connectPersona(QStringLiteral("zefra-237"), QString());
  // The persona has resources loaded, and Browse Resources is open only with none. Both states are
  // set to 0 before the form opens, which is why openOn is not used here.
  setValue(122, 1, 9, QByteArray(1, '\0'));
  setValue(122, 1, 13, QByteArray(1, '\0'));
  frmZefra_230* f = open<frmZefra_230>();
  ASSERT_TRUE(f) << said();
  // The entry with no name and no bytes lies between two real ones. It has to be passed over
  // without an error and without shifting the place of the entry after it.
  const QByteArray bytes = zefratest::resourceFile({{"ISPPUMP.BIN", 400}, {"", 0}, {"IDSPUMP.TXT", 20}});
  messages->queueFileName(file(QStringLiteral("res.bin"), bytes));
  pressOn(*f, B::kResourcesTab, B::kButtonBrowseResources);
  EXPECT_EQ(f->Label(B::kLabelResourceVersion).Caption(), QStringLiteral("1.3"));
  EXPECT_EQ(f->Label(B::kLabelResourceDate).Caption(), QStringLiteral("2026-10-01"));
  ASSERT_TRUE(f->cmdButton(B::kButtonDownloadResources).Enabled());
  int maximum = 0;
  const kivsim::Device::Handler files203 = device->handler(203);
  device->setHandler(203, [&, files203](const QByteArray& data) {
    maximum = f->ProgressBar().Max();
    return files203(data);
  }, kivsim::Access::Write);
  messages->queueAnswer(ui::Answer::Yes);
  pressOn(*f, B::kResourcesTab, B::kButtonDownloadResources);
  EXPECT_TRUE(shown().contains(QStringLiteral("Download Zefra Resources COMPLETED."))) << said();
  // The entries' data begins at byte 1664 of the file, one entry after the other. The first takes
  // 400 bytes, so the text file starts at 1664 + 400 = 2064.
  EXPECT_EQ(files->contents(QString(), QStringLiteral("ISPPUMP.BIN")), bytes.mid(1664, 400));
  EXPECT_EQ(files->contents(QString(), QStringLiteral("IDSPUMP.TXT")), bytes.mid(2064, 20));
  // The bar covers the bytes of all entries together, 400 + 0 + 20, and not those of a single
  // file.
  EXPECT_EQ(maximum, 420);
}

// A resource download shows the bytes written of the file under way; Cancel,
// pressed by a person while a file is written, stops after the block under
// way: the box names the files written whole, the one left part-way with the
// bytes it holds and the ones not begun, and the device is not restarted.
TEST_F(Zefra230, CancelDuringAResourceFileSaysWhatTheDeviceHolds) {
  connectPersona(QStringLiteral("zefra-237"), QString());
  setValue(122, 1, 9, QByteArray(1, '\0'));
  setValue(122, 1, 13, QByteArray(1, '\0'));
  frmZefra_230* f = open<frmZefra_230>();
  ASSERT_TRUE(f) << said();
  const QByteArray bytes =
      zefratest::resourceFile({{"IDSPUMP.TXT", 20}, {"ISPPUMP.BIN", 2300}, {"ISPTANK.BIN", 400}});
  messages->queueFileName(file(QStringLiteral("res.bin"), bytes));
  pressOn(*f, B::kResourcesTab, B::kButtonBrowseResources);
  ASSERT_TRUE(f->cmdButton(B::kButtonDownloadResources).Enabled());
  // The block writes, counted as they arrive: IDSPUMP.TXT takes one.
  int blocks = 0;
  QStringList lines;
  const kivsim::Device::Handler files203 = device->handler(203);
  device->setHandler(203, [&, files203](const QByteArray& data) {
    if (!data.isEmpty() && data[0] == 3) ++blocks;
    return files203(data);
  }, kivsim::Access::Write);
  // Delayed replies keep the download waiting often and long enough for the timer below to run
  // between its blocks. Without the delay the status lines could pass unseen and the Cancel could
  // come too late.
  sim->setReplyDelay(100);
  bool pressed = false;
  // Polls the form from the event loop while the download runs inside the button press. It notes
  // each new status line, presses Cancel once four blocks have arrived and otherwise arms itself
  // again. The press comes from a timer, as a person's would, and not from inside a device
  // request.
  std::function<void()> watch = [&] {
    // The qualified name is the form's own shown(). The plain name would be the fixture's list of
    // message texts. Once the form is gone the poll ends without arming itself again.
    if (pressed || !frmZefra_230::shown()) return;
    const QString line = f->lblStatus().Caption();
    if (lines.isEmpty() || lines.last() != line) lines << line;
    if (blocks >= 4) {
      pressed = true;
      testui::press(*f, B::kButtonCancel);
      return;
    }
    app::singleShot(5, watch);
  };
  app::singleShot(5, watch);
  const int restarts = device->restartCount();
  messages->queueAnswer(ui::Answer::Yes);
  pressOn(*f, B::kResourcesTab, B::kButtonDownloadResources);
  sim->setReplyDelay(0);
  // Had the download ended before the fourth block, no Cancel would have been pressed and the
  // checks below would say nothing.
  ASSERT_TRUE(pressed) << said();
  EXPECT_TRUE(lines.contains(QStringLiteral("Downloading Resource File ISPPUMP.BIN: 460 of 2300 bytes")))
      << lines.join(QStringLiteral(" | ")).toStdString();
  const QStringList cancelled = shown().filter(QStringLiteral("Download Zefra Resources CANCELLED."));
  ASSERT_EQ(cancelled.size(), 1) << said();
  EXPECT_TRUE(cancelled.first().contains(QStringLiteral("Written: IDSPUMP.TXT."))) << said();
  EXPECT_TRUE(cancelled.first().contains(QStringLiteral("Not written: ISPTANK.BIN."))) << said();
  // The length is read back from the device and then looked for in the box. The test thus does not
  // fix the block at which the form stops, only that the box tells the truth about it and that the
  // file is incomplete.
  const qsizetype held = files->contents(QString(), QStringLiteral("ISPPUMP.BIN")).size();
  EXPECT_LT(held, 2300);
  EXPECT_TRUE(cancelled.first().contains(
      QStringLiteral("The device file ISPPUMP.BIN holds %1 of its 2300 bytes: it was written part-way.").arg(held)))
      << said();
  EXPECT_EQ(files->contents(QString(), QStringLiteral("IDSPUMP.TXT")), bytes.mid(1664, 20));
  EXPECT_TRUE(files->contents(QString(), QStringLiteral("ISPTANK.BIN")).isEmpty());
  EXPECT_FALSE(shown().contains(QStringLiteral("Download Zefra Resources COMPLETED.")));
  EXPECT_FALSE(shown().contains(QStringLiteral("Download Zefra Resources FAILED.")));
  // The file that was being written must have been closed on the device although its content is
  // incomplete.
  EXPECT_EQ(files->openFiles(), 0);
  EXPECT_EQ(device->restartCount(), restarts);
  // The chosen file is still valid after Cancel, so the download can be tried again without
  // another Browse.
  EXPECT_TRUE(f->cmdButton(B::kButtonDownloadResources).Enabled());
}

TEST_F(Zefra230, ABadEntryIsSkippedAndTheDownloadFails) {
  connectPersona(QStringLiteral("zefra-237"), QString());
  setValue(122, 1, 9, QByteArray(1, '\0'));
  setValue(122, 1, 13, QByteArray(1, '\0'));
  frmZefra_230* f = open<frmZefra_230>();
  ASSERT_TRUE(f) << said();
  // The device refuses to open this one file, so the failure strikes the first entry and the
  // second shows whether the download goes on.
  files->failOpenOf(QStringLiteral("ISPPUMP.BIN"));
  const QByteArray bytes = zefratest::resourceFile({{"ISPPUMP.BIN", 400}, {"IDSPUMP.TXT", 20}});
  messages->queueFileName(file(QStringLiteral("res.bin"), bytes));
  pressOn(*f, B::kResourcesTab, B::kButtonBrowseResources);
  messages->queueAnswer(ui::Answer::Yes);
  pressOn(*f, B::kResourcesTab, B::kButtonDownloadResources);
  EXPECT_TRUE(shown().contains(QStringLiteral("Open device file ISPPUMP.BIN FAILED."))) << said();
  // The second file is still taken from 2064: its place follows from the entries' sizes in the
  // file, not from what was written successfully before it.
  EXPECT_EQ(files->contents(QString(), QStringLiteral("IDSPUMP.TXT")), bytes.mid(2064, 20));
  EXPECT_TRUE(shown().contains(QStringLiteral("Download Zefra Resources FAILED.")));
  // The size is tested first because back() must not be called on an empty list, and a list
  // without rows also means that no restart was written.
  EXPECT_FALSE(writtenParameterRows().size() > 0 && writtenParameterRows().back().pointType == 13)
      << "no restart after a failed download";
  // A file shorter than its entries sends nothing.
  files->failOpenOf(QString());
  // The first half of the test has already sent request 203, so the record must be emptied for the
  // check below to speak only of the short file.
  sim->clearRequests();
  messages->clear();
  // The last argument leaves one byte off the end of the file, which gives the 399 of 400 bytes
  // named in the box.
  messages->queueFileName(file(QStringLiteral("short.bin"), zefratest::resourceFile({{"ISPPUMP.BIN", 400}}, 1)));
  pressOn(*f, B::kResourcesTab, B::kButtonBrowseResources);
  messages->queueAnswer(ui::Answer::Yes);
  pressOn(*f, B::kResourcesTab, B::kButtonDownloadResources);
  EXPECT_FALSE(requestOpcodes().contains(203));
  EXPECT_EQ(shown().filter(QStringLiteral("holds 399 of the 400 bytes")).size(), 1) << said();
}

// A header naming more than a 237's flash holds is refused when it is
// chosen, and again when the file changed after it was chosen: the device
// sees no request, and the file is never read whole.
TEST_F(Zefra230, AnImageLargerThanTheDeviceHoldsIsRefusedAtBrowseAndBeforeAnyRequest) {
  frmZefra_230* f = openOn("zefra-237-empty");
  ASSERT_TRUE(f) << said();
  zefratest::KernelImage huge;
  // The largest sizes are the dangerous ones: 0xFFFFFFF8 plus the 8 further bytes is 2 to the
  // power of 32, which is 0 in 32 bits. A bound compared with such a sum would let this image
  // pass, so the sum must not be formed in 32 bits before the comparison.
  huge.size = 0xFFFFFFF8u;
  // The file itself holds only 300 bytes of body, so the huge size exists in the header alone and
  // the test needs no large file.
  huge.bodyBytes = 300;
  const QByteArray hugeBytes = zefratest::kernelImage(huge);
  chooseKernel(*f, file(QStringLiteral("huge.bin"), hugeBytes));
  EXPECT_EQ(f->Label(B::kLabelImageSize).Caption(), QStringLiteral("4294967288"));
  EXPECT_EQ(shown().filter(QStringLiteral("The kernel image is too large for this device")).size(), 1) << said();
  EXPECT_FALSE(f->cmdButton(B::kButtonDownloadKernel).Enabled());
  // One byte over the bound is too large, the bound itself is not.
  for (const auto& [size, takes] : {std::pair{quint32(zefra::kLargestKernelImage + 1), false},
                                   std::pair{quint32(zefra::kLargestKernelImage), true}}) {
    zefratest::KernelImage k;
    k.size = size;
    k.bodyBytes = 300;
    chooseKernel(*f, file(QStringLiteral("edge%1.bin").arg(size), zefratest::kernelImage(k)));
    EXPECT_EQ(f->cmdButton(B::kButtonDownloadKernel).Enabled(), takes) << size;
  }
  // A file that grows its header after it was chosen.
  const QString path = file(QStringLiteral("kernel.bin"), zefratest::kernelImage({}));
  chooseKernel(*f, path);
  ASSERT_TRUE(f->cmdButton(B::kButtonDownloadKernel).Enabled());
  // Written over the chosen path without another Browse, so the form still holds the small header
  // it accepted. The download has to read and check the header again.
  ASSERT_FALSE(zefratest::writeFile(dir.path(), QStringLiteral("kernel.bin"), hugeBytes).isEmpty());
  sim->clearRequests();
  // Browse has already shown the same "too large" text earlier in this test. Without clearing, the
  // count of one below could not tell the download's own refusal from the earlier ones.
  messages->clear();
  messages->queueAnswer(ui::Answer::Yes);
  pressOn(*f, B::kKernelTab, B::kButtonDownloadKernel);
  EXPECT_TRUE(operationCodes().empty());
  EXPECT_FALSE(wroteSomething());
  EXPECT_FALSE(requestOpcodes().contains(149));
  EXPECT_EQ(shown().filter(QStringLiteral("The kernel image is too large for this device")).size(), 1) << said();
  EXPECT_EQ(shown().filter(QStringLiteral("Download Zefra Kernel FAILED.")).size(), 1) << said();
}

// Entries the device cannot keep as files of their names are named at
// Browse and refused before the first request, never written "COMPLETED.".
TEST_F(Zefra230, AResourceFileWithEntriesTheDeviceCannotNameIsRefused) {
  // "ISP" and the letters A to V make 25 characters, and the digit is the 26th. Cutting the name
  // to 25 therefore loses just that digit, and two names that differ only there would end up as
  // the same device file.
  const QByteArray long26 = "ISPABCDEFGHIJKLMNOPQRSTUV1";
  struct Case {
    const char* what;
    std::vector<std::pair<QByteArray, int>> entries;
    const char* text;
  };
  // Entries are counted from 1 in the texts. An empty name is refused here because its entry has
  // 20 bytes; the entry without a name in the earlier download test has none and is passed over.
  const Case cases[] = {
      {"an empty name", {{"ISPPUMP.BIN", 40}, {"", 20}}, "Entry 2 of the resource file has no name."},
      {"a name over 25 characters", {{long26, 40}}, "has a name longer than the 25 characters"},
      {"names equal once cut to 25", {{long26.left(25), 40}, {long26.left(25) + "2", 20}},
       "Entry 2 of the resource file (\"ISPABCDEFGHIJKLMNOPQRSTUV2\") has a name longer"},
      {"two equal names", {{"ISPPUMP.BIN", 40}, {"ISPPUMP.BIN", 20}}, "has the name of an entry before it."},
      {"a name with folders", {{"../../etc/ISPx", 40}}, "names a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    connectPersona(QStringLiteral("zefra-237"), QString());
    setValue(122, 1, 9, QByteArray(1, '\0'));
    setValue(122, 1, 13, QByteArray(1, '\0'));
    frmZefra_230* f = open<frmZefra_230>();
    ASSERT_TRUE(f) << said();
    const QByteArray bad = zefratest::resourceFile(c.entries);
    messages->queueFileName(file(QStringLiteral("bad.bin"), bad));
    pressOn(*f, B::kResourcesTab, B::kButtonBrowseResources);
    EXPECT_EQ(shown().filter(QString::fromLatin1(c.text)).size(), 1) << said();
    EXPECT_FALSE(f->cmdButton(B::kButtonDownloadResources).Enabled());
    // The same entries in a file changed after it was chosen.
    const QString path = file(QStringLiteral("res.bin"), zefratest::resourceFile({{"ISPPUMP.BIN", 40}}));
    messages->queueFileName(path);
    pressOn(*f, B::kResourcesTab, B::kButtonBrowseResources);
    ASSERT_TRUE(f->cmdButton(B::kButtonDownloadResources).Enabled()) << said();
    // The good file is replaced under the path already chosen, so the Download button is open
    // while the content is bad. This proves that the download checks the entries itself and does
    // not rely on what Browse found.
    ASSERT_FALSE(zefratest::writeFile(dir.path(), QStringLiteral("res.bin"), bad).isEmpty());
    sim->clearRequests();
    // The same text was already shown when the bad file was browsed, so the list is emptied to
    // count only the box of the download.
    messages->clear();
    messages->queueAnswer(ui::Answer::Yes);
    pressOn(*f, B::kResourcesTab, B::kButtonDownloadResources);
    EXPECT_FALSE(requestOpcodes().contains(203));
    EXPECT_EQ(shown().filter(QString::fromLatin1(c.text)).size(), 1) << said();
    EXPECT_EQ(shown().filter(QStringLiteral("Download Zefra Resources FAILED.")).size(), 1) << said();
    EXPECT_FALSE(shown().contains(QStringLiteral("Download Zefra Resources COMPLETED.")));
  }
}

// What a download put into the device shows once the form has read it again.
TEST_F(Zefra230, TheFormShowsTheKernelAndResourcesADownloadPutIn) {
  frmZefra_230* f = openOn("zefra-237-empty");
  ASSERT_TRUE(f) << said();
  EXPECT_TRUE(f->Label(B::kLabelKernelName).Caption().trimmed().isEmpty());
  chooseKernel(*f, file(QStringLiteral("kernel.bin"), zefratest::kernelImage({})));
  messages->queueAnswer(ui::Answer::Yes);
  pressOn(*f, B::kKernelTab, B::kButtonDownloadKernel);
  ASSERT_TRUE(shown().contains(QStringLiteral("Download Zefra Kernel COMPLETED."))) << said();
  EXPECT_EQ(f->Label(B::kLabelKernelName).Caption().trimmed(), QStringLiteral("ZEFRA RUNTIME NEXT"));
  EXPECT_EQ(f->Label(B::kLabelKernelVersion).Caption().trimmed(), QStringLiteral("2.5.0"));
  EXPECT_EQ(f->Label(B::kLabelKernelDate).Caption().trimmed(), QStringLiteral("2026-11-02 08:15"));
  EXPECT_EQ(f->TextBox(B::kBoxKernelStatusText).Text(), QStringLiteral("Loaded, Running Normal"));
  // The running kernel takes resources: two programs and a description.
  ASSERT_TRUE(f->cmdButton(B::kButtonBrowseResources).Enabled());
  EXPECT_EQ(f->TextBox(4).Text(), QStringLiteral("No Resource Available"));
  messages->clear();
  messages->queueFileName(file(QStringLiteral("res.bin"), zefratest::resourceFile(
                                                              {{"ISPPUMP.BIN", 40}, {"IDSPUMP.TXT", 20}, {"ISPVALVE.BIN", 30}})));
  pressOn(*f, B::kResourcesTab, B::kButtonBrowseResources);
  messages->queueAnswer(ui::Answer::Yes);
  pressOn(*f, B::kResourcesTab, B::kButtonDownloadResources);
  ASSERT_TRUE(shown().contains(QStringLiteral("Download Zefra Resources COMPLETED."))) << said();
  // The first program fills boxes 0 to 4 and the second boxes 5 to 9, with the name shown without
  // its extension. The description IDSPUMP.TXT lies between them in the file but takes no place of
  // its own, so ISPVALVE is the second resource and not the third.
  EXPECT_EQ(f->TextBox(0).Text().trimmed(), QStringLiteral("ISPPUMP"));
  EXPECT_EQ(f->TextBox(4).Text(), QStringLiteral("Stored Resource Available"));
  EXPECT_EQ(f->TextBox(5).Text().trimmed(), QStringLiteral("ISPVALVE"));
  EXPECT_EQ(f->TextBox(9).Text(), QStringLiteral("Stored Resource Available"));
  EXPECT_TRUE(f->Frame(4).Visible());
  // With resources present the form offers to clear them, as it does in the state cases above.
  EXPECT_TRUE(f->cmdButton(B::kButtonClearResources).Enabled());
}

// The boxes of a download carry the program's title, as its other device forms' boxes do.
TEST_F(Zefra230, ADownloadsBoxesCarryTheProgramsTitle) {
  // The title is global to the program. The old one is saved when this object is made, so it must
  // stand before the call that sets the new title, and the destructor puts it back even when an
  // assertion leaves the test early.
  struct Title {
    QString was = ui::appTitle();
    ~Title() { ui::setAppTitle(was); }
  } restore;
  ui::setAppTitle(QStringLiteral("VANTREL 960"));
  frmZefra_230* f = openOn("zefra-237-empty");
  ASSERT_TRUE(f) << said();
  chooseKernel(*f, file(QStringLiteral("kernel.bin"), zefratest::kernelImage({})));
  messages->queueAnswer(ui::Answer::Yes);
  pressOn(*f, B::kKernelTab, B::kButtonDownloadKernel);
  ASSERT_FALSE(messages->messages.empty());
  EXPECT_EQ(messages->messages.back().text, QStringLiteral("Download Zefra Kernel COMPLETED."));
  EXPECT_EQ(messages->messages.back().title, QStringLiteral("VANTREL 960"));
}

// The frames, path boxes and progress bar follow the window; the tab's spare room stays below its rows.
TEST_F(Zefra230, TheLayoutFollowsTheWindow) {
  frmZefra_230* f = openOn("zefra-237");
  ASSERT_TRUE(f) << said();
  for (const QSize size : {QSize(1000, 700), QSize(1600, 1000)}) {
    SCOPED_TRACE(size.width());
    f->resize(size);
    app::doEvents();
    for (int tab : {B::kKernelTab, B::kResourcesTab}) {
      f->SSTab().setTab(tab);
      app::doEvents();
      const int path = tab == B::kKernelTab ? B::kBoxKernelPath : B::kBoxResourcePath;
      // The lower frame of each tab: 1 on the Kernel tab and 5 on the Resources tab. The frames
      // checked further down, 0 and 2, are the others on the same tabs.
      const int frame = tab == B::kKernelTab ? 1 : 5;
      // The bounds grow with the window: at a width of 1000 a frame must be wider than 800 and a
      // path box wider than 600, at 1600 wider than 1280 and 960. A fixed width that satisfies the
      // small window therefore fails in the large one.
      EXPECT_GT(f->Frame(frame).widget()->width(), f->width() * 8 / 10);
      EXPECT_GT(f->TextBox(path).widget()->width(), f->width() * 6 / 10);
      EXPECT_GT(f->Frame(tab == B::kKernelTab ? 0 : 2).widget()->width(), f->width() * 8 / 10);
    }
    EXPECT_GT(f->ProgressBar().widget()->width(), f->width() * 8 / 10);
    // The Kernel tab's frames sit one under the other at its top.
    f->SSTab().setTab(B::kKernelTab);
    app::doEvents();
    QWidget* upper = f->Frame(0).widget();
    QWidget* lower = f->Frame(1).widget();
    // Both points are mapped into the form's coordinates, because the frames' own positions are
    // relative to their parents. The result is the distance from the bottom edge of the upper
    // frame to the top edge of the lower one.
    const int gap = lower->mapTo(f, QPoint(0, 0)).y() - upper->mapTo(f, QPoint(0, upper->height())).y();
    EXPECT_LT(gap, 30);
  }
  // A long path shows whole in a wide window and as its tool tip always.
  const QString deep = QDir(dir.path()).filePath(QStringLiteral("a-rather-long-folder-name-for-kernels/and-another-one"));
  ASSERT_TRUE(QDir().mkpath(deep));
  frmZefra_230* g = openOn("zefra-237-empty");
  ASSERT_TRUE(g) << said();
  g->resize(1600, 1000);
  const QString path = zefratest::writeFile(deep, QStringLiteral("kernel.bin"), zefratest::kernelImage({}));
  chooseKernel(*g, path);
  app::doEvents();
  EXPECT_EQ(g->TextBox(B::kBoxKernelPath).widget()->toolTip(), path);
  const QWidget* box = g->TextBox(B::kBoxKernelPath).widget();
  // Compares the box with the width of the path in the box's own font, so the check holds whatever
  // font the test machine uses.
  EXPECT_GT(box->width(), box->fontMetrics().horizontalAdvance(path));
}

// On a configuration file the form shows what the file holds, offers no
// action and asks nothing of the device.
TEST_F(Zefra230, OnAConfigurationFileTheValuesOnlyShow) {
  connectPersona(QStringLiteral("zefra-237"), QString());
  cfgtest::ConfigFileBuilder b = cfgtest::olderSeriesFile(10, QStringLiteral("W41001X    Ver1.20"));
  b.configByte(122 + 35, 1);
  // The file says 1 while the connected device has a running kernel. The text "Loaded, Not
  // Enabled" expected below can thus come only from the file and not from the device.
  b.value(122, 1, 24, QStringLiteral("1"));
  b.value(122, 1, 26, QStringLiteral("ZEFRA RUNTIME 237"));
  b.value(122, 1, 27, QStringLiteral("2.4.1"));
  b.value(122, 1, 8, QStringLiteral("Pump Ctl"));
  b.value(122, 1, 9, QStringLiteral("3"));
  const QString path = b.write(QDir(dir.path()).filePath(QStringLiteral("zefra.960")));
  cfgtest::OpenedFile opened = cfgtest::openFileView(path, true, false);
  ASSERT_EQ(opened.result, 0) << said();
  // Connecting has already made requests. They are cleared before the form opens, so that a single
  // read during opening would also be noticed at the end.
  sim->clearRequests();
  frmZefra_230* f = open<frmZefra_230>(1, false, opened.view);
  ASSERT_TRUE(f) << said();
  EXPECT_EQ(f->TextBox(B::kBoxKernelStatusText).Text(), QStringLiteral("Loaded, Not Enabled"));
  EXPECT_EQ(f->Label(B::kLabelKernelName).Caption().trimmed(), QStringLiteral("ZEFRA RUNTIME 237"));
  EXPECT_EQ(f->TextBox(4).Text(), QStringLiteral("Run in Real Time"));
  for (int button : {B::kButtonStart, B::kButtonStop, B::kButtonClearKernel, B::kButtonBrowseKernel,
                     B::kButtonDownloadKernel, B::kButtonClearResources, B::kButtonBrowseResources,
                     B::kButtonDownloadResources, B::kButtonApply})
    EXPECT_FALSE(f->cmdButton(button).Enabled()) << button;
  EXPECT_TRUE(requestOpcodes().isEmpty());
}

// Another view made active while the form is open changes nothing of the
// form: its commands still go to its own device.
TEST_F(Zefra230, AnotherActiveViewLeavesTheFormOnItsDevice) {
  frmZefra_230* f = openOn("zefra-237");
  ASSERT_TRUE(f) << said();
  cfgtest::ConfigFileBuilder b = cfgtest::olderSeriesFile(10, QStringLiteral("W41001X    Ver1.20"));
  const QString path = b.write(QDir(dir.path()).filePath(QStringLiteral("other.960")));
  cfgtest::OpenedFile opened = cfgtest::openFileView(path, true, true);
  ASSERT_EQ(opened.result, 0) << said();
  // Makes sure that the other view really is the active one. Without this the test would pass even
  // for a form that sends its commands to whatever view is active.
  ASSERT_EQ(gViews().ActiveView(), opened.view);
  messages->clear();
  messages->queueAnswer(ui::Answer::Yes);
  pressOn(*f, B::kResourcesTab, B::kButtonClearResources);
  EXPECT_TRUE(shown().contains(QStringLiteral("Request to Clear Zefra Resources COMPLETED."))) << said();
  // Read from the simulated device itself: it received exactly one command, so the command did not
  // go astray to the file's view and was not sent twice.
  EXPECT_EQ(kivsim::zefraKernelOf(*device)->commands, std::vector<int>{71});
  EXPECT_EQ(f->TextBox(4).Text(), QStringLiteral("No Resource Available"));
}

// The window's close box is refused while a download runs; the download ends as it would have.
TEST_F(Zefra230, ClosingTheWindowDuringADownloadIsRefused) {
  frmZefra_230* f = openOn("zefra-237-empty");
  ASSERT_TRUE(f) << said();
  zefratest::KernelImage k;
  // 1000 plus 8 bytes make five packets, so the close attempt at the second packet falls in the
  // middle and the five writes counted below show that the image was still sent whole.
  k.size = 1000;
  chooseKernel(*f, file(QStringLiteral("kernel.bin"), zefratest::kernelImage(k)));
  int writes = 0;
  // Starts as true so that the test fails if the second packet never arrives and the close is
  // never tried.
  bool closed = true;
  const kivsim::Device::Handler memory = device->handler(149);
  device->setHandler(149, [&, memory](const QByteArray& data) {
    if (++writes == 2) {
      // The window's close box, as the person presses it.
      QCloseEvent close;
      // The event goes to the native window's object, the way the platform delivers a click on the
      // close box, so the path through Qt's window handling is tested as well.
      QApplication::sendEvent(f->windowHandle(), &close);
      closed = !f->isVisible();
    }
    return memory(data);
  }, kivsim::Access::Write);
  messages->queueAnswer(ui::Answer::Yes);
  pressOn(*f, B::kKernelTab, B::kButtonDownloadKernel);
  EXPECT_FALSE(closed);
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(writes, 5);
  EXPECT_EQ(operationCodes(), (std::vector<int>{24, 25, 26, 27}));
  EXPECT_TRUE(shown().contains(QStringLiteral("Download Zefra Kernel COMPLETED."))) << said();
}

TEST_F(Zefra230, BothTabsRender) {
  frmZefra_230* f = openOn("zefra-237");
  ASSERT_TRUE(f) << said();
  QList<QPixmap> pages;
  // At the size of a common window, where the tabs' spare room shows.
  f->resize(1000, 700);
  app::doEvents();
  for (int tab : {B::kKernelTab, B::kResourcesTab}) {
    f->SSTab().setTab(tab);
    app::doEvents();
    // Both pages are grabbed and checked on every run. Writing them to a picture depends on a
    // renders folder being set.
    pages << testui::checkedGrab(*f);
  }
  if (!testui::rendersFolder().isEmpty()) {
    EXPECT_FALSE(testui::savePagesSideBySide(pages, QStringLiteral("zefra_230.png")).isEmpty());
  }
}

}  // namespace
}  // namespace formstest
