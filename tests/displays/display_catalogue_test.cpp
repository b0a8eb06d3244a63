// The shipped property catalogue of display.mdb against what the display
// window's code relies on: the number each property is applied by, and the
// positions the quick display of a point type writes into.
#include "display_fixture.h"

using namespace displaytest;

namespace {

constexpr qint16 kTabControl = 1, kLabel = 3, kTextBox = 4, kOption = 5, kCheckBox = 6, kChart = 12;

// The code name of a property number in an object type's list (empty: none).
QString codeOf(qint16 type, qint16 propertyTypeId) {
  for (const ObjectPropertyDef& d : catalogue()->defs(type))
    if (d.PropertyTypeId == propertyTypeId) return d.CodeName;
  return {};
}

TEST(DisplayCatalogue, PropertiesCarryTheNumbersTheyAreAppliedBy) {
  const struct {
    qint16 type;
    qint16 propertyTypeId;
    const char* codeName;
  } cases[] = {
      {kLabel, 1, "Top"},          {kLabel, 4, "Width"},         {kLabel, 8, "Caption"},
      {kLabel, 28, "Alignment"},   {kTextBox, 9, "Text"},        {kTextBox, 10, "TLP"},
      {kTextBox, 11, "DataEntry"}, {kOption, 12, "MatchValue"},  {kOption, 13, "MaskValue"},
      {kCheckBox, 35, "MaskValue"}, {kCheckBox, 36, "MatchValue"}, {kTabControl, 14, "NumTabs"},
      {kTabControl, 20, "Caption1"}, {kTabControl, 27, "Caption8"}, {kTabControl, 52, "Caption9"},
      {kTabControl, 55, "Caption12"}, {kChart, 41, "Header"},     {kChart, 42, "TLP1"},
      {kChart, 45, "TLP4"},         {kTextBox, 30, "Enabled"},    {kTextBox, 31, "Visible"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(codeOf(c.type, c.propertyTypeId), QString::fromLatin1(c.codeName)) << c.type << ": " << c.propertyTypeId;
  // Every number is one property's, in every list.
  for (qint16 type = 0; type < 14; ++type) {
    QSet<qint16> seen;
    for (const ObjectPropertyDef& d : catalogue()->defs(type)) {
      EXPECT_GE(d.PropertyTypeId, 1);
      EXPECT_LE(d.PropertyTypeId, 55);
      EXPECT_TRUE(d.InputTypeId >= 1 && d.InputTypeId <= 8) << d.CodeName.toStdString();
      EXPECT_FALSE(seen.contains(d.PropertyTypeId)) << type << ": " << d.PropertyTypeId;
      seen.insert(d.PropertyTypeId);
    }
  }
}

TEST(DisplayCatalogue, TheQuickDisplaysPositionsHoldWhatItWrites) {
  const QVector<ObjectPropertyDef>& label = catalogue()->defs(kLabel);
  const QVector<ObjectPropertyDef>& text = catalogue()->defs(kTextBox);
  ASSERT_GE(label.size(), 2);
  ASSERT_GE(text.size(), 3);
  // Positions count from 1: a label's caption and alignment, a text box's TLP and data entry.
  EXPECT_EQ(label[0].CodeName, QStringLiteral("Caption"));
  EXPECT_EQ(label[1].CodeName, QStringLiteral("Alignment"));
  EXPECT_EQ(text[1].CodeName, QStringLiteral("TLP"));
  EXPECT_EQ(text[2].CodeName, QStringLiteral("DataEntry"));
}

}  // namespace
