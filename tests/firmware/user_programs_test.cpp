// The flagship user program administrator: the slot status texts, the
// ".tar" display scan, the transfer's frames, handles and cancel, and the
// form against simulated devices identified under an online view (the
// "Proc ID" gates, the slot values, a download byte for byte with its
// reconnect, a failed and an unanswered request, display conflicts, the
// slot commands one and all, the PV4400 lock, a read-only user and the
// Marlix 237's program headers).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>

#include "app/program_session.h"
#include "common/layout_check.h"
#include "common/page_sheet.h"
#include "common/press.h"
#include "common/scoped_test_context.h"
#include "common/scripted_services.h"
#include "common/sim_session.h"
#include "common/test_databases.h"
#include "firmware/firmware_form_fixture.h"
#include "dictionary/data_environments.h"
#include "dictionary/databases.h"
#include "firmware/frm_user_programs_960.h"
#include "firmware/small_image.h"
#include "firmware/user_program_files.h"
#include "link/cls_comm.h"
#include "link/reply_timeout_raise.h"
#include "sim_personas.h"
#include "sim_user_data.h"
#include "sim_user_programs_960.h"
#include "app/settings.h"
#include "ui/controls.h"
#include "ui/file_dialog_filter.h"
#include "ui/file_dialog_folder.h"
#include "ui/list_controls.h"
#include "views/views.h"

