// The interaction service of a run nobody can answer: each box is answered
// at once with its default button (a question that would destroy data with
// No, kept as the refused question), written to the error stream on one
// line with its title; a standard error report is kept for the job to fail
// with; file dialogs are cancelled and say so.
#include <gtest/gtest.h>

#include <functional>

#include "ui/interaction.h"

namespace {

// One row of the table: `message` goes to the service as it stands, and the other fields are what
// must come back. `refused` and `errorReport` choose whether the matching take call returns the
// message's text or an empty string.
struct BoxCase {
  const char* what;
  ui::Message message;
  ui::Answer answer;
  bool refused;      // kept as the refused question
  bool errorReport;  // kept as the error report
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BoxCase;
// without it a failing row is printed as raw bytes.
void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.what; }

// `defaultButton` counts from 1, so 2 on a YesNo box means No. The title is fixed here because the
// test expects it in the written line.
ui::Message box(const char* text, ui::Buttons buttons, int defaultButton = 1, bool destroys = false) {
  ui::Message m{QString::fromLatin1(text), buttons, ui::Icon::Warning, QStringLiteral("VANTREL 960"), defaultButton};
  m.destroysData = destroys;
  return m;
}

// Rows pair a rule with its edge: default 5 on a two-button Retry/Cancel box expects Retry, the
// first button. With `destroys` set, default 1 would give Yes or OK, yet No or Cancel is expected.
// The last row contains the word "Error" but lacks the "form:procedure Error number" shape, so no
// report is expected.
const BoxCase kBoxes[] = {
    {"a notice", box("Save configuration FAILED.", ui::Buttons::OK), ui::Answer::OK, false, false},
    {"a question whose default is its second button", box("Continue?", ui::Buttons::YesNo, 2), ui::Answer::No,
     false, false},
    {"a question whose default is its first button", box("Continue?", ui::Buttons::YesNoCancel, 1),
     ui::Answer::Yes, false, false},
    {"a default button the box does not have", box("Retry?", ui::Buttons::RetryCancel, 5), ui::Answer::Retry,
     false, false},
    {"an overwrite whose default is Yes", box("Overwrite the file?", ui::Buttons::YesNo, 1, true), ui::Answer::No,
     true, false},
    {"a deletion asked with OK and Cancel", box("Delete every entry?", ui::Buttons::OKCancel, 1, true),
     ui::Answer::Cancel, true, false},
    {"a standard error report", box("mdiVantrel:ShowTheForm Error 91\nObject variable not set", ui::Buttons::OK),
     ui::Answer::OK, false, true},
    {"an error report with a carriage return", box("frmComm:Kiv_SendReceive Error -5\r\nThe port is not open.",
                                                   ui::Buttons::OK),
     ui::Answer::OK, false, true},
    {"a text that only names an error", box("Error while checking Weights and Measures Status.", ui::Buttons::OK),
     ui::Answer::OK, false, false},
};

class UnattendedBox : public ::testing::TestWithParam<BoxCase> {};

TEST_P(UnattendedBox, IsAnsweredAtOnceAndWrittenOnOneLine) {
  const BoxCase& c = GetParam();
  // A new service for each row, so no text kept from another box can satisfy the checks below.
  ui::UnattendedInteraction service;
  ::testing::internal::CaptureStderr();
  const ui::Answer answer = service.messageBox(c.message);
  const QString said = QString::fromStdString(::testing::internal::GetCapturedStderr());
  EXPECT_EQ(answer, c.answer);
  QString oneLine = c.message.text;
  // `simplified()` then folds remaining runs of whitespace, so "Error -5\r\nThe port" is expected
  // as "Error -5 The port".
  oneLine.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
  EXPECT_EQ(said, QStringLiteral("vantrel: VANTREL 960: ") + oneLine.simplified() + QLatin1Char('\n'));
  // The kept texts are compared with the original message, line breaks included, not with the
  // one-line form.
  EXPECT_EQ(service.takeRefusedQuestion(), c.refused ? c.message.text : QString());
  EXPECT_EQ(service.takeErrorReport(), c.errorReport ? c.message.text : QString());
  EXPECT_EQ(service.takeLastText(), c.message.text);
  // Each is taken once.
  EXPECT_EQ(service.takeRefusedQuestion(), QString());
  EXPECT_EQ(service.takeErrorReport(), QString());
  EXPECT_EQ(service.takeLastText(), QString());
}

// No name generator is given, so tests are numbered by row and inserting a row renumbers those
// after it.
INSTANTIATE_TEST_SUITE_P(Boxes, UnattendedBox, ::testing::ValuesIn(kBoxes));

TEST(UnattendedDialogs, FileDialogsAreCancelledAndSaySo) {
  ui::UnattendedInteraction service;
  const struct {
    const char* what;
    // Held as a callable so that the dialog runs inside the loop, after the capture of the error
    // stream has begun.
    std::function<QString()> ask;
    const char* said;
  } cases[] = {
      {"open", [&] { return service.openFileName(QStringLiteral("Open"), QStringLiteral("/tmp"), QString()); },
       "Open: no file chosen, nobody can answer the dialog."},
      {"open without a title", [&] { return service.openFileName(QString(), QStringLiteral("/tmp"), QString()); },
       "Open: no file chosen, nobody can answer the dialog."},
      {"save as",
       [&] {
         // The empty title makes the service supply its own, expected as "Save As".
         return service.saveFileName(QString(), QStringLiteral("/tmp"), QString(), QStringLiteral("site"),
                                     QStringLiteral("960"));
       },
       "Save As: no file chosen, nobody can answer the dialog."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(c.ask(), QString());
    const std::string line = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(line, std::string("vantrel: ") + c.said + "\n");
    // The kept text is the bare sentence, without the "vantrel: " prefix and newline of the
    // written line.
    EXPECT_EQ(service.takeLastText(), QString::fromLatin1(c.said));
  }
  EXPECT_TRUE(service.unattended());
}

}  // namespace
