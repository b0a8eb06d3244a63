// Identification's login and what it reads after the login: the short login
// sequences, a refused login that never counts as one, the user point
// definitions of the older families (template and parameter records) and of
// the flagship family (a definition in chunks, in tagged entries), and the
// user display information.
#include "identify_fixture.h"

using namespace identifytest;

namespace {

kivsim::Persona persona(std::uint8_t reported, int dictType, const char* dictVersion, const char* versionText) {
  kivsim::Persona p;
  p.reportedType = reported;
  p.dictionaryType = dictType;
  p.dictionaryVersion = QString::fromLatin1(dictVersion);
  p.versionText = QString::fromLatin1(versionText);
  p.subType = 1;
  return p;
}

// The message is compared whole, so the two blanks after the colon and the one at the end count.
const QString kIncorrect = QStringLiteral("Login failed:  Operator ID and/or Password is incorrect. ");

// A flagship definition entry of the header: two unused 32-bit values, point type, count, unused bytes.
QByteArray header(int pointType, int count) {
  QByteArray v(13, '\0');
  v[8] = static_cast<char>(pointType);
  v[9] = static_cast<char>(count);
  // The value of 13 bytes is wrapped as entry 1, which adds six bytes in front of or around it, so
  // the header takes 19 bytes of a definition.
  return kivsim::UserData::entry(1, v);
}

}  // namespace

// The faults are used in the order they are injected: the first login meets error 8, the second
// error 6, and the third is answered normally. The requests show how each refusal changes the next
// attempt, and the user is told nothing of the two refusals because the login succeeds in the end.
TEST_F(IdentifyTest, AShortLoginAnsweredEightThenSixIsRepeatedWithTheIdThenWithTheAccessLevel) {
  start(persona(2, 2, "1.20", "W38001X    Ver1.20"));
  sim->injectFault({kivsim::FaultKind::ErrorReply, 8});
  sim->injectFault({kivsim::FaultKind::ErrorReply, 6});
  EXPECT_EQ(kiv->KivLogin(QStringLiteral("LOI"), QStringLiteral("1000")), 0);
  const QList<QByteArray> logins = requestData(17);
  ASSERT_EQ(logins.size(), 3);
  // The password travels as a 16-bit number, low byte first: 1000 is 0x03E8 and becomes E8 03. The
  // second attempt leaves it out, and the third sends it again with the access level 3 behind it.
  EXPECT_EQ(logins[0], devicetest::bytes({'L', 'O', 'I', 0xE8, 0x03}));
  EXPECT_EQ(logins[1], devicetest::bytes({'L', 'O', 'I'}));
  EXPECT_EQ(logins[2], devicetest::bytes({'L', 'O', 'I', 0xE8, 0x03, 3}));
  EXPECT_TRUE(told().isEmpty());
  EXPECT_TRUE(device->loggedIn());
}