namespace {

using Form = frmUserPrograms_960;

QByteArray pattern(int size) {
  QByteArray b(size, '\0');
  for (int i = 0; i < size; ++i) b[i] = static_cast<char>((i * 7 + 3) & 0xFF);
  return b;
}

void putLe(QByteArray& b, int at, quint32 v, int bytes) {
  for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A program of the device's form, `size` bytes long (at least 84): the
// 32-bit little-endian ARM header, one program header, and the loaded
// bytes after them.
QByteArray elfProgram(int size) {
  QByteArray b = pattern(size);
  b.replace(0, 52, QByteArray(52, '\0'));
  b.replace(0, 7, QByteArray("\x7f" "ELF\x01\x01\x01", 7));
  putLe(b, 16, 2, 2);   // an executable
  putLe(b, 18, 40, 2);  // ARM
  putLe(b, 20, 1, 4);
  putLe(b, 28, 52, 4);  // program headers
  putLe(b, 40, 52, 2);
  putLe(b, 42, 32, 2);
  putLe(b, 44, 1, 2);
  putLe(b, 46, 40, 2);
  b.replace(52, 32, QByteArray(32, '\0'));
  putLe(b, 52, 1, 4);  // loaded
  putLe(b, 56, 84, 4);
  putLe(b, 68, static_cast<quint32>(size - 84), 4);
  putLe(b, 72, static_cast<quint32>(size - 84), 4);
  return b;
}

// A ".tar" of 512-byte blocks: each member a header block with its name,
// size and checksum and its data blocks, the first data byte 9 the display
// number for a ".dsp".
QByteArray tarOf(const std::vector<std::pair<QByteArray, QByteArray>>& members) {
  QByteArray out;
  for (const auto& [name, data] : members) {
    QByteArray header(512, '\0');
    header.replace(0, name.size(), name);
    header.replace(100, 8, QByteArray("0000644\0", 8));
    header.replace(124, 12, QByteArray::number(data.size(), 8).rightJustified(11, '0') + '\0');
    header[156] = '0';
    header.replace(257, 8, QByteArray("ustar\0" "00", 8));
    header.replace(148, 8, QByteArray(8, ' '));
    uint sum = 0;
    for (char c : header) sum += static_cast<quint8>(c);
    header.replace(148, 8, QByteArray::number(sum, 8).rightJustified(6, '0') + QByteArray("\0 ", 2));
    out.append(header);
    QByteArray body = data;
    body.append(QByteArray((512 - body.size() % 512) % 512, '\0'));
    out.append(body);
  }
  out.append(QByteArray(1024, '\0'));
  return out;
}

QByteArray displayMember(int number) {
  QByteArray d(40, 'x');
  d[9] = static_cast<char>(number);
  return d;
}

// A Marlix 237 user program file: its header fields, then the image.
QByteArray program230(quint32 product, quint32 type, int slotIndex) {
  QByteArray b(400, '\0');
  putLe(b, 0, product, 4);
  putLe(b, 4, type, 4);
  b.replace(12, 10, QByteArray("Rev. 1.02\0", 10));
  putLe(b, 42, static_cast<quint16>(slotIndex), 2);
  putLe(b, 128, 208, 4);
  putLe(b, 158, 1798372800u, 4);
  b.replace(172, 20, QByteArray("Plunger Lift 2").leftJustified(20, ' '));
  // The header's checksum is the image's own, as a saved program carries it.
  putLe(b, 132, firmware::swappedCrc(b.mid(136, 208)), 4);
  return b;
}

TEST(UserProgramFiles, StatusCodesAndTheirTexts) {
  const std::pair<const char*, const char*> cases[] = {
      {"0", "Empty"},        {"1", "Loaded"}, {"2", "Running"}, {"3", "Shutting Down"}, {"4", "Version Error"},
      {"130", "Internal Error"}, {"128", "Internal Error"}, {"9", "9"}, {"", "Empty"}, {"abc", "Empty"},
      // Halves to even: 2.5 is 2, 3.5 is 4.
      {"2.5", "Running"},    {"3.5", "Version Error"}, {"1x", "Loaded"},
  };
  for (const auto& [text, status] : cases)
    EXPECT_EQ(firmware::UserProgramStatusCode(firmware::userProgramStatusCode(QString::fromLatin1(text))).toStdString(),
              status)
        << text;
  EXPECT_EQ(firmware::hexText32(0xFFFFFFFFu), QStringLiteral("0xFFFFFFFF"));
  EXPECT_EQ(firmware::hexText32(0xC0000000u), QStringLiteral("0xC0000000"));
  EXPECT_EQ(firmware::hexText32(0x2Au), QStringLiteral("0x2A"));
}

TEST(UserProgramFiles, DisplayScanOfTarsAndFileData) {
  struct Case {
    const char* what;
    QByteArray file;
    std::vector<int> displays;
  };
  QByteArray inData = tarOf({{"prog.elf", QByteArray(300, 'e') + "not a .DSP name" + QByteArray(300, 'e')}});
  // The block after the one that holds ".DSP" carries byte 9 as a number.
  inData[512 * 2 + 9] = 17;
  QByteArray markAtEnd(512, '\0');
  markAtEnd.replace(0, 8, "last.dsp");
  const Case cases[] = {
      {"two displays", tarOf({{"prog.elf", QByteArray(700, 'e')}, {"a.dsp", displayMember(4)}, {"B.DSP", displayMember(0)}}),
       {4, 0}},
      {"no display", tarOf({{"prog.elf", QByteArray(100, 'e')}}), {}},
      {"file data", inData, {17}},
      {"a mark with no block after it", markAtEnd, {}},
      {"an elf shorter than half a block", QByteArray("x.dsp") + QByteArray(100, '\0'), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(firmware::ListFileDisplays(c.file), c.displays) << c.what;
}

// The transfer over a device that answers every request with the next handle.
struct FakeDevice {
  std::vector<std::vector<std::uint8_t>> frames;
  quint32 nextHandle = 0x80000000u;
  int cancelAt = -1;  // the request after which Cancel is pressed
  int failAt = -1;
  bool cancel = false;
  firmware::TransferHost host() {
    firmware::TransferHost h;
    h.send = [this](frame::Buffer& tx, int txLen, frame::Buffer& rx, int& rxLen) -> qint16 {
      frames.emplace_back(tx.begin(), tx.begin() + txLen);
      if (static_cast<int>(frames.size()) - 1 == cancelAt) cancel = true;
      if (static_cast<int>(frames.size()) - 1 == failAt) return -2;
      rx.fill(0);
      rx[5] = 5;
      rx[6] = 4;
      for (int i = 0; i < 4; ++i) rx[static_cast<std::size_t>(7 + i)] = static_cast<std::uint8_t>(nextHandle >> (8 * i));
      rxLen = 13;
      nextHandle += 0x10000001u;
      return 0;
    };
    h.cancelRequested = [this] { return cancel; };
    h.warn = [this](const QString& t) { warnings << t; };
    return h;
  }
  QStringList warnings;
};

quint32 le32(const std::vector<std::uint8_t>& f, int at) {
  return f[at] | (f[at + 1] << 8) | (f[at + 2] << 16) | (quint32(f[at + 3]) << 24);
}

TEST(UserProgramFiles, TransferFramesHandlesAndCancel) {
  struct Case {
    int size;
    std::vector<int> counts;  // of the data requests
  };
  for (const Case& c : {Case{219, {219}}, Case{220, {219, 1}}, Case{0, {}}, Case{500, {219, 219, 62}}}) {
    FakeDevice d;
    firmware::TransferHost h = d.host();
    int maximum = 0, value = 0;
    h.progress = [&](int v, int m) {
      value = v;
      maximum = m;
    };
    const QByteArray file = pattern(c.size);
    ASSERT_EQ(firmware::DownloadUserProgram_960(h, file, QStringLiteral("prog.elf.gz"), 2), 0) << c.size;
    ASSERT_EQ(d.frames.size(), c.counts.size() + 1) << c.size;
    // The name request: count 11, data length 26, frame length 32.
    const auto& first = d.frames.front();
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(first[4], 100);
    EXPECT_EQ(first[5], 26);
    EXPECT_EQ(first[6], 4);
    EXPECT_EQ(first[7], 2);
    EXPECT_EQ(le32(first, 8), static_cast<quint32>(c.size));
    EXPECT_EQ(le32(first, 12), 0u);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(first.data()) + 21, 11), QByteArray("prog.elf.gz"));
    QByteArray sent;
    quint32 handle = 0x80000000u;
    for (size_t i = 0; i < c.counts.size(); ++i) {
      const auto& f = d.frames[i + 1];
      const int count = c.counts[i];
      EXPECT_EQ(static_cast<int>(f.size()), count + 21);
      EXPECT_EQ(f[5], count + 15);
      EXPECT_EQ(f[20], count);
      // Each reply's handle goes back unchanged, those of 2^31 and above too.
      EXPECT_EQ(le32(f, 12), handle) << c.size << " request " << i;
      EXPECT_EQ(le32(f, 16), static_cast<quint32>(sent.size()));
      sent.append(reinterpret_cast<const char*>(f.data()) + 21, count);
      handle += 0x10000001u;
    }
    EXPECT_EQ(sent, file);
    EXPECT_EQ(maximum, c.size / 219 + 1);
    EXPECT_EQ(value, static_cast<int>(c.counts.size()));
  }
  // Cancel at each request: the request in flight completes, nothing more is sent.
  for (int at = 0; at < 3; ++at) {
    FakeDevice d;
    d.cancelAt = at;
    firmware::TransferHost h = d.host();
    EXPECT_EQ(firmware::DownloadUserProgram_960(h, pattern(500), QStringLiteral("p.elf"), 0), 1) << at;
    EXPECT_EQ(static_cast<int>(d.frames.size()), at + 1);
    EXPECT_EQ(d.warnings, QStringList{QStringLiteral("Download User Program CANCELLED.")});
  }
  // A request with no valid reply ends the transfer there.
  for (int at = 0; at < 3; ++at) {
    FakeDevice d;
    d.failAt = at;
    firmware::TransferHost h = d.host();
    EXPECT_EQ(firmware::DownloadUserProgram_960(h, pattern(500), QStringLiteral("p.elf"), 0), 2) << at;
    EXPECT_EQ(static_cast<int>(d.frames.size()), at + 1);
    EXPECT_EQ(d.warnings, QStringList{QStringLiteral("Download User Program FAILED.")});
  }
  // A name that cannot fit the request is refused before anything is sent.
  FakeDevice d;
  firmware::TransferHost h = d.host();
  EXPECT_THROW(firmware::DownloadUserProgram_960(h, pattern(10), QString(236, QLatin1Char('n')), 0), rt::Error);
  EXPECT_TRUE(d.frames.empty());
}

TEST(UserProgramFiles, TimeoutRaisedForTheTransferAndRestored) {
  const float before = gComm().TotalTimeoutConstant();
  {
    const ReplyTimeoutRaise raised(gComm(), 3.0f);
    EXPECT_FLOAT_EQ(gComm().TotalTimeoutConstant(), before + 3.0f);
  }
  EXPECT_FLOAT_EQ(gComm().TotalTimeoutConstant(), before);
}

class UserProgramsTest : public testfw::OnlineFormTest<Form> {
 protected:
  // A device of its own: the form and views of an earlier one closed first.
  void connect(const QString& persona) {
    if (form) form->Unload();
    if (view) releaseViews();
    startIdentified(persona);
    if (HasFatalFailure()) return;
    programs = kivsim::userProgramsOf(*device);
    ASSERT_TRUE(programs);
    messages->clear();
  }
  void openForm(qint16 slot = 1, bool readOnly = false) { showForm(slot, readOnly); }
  QString file(const QString& name, const QByteArray& bytes) {
    QFile out(path(name));
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    return out.fileName();
  }
  void choose(const QString& file) {
    messages->queueFileName(file);
    form->cmdButtonClick(Form::kButtonBrowse);
  }
  QByteArray slotValue(int slot, int parameter) const { return store->value(94, slot - 1, parameter); }

  std::shared_ptr<kivsim::UserProgramTransfers> programs;
};

TEST_F(UserProgramsTest, SlotValuesAndTheProcessIdGates) {
  const std::pair<const char*, bool> cases[] = {{"up-960", true},          {"up-960-3.01", false}, {"up-960l", true},
                                                {"up-pv4400", true},       {"up-pv4400-2.10", false}};
  for (const auto& [persona, procId] : cases) {
    connect(QString::fromLatin1(persona));
    openForm(1);
    ASSERT_TRUE(form) << persona << ": " << texts().toStdString();
    EXPECT_EQ(form->ListBox().ListCount(), 4) << persona;
    EXPECT_EQ(form->ListBox().List(0), QStringLiteral("1 - Pump Logic          ")) << persona;
    EXPECT_EQ(form->ListBox().List(2), QStringLiteral("3 - No Program          ")) << persona;
    EXPECT_EQ(form->TextBox(Form::kBoxStatus).Text(), QStringLiteral("Running")) << persona;
    EXPECT_EQ(form->Label(Form::kLabelEntryPoint).Caption(), QStringLiteral("0xC0000100")) << persona;
    EXPECT_EQ(form->Label(Form::kLabelProcId).Caption(), QStringLiteral("0xFFFFFFFF")) << persona;
    EXPECT_EQ(form->Label(Form::kLabelProcId).Visible(), procId) << persona;
    EXPECT_EQ(form->Label(Form::kLabelDisplays).Caption(), QStringLiteral("3, 5")) << persona;
    EXPECT_EQ(form->Label(Form::kLabelCreated).Caption(), QStringLiteral("12/01/2026 10:15:00")) << persona;
    EXPECT_EQ(form->Label(16).Caption(), QStringLiteral("20480")) << persona;
    EXPECT_EQ(form->Label(27).Caption().trimmed(), QStringLiteral("LIB 2.10")) << persona;
    EXPECT_TRUE(form->Frame(0).Visible()) << persona;
    EXPECT_TRUE(form->cmdButton(Form::kButtonStart).Enabled()) << persona;
    // Slot 4 reports an internal error; slot 3 is empty: no entry point, handle or commands.
    form->ListBox().setListIndex(3);
    form->ListBox_Click();
    EXPECT_EQ(form->TextBox(Form::kBoxStatus).Text(), QStringLiteral("Internal Error")) << persona;
    form->ListBox().setListIndex(2);
    form->ListBox_Click();
    EXPECT_EQ(form->TextBox(Form::kBoxStatus).Text(), QStringLiteral("Empty")) << persona;
    EXPECT_TRUE(form->Label(Form::kLabelEntryPoint).Caption().isEmpty()) << persona;
    EXPECT_TRUE(form->Label(Form::kLabelHandle).Caption().isEmpty()) << persona;
    EXPECT_FALSE(form->cmdButton(Form::kButtonStart).Enabled()) << persona;
    EXPECT_TRUE(texts().isEmpty()) << persona << ": " << texts().toStdString();
  }
}

TEST_F(UserProgramsTest, DeviceWithoutSlotsOpensWithAnEmptyList) {
  const std::optional<kivsim::Persona> p = kivsim::namedPersona(QStringLiteral("up-960"));
  ASSERT_TRUE(p);
  startPersona(*p, path(QStringLiteral("kiv.mdb")));
  ASSERT_TRUE(attachIdentifiedView({{94, 0}})) << texts().toStdString();
  openForm(1);
  ASSERT_TRUE(form) << texts().toStdString();
  EXPECT_EQ(form->ListBox().ListCount(), 0);
  EXPECT_TRUE(texts().isEmpty()) << texts().toStdString();
  // Nothing to act on: a command over all slots sends no slot request.
  form->CheckBox(0).setValue(1);
  sim->clearRequests();
  form->cmdButtonClick(Form::kButtonStop);
  EXPECT_FALSE(requestOpcodes().contains(181));
}

TEST_F(UserProgramsTest, ArrowKeysReadOnlyTheSlotWhereTheSelectionStops) {
  connect(QStringLiteral("up-960"));
  openForm(1);
  ASSERT_TRUE(form);
  sim->clearRequests();
  form->ListBox_KeyDown(40);
  form->ListBox().setListIndex(1);
  form->ListBox().setListIndex(3);
  EXPECT_TRUE(requestOpcodes().isEmpty());
  form->ListBox_KeyUp(40);
  EXPECT_FALSE(requestOpcodes().isEmpty());
  EXPECT_EQ(form->TextBox(Form::kBoxStatus).Text(), QStringLiteral("Internal Error"));
}

TEST_F(UserProgramsTest, DownloadSendsTheFileByteForByteAndReconnects) {
  for (int size : {219, 220}) {
    connect(QStringLiteral("up-960"));
    openForm(3);
    ASSERT_TRUE(form);
    const float timeout = gComm().TotalTimeoutConstant();
    const QByteArray bytes = elfProgram(size);
    choose(file(QStringLiteral("tank.elf"), bytes));
    ASSERT_TRUE(form->cmdButton(Form::kButtonDownload).Enabled());
    messages->queueAnswer(ui::Answer::Yes);
    form->cmdButtonClick(Form::kButtonDownload);
    EXPECT_EQ(texts(), QStringLiteral("Download User Program 3 ?|Download User Program COMPLETED.")) << size;
    EXPECT_EQ(programs->files[2], bytes) << size;
    EXPECT_EQ(programs->names[2], QByteArray("tank.elf"));
    ASSERT_EQ(programs->requests.size(), size == 219 ? 2u : 3u);
    EXPECT_GE(programs->requests[1].handle, 0x80000000u);
    EXPECT_EQ(form->ListBox().List(2), QStringLiteral("3 - tank                "));
    EXPECT_EQ(form->TextBox(Form::kBoxStatus).Text(), QStringLiteral("Loaded"));
    EXPECT_FLOAT_EQ(gComm().TotalTimeoutConstant(), timeout);
    EXPECT_EQ(form->cmdButton(Form::kButtonClose).Caption(), QStringLiteral("Close"));
  }
}

TEST_F(UserProgramsTest, DownloadAndStartOverwritesAfterAsking) {
  connect(QStringLiteral("up-960"));
  openForm(2);
  ASSERT_TRUE(form);
  choose(file(QStringLiteral("levels.tar"), tarOf({{"levels.elf", elfProgram(600)}, {"lv.dsp", displayMember(7)}})));
  messages->queueAnswer(ui::Answer::Yes);
  messages->queueAnswer(ui::Answer::Yes);
  form->cmdButtonClick(Form::kButtonDownloadStart);
  EXPECT_EQ(texts(), QStringLiteral("Do you want to overwrite User Program 2 - Tank Levels ?|Download & Start User Program 2 ?|"
                                    "Download & Start User Program COMPLETED."));
  EXPECT_EQ(slotValue(2, 6), QByteArray(1, '\2'));
}

TEST_F(UserProgramsTest, DisplayConflictsStopTheDownload) {
  struct Case {
    int slot;
    int display;  // from 0
    bool conflict;
  };
  // Displays 2 and 4 are slot 1's, 7 slot 2's, 9 the user's own, 30 free.
  const Case cases[] = {{1, 2, false}, {1, 30, false}, {1, 7, true}, {3, 9, true}, {3, 250, true}};
  for (const Case& c : cases) {
    connect(QStringLiteral("up-960"));
    openForm(static_cast<qint16>(c.slot));
    ASSERT_TRUE(form);
    choose(file(QStringLiteral("d.tar"), tarOf({{"d.elf", elfProgram(100)}, {"d.dsp", displayMember(c.display)}})));
    messages->queueAnswer(ui::Answer::Yes);
    messages->queueAnswer(ui::Answer::No);
    form->cmdButtonClick(Form::kButtonDownload);
    EXPECT_EQ(texts().contains(QStringLiteral("User Display Conflict")) || texts().contains(QStringLiteral("uses display number")),
              c.conflict)
        << c.slot << "/" << c.display << ": " << texts().toStdString();
    EXPECT_TRUE(programs->requests.empty());
  }
}

TEST_F(UserProgramsTest, FailedAndUnansweredRequestsEndTheDownload) {
  for (bool silent : {false, true}) {
    connect(QStringLiteral("up-960"));
    openForm(3);
    ASSERT_TRUE(form);
    (silent ? programs->silentAt : programs->failAt) = 1;
    choose(file(QStringLiteral("x.elf"), elfProgram(700)));
    messages->queueAnswer(ui::Answer::Yes);
    form->cmdButtonClick(Form::kButtonDownload);
    EXPECT_TRUE(texts().endsWith(QStringLiteral("Download User Program FAILED."))) << texts().toStdString();
    EXPECT_FALSE(texts().contains(QStringLiteral("COMPLETED")));
    EXPECT_TRUE(programs->files.empty());
    EXPECT_TRUE(form->cmdButton(Form::kButtonDownload).Enabled());
  }
}

// A file that is not a program the device can run never replaces the
// slot's program: Browse refuses it with its reason and leaves Download
// off, and a good file changed on disk after Browse is refused at Download,
// with no transfer request sent either way. A good program still loads.
TEST_F(UserProgramsTest, FilesThatAreNoProgramAreRefusedBeforeAnythingIsSent) {
  const auto with = [](QByteArray b, int at, quint32 v, int bytes) {
    putLe(b, at, v, bytes);
    return b;
  };
  const QByteArray good = elfProgram(400);
  QByteArray gzipCut("\x1f\x8b\x08\x00", 4);
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"empty", {}, "it is empty."},
      {"6 bytes", QByteArray("short\n"), "it is not an ELF program file."},
      {"a header cut short", good.left(40), "shorter than an ELF program header"},
      {"wrong magic", with(good, 1, 'X', 1), "it is not an ELF program file."},
      {"64-bit", with(good, 4, 2, 1), "it is not a 32-bit program."},
      {"big-endian", with(good, 5, 2, 1), "it is not a little-endian program."},
      {"another processor", with(good, 18, 62, 2), "it is built for another processor."},
      {"a core file", with(good, 16, 4, 2), "it is not an executable program."},
      {"program headers past the file", with(good, 28, 380, 4), "shorter than its header says"},
      {"a segment past the file", with(good, 68, 4000, 4), "shorter than its header says"},
      {"a file cut after its header", good.left(200), "shorter than its header says"},
      {"no tables", with(good, 44, 0, 2), "it holds no program."},
      {"a gzip cut short", gzipCut, "shorter than a compressed program"},
      {"an archive without a program", tarOf({{"a.dsp", displayMember(3)}}), "the archive holds no program"},
      {"an archive cut short", tarOf({{"a.elf", elfProgram(2000)}}).left(1536), "a member runs past its end"},
  };
  const QString refusal = QStringLiteral("The selected file is not a user program the device can run: ");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    connect(QStringLiteral("up-960"));
    openForm(1);
    ASSERT_TRUE(form);
    const QString bad = file(QStringLiteral("bad.elf"), c.bytes);
    messages->queueFileName(bad);
    testui::press(*form, Form::kButtonBrowse);
    EXPECT_TRUE(texts().startsWith(refusal) && texts().contains(QLatin1String(c.reason))) << texts().toStdString();
    EXPECT_FALSE(form->cmdButton(Form::kButtonDownload).Enabled());
    EXPECT_FALSE(form->cmdButton(Form::kButtonDownloadStart).Enabled());
    // Chosen good, then replaced on disk before Download.
    const QString later = file(QStringLiteral("later.elf"), good);
    messages->queueFileName(later);
    testui::press(*form, Form::kButtonBrowse);
    ASSERT_TRUE(form->cmdButton(Form::kButtonDownload).Enabled());
    file(QStringLiteral("later.elf"), c.bytes);
    messages->clear();
    testui::press(*form, Form::kButtonDownload);
    EXPECT_TRUE(texts().startsWith(refusal) && texts().contains(QLatin1String(c.reason))) << texts().toStdString();
    EXPECT_TRUE(programs->requests.empty());
    EXPECT_TRUE(programs->files.empty());
    EXPECT_EQ(form->ListBox().List(0), QStringLiteral("1 - Pump Logic          "));
    messages->answers.clear();
  }
  connect(QStringLiteral("up-960"));
  openForm(3);
  ASSERT_TRUE(form);
  for (const QByteArray& program : {good, tarOf({{"tank.elf", good}})}) {
    messages->queueFileName(file(QStringLiteral("tank.elf"), program));
    testui::press(*form, Form::kButtonBrowse);
    ASSERT_TRUE(form->cmdButton(Form::kButtonDownload).Enabled()) << texts().toStdString();
    messages->queueAnswer(ui::Answer::Yes);
    messages->queueAnswer(ui::Answer::Yes);
    testui::press(*form, Form::kButtonDownload);
    EXPECT_TRUE(texts().endsWith(QStringLiteral("Download User Program COMPLETED."))) << texts().toStdString();
    EXPECT_EQ(programs->files[2], program);
    messages->clear();
  }
}

