// The network TLP picker's lists over a remote device's view: a small
// dictionary of the device's own (rows that are left out by the filter, by
// their abbreviation or by their access), its numbers of points and point
// numbering, and the tags the network window gives: the point types and
// parameters offered, the logical numbers with their tags, a parameter's
// access and data type, the short names and the TLP text.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <map>

#include "app/program_options.h"
#include "common/config_source_double.h"
#include "common/scoped_test_context.h"
#include "common/scripted_services.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "dictionary/config_data_store.h"
#include "dictionary/view_access.h"
#include "rtunet/rtu_net_tlp_lists.h"

// GoogleTest finds a printer by argument-dependent lookup, and QString is declared in the global
// namespace, so this overload stands outside the unnamed namespace below. The quotes make blanks
// visible in a failure, as in the expected "Flow " with its trailing space.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using rtunet::NetworkTlpLists;
using rtunet::TlpListEntries;

// The remote device: its counts (each count asked is noted), its point
// numbering (the device's number of a logical is 10 more than the logical,
// so that the picker's numbers are told apart from the logicals) and the
// places of its I/O points. It has no values: a read fails the case.
class RemoteConfig : public testsupport::ConfigSourceDouble {
 public:
  // Number of points by point type. A type that is not in the map has zero points, the same as one
  // entered with 0.
  std::map<qint16, qint16> counts;
  // Calls of NumPoints by point type. The fixture keeps one view for a whole test, so a test that
  // checks these numbers has to clear the map first.
  std::map<qint16, int> asked;
  std::shared_ptr<ConfigDataStore> data = std::make_shared<ConfigDataStore>();

  // The call is noted before the lookup, so asking about a type without a count shows up in asked
  // too.
  qint16 NumPoints(qint16 pointType, bool) override {
    ++asked[pointType];
    auto it = counts.find(pointType);
    return it == counts.end() ? qint16(0) : it->second;
  }
  // Logical 1 becomes 11 and logical 2 becomes 12, whatever the point type; LogicalPointNumber
  // takes the 10 off again, and the two must stay inverse.
  qint16 IoPointNumber(qint16, qint16 logical) override { return static_cast<qint16>(logical + 10); }
  qint16 LogicalPointNumber(qint16, qint16 io) override { return static_cast<qint16>(io - 10); }
  // Made from the logical number, not the device's: logical 1 gives "B1". A "B11" in a text would
  // mean that the conversion back to the logical was left out.
  QString PhysicalLocation(qint16, qint16, qint16 logical) override { return QStringLiteral("B%1").arg(logical); }
  std::shared_ptr<ConfigDataStore> ConfigData() const override { return data; }
};

// Everything the view answers comes from its RemoteConfig, read at the time of the call, so values
// that SetUp puts in the store after construction are seen.
class RemoteView : public ViewAccess {
 public:
  qint16 ViewType() const override { return kViewOnline; }
  qint16 KivType() const override { return config.data->KivType; }
  QString KivProtocolVersion() const override { return config.data->KivProtocolVersion; }
  ConfigSource* Config() const override { return &config; }
  ConfigDataStore* ConfigData() const override { return config.data.get(); }
  // Mutable because Config() is const yet hands out a non-const pointer to it.
  mutable RemoteConfig config;
};

// One tParameters row. The length matters to a text type: AC with length 10 is expected back as
// "AC10", while FL with length 4 stays "FL".
struct Row {
  int pointType, parameter;
  const char* name;
  const char* abbrev;  // null: Null in the dictionary
  const char* access;
  const char* dataType;
  int length;
};

