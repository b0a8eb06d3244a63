// Copy and Paste between two points of a configuration file the program
// saved: the rows of a file may hold texts its parameters' types cannot hold
// (a word, "inf", digits of another script, a number beyond a single, a text
// longer than its parameter). The paste refuses each such value at once,
// naming the field's caption beside its TLP; the field keeps the target
// point's own value, the other values go in, and Apply writes them into the
// file.
#include "forms_fixture.h"

#include "common/config_file_builder.h"
#include "common/file_view.h"
#include "common/press.h"
#include "common/test_databases.h"
#include "db/connection.h"
#include "forms/points/point_forms.h"
#include "transfer/frm_save_config.h"
#include "ui/clipboard.h"
#include "transfer/save_configuration.h"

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

  // The device saved into a file by the program's save; `rows` (point,
  // parameter, text) then written into the saved file as an editor would.
  void saveThenEdit(const QString& name, const std::vector<std::tuple<int, int, QString>>& rows) {
    filePath = QDir(dir.path()).filePath(name);
    ASSERT_EQ(saveConfigurationFile(view, filePath, SaveCaller::CommandLine), kSaveCompleted)
        << messages->texts().join(QStringLiteral(" | ")).toStdString();
    db::Connection cn(filePath, db::OpenMode::ReadWrite);
    for (const auto& [point, parameter, text] : rows) {
      const QString where = QStringLiteral("WHERE PointType = %1 AND PointNumber = %2 AND Parameter = %3")
                                .arg(kAnalogOutput)
                                .arg(point)
                                .arg(parameter);
      ASSERT_EQ(testdb::rows(filePath, QStringLiteral("SELECT count(*) FROM tConfigData ") + where),
                QList<QStringList>{{QStringLiteral("1")}})
          << point << "," << parameter;
      cn.execute(QStringLiteral("UPDATE tConfigData SET Value = '%1' ").arg(text) + where);
    }
  }

  QString storedRow(int point, int parameter) const {
    const QList<QStringList> rows = testdb::rows(
        filePath, QStringLiteral("SELECT Value FROM tConfigData WHERE PointType = %1 AND PointNumber = %2 AND "
                                 "Parameter = %3")
                      .arg(kAnalogOutput)
                      .arg(point)
                      .arg(parameter));
    return rows.isEmpty() ? QStringLiteral("(no row)") : rows.first().value(0);
  }

  QString filePath;
  cfgtest::OpenedFile file;
};