TEST_F(UserProgramsTest, SlotCommandsOneAndAll) {
  connect(QStringLiteral("up-960"));
  openForm(2);
  ASSERT_TRUE(form);
  form->cmdButtonClick(Form::kButtonStart);
  EXPECT_EQ(texts(), QStringLiteral("Start User Program 2 request COMPLETED."));
  EXPECT_EQ(slotValue(2, 6), QByteArray(1, '\2'));
  messages->clear();
  form->CheckBox(0).setValue(1);
  EXPECT_EQ(form->cmdButton(Form::kButtonStop).Caption(), QStringLiteral("Stop All"));
  form->cmdButtonClick(Form::kButtonStop);
  EXPECT_EQ(texts(), QStringLiteral("Stop ALL User Programs request COMPLETED."));
  EXPECT_EQ(slotValue(1, 6), QByteArray(1, '\1'));
  EXPECT_EQ(slotValue(2, 6), QByteArray(1, '\1'));
  // Clear asks, stops a running program first and frees its displays.
  form->CheckBox(0).setValue(0);
  messages->clear();
  form->cmdButtonClick(Form::kButtonStart);
  messages->clear();
  messages->queueAnswer(ui::Answer::Yes);
  form->cmdButtonClick(Form::kButtonClear);
  EXPECT_EQ(texts(), QStringLiteral("Clear User Program 2?|Clear User Program 2 request COMPLETED."));
  EXPECT_EQ(form->ListBox().List(1), QStringLiteral("2 - No Program          "));
  EXPECT_EQ(userData->displayKind(7), 255);
  // A command on the one slot that holds no program does nothing and says so.
  messages->clear();
  sim->clearRequests();
  form->cmdButtonClick(Form::kButtonStart);
  EXPECT_EQ(texts(), QStringLiteral("Start User Program 2 request FAILED for slot 2."));
  EXPECT_FALSE(requestOpcodes().contains(181));
}

