// The shipped answer of the forms' binding check: read back for the key it
// was made for, and never for another program, other forms or another
// dictionary; a file cut short, altered, oversized or of another shape is
// not read (the start-up then runs the check itself).
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/program_identity.h"
#include "db/connection.h"
#include "shell/binding_check.h"

namespace {

using bindingcheck::Key;

// Checks that a stored answer is believed only when its format, its checksum and all three parts
// of its key agree. The fixture gives each test a temporary folder; answers go there through
// writeAnswer, or as raw bytes through put when the file has to be damaged, and readAnswer returns
// an empty optional for whatever it refuses. The BindingCheckKey tests cover where the key's parts
// come from: the program's build identity and hashes of the dictionary file. This key is the one
// that matches, and the tests alter copies of it.
const Key kKey{"ae3ecddec9164a1c519e9924ad19ea2a0c2a6202", "0f1e2d3c4b5a69788796a5b4c3d2e1f0",
               "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"};
// Has line breaks inside it and a character outside ASCII, so reading it back also covers text
// that takes more than one line and more bytes than characters.
const QString kFound = QStringLiteral("These windows are bound to parameters that the dictionary does not have; "
                                      "their controls stay hidden:\nfrmMisbound TextBox(1): point type 104 has no "
                                      "parameter 241 \u00b0F\n");

class BindingCheckAnswer : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  QString path() const { return QDir(dir.path()).filePath(QString::fromLatin1(bindingcheck::kAnswerFileName)); }
  // Writes bytes as they are, without the checks of writeAnswer, and replaces the earlier
  // contents. The file is closed on return, so readAnswer sees it whole.
  void put(const QByteArray& bytes) const {
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
  }
  QTemporaryDir dir;
};

TEST_F(BindingCheckAnswer, IsReadBackForTheKeyItWasMadeFor) {
  for (const QString& found : {QString(), kFound}) {
    bindingcheck::writeAnswer(path(), kKey, found);
    const std::optional<QString> read = bindingcheck::readAnswer(path(), kKey);
    // Tells an answer that found nothing from no answer at all: the first has a value whose text
    // is empty.
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, found);
  }
}

TEST_F(BindingCheckAnswer, IsNotReadForAnotherProgramFormsOrDictionary) {
  bindingcheck::writeAnswer(path(), kKey, kFound);
  // Each copy differs from kKey in one part only, by one character or by losing some, so each part
  // is shown to be compared by itself and to its full length.
  Key otherProgram = kKey, otherForms = kKey, otherDictionary = kKey, unknownProgram = kKey;
  otherProgram.program[0] = 'b';
  otherForms.forms.chop(1);
  otherDictionary.dictionary[63] = '5';
  unknownProgram.program.clear();
  for (const Key& key : {otherProgram, otherForms, otherDictionary, unknownProgram})
    EXPECT_FALSE(bindingcheck::readAnswer(path(), key).has_value()) << key.program.constData() << ' '
                                                                    << key.forms.constData() << ' '
                                                                    << key.dictionary.constData();
  // Nor is an answer written for a key with a part unknown.
  EXPECT_ANY_THROW(bindingcheck::writeAnswer(path(), unknownProgram, QString()));
}

TEST_F(BindingCheckAnswer, CutShortAnywhereOrAlteredIsNotRead) {
  const QByteArray whole = bindingcheck::answerText(kKey, kFound);
  // Runs from an empty file up to one byte short of the whole. The assertion stops at the first
  // length accepted instead of repeating the failure for the rest.
  for (qsizetype length = 0; length < whole.size(); ++length) {
    put(whole.left(length));
    ASSERT_FALSE(bindingcheck::readAnswer(path(), kKey).has_value()) << "cut to " << length << " bytes";
  }
  for (qsizetype at = 0; at < whole.size(); ++at) {
    QByteArray altered = whole;
    // Flipping the lowest bit changes every byte, often into another plausible one: '1' becomes
    // '0' and 'b' becomes 'c', which is still a hex digit. The bytes of the checksum line are
    // altered in turn as well.
    altered[at] = static_cast<char>(altered[at] ^ 0x01);
    put(altered);
    ASSERT_FALSE(bindingcheck::readAnswer(path(), kKey).has_value()) << "byte " << at << " altered";
  }
  // The answer itself is intact here; what must be refused is text after its last line.
  put(whole + "more\n");
  EXPECT_FALSE(bindingcheck::readAnswer(path(), kKey).has_value());
}

