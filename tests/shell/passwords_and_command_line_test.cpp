// The stored form of program passwords, the digest helpers, the program's
// version text and the reading of the command line.
#include <gtest/gtest.h>

#include "common/error_number.h"
#include "runtime/ansi.h"
#include "shell/command_line.h"
#include "shell/program_globals.h"
#include "crypto/sha256_text.h"

namespace {

struct StoredCase {
  const char* password;
  const char* stored;  // "" where no account can hold the password
};

// Digests of the standard's examples and of long program passwords.
const StoredCase kStored[] = {
    {"", ""},
    {"1", "1"},
    {"AbC4", "AbC4"},
    {"abcde", ""},
    {"abcdefg", ""},
    {"abcdefgh", "9c56cc51b374c3ba189210d5b6d4bf57790d351c96c47c02190ecf1e430635ab"},
    {"Password1", "19513fdc9da4fb72a4a05eb66917548d3c90ff94d5419e1f2363eea89dfee1dd"},
};

class StoredForm : public ::testing::TestWithParam<StoredCase> {};

TEST_P(StoredForm, IsTypedUpToFourDigestFromEightNoneBetween) {
  const StoredCase& c = GetParam();
  EXPECT_EQ(ProgramPasswords::storedForm(QString::fromLatin1(c.password)), QString::fromLatin1(c.stored));
}

INSTANTIATE_TEST_SUITE_P(Passwords, StoredForm, ::testing::ValuesIn(kStored));

TEST(Sha256Text, StandardExamplesAndLeadingZeros) {
  EXPECT_EQ(modSha256::Sha256Hex(QByteArray()),
            QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
  EXPECT_EQ(modSha256::Sha256Hex(QByteArray("abc")),
            QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
  // A non-ASCII character is digested as its one Windows-1252 byte.
  EXPECT_EQ(ProgramPasswords::storedForm(QStringLiteral("caf\u00e9caf\u00e9")),
            modSha256::Sha256Hex(QByteArray("caf\xe9" "caf\xe9")));
}

TEST(Sha256Text, HexToAnsiStringGivesTheDigestBytes) {
  const QString hex = QStringLiteral("00ff80") + QString(58, QLatin1Char('1'));
  const QByteArray bytes = modSha256::HexToAnsiString(hex);
  ASSERT_EQ(bytes.size(), 32);
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x00);
  EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xff);
  EXPECT_EQ(static_cast<unsigned char>(bytes[2]), 0x80);
  EXPECT_EQ(static_cast<unsigned char>(bytes[3]), 0x11);
  EXPECT_EQ(errorNumberOf([] { modSha256::HexToAnsiString(QStringLiteral("abc")); }), 5);
}

struct VersionCase {
  int major, minor, revision;
  const char* text;
};

class VersionText : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionText, MajorMinorAndRevisionLetter) {
  const VersionCase& c = GetParam();
  EXPECT_EQ(appVersionText(c.major, c.minor, c.revision), QString::fromLatin1(c.text));
}

INSTANTIATE_TEST_SUITE_P(Versions, VersionText,
                         ::testing::Values(VersionCase{2, 3, 2, "2.03B"}, VersionCase{2, 3, 0, "2.03"},
                                           VersionCase{1, 0, 1, "1.00A"}, VersionCase{1, 12, 9, "1.12i"},
                                           VersionCase{3, 5, 15, "3.05o"}, VersionCase{3, 5, 16, "3.05P"}));

// One command line, the directives read from it (keyword and fields joined
// by "|", directives by " ; "), whether it allows a second instance, and its LOGIN.
std::ostream& operator<<(std::ostream& os, const struct ParseCase& c);

struct ParseCase {
  const char* commandLine;
  const char* directives;
  bool multi;
  const char* userId;
  const char* password;
};

std::ostream& operator<<(std::ostream& os, const ParseCase& c) { return os << c.commandLine; }

QString describe(const QList<CommandLine::Directive>& directives) {
  QStringList out;
  for (const CommandLine::Directive& d : directives) out << (QStringList{d.keyword} + d.fields).join(QLatin1Char('|'));
  return out.join(QStringLiteral(" ; "));
}

class CommandLineParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CommandLineParse, DirectivesFieldsMultiAndLogin) {
  const ParseCase& c = GetParam();
  const QString line = QString::fromUtf8(c.commandLine);
  const QList<CommandLine::Directive> directives = CommandLine::directives(line);
  EXPECT_EQ(describe(directives), QString::fromUtf8(c.directives));
  EXPECT_EQ(CommandLine::allowsSecondInstance(line), c.multi);
  const CommandLine::LoginDirective login = CommandLine::loginDirective(directives);
  EXPECT_EQ(login.userId, QString::fromUtf8(c.userId));
  EXPECT_EQ(login.password, QString::fromUtf8(c.password));
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, CommandLineParse,
    ::testing::Values(
        ParseCase{"", "", false, "", ""},
        // Not directives: no leading "/", an unknown keyword, a bare word.
        ParseCase{"LOGIN:SUK:1234 /FOO:1 /LoginX:Al:Pass MULTI", "", false, "", ""},
        ParseCase{"\"/LOGIN: suk : 12:34 \"", "LOGIN|suk|12:34", false, "suk", "12:34"},
        ParseCase{"/login:Ann", "LOGIN|Ann", false, "Ann", ""},
        ParseCase{"/TCPIP:1.2.3.4:4000 /LOGIN:Bob:pw /LOGIN:Eve:x",
                  "TCPIP|1.2.3.4|4000 ; LOGIN|Bob|pw ; LOGIN|Eve|x", false, "Bob", "pw"},
        // A path keeps its "/" and ":"; the last field keeps the rest.
        ParseCase{"/SAVE:/home/me/site.960", "SAVE|/home/me/site.960", false, "", ""},
        ParseCase{"\"/OPENCONFIG:/data/my files/a:b.960\"", "OPENCONFIG|/data/my files/a:b.960", false, "", ""},
        ParseCase{"/NEWCONFIG:/srv/MULTI/cfg", "NEWCONFIG|/srv/MULTI/cfg", false, "", ""},
        ParseCase{"/SAVE", "SAVE", false, "", ""},
        ParseCase{"/ADDRESS:5 /TIMEOUT:1.5:0:9", "ADDRESS|5 ; TIMEOUT|1.5|0:9", false, "", ""},
        ParseCase{"/COMM::19200:E:7:2:x:y", "COMM||19200|E|7|2:x:y", false, "", ""},
        // MENU's names are all fields.
        ParseCase{"\"/MENU:Configure:I/O:AI Points:L3\"", "MENU|Configure|I/O|AI Points|L3", false, "", ""},
        // /MULTI only as a whole argument, in any case.
        ParseCase{"/multi", "MULTI", true, "", ""},
        ParseCase{"/MULTIPLE /SAVE:/tmp/MULTI/x.960", "SAVE|/tmp/MULTI/x.960", false, "", ""},
        ParseCase{"/MULTI:1", "", false, "", ""}));

struct ArgumentsCase {
  QStringList arguments;  // after the program's name
};

class CommandLineArguments : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(CommandLineArguments, WrittenAndReadBackUnchanged) {
  const QStringList& args = GetParam().arguments;
  const QString line = CommandLine::ofThisProcess(QStringList{QStringLiteral("/usr/bin/vantrel")} + args);
  EXPECT_EQ(CommandLine::splitArguments(line), args) << line.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineArguments,
    ::testing::Values(ArgumentsCase{{}}, ArgumentsCase{{"/TCPIP:127.0.0.1:4000", "/SAVE:/tmp/x.960"}},
                      ArgumentsCase{{"/OPENCONFIG:/my dir/a \"b\".960", "back\\slash", "/MENU:File:New"}},
                      ArgumentsCase{{"tab\there", " lead"}}));

}  // namespace

#include <QTemporaryDir>

#include "shell/single_instance.h"

namespace {

TEST(SingleInstance, TheFirstInstanceHoldsTheLockTheSecondSeesIt) {
  QTemporaryDir dir;
  SingleInstance first(QStringLiteral("vantrel"), dir.path());
  EXPECT_FALSE(first.anotherInstanceRuns());
  EXPECT_FALSE(first.anotherInstanceRuns());  // asking again keeps its own lock
  SingleInstance second(QStringLiteral("vantrel"), dir.path());
  EXPECT_TRUE(second.anotherInstanceRuns());
  SingleInstance otherProgram(QStringLiteral("vantrel-copy"), dir.path());
  EXPECT_FALSE(otherProgram.anotherInstanceRuns());
}

}  // namespace