TEST_F(UserProgramsTest, AllOverEmptySlotsSendsNoSlotRequest) {
  connect(QStringLiteral("up-960"));
  openForm(1);
  ASSERT_TRUE(form);
  for (int s : {1, 2, 4}) {
    form->ListBox().setListIndex(s - 1);
    form->ListBox_Click();
    messages->queueAnswer(ui::Answer::Yes);
    form->cmdButtonClick(Form::kButtonClear);
  }
  messages->clear();
  form->CheckBox(0).setValue(1);
  sim->clearRequests();
  form->cmdButtonClick(Form::kButtonStart);
  EXPECT_EQ(texts(), QStringLiteral("Start ALL User Programs request COMPLETED."));
  EXPECT_FALSE(requestOpcodes().contains(181));
}

TEST_F(UserProgramsTest, LockedPv4400TakesNoCommand) {
  connect(QStringLiteral("up-pv4400-locked"));
  openForm(1);
  ASSERT_TRUE(form);
  EXPECT_FALSE(form->Frame(1).Enabled());
  EXPECT_FALSE(form->Frame(2).Enabled());
  EXPECT_TRUE(form->TextBox(Form::kBoxLock).Visible());
  EXPECT_EQ(form->TextBox(Form::kBoxLock).Text(), QStringLiteral("Download NOT allowed - Weights and Measures Lock is Locked."));
  EXPECT_TRUE(form->cmdButton(3).Enabled());
  form->TextBox(Form::kBoxFile).setText(file(QStringLiteral("p.elf"), pattern(50)));
  sim->clearRequests();
  for (int b : {Form::kButtonStart, Form::kButtonDownload, Form::kButtonResetCounter}) form->cmdButtonClick(b);
  EXPECT_FALSE(requestOpcodes().contains(181));
  EXPECT_TRUE(programs->requests.empty());
  // A lock that cannot be read counts as set.
  connect(QStringLiteral("up-pv4400"));
  openForm(1);
  ASSERT_TRUE(form);
  EXPECT_TRUE(form->Frame(1).Enabled());
  sim->setErrorReply(180, 3);
  form->cmdButtonClick(3);
  EXPECT_FALSE(form->Frame(1).Enabled());
}

