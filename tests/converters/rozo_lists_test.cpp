// The pieces of the ROZO converter that stand alone: the parts of a TLP
// text, the list tests with their wildcards and Null values, the numbers'
// text and the lines' bytes, and a set of files replacing its targets
// together or not at all, with the permissions the umask leaves.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

#include <ios>

#include "converters/core/failure.h"
#include "converters/core/line_writer.h"
#include "converters/core/tlp_lists.h"

namespace {

using conv::ListValue;
using conv::TlpList;
using conv::TlpListRow;

// Only the three TLP parts are set; the archive type and average types keep their defaults, for a
// test to fill in itself. The arguments go in T, L, P order, and a plain ListValue() passed here
// is how a Null part is made.
TlpListRow row(ListValue t, ListValue l, ListValue p) {
  TlpListRow r;
  r.pointType = std::move(t);
  r.logical = std::move(l);
  r.parameter = std::move(p);
  return r;
}

// T is what stands before the first comma and P what follows the last, so L is everything between:
// "1,2,3,4" gives "2,3". Spaces around a part go, and the part letter is taken in either case and
// with spaces. An empty text gives "0" even for the unknown letter X, while X on a filled text
// gives an empty result.
TEST(RozoLists, GetTlpPartSplitsByTheFirstAndLastComma) {
  struct Case { const char* tlp; const char* part; const char* expected; };
  const Case cases[] = {
      {"113, 0 ,25", "T", "113"}, {"113, 0 ,25", "L", "0"},   {"113, 0 ,25", "P", "25"},
      {"113,0,25", " t ", "113"}, {"113,0,25", "p", "25"},    {"1,2,3,4", "L", "2,3"},
      {"?", "T", ""},             {"?", "P", ""},             {"", "T", "0"},
      {"", "X", "0"},             {"113,0,25", "X", ""},      {"25", "P", "25"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(conv::GetTlpPart(QString::fromLatin1(c.tlp), QString::fromLatin1(c.part)), QString::fromLatin1(c.expected))
        << c.tlp << " " << c.part;
  // With no comma, T and L have no end to be cut at, though P still takes the whole of "25", as
  // the last case above shows. With one comma the first and the last are the same, which leaves
  // nothing between them for L.
  for (const auto& [tlp, part] : {std::pair{"25", "T"}, std::pair{"25", "L"}, std::pair{"113,25", "L"}}) {
    try {
      conv::GetTlpPart(QString::fromLatin1(tlp), QString::fromLatin1(part));
      // Reached only when the call did not throw; the failure number matters too, so a plain
      // EXPECT_THROW would not be enough.
      ADD_FAILURE() << tlp << " " << part;
    } catch (const conv::Failure& f) {
      EXPECT_EQ(f.number(), conv::kInvalidArgument);
    }
  }
}

// The result is the index of the first matching row, or nothing. An empty TLP matches no row at
// all, not even one of three wildcards.
TEST(RozoLists, IsTlpInListTakesWildcardsButNeverANullValue) {
  const TlpList everything{row("*", "*", "*")};
  const TlpList padded{row(" 113", "0", "*")};
  // The Null in the first row must rule it out although its other two parts are wildcards, so
  // "112,1,9" is found at index 1 and "113,0,5" nowhere.
  const TlpList nulls{row(ListValue(), "*", "*"), row("112", "1", "*")};
  struct Case { const TlpList* list; const char* tlp; int expected; };
  const Case cases[] = {
      {&everything, "1,2,3", 0}, {&everything, "", -1},      {&padded, "113,0,5", 0},
      {&padded, "113,1,5", -1},  {&padded, "114,0,5", -1},  {&nulls, "113,0,5", -1},
      {&nulls, "112,1,9", 1},    {&nulls, "112, 1, 9", 1},
  };
  for (const Case& c : cases) {
    const auto found = conv::IsTlpInList(QString::fromLatin1(c.tlp), *c.list);
    // A miss becomes -1, which no index can be, so it is never mistaken for row 0.
    EXPECT_EQ(found ? static_cast<int>(*found) : -1, c.expected) << c.tlp;
  }
}

TEST(RozoLists, FindTlpRowMatchesExactlyAndTheVolumeRowOnlyByItsFirstCandidate) {
  const TlpList priority{row("113", "0", "12"), row("113", "0", "*"), row("113", "0", "13")};
  // The "*" row stands before the exact one, so an answer of 1 here would mean that it was taken
  // as a wildcard.
  EXPECT_EQ(conv::FindTlpRow(QStringLiteral("113,0,13"), priority), 2);
  EXPECT_EQ(conv::FindTlpRow(QStringLiteral("113, 0, 12"), priority), 0);
  EXPECT_FALSE(conv::FindTlpRow(QStringLiteral("113,0,99"), priority)) << "no wildcards here";
  EXPECT_FALSE(conv::FindTlpRow(QString(), priority));

  // These two rows share TLP and archive type and differ only in their average types: "0" in the
  // first row, "3" in the second. Asking for "3" therefore has to stop at the first row and find
  // nothing.
  TlpListRow first = row("114", "0", "23"), second = row("114", "0", "23");
  first.archiveType = second.archiveType = ListValue("134");
  first.averageTypes[0] = ListValue("0");
  second.averageTypes[4] = ListValue("3");
  TlpListRow other = row("114", "0", "28");
  other.archiveType = ListValue("134");
  // A place other than the first, so the lookup of "3" below succeeds only if the later average
  // types are looked at too.
  other.averageTypes[2] = ListValue("3");
  const TlpList volumes{first, second, other};
  EXPECT_FALSE(conv::FindVolumeTlpRow(QStringLiteral("114,0,23"), QStringLiteral("134"), QStringLiteral("3"), volumes))
      << "only the first row of the TLP and archive type is looked at";
  EXPECT_EQ(conv::FindVolumeTlpRow(QStringLiteral("114,0,23"), QStringLiteral("134"), QStringLiteral("0"), volumes), 0);
  EXPECT_EQ(conv::FindVolumeTlpRow(QStringLiteral("114, 0, 28"), QStringLiteral("134"), QStringLiteral("3"), volumes), 2);
  EXPECT_FALSE(conv::FindVolumeTlpRow(QStringLiteral("114,0,28"), QStringLiteral("129"), QStringLiteral("3"), volumes));
}

TEST(RozoLists, NumbersAreWrittenInTheirGeneralFormWithAPoint) {
  struct Case { double value; const char* text; };
  const Case cases[] = {
      {0, "0"},          {100, "100"},       {-2.5, "-2.5"},          {static_cast<double>(0.1f), "0.1"},
      {0.1, "0.1"},      {1234567, "1234567"}, {1.0 / 3, "0.33333334"}, {1e15, "1E+15"},
      {123456789012345.0, "123456789012345"}, {0.00001, "0.00001"}, {1e-6, "1E-06"},
      {static_cast<double>(52.9f), "52.9"}, {52.9, "52.9"}, {-1.5e20, "-1.5E+20"},
      {1021.123456789, "1021.1235"}, {16777217, "16777217"}, {1e300, "1E+300"}, {2.5e-50, "2.5E-50"},
  };
  for (const Case& c : cases) EXPECT_EQ(conv::numberText(c.value), QString::fromLatin1(c.text)) << c.text;
}

TEST(RozoLists, LinesAreWindows1252EndedByCrLf) {
  conv::LineFile file;
  file.write(QStringLiteral("Z\u00e4hler,\u20ac,"));
  file.write(QString());
  // The euro sign is the single byte 0x80 in Windows-1252. The null text still makes a line of its
  // own, hence the second CR LF and a count of two.
  EXPECT_EQ(file.bytes(), QByteArray("Z\xe4hler,\x80,\r\n\r\n"));
  EXPECT_EQ(file.lineCount(), 2);
}

TEST(RozoLists, AFileSetReplacesItsTargetsOnlyWhenEveryOneIsWritten) {
  QTemporaryDir dir;
  const QString a = QDir(dir.path()).filePath(QStringLiteral("m.evt")), b = QDir(dir.path()).filePath(QStringLiteral("m.arm"));
  {
    // The inner block closes the file, so "old" is on disk before the set is committed.
    QFile f(a);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
  }
  conv::FileSet blocked;
  blocked.add(a, "new");
  // The folder "missing" does not exist, so this target cannot be written, and the first one must
  // then keep its old content.
  blocked.add(QDir(dir.path()).filePath(QStringLiteral("missing/m.arm")), "x");
  EXPECT_THROW(blocked.commit(), conv::Failure);
  QFile fa(a);
  ASSERT_TRUE(fa.open(QIODevice::ReadOnly));
  EXPECT_EQ(fa.readAll(), QByteArray("old"));
  // Closed here because the same object is opened again after the second commit, and QFile refuses
  // to open twice.
  fa.close();
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("m.evt")}) << "no staging file is left";

  conv::FileSet set;
  set.add(a, "new");
  // Empty content is still a target: the file has to exist afterwards.
  set.add(b, "");
  set.commit();
  ASSERT_TRUE(fa.open(QIODevice::ReadOnly));
  EXPECT_EQ(fa.readAll(), QByteArray("new"));
  EXPECT_TRUE(QFile::exists(b));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

// A target that cannot be replaced (here a folder of that name) after
// others were: the set is all or nothing, so those are put back as they
// were and no staged file or kept copy is left.
TEST(RozoLists, AFileSetPutsBackWhatItReplacedWhenALaterTargetCannotBeReplaced) {
  QTemporaryDir dir;
  const QDir d(dir.path());
  {
    QFile f(d.filePath(QStringLiteral("m.evt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old events");
  }
  ASSERT_TRUE(d.mkpath(QStringLiteral("m.vol")));
  conv::FileSet set;
  // The first target exists and must get its old content back; the second does not exist yet and
  // must be gone again.
  set.add(d.filePath(QStringLiteral("m.evt")), "new events");
  set.add(d.filePath(QStringLiteral("m.arm")), "new alarms");
  set.add(d.filePath(QStringLiteral("m.vol")), "volumes");
  try {
    set.commit();
    ADD_FAILURE() << "a folder was replaced by a file";
  } catch (const conv::Failure& f) {
    EXPECT_EQ(f.number(), conv::kPermissionDenied);
    EXPECT_TRUE(f.text().contains(QStringLiteral("m.vol"))) << f.text().toStdString();
  }
  QFile evt(d.filePath(QStringLiteral("m.evt")));
  ASSERT_TRUE(evt.open(QIODevice::ReadOnly));
  EXPECT_EQ(evt.readAll(), QByteArray("old events"));
  // Hidden entries and folders are listed too, so a leftover under a dotted name would show. The
  // missing m.arm proves that the new file was taken away.
  EXPECT_EQ(d.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
            (QStringList{QStringLiteral("m.evt"), QStringLiteral("m.vol")}));
}

// New files take what the umask leaves of rw-rw-rw-.
TEST(RozoLists, AFileSetHonoursTheUmask) {
  QTemporaryDir dir;
  // umask() can only be read by setting it, so 0 is set for a moment to learn the value that is
  // put back at the end. It holds for the whole process.
  const mode_t before = ::umask(0);
  // The modes expected are 0644, 0600 and 0664.
  for (const mode_t mask : {mode_t(022), mode_t(077), mode_t(002)}) {
    ::umask(mask);
    // The mask in octal goes into the name (m22.ana, m77.ana, m2.ana), so each pass creates a new
    // file and never replaces one with a mode already set.
    const QString path = QDir(dir.path()).filePath(QStringLiteral("m%1.ana").arg(mask, 0, 8));
    conv::FileSet set;
    set.add(path, "x");
    set.commit();
    struct stat info;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    // st_mode also holds the file type, which the 0777 cuts off.
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask) << std::oct << mask;
  }
  ::umask(before);
}

}  // namespace
