// The line break: whole before any code of the program runs, and joined to
// texts of every kind the program joins it to.
#include <gtest/gtest.h>

#include <QStringList>

#include "runtime/line_break.h"

namespace {

// Refused by the compiler unless the line break is constant-initialised: a
// table of texts at namespace scope, in whichever file, never sees it unmade.
constinit const rt::LineBreak kMadeBeforeStartUp = rt::kCrLf;

const QString kCrLfText = QStringLiteral("\r\n");

}  // namespace

TEST(LineBreak, ReadsAsTheCarriageReturnAndLineFeedFromTheStart) {
  EXPECT_EQ(QString(kMadeBeforeStartUp), kCrLfText);
  EXPECT_EQ(rt::kCrLf.toLatin1(), QByteArrayLiteral("\r\n"));
  const QString& bound = rt::kCrLf;
  EXPECT_EQ(bound, kCrLfText);
}

TEST(LineBreak, JoinsTextsOnEitherSide) {
  const QString text = QStringLiteral("Line");
  const struct {
    const char* what;
    QString joined;
    QString expected;
  } cases[] = {
      {"text, break", text + rt::kCrLf, QStringLiteral("Line\r\n")},
      {"break, text", rt::kCrLf + text, QStringLiteral("\r\nLine")},
      {"break, break", rt::kCrLf + rt::kCrLf, QStringLiteral("\r\n\r\n")},
      {"a literal on either side", QStringLiteral("a") + rt::kCrLf + QStringLiteral("b"), QStringLiteral("a\r\nb")},
      {"a Latin-1 text", QLatin1String("x") + rt::kCrLf, QStringLiteral("x\r\n")},
      {"a character", rt::kCrLf + QChar(u'y'), QStringLiteral("\r\ny")},
      {"a joined list", QStringList{QStringLiteral("1"), QStringLiteral("2")}.join(rt::kCrLf), QStringLiteral("1\r\n2")},
  };
  for (const auto& c : cases) EXPECT_EQ(c.joined, c.expected) << c.what;
  QString grown = text;
  grown += rt::kCrLf;
  EXPECT_EQ(grown, QStringLiteral("Line\r\n"));
  EXPECT_EQ(QStringLiteral("a\r\nb").indexOf(rt::kCrLf), 1);
}
