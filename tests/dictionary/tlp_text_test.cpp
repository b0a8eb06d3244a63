// TLP texts: the numeric form, the named form against a view's dictionary,
// the special words, and the point-type classifications behind them.
#include <gtest/gtest.h>

#include "dictionary/tlp_text.h"
#include "form_funcs_fakes.h"

using namespace FormFuncs;
using fftest::FakeDictionary;
using fftest::FakeView;
using fftest::ViewList;

// Records in failure messages as (T, L, P).
static void PrintTo(const TLPRecord& r, std::ostream* os) {
  *os << "(" << r.PointType << ", " << r.Logical << ", " << r.Parameter << ")";
}

namespace {

// The casts are needed because braces refuse to narrow an int variable to qint16. With them in one
// place, the cases below can use plain int literals, including -1.
TLPRecord tlp(int t, int l, int p) {
  return {static_cast<qint16>(t), static_cast<qint16>(l), static_cast<qint16>(p)};
}

// A 960-family device with analog inputs (103), a user point type (200) and
// a flow point type; parameter abbreviations in mixed case.
struct TlpNamedForm : ::testing::Test {
  // The point types and parameters are entered before install hands the dictionary to the view.
  // The setting of 16 points per module is what the I/O texts in these tests are counted with,
  // until a test changes it.
  TlpNamedForm() : view(6) {
    dictionary.pointType(103, QStringLiteral("AIN"));
    dictionary.pointType(46, QStringLiteral("FLW"));
    dictionary.pointType(56, QStringLiteral("AI"));
    dictionary.parameter(103, 0, QStringLiteral("Tag"));
    dictionary.parameter(103, 3, QStringLiteral("eu"));
    dictionary.parameter(46, 1, QStringLiteral("MTRID"));
    dictionary.install(view.data);
    view.setPointsPerModule(16);
  }
  // Members are destroyed in reverse order, so the dictionary declared here outlives the view that
  // was given it.
  FakeDictionary dictionary;
  FakeView view;
};

}  // namespace

TEST(TlpText, ReadsTheNumericForm) {
  struct Case { const char* text; TLPRecord record; };
  // Blanks inside a number are dropped, so "7 0" reads as 70. A missing part counts as 0 and a
  // fourth part is ignored. The range 0 to 255 is checked before rounding: 254.6 passes and rounds
  // to 255, while 255.4 is already outside and becomes 0, as do 256 and -1. Halves go to the even
  // neighbour, so 2.5 gives 2 and 3.5 gives 4. The prefixes &H and &O read as hexadecimal and
  // octal, giving 16 and 15.
  for (Case c : {Case{"7, 0, 3", tlp(7, 0, 3)}, Case{"7,0,3", tlp(7, 0, 3)}, Case{"7", tlp(7, 0, 0)},
                 Case{"7, , 3", tlp(7, 0, 3)}, Case{"255, 1, 2", tlp(255, 1, 2)}, Case{"256, 1, 2", tlp(0, 1, 2)},
                 Case{"1, 2, 3, 4", tlp(1, 2, 3)}, Case{"7 0, 3", tlp(70, 3, 0)}, Case{"7,", tlp(7, 0, 0)},
                 Case{"2.5, 3.5, 0.5", tlp(2, 4, 0)}, Case{"1, -1, 2", tlp(1, 0, 2)},
                 Case{"1, 254.6, 255.4", tlp(1, 255, 0)}, Case{"9, &H10, &O17", tlp(9, 16, 15)},
                 Case{"0, 0, 0", tlp(0, 0, 0)}}) {
    // The view may be null here, since the numeric form needs neither a dictionary nor the device
    // type.
    EXPECT_EQ(ParseTLP(nullptr, QString::fromLatin1(c.text)), c.record) << c.text;
  }
}

TEST(TlpText, SpecialWordsAreUndefined) {
  auto messages = fftest::recordMessages();
  // These words are recognised before any lookup, which is why a null view neither fails nor shows
  // a message.
  for (const char* word : {"", "Undefined", "Manual", "Local"}) {
    EXPECT_EQ(ParseTLP(nullptr, QString::fromLatin1(word)), TLPRecord{}) << word;
  }
  EXPECT_TRUE(messages->messages.empty());
}

