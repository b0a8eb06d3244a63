// The history segment form against simulated flagship devices and a ".960"
// file: its rows, logging control and weighting column by type, series and
// version; the archive space of the sizes entered on a device and on a file;
// the forced end of day; the reconnect or the file update after a saved
// change of sizes; a refused write; and a device with more segments than rows.
#include "history_fixture.h"

#include "common/config_file_builder.h"
#include "common/file_view.h"
#include "common/press.h"
#include "common/user_input.h"
#include "db/connection.h"
#include "history/frm_history_segment.h"
#include "sim_refusals.h"
#include "ui/list_controls.h"

using namespace historytest;

namespace {

bool shown(const ui::Control& c) { return c.Visible(); }

class HistorySegment : public HistoryTest {
 protected:
  // Messages raised while opening are kept, so a test can check that the form opened silently. The
  // requests of the opening are cleared by openSlot, so later counts start at zero. A null `on`
  // means the fixture's own view.
  frmHistorySegment* openSegments(bool readOnly = false, std::shared_ptr<clsView> on = nullptr) {
    return openSlot<frmHistorySegment>(kSlotHistorySegment, readOnly, std::move(on));
  }
  // Counts the requests recorded since the last clearRequests; each comparison adds 0 or 1.
  int requests(int opcode) const {
    int n = 0;
    for (int op : requestOpcodes()) n += op == opcode;
    return n;
  }
};

TEST_F(HistorySegment, RowsLoggingAndWeightingFollowTypeSeriesAndVersion) {
  // The expected layout of one device. loggingList false means that check boxes stand in the
  // logging column instead; segmentsOneAndTwoFixed means that those two rows have a locked point
  // count and a disabled end of day button.
  struct Case {
    const char* persona;
    int rows;
    bool loggingList;
    bool weighting;
    bool segmentsOneAndTwoFixed;
  };
  // Neighbouring versions bracket each change: 960 gains the logging list between 2.00 and 2.02,
  // rows 12 and 13 by 3.30 and the weighting by 3.60. 960l gains rows and weighting together at
  // 1.30, and pv4400 gains the list and the fixed segments at 1.10.
  const Case cases[] = {
      {"960-history-2.00", 11, false, false, false},  {"960-history-2.02", 11, true, false, false},
      {"960-history-3.30", 13, true, false, false},   {"960-history-3.60", 13, true, true, false},
      {"960l-history-1.20", 11, true, false, false},  {"960l-history-1.30", 13, true, true, false},
      {"pv4400-history-1.00", 11, false, false, false}, {"pv4400-history-1.10", 11, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.persona);
    connectTo(c.persona);
    frmHistorySegment* f = openSegments();
    ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(messages->texts().join(QStringLiteral(" | ")), QString());
    int rows = 0;
    // The loop runs over every row the form can hold, not just c.rows, so a surplus row left
    // visible makes the count too high.
    for (int s = 0; s < frmHistorySegment::kMaxSegments; ++s) rows += shown(f->TextBox(frmHistorySegment::tagBox(s)));
    EXPECT_EQ(rows, c.rows);
    // A row past c.rows must hide both kinds of logging control. With 11 rows, s = 11 gives row =
    // false, and all four expectations below turn into "hidden".
    for (int s = 0; s < frmHistorySegment::kMaxSegments; ++s) {
      const bool row = s < c.rows;
      EXPECT_EQ(shown(f->ComboBox(frmHistorySegment::loggingList(s))), row && c.loggingList) << s;
      EXPECT_EQ(shown(f->CheckBox(frmHistorySegment::loggingCheck(s))), row && !c.loggingList) << s;
      EXPECT_EQ(shown(f->TextBox(frmHistorySegment::weightBox(s))), row && c.weighting) << s;
      EXPECT_EQ(shown(f->cmdButton(frmHistorySegment::pickButton(s))), row && c.weighting) << s;
    }
    EXPECT_EQ(shown(f->Label(37)), c.weighting);
    // The "Enable" line of the header stands over the check boxes only.
    EXPECT_EQ(shown(f->Label(9)), !c.loggingList);
    for (int s : {1, 2}) {
      EXPECT_EQ(f->TextBox(frmHistorySegment::pointsBox(s)).Locked(), c.segmentsOneAndTwoFixed) << s;
      EXPECT_EQ(f->cmdButton(frmHistorySegment::nowButton(s)).Enabled(), !c.segmentsOneAndTwoFixed) << s;
    }
    // The values read: General History's stored count, the logging of segment 1.
    EXPECT_EQ(f->TextBox(22).Text(), QStringLiteral("200"));
    if (c.loggingList) {
      EXPECT_EQ(f->ComboBox(frmHistorySegment::loggingList(1)).Text(), QStringLiteral("Enable"));
    } else {
      EXPECT_EQ(f->CheckBox(frmHistorySegment::loggingCheck(1)).Value(), 1);
    }
    EXPECT_EQ(f->TextBox(frmHistorySegment::kTotalSpaceBox).Text(), QStringLiteral("236555"));
    // Filling the boxes with the values read must not count as an edit.
    EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());
    closeForms();
  }
}