TEST_F(UserProgramsTest, ReadOnlyUserChangesNothing) {
  connect(QStringLiteral("up-960"));
  openForm(1, true);
  ASSERT_TRUE(form);
  // List clicks, the option, re-reads and a file choice enable no command that writes.
  const auto writesDisabled = [this] {
    for (int b : {Form::kButtonStart, Form::kButtonStop, Form::kButtonClear, Form::kButtonDownload,
                  Form::kButtonDownloadStart, Form::kButtonResetCounter})
      if (form->cmdButton(b).Enabled()) return false;
    return true;
  };
  EXPECT_TRUE(writesDisabled());
  form->ListBox().setListIndex(1);
  form->ListBox_Click();
  EXPECT_TRUE(writesDisabled());
  form->CheckBox(0).setValue(1);
  EXPECT_TRUE(writesDisabled());
  form->CheckBox(0).setValue(0);
  form->cmdButtonClick(3);
  EXPECT_TRUE(writesDisabled());
  choose(file(QStringLiteral("q.elf"), elfProgram(100)));
  EXPECT_TRUE(writesDisabled());
  messages->clear();
  form->TextBox(Form::kBoxFile).setText(file(QStringLiteral("p.elf"), pattern(50)));
  sim->clearRequests();
  for (int b : {Form::kButtonStart, Form::kButtonStop, Form::kButtonClear, Form::kButtonDownload,
                Form::kButtonDownloadStart, Form::kButtonResetCounter}) {
    messages->queueAnswer(ui::Answer::Yes);
    form->cmdButtonClick(b);
  }
  EXPECT_FALSE(requestOpcodes().contains(181));
  EXPECT_TRUE(programs->requests.empty());
  EXPECT_EQ(slotValue(1, 6), QByteArray(1, '\2'));
}

