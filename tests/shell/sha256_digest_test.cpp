// The program's one SHA-256 digest: the standard's examples, messages whose
// lengths sit on either side of a block boundary, leading zeros kept in every
// word, and the 32 digest bytes behind the hexadecimal text.
#include <gtest/gtest.h>

#include "common/error_number.h"
#include "runtime/ansi.h"
#include "crypto/sha256_text.h"

namespace {

struct DigestCase {
  const char* name;
  QByteArray message;
  const char* digest;
};

void PrintTo(const DigestCase& c, std::ostream* os) { *os << c.name; }

const DigestCase kDigests[] = {
    {"Empty", QByteArray(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"Abc", QByteArray("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"TwoBlockExample", QByteArray("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {"FourBlockExample",
     QByteArray("abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrst"
                "nopqrstu"),
     "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
    // 55 bytes fill one block with the padding; 56 and 64 need a second; 119 fit two, 120 need three.
    {"OneBlockFull55", QByteArray(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
    {"TwoBlocks56", QByteArray(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
    {"TwoBlocks64", QByteArray(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
    {"TwoBlocksFull119", QByteArray(119, 'a'), "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
    {"ThreeBlocks120", QByteArray(120, 'a'), "2f3d335432c70b580af0e8e1b3674a7c020d683aa5f73aaaedfdc55af904c21c"},
    // The first word has two leading zero digits, and byte 5 of the digest is 0.
    {"LeadingZerosKept", QByteArray("87852"), "004a9554d700fe0bee9e6dac7a1a73858195a2d942e63ef895ec4e8d221bbd28"},
    // A password typed with a character outside ASCII is digested as its one ANSI byte.
    {"NonAsciiAsAnsiBytes", rt::toAnsi(QStringLiteral("Passw\u00f6rd12")),
     "21d99df78a7df8848e4ee10b53d1fcc9ee2b918485628f6fb0d4b0ef8e7768d2"},
};

class Sha256Digest : public ::testing::TestWithParam<DigestCase> {};

TEST_P(Sha256Digest, IsTheStandardDigestInLowerCaseHex) {
  const DigestCase& c = GetParam();
  const QString hex = modSha256::Sha256Hex(c.message);
  EXPECT_EQ(hex, QString::fromLatin1(c.digest));
  ASSERT_EQ(hex.size(), 64);
  for (const QChar ch : hex) EXPECT_TRUE((ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'f')) << int(ch.unicode());
  // The bytes behind the text are the digest itself, a byte 0 included.
  const QByteArray bytes = modSha256::HexToAnsiString(hex);
  EXPECT_EQ(bytes, QByteArray::fromHex(c.digest));
}

INSTANTIATE_TEST_SUITE_P(Messages, Sha256Digest, ::testing::ValuesIn(kDigests),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Sha256Digest, EachCallStartsAfresh) {
  // Nothing of one digest carries into the next.
  const QString first = modSha256::Sha256Hex(QByteArray(120, 'a'));
  EXPECT_EQ(modSha256::Sha256Hex(QByteArray("abc")),
            QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
  EXPECT_EQ(modSha256::Sha256Hex(QByteArray(120, 'a')), first);
}

struct HexCase {
  const char* name;
  QString text;
  bool accepted;
};

void PrintTo(const HexCase& c, std::ostream* os) { *os << c.name; }

const QString kDigestOfAbc = QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

const HexCase kHexTexts[] = {
    {"Digest", kDigestOfAbc, true},
    {"TextAfterThe64thIgnored", kDigestOfAbc + QStringLiteral("XYZ!"), true},
    {"Empty", QString(), false},
    {"OneShort", kDigestOfAbc.left(63), false},
    {"UpperCase", kDigestOfAbc.toUpper(), false},
    {"NotHex", QStringLiteral("g") + kDigestOfAbc.mid(1), false},
    {"BlankInside", kDigestOfAbc.left(10) + QLatin1Char(' ') + kDigestOfAbc.mid(11), false},
};

class HexToAnsi : public ::testing::TestWithParam<HexCase> {};

TEST_P(HexToAnsi, TakesExactlySixtyFourLowerCaseDigits) {
  const HexCase& c = GetParam();
  if (c.accepted) {
    EXPECT_EQ(modSha256::HexToAnsiString(c.text), QByteArray::fromHex(kDigestOfAbc.toLatin1()));
  } else {
    EXPECT_EQ(errorNumberOf([&] { modSha256::HexToAnsiString(c.text); }), 5);
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, HexToAnsi, ::testing::ValuesIn(kHexTexts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