// The device's dictionary, in the dictionary's order (by point type and parameter).
const Row kRows[] = {
    {0, 0, "Opcode Table Version", "OPVER", "R/O", "FL", 4},
    {1, 0, "Point Tag ID", "TAG", "R/W", "AC", 10},
    {1, 1, "Filter (seconds)", "FILTER", "R/W", "FL", 4},
    {1, 2, "Status", "STATUS", "R/O", "UINT8", 1},
    {1, 3, "No Abbreviation", "", "R/W", "UINT8", 1},
    {1, 4, "Spare", "NOSHOW", "R/W", "UINT8", 1},
    {1, 5, "Alarm Value\rwhen the input alarms", "ALMVAL", "R/W", "FL", 4},
    {1, 6, "Input Pointer", "INPTR", "R/W", "TLP", 3},
    {1, 7, "RESERVED", "RSVD", "R/W", "UINT8", 1},
    {1, 8, "Null Abbreviation", nullptr, "R/W", "UINT8", 1},
    {3, 0, "Point Tag ID", "TAG", "R/W", "AC", 10},
    {3, 17, "EU Value", "EU", "R/W", "FL", 4},
    {17, 0, "Soft Point Tag", "TAG", "R/W", "AC", 10},
    {17, 12, "Float 1", "FLT1", "R/W", "FL", 4},
    {17, 13, "Float 2", "FLT2", "R/W", "FL", 4},
    // The next point type has parameter 9, which point type 17 lacks.
    {20, 9, "Module Status", "MSTAT", "R/O", "UINT16", 2},
    {57, 1, "Left Out", "LO57", "R/W", "FL", 4},
    {59, 1, "Left Out", "LO59", "R/W", "FL", 4},
    {92, 1, "Left Out", "LO92", "R/W", "FL", 4},
    {99, 1, "Config Param", "CFG", "R/W", "FL", 4},
};

// One tPointTypes row. The description may carry a tail that the offered text drops: "Discrete
// Inputs (DI)" is offered as "1 - Discrete Inputs", and "Soft Points" loses what follows its
// carriage return.
struct TypeRow {
  int pointType;
  const char* abbrev;
  const char* description;
};
// Has the same point types as kRows; a type added to one table needs its rows in the other, and a
// count in SetUp if it is to have points.
const TypeRow kTypes[] = {{0, "OPC", "Opcode Table"},
                          {1, "DIN", "Discrete Inputs (DI)"},
                          {3, "AIN", "Analog Inputs"},
                          {17, "SFP", "Soft Points\rof the device"},
                          {20, "MOD", "Modules"},
                          {57, "X57", "Left Out 57"},
                          {59, "X59", "Left Out 59"},
                          {92, "X92", "Left Out 92"},
                          {99, "CFG", "Config Parameters"}};

