// The command line's save, run where a person sits at the display: the same
// failure that ends an unattended run at once (a device whose point type
// lists fewer parameters than the dictionary) shows its message box and
// waits for the person's answer; only then does the save window close, and
// the program stays open for the person with the save's failure as its
// status. The program is put together as main puts it together.
#include "program_test_support.h"
#include "common/program_window_fixture.h"

#include <functional>
#include <memory>

#include "composition/composition.h"
#include "device/cls_kiv.h"
#include "common/sim_session.h"
#include "shell/tree_window.h"
#include "common/scripted_services.h"
#include "transfer/frm_save_config.h"

namespace shelltest {
namespace {

using testui::PersonAtTheDisplay;

class CommandLineAtTheDisplay : public ShellFixture, public testsim::SimSession {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    const std::optional<kivsim::Persona> persona = kivsim::namedPersona(QStringLiteral("960"));
    ASSERT_TRUE(persona);
    startPersona(*persona, path(QStringLiteral("kiv.mdb")));
    // The device's firmware lists three parameters of its discrete inputs.
    ASSERT_TRUE(kivsim::shortenPointType(*store, 103, 3));
    port = sim->listenTcp();
    ASSERT_NE(port, 0);
    person = std::make_shared<PersonAtTheDisplay>();
    ui::setInteraction(person);
  }
  void TearDown() override {
    ui::unloadForm(QStringLiteral("frmSaveConfig"));
    for (const auto& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
    flushDeletes();
    ShellFixture::TearDown();
    endSession();
  }

  quint16 port = 0;
  std::shared_ptr<PersonAtTheDisplay> person;
};

TEST_F(CommandLineAtTheDisplay, AFailedSaveAsksAndWaitsForThePersonAndTheProgramStays) {
  const QString file = path(QStringLiteral("site.960"));
  {
    QFile older(file);
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    older.write("the configuration saved before");
  }
  struct Seen {
    QString text;
    bool saveWindowUp = false;
    int endsWhileUp = 0;
    bool stillUpAfterAWhile = false;
    bool olderFileKept = false;
  };
  std::vector<Seen> seen;
  person->whileShown = [&](const ui::Message& m) {
    Seen s;
    s.text = m.text;
    s.saveWindowUp = ui::isFormLoaded(QStringLiteral("frmSaveConfig"));
    // The person reads the box for half a minute; nothing moves on meanwhile.
    app::delay(30000);
    s.endsWhileUp = ends;
    s.stillUpAfterAWhile = ui::isFormLoaded(QStringLiteral("frmSaveConfig"));
    QFile f(file);
    s.olderFileKept = f.open(QIODevice::ReadOnly) && f.readAll() == "the configuration saved before";
    seen.push_back(s);
  };

  makeComposedWindow();
  ::testing::internal::CaptureStderr();
  const bool goesOn = window->MDIForm_Load(environment(
      QStringLiteral("/LOGIN:SUK:3846 /TIMEOUT:2:0 /TCPIP:127.0.0.1:%1 \"/SAVE:%2\"").arg(port).arg(file)));
  const QString stderrText = QString::fromStdString(::testing::internal::GetCapturedStderr());

  ASSERT_EQ(seen.size(), 1u) << person->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(seen[0].text.startsWith(QStringLiteral("Read device parameters FAILED for point type 103 - ")))
      << seen[0].text.toStdString();
  EXPECT_TRUE(seen[0].saveWindowUp) << "the box is the save window's";
  EXPECT_TRUE(seen[0].stillUpAfterAWhile) << "the save waits for the answer";
  EXPECT_EQ(seen[0].endsWhileUp, 0);
  EXPECT_TRUE(seen[0].olderFileKept);

  // Answered, the command line's save window closes; the program stays for
  // the person, its status the save's failure.
  EXPECT_TRUE(goesOn);
  EXPECT_EQ(ends, 0);
  EXPECT_FALSE(ui::isFormLoaded(QStringLiteral("frmSaveConfig")));
  EXPECT_EQ(window->exitCode(), 3);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("the configuration saved before"));
  EXPECT_FALSE(stderrText.contains(QLatin1String("vantrel: "))) << "nothing is written for a script";
}

}  // namespace
}  // namespace shelltest
