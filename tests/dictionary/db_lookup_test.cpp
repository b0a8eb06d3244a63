// Look-ups in a view's dictionary: parameter definitions through the
// point-type cache, access, tags, counts, names and bit names.
#include <gtest/gtest.h>

#include <memory>

#include "db_fixture.h"
#include "dictionary/parameter_def_cache.h"
#include "dictionary/parameter_values.h"
#include "dictionary/user_data_points.h"

namespace {

using dbtest::TestView;

class DictionaryLookup : public dbtest::DictionaryDatabases {
 protected:
  std::unique_ptr<TestView> makeView(qint16 kivType, const char* firmware) {
    auto view = std::make_unique<TestView>(kivType);
    view->data.FirmwareVersion = QString::fromLatin1(firmware);
    view->data.setUserDataPoints(std::make_shared<clsUserDataPoints>());
    buildDictionary(view->data);
    return view;
  }

  // The bookmark of the first row of (pointType, parameter).
  static db::Bookmark bookmarkOf(ConfigDataStore& data, int pointType, int parameter) {
    db::Recordset& rs = *data.rsKivParameters;
    rs.MoveFirst();
    rs.Find(QStringLiteral("PointType = %1 AND Parameter = %2").arg(pointType).arg(parameter));
    return rs.Bookmark();
  }
};

TEST_F(DictionaryLookup, ParameterDefinitionWithNameAccessAndConversion) {
  auto view = makeView(6, "2.00");
  QString dataType;
  qint16 length = 0;
  QVariant name, access;
  std::array<QVariant, 3> conversion;
  ASSERT_TRUE(DbSupport::GetParameterDataDef(&view->data, 3, 2, dataType, length, &name, &access, &conversion));
  EXPECT_EQ(dataType, QStringLiteral("FL"));
  EXPECT_EQ(length, 4);
  EXPECT_EQ(name.toString(), QStringLiteral("Scan Period\r\nin seconds"));
  EXPECT_EQ(access.toString(), QStringLiteral("R/O"));
  EXPECT_EQ(conversion[0].toInt(), 1);
  EXPECT_EQ(conversion[1].toDouble(), 10.0);
  EXPECT_EQ(conversion[2].toInt(), 0) << "a Null conversion value reads 0";

  // A parameter without a conversion row fills the three elements with 0.
  conversion = {QVariant(7), QVariant(7), QVariant(7)};
  ASSERT_TRUE(DbSupport::GetParameterDataDef(&view->data, 3, 1, dataType, length, nullptr, nullptr, &conversion));
  for (const QVariant& element : conversion) {
    EXPECT_TRUE(element.isValid());
    EXPECT_EQ(element.toInt(), 0);
  }
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(DictionaryLookup, NotFoundGivesQuestionMarkAndZeroWithoutMessage) {
  auto view = makeView(6, "2.00");
  QString dataType = QStringLiteral("x");
  qint16 length = 9;
  // Point type 1 lacks parameter 1; the later point type 3 has it.
  EXPECT_FALSE(DbSupport::GetParameterDataDef(&view->data, 1, 1, dataType, length));
  EXPECT_EQ(dataType, QStringLiteral("?"));
  EXPECT_EQ(length, 0);
  EXPECT_FALSE(DbSupport::GetParameterDataDef(&view->data, 99, 0, dataType, length));
  EXPECT_FALSE(DbSupport::GetParameterDataDef(nullptr, 3, 0, dataType, length));

  ConfigDataStore neverBuilt;
  EXPECT_FALSE(DbSupport::GetParameterDataDef(&neverBuilt, 3, 0, dataType, length));
  neverBuilt.rsKivParameters = std::make_shared<db::Recordset>();
  EXPECT_FALSE(DbSupport::GetParameterDataDef(&neverBuilt, 3, 0, dataType, length));
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(DictionaryLookup, PointTypeCacheStartsAtTheBookmarkUntilReset) {
  auto view = makeView(6, "2.00");
  ConfigDataStore& data = view->data;
  QString dataType;
  qint16 length = 0;

  ASSERT_TRUE(DbSupport::GetParameterDataDef(&data, 3, 1, dataType, length));
  EXPECT_EQ(data.LastPointType, 3);
  EXPECT_EQ(data.PointTypeBookmark.toLongLong(), bookmarkOf(data, 3, 0)) << "the first row of the point type";

  // A search of an unknown point type keeps the cache.
  EXPECT_FALSE(DbSupport::GetParameterDataDef(&data, 99, 0, dataType, length));
  EXPECT_EQ(data.LastPointType, 3);

  // The next look-up of point type 3 starts at the bookmark: moved past
  // parameter 1, it no longer finds it.
  data.PointTypeBookmark = QVariant::fromValue<qint64>(bookmarkOf(data, 3, 2));
  EXPECT_FALSE(DbSupport::GetParameterDataDef(&data, 3, 1, dataType, length));
  EXPECT_TRUE(DbSupport::GetParameterDataDef(&data, 3, 5, dataType, length));

  // After the recordset is replaced and the cache reset, it searches from the top.
  data.rsKivParameters = DbSupport::GetKivParameterDef(data);
  data.LastPointType = -99;
  EXPECT_TRUE(DbSupport::GetParameterDataDef(&data, 3, 1, dataType, length));
  EXPECT_EQ(data.PointTypeBookmark.toLongLong(), bookmarkOf(data, 3, 0));
}

TEST_F(DictionaryLookup, ABookmarkOfAnotherPointTypeIsNotTrusted) {
  auto view = makeView(6, "2.00");
  ConfigDataStore& data = view->data;
  // As left by a caller that replaced the recordset without resetting the cache.
  data.LastPointType = 3;
  data.PointTypeBookmark = QVariant::fromValue<qint64>(bookmarkOf(data, 1, 0));
  QString dataType;
  qint16 length = 0;
  EXPECT_TRUE(DbSupport::GetParameterDataDef(&data, 3, 0, dataType, length));
  EXPECT_EQ(dataType, QStringLiteral("AC"));
  data.PointTypeBookmark = QVariant::fromValue<qint64>(123456);  // no such row
  EXPECT_TRUE(DbSupport::GetParameterDataDef(&data, 3, 1, dataType, length));
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(DictionaryLookup, ReadOnlyByAccessText) {
  auto view = makeView(6, "2.00");
  struct Case {
    qint16 pointType, parameter;
    bool readOnly;
  } cases[] = {{3, 2, true}, {3, 1, false}, {1, 0, false} /* "r/w" */, {3, 99, false}, {99, 0, false}};
  for (const Case& c : cases)
    EXPECT_EQ(DbSupport::IsReadOnlyParameter(*view, c.pointType, c.parameter), c.readOnly)
        << c.pointType << "." << c.parameter;
  EXPECT_TRUE(messages->messages.empty());

  // A view without a dictionary has no read-only parameter, and says nothing.
  TestView unbuilt;
  EXPECT_FALSE(DbSupport::IsReadOnlyParameter(unbuilt, 3, 2));
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(DictionaryLookup, TlpParameterByDataType) {
  auto view = makeView(10, "1.91A");
  EXPECT_TRUE(DbSupport::IsTlpParameter(&view->data, 3, 4));
  EXPECT_FALSE(DbSupport::IsTlpParameter(&view->data, 3, 0));
  EXPECT_FALSE(DbSupport::IsTlpParameter(&view->data, 3, 50));
}

TEST_F(DictionaryLookup, PointTypeHasTag) {
  auto type6 = makeView(6, "2.00");
  auto type12 = makeView(12, "1.00");
  TestView unbuilt;
  struct Case {
    ViewAccess* view;
    qint16 pointType;
    bool hasTag;
  } cases[] = {
      {type6.get(), 3, true},     // "Point Tag ID", AC
      {type6.get(), 1, true},     // "Descriptor": DES
      {type12.get(), 35, true},
      {type12.get(), 46, false},  // data type "ac" in lower case
      {type6.get(), 99, false},
      {&unbuilt, 130, false},     // no look-up at all
      {&unbuilt, 0, false},
      {&unbuilt, 142, false},
  };
  for (const Case& c : cases) EXPECT_EQ(DbSupport::PointTypeHasTag(*c.view, c.pointType), c.hasTag) << c.pointType;
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(DictionaryLookup, NumParametersCountsThePointTypesRows) {
  auto view = makeView(6, "2.00");
  EXPECT_EQ(DbSupport::NumParameters(*view, 3), 4);
  EXPECT_EQ(DbSupport::NumParameters(*view, 1), 1);
  EXPECT_EQ(DbSupport::NumParameters(*view, 99), 0);
  TestView unbuilt;
  EXPECT_EQ(DbSupport::NumParameters(unbuilt, 3), 0);
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(DictionaryLookup, AWholePointTypesDefinitionsAnswerAsEachParameterAlone) {
  // Through a cold and a warm point-type cache, and after another point
  // type moved it: every parameter as GetParameterDataDef answers it, gaps
  // not found, and as many rows as NumParameters counts.
  auto view = makeView(6, "2.00");
  ConfigDataStore& data = view->data;
  for (qint16 pointType : {qint16(3), qint16(1), qint16(3), qint16(99)}) {
    const std::vector<DbSupport::ParameterDataDef> defs = DbSupport::GetPointTypeDataDefs(&data, pointType);
    int rows = 0;
    for (qint16 p = 0; p < static_cast<qint16>(defs.size()) + 2; ++p) {
      QString dataType;
      qint16 length = 0;
      const bool found = DbSupport::GetParameterDataDef(&data, pointType, p, dataType, length);
      const bool inList = static_cast<std::size_t>(p) < defs.size() && defs[static_cast<std::size_t>(p)].found;
      EXPECT_EQ(inList, found) << pointType << "." << p;
      if (!found || !inList) continue;
      ++rows;
      EXPECT_EQ(defs[static_cast<std::size_t>(p)].dataType, dataType) << pointType << "." << p;
      EXPECT_EQ(defs[static_cast<std::size_t>(p)].length, length) << pointType << "." << p;
    }
    EXPECT_EQ(rows, DbSupport::NumParameters(*view, pointType)) << pointType;
  }
  EXPECT_TRUE(DbSupport::GetPointTypeDataDefs(nullptr, 3).empty());
  ConfigDataStore neverBuilt;
  EXPECT_TRUE(DbSupport::GetPointTypeDataDefs(&neverBuilt, 3).empty());
  EXPECT_TRUE(messages->messages.empty());
}

struct NameCase {
  qint16 kivType;
  const char* firmware;
  qint16 pointType, parameter;
  PointParameterNameRecord expected;
};

TEST_F(DictionaryLookup, PointTypeParameterNames) {
  const NameCase cases[] = {
      {6, "2.00", 3, -1, {"AIN", "Analog Inputs", "", ""}},
      {6, "2.00", 3, 1, {"AIN", "Analog Inputs", "UNITS", "Units "}},  // cut before "(", blank kept
      {6, "2.00", 3, 2, {"AIN", "Analog Inputs", "SCAN", "Scan Period"}},  // first line
      {6, "3.00", 3, 3, {"AIN", "Analog Inputs", "HID", ""}},              // starts with "("
      {6, "2.00", 1, 1, {"DIN", "Discrete Inputs", "", ""}},               // only a later type has it
      {12, "1.00", 35, 0, {"DRC", "Regulator Control", "TAG", "Dictionary Tag"}},
      {2, "1.05", 7, 230, {"FST", "FST", "REG", "FST Register"}},
      {2, "1.05", 7, 231, {"FST", "FST", "X231", "Extra Seven"}},
      {2, "1.05", 6, 231, {"", "", "X6", "Extra Six"}},
      {10, "1.30", 46, 232, {"", "", "X46", "Extra 46"}},
  };
  for (const NameCase& c : cases) {
    auto view = makeView(c.kivType, c.firmware);
    const PointParameterNameRecord r = DbSupport::PointTypeParameterName(*view, c.pointType, c.parameter);
    const QString where = QStringLiteral("%1: %2.%3").arg(c.kivType).arg(c.pointType).arg(c.parameter);
    EXPECT_EQ(r.PointTypeAbbrev, c.expected.PointTypeAbbrev) << where.toStdString();
    EXPECT_EQ(r.PointTypeDescription, c.expected.PointTypeDescription) << where.toStdString();
    EXPECT_EQ(r.ParameterAbbrev, c.expected.ParameterAbbrev) << where.toStdString();
    EXPECT_EQ(r.ParameterName, c.expected.ParameterName) << where.toStdString();
  }
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(DictionaryLookup, ExtraFstNameWithoutExtraRowsIsSimplyUnknown) {
  auto view = makeView(2, "1.05");
  view->data.rsExtraFstParameters.reset();
  const PointParameterNameRecord r = DbSupport::PointTypeParameterName(*view, 7, 231);
  EXPECT_EQ(r.PointTypeAbbrev, QStringLiteral("FST"));
  EXPECT_TRUE(r.ParameterAbbrev.isEmpty());
  EXPECT_TRUE(messages->messages.empty());

  TestView unbuilt;
  const PointParameterNameRecord none = DbSupport::PointTypeParameterName(unbuilt, 3, 0);
  EXPECT_TRUE(none.PointTypeAbbrev.isEmpty() && none.ParameterName.isEmpty());
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(DictionaryLookup, BitNamesOfTheSetBits) {
  struct Case {
    qint16 pointType;
    qint32 parameter, value;
    const char* names;
  } cases[] = {
      {3, 5, 5, "Alarm Enable, Scanning Enabled"},  // bits 0 and 2: rows 5.1 and 5.3
      {3, 5, 128, "High Bit"},                      // bit 7: row 5.8
      {3, 5, 256, ""},                              // bits above 7 are ignored
      {3, 5, 2, ""},                                // no row 5.2
      {3, 6, 255, ""},
      {20, 3, 2, "Only A Bit"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DbSupport::GetBitParameterNames(c.pointType, c.parameter, c.value), QString::fromLatin1(c.names))
        << c.pointType << "." << c.parameter << " = " << c.value;
  closeProgramDatabases();
  EXPECT_EQ(DbSupport::GetBitParameterNames(3, 5, 5), QString());
  EXPECT_TRUE(messages->messages.empty());
}

// The definitions requests take are the look-up's, kept per parameter, and
// a dictionary built again for another firmware is read afresh.
TEST_F(DictionaryLookup, RequestDefinitionsFollowTheLookUpAndARebuiltDictionary) {
  auto view = makeView(6, "2.00");
  ConfigDataStore& data = view->data;
  struct Case {
    qint16 pointType, parameter;
    bool found, acText;
    qint16 length;
    ValueType type;
  };
  const Case cases[] = {
      {3, 2, true, false, 4, {kDataTypeFL, 4}},
      {3, 0, true, true, 10, {kDataTypeACBase + 10, 10}},
      {3, 5, true, false, 1, {kDataTypeBIN, 1}},
      {1, 1, false, false, 0, {}},   // a later point type has parameter 1
      {3, 7, false, false, 0, {}},   // from 3.00 on
      {99, 0, false, false, 0, {}},  // no such point type
  };
  for (int pass = 0; pass < 2; ++pass) {  // the second pass answers from what was kept
    for (const Case& c : cases) {
      const ParameterRequestDef& def = data.parameterDefs().find(data, c.pointType, c.parameter);
      SCOPED_TRACE(testing::Message() << c.pointType << "." << c.parameter << " pass " << pass);
      EXPECT_EQ(def.found, c.found);
      if (!c.found) continue;
      EXPECT_EQ(def.acText, c.acText);
      EXPECT_EQ(def.length, c.length);
      EXPECT_EQ(def.type, c.type);
    }
  }

  view->data.FirmwareVersion = QStringLiteral("3.00");
  buildDictionary(data);
  const ParameterRequestDef& added = data.parameterDefs().find(data, 3, 7);
  EXPECT_TRUE(added.found) << "the new dictionary's row, not the old dictionary's miss";
  EXPECT_EQ(added.type, (ValueType{kDataTypeFL, 4}));

  // Not open: nothing found, nothing kept for when it opens.
  data.rsKivParameters = std::make_shared<db::Recordset>();
  EXPECT_FALSE(data.parameterDefs().find(data, 3, 2).found);
  buildDictionary(data);
  EXPECT_TRUE(data.parameterDefs().find(data, 3, 2).found);
  EXPECT_TRUE(messages->messages.empty());
}

}  // namespace