// Holds the dictionary database, the view over it and the tags a test sets. A test gets its
// NetworkTlpLists from lists(), which sets the filters and loads the parameters, and then compares
// the entries' texts and item data with literal lists.
class NetworkTlpListsTest : public ::testing::Test,
                            protected testctx::ScopedTestContext,
                            public testui::ScriptedServices<> {
 protected:
  void SetUp() override {
    installScriptedServices();
    ASSERT_TRUE(dir.isValid());
    cn.open(QDir(dir.path()).filePath(QStringLiteral("remote.db")), db::OpenMode::Create);
    cn.execute(QStringLiteral("CREATE TABLE tParameters (PointType INTEGER, Parameter INTEGER, Name TEXT, Abbrev TEXT, "
                              "Access TEXT, DataType TEXT, Length INTEGER)"));
    cn.execute(QStringLiteral("CREATE TABLE tPointTypes (PointType INTEGER, Abbrev TEXT, Description TEXT)"));
    for (const Row& r : kRows)
      cn.execute(QStringLiteral("INSERT INTO tParameters VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {db::Value(qint64(r.pointType)), db::Value(qint64(r.parameter)), db::Value(QString::fromLatin1(r.name)),
                  r.abbrev ? db::Value(QString::fromLatin1(r.abbrev)) : db::Value(),
                  db::Value(QString::fromLatin1(r.access)), db::Value(QString::fromLatin1(r.dataType)),
                  db::Value(qint64(r.length))});
    // Type numbers are bound as integers so that ORDER BY sorts them as numbers, 3 before 17.
    for (const TypeRow& t : kTypes)
      cn.execute(QStringLiteral("INSERT INTO tPointTypes VALUES (?, ?, ?)"),
                 {db::Value(qint64(t.pointType)), db::Value(QString::fromLatin1(t.abbrev)),
                  db::Value(QString::fromLatin1(t.description))});
    ConfigDataStore& d = *view.config.data;
    d.KivType = 10;
    d.KivProtocolVersion = QStringLiteral("1.90");
    // Ordered by point type, then parameter, so a type's rows lie together. The row after 17.13 is
    // 20.9, which the cases for the end of a type rely on.
    d.rsKivParameters = std::make_shared<db::Recordset>();
    d.rsKivParameters->Open(cn, QStringLiteral("SELECT * FROM tParameters ORDER BY PointType, Parameter"));
    d.rsKivPointTypes = std::make_shared<db::Recordset>();
    d.rsKivPointTypes->Open(cn, QStringLiteral("SELECT * FROM tPointTypes ORDER BY PointType"));
    // Type 3 has dictionary rows but no points, which tells "no points" apart from "not in the
    // dictionary". Types 57, 59 and 92 do have a point, so only the filter can keep them out of a
    // list.
    view.config.counts = {{0, 1}, {1, 2}, {3, 0}, {17, 4}, {20, 1}, {57, 1}, {59, 1}, {92, 1}, {99, 1}};
  }
  // The recordsets were opened on cn, so they are let go here while the connection is still open.
  void TearDown() override {
    ConfigDataStore& d = *view.config.data;
    d.rsKivParameters.reset();
    d.rsKivPointTypes.reset();
  }

  // The tag reader captures the fixture, so the returned object must not be used after the test.
  // The three filter settings are made before GetParameterList loads the rows. That check is an
  // EXPECT because an ASSERT cannot be used in a function that returns a value.
  std::unique_ptr<NetworkTlpLists> lists(qint16 listNumber, bool hideReadOnly = true, bool showAll = false) {
    auto l = std::make_unique<NetworkTlpLists>(&view, [this](qint16 pt, qint16 n, QStringList& out) {
      // Counted before the availability check, so a refused read is counted as well.
      ++tagReads[pt];
      if (!tagsAvailable) return false;
      // The output list is numbered from 1 and the tags from 0: for type 17, out[1] gets "Flow"
      // and out[3] gets "Level". value() gives an empty string for a type or position without a
      // tag, and the size check keeps the write inside the list.
      for (int i = 1; i <= n && i < out.size(); ++i) out[i] = tags.value(pt).value(i - 1);
      return true;
    });
    l->setListNumber(listNumber);
    l->setHideReadOnly(hideReadOnly);
    l->setShowAll(showAll);
    EXPECT_TRUE(l->GetParameterList());
    return l;
  }
  static QStringList texts(const TlpListEntries& entries) {
    QStringList out;
    for (const auto& e : entries) out << e.text;
    return out;
  }
  // The numbers behind the entries, which can differ from the number shown in the text.
  static QList<int> data(const TlpListEntries& entries) {
    QList<int> out;
    for (const auto& e : entries) out << e.itemData;
    return out;
  }

  QTemporaryDir dir;
  // Declared after dir, so it is destroyed first and the database file is closed before the
  // directory is removed.
  db::Connection cn;
  RemoteView view;
  // Tags by point type; the entry at index 0 belongs to logical 1. Set them before the logical
  // list is built, since the reader looks here at each call.
  QMap<qint16, QStringList> tags;
  QMap<qint16, int> tagReads;
  bool tagsAvailable = true;
};

