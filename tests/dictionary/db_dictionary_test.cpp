// Building a view's dictionary: the dictionary version chosen for a firmware
// version, and the parameter and point-type rows of the device type and
// version together with the view's user-defined rows.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "db_fixture.h"
#include "dictionary/user_data_points.h"

namespace {

using dbtest::DictionaryDatabases;
using Pairs = std::vector<std::pair<int, int>>;

// One row of the table: first what is set on the data store, then what the build must give for it.
// The parameters are compared in order, so a change of sorting fails a case as well as a missing
// row.
struct BuildCase {
  const char* name;
  qint16 kivType;
  const char* firmware;
  bool measurementCanada;
  bool userPoints;
  const char* version;  // the dictionary version chosen
  Pairs parameters;     // (point type, parameter) of rsKivParameters, in order
  std::vector<int> pointTypes;
  int linkVersion;  // KivVersionID of link rows 19467 and 19468 afterwards; 0: not rewritten
};

// GoogleTest finds this by argument-dependent look-up and prints the case's name in failures in
// place of the bytes of the struct.
void PrintTo(const BuildCase& c, std::ostream* os) { *os << c.name; }

// The parameters linked at version 80 or below, without the bit rows. The link rows 19467 and
// 19468 have moved to 81, still above 80, so 3.8 and 3.9 are not in it.
const Pairs kType6At200{{1, 0}, {3, 0}, {3, 1}, {3, 2}, {3, 5}};
// Adds 3.3, linked at 81, and also 3.8 and 3.9. Those two are linked at 84 in the fixture and come
// in only because the build has rewritten their link rows to 81.
const Pairs kType6At210{{1, 0}, {3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 5}, {3, 8}, {3, 9}};
// Adds 3.7, which is linked at 83. Version 3.10 links nothing further, so the same list serves for
// it too.
const Pairs kType6At300{{1, 0}, {3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 5}, {3, 7}, {3, 8}, {3, 9}};
// All five rows are linked at version 100, the lowest of type 10, so 1.00 and 1.30 share this
// list. Parameter 3.4 comes only with 102.
const Pairs kType10All{{3, 0}, {7, 0}, {10, 0}, {41, 0}, {42, 0}};

// A firmware version is looked up among the listed ones first. "v3.05B" matches "V3.05b" whatever
// the case, row 84, and gives "3.10". "2.77" is not listed, so type 6 takes the highest version
// that starts with 2, "2.10". Type 2 goes another way: "1.05" gives "1.00", although "1.20" is the
// highest with the same first digit.
const BuildCase kCases[] = {
    // Bit rows (3.5.x) never enter the parameters; point type 20 has only a
    // bit row and is listed all the same. The switched link rows go to 81 ("2.10").
    {"Type6ListedVersion", 6, "2.00", false, false, "2.00", kType6At200, {1, 3, 20}, 81},
    {"Type6UnlistedTakesHighestOfItsMajorDigit", 6, "2.77", false, false, "2.10", kType6At210, {1, 3, 20}, 81},
    {"Type6At300AddsLaterRowsAndSwitchesLinks", 6, "3.00", false, false, "3.00", kType6At300, {1, 3, 20}, 83},
    {"Type6AliasInAnyCase", 6, "v3.05B", false, false, "3.10", kType6At300, {1, 3, 20}, 83},
    // No version of the first digit 4: the first version, never one above the firmware's rows.
    {"Type6MajorDigitWithoutVersionTakesTheFirst", 6, "4.05", false, false, "2.00", kType6At200, {1, 3, 20}, 81},
    {"Type6MeasurementCanadaKeepsItsFirmware", 6, "2.00", true, false, "2.00", kType6At200, {1, 3, 20}, 81},
    {"Type10Below190KeepsPointTypes7_10_41_42", 10, "1.30", false, false, "1.30", kType10All, {3, 7, 10, 41, 42}, 0},
    // From 1.90 on those point types come only from user programs.
    {"Type10At190OnlyUserRowsOfThosePointTypes", 10, "1.91A", false, true, "1.90",
     {{3, 0}, {3, 4}, {10, 0}, {60, 0}, {60, 1}}, {3, 10, 60}, 0},
    // Below 1.90 the dictionary holds point type 10 too: the user program's
    // definition of it stands alone, one row a parameter (two rows of 10.0,
    // the dictionary's and the device's, counted a parameter the point lacks).
    {"Type10UserPointTypeTakesThePlaceOfTheDictionarys", 10, "1.30", false, true, "1.30",
     {{3, 0}, {7, 0}, {10, 0}, {41, 0}, {42, 0}, {60, 0}, {60, 1}}, {3, 7, 10, 41, 42, 60}, 0},
    {"Type10MeasurementCanadaLookedUpAs100m", 10, "2.05", true, false, "1.00", kType10All, {3, 7, 10, 41, 42}, 0},
    // The latest version the firmware has reached, 1.00: not the row 1.10 adds.
    {"Type2UnlistedTakesTheLatestItHasReached", 2, "1.05", false, false, "1.00", {{7, 230}}, {7}, 0},
    {"Type2AboveEveryVersionTakesTheLatest", 2, "1.25", false, false, "1.20", {{3, 0}, {7, 230}}, {3, 7}, 0},
    {"Type12WithUserPoints", 12, "1.00", false, true, "1.00", {{10, 0}, {35, 0}, {46, 0}, {60, 0}, {60, 1}},
     {10, 35, 46, 60}, 0},
};

// The databases are made anew for each case. They have to be, because building for type 6 rewrites
// link rows in kiv.mdb, and a case would otherwise find the rows as the case before left them.
class DictionaryBuild : public DictionaryDatabases, public ::testing::WithParamInterface<BuildCase> {};

// Reads from the first row to the end and leaves the recordset there. A caller that wants a row
// afterwards has to call MoveFirst or Find again.
Pairs parameterRows(db::Recordset& rs) {
  Pairs rows;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
    rows.emplace_back(rs.Fields(QStringLiteral("PointType")).Value().toInt(),
                      rs.Fields(QStringLiteral("Parameter")).Value().toInt());
  return rows;
}

// Keeps duplicates and order as the recordset gives them, so a point type listed twice fails the
// comparison.
std::vector<int> pointTypeRows(db::Recordset& rs) {
  std::vector<int> rows;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) rows.push_back(rs.Fields(QStringLiteral("PointType")).Value().toInt());
  return rows;
}

