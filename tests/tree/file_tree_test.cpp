// Trees of ".960" configuration files: the nodes a file's point counts give,
// no device flags, the tags read from the file, and tags written to the file
// showing in its own tree.
#include "tree_fixture.h"

#include "common/config_file_builder.h"
#include "common/file_view.h"
#include "views/config_file_960.h"

namespace treetest {
namespace {

struct FileCase {
  const char* name;
  std::function<cfgtest::ConfigFileBuilder()> build;
  const char* outline;
};

std::ostream& operator<<(std::ostream& os, const FileCase& c) { return os << c.name; }

const FileCase kFiles[] = {
    {"Kiv960",
     [] {
       return cfgtest::flagshipFile(6)
           .configByte(cfgtest::flagshipCountIndex(103), 3)
           .configByte(cfgtest::flagshipCountIndex(110), 1)
           .configByte(cfgtest::flagshipCountIndex(95), 2)
           .point(103, 1, {QStringLiteral("FT-1")})
           .point(103, 2, {QStringLiteral("  PT-2  ")})
           .point(103, 3, {QStringLiteral("TT-3")});
     },
     // A file has no administrators; its station branch and user display branch are there, empty.
     "I/O=I/O{AI=Analog Input[3]}, Control=Control{PID=PID Loop[1]}, STN=Meter, System=System{Comm=Comm Port[2]}, "
     "DSP=User Display{DSP9999=Administrator}"},
    // The stations of the file's own meter runs, its user programs with their
    // displays, and its displays of no program.
    {"Kiv960Stations",
     [] {
       return cfgtest::flagshipFile(6)
           .configByte(cfgtest::flagshipCountIndex(112), 2)
           .configByte(cfgtest::flagshipCountIndex(113), 2)
           .configByte(cfgtest::flagshipCountIndex(115), 1)
           .configByte(cfgtest::flagshipCountIndex(94), 2)
           .value(113, 1, 11, QStringLiteral("1"))
           .value(113, 2, 11, QStringLiteral("0"))
           .value(115, 1, 10, QStringLiteral("1"))
           .point(94, 1, {QStringLiteral("GasCalc")})
           .value(94, 1, 6, QStringLiteral("1"))
           .display(5, QStringLiteral("Tanks"), 0, 255, QByteArray())
           .display(12, QStringLiteral("Trends"), 254, 255, QByteArray());
     },
     "I/O=I/O, Control=Control, STN=Meter{STN1=#1{STNCFG1=Station Configuration, OM2=#2}, "
     "STN2=#2{STNCFG2=Station Configuration, OM1=#1, TM1=#1}}, System=System, "
     "UserC=User Program{UserC1=Program #1, GasCalc{UserDisplay6=Display #6, Tanks}}, "
     "DSP=User Display{DSP9999=Administrator, DSP13=Display #13 - Trends}"},
    {"Older452",
     [] {
       return cfgtest::olderSeriesFile(2, QStringLiteral("W38001X    Ver1.20"))
           .configByte(7, 2)    // analog inputs
           .configByte(18, 1)   // FST registers
           .configByte(10, 1)   // meter runs
           .configByte(14, 4);  // history points
     },
     // The file's series byte is also the count of PID loops of the older series.
     "I/O=I/O{AI=Analog Input[2]}, Control=Control{FST=FST Registers[1], PID=PID Loop[3]}, Meter=Meter[1], "
     "System=System, History=History[4]"},
};

class FileTrees : public TreeTest, public ::testing::WithParamInterface<FileCase> {
 protected:
  void open(const cfgtest::ConfigFileBuilder& builder) {
    const QString path = builder.write(QDir(dir.path()).filePath(QStringLiteral("site.960")));
    opened = cfgtest::openFileView(path, true);
    ASSERT_EQ(opened.result, 0) << messages->texts().join(QLatin1Char('|')).toStdString();
    view = opened.view;
    tree = std::make_shared<frmConfigTree>(area.get());
    view->ConfigTree(tree);
    tree->mView(view);
    tree->Caption(QStringLiteral("site.960"));
    tree->BuildTree();
  }
  cfgtest::OpenedFile opened;
};

TEST_P(FileTrees, ShowThePointsOfTheFile) {
  const FileCase& c = GetParam();
  open(c.build());
  EXPECT_EQ(outline(), QString::fromLatin1(c.outline));
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Files, FileTrees, ::testing::ValuesIn(kFiles),
                         [](const auto& info) { return std::string(info.param.name); });

class FileTags : public FileTrees {};

TEST_F(FileTags, AreReadFromTheFileAndFollowItsWrites) {
  open(kFiles[0].build());
  QStringList tags;
  ASSERT_TRUE(tree->GetPointTags(103, 3, tags));
  EXPECT_EQ(tags, (QStringList{"FT-1", "PT-2", "TT-3"}));
  EXPECT_EQ(tree->TreeView1().Nodes(QStringLiteral("AI2")).Text(), QStringLiteral("#2, PT-2"));

  TLP_List write{{103, 2, 0, QStringLiteral("PT-22")}};
  ASSERT_EQ(opened.reader->SetParameterValues(write), 0);
  EXPECT_EQ(tree->TreeView1().Nodes(QStringLiteral("AI2")).Text(), QStringLiteral("#2, PT-22"));
  QStringList again;
  ASSERT_TRUE(tree->GetPointTags(103, 3, again));
  EXPECT_EQ(again.at(1), QStringLiteral("PT-22"));
}

}  // namespace
}  // namespace treetest
