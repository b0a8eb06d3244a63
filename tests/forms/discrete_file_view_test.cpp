// The discrete input and FST register forms of the 960 series on ".960"
// configuration files: edits written with Apply are in the file when it is
// opened again, the register tags included; the module scan period keeps to
// the backplanes' range when the file counts expansion backplanes.
#include "forms_fixture.h"

#include "common/config_file_builder.h"
#include "common/file_view.h"
#include "forms/points/frm_discrete_input.h"
#include "forms/points/frm_fst_parameter.h"
#include "common/press.h"

using namespace formstest;

namespace {

// Puts the tag at parameter 0 and fills the rest with "0" up to `count` values, so a count of 16
// gives the tag and fifteen zeros. The tag is kept even if `count` is below 1.
std::vector<QString> pointValues(const QString& tag, int count) {
  std::vector<QString> values{tag};
  while (static_cast<int>(values.size()) < count) values.push_back(QStringLiteral("0"));
  return values;
}

class DiscreteFileView : public FormsTest {
 protected:
  // The backplane count is part of the file name, so the runs with 0 and 1 in one test write
  // site0.960 and site1.960 and never share a file.
  QString writeFile(int backplanes) {
    cfgtest::ConfigFileBuilder b = cfgtest::flagshipFile(6);
    // The counts of 2 for types 101, 96 and 97 match the two points of each type added below;
    // change them together.
    b.configByte(cfgtest::flagshipCountIndex(101), 2)
        .configByte(cfgtest::flagshipCountIndex(96), 2)
        .configByte(cfgtest::flagshipCountIndex(97), 2)
        .configByte(cfgtest::flagshipCountIndex(87), static_cast<std::uint8_t>(backplanes));
    b.point(101, 1, pointValues(QStringLiteral("FILE DI 1"), 16));
    b.point(101, 2, pointValues(QStringLiteral("FILE DI 2"), 16));
    b.point(96, 1, pointValues(QStringLiteral("FILE FST 1"), 35));
    b.point(96, 2, pointValues(QStringLiteral("FILE FST 2"), 35));
    b.point(97, 1, pointValues(QStringLiteral("R1 OF 1"), 10));
    b.point(97, 2, pointValues(QStringLiteral("R1 OF 2"), 10));
    return b.write(QDir(dir.path()).filePath(QStringLiteral("site%1.960").arg(backplanes)));
  }
  // The view has to be set before ShowTheForm, which loads the point from it. The form joins
  // `forms` before it is shown, so one that fails to appear is still in that list when null is
  // returned.
  template <class F>
  F* formOn(const std::shared_ptr<clsView>& on, qint16 point) {
    auto* f = new F();
    f->mParentView = on;
    forms.emplace_back(f);
    f->ShowTheForm(point, 0);
    return f->isVisible() ? f : nullptr;
  }
  // Opens the file afresh, so the result is what was saved and not what a form or an earlier view
  // still holds. A file that will not open fails the test and gives an empty string.
  QString valueIn(const QString& path, qint16 t, qint16 n, qint16 p) {
    cfgtest::OpenedFile again = cfgtest::openFileView(path, true);
    EXPECT_TRUE(again.view);
    if (!again.view) return {};
    TLP_List rows{{t, n, p, {}}};
    EXPECT_EQ(again.view->Config()->GetParameterValues(rows), 0);
    releaseView(again.view);
    return rows[0].Value.trimmed();
  }
};

TEST_F(DiscreteFileView, TheDiscreteInputFormWritesTheFile) {
  for (int backplanes : {0, 1}) {
    SCOPED_TRACE(std::to_string(backplanes) + " backplanes");
    const QString path = writeFile(backplanes);
    {
      cfgtest::OpenedFile file = cfgtest::openFileView(path, true);
      ASSERT_TRUE(file.view);
      auto* f = formOn<frmDiscreteInput_960>(file.view, 2);
      ASSERT_TRUE(f);
      EXPECT_EQ(f->tagBox().Text(), QStringLiteral("FILE DI 2"));
      f->tagBox().setText(QStringLiteral("DOOR"));
      f->OptionButton(1).setValue(true);  // Latched
      f->TextBox(1).setText(QStringLiteral("0.01"));
      // Cleared here so that the count below covers only what Apply reports.
      messages->clear();
      testui::press(*f, kButtonApply);
      // Below the backplanes' range: refused where the file has backplanes.
      EXPECT_EQ(f->mDataChanged, backplanes > 0);
      EXPECT_EQ(messages->texts().size(), backplanes > 0 ? 1 : 0);
      closeForms();
      releaseView(file.view);
    }
    // A refused Apply writes nothing at all: with one backplane the tag and the Latched choice
    // keep their old values too, though only the period was out of range.
    EXPECT_EQ(valueIn(path, 101, 2, 0), QString::fromLatin1(backplanes > 0 ? "FILE DI 2" : "DOOR"));
    EXPECT_EQ(valueIn(path, 101, 2, 5), QString::fromLatin1(backplanes > 0 ? "0" : "1"));
  }
}

TEST_F(DiscreteFileView, TheFstFormWritesTheRegisterTagsOfItsFst) {
  const QString path = writeFile(0);
  {
    cfgtest::OpenedFile file = cfgtest::openFileView(path, true);
    ASSERT_TRUE(file.view);
    auto* f = formOn<frmFSTParameter_960>(file.view, 2);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->TextBox(26).Text(), QStringLiteral("R1 OF 2"));
    EXPECT_EQ(f->TextBox(36).Text(), QStringLiteral("Not Running"));
    f->TextBox(26).setText(QStringLiteral("SETPOINT"));
    f->TextBox(3).setText(QStringLiteral("7.5"));
    testui::press(*f, kButtonApply);
    EXPECT_FALSE(f->mDataChanged);
    closeForms();
    releaseView(file.view);
  }
  EXPECT_EQ(valueIn(path, 97, 2, 0), QStringLiteral("SETPOINT"));
  // The same register of the other FST must be untouched, which shows that the edit went to point
  // 2 alone.
  EXPECT_EQ(valueIn(path, 97, 1, 0), QStringLiteral("R1 OF 1"));
  // Box 3 is stored as parameter 4, compared as a number so that the text format does not matter.
  EXPECT_DOUBLE_EQ(valueIn(path, 96, 2, 4).toDouble(), 7.5);
}

}  // namespace