// Two user point types: 10 (named like a dictionary point type) and 60.
void addUserPoints(clsUserDataPoints& points) {
  // The last argument is the number under which StoreParameterDef_960 adds parameters to this
  // point. The assertion stops the helper before it adds any to a point that was refused.
  ASSERT_NE(points.Add(QStringLiteral("pid"), 10, QStringLiteral("User PID"), 1), nullptr);
  points.StoreParameterDef_960(1, {10, 10, 0, QStringLiteral("R/W"), QStringLiteral("AC"), 0, 0, 0,
                                   QStringLiteral("UTAG"), QStringLiteral("User Tag")});
  // Point type 60 is not in the dictionary at all. Its two definitions become the rows 60.0 and
  // 60.1 of the expected lists.
  ASSERT_NE(points.Add(QStringLiteral("tank"), 60, QStringLiteral("Tank"), 2), nullptr);
  points.StoreParameterDef_960(2, {60, 10, 0, QStringLiteral("R/W"), QStringLiteral("AC"), 0, 0, 0,
                                   QStringLiteral("TAG"), QStringLiteral("Tank Tag")});
  points.StoreParameterDef_960(2, {60, 4, 0, QStringLiteral("R/O"), QStringLiteral("FL"), 1, 0, 1,
                                   QStringLiteral("LEVEL"), QStringLiteral("Level")});
}

