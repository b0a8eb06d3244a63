// The HART form's rules without a window: the firmware gates compared as
// texts, the field devices' parameter blocks, the Update option's Tag by
// layout, the extended Tags and the termination resistor's bit.
#include <gtest/gtest.h>

#include "forms/modules/hart_form_rules.h"

namespace {

TEST(HartFormRules, TheFirmwareGatesCompareVersionsAsTexts) {
  struct Case {
    qint16 kivType;
    const char* version;
    bool download, unitsTag;
  };
  const Case cases[] = {
      {6, "3.09", false, false}, {6, "3.10", true, false},  {6, "3.9", true, false},   {6, "10.00", false, false},
      {11, "2.19", false, false}, {11, "2.20", true, true}, {11, "2.3", true, true},   {15, "1.01", true, false},
      {15, "1.02", true, true},   {15, "1.1", true, true},  {10, "2.00", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kivType) + " " + c.version);
    const QString v = QString::fromLatin1(c.version);
    EXPECT_EQ(hart::showsDownloadValues(c.kivType, v), c.download);
    EXPECT_EQ(hart::showsUnitsTag(c.kivType, v), c.unitsTag);
  }
}

TEST(HartFormRules, LayoutsBlocksAndTags) {
  EXPECT_EQ(hart::layoutFor(10, true), hart::Layout::Marlix237);
  EXPECT_EQ(hart::layoutFor(6, true), hart::Layout::Smart);
  EXPECT_EQ(hart::layoutFor(11, false), hart::Layout::Legacy);
  // Five blocks of 47 from parameter 21: device 5's last parameter is 255.
  const int firsts[] = {21, 68, 115, 162, 209};
  for (int d = 1; d <= 5; ++d) EXPECT_EQ(hart::deviceBlock(d), firsts[d - 1]);
  EXPECT_EQ(hart::deviceBlock(5) + 46, 255);
  // Five extended blocks of 9 from parameter 5: device 5's last parameter is 49, before the units tag.
  EXPECT_EQ(hart::extendedBlock(3), 23);
  EXPECT_EQ(hart::extendedBlock(5) + 8, 49);
  EXPECT_TRUE(hart::updateOptionBinding(1, hart::Layout::Legacy).sameAs(ControlBinding::bits(85, 21, 127, 4)));
  EXPECT_TRUE(hart::updateOptionBinding(2, hart::Layout::Smart).sameAs(ControlBinding::bits(85, 68, 128, 128)));
  EXPECT_TRUE(hart::updateOptionBinding(5, hart::Layout::Marlix237).sameAs(ControlBinding::bits(85, 209, 128, 128)));
  // A design binding of point type 84 fixed at the channel's extended point.
  const ControlBinding extended = ControlBinding::bits(84, 12, 255, 2).at(3);
  EXPECT_EQ(extended.Tag, (TagProperty{5, 84, 12, 255, 2, 3}));
  EXPECT_TRUE(extended.FixedPoint);
  EXPECT_EQ(hart::adPresetsFor(0).zero, 740);
  EXPECT_EQ(hart::adPresetsFor(1).span, 26400);
}

TEST(HartFormRules, TheResistorIsBit31AndKeepsTheOtherBits) {
  EXPECT_EQ(hart::withTerminationResistor(5, false), 0x80000005u);
  EXPECT_EQ(hart::withTerminationResistor(0x80000005u, true), 5u);
  EXPECT_EQ(hart::withTerminationResistor(0x80000000u, false), 0x80000000u);
  EXPECT_EQ(hart::withTerminationResistor(0, true), 0u);
}

}  // namespace
