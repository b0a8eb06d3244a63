// Copy and Paste between two points of a configuration file: the rows of a
// file may hold texts its parameters' types cannot hold (a word, "inf",
// digits of another script, a number beyond a single). The paste refuses
// each such value at once, naming the field's caption beside its TLP; the
// field keeps the target point's own value, the other values go in, and
// Apply writes them into the file.
#include "forms_fixture.h"

#include "common/config_file_builder.h"
#include "common/file_view.h"
#include "common/press.h"
#include "forms/points/point_forms.h"

using namespace formstest;

namespace {

constexpr int kAnalogOutput = 104;

class PointPasteOnFile : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    // A device is connected too; the form works on the file all the same.
    connect({6, QStringLiteral("3.30")}, {{kAnalogOutput, 2}});
  }
  void TearDown() override {
    closeForms();
    if (file.view) releaseView(file.view);
    FormsTest::TearDown();
  }

  // Parameters 0 to 16 of an analog output, "0" where not given.
  static std::vector<QString> values(const std::map<int, QString>& given) {
    std::vector<QString> v(17, QStringLiteral("0"));
    for (const auto& [parameter, text] : given) v[static_cast<size_t>(parameter)] = text;
    return v;
  }

  QString filePath;
  cfgtest::OpenedFile file;
};

TEST_F(PointPasteOnFile, ValuesTheTargetCannotHoldAreRefusedAtThePasteByTheirFields) {
  cfgtest::ConfigFileBuilder b = cfgtest::flagshipFile(6);
  b.configByte(cfgtest::flagshipCountIndex(kAnalogOutput), 2);
  // Point 1 as an older or edited file may hold it.
  b.point(kAnalogOutput, 1,
          values({{0, QStringLiteral("AO ONE")}, {1, QStringLiteral("GPM")}, {10, QStringLiteral("abc")},
                  {11, QStringLiteral("inf")}, {12, QStringLiteral("\u0661\u0662")}, {14, QStringLiteral("1E39")},
                  {15, QStringLiteral("2.5")}}));
  b.point(kAnalogOutput, 2,
          values({{0, QStringLiteral("AO TWO")}, {1, QStringLiteral("LPM")}, {10, QStringLiteral("-5")},
                  {11, QStringLiteral("250")}, {12, QStringLiteral("7")}, {14, QStringLiteral("8")}}));
  filePath = b.write(QDir(dir.path()).filePath(QStringLiteral("outputs.960")));
  file = cfgtest::openFileView(filePath, true);
  ASSERT_TRUE(file.view);

  auto* f = open<frmAnalogOutput_960>(1, false, file.view);
  ASSERT_TRUE(f);
  testui::press(*f, kButtonCopy);
  f->ComboBox(0).setListIndex(1);
  ASSERT_EQ(f->formDef.PointNumber, 2);
  ASSERT_EQ(f->TextBox(3).Text().toDouble(), -5.0);
  messages->clear();
  testui::press(*f, kButtonPaste);

  // One message names every refused field by its caption and TLP, with the value and why.
  ASSERT_EQ(messages->messages.size(), 1u) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  const QString said = messages->texts().first();
  for (const char* field : {"Low Reading EU (TLP 104,2,10)", "High Reading EU (TLP 104,2,11)",
                            "Auto Value (TLP 104,2,12)", "Manual Value (TLP 104,2,14)"})
    EXPECT_TRUE(said.contains(QString::fromLatin1(field))) << field << " in " << said.toStdString();
  EXPECT_FALSE(said.contains(QStringLiteral("Units"))) << said.toStdString();
  EXPECT_FALSE(said.contains(QStringLiteral("Failsafe"))) << said.toStdString();

  // The refused fields keep the target's values; the others took the copied ones.
  EXPECT_DOUBLE_EQ(f->TextBox(3).Text().toDouble(), -5.0);
  EXPECT_DOUBLE_EQ(f->TextBox(4).Text().toDouble(), 250.0);
  EXPECT_DOUBLE_EQ(f->TextBox(1).Text().toDouble(), 7.0);
  EXPECT_DOUBLE_EQ(f->TextBox(11).Text().toDouble(), 8.0);
  EXPECT_EQ(f->TextBox(2).Text().trimmed(), QStringLiteral("GPM"));
  EXPECT_DOUBLE_EQ(f->TextBox(12).Text().toDouble(), 2.5);
  ASSERT_TRUE(f->cmdButton(kButtonApply).Enabled());

  // Apply writes what went in, and nothing of what was refused.
  messages->clear();
  testui::press(*f, kButtonApply);
  EXPECT_TRUE(messages->messages.empty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_FALSE(f->mDataChanged);
  TLP_List rows{{kAnalogOutput, 2, 1, {}},  {kAnalogOutput, 2, 10, {}}, {kAnalogOutput, 2, 11, {}},
                {kAnalogOutput, 2, 12, {}}, {kAnalogOutput, 2, 14, {}}, {kAnalogOutput, 2, 15, {}}};
  ASSERT_EQ(file.view->Config()->GetParameterValues(rows), 0);
  EXPECT_EQ(rows[0].Value.trimmed(), QStringLiteral("GPM"));
  EXPECT_DOUBLE_EQ(rows[1].Value.toDouble(), -5.0);
  EXPECT_DOUBLE_EQ(rows[2].Value.toDouble(), 250.0);
  EXPECT_DOUBLE_EQ(rows[3].Value.toDouble(), 7.0);
  EXPECT_DOUBLE_EQ(rows[4].Value.toDouble(), 8.0);
  EXPECT_DOUBLE_EQ(rows[5].Value.toDouble(), 2.5);
  EXPECT_FALSE(wroteSomething());
}

// A value the type cannot hold that reaches Apply (typed past the box's own
// check) is refused with the field's caption beside its TLP.
TEST_F(PointPasteOnFile, ApplyNamesARefusedFieldByItsCaption) {
  cfgtest::ConfigFileBuilder b = cfgtest::flagshipFile(6);
  b.configByte(cfgtest::flagshipCountIndex(kAnalogOutput), 1);
  b.point(kAnalogOutput, 1, values({{0, QStringLiteral("AO ONE")}, {15, QStringLiteral("3")}}));
  filePath = b.write(QDir(dir.path()).filePath(QStringLiteral("output.960")));
  file = cfgtest::openFileView(filePath, true);
  ASSERT_TRUE(file.view);
  auto* f = open<frmAnalogOutput_960>(1, false, file.view);
  ASSERT_TRUE(f);
  f->TextBox(12).setText(QStringLiteral("1E39"));
  ASSERT_TRUE(f->cmdButton(kButtonApply).Enabled());
  messages->clear();
  testui::press(*f, kButtonApply);
  ASSERT_FALSE(messages->messages.empty());
  EXPECT_TRUE(messages->texts().join(QStringLiteral(" | ")).contains(QStringLiteral("Failsafe Value (TLP 104,1,15)")))
      << messages->texts().join(QStringLiteral(" | ")).toStdString();
  TLP_List rows{{kAnalogOutput, 1, 15, {}}};
  ASSERT_EQ(file.view->Config()->GetParameterValues(rows), 0);
  EXPECT_DOUBLE_EQ(rows[0].Value.toDouble(), 3.0);
}

}  // namespace
