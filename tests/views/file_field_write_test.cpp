// A ".960" file takes what a person types into a bound box as the device
// does: the table of typed fields (tests/common/typed_fields.h) through a
// form's box and Apply into the file's row as the text of the converted
// value, and the same entries refused, before any row changes; a list of
// which one value does not fit changes no row, by the form and by the
// file's own write; rows the program did not write stay as the file has them.
#include "config_file_fixture.h"

#include "common/typed_fields.h"
#include "ui/interaction.h"
#include "db/connection.h"
#include "views/config_file_960.h"
#include "views/views.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>

namespace {

using namespace cfgtest;
using namespace typedfields;

class FileFieldWrites : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    addFieldRows(QDir(dir.path()).filePath(QStringLiteral("kiv.mdb")), 6);
  }
  void TearDown() override {
    if (form && !form->Unload()) delete form;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ViewsTest::TearDown();
  }

  // The file with one point of the typed fields, `rows` its rows' texts; opened, with the form on it.
  void openWithForm(const std::vector<QString>& rows = initialRows()) {
    ConfigFileBuilder b = flagshipFile(6);
    b.configByte(flagshipCountIndex(kFieldType), 1).point(kFieldType, 1, rows);
    file = b.write(path(QStringLiteral("fields.960")));
    opened = openFileView(file);
    ASSERT_EQ(opened.result, 0) << messageTexts().join(" | ").toStdString();
    form = new FieldsForm;
    form->mParentView = opened.view;
    ASSERT_TRUE(form->ShowBound(kFieldType, 1, 0, false)) << messageTexts().join(" | ").toStdString();
    messages->clear();
  }

  QString stored(int parameter) const {
    db::Connection cn(file, db::OpenMode::ReadOnly);
    return cn
        .scalar(QStringLiteral("SELECT Value FROM tConfigData WHERE PointType = ? AND PointNumber = 1 AND Parameter = ?"),
                {static_cast<int>(kFieldType), parameter})
        .text();
  }

  QString file;
  OpenedFile opened;
  FieldsForm* form = nullptr;
};

class FileFieldEntries : public FileFieldWrites, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(FileFieldEntries, ReachTheRowAsTheirTypeOrAreRefusedBeforeAnyWrite) {
  const TypedCase& c = GetParam();
  openWithForm();
  if (HasFatalFailure()) return;
  const QString before = stored(c.parameter);
  form->fieldBox(c.parameter).setText(QString::fromUtf8(c.typed));
  form->pressApply();
  if (c.kept) {
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(" | ").toStdString();
    EXPECT_EQ(stored(c.parameter), QString::fromUtf8(c.kept));
    return;
  }
  ASSERT_EQ(messageTexts().size(), 1) << messageTexts().join(" | ").toStdString();
  const QString message = messageTexts().front();
  EXPECT_TRUE(message.contains(QStringLiteral("TLP %1,1,%2").arg(kFieldType).arg(c.parameter))) << message.toStdString();
  EXPECT_TRUE(message.contains(QString::fromUtf8(c.message))) << message.toStdString();
  EXPECT_EQ(stored(c.parameter), before);
  EXPECT_TRUE(form->mDataChanged);
}

INSTANTIATE_TEST_SUITE_P(Types, FileFieldEntries, ::testing::ValuesIn(typedCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileFieldWrites, OneValueThatDoesNotFitKeepsTheWholeApplyFromTheFile) {
  openWithForm();
  if (HasFatalFailure()) return;
  form->fieldBox(2).setText(QStringLiteral("7"));
  form->fieldBox(0).setText(QStringLiteral("CHANGED"));
  form->fieldBox(8).setText(QStringLiteral("9e99"));
  form->pressApply();
  ASSERT_EQ(messageTexts().size(), 1) << messageTexts().join(" | ").toStdString();
  EXPECT_EQ(stored(2), QStringLiteral("1"));
  EXPECT_EQ(stored(0), QStringLiteral("OLD"));
  EXPECT_EQ(stored(8), QStringLiteral("1.5"));
}

TEST_F(FileFieldWrites, TheFilesOwnWriteRefusesAListOfWhichOneValueDoesNotFit) {
  openWithForm();
  if (HasFatalFailure()) return;
  for (const auto& [parameter, text] : std::vector<std::pair<qint16, QString>>{
           {2, QStringLiteral("999")}, {8, QStringLiteral("9e99")}, {3, QStringLiteral("twelve")},
           {4, QString::fromUtf8("\xEF\xBC\x95")}, {13, QStringLiteral("01/01/2040")}}) {
    ParameterList list{{{kFieldType, 1, 2}, ParameterValue::text(QStringLiteral("9"))},
                       {{kFieldType, 1, parameter}, ParameterValue::text(text)}};
    // The failure comes back as a value that names the value refused.
    const rt::Outcome written = opened.reader->WriteValues(list);
    ASSERT_FALSE(written.ok()) << "written: " << text.toStdString();
    ASSERT_NE(written.failure(), nullptr);
    EXPECT_EQ(written.failure()->kind, rt::FailureKind::ValueRefused);
    EXPECT_TRUE(written.failure()->sentence.contains(QStringLiteral("TLP %1,1,%2").arg(kFieldType).arg(parameter)))
        << written.failure()->sentence.toStdString();
    EXPECT_EQ(stored(2), QStringLiteral("1")) << text.toStdString();
  }
}

TEST_F(FileFieldWrites, RowsTheProgramDidNotWriteStayAsTheFileHasThem) {
  // Rows another program left: an empty number, a TLP in its own words, a number with blanks.
  std::vector<QString> rows = initialRows();
  rows[3] = QString();
  rows[10] = QStringLiteral("T101 PV");
  rows[6] = QStringLiteral(" 12 ");
  openWithForm(rows);
  if (HasFatalFailure()) return;
  // The point read whole and written back as it was read.
  ParameterList list;
  for (qint16 p : {3, 6, 10}) list.push_back({{kFieldType, 1, p}, {}});
  ASSERT_EQ(opened.reader->ReadValues(list), 0);
  form->fieldBox(2).setText(QStringLiteral("8"));
  form->pressApply();
  EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(" | ").toStdString();
  ASSERT_EQ(opened.reader->WriteValues(list), 0);
  EXPECT_EQ(stored(2), QStringLiteral("8"));
  EXPECT_EQ(stored(3), QString());
  EXPECT_EQ(stored(6), QStringLiteral(" 12 "));
  EXPECT_EQ(stored(10), QStringLiteral("T101 PV"));
}

}  // namespace
