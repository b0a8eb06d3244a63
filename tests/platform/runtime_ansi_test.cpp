// The Windows-1252 code page of device texts.
#include <gtest/gtest.h>

#include "runtime/ansi.h"

TEST(RuntimeAnsi, CodePageVectors) {
  struct Case { unsigned char byte; char16_t unicode; };
  for (Case c : {Case{0x41, u'A'}, Case{0x00, 0x0000}, Case{0x7F, 0x007F}, Case{0x80, 0x20AC},
                 Case{0x82, 0x201A}, Case{0x8A, 0x0160}, Case{0x92, 0x2019}, Case{0x96, 0x2013},
                 Case{0x99, 0x2122}, Case{0x9F, 0x0178}, Case{0xA0, 0x00A0}, Case{0xA9, 0x00A9},
                 Case{0xFF, 0x00FF},
                 // bytes the code page leaves undefined keep their value
                 Case{0x81, 0x0081}, Case{0x8D, 0x008D}, Case{0x8F, 0x008F}, Case{0x90, 0x0090},
                 Case{0x9D, 0x009D}}) {
    const QByteArray bytes(1, char(c.byte));
    const QString text(QChar(c.unicode));
    EXPECT_EQ(rt::fromAnsi(bytes), text) << int(c.byte);
    EXPECT_EQ(rt::toAnsi(text), bytes) << int(c.byte);
  }
}

TEST(RuntimeAnsi, EveryByteRoundTrips) {
  QByteArray all;
  for (int b = 0; b < 256; ++b) all.append(char(b));
  const QString text = rt::fromAnsi(all);
  ASSERT_EQ(text.size(), 256);
  EXPECT_EQ(rt::toAnsi(text), all);
}

TEST(RuntimeAnsi, CharactersWithoutACodeBecomeQuestionMarks) {
  struct Case { QString text; QByteArray bytes; };
  const Case cases[] = {
      {QStringLiteral("a\u0100b"), "a?b"},                  // Latin A with macron
      {QString(QChar(0x0080)), "?"},                        // a C1 control that 0x80 does not stand for
      {QString(QChar(0x009F)), "?"},
      {QStringLiteral("\u20AC5"), "\x80" "5"},
      {QString::fromUcs4(U"x\U0001F600y"), "x?y"},          // one character in a surrogate pair
      {QString(QChar(0xD800)) + QLatin1Char('z'), "?z"},    // a lone surrogate
      {QString(), QByteArray()},
  };
  for (const Case& c : cases) EXPECT_EQ(rt::toAnsi(c.text), c.bytes) << c.text.toStdString();
}
