// The segment history point form's window-free rules: tab captions, the
// archive-type table by device type and version, the rows a lazy read
// covers and the point count of a segment's text.
#include "history/segment_point_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(SegmentPointRules, TabCaptions) {
  struct Case {
    const char* description;
    const char* caption;
  } cases[] = {
      {"Seg 10", "Seg 10"},
      {"Seg 10    ", "Seg 10"},
      {"Station", "Station"},
      {"Station1", "Stat...n1"},
      {"Meter Run 1", "Mete... 1"},
      {"MeterAAA01", "Mete...01"},
      {"MeterBBB01", "Mete...01"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(segpoint::tabCaption(QString::fromLatin1(c.description)), QString::fromLatin1(c.caption)) << c.description;
}

TEST(SegmentPointRules, ArchiveTableByTypeAndVersion) {
  struct Case {
    int type;
    const char* version;
    const char* table;
  } cases[] = {
      {6, "3.59", "tArchiveType"},       {6, "3.60", "tArchiveType_960L"}, {6, "3.61", "tArchiveType_960L"},
      {6, "", "tArchiveType"},           {15, "1.29", "tArchiveType"},     {15, "1.30", "tArchiveType_960L"},
      {15, "2.00", "tArchiveType_960L"}, {11, "1.30", "tArchiveType_PV4400"}, {11, "3.60", "tArchiveType_PV4400"},
      // Text order, not number order: "10.0" sorts before "3.60".
      {6, "10.0", "tArchiveType"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(segpoint::archiveTypeQuery(c.type, QString::fromLatin1(c.version)),
              QStringLiteral("SELECT * FROM %1 ORDER BY ArchiveTypeID").arg(QString::fromLatin1(c.table)))
        << c.type << " " << c.version;
}

TEST(SegmentPointRules, ReadWindow) {
  struct Case {
    int top, visible, count;
    bool force;
    int first, last;
  } cases[] = {
      {1, 10, 40, false, 1, 14},   // the opening: the window and 3 more below
      {20, 10, 40, false, 17, 30}, // scrolled: 3 rows above the top
      {35, 10, 40, false, 32, 40}, // bounded by the last point
      {20, 10, 40, true, 17, 40},  // forced after a wizard: to the last point
      {2, 10, 5, false, 1, 5},     // a short segment
      {1, 10, 0, false, 1, 0},     // no points: nothing read
  };
  for (const Case& c : cases) {
    const segpoint::RowRange r = segpoint::readWindow(c.top, c.visible, c.count, c.force);
    EXPECT_EQ(r.first, c.first) << c.top << "/" << c.count;
    EXPECT_EQ(r.last, c.last) << c.top << "/" << c.count;
  }
}

TEST(SegmentPointRules, PointCountText) {
  struct Case {
    const char* text;
    int count;
  } cases[] = {{"24", 24}, {" 12 ", 12}, {"7 points", 7}, {"", 0}, {"none", 0}, {"-3", 0}};
  for (const Case& c : cases) EXPECT_EQ(segpoint::pointCountOf(QString::fromLatin1(c.text)), c.count) << c.text;
}

TEST(SegmentPointRules, PointCountOfTheValueRead) {
  // The count as the segment's parameter holds it: a UINT16 read from the
  // device, a row a file keeps as text, nothing read and the read-failed mark.
  const ValueType uint16 = ValueType::ofCode(kDataTypeUINT16, 2);
  const struct {
    ParameterValue value;
    int count;
  } cases[] = {{ParameterValue(uint16, qint64{240}), 240},
               {ParameterValue(uint16, qint64{0}), 0},
               {ParameterValue(ValueType::ofCode(kDataTypeINT16, 2), qint64{-3}), 0},
               {ParameterValue::text(QStringLiteral(" 12 "), uint16), 12},
               {ParameterValue::text(QStringLiteral("none"), uint16), 0},
               {ParameterValue(), 0},
               {ParameterValue::readFailed(), 0}};
  for (const auto& c : cases) EXPECT_EQ(segpoint::pointCountOf(c.value), c.count) << c.value.fileRowText().toStdString();
}

}  // namespace