// The edited type is the second number of a case. Type 99 as the edited one is added although the
// filter takes it out, but 0 in the first case is not. Type 20 is offered although its one
// parameter is read-only and these lists hide read-only parameters: access does not narrow the
// point types.
TEST_F(NetworkTlpListsTest, PointTypesOfferedAreThoseWithPointsAndTheEditedOne) {
  struct Case {
    const char* what;
    qint16 list, current;
    QStringList offered;
  } const cases[] = {
      {"numeric list: no point type 0 or 99, none without points, none left out", -5, 0,
       {"Undefined", "1 - Discrete Inputs", "17 - Soft Points", "20 - Modules"}},
      {"the edited type without points is offered last", -5, 3,
       {"Undefined", "1 - Discrete Inputs", "17 - Soft Points", "20 - Modules", "3 - Analog Inputs"}},
      {"the edited type the filter takes out is offered", -5, 99,
       {"Undefined", "1 - Discrete Inputs", "17 - Soft Points", "20 - Modules", "99 - Config Parameters"}},
      {"an edited type already offered is not doubled", -5, 17,
       {"Undefined", "1 - Discrete Inputs", "17 - Soft Points", "20 - Modules"}},
      {"show all: point types 0 and 99 too, 57, 59 and 92 never", -1, 0,
       {"Undefined", "0 - Opcode Table", "1 - Discrete Inputs", "17 - Soft Points", "20 - Modules",
        "99 - Config Parameters"}},
  };
  for (const Case& c : cases) {
    auto l = lists(c.list);
    // Loading the parameters in lists() may ask for counts too, so the map is emptied after it and
    // holds just what BuildPointTypeList asks.
    view.config.asked.clear();
    const TlpListEntries entries = l->BuildPointTypeList(c.current);
    EXPECT_EQ(texts(entries), c.offered) << c.what;
    EXPECT_EQ(entries.front().itemData, -1) << c.what;
    // Starts at 1 because "Undefined" has no number in front. For the others the text before the
    // first blank must equal the item data: "17 - Soft Points" gives 17.
    for (size_t i = 1; i < entries.size(); ++i)
      EXPECT_EQ(entries[i].text.section(QLatin1Char(' '), 0, 0).toInt(), entries[i].itemData) << c.what;
    // Each point type's count is asked once, however many rows it has; the
    // edited one that is not offered is not asked again.
    for (const auto& [pt, n] : view.config.asked) EXPECT_EQ(n, 1) << c.what << ": point type " << pt;
  }
}

// Type 1 covers most of the rules. Its rows 3, 4, 7 and 8 are missing in each case, show all
// included, while show all brings back the read-only row 2 even with hideReadOnly set. Type 3 has
// a writable FL parameter, 17, that would pass the filter, so its empty list comes from the count
// of zero.
TEST_F(NetworkTlpListsTest, ParametersOfferedByFilterAbbreviationAndAccess) {
  struct Case {
    const char* what;
    qint16 list;
    bool hideReadOnly, showAll;
    qint16 pointType;
    QStringList offered;
  } const cases[] = {
      {"numeric list, read-only hidden: no text, no TLP, no status, no hidden abbreviations", -5, true, false, 1,
       {"1 - Filter", "5 - Alarm Value"}},
      {"numeric list, read-only shown", -5, false, false, 1, {"1 - Filter", "2 - Status", "5 - Alarm Value"}},
      {"show all: texts, TLPs and read-only too", -1, true, true, 1,
       {"0 - Point Tag ID", "1 - Filter", "2 - Status", "5 - Alarm Value", "6 - Input Pointer"}},
      {"every list stops at the point type's last row", -5, true, false, 17, {"12 - Float 1", "13 - Float 2"}},
      {"a type the filter takes out whole: from the whole dictionary", -5, true, false, 99, {"1 - Config Param"}},
      {"a type whose one parameter is read-only offers none", -5, true, false, 20, {}},
      {"a type without points has no parameters", -5, true, false, 3, {}},
      {"the Undefined entry has none", -5, true, false, -1, {}},
  };
  for (const Case& c : cases) {
    // A new object for each case, as the settings have to be in place before the parameters are
    // loaded.
    auto l = lists(c.list, c.hideReadOnly, c.showAll);
    const TlpListEntries entries = l->BuildParameterList(c.pointType);
    EXPECT_EQ(texts(entries), c.offered) << c.what;
    for (const auto& e : entries) EXPECT_EQ(e.text.section(QLatin1Char(' '), 0, 0).toInt(), e.itemData) << c.what;
  }
}

// Type 1 stands for the I/O points and type 17 for the others. The blanks around "Well A" are
// expected to be trimmed, and an empty tag counts as no tag.
TEST_F(NetworkTlpListsTest, LogicalNumbersCarryTheirTagsAndTheDevicesPointNumbers) {
  tags[1] = {QStringLiteral("  Well A  "), QString()};
  tags[17] = {QStringLiteral("Flow"), QString(), QStringLiteral("Level"), QString()};
  auto l = lists(-5);
  // I/O points by their place on the device, others by their number; a point
  // without tag shows no " - ".
  EXPECT_EQ(texts(l->BuildLogicalList(1)), (QStringList{"DIN B1 - Well A", "DIN B2"}));
  // The item data is the device's number, logical 1 + 10 = 11, although the text shows the place
  // B1 made from the logical.
  EXPECT_EQ(data(l->BuildLogicalList(1)), (QList<int>{11, 12}));
  EXPECT_EQ(texts(l->BuildLogicalList(17)), (QStringList{"SFP 1 - Flow", "SFP 2", "SFP 3 - Level", "SFP 4"}));
  // No points, the Undefined entry: no list and no tags asked.
  tagReads.clear();
  // Type 3 has a count of zero, and -1 is the item data of the "Undefined" entry.
  EXPECT_TRUE(l->BuildLogicalList(3).empty());
  EXPECT_TRUE(l->BuildLogicalList(-1).empty());
  EXPECT_TRUE(tagReads.isEmpty());
  // Tags that cannot be had leave the list empty though the device has points.
  tagsAvailable = false;
  EXPECT_TRUE(l->BuildLogicalList(17).empty());
}