// A segment takes (points + 1) * (periodic + daily + 60). With 20 points and 840 + 35 entries that
// is 21 * 935 = 19635; with no points and no entries it is still 60, hence the 10 * 60 for the ten
// empty segments.
TEST_F(HistorySegment, SpaceOfTheSizesEnteredOnADevice) {
  connectTo("960-history-3.60");
  frmHistorySegment* f = openSegments();
  ASSERT_TRUE(f);
  // Sizes read: General 200, segments 1 and 2 20 each, all three with 840 + 35 entries.
  EXPECT_EQ(f->TextBox(frmHistorySegment::kAllocatedBox).Text(), QString::number(201 * 935 + 2 * 21 * 935 + 10 * 60));
  // One entry typed into one box and the state expected after it. An empty `general` means the
  // entry was refused and the sums are blank as well.
  struct Case {
    const char* what;
    int box;
    const char* text;
    QString general;    // General History's count shown after
    int spaceSegment;   // a segment whose space is checked
    qint64 space;
    bool accepted;
    quint32 availableColour;
    QString message;
  };
  // 240 is the 200 + 20 + 20 points read at opening. The total is fixed, so points given to a
  // segment are taken from General History.
  const QString tooMany = QStringLiteral("The total number of history points cannot be greater than 240.\r\nPlease adjust your entries.");
  // The rows run in order on one form and each keeps the entries before it. The 10 periodic
  // entries of segment 3 stay to the end, and General History returns to 200 only because segment
  // 1 is set back to 20. Reordering the rows changes the expected numbers.
  const Case cases[] = {
      {"segment 1 from 20 to 30 points", frmHistorySegment::pointsBox(1), "30", "190", 1, 31 * 935, true,
       ui::kColorButtonFace, {}},
      {"an empty segment still takes its entries", frmHistorySegment::periodicBox(3), "10", "190", 3, 70, true,
       ui::kColorButtonFace, {}},
      {"more points than the total: no General count, no sums", frmHistorySegment::pointsBox(1), "300", "", 1,
       301 * 935, false, ui::kColorButtonFace, tooMany},
      {"40000 points", frmHistorySegment::pointsBox(1), "40000", "", 1, 40001 * 935, false, ui::kColorButtonFace,
       tooMany},
      {"back within the total", frmHistorySegment::pointsBox(1), "20", "200", 1, 21 * 935, true,
       ui::kColorButtonFace, {}},
      {"beyond the space on a device: yellow, the device decides", frmHistorySegment::periodicBox(2), "9000", "200", 2,
       21 * 9095, true, 0x0000FFFF, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages->clear();
    f->TextBox(c.box).setText(QString::fromLatin1(c.text));
    EXPECT_EQ(f->CalculateSpace(), c.accepted);
    EXPECT_EQ(f->TextBox(22).Text(), c.general);
    // The segment's own space is shown even when its count is refused: 300 points give 301 * 935 =
    // 281435.
    EXPECT_EQ(f->TextBox(frmHistorySegment::spaceBox(c.spaceSegment)).Text(), QString::number(c.space));
    // With 300 points in segment 1 and 20 in segment 2, nothing is left of the 240 for General
    // History. Its space cannot be worked out, so the two sums that depend on it stay empty too.
    if (c.general.isEmpty()) {
      EXPECT_TRUE(f->TextBox(frmHistorySegment::spaceBox(0)).Text().isEmpty());
      EXPECT_TRUE(f->TextBox(frmHistorySegment::kAllocatedBox).Text().isEmpty());
      EXPECT_TRUE(f->TextBox(frmHistorySegment::kAvailableBox).Text().isEmpty());
    } else {
      // The difference may be negative. In the last row the segments need 399175, which leaves
      // -162620, and the form shows that number instead of stopping at zero.
      const qint64 allocated = f->TextBox(frmHistorySegment::kAllocatedBox).Text().toLongLong();
      EXPECT_EQ(f->TextBox(frmHistorySegment::kAvailableBox).Text(), QString::number(236555 - allocated));
    }
    EXPECT_EQ(f->TextBox(frmHistorySegment::kAvailableBox).BackColor(), c.availableColour);
    EXPECT_EQ(messages->texts().join(QStringLiteral(" | ")), c.message);
  }
  // Apply warns first that the device may refuse, then writes.
  messages->clear();
  f->cmdButtonClick(kButtonApply);
  ASSERT_GE(messages->texts().size(), 1);
  EXPECT_TRUE(messages->texts().first().startsWith(QStringLiteral("Available space to allocate may have been exceeded.")));
  // Segment s is point s + 1 of type 124, so the periodic entries of segment 2 are found at point
  // 3, parameter 3, as a two-byte value.
  EXPECT_EQ(value(124, 3, 3), intBytes(9000, 2));
}

// 4000000000 still fits in 32 unsigned bits, but periodic plus daily, 8000000000, does not. The
// sums therefore need 64 bits from the first addition on, not just in the total.
TEST_F(HistorySegment, SpaceSumsOfHugeEntriesDoNotOverflow) {
  connectTo("960-history-3.60");
  frmHistorySegment* f = openSegments();
  ASSERT_TRUE(f);
  for (int s = 0; s < 13; ++s) {
    f->TextBox(frmHistorySegment::periodicBox(s)).setText(QStringLiteral("4000000000"));
    f->TextBox(frmHistorySegment::dailyBox(s)).setText(QStringLiteral("4000000000"));
  }
  // 40 points stay within the total of 240, so the sums are filled in and not left blank as they
  // are for a refused count.
  f->TextBox(frmHistorySegment::pointsBox(1)).setText(QStringLiteral("40"));
  f->CalculateSpace();
  const qint64 allocated = f->TextBox(frmHistorySegment::kAllocatedBox).Text().toLongLong();
  // A sum that had wrapped to 32 bits could never pass this bound.
  EXPECT_GT(allocated, qint64(1) << 32);
  EXPECT_LT(f->TextBox(frmHistorySegment::kAvailableBox).Text().toLongLong(), 0);
}

TEST_F(HistorySegment, NowForcesTheEndOfDayOfItsSegmentAfterTheQuestion) {
  struct Case {
    int segment;
    ui::Answer answer;
    bool written;
  };
  // General History, a middle segment and a declined question. All three use the same open form,
  // so requests and messages are cleared before each click.
  const Case cases[] = {{0, ui::Answer::Yes, true}, {5, ui::Answer::Yes, true}, {2, ui::Answer::No, false}};
  connectTo("960-history-3.60");
  frmHistorySegment* f = openSegments();
  ASSERT_TRUE(f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.segment);
    sim->clearRequests();
    messages->clear();
    // The answer has to be queued before the click, because the question is asked within it.
    messages->queueAnswer(c.answer);
    f->cmdButtonClick(frmHistorySegment::nowButton(c.segment));
    // Exactly one message: the question, with no notice after the write.
    ASSERT_EQ(messages->messages.size(), 1u);
    EXPECT_EQ(messages->messages.front().text, QStringLiteral("Do you want to force end of day \r\nfor history points in segment ") +
                                                   QString::number(c.segment) + QStringLiteral("?"));
    EXPECT_EQ(messages->messages.front().title, QStringLiteral("Confirm"));
    const QList<Written> rows = writtenRows();
    if (c.written) {
      ASSERT_EQ(rows.size(), 1);
      EXPECT_EQ(rows.front().pointType, 124);
      // Points count from 1 and segments from 0: segment 5 is written to point 6.
      EXPECT_EQ(rows.front().point, c.segment + 1);
      EXPECT_EQ(rows.front().parameter, 11);
      EXPECT_EQ(rows.front().bytes, QByteArray(1, '\1'));
    } else {
      EXPECT_TRUE(rows.isEmpty());
    }
  }
  // Read-only: no question, no write.
  closeForms();
  f = openSegments(true);
  ASSERT_TRUE(f);
  messages->clear();
  f->cmdButtonClick(frmHistorySegment::nowButton(1));
  EXPECT_TRUE(messages->messages.empty());
  EXPECT_TRUE(writtenRows().isEmpty());
}