TEST_F(UserProgramsTest, Marlix237ProgramHeaders) {
  struct Case {
    const char* persona;
    QByteArray file;
    const char* message;  // empty: none
    const char* name;     // the name label
    int selected;         // the slot selected after, from 1
    bool download;
  };
  const Case cases[] = {
      {"up-237", program230(230, 0xFFFF, 2), "", "Plunger Lift 2      ", 3, true},
      {"up-237", program230(230, 0xFFF8, 0), "", "Plunger Lift 2      ", 7, true},
      {"up-237", program230(231, 0xFFFF, 2), "", "Invalid User Program", 1, false},
      {"up-237", program230(230, 0x1234, 2), "The selected file is not a user program.", "", 1, false},
      {"up-237", program230(230, 0xFFFF, 8), "The selected file is not a user program.", "", 1, false},
      {"up-237", program230(230, 0xFFFF, 7), "The selected file is for user program slot 8", "", 1, false},
      {"up-237-1.33", program230(230, 0xFFFF, 6), "' is not supported with the current version of firmware.", "", 1,
       false},
  };
  for (const Case& c : cases) {
    connect(QString::fromLatin1(c.persona));
    openForm(1);
    ASSERT_TRUE(form) << texts().toStdString();
    EXPECT_FALSE(form->Frame(0).Visible());
    EXPECT_EQ(form->Label(Form::kLabelHandleCaption).Caption(), QStringLiteral("CRC :"));
    EXPECT_EQ(form->Label(Form::kLabelHandle).Caption(), QStringLiteral("0xBEEF"));
    EXPECT_EQ(form->ListBox().ListCount(), 7);
    choose(file(QStringLiteral("p.bin"), c.file));
    if (*c.message) EXPECT_TRUE(texts().contains(QLatin1String(c.message))) << texts().toStdString();
    else EXPECT_TRUE(texts().isEmpty()) << texts().toStdString();
    EXPECT_EQ(form->Label(Form::kLabelFileName).Caption(), QLatin1String(c.name)) << c.message;
    EXPECT_EQ(form->GetSelectedProgramNumber(), c.selected) << c.name;
    EXPECT_EQ(form->cmdButton(Form::kButtonDownload).Enabled(), c.download) << c.name;
    if (c.download) {
      EXPECT_EQ(form->Label(Form::kLabelFileSize).Caption(), QStringLiteral("208"));
      EXPECT_EQ(form->Label(Form::kLabelFileCrc).Caption(), firmware::hexText32(firmware::swappedCrc(c.file.mid(136, 208))));
    }
  }
  // With seven slots on 1.20 and after the 237 looks at displays 0 to 89.
  EXPECT_EQ(form->lastDisplayNumber(), 89);
  connect(QStringLiteral("up-237"));
  openForm(1);
  ASSERT_TRUE(form);
  EXPECT_EQ(form->lastDisplayNumber(), 89);
  EXPECT_EQ(form->Label(Form::kLabelDisplays).Caption(), QStringLiteral("1, 2"));
}

