// The standard error report text.
#include <gtest/gtest.h>

#include "runtime/error.h"

// The report adds no space of its own: the place text ends in one, then come the number, a newline
// and the description.
TEST(ErrorReport, PlaceNumberLineBreakDescription) {
  EXPECT_EQ(rt::errorReportText(QStringLiteral("frmComm:OpenCommPort Error "), rt::Error(rt::kOverflow)),
            QStringLiteral("frmComm:OpenCommPort Error 6\nOverflow"));
  EXPECT_EQ(rt::Error(rt::kSubscriptOutOfRange).description(), QStringLiteral("Subscript out of range"));
  // A text passed in takes the place of the standard description.
  EXPECT_EQ(rt::Error(5, QStringLiteral("custom")).description(), QStringLiteral("custom"));
}