TEST_F(HistorySegment, ClosingReconnectsOnlyAfterASavedChangeOfSegments) {
  // What is changed before the form is cancelled, whether it is applied first, and whether closing
  // must then reconnect.
  struct Case {
    const char* what;
    bool editSize;
    bool pickWeighting;
    bool apply;
    bool reconnects;
  };
  const Case cases[] = {
      {"sizes applied", true, false, true, true},
      {"sizes not saved", true, false, false, false},
      {"only the weighting applied", false, true, true, false},
  };
  // Answers the parameter picker with a fixed choice, which differs from the stored weighting and
  // so counts as an edit.
  FormServices::setTlpSelector(testsvc::tlpPrompt(
      [](ViewAccess*, const QString&, int, bool, bool) { return QStringLiteral("Orifice 1 : Flow Rate"); }));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    connectTo("960-history-3.60");
    frmHistorySegment* f = openSegments();
    ASSERT_TRUE(f);
    if (c.editSize) f->TextBox(frmHistorySegment::dailyBox(1)).setText(QStringLiteral("40"));
    if (c.pickWeighting) f->cmdButtonClick(frmHistorySegment::pickButton(1));
    EXPECT_TRUE(f->cmdButton(kButtonApply).Enabled());
    if (c.apply) f->cmdButtonClick(kButtonApply);
    // Drops the requests of the Apply, so that the count below covers only what closing sends.
    sim->clearRequests();
    f->cmdButtonClick(kButtonCancel);
    // A request with opcode 6 is the sign of a reconnect. Both conditions are needed: the sizes
    // must have changed and the change must have been saved.
    EXPECT_EQ(requests(6) > 0, c.reconnects);
    closeForms();
  }
}