TEST_F(PointPasteOnFile, ValuesTheTargetCannotHoldAreRefusedAtThePasteByTheirFields) {
  const QString longUnits(40, QLatin1Char('U'));
  struct Row {
    int parameter;
    int box;             // the box of the form that shows it
    QString source;      // point 1's text, copied
    QString target;      // point 2's own
    const char* caption; // the field the refusal names; none: the value goes in
    const char* reason = "";
  };
  const std::vector<Row> table = {
      {1, 2, longUnits, QStringLiteral("LPM"), "Units", "the parameter holds at most 10 characters"},
      {10, 3, QStringLiteral("abc"), QStringLiteral("-5"), "Low Reading EU", "it is not a number"},
      {11, 4, QStringLiteral("inf"), QStringLiteral("250"), "High Reading EU", "it is not a number"},
      {12, 1, QStringLiteral("\u0661\u0662"), QStringLiteral("7"), "Auto Value",
       "a number is typed in the digits 0 to 9"},
      {14, 11, QStringLiteral("1E39"), QStringLiteral("8"), "Manual Value", "the parameter holds values between"},
      {15, 12, QStringLiteral("2.5"), QStringLiteral("3"), nullptr},
      {8, 8, QStringLiteral("12.5"), QStringLiteral("1"), nullptr},
  };
  // A box's text, read as a number where it is one.
  const auto same = [](const QString& shown, const QString& expected) {
    bool number = false;
    const double n = expected.toDouble(&number);
    return number ? shown.toDouble() == n : shown.trimmed() == expected;
  };
  std::vector<std::tuple<int, int, QString>> edits;
  for (const Row& r : table) {
    edits.emplace_back(1, r.parameter, r.source);
    edits.emplace_back(2, r.parameter, r.target);
  }
  saveThenEdit(QStringLiteral("outputs.960"), edits);
  if (HasFatalFailure()) return;
  file = cfgtest::openFileView(filePath, true);
  ASSERT_TRUE(file.view);

  auto* f = open<frmAnalogOutput_960>(1, false, file.view);
  ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  // A file that holds a text longer than its parameter opens, and shows it.
  EXPECT_EQ(f->TextBox(2).Text(), longUnits);
  testui::press(*f, kButtonCopy);
  f->ComboBox(0).setListIndex(1);
  ASSERT_EQ(f->formDef.PointNumber, 2);
  ASSERT_EQ(f->TextBox(3).Text().toDouble(), -5.0);
  messages->clear();
  testui::press(*f, kButtonPaste);

  // One message names every refused field by its caption and TLP, with the value and why.
  ASSERT_EQ(messages->messages.size(), 1u) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  const QString said = messages->texts().first();
  for (const Row& r : table) {
    SCOPED_TRACE(r.parameter);
    const QString field = QStringLiteral("%1 (TLP 104,2,%2)").arg(QString::fromLatin1(r.caption ? r.caption : "?"))
                              .arg(r.parameter);
    if (r.caption) {
      const QString refusal = QStringLiteral("for %1: %2").arg(field, QString::fromLatin1(r.reason));
      EXPECT_TRUE(said.contains(refusal)) << refusal.toStdString() << " in " << said.toStdString();
      // The refused fields keep the target's values.
      EXPECT_TRUE(same(f->TextBox(r.box).Text(), r.target)) << f->TextBox(r.box).Text().toStdString();
    } else {
      EXPECT_FALSE(said.contains(QStringLiteral("TLP 104,2,%1)").arg(r.parameter))) << said.toStdString();
      EXPECT_TRUE(same(f->TextBox(r.box).Text(), r.source)) << f->TextBox(r.box).Text().toStdString();
    }
  }
  EXPECT_TRUE(said.contains(QStringLiteral("\"%1\" for Units (TLP 104,2,1)").arg(longUnits))) << said.toStdString();
  ASSERT_TRUE(f->cmdButton(kButtonApply).Enabled());

  // Apply writes what went in, and nothing of what was refused.
  messages->clear();
  testui::press(*f, kButtonApply);
  EXPECT_TRUE(messages->messages.empty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_FALSE(f->mDataChanged);
  for (const Row& r : table) {
    SCOPED_TRACE(r.parameter);
    const QString stored = storedRow(2, r.parameter);
    EXPECT_TRUE(same(stored, r.caption ? r.target : r.source)) << stored.toStdString();
  }
  EXPECT_EQ(storedRow(1, 1), longUnits);
  EXPECT_FALSE(wroteSomething());
}

// Clipboard text another program left in the copied form: a line that names
// no field of this form, or the parameters of another point type. The paste
// says so in words and shows the refusals gathered before it stopped; no
// raw routine error.
TEST_F(PointPasteOnFile, AClipboardThisFormCannotTakeIsSaidInWords) {
  saveThenEdit(QStringLiteral("outputs.960"), {{1, 10, QStringLiteral("abc")}});
  if (HasFatalFailure()) return;
  file = cfgtest::openFileView(filePath, true);
  ASSERT_TRUE(file.view);
  auto* f = open<frmAnalogOutput_960>(1, false, file.view);
  ASSERT_TRUE(f);
  testui::press(*f, kButtonCopy);
  const QString copied = ui::clipboardGetText();
  ASSERT_TRUE(copied.startsWith(QStringLiteral("POINT PARAMETERS 104\r\n"))) << copied.toStdString();
  f->ComboBox(0).setListIndex(1);
  ASSERT_EQ(f->formDef.PointNumber, 2);
  struct Case {
    const char* what;
    QString clipboard;
    QStringList said;  // what the one message holds
  };
  const QString header = QStringLiteral("POINT PARAMETERS 104\r\n");
  const std::vector<Case> cases = {
      {"a line naming no field, last", copied + QStringLiteral("999junk\r\n"),
       {QStringLiteral("The clipboard holds no point parameters this form can take: its line \"999junk\" names none "
                       "of the form's fields. The values before it were pasted, the rest were not."),
        QStringLiteral("\"abc\" for Low Reading EU (TLP 104,2,10): it is not a number.")}},
      {"a line without a number, first", header + QStringLiteral("xyz\r\n") + copied.mid(header.size()),
       {QStringLiteral("its line \"xyz\" names none of the form's fields. Nothing was pasted.")}},
      {"another point type", QStringLiteral("POINT PARAMETERS 103\r\n") + copied.mid(header.size()),
       {QStringLiteral("The clipboard holds the parameters of another type of point; copy a point of this form's "
                       "type first. Nothing was pasted.")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui::clipboardSetText(c.clipboard);
    messages->clear();
    testui::press(*f, kButtonPaste);
    ASSERT_EQ(messages->messages.size(), 1u) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    const QString said = messages->texts().first();
    for (const QString& part : c.said) EXPECT_TRUE(said.contains(part)) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("Error"))) << said.toStdString();
  }
  ui::clipboardClear();
}

// A file that holds a text longer than its parameter keeps it while other
// fields of the point are saved; a longer text typed is refused at Apply,
// naming the field, and the file keeps its row.
TEST_F(PointPasteOnFile, AnOverLongTextStaysAsTheFileHeldItAndNoneLongerIsWritten) {
  const QString longUnits(40, QLatin1Char('U'));
  saveThenEdit(QStringLiteral("output.960"), {{1, 1, longUnits}});
  if (HasFatalFailure()) return;
  file = cfgtest::openFileView(filePath, true);
  ASSERT_TRUE(file.view);
  auto* f = open<frmAnalogOutput_960>(1, false, file.view);
  ASSERT_TRUE(f);
  f->TextBox(12).setText(QStringLiteral("4.5"));
  messages->clear();
  testui::press(*f, kButtonApply);
  EXPECT_TRUE(messages->messages.empty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_DOUBLE_EQ(storedRow(1, 15).toDouble(), 4.5);
  EXPECT_EQ(storedRow(1, 1), longUnits);

  f->TextBox(2).setText(QStringLiteral("ELEVENCHARS"));
  messages->clear();
  testui::press(*f, kButtonApply);
  const QString said = messages->texts().join(QStringLiteral(" | "));
  EXPECT_TRUE(said.contains(QStringLiteral("Units (TLP 104,1,1)"))) << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("at most 10 characters"))) << said.toStdString();
  EXPECT_EQ(storedRow(1, 1), longUnits);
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
