// The support routines of the flagship family and of the small series
// against the simulated device: warm starts that wait for the device to
// answer again, the HART module survey, the application checks, the module
// slot reads and the code tables.
#include "series_support_fixture.h"
#include "device/restart_outcome.h"

#include "device/kiv_support_230.h"
#include "device/kiv_support_960.h"

using namespace seriestest;

namespace {

// --- code tables ------------------------------------------------------------------------

TEST(FlagshipCodeTables, UserPointTypesHistorySegmentsAndDataTypeLengths) {
  // The accepted values are the ends of two ranges, 60 to 77 and 196 to 255, and the rejected ones
  // include their direct neighbours. 256 and -1 show that a value outside a byte isn't wrapped
  // into a range.
  for (const qint16 t : {60, 77, 196, 255}) EXPECT_TRUE(KivSupport_960::IsUserPointType_960(t)) << t;
  for (const qint16 t : {0, 59, 78, 195, 256, -1}) EXPECT_FALSE(KivSupport_960::IsUserPointType_960(t)) << t;

  // The mapping isn't one run: 0 and 10 give 125 plus the segment, while 11 and 12 give 131 plus
  // the segment. A segment outside the table gives 0.
  const std::pair<qint16, qint16> segments[] = {{0, 125}, {10, 135}, {11, 142}, {12, 143}, {13, 0}, {-1, 0}};
  for (const auto& [segment, pointType] : segments)
    EXPECT_EQ(KivSupport_960::GetHistorySegmentPointType(segment), pointType) << segment;

  // The codes aren't in order of length, so the length can't be worked out from the code. A code
  // without a length gives -1, which must be tested for before the result is added to an offset.
  const std::pair<int, int> lengths[] = {{1, 1},  {2, 1},  {17, 1}, {3, 2},  {4, 2},   {9, 3},  {18, 3},
                                         {5, 4},  {6, 4},  {7, 4},  {20, 4}, {10, 7},  {19, 7}, {8, 8},
                                         {11, 10}, {12, 12}, {13, 20}, {14, 30}, {15, 40}, {16, -1}, {0, -1}, {21, -1}};
  for (const auto& [code, bytes] : lengths) EXPECT_EQ(KivSupport_960::GetDataTypeLength(code), bytes) << code;
}

TEST(SmallSeriesCodeTables, HistoryPointsAndUserPointTypes) {
  // "1.5" gives 25 although "1.50" gives 50, so the version isn't compared as a decimal number.
  // Anyone who changes the comparison must keep this, and the empty version must go on giving the
  // smaller count.
  const std::pair<const char*, int> versions[] = {{"1.49", 25}, {"1.50", 50}, {"2.00", 50}, {"1.5", 25}, {"", 25}};
  for (const auto& [version, points] : versions)
    EXPECT_EQ(KivSupport_230::NumHistoryPoints(QString::fromLatin1(version)), points) << version;
  // The ends of three ranges, 22 to 39, 60 to 77 and 178 to 189, followed by the values just
  // outside them.
  for (const qint16 t : {22, 39, 60, 77, 178, 189}) EXPECT_TRUE(KivSupport_230::IsUserPointType_230(t)) << t;
  for (const qint16 t : {21, 40, 59, 78, 177, 190}) EXPECT_FALSE(KivSupport_230::IsUserPointType_230(t)) << t;
}

// --- warm starts ---------------------------------------------------------------------------

class WarmStart : public SeriesTest {
 protected:
  // Asking an empty list for its last element is invalid in Qt, so no status yet reads as an empty
  // string.
  QString lastStatus() const { return statusTexts().isEmpty() ? QString() : statusTexts().last(); }
};

TEST_F(WarmStart, OnAFileViewNothingIsWrittenOrShown) {
  start(6, QStringLiteral("3.30"));
  // The view is given the live device object as its configuration source, so a write would be
  // possible and would show up in the requests. What holds the warm start back has to be the view
  // being that of a file. Both routines still report success.
  FileView file(kiv.get());
  EXPECT_TRUE(KivSupport_960::WarmStart_960(file));
  EXPECT_TRUE(KivSupport_230::WarmStart_230(file));
  EXPECT_TRUE(requests().isEmpty());
  EXPECT_TRUE(statusTexts().isEmpty());
}

TEST_F(WarmStart, CompletesOnlyWhenTheDeviceAnswersAgain) {
  struct Case {
    std::uint8_t kivType;
    const char* version;
    int silence;  // requests the restarting device leaves unanswered
    bool completes;
  };
  const Case cases[] = {
      {6, "3.30", 0, true}, {6, "3.30", 2, true}, {6, "3.30", 1000, false},
      {10, "2.00", 0, true}, {10, "2.00", 2, true}, {10, "2.00", 1000, false},
  };
  for (const Case& c : cases) {
    // Each case starts on a newly set up device with its request list cleared. The restart count
    // of one and the warm start write being the first request depend on this.
    start(c.kivType, QString::fromLatin1(c.version));
    // With 0 the device answers the first poll, with 2 it stays silent for a while but comes back
    // within the wait, and 1000 outlasts the wait.
    device->setRestartSilence(c.silence);
    const bool flagship = c.kivType == 6;
    const RestartOutcome answered =
        flagship ? KivSupport_960::WarmStartOutcome_960(*view) : KivSupport_230::WarmStartOutcome_230(*view);
    EXPECT_EQ(answered.ok(), c.completes) << int(c.kivType) << " silence " << c.silence;
    // A device that stays silent is said so, with how long it was waited for.
    if (!c.completes) {
      // Stops the test before a null failure is dereferenced in the lines below.
      ASSERT_NE(answered.failure(), nullptr);
      EXPECT_EQ(answered.failure()->kind, rt::FailureKind::NoResponse);
      // The wait differs by family, 20 seconds for the flagship and 13 for the small series. Just
      // the beginning of the sentence is compared, so what follows it is free to change.
      EXPECT_TRUE(answered.failure()->sentence.startsWith(
          QStringLiteral("The device did not answer again within %1 seconds of its warm start").arg(flagship ? 20 : 13)))
          << answered.failure()->sentence.toStdString();
    }
    // Waiting for the device must not send the warm start again, however long the silence lasts.
    EXPECT_EQ(device->restartCount(), 1);
    EXPECT_TRUE(statusTexts().contains(QStringLiteral("Performing Warm Start...")));
    EXPECT_EQ(lastStatus(), c.completes ? QStringLiteral("Warm Start COMPLETED.") : QStringLiteral("Warm Start FAILED."));
    // The write went first, to the family's warm start parameter.
    ASSERT_FALSE(requests().isEmpty());
    const QByteArray write = requests().first();
    EXPECT_EQ(static_cast<std::uint8_t>(write[frame::kPosOpcode]), 181);
    // The data reads as one parameter, then point type, device point and parameter, then the value
    // 1. For the flagship that is type 91, point 0, parameter 26. Taking five bytes leaves the CRC
    // out of the comparison.
    EXPECT_EQ(write.mid(frame::kPosData, 5),
              flagship ? devicetest::bytes({1, 91, 0, 26, 1}) : devicetest::bytes({1, 13, 0, 16, 1}));
  }
}

TEST_F(WarmStart, AFlagshipWriteTheDeviceRefusesFailsAtOnce) {
  start(6, QStringLiteral("3.30"));
  sim->injectFault(kivsim::Fault{kivsim::FaultKind::ErrorReply, 4});
  const RestartOutcome restarted = KivSupport_960::WarmStartOutcome_960(*view);
  EXPECT_FALSE(restarted);
  ASSERT_NE(restarted.failure(), nullptr);
  EXPECT_EQ(restarted.failure()->sentence, QStringLiteral("The device refused the warm start request."));
  // A refused write must not be followed by the wait: the device is still running and would answer
  // the first poll, which would make the refusal look like a completed restart.
  EXPECT_EQ(requests().size(), 1);
  EXPECT_EQ(statusTexts().last(), QStringLiteral("Warm Start FAILED."));
}

// --- HART module survey ----------------------------------------------------------------------

class HartSurvey : public SeriesTest {
 protected:
  // The 7 appears in none of the expected results, and the sizes 3 and 1 differ from the 2 flags
  // and 9 channels a survey gives. A table that was left alone can thus be told from one that was
  // filled.
  std::vector<qint16> flags{7, 7, 7};
  std::vector<qint16> channels{7};
};

TEST_F(HartSurvey, WithoutHartChannelsTheTablesStayAsTheyWere) {
  // There are points of type 84 but none of type 85, and it is the count of type 85 that says
  // whether there are HART channels to survey.
  start(15, QStringLiteral("1.20"), {{84, 4}});
  EXPECT_TRUE(KivSupport_960::GetHartModuleInfo_960(*kiv, flags, channels).ok());
  EXPECT_EQ(flags, (std::vector<qint16>{7, 7, 7}));
  EXPECT_EQ(channels, (std::vector<qint16>{7}));
}

TEST_F(HartSurvey, CountsAloneDecideWhenNoneOrAllChannelsAreSmart) {
  struct Case {
    std::uint8_t kivType;
    const char* version;
    int smart;
    std::vector<qint16> flags, channels;
  };
  const Case cases[] = {
      {6, "3.30", 0, {0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {6, "3.30", 8, {1, 1}, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
      // Firmware too old to identify the modules: none is smart.
      {6, "2.01", 4, {0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {11, "1.00", 4, {0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // Type 85 counts the HART channels and type 84 the smart ones, here 0, 4 or 8 of 8. Positions
    // 0 and 16 belong to two modules, hence two flags. The tables aren't reset between cases, so
    // the third must overwrite the ones left by the second.
    start(c.kivType, QString::fromLatin1(c.version), {{85, 8}, {84, c.smart}}, {{0, 85}, {16, 85}});
    EXPECT_TRUE(KivSupport_960::GetHartModuleInfo_960(*kiv, flags, channels).ok()) << int(c.kivType) << c.version;
    EXPECT_EQ(flags, c.flags) << int(c.kivType) << c.version;
    EXPECT_EQ(channels, c.channels) << int(c.kivType) << c.version;
    EXPECT_TRUE(readTlps().isEmpty()) << "no module type is read";
  }
}

TEST_F(HartSurvey, ModulesOfTypeHartInterfaceAreSmart) {
  std::map<int, std::uint8_t> positions;
  // Fills positions 0 to 3 and 16 to 19, which makes two modules of four channels each. With 4 of
  // 8 channels smart, the counts can't say which module holds them, so the module types have to be
  // read.
  for (int i = 0; i < 4; ++i) positions[i] = 85, positions[16 + i] = 85;
  start(15, QStringLiteral("1.20"), {{85, 8}, {84, 4}, {139, 4}}, positions);
  setNumber(139, 0, 0, 29);
  // The second module gets 33, the type that counts as smart, while the 29 of the first doesn't.
  setNumber(139, 1, 0, 33);
  EXPECT_TRUE(KivSupport_960::GetHartModuleInfo_960(*kiv, flags, channels).ok());
  EXPECT_EQ(flags, (std::vector<qint16>{0, 1}));
  // The smart channel numbers are packed from index 1 on, index 0 stays 0 and the rest is filled
  // with zeros. Channels 5 to 8 of the second module therefore land in entries 1 to 4, so an index
  // isn't a channel number.
  EXPECT_EQ(channels, (std::vector<qint16>{0, 5, 6, 7, 8, 0, 0, 0, 0}));
  // One read of the module type of each module holding HART channels, in position order.
  EXPECT_EQ(readTlps(), (QList<QList<int>>{{139, 0, 0}, {139, 1, 0}}));
  EXPECT_TRUE(messages->texts().isEmpty());
}

TEST_F(HartSurvey, AModuleTypeReadThatFailsIsAFailedSurvey) {
  start(15, QStringLiteral("1.20"), {{85, 8}, {84, 4}, {139, 4}}, {{0, 85}, {16, 85}});
  // With this type the first module would be smart if the read succeeded, so the zeros below come
  // from the failed read.
  setNumber(139, 0, 0, 33);
  sim->injectFault(kivsim::Fault{kivsim::FaultKind::ErrorReply, 4});
  EXPECT_FALSE(KivSupport_960::GetHartModuleInfo_960(*kiv, flags, channels).ok());
  // The tables are already sized and zeroed when the read fails. A successful survey without smart
  // modules gives the same zeros, so a caller has to look at ok() before using them.
  EXPECT_EQ(flags, (std::vector<qint16>{0, 0}));
  EXPECT_EQ(channels, std::vector<qint16>(9, 0));
}

// --- device applications ------------------------------------------------------------------------

class Applications : public SeriesTest {
 protected:
  // Parameter 0 holds the name, 1 the version and 6 the run state, where 2 counts as running and 1
  // doesn't. The wanted name sits at the second point with blanks around it, so the search must go
  // past the first point and trim what it reads.
  void SetUp() override {
    start(6, QStringLiteral("3.30"), {{94, 3}});
    setText(94, 0, 0, "  Other");
    setText(94, 1, 0, "  Liquid Calcs  ");
    setText(94, 1, 1, "1.03.00");
    setNumber(94, 1, 6, 2);
    setText(94, 2, 0, "Stopped");
    setText(94, 2, 1, "9.99");
    setNumber(94, 2, 6, 1);
  }
};

TEST_F(Applications, VersionAndRunStateOfANamedApplication) {
  struct Case {
    const char* name;
    const char* required;
    bool versionOk, running;
  };
  // The required version is a minimum: an installed 1.03.00 meets 1.03.00 and 1.02 but not
  // 1.04.00. The two checks are independent, as "Stopped" meets its version without running.
  // "Missing" fails even against "0", because an unknown name has no version to compare.
  const Case cases[] = {
      {"Liquid Calcs", "1.03.00", true, true},
      {"Liquid Calcs", "1.04.00", false, true},
      {"Liquid Calcs", "1.02", true, true},
      {"liquid calcs", "1.00", false, false},  // names compare exactly
      {"Stopped", "9.99", true, false},
      {"Missing", "0", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KivSupport_960::CheckAppversion(QString::fromLatin1(c.name), QString::fromLatin1(c.required)),
              c.versionOk)
        << c.name << " " << c.required;
    EXPECT_EQ(KivSupport_960::CheckAppRunningStatus(QString::fromLatin1(c.name)), c.running) << c.name;
  }
  EXPECT_TRUE(messages->texts().isEmpty());
}

TEST_F(Applications, WithoutAnActiveViewTheCheckIsTheCallersFaultAndShowsNothing) {
  activeViewPresent = false;
  try {
    KivSupport_960::CheckAppRunningStatus(QStringLiteral("Liquid Calcs"));
    // Reached when the call returns instead of throwing. Without it, a plain false would let the
    // test pass, though false is the answer for an application that isn't running.
    ADD_FAILURE() << "no view to read is no answer";
  } catch (const rt::Error& e) {
    EXPECT_EQ(e.number(), 91);
  }
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(Applications, ANameReadThatFailsFindsNothing) {
  sim->injectFault(kivsim::Fault{kivsim::FaultKind::ErrorReply, 4});
  EXPECT_FALSE(KivSupport_960::CheckAppversion(QStringLiteral("Liquid Calcs"), QStringLiteral("1.00")));
  // The three names are asked for before the failure is known, and the refused request is still on
  // record. A version read after it would make the count larger than three.
  EXPECT_EQ(readTlps().size(), 3) << "only the names were asked for";
}

// --- module slots of the small series ------------------------------------------------------------

class ModuleSlots : public SeriesTest {
 protected:
  void SetUp() override {
    start(10, QStringLiteral("2.00"), {{20, 3}});
    const int installed[] = {23, 29, 0};
    // Slot 1 differs from its installed type, 31 against 29, so a routine that read the wrong
    // parameter would be noticed. The 0 in slot 2 is a real value and stands for an empty slot.
    const int actual[] = {23, 31, 0};
    for (int s = 0; s < 3; ++s) {
      setNumber(20, s, 0, installed[s]);
      setNumber(20, s, 1, actual[s]);
      // Slot 1 gets a value with the top bit set, which has to come back as a negative qint32 with
      // its bits unchanged. Slots 0 and 2 get 0 and 14.
      setNumber(20, s, 11, s == 1 ? 0x80000001u : 7u * s);
    }
  }
};

TEST_F(ModuleSlots, EachReadGivesOneValuePerSlot) {
  EXPECT_EQ(KivSupport_230::GetInstalledModules_230(*view), (std::vector<qint16>{23, 29, 0}));
  EXPECT_EQ(KivSupport_230::GetActualModules_230(*view), (std::vector<qint16>{23, 31, 0}));
  EXPECT_EQ(KivSupport_230::GetModuleConfiguration_230(*view),
            (std::vector<qint32>{0, static_cast<qint32>(0x80000001u), 14}));
  // The requests of all three calls add up in one list, so the order of the calls above matters:
  // parameter 0 for the three slots, then 1, then 11.
  const QList<QList<int>> expected{{20, 0, 0},  {20, 1, 0},  {20, 2, 0},  {20, 0, 1},  {20, 1, 1},
                                   {20, 2, 1},  {20, 0, 11}, {20, 1, 11}, {20, 2, 11}};
  EXPECT_EQ(readTlps(), expected);
}

TEST_F(ModuleSlots, AFailedReadIsNoSlotAtAllNotNotInstalled) {
  using Read = std::function<std::size_t()>;
  // Each read is wrapped so that it runs after the fault has been set. Returning the size lets the
  // qint32 configuration list share a table with the two qint16 lists.
  const std::pair<const char*, Read> reads[] = {
      {"installed", [this] { return KivSupport_230::GetInstalledModules_230(*view).size(); }},
      {"actual", [this] { return KivSupport_230::GetActualModules_230(*view).size(); }},
      {"configuration", [this] { return KivSupport_230::GetModuleConfiguration_230(*view).size(); }},
  };
  for (const auto& [name, read] : reads) {
    sim->injectFault(kivsim::Fault{kivsim::FaultKind::ErrorReply, 4});
    // An empty list means the read failed, whereas a list holding a 0 means a slot without a
    // module. Filling the list with zeros on failure would report the modules as missing.
    EXPECT_EQ(read(), 0u) << name;
  }
}

TEST_F(ModuleSlots, ModuleInfoReadsEveryParameterOfEveryPointInOneList) {
  KivSupport_230::ModuleInfoRequest request;
  request.PointType = 20;
  request.PointNumbers = {0, 2};
  request.Parameters = {0, 1};
  std::vector<std::vector<QString>> table{{QStringLiteral("old")}};
  ASSERT_TRUE(KivSupport_230::GetModuleInfo_230(*view, request, table));
  // The order is point by point with the parameters inside, unlike the slot reads above, which go
  // through the slots for one parameter. The table has the same shape: a row for each point and a
  // column for each parameter, as text.
  EXPECT_EQ(readTlps(), (QList<QList<int>>{{20, 0, 0}, {20, 0, 1}, {20, 2, 0}, {20, 2, 1}}));
  EXPECT_EQ(table, (std::vector<std::vector<QString>>{{QStringLiteral("23"), QStringLiteral("23")},
                                                      {QStringLiteral("0"), QStringLiteral("0")}}));

  sim->injectFault(kivsim::Fault{kivsim::FaultKind::ErrorReply, 4});
  std::vector<std::vector<QString>> kept{{QStringLiteral("kept")}};
  EXPECT_FALSE(KivSupport_230::GetModuleInfo_230(*view, request, kept));
  // On failure the caller's table keeps its old content, so the new rows may replace it just after
  // the read has succeeded.
  EXPECT_EQ(kept, (std::vector<std::vector<QString>>{{QStringLiteral("kept")}}));
}

}  // namespace