TEST_P(DictionaryBuild, RowsForDeviceTypeVersionAndFirmware) {
  const BuildCase& c = GetParam();
  ConfigDataStore data;
  data.KivType = c.kivType;
  data.FirmwareVersion = QString::fromLatin1(c.firmware);
  data.IsMeasurementCanada = c.measurementCanada;
  // Set for every case, with or without user points, because the parameter query needs the
  // object's scratch connection.
  data.setUserDataPoints(std::make_shared<clsUserDataPoints>());
  if (c.userPoints) addUserPoints(*data.UserDataPoints());

  buildDictionary(data);

  EXPECT_EQ(data.KivProtocolVersion, QString::fromLatin1(c.version));
  ASSERT_NE(data.rsKivParameters, nullptr);
  ASSERT_EQ(data.rsKivParameters->State(), db::ObjectState::Open);
  EXPECT_EQ(parameterRows(*data.rsKivParameters), c.parameters);
  ASSERT_NE(data.rsKivPointTypes, nullptr);
  EXPECT_EQ(pointTypeRows(*data.rsKivPointTypes), c.pointTypes);
  // The names are compared in their order, so this also fixes the columns for readers that go by
  // position.
  EXPECT_EQ(data.rsKivParameters->FieldNames(),
            QStringList({"PointType", "Parameter", "Name", "Access", "DataType", "Length", "Abbrev", "Method", "Value1",
                         "Value2", "LowType", "LowLimit", "HighType", "HighLimit", "Secret"}));
  EXPECT_EQ(data.rsKivPointTypes->FieldNames(), QStringList({"PointType", "Description", "Abbrev"}));
  // Only the type 6 cases rewrite the link rows. Both must have the same version, so for 81 the
  // concatenated text is "81,81". A single arg() fills both places, since it replaces every %1.
  if (c.linkVersion != 0) {
    EXPECT_EQ(gcnKivDB()
                  .scalar(QStringLiteral("SELECT group_concat(KivVersionID) FROM tLinkParameterKivTypeVersion "
                                         "WHERE LinkParameterKivTypeVersionID IN (19467, 19468)"))
                  .text(),
              QStringLiteral("%1,%1").arg(c.linkVersion));
  }
  EXPECT_TRUE(messages->messages.empty()) << messages->texts().join(QLatin1Char('\n')).toStdString();
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DictionaryBuild, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BuildCase>& info) { return info.param.name; });

using DictionaryRows = DictionaryDatabases;

TEST_F(DictionaryRows, UserRowsStandBesideTheDictionaryWithTheirOwnNames) {
  ConfigDataStore data;
  data.KivType = 10;
  data.FirmwareVersion = QStringLiteral("1.91A");
  data.setUserDataPoints(std::make_shared<clsUserDataPoints>());
  addUserPoints(*data.UserDataPoints());
  buildDictionary(data);

  db::Recordset& types = *data.rsKivPointTypes;
  types.MoveFirst();
  // The dictionary has a point type 10 of its own, "PID Loops". From 1.90 on only the user's row
  // may be found, with the given description and the abbreviation UDP10, not the key "pid".
  types.Find(QStringLiteral("PointType = 10"));
  ASSERT_FALSE(types.Eof());
  EXPECT_EQ(types.Fields(QStringLiteral("Description")).Value().text(), QStringLiteral("User PID"));
  EXPECT_EQ(types.Fields(QStringLiteral("Abbrev")).Value().text(), QStringLiteral("UDP10"));

  QString dataType;
  qint16 length = 0;
  QVariant name;
  // The name is an optional result, returned through the last argument. "User Tag" shows that the
  // look-up has found the user's parameter and not the dictionary's "PID Tag".
  ASSERT_TRUE(DbSupport::GetParameterDataDef(&data, 10, 0, dataType, length, &name));
  EXPECT_EQ(name.toString(), QStringLiteral("User Tag"));
  EXPECT_EQ(dataType, QStringLiteral("AC"));
}

TEST_F(DictionaryRows, ConversionAndRangeColumnsAreJoinedOrNull) {
  ConfigDataStore data;
  data.KivType = 6;
  data.FirmwareVersion = QStringLiteral("2.00");
  data.setUserDataPoints(std::make_shared<clsUserDataPoints>());
  buildDictionary(data);
  db::Recordset& rs = *data.rsKivParameters;
  rs.MoveFirst();
  // Parameter 3.2 has both a conversion and a range. Its Value2 is null because the conversion row
  // itself holds NULL there.
  rs.Find(QStringLiteral("PointType = 3 AND Parameter = 2"));
  ASSERT_FALSE(rs.Eof());
  EXPECT_EQ(rs.Fields(QStringLiteral("Method")).Value().toInt(), 1);
  EXPECT_EQ(rs.Fields(QStringLiteral("Value1")).Value().toDouble(), 10.0);
  EXPECT_TRUE(rs.Fields(QStringLiteral("Value2")).Value().isNull());
  EXPECT_EQ(rs.Fields(QStringLiteral("HighLimit")).Value().toDouble(), 100.0);
  rs.MoveFirst();
  // Parameter 3.1 has neither. It must stay in the result with null columns, where an inner join
  // would drop it.
  rs.Find(QStringLiteral("PointType = 3 AND Parameter = 1"));
  ASSERT_FALSE(rs.Eof());
  EXPECT_TRUE(rs.Fields(QStringLiteral("Method")).Value().isNull());
  EXPECT_TRUE(rs.Fields(QStringLiteral("LowType")).Value().isNull());
}