TEST(TlpText, NumericFormFailureIsUndefinedAndOnlyTheThrowingFormSaysWhy) {
  auto messages = fftest::recordMessages();
  // 1e999 is beyond the range of a double, so the middle part cannot be converted. One bad part
  // makes the whole record undefined; the 7 and the 3 are not kept.
  EXPECT_EQ(ParseTLP(nullptr, QStringLiteral("7, 1e999, 3")), TLPRecord{});
  EXPECT_TRUE(messages->messages.empty());
  QString text = QStringLiteral("7, 1e999, 3");
  try {
    ParseTLPOrThrow(nullptr, text);
    // Reached when nothing was thrown. Without it the test would pass silently, because the check
    // on the error number sits in the catch block.
    ADD_FAILURE() << "the number that does not fit is thrown";
  } catch (const rt::Error& e) {
    EXPECT_EQ(e.number(), rt::kOverflow);
  }
}

TEST_F(TlpNamedForm, NamedFormReadsBackWhatIsWritten) {
  auto messages = fftest::recordMessages();
  // Logical 17 on 16 points per module is module 1, channel 2.
  const TLPRecord io = tlp(103, 17, 3);
  // An I/O point is written as module and channel: 17 / 16 is module 1 with remainder 1, and the
  // channel counts from one, hence "1-2". The abbreviation is stored as "eu" and written in
  // capitals.
  const QString text = TLPtoString(&view, io);
  EXPECT_EQ(text, QStringLiteral("AIN 1-2, EU"));
  EXPECT_EQ(ParseTLP(&view, text), io);
  EXPECT_EQ(TLPtoString(&view, tlp(103, 0, 0)), QStringLiteral("AIN 0-1, TAG"));
  // Type 46 is not an I/O type, so its logical number is written as a single number counted from
  // one: 2 becomes 3, and reading takes the one off again.
  EXPECT_EQ(TLPtoString(&view, tlp(46, 2, 1)), QStringLiteral("FLW 3, MTRID"));
  EXPECT_EQ(ParseTLP(&view, QStringLiteral("FLW 3, MTRID")), tlp(46, 2, 1));
  // The same record gets another text once the module size changes: 17 is 2 * 8 + 1, so module 2,
  // channel 2. A text therefore reads back correctly only under the setting it was written with.
  view.setPointsPerModule(8);
  EXPECT_EQ(TLPtoString(&view, io), QStringLiteral("AIN 2-2, EU"));
  EXPECT_EQ(ParseTLP(&view, QStringLiteral("AIN 2-2, EU")), io);
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(TlpNamedForm, NamedFormLookUps) {
  struct Case { const char* text; TLPRecord record; };
  // A part that is not found becomes -1 by itself and the other parts keep their values, so a
  // caller has to check each part. For "AIN 3" the number serves as module and as channel: 3 * 16
  // + 3 - 1 = 50. The fallback names for flow parameters, such as ZF for 23, are matched by exact
  // case, unlike the dictionary's own abbreviations.
  for (Case c : {
           Case{"ain 1-2, eu", tlp(103, 17, 3)},   // abbreviations match without regard to case
           Case{"AIN 3, EU", tlp(103, 50, 3)},     // no "-": the number counts whole twice
           Case{"AIN 1-2, XYZ", tlp(103, 17, -1)},
           Case{"XYZ 4, EU", tlp(-1, 3, -1)},       // no such point type: no parameter row either
           Case{"FLW 1, ZF", tlp(46, 0, 23)},      // flow names the dictionary lacks
           Case{"FLW 1, RECALCZS", tlp(46, 0, 67)},
           Case{"FLW 1, zf", tlp(46, 0, -1)},      // those compare exactly
           Case{"FLW 1", tlp(46, 0, -1)},          // no comma: no parameter
           Case{"NoBlank", tlp(-1, -1, -1)},
           Case{"   ", tlp(-1, -1, -1)},
           Case{" 7, 0, 3", tlp(-1, -1, -1)},      // a leading blank is not the numeric form
           Case{"undefined", tlp(-1, -1, -1)},     // only the exact word is special
           Case{"FLW 2, TAG", tlp(46, 1, 0)},      // the search runs on past the point type's rows
       }) {
    EXPECT_EQ(ParseTLP(&view, QString::fromLatin1(c.text)), c.record) << c.text;
  }
}

TEST_F(TlpNamedForm, StringToTlpRewritesTheCallersText) {
  // The null characters sit between the text and the trailing blanks, so the blanks must go first
  // before the nulls are at the end and can be removed.
  QString text = QStringLiteral("  AIN 1-2, EU") + QChar(0) + QChar(0) + QStringLiteral("  ");
  EXPECT_EQ(StringToTLP(&view, text), tlp(103, 17, 3));
  EXPECT_EQ(text, QStringLiteral("AIN 1-2, EU"));
  // ParseTLP trims the caller's string as well when it takes the named form. Code that shows or
  // compares the text after the call sees the trimmed version.
  QString viaParse = QStringLiteral("FLW 1, ZF ");
  EXPECT_EQ(ParseTLP(&view, viaParse), tlp(46, 0, 23));
  EXPECT_EQ(viaParse, QStringLiteral("FLW 1, ZF"));
}

TEST(TlpText, DeviceAbbreviationsAndLetterLocations) {
  // Device type 12 knows some point types by abbreviations its dictionary lacks;
  // type 2 shows I/O points by letter and place.
  FakeDictionary dictionary;
  dictionary.pointType(3, QStringLiteral("AI"));
  dictionary.parameter(3, 2, QStringLiteral("EU"));
  // Type 34 gets a parameter but no abbreviation in the dictionary. A match for "LPP" below can
  // therefore come only from the names known for device type 12.
  dictionary.parameter(34, 1, QStringLiteral("SP"));
  FakeView regulator(12);
  dictionary.install(regulator.data);
  EXPECT_EQ(ParseTLP(&regulator, QStringLiteral("LPP 1, SP")), tlp(34, 0, 1));
  EXPECT_EQ(ParseTLP(&regulator, QStringLiteral("DR 1, SP")).PointType, -1);  // type 13 only
  EXPECT_EQ(ParseTLP(&regulator, QStringLiteral("lpp 1, SP")).PointType, -1);  // exact case

  FakeView older(2);
  dictionary.install(older.data);
  // The first of the nineteen entries holds type 1 and the other eighteen hold type 3. With 16
  // places to a letter, B3 is the nineteenth place, the last entry of this table.
  older.config.positions = {1, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
  struct Case { const char* text; TLPRecord record; };
  // The letter counts from 'A' in steps of 16 and the place from one: B3 is 1 * 16 + 3 - 1 = 18.
  // Case is not folded, so 'b' lies 33 letters after 'A' and b3 gives 33 * 16 + 2 = 530. Reading
  // does not consult the position table: A1 gives 0 for type 3 although that place holds type 1. A
  // missing location also reads as 0.
  for (Case c : {Case{"AI A1, EU", tlp(3, 0, 2)}, Case{"AI B3, EU", tlp(3, 18, 2)},
                 Case{"AI b3, EU", tlp(3, 530, 2)}, Case{"AI , EU", tlp(3, 0, 2)}}) {
    EXPECT_EQ(ParseTLP(&older, QString::fromLatin1(c.text)), c.record) << c.text;
  }
  // Device point 18 is the 18th AI entry of the position table: B3.
  EXPECT_EQ(TLPtoString(&older, tlp(3, 18, 2)), QStringLiteral("AI B3, EU"));
  // An entry holding another point type has no location.
  EXPECT_EQ(TLPtoString(&older, tlp(3, 0, 2)), QStringLiteral("AI , EU"));
}

TEST(TlpText, ExtraFstParametersOnlyForTheFstEditor) {
  FakeDictionary dictionary;
  dictionary.pointType(7, QStringLiteral("FST"));
  dictionary.parameter(7, 5, QStringLiteral("RES"));
  dictionary.extraFstParameter(7, 231, QStringLiteral("R1_TYP"));
  FakeView view(10);
  view.data.KivProtocolVersion = QStringLiteral("1.30");
  dictionary.install(view.data, true);
  // The extra parameter is found when two conditions meet: the caller passes true as the last
  // argument, and the view's protocol version is high enough. The next checks take away one
  // condition at a time.
  EXPECT_EQ(ParseTLP(&view, QStringLiteral("FST 1, R1_TYP"), true), tlp(7, 0, 231));
  EXPECT_EQ(ParseTLP(&view, QStringLiteral("FST 1, R1_TYP"), false), tlp(7, 0, -1));
  // Only the version changes, while the installed dictionary stays the same. The version is thus
  // tested at each parse and not once at install.
  view.data.KivProtocolVersion = QStringLiteral("1.20");
  EXPECT_EQ(ParseTLP(&view, QStringLiteral("FST 1, R1_TYP"), true), tlp(7, 0, -1));
  // Versions compare as texts, character by character: "10.00" is above
  // "1.30", and "1.3", a shorter text, below it.
  view.data.KivProtocolVersion = QStringLiteral("10.00");
  EXPECT_EQ(ParseTLP(&view, QStringLiteral("FST 1, R1_TYP"), true), tlp(7, 0, 231));
  view.data.KivProtocolVersion = QStringLiteral("1.3");
  EXPECT_EQ(ParseTLP(&view, QStringLiteral("FST 1, R1_TYP"), true), tlp(7, 0, -1));
}

TEST(TlpText, NamedFormFailuresAreUndefinedAndShowNothing) {
  auto messages = fftest::recordMessages();
  // This view has had no dictionary installed. A missing dictionary, a missing view and a number
  // that does not fit all end in the same undefined record, so callers of ParseTLP cannot tell
  // them apart.
  FakeView noDictionary(6);
  EXPECT_EQ(ParseTLP(&noDictionary, QStringLiteral("AIN 1-2, EU")), TLPRecord{});
  EXPECT_EQ(ParseTLP(nullptr, QStringLiteral("AIN 1-2, EU")), TLPRecord{});
  // A point number that does not fit 16 bits.
  FakeDictionary dictionary;
  dictionary.pointType(46, QStringLiteral("FLW"));
  FakeView view(6);
  dictionary.install(view.data);
  EXPECT_EQ(ParseTLP(&view, QStringLiteral("FLW 99999, X")), TLPRecord{});
  EXPECT_TRUE(messages->messages.empty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  QString text = QStringLiteral("FLW 99999, X");
  try {
    // The same text as above, through the form that lets the error out: 99999 is above 32767, the
    // largest 16-bit point number.
    ParseTLPOrThrow(&view, text);
    ADD_FAILURE() << "the point number that does not fit is thrown";
  } catch (const rt::Error& e) {
    EXPECT_EQ(e.number(), rt::kOverflow);
  }
}

TEST(TlpText, WritingTheNamedForm) {
  auto messages = fftest::recordMessages();
  FakeDictionary dictionary;
  FakeView view(6);
  dictionary.install(view.data);
  EXPECT_EQ(TLPtoString(&view, TLPRecord{}), QStringLiteral("Undefined"));
  // An undefined record is answered before the view is used, so null is accepted. A defined record
  // with a null view, at the end of this test, also gives "Undefined", and no message either.
  EXPECT_EQ(TLPtoString(nullptr, TLPRecord{}), QStringLiteral("Undefined"));
  // Numbers stand in for abbreviations the dictionary does not know.
  EXPECT_EQ(TLPtoString(&view, tlp(200, 4, 7)), QStringLiteral("200 5, 7"));
  EXPECT_TRUE(messages->messages.empty());
  EXPECT_EQ(TLPtoString(nullptr, tlp(1, 2, 3)), QStringLiteral("Undefined"));
  EXPECT_TRUE(messages->messages.empty());
}

TEST(TlpText, PointType56OnDeviceType8CountsFromOne) {
  FakeDictionary dictionary;
  dictionary.pointType(56, QStringLiteral("AI"));
  dictionary.parameter(56, 1, QStringLiteral("EU"));
  FakeView view(8);
  dictionary.install(view.data);
  // Type 56 is written here with one number instead of a module and channel pair: logical 4
  // becomes 5 and reads back as 5 - 1. Read as an I/O number without "-", 5 would give 5 * 16 + 5
  // - 1 = 84 at 16 points per module.
  EXPECT_EQ(TLPtoString(&view, tlp(56, 4, 1)), QStringLiteral("AI 5, EU"));
  EXPECT_EQ(ParseTLP(&view, QStringLiteral("AI 5, EU")), tlp(56, 4, 1));
}

TEST(TlpText, IoPointTypes) {
  struct Case { qint16 type; qint16 kiv; bool io; };
  // The cases sit on the edges of the ranges, as with 5 and 6 on device type 10, or 109 and 110 on
  // type 6. The same point type can change class with the device: 85 is I/O on 6 but not on 10.
  for (Case c : {Case{85, 10, false}, Case{85, 6, true}, Case{1, 10, true}, Case{5, 10, true}, Case{6, 10, false},
                 Case{56, 2, true}, Case{84, 2, true}, Case{101, 6, true}, Case{109, 6, true}, Case{110, 6, false},
                 Case{140, 11, true}, Case{141, 15, true}, Case{142, 15, false}, Case{0, 6, false}}) {
    EXPECT_EQ(IsIoPointType(c.type, c.kiv), c.io) << c.type << " on " << c.kiv;
  }
  {
    // A device type of 0 means that the type is taken from the listed views. With an empty list
    // there is none to take, and the answer is false even for 101, which is I/O on type 6. The
    // block ends this list before the next one is set up.
    ViewList none;
    EXPECT_FALSE(IsIoPointType(101, 0));
  }
  FakeView older(10);
  ViewList one({&older}, &older);
  EXPECT_FALSE(IsIoPointType(101, 0));
  // The listed view is of type 10, where 3 is an I/O type and 101 is not, so the two answers
  // together show that its device type was used.
  EXPECT_TRUE(IsIoPointType(3, 0));
}

TEST(TlpText, UserDefinedPointTypes) {
  struct Case { qint16 kiv; qint16 type; bool user; };
  for (Case c : {Case{2, 22, true}, Case{2, 39, true}, Case{2, 40, false}, Case{2, 21, false}, Case{6, 60, true},
                 Case{6, 77, true}, Case{6, 78, false}, Case{11, 196, true}, Case{15, 255, true}, Case{6, 22, false},
                 Case{10, 22, true}, Case{10, 60, true}, Case{10, 178, true}, Case{10, 189, true},
                 Case{10, 190, false}, Case{10, 196, false}}) {
    // The device type comes first here, whereas IsIoPointType takes the point type first. Both are
    // qint16, so swapped arguments would compile without a warning.
    EXPECT_EQ(IsUserDefinedPointType(c.kiv, c.type), c.user) << c.type << " on " << c.kiv;
  }
}

TEST(TlpText, OlderPointTypesIn960Numbers) {
  struct Case { qint16 older; qint16 plus; };
  // The mapping is a table and not a fixed offset: 1 goes to 101, but 6 goes to 110 and 10 to 113.
  // A number without an entry comes back unchanged, including -1 and 200.
  for (Case c : {Case{0, 99}, Case{1, 101}, Case{6, 110}, Case{7, 7}, Case{10, 113}, Case{12, 136}, Case{14, 95},
                 Case{15, 91}, Case{16, 96}, Case{17, 98}, Case{18, 18}, Case{40, 108}, Case{43, 123}, Case{44, 100},
                 Case{45, 45}, Case{59, 59}, Case{60, 60}, Case{-1, -1}, Case{200, 200}}) {
    EXPECT_EQ(ConvertKivToKivPlusPointType(c.older), c.plus) << c.older;
  }
}

TEST(TlpText, PointsPerModuleAndPhysicalLocation) {
  FakeView view(2);
  EXPECT_EQ(GetPointsPerModule(view.ConfigData()), 16);
  view.setPointsPerModule(8);
  EXPECT_EQ(GetPointsPerModule(view.ConfigData()), 8);
  view.config.positions = {3, 3};
  {
    ViewList none;
    // With no view passed, the listed views are asked instead, and an empty list gives "?". A view
    // passed directly needs no list. Point numbers count from one here, so 2 is the second place,
    // A2.
    EXPECT_EQ(GetPhysicalLocation(3, 2, nullptr), QStringLiteral("?"));
    EXPECT_EQ(GetPhysicalLocation(3, 2, &view), QStringLiteral("A2"));
  }
  ViewList one({&view}, &view);
  EXPECT_EQ(GetPhysicalLocation(3, 1, nullptr), QStringLiteral("A1"));
}
