// GUID texts for unique file names, and whether a file exists as a directory
// search finds it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include "dictionary/file_utils.h"
#include "dictionary/guid_text.h"
#include "runtime/error.h"

namespace {

// Checks two groups of functions: the modGUID ones, which lay out GUID texts as upper-case
// hexadecimal fields with leading zeros, and WinUtils::FileExists, which is asked about real
// entries on disk. The GUID tests compare fixed inputs with fixed texts, apart from one that draws
// 200 new texts and looks at their shape. The file tests share a fixture that fills a temporary
// directory before each test, so an answer depends on the entries made in SetUp and on the pattern
// asked for.
TEST(GuidText, FieldsArePaddedToTheirWidths) {
  EXPECT_TRUE(modGUID::GuidText(QUuid(0x0012ABCD, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10)).startsWith(QStringLiteral("0012ABCD-")));
  EXPECT_EQ(modGUID::GuidText(QUuid()), QStringLiteral("00000000-0000-0000-0000-000000000000"));
  EXPECT_EQ(modGUID::GuidText(QUuid(0xFFFFFFFF, 0xFFFF, 0x8000, 0xAB, 0x0C, 0xFF, 0, 1, 0x10, 0xEE, 0x7F)),
            QStringLiteral("FFFFFFFF-FFFF-8000-AB0C-FF000110EE7F"));
}

TEST(GuidText, NewTextsHaveTheShapeAndDiffer) {
  static const QRegularExpression kShape(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
  QSet<QString> seen;
  for (int i = 0; i < 200; ++i) {
    const QString text = modGUID::NewGuidText();
    ASSERT_EQ(text.size(), 36);
    // Positions count from 1, as in the text's description, so the dashes sit at indexes 8, 13, 18
    // and 23.
    for (int position : {9, 14, 19, 24}) EXPECT_EQ(text.at(position - 1), QLatin1Char('-'));
    EXPECT_TRUE(kShape.match(text).hasMatch()) << text.toStdString();
    seen.insert(text);
  }
  // The set drops duplicates, so a size of 200 means that no text came twice.
  EXPECT_EQ(seen.size(), 200);
}

TEST(GuidText, AppendGuidField) {
  // "F" is filled up to four digits, "000F", and put behind "AB"; the last argument adds the dash.
  EXPECT_EQ(modGUID::AppendGuidField(QStringLiteral("AB"), QStringLiteral("F"), 4, true), QStringLiteral("AB000F-"));
  EXPECT_EQ(modGUID::AppendGuidField(QString(), QStringLiteral("12ABCD"), 8, false), QStringLiteral("0012ABCD"));
  EXPECT_EQ(modGUID::AppendGuidField(QString(), QStringLiteral("ABCDE"), 4, false), QStringLiteral("ABCDE"))
      << "a longer text is kept whole";
}

class FileExists : public ::testing::Test {
 protected:
  void SetUp() override {
    touch(QStringLiteral("plain.txt"));
    touch(QStringLiteral(".hidden"));
    touch(QStringLiteral("udp1.tmp"));
    QDir(dir.path()).mkdir(QStringLiteral("folder"));
    QDir(dir.path()).mkdir(QStringLiteral("folder.tmp"));
    QDir(dir.path()).mkdir(QStringLiteral("only"));
    // The target is never created, so the directory holds an entry that leads to no file.
    QFile::link(dir.filePath(QStringLiteral("missing")), dir.filePath(QStringLiteral("dangling.lnk")));
    // Has to follow the mkdir of "only", or the open in touch fails.
    touch(QStringLiteral("only/.secret.tmp"));
  }
  // ASSERT_TRUE returns from the function when it fails, which is why this one returns void.
  void touch(const QString& name) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  bool exists(const QString& name) { return WinUtils::FileExists(dir.filePath(name)); }

  QTemporaryDir dir;
};

TEST_F(FileExists, PlainFilesOnly) {
  EXPECT_FALSE(WinUtils::FileExists(QString()));
  EXPECT_TRUE(exists(QStringLiteral("plain.txt")));
  EXPECT_FALSE(exists(QStringLiteral("Plain.txt"))) << "names differ by case on this system";
  EXPECT_FALSE(exists(QStringLiteral(".hidden")));
  EXPECT_FALSE(exists(QStringLiteral("folder")));
  EXPECT_FALSE(exists(QStringLiteral("folder/")));
  EXPECT_FALSE(exists(QStringLiteral("missing.txt")));
  EXPECT_FALSE(exists(QStringLiteral("nowhere/plain.txt")));
  EXPECT_FALSE(exists(QStringLiteral("plain.txt/inside")));
  EXPECT_FALSE(exists(QStringLiteral("dangling.lnk")));
}

TEST_F(FileExists, WildcardsInTheLastElement) {
  EXPECT_TRUE(exists(QStringLiteral("udp*.tmp")));
  EXPECT_TRUE(exists(QStringLiteral("udp?.tmp")));
  EXPECT_TRUE(exists(QStringLiteral("*")));
  // Each ? stands for one character here, and "udp1.tmp" has a single one between "udp" and the
  // dot.
  EXPECT_FALSE(exists(QStringLiteral("udp??.tmp")));
  EXPECT_FALSE(exists(QStringLiteral("folder*.tmp"))) << "matches only a folder";
  EXPECT_FALSE(exists(QStringLiteral("only/*"))) << "matches only a hidden file";
  EXPECT_FALSE(exists(QStringLiteral("nowhere/*")));
  // Read as a character class, [t] would match the t of plain.txt and the answer would be true.
  EXPECT_FALSE(exists(QStringLiteral("plain.[t]xt"))) << "only * and ? are wildcards";
}

TEST_F(FileExists, AMalformedPathIsAnError) {
  // A zero character inside the path and a name of 5000 characters must throw; a plain false would
  // look like a file that is merely absent.
  EXPECT_THROW(WinUtils::FileExists(dir.filePath(QStringLiteral("bad")) + QChar(0)), rt::Error);
  EXPECT_THROW(WinUtils::FileExists(dir.filePath(QString(5000, QLatin1Char('n')))), rt::Error);
}

}  // namespace