TEST_F(IdentifyTest, IdentificationStopsAtALoginThatFails) {
  struct Case {
    const char* what;
    std::function<void(kivsim::Simulator&, kivsim::Device&)> arrange;
    QStringList messages;
  };
  const Case cases[] = {
      {"wrong password", [](kivsim::Simulator&, kivsim::Device& d) { d.refuseLogins(5); }, {kIncorrect}},
      // The configuration read is answered, the login after it is not (the short login shows nothing).
      {"no answer", [](kivsim::Simulator& s, kivsim::Device& d) {
         // The fault below silences a single reply. With retries allowed, the repeated login would
         // be answered and the case would no longer fail.
         gComm().NumRetries(0);
         // The fault is injected while the configuration read is being answered, so it meets the
         // request that follows. Injected before identification began, it would silence the
         // configuration read itself and KivType would not become 2.
         d.setHandler(6, [&s, &d](const QByteArray&) {
           s.injectFault({kivsim::FaultKind::NoReply});
           return d.configReplyData();
         });
       }, {}},
      // While the user downloads a full audit log the exchange lets "other" error replies pass:
      // a login the device refused must still not count.
      {"refused during an audit log download", [](kivsim::Simulator&, kivsim::Device& d) {
         app::linkState().setAuditLogDownload(true);
         d.refuseLogins(7);
       }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start(persona(2, 2, "1.20", "W38001X    Ver1.20"));
    // Has to come after start(), which builds a new device and would discard the handlers and
    // refusals arranged on the old one.
    c.arrange(*sim, *device);
    EXPECT_FALSE(kiv->ReadInitialKivInfo(false));
    EXPECT_EQ(told(), c.messages);
    EXPECT_TRUE(requestOpcodes().contains(17));
    EXPECT_FALSE(requestOpcodes().contains(167)) << "no position table read after the login failed";
    EXPECT_EQ(data->KivType, 2) << "the configuration was read";
    // The flag belongs to the program's link state and not to the fixture's device, so start()
    // does not clear it. Left set, it would let error replies pass in the next case.
    app::linkState().setAuditLogDownload(false);
  }
}

TEST_F(IdentifyTest, AFullAuditLogAtTheLoginFollowsTheUsersAnswer) {
  for (ui::Answer answer : {ui::Answer::Yes, ui::Answer::No}) {
    start(persona(2, 2, "1.20", "W38001X    Ver1.20"));
    device->setAuditLogFull(true);
    // The question is asked while ReadInitialKivInfo runs, so its answer has to be waiting
    // beforehand. Either answer lets identification finish; it only decides whether the audit log
    // download is switched on.
    messages->queueAnswer(answer);
    EXPECT_TRUE(kiv->ReadInitialKivInfo(false));
    ASSERT_FALSE(messages->messages.empty());
    EXPECT_EQ(messages->messages[0].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(gAuditLogDownload(), answer == ui::Answer::Yes);
    app::linkState().setAuditLogDownload(false);
  }
}

TEST_F(IdentifyTest, TenUserParametersOfAnOlderDeviceAreReadInTwoRequests) {
  kivsim::Persona p = persona(2, 2, "1.20", "W38001X    Ver1.20");
  p.numPoints = {{22, 1}};
  start(p);
  // The template of user point type 22 (point 0 of point type 21): description, address, parameter count.
  store->definePointType(21, {{0, QStringLiteral("AC"), 20}, {1, QStringLiteral("UINT32"), 4},
                              {2, QStringLiteral("UINT8"), 1}, {3, QStringLiteral("UINT8"), 1}});
  store->setValue(21, 0, 0, QByteArray("Tank Gauges").leftJustified(20, '\0'));
  // Parameter 2 of the template is the parameter count. It makes the reader ask for ten
  // definitions, matching the ten set below.
  store->setValue(21, 0, 2, QByteArray(1, 10));
  std::vector<kivsim::TemplateParameter> parameters;
  for (int i = 0; i < 10; ++i) {
    kivsim::TemplateParameter t;
    t.pointType = 22;
    t.parameter = static_cast<std::uint8_t>(i);
    t.dataType = 7;  // FL
    // In these records 0 means read only and 1 means read and write, the reverse of the flagship
    // definition's access bytes.
    t.access = i == 0 ? 0 : 1;
    // Both texts are shorter than their fields, which the reply fills with zero bytes: "LVL0"
    // comes back as 6 characters with two zeros, and "Level 0" as 20 with thirteen.
    t.abbreviation = QByteArray("LVL") + QByteArray::number(i);
    t.name = QByteArray("Level ") + QByteArray::number(i);
    parameters.push_back(t);
  }
  userData->setTemplateParameters(0, parameters);

  ASSERT_TRUE(kiv->ReadInitialKivInfo(false));
  // Opcode 167 also reads the position table, so only the last such request is the template's:
  // point type 21, point 0, four parameters starting at 0.
  EXPECT_EQ(requestData(167).last(), devicetest::bytes({21, 0, 4, 0})) << "after the position table";
  // The bytes are the template, the first parameter and the count. One request takes seven
  // parameters here, so ten become 0 to 6 and then 7 to 9.
  EXPECT_EQ(requestData(123), (QList<QByteArray>{devicetest::bytes({0, 0, 7}), devicetest::bytes({0, 7, 3})}));
  clsUserDataPoints* points = data->UserDataPoints();
  ASSERT_EQ(points->Count(), 1);
  EXPECT_EQ(points->Item(1)->Key, QStringLiteral("UDP0"));
  EXPECT_EQ(points->Item(1)->Description, QStringLiteral("Tank Gauges"));
  EXPECT_EQ(points->Item(1)->NumberOfParameters, 10);
  EXPECT_EQ(points->Item(1)->KivDisplayNumber, 255);
  const QList<QStringList> rows = userParameterRows();
  ASSERT_EQ(rows.size(), 10);
  // Abbreviation and name keep every byte the device sent, its zero bytes included.
  EXPECT_EQ(rows[0], (QStringList{"22", "0", "R/O", "FL", "4", QStringLiteral("LVL0") + QString(2, QChar(0)),
                                  QStringLiteral("Level 0") + QString(13, QChar(0))}));
  EXPECT_EQ(rows[9][2], QStringLiteral("R/W"));
  EXPECT_TRUE(told().isEmpty());
  EXPECT_TRUE(statusTexts().contains(QStringLiteral("Reading User Data Parameters for Tank Gauges . . .")));
}

TEST_F(IdentifyTest, AFlagshipDefinitionComesInChunksAndUnknownEntriesArePassedOver) {
  kivsim::Persona p = persona(6, 6, "3.30", "W68001X    Ver3.30");
  p.numPoints = {{200, 1}};
  start(p);
  QByteArray definition = header(200, 3);
  // One data type per parameter: 7, 2 and 13 become FL, INT16 and AC in the rows below.
  definition += kivsim::UserData::entry(2, devicetest::bytes({7, 2, 13}));
  // One access code per parameter: 1 is R/O, 2 is R/W_CNDL and 0 is R/W.
  definition += kivsim::UserData::entry(3, devicetest::bytes({1, 2, 0}));
  // It stands before the text entries on purpose: unless the reader steps over it by its length,
  // the description and names behind it are lost.
  definition += kivsim::UserData::entry(7, QByteArray(40, 'x'));  // an entry of a kind not known here
  // The first text names the point type itself and the rest its parameters, so four texts serve
  // three parameters. The abbreviations in entry 5 are laid out the same way.
  definition += kivsim::UserData::entry(4, kivsim::UserData::textEntries({"Pumps", "Rate", "Starts", "Name"}));
  definition += kivsim::UserData::entry(5, kivsim::UserData::textEntries({"PMP", "RATE", "STRT", "NAME"}));
  // An entry takes six bytes besides its value. Subtracting them and what is there already brings
  // the definition to exactly 280 bytes, more than one chunk of 200 and less than two.
  definition += kivsim::UserData::entry(9, QByteArray(280 - definition.size() - 6, 'y'));
  ASSERT_EQ(definition.size(), 280);
  userData->setDefinition(200, definition);
  userData->setChunkSize(200);

  ASSERT_TRUE(kiv->ReadInitialKivInfo(false));
  QList<QByteArray> definitionRequests;
  // Opcode 100 serves the user display reads as well. A first byte of 2 picks out the definition
  // reads, whose last four bytes are the offset, low byte first: 0, then 200 for the remaining 80
  // bytes.
  for (const QByteArray& r : requestData(100))
    if (r[0] == 2) definitionRequests << r;
  EXPECT_EQ(definitionRequests, (QList<QByteArray>{devicetest::bytes({2, 200, 0, 0, 0, 0}),
                                                   devicetest::bytes({2, 200, 200, 0, 0, 0})}));
  clsUserDataPoints* points = data->UserDataPoints();
  ASSERT_EQ(points->Count(), 1);
  EXPECT_EQ(points->Item(1)->PointType, 200);
  EXPECT_EQ(points->Item(1)->Description, QStringLiteral("Pumps"));
  EXPECT_EQ(points->Item(1)->NumberOfParameters, 3);
  const QList<QStringList> rows = userParameterRows();
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[0], (QStringList{"200", "0", "R/O", "FL", "4", "RATE", "Rate"}));
  EXPECT_EQ(rows[1], (QStringList{"200", "1", "R/W_CNDL", "INT16", "2", "STRT", "Starts"}));
  EXPECT_EQ(rows[2], (QStringList{"200", "2", "R/W", "AC", "20", "NAME", "Name"}));
  EXPECT_TRUE(told().isEmpty());
}

TEST_F(IdentifyTest, AFlagshipDefinitionThatStopsComingFailsInsteadOfAskingForEver) {
  kivsim::Persona p = persona(6, 6, "3.30", "W68001X    Ver3.30");
  p.numPoints = {{200, 1}};
  start(p);
  userData->setDefinition(200, header(200, 0) + QByteArray(50, '\0'));
  // With chunks of no bytes the offset can't advance, so a loop that waits for the end of the
  // definition would repeat its request for ever. The read has to give up, and no half-read point
  // may stay in the collection.
  userData->setChunkSize(0);
  EXPECT_TRUE(kiv->ReadInitialKivInfo(false)) << "identification goes on after a failed read";
  EXPECT_EQ(told(), QStringList{QStringLiteral("Read User Point Definition FAILED.")});
  EXPECT_EQ(data->UserDataPoints()->Count(), 0);
}

TEST_F(IdentifyTest, UserDisplaysAndPointTypeKindsOfAFlagshipDevice) {
  start(persona(6, 6, "3.30", "W68001X    Ver3.30"));
  userData->setDisplayKind(3, 254);
  userData->setDisplayKind(4, 2);
  QByteArray head(10, '\0');
  head += "Tank Farm";
  // End of name, form type 2, one point type (25), the empty text, then the
  // version, device type, time stamp and update mode.
  head += devicetest::bytes({0, 2, 1, 25, 0, 1, 0, 0, 6, 0, 0, 0, 0, 0});
  head += QByteArray("MENU1") + '\0' + '\0' + QByteArray("TREE1") + '\0';  // a reserved byte between
  userData->setDisplayHead(3, head);
  // A name of blanks only is replaced by "No Name". The 1 after the name's closing zero is the
  // form type; display 3 has 2 there and is the one whose point type is taken.
  userData->setDisplayHead(4, QByteArray(10, '\0') + QByteArray("   ") + devicetest::bytes({0, 1, 0, 0, 0}));
  userData->setPointTypeKind(200, 1);

  ASSERT_TRUE(kiv->ReadInitialKivInfo(false));
  EXPECT_EQ(data->as<UserDisplayTables>()->KivDisplayType(3), 254);
  EXPECT_EQ(data->as<UserDisplayTables>()->KivDisplayName(3), QStringLiteral("Tank Farm"));
  EXPECT_EQ(data->as<UserDisplayTables>()->KivDisplayPointType(3), 25);
  EXPECT_EQ(data->as<UserDisplayTables>()->KivDisplayMenuDef(3), QStringLiteral("MENU1"));
  EXPECT_EQ(data->as<UserDisplayTables>()->KivDisplayTreeDef(3), QStringLiteral("TREE1"));
  EXPECT_EQ(data->as<UserDisplayTables>()->KivDisplayName(4), QStringLiteral("No Name"));
  EXPECT_EQ(data->as<UserDisplayTables>()->KivDisplayPointType(4), 255) << "a form of another type shows no point type";
  EXPECT_EQ(data->as<UserDisplayTables>()->KivDisplayType(5), 255);
  EXPECT_EQ(data->as<UserDisplayTables>()->KivPointTypeType(200), 1);
  EXPECT_EQ(data->as<UserDisplayTables>()->KivPointTypeType(199), 255);
  // Heads are requested only for slots 3 and 4, the two with a kind set. The unused slots, kind
  // 255, cost no request.
  EXPECT_EQ(requestData(100).size(), 4) << "the slots, two heads and the point-type kinds";
  EXPECT_TRUE(told().isEmpty());
}

TEST_F(IdentifyTest, DeviceTypesWithoutDisplaysStoreEmptyTablesOrNothing) {
  start(persona(2, 2, "1.20", "W38001X    Ver1.20"));
  // The old names make the outcomes differ: type 2 overwrites the table with empty entries, while
  // type 4 returns without touching it. Both succeed without asking the device.
  data->as<UserDisplayTables>()->StoreKivDisplayName(QStringList(256, QStringLiteral("old")));
  EXPECT_TRUE(kiv->ReadUserDisplayInfo(2));
  EXPECT_EQ(data->as<UserDisplayTables>()->KivDisplayName(0), QString());
  EXPECT_EQ(data->as<UserDisplayTables>()->KivDisplayType(0), 255);
  EXPECT_TRUE(requestData(100).isEmpty());

  data->as<UserDisplayTables>()->StoreKivDisplayName(QStringList(256, QStringLiteral("old")));
  // The device is still the one of type 2, so it is the argument that decides here and not the
  // type in the metadata.
  EXPECT_TRUE(kiv->ReadUserDisplayInfo(4));
  EXPECT_EQ(data->as<UserDisplayTables>()->KivDisplayName(0), QStringLiteral("old"));
  EXPECT_TRUE(sim->requests().isEmpty());
}

TEST_F(IdentifyTest, A237WithEightProgramSlotsExaminesNinetyDisplaySlots) {
  kivsim::Persona p = persona(10, 10, "1.20", "W41001X    Ver1.20");
  // Eight program slots are two more than the usual six, and the program's display kind is raised
  // by that difference: slot 45 goes from 3 to 5. The kinds 254 and 1 stay as they are.
  p.numPoints = {{94, 8}};
  start(p);
  userData->setDisplayKind(45, 3);   // a program's display past slot 40: moved by the two extra program slots
  userData->setDisplayKind(46, 254); // a display of the user's own keeps its kind
  userData->setDisplayKind(89, 1);
  userData->setDisplayKind(90, 1);   // beyond the slots examined
  ASSERT_TRUE(kiv->ReadInitialKivInfo(false));
  EXPECT_EQ(data->as<UserDisplayTables>()->KivDisplayType(45), 5);
  EXPECT_EQ(data->as<UserDisplayTables>()->KivDisplayType(46), 254);
  EXPECT_EQ(data->as<UserDisplayTables>()->KivDisplayType(89), 1);
  EXPECT_EQ(data->as<UserDisplayTables>()->KivDisplayType(90), 255);
  QList<int> heads;
  // A first byte of 6 marks the read of a display's head and the second byte is its slot. Slot 90
  // has a kind in the device but is not asked for, since examination ends at slot 89.
  for (const QByteArray& r : requestData(100))
    if (r[0] == 6) heads << static_cast<std::uint8_t>(r[1]);
  EXPECT_EQ(heads, (QList<int>{45, 46, 89}));
}