TEST_F(DictionaryRows, AFailedQueryGivesARecordsetThatIsNotOpen) {
  ConfigDataStore data;  // no user data points: no scratch connection
  data.KivType = 2;
  data.KivProtocolVersion = QStringLiteral("1.20");
  rt::Failure parametersFailure;
  rt::Failure pointTypesFailure;
  // The two queries fail in different ways: this one returns a recordset that is closed, the one
  // for the point types returns null. Callers have to check for both.
  const auto parameters = DbSupport::GetKivParameterDef(data, &parametersFailure);
  ASSERT_NE(parameters, nullptr);
  EXPECT_EQ(parameters->State(), db::ObjectState::Closed);
  EXPECT_EQ(DbSupport::GetKivPointTypes(data, &pointTypesFailure), nullptr);
  // Shown nowhere: the failures come back for the view's opening to tell.
  EXPECT_TRUE(messages->messages.empty());
  EXPECT_TRUE(parametersFailure.sentence.startsWith(QStringLiteral("GetKivParameterDef Error 91\n")));
  EXPECT_EQ(parametersFailure.kind, rt::FailureKind::Program);
  EXPECT_TRUE(pointTypesFailure.sentence.startsWith(QStringLiteral("GetKivPointTypes Error 91\n")));

  // Every look-up takes the closed recordset as "not found", without a message.
  data.rsKivParameters = parameters;
  QString dataType;
  // Starts at 5 to show that a look-up without a result resets the length to 0, just as it sets
  // the data type to "?".
  qint16 length = 5;
  EXPECT_FALSE(DbSupport::GetParameterDataDef(&data, 3, 0, dataType, length));
  EXPECT_EQ(dataType, QStringLiteral("?"));
  EXPECT_EQ(length, 0);
  EXPECT_TRUE(messages->messages.empty());
}

struct ExtraCase {
  const char* name;
  qint16 kivType;
  const char* version;
  std::vector<int> pointTypes;  // empty: no recordset
};

void PrintTo(const ExtraCase& c, std::ostream* os) { *os << c.name; }

class ExtraFst : public DictionaryDatabases, public ::testing::WithParamInterface<ExtraCase> {};

// Sets the version directly and does not build a dictionary, since the query needs only the device
// type and the version. A family without such rows gives null and not an empty recordset.
TEST_P(ExtraFst, RowsOfTheFamilysFstPointTypes) {
  const ExtraCase& c = GetParam();
  ConfigDataStore data;
  data.KivType = c.kivType;
  data.KivProtocolVersion = QString::fromLatin1(c.version);
  const auto rs = DbSupport::GetExtraFstParameters(data);
  if (c.pointTypes.empty()) {
    EXPECT_EQ(rs, nullptr);
  } else {
    ASSERT_NE(rs, nullptr);
    std::vector<int> types;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) types.push_back(rs->Fields(QStringLiteral("PointType")).Value().toInt());
    EXPECT_EQ(types, c.pointTypes);
  }
  EXPECT_TRUE(messages->messages.empty());
}

// The expected order is that of ParameterX: 7 has 1.1 and 6 has 1.2, so 7 comes first. Types 2 and
// 18 take 7 and 6, type 10 takes 7, 46 and 48 from version 1.30 on, and another type such as 6
// takes every row.
const ExtraCase kExtraCases[] = {
    {"Type2", 2, "1.20", {7, 6}},
    {"Type18", 18, "1.00", {7, 6}},
    {"Type10At130", 10, "1.30", {7, 46, 48}},
    {"Type10At1_3IsBelow1_30AsText", 10, "1.3", {}},  // as numbers they would be equal
    {"Type10Below130HasNone", 10, "1.20", {}},
    {"OtherTypesEveryRow", 6, "3.00", {7, 6, 46, 48, 9}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ExtraFst, ::testing::ValuesIn(kExtraCases),
                         [](const ::testing::TestParamInfo<ExtraCase>& info) { return info.param.name; });

}  // namespace