// A file of the format, its checksum right, that still must not be believed.
struct HostileCase {
  const char* name;
  QByteArray body;  // the lines before the sum
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

// Builds the lines up to the checksum for the matching key. The argument carries the length, a
// line break, the text and its closing line break, so header("2\nabc\n") claims two bytes for a
// text of three.
QByteArray header(const QByteArray& found) {
  return "Vantrel binding check 1\nprogram " + kKey.program + "\nforms " + kKey.forms + "\ndictionary " +
         kKey.dictionary + "\nfound " + found;
}

class HostileAnswer : public BindingCheckAnswer, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileAnswer, IsNotRead) {
  const QByteArray& body = GetParam().body;
  // The checksum is computed over the hostile body itself, so it matches, and the refusal has to
  // come from reading the lines.
  put(body + "sum " + QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() + '\n');
  EXPECT_FALSE(bindingcheck::readAnswer(path(), kKey).has_value());
}

// The text abc has 3 bytes: a length of 4000 runs past the end, 2 stops before the c, and +3 is
// the right number in a form that is not accepted. The twenty nines do not fit in 64 bits. In
// LaterVersion, mid(23) drops the 23 characters of the first line so that only the version number
// differs.
INSTANTIATE_TEST_SUITE_P(
    Answers, HostileAnswer,
    ::testing::Values(HostileCase{"LengthPastTheEnd", header("4000\nabc\n")},
                      HostileCase{"LengthShort", header("2\nabc\n")},
                      HostileCase{"LengthNegative", header("-1\n\n")},
                      HostileCase{"LengthWithSign", header("+3\nabc\n")},
                      HostileCase{"LengthHuge", header("99999999999999999999\nabc\n")},
                      HostileCase{"NotUtf8", header("2\n\xff\xfe\n")},
                      HostileCase{"UpperCaseKey",
                                  "Vantrel binding check 1\nprogram " + kKey.program.toUpper() + "\nforms " +
                                      kKey.forms + "\ndictionary " + kKey.dictionary + "\nfound 0\n\n"},
                      HostileCase{"LaterVersion", "Vantrel binding check 2" + header("0\n\n").mid(23)},
                      HostileCase{"FieldsReordered", "Vantrel binding check 1\nforms " + kKey.forms + "\nprogram " +
                                                         kKey.program + "\ndictionary " + kKey.dictionary +
                                                         "\nfound 0\n\n"}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

TEST_F(BindingCheckAnswer, LargerThanAnyAnswerOrNoFileIsNotRead) {
  EXPECT_FALSE(bindingcheck::readAnswer(path(), kKey).has_value());
  // One byte over 1048576. The length and checksum are both right, so only the size can be the
  // reason for refusal.
  const QByteArray found((1 << 20) + 1, 'x');
  const QByteArray body = header(QByteArray::number(found.size()) + '\n' + found + '\n');
  put(body + "sum " + QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() + '\n');
  EXPECT_FALSE(bindingcheck::readAnswer(path(), kKey).has_value());
  ASSERT_TRUE(QFile::remove(path()));
  // A folder with the answer's name exists but cannot be read as a file, and that too must give no
  // answer.
  ASSERT_TRUE(QDir(dir.path()).mkdir(QString::fromLatin1(bindingcheck::kAnswerFileName)));
  EXPECT_FALSE(bindingcheck::readAnswer(path(), kKey).has_value());
}

TEST(BindingCheckKey, NamesTheProgramsBuildAndTheDictionarysContent) {
  // The running program's identity: hex, the same each time it is asked.
  const QByteArray id = app::programBuildId();
  ASSERT_GE(id.size(), 16);
  EXPECT_EQ(id, app::programBuildId());
  // fromHex skips characters that are not hex digits and toHex writes lower case, so the round
  // trip gives the same bytes only for clean lower-case hex of even length.
  EXPECT_EQ(QByteArray::fromHex(id).toHex(), id);

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = QDir(dir.path()).filePath(QStringLiteral("kiv.mdb"));
  const auto write = [&file](const QByteArray& bytes) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  };
  write("the dictionary");
  const QByteArray first = bindingcheck::contentHash(file);
  EXPECT_EQ(first.size(), 64);
  // Changes one letter and keeps the length, so the hash must depend on the content and not on the
  // size.
  write("the dictionarz");
  EXPECT_NE(bindingcheck::contentHash(file), first);
  EXPECT_TRUE(bindingcheck::contentHash(QDir(dir.path()).filePath(QStringLiteral("missing.mdb"))).isEmpty());
}

// The key's dictionary part is the dictionary's rows: a write that changes
// none (the file's header counters move) keeps it, and so do the same rows
// in another order; a changed, added or removed row, or another schema, voids it.
TEST(BindingCheckKey, IsKeyedByTheDictionarysRowsNotItsFileBytes) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = QDir(dir.path()).filePath(QStringLiteral("kiv.mdb"));
  {
    db::Connection c(file, db::OpenMode::Create);
    c.executeScript(QStringLiteral("CREATE TABLE tParameters (PointType INTEGER, Parameter INTEGER, Name TEXT);"
                                   "INSERT INTO tParameters VALUES (103, 0, 'Point Tag ID'), (103, 1, 'Units');"
                                   "CREATE TABLE tUnits (Code INTEGER PRIMARY KEY, Text TEXT, Factor REAL);"
                                   "INSERT INTO tUnits VALUES (1, 'MCF', 1.0);"));
  }
  // The reference for the whole test: each later step must either match it or differ from it.
  const QByteArray first = bindingcheck::rowsHash(file);
  ASSERT_EQ(first.size(), 64);
  const QByteArray bytesBefore = bindingcheck::contentHash(file);
  // Opens and closes a connection for each script, so the hash that follows reads a file nobody is
  // writing to.
  const auto run = [&file](const char* sql) {
    db::Connection c(file);
    c.executeScript(QString::fromLatin1(sql));
  };
  // A write that changes no row, only the file's header: its bytes differ, its rows do not.
  run("PRAGMA user_version = 7;");
  EXPECT_NE(bindingcheck::contentHash(file), bytesBefore);
  EXPECT_EQ(bindingcheck::rowsHash(file), first);
  // The same rows in another order.
  run("BEGIN; DELETE FROM tParameters WHERE Parameter = 0; "
      "INSERT INTO tParameters VALUES (103, 0, 'Point Tag ID'); COMMIT;");
  // The table has no key of its own, so the reinserted row gets a new rowid and now comes after
  // 'Units'.
  EXPECT_EQ(bindingcheck::rowsHash(file), first);

  struct Change {
    const char* what;
    const char* sql;
    const char* undo;
  };
  // Each undo brings back the same rows, so every change starts from the reference state. The
  // table tMore is empty, so the hash must take in the schema as well as the rows.
  const Change changes[] = {
      {"a changed text", "UPDATE tParameters SET Name = 'Unit' WHERE Parameter = 1",
       "UPDATE tParameters SET Name = 'Units' WHERE Parameter = 1"},
      {"a changed number", "UPDATE tUnits SET Factor = 2.0 WHERE Code = 1",
       "UPDATE tUnits SET Factor = 1.0 WHERE Code = 1"},
      {"an added row", "INSERT INTO tUnits VALUES (2, 'MMCF', 1000.0)", "DELETE FROM tUnits WHERE Code = 2"},
      {"a removed row", "DELETE FROM tUnits", "INSERT INTO tUnits VALUES (1, 'MCF', 1.0)"},
      {"another schema", "CREATE TABLE tMore (A INTEGER)", "DROP TABLE tMore"},
  };
  for (const Change& c : changes) {
    run(c.sql);
    EXPECT_NE(bindingcheck::rowsHash(file), first) << c.what;
    run(c.undo);
    EXPECT_EQ(bindingcheck::rowsHash(file), first) << c.what << " undone";
  }
  EXPECT_TRUE(bindingcheck::rowsHash(QDir(dir.path()).filePath(QStringLiteral("missing.mdb"))).isEmpty());
  const QString notDatabase = QDir(dir.path()).filePath(QStringLiteral("garbage.mdb"));
  {
    QFile f(notDatabase);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
  }
  // The file can be opened but is no SQLite database; the result is an empty hash, as for a
  // missing file, and not an exception.
  EXPECT_TRUE(bindingcheck::rowsHash(notDatabase).isEmpty());
}

}  // namespace
