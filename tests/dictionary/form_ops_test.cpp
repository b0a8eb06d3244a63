// Combo box matching, text selection, the locale's decimal separator, the
// T.L number of a point, and the active view's point counts.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include <optional>

#include "dictionary/form_ops.h"
#include "form_funcs_fakes.h"
#include "runtime/error.h"
#include "common/error_number.h"

using namespace FormFuncs;
using fftest::FakeView;
using fftest::LocaleGuard;
using fftest::ViewList;

namespace {

// Items 1200, 2400, 9600 with their rates as ItemData, then "Fast" whose ItemData is also 9600.
void fillRates(QComboBox& combo) {
  for (int rate : {1200, 2400, 9600}) combo.addItem(QString::number(rate), rate);
  combo.addItem(QStringLiteral("Fast"), 9600);
  combo.addItem(QStringLiteral("fast"));  // no ItemData: counts as 0
}

}  // namespace

TEST(FormOps, FindComboIndexByTextOrItemData) {
  QComboBox combo;
  fillRates(combo);
  struct Case { qint32 mode; QVariant value; qint16 index; };
  const Case cases[] = {
      {1, 9600, 2},
      {1, QStringLiteral("9600"), 2},
      {1, 9600.5, -1},
      {1, QStringLiteral("FAST"), -1},  // text compares with case
      {1, QStringLiteral("fast"), 4},
      {0, 9600, 2},
      {2, 9600, 2},
      {0, 2400.4, 1},  // rounded to a whole number
      {0, 9600.5, 2},  // half to even: 9600
      {0, QStringLiteral("1200"), 0},
      {0, 0, 4},
      {0, 4800, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindComboIndex(c.mode, combo, c.value), c.index) << c.mode << " " << c.value.toString().toStdString();
  }
}

TEST(FormOps, FindComboIndexFailures) {
  QComboBox empty;
  EXPECT_EQ(FindComboIndex(1, empty, 9600), -1);
  EXPECT_EQ(FindComboIndex(0, empty, 9600), -1);
  EXPECT_EQ(FindComboIndex(0, empty, QVariant()), -1);  // an empty list never looks at the value

  QComboBox combo;
  fillRates(combo);
  EXPECT_EQ(errorOf([&] { FindComboIndex(1, combo, QVariant()); }), 94);
  EXPECT_EQ(errorOf([&] { FindComboIndex(0, combo, QVariant()); }), 94);
  EXPECT_EQ(errorOf([&] { FindComboIndex(0, combo, QStringLiteral("fast")); }), rt::kTypeMismatch);
  EXPECT_EQ(errorOf([&] { FindComboIndex(0, combo, 3e10); }), rt::kOverflow);
}

TEST(FormOps, SelectAllTextSelectsTheWholeText) {
  QLineEdit box(QStringLiteral("12.5"));
  box.setCursorPosition(2);
  SelectAllText(box);
  EXPECT_EQ(box.selectionStart(), 0);
  EXPECT_EQ(box.selectedText(), QStringLiteral("12.5"));
}

TEST(FormOps, DecimalSeparatorAndPointNumberFollowTheLocale) {
  EXPECT_EQ(GetDecimalSeparator(), QStringLiteral("."));
  EXPECT_FLOAT_EQ(TLtoSingle(110, 3), 110.3f);
  EXPECT_EQ(TLtoSingle(1, 1), TLtoSingle(1, 10));
  EXPECT_EQ(TLtoSingle(QStringLiteral("7"), 2), 7.2f);
  {
    LocaleGuard german(fftest::german());
    EXPECT_EQ(GetDecimalSeparator(), QStringLiteral(","));
    EXPECT_FLOAT_EQ(TLtoSingle(110, 3), 110.3f);
  }
  EXPECT_EQ(GetDecimalSeparator(), QStringLiteral("."));
}

TEST(FormOps, PointCountsNeedAnActiveViewWithAKnownDeviceType) {
  {
    ViewList none;
    EXPECT_FALSE(HasActiveView());
    EXPECT_EQ(GetNumPoints(101), 0);
    EXPECT_EQ(GetIoPointNumber(101, 1), -1);
  }
  FakeView unknown(-1);
  unknown.config.numPoints[101] = 8;
  {
    ViewList one({&unknown}, &unknown);
    EXPECT_FALSE(HasActiveView());
    EXPECT_EQ(GetNumPoints(101), 0);
    EXPECT_EQ(GetIoPointNumber(101, 1), -1);
  }
  {
    ViewList openButNoneActive({&unknown}, nullptr);
    EXPECT_FALSE(HasActiveView());
  }
}

TEST(FormOps, PointCountsComeFromTheActiveViewsConfig) {
  FakeView view(6);
  view.config.numPoints[101] = 8;
  ViewList one({&view}, &view);
  EXPECT_TRUE(HasActiveView());
  EXPECT_EQ(GetNumPoints(101), 8);
  EXPECT_FALSE(view.config.lastConvert);
  EXPECT_EQ(GetNumPoints(102, true), 0);
  EXPECT_TRUE(view.config.lastConvert);
  EXPECT_EQ(GetIoPointNumber(101, 3), 103);
}