// The picker hands back the parameter it was given, so confirming it must neither set the changed
// mark nor enable Apply.
TEST_F(HistorySegment, PickingTheSameWeightingAgainChangesNothing) {
  connectTo("960-history-3.60");
  FormServices::setTlpSelector(
      testsvc::tlpPrompt([](ViewAccess*, const QString& current, int, bool, bool) { return current; }));
  frmHistorySegment* f = openSegments();
  ASSERT_TRUE(f);
  f->cmdButtonClick(frmHistorySegment::pickButton(2));
  EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());
  EXPECT_FALSE(f->mDataChanged);
}

TEST_F(HistorySegment, ARefusedWriteKeepsTheFormOpenWithItsEdits) {
  connectTo("960-history-3.60");
  frmHistorySegment* f = openSegments();
  ASSERT_TRUE(f);
  // Tells whether the form still exists after OK. `f` may be used again only once the assertion on
  // `ref` has passed.
  ui::FormRef<frmHistorySegment> ref(f);
  // Set after the form has opened; it refuses only opcode 181, so reads are still answered.
  sim->setFaultChooser(refuseWrites());
  f->TextBox(frmHistorySegment::dailyBox(1)).setText(QStringLiteral("40"));
  messages->queueAnswer(ui::Answer::Yes);
  f->cmdButtonClick(kButtonOK);
  ASSERT_TRUE(ref);
  EXPECT_TRUE(f->mDataChanged);
  EXPECT_EQ(f->TextBox(frmHistorySegment::dailyBox(1)).Text(), QStringLiteral("40"));
  EXPECT_TRUE(messages->texts().contains(QStringLiteral("Write history segment configuration FAILED.")))
      << messages->texts().join(QStringLiteral(" | ")).toStdString();
  // Nothing was saved: closing now reconnects nothing.
  sim->setFaultChooser({});
  sim->clearRequests();
  f->cmdButtonClick(kButtonCancel);
  // A size change marked as saved before the device accepted it would show up here as a reconnect.
  EXPECT_EQ(requests(6), 0);
}

TEST_F(HistorySegment, ADeviceWithMoreSegmentsThanRowsShowsTheFirstThirteenAndSaysSo) {
  const std::optional<kivsim::Persona> p = kivsim::namedPersona(QStringLiteral("960-history-3.60"));
  ASSERT_TRUE(p);
  // Overrides the persona's number of type 124 points, one for each segment, with 15.
  connectPersona(*p, {{124, 15}});
  registry = std::make_unique<ScreenFormRegistry>();
  registerHistoryWindows(*registry);
  auto* screen = dynamic_cast<HistoryScreen*>(registry->form(kSlotHistorySegment));
  ASSERT_TRUE(screen);
  // The view has to be in place before ShowTheForm, the same order openSlot keeps.
  screen->mParentView = view;
  screen->ShowTheForm(1, 0);
  auto* f = dynamic_cast<frmHistorySegment*>(screen->openForm());
  ASSERT_TRUE(f);
  // openSlot adds the form to this list itself; a form opened by hand has to be added here.
  forms.emplace_back(f);
  EXPECT_EQ(messages->texts().join(QStringLiteral(" | ")),
            QStringLiteral("The device reports 15 history segments; this form shows the first 13."));
  EXPECT_EQ(f->shownSegments(), 13);
  // The two segments without a row do not keep the sizes shown from being accepted.
  EXPECT_TRUE(f->CalculateSpace());
}