// Access comes back in lower case, "R/W" as "r/w". Type 42 has no rows at all, and 17.9 would give
// UINT16 from row 20.9 if the search ran past the end of type 17.
TEST_F(NetworkTlpListsTest, AccessAndDataTypeOfAParameter) {
  struct Case {
    qint16 pointType, parameter;
    const char* dataType;
    const char* access;
  } const cases[] = {
      {1, 0, "AC10", "r/w"}, {1, 2, "UINT8", "r/o"}, {17, 12, "FL", "r/w"}, {20, 9, "UINT16", "r/o"},
      // Point type 17 has no parameter 9: the next point type's is not its.
      {17, 9, "", ""},       {42, 1, "", ""},
  };
  auto l = lists(-5);
  for (const Case& c : cases) {
    // Both start as "x" so that an unknown parameter is seen to clear them, not just to leave them
    // untouched.
    QString dataType = QStringLiteral("x"), access = QStringLiteral("x");
    l->GetParmameterInfo(c.pointType, c.parameter, dataType, access);
    EXPECT_EQ(dataType, QString::fromLatin1(c.dataType)) << c.pointType << "." << c.parameter;
    EXPECT_EQ(access, QString::fromLatin1(c.access)) << c.pointType << "." << c.parameter;
  }
}

// A name is cut at a parenthesis, a carriage return or an en dash. The blank before the
// parenthesis goes too, "Filter (seconds)" to "Filter", but the one before the dash stays, "Flow
// ".
TEST_F(NetworkTlpListsTest, ShortNamesAndTheTlpText) {
  struct Short {
    const char* in;
    const char* out;
  } const shorts[] = {{"Filter (seconds)", "Filter"},
                      {"Alarm Value\rwhen the input alarms (x)", "Alarm Value"},
                      {"Flow \u2013 Corrected (x)", "Flow "},
                      {"Plain", "Plain"},
                      {"", ""}};
  for (const Short& s : shorts)
    EXPECT_EQ(NetworkTlpLists::ShortName(QString::fromUtf8(s.in)), QString::fromUtf8(s.out)) << s.in;

  auto l = lists(-5);
  // With display 2 the numbers appear as passed, "17, 3, 12". With display 1, logical 2 of type 17
  // reads "SFP 3", one higher, while 11 of type 1 goes back to logical 1 and reads "DIN B1". A
  // type of -1 or the emptyLogicals flag gives "Undefined" whatever the other numbers are.
  struct Text {
    qint16 display, pointType, logical, parameter;
    bool emptyLogicals;
    const char* text;
  } const tlps[] = {
      {2, 17, 3, 12, false, "17, 3, 12"},
      {1, 17, 2, 12, false, "SFP 3, FLT1"},
      {1, 1, 11, 1, false, "DIN B1, FILTER"},
      {1, -1, 2, 12, false, "Undefined"},
      {2, -1, 2, 12, false, "Undefined"},
      {1, 17, 2, 12, true, "Undefined"},
  };
  for (const Text& t : tlps) {
    // Changed between calls on the same object, so GetTlpText has to take the display option at
    // the time of the call.
    app::options().setDisplayTlp(t.display);
    EXPECT_EQ(l->GetTlpText(t.pointType, t.logical, t.parameter, t.emptyLogicals, false), QString::fromLatin1(t.text))
        << t.text;
  }
  // None of the texts above, the undefined ones included, may bring up a message to the user.
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
}

}  // namespace