// Every text fits and no control lies outside its frame: a flagship, a
// locked PV4400 and a Marlix 237 with a program file chosen; the pictures
// go to the renders folder when one is asked for.
TEST_F(UserProgramsTest, LayoutOfEachSeries) {
  QList<QPixmap> pages;
  const std::pair<const char*, QByteArray> cases[] = {{"up-960", tarOf({{"a.elf", elfProgram(100)}})},
                                                      {"up-pv4400-locked", {}},
                                                      {"up-237", program230(230, 0xFFFF, 2)}};
  for (const auto& [persona, chosen] : cases) {
    connect(QString::fromLatin1(persona));
    openForm(1);
    ASSERT_TRUE(form) << persona;
    if (!chosen.isEmpty()) choose(file(QStringLiteral("chosen.bin"), chosen));
    form->resize(form->sizeHint());
    pages << testui::checkedGrab(*form);
  }
  if (!testui::rendersFolder().isEmpty()) {
    EXPECT_FALSE(testui::savePagesSideBySide(pages, QStringLiteral("user_programs_960.png")).isEmpty());
  }
}

}  // namespace

namespace {

// Browse as a person presses it: the dialog lists the program files of the
// device's series and all files, each as an entry of its own, and starts in
// the documents folder, then on the file last chosen.
TEST_F(UserProgramsTest, BrowseListsTheSeriesFilesAndStartsWhereTheLastChoiceWas) {
  const std::pair<const char*, const char*> cases[] = {
      {"up-960", "User Programs (*.elf *.elf.gz *.tar);;All Files (*)"},
      {"up-237", "User Programs (*.bin);;All Files (*)"},
  };
  for (const auto& [persona, entries] : cases) {
    SCOPED_TRACE(persona);
    app::saveSetting(QStringLiteral("InitDir"), QStringLiteral("UserPrograms"), QString());
    connect(QString::fromLatin1(persona));
    openForm(1);
    ASSERT_TRUE(form);
    messages->fileDialogs.clear();
    form->cmdButton(Form::kButtonBrowse).pushButton()->click();
    ASSERT_EQ(messages->fileDialogs.size(), 1u);
    EXPECT_EQ(ui::dialogFilter(messages->fileDialogs[0].filter), QString::fromLatin1(entries));
    EXPECT_EQ(messages->fileDialogs[0].folder, ui::documentsFolder());
    // A program file chosen: the next dialog opens on it.
    if (std::string(persona) != "up-960") continue;
    const QString chosen = file(QStringLiteral("chosen.elf"), elfProgram(300));
    messages->queueFileName(chosen);
    form->cmdButton(Form::kButtonBrowse).pushButton()->click();
    messages->clear();
    messages->fileDialogs.clear();
    form->cmdButton(Form::kButtonBrowse).pushButton()->click();
    ASSERT_EQ(messages->fileDialogs.size(), 1u);
    EXPECT_EQ(QFileInfo(messages->fileDialogs[0].folder).absoluteFilePath(), QFileInfo(chosen).absoluteFilePath());
  }
}

// The system's filter texts become the dialog's entries; a Qt filter stays as it is.
TEST(FileDialogFilter, PairsBecomeEntries) {
  const std::pair<const char*, const char*> cases[] = {
      {"User Programs (*.bin)|*.bin|All Files (*.*)|*.*", "User Programs (*.bin);;All Files (*)"},
      {"Older Configuration Files (*.dcf;*.cfg)|*.dcf;*.cfg", "Older Configuration Files (*.dcf *.cfg)"},
      {"Config File (*.960)|*.960", "Config File (*.960)"},
      {"Hex Files|*.h00", "Hex Files (*.h00)"},
      {"RTF Files (*.rtf)", "RTF Files (*.rtf)"},
      {"A (*.a);;B (*.b)", "A (*.a);;B (*.b)"},
      {"Images (*.bin)|", "Images (*.bin)"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(ui::dialogFilter(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

}  // namespace