// ---- a ".960" file ------------------------------------------------------------------------

// A Kiv960 file of series 1 with 13 segments: General History 10 points,
// segments 1 and 2 four each, the others none; each segment's history
// points as rows of its point type (125 to 135, 142, 143).
cfgtest::ConfigFileBuilder segmentFile() {
  cfgtest::ConfigFileBuilder b = cfgtest::flagshipFile(6);
  b.configByte(12, 1).configByte(cfgtest::flagshipCountIndex(124), 13);
  const int counts[13] = {10, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (int s = 0; s < 13; ++s) {
    // The point types are not contiguous: segment 10 has type 135, but segments 11 and 12 have 142
    // and 143.
    const int type = s <= 10 ? 125 + s : 142 + (s - 11);
    // The count is stored in one byte and must equal the number of points added below, since the
    // file keeps both.
    b.configByte(cfgtest::flagshipCountIndex(type), static_cast<std::uint8_t>(counts[s]));
    // Points count from 1, and a count of 0 adds none. Each point has seven values, the factor 7
    // in the row counts of the save test.
    for (int p = 1; p <= counts[s]; ++p) b.point(type, p, {"T", "U", "0,0,0", "0", "0", "0", "0"});
    // The second value repeats the segment's point count, so the segment's own row, the count byte
    // and the point rows all agree at the start.
    b.point(124, s + 1,
            {s == 0 ? QStringLiteral("General") : QStringLiteral("Seg %1").arg(s), QString::number(counts[s]), "0",
             "24", "10", "0", "0", "60", "0", "1", "0", "0", "0"});
  }
  return b;
}

// Counts parameter rows, not points: four points of seven parameters give 28.
int rowsOf(const QString& file, int pointType) {
  db::Connection cn(file, db::OpenMode::ReadOnly);
  return cn.scalar(QStringLiteral("SELECT COUNT(*) FROM tConfigData WHERE PointType = ?"), {pointType}).toInt();
}

// Reads the configuration block, which holds the point counts at the positions flagshipCountIndex
// gives.
QByteArray storedConfig(const QString& file) {
  db::Connection cn(file, db::OpenMode::ReadOnly);
  return cn.scalar(QStringLiteral("SELECT Config FROM tConfig")).toByteArray();
}

TEST_F(HistorySegment, OnAFileSizesOfTheFirstElevenAreLockedAndAnExcessIsRefused) {
  const QString path = segmentFile().write(QDir(dir.path()).filePath(QStringLiteral("segments.960")));
  cfgtest::OpenedFile opened = cfgtest::openFileView(path, true);
  ASSERT_EQ(opened.result, 0);
  frmHistorySegment* f = openSegments(false, opened.view);
  ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  for (int s = 0; s <= 12; ++s) {
    SCOPED_TRACE(s);
    // Only segments 11 and 12 can be resized on a file. End of day cannot be forced on any row.
    EXPECT_EQ(f->TextBox(frmHistorySegment::pointsBox(s)).Locked(), s <= 10);
    EXPECT_EQ(f->ComboBox(frmHistorySegment::sampleRateList(s)).Enabled(), s > 10);
    EXPECT_FALSE(f->cmdButton(frmHistorySegment::nowButton(s)).Enabled());
  }
  messages->clear();
  f->TextBox(frmHistorySegment::periodicBox(11)).setText(QStringLiteral("300000"));
  // An excess on a file is refused and marked red, while the same excess on a device is accepted
  // with a yellow mark and a warning at Apply.
  EXPECT_FALSE(f->CalculateSpace());
  EXPECT_EQ(f->TextBox(frmHistorySegment::kAvailableBox).BackColor(), 0x000000FFu);
  EXPECT_EQ(messages->texts().join(QStringLiteral(" | ")),
            QStringLiteral("Available space to allocate has been exceeded.\r\nPlease adjust your entries."));
}

TEST_F(HistorySegment, OnAFileSavedSizesRewriteTheHistoryPointRowsAndCountsWhenTheFormCloses) {
  const QString path = segmentFile().write(QDir(dir.path()).filePath(QStringLiteral("segments.960")));
  {
    cfgtest::OpenedFile opened = cfgtest::openFileView(path, true);
    ASSERT_EQ(opened.result, 0);
    frmHistorySegment* f = openSegments(false, opened.view);
    ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(f->TextBox(22).Text(), QStringLiteral("10"));
    // Segment 11 takes three of General History's points.
    f->TextBox(frmHistorySegment::pointsBox(11)).setText(QStringLiteral("3"));
    EXPECT_TRUE(f->CalculateSpace());
    // The file holds 10 + 4 + 4 = 18 points; 18 - 4 - 4 - 3 leaves 7 for General History.
    EXPECT_EQ(f->TextBox(22).Text(), QStringLiteral("7"));
    messages->queueAnswer(ui::Answer::Yes);
    f->cmdButtonClick(kButtonOK);
    EXPECT_TRUE(forms.back().get() == nullptr) << "OK closes the form";
    // The view is released before the file is read through connections of its own and opened
    // again.
    releaseView(opened.view);
  }
  // Three points of General History have gone with all their parameters, segment 11 has gained
  // three complete ones, and segment 1, which was not edited, keeps its 28 rows.
  EXPECT_EQ(rowsOf(path, 125), 7 * 7);
  EXPECT_EQ(rowsOf(path, 142), 3 * 7);
  EXPECT_EQ(rowsOf(path, 126), 4 * 7);
  const QByteArray config = storedConfig(path);
  // Checked first because a QByteArray must not be indexed past its end.
  ASSERT_GT(config.size(), cfgtest::flagshipCountIndex(142));
  EXPECT_EQ(static_cast<std::uint8_t>(config[cfgtest::flagshipCountIndex(125)]), 7);
  EXPECT_EQ(static_cast<std::uint8_t>(config[cfgtest::flagshipCountIndex(142)]), 3);
  EXPECT_EQ(static_cast<std::uint8_t>(config[cfgtest::flagshipCountIndex(126)]), 4);

  // Opened again, the form shows what was saved.
  cfgtest::OpenedFile again = cfgtest::openFileView(path, true);
  ASSERT_EQ(again.result, 0);
  frmHistorySegment* f = openSegments(false, again.view);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->TextBox(22).Text(), QStringLiteral("7"));
  EXPECT_EQ(f->TextBox(frmHistorySegment::pointsBox(11)).Text(), QStringLiteral("3"));
  EXPECT_EQ(f->TextBox(frmHistorySegment::kStoredGeneralPointsBox).Text(), QStringLiteral("7"));
}

// On firmware before the logging list the logging is a check box of the
// whole parameter: a 2 it shows checked stays 2 when another change is applied.
TEST_F(HistorySegment, ALoggingValueTheCheckBoxDidNotChangeIsNotRewritten) {
  connectTo("960-history-2.00");
  // Stored before the form opens, so that the form reads the 2. Point 1 is segment 0.
  setValue(124, 1, 9, QByteArray(1, '\x02'));
  frmHistorySegment* f = openSegments();
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->CheckBox(frmHistorySegment::loggingCheck(0)).Visible());
  // The box can only show 1 for the stored 2, so writing its state back without an edit would turn
  // the 2 into a 1.
  EXPECT_EQ(f->CheckBox(frmHistorySegment::loggingCheck(0)).Value(), 1);
  ui::TextBox& tag = f->TextBox(frmHistorySegment::tagBox(1));
  tag.widget()->setFocus();
  // The old tag is emptied first, so that the typed text replaces it and is not added to it.
  tag.setText(QString());
  userinput::type(tag.lineEdit(), QStringLiteral("Meter 2"));
  sim->clearRequests();
  testui::press(*f, kButtonApply);
  QStringList rows;
  for (const Written& w : writtenRows()) rows << QStringLiteral("%1.%2.%3").arg(w.pointType).arg(w.point).arg(w.parameter);
  // The whole list is compared: only the tag of segment 1 may be written, and a 124.1.9 beside it
  // would be the logging value rewritten.
  EXPECT_EQ(rows, QStringList{QStringLiteral("124.2.0")});
  EXPECT_EQ(value(124, 1, 9), QByteArray(1, '\x02'));
}

}  // namespace
