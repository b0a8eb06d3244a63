// What a person watches while a save runs: the bar moves one step per saved
// point and per FST (an FST without code too) up to its end, never jumping;
// the window keeps its width whatever the status texts say; Start stays
// disabled and the second button reads Cancel until the run is over. And the
// device's address and group as the save records them: in the file name the
// Save As dialog proposes and in the saved header.
#include <QDate>
#include <QProgressBar>
#include <functional>

#include "app/clock.h"
#include "save_fixture.h"
#include "sim_personas.h"
#include "shell/mdi_vantrel.h"
#include "common/scripted_services.h"
#include "transfer/frm_save_config.h"
#include "common/press.h"

using namespace savetest;

namespace {

class SaveProgress : public SaveTest {
 public:
  void SetUp() override {
    SaveTest::SetUp();
    startDevice(QStringLiteral("960"));
    // Two FSTs: one with code, one of code size 0.
    fsts.setFst(1, {"V1", "One", QByteArray(300, 'x')});
    fsts.setFst(2, {"V2", "Two", QByteArray()});
    fillAndIdentify();
  }
};

// The window as it was at one step of the bar.
struct Step {
  int value = 0;
  int max = 0;
  int width = 0;
  bool startEnabled = true;
  QString secondButton;
  bool busy = false;
};

TEST_F(SaveProgress, TheBarStepsOncePerPointAndFstToItsEndInAWindowOfSteadyWidth) {
  const QString file = path(QStringLiteral("progress.960"));
  auto* form = new frmSaveConfig();
  form->Load();
  ui::FormRef<frmSaveConfig> ref(form);
  std::vector<Step> steps;
  QProgressBar* bar = form->control<ui::ProgressBar>(QStringLiteral("ProgressBar")).progressBar();
  ASSERT_NE(bar, nullptr);
  QObject::connect(bar, &QProgressBar::valueChanged, [&](int) {
    if (!ref || !ref->busy()) return;
    const ui::ProgressBar& b = ref->control<ui::ProgressBar>(QStringLiteral("ProgressBar"));
    Step s;
    s.value = b.Value();
    s.max = b.Max();
    s.width = ref->window()->width();
    s.startEnabled = ref->control(QStringLiteral("cmdButton"), 0).Enabled();
    s.secondButton = ref->control<ui::CommandButton>(QStringLiteral("cmdButton"), 1).Caption();
    s.busy = ref->busy();
    steps.push_back(s);
  });
  // The window's width once it shows, before the run begins.
  int shownWidth = 0;
  app::singleShot(500, [&] {
    if (ref && !ref->busy()) shownWidth = ref->window()->width();
  });
  ASSERT_EQ(form->ShowTheForm(view, file, false, true), kSaveCompleted)
      << messages->texts().join(QLatin1Char('|')).toStdString();

  // One step per point whose parameters are saved, and one per FST.
  const int points = static_cast<int>(
      rows(file, QStringLiteral("SELECT DISTINCT PointType, PointNumber FROM tConfigData")).size());
  const int fstCount = kiv->NumPoints(96, false);
  ASSERT_EQ(fstCount, 2);
  EXPECT_EQ(count(file, QStringLiteral("tFST")), 1) << "the FST without code has no row, but a step";
  const int total = points + fstCount;

  // The run resets the bar to 0 and then steps 1, 2, ... up to its maximum.
  std::vector<int> values;
  for (const Step& s : steps)
    if (s.value > 0) values.push_back(s.value);
  ASSERT_EQ(static_cast<int>(values.size()), total);
  for (int i = 0; i < total; ++i) {
    ASSERT_EQ(values[static_cast<std::size_t>(i)], i + 1) << "step " << i;
  }
  ASSERT_FALSE(steps.empty());
  ASSERT_GT(shownWidth, 0);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.value);
    EXPECT_EQ(s.max, total);
    EXPECT_EQ(s.width, shownWidth) << "the window keeps its width";
    EXPECT_FALSE(s.startEnabled) << "Start is disabled while the run goes on";
    EXPECT_EQ(s.secondButton, QStringLiteral("&Cancel"));
  }
}

using testui::PersonAtTheDisplay;

// The failure's long status line shows in the window as it stands; after
// the run Start is enabled again and the second button reads Close.
TEST_F(SaveProgress, AFailedRunKeepsTheWindowsWidthAndGivesItsButtonsBack) {
  // The device's firmware lists three parameters of its discrete inputs.
  ASSERT_TRUE(kivsim::shortenPointType(*store, 103, 3));
  auto person = std::make_shared<PersonAtTheDisplay>();
  ui::setInteraction(person);
  auto* form = new frmSaveConfig();
  form->Load();
  ui::FormRef<frmSaveConfig> ref(form);
  int shownWidth = 0;
  app::singleShot(500, [&] {
    if (ref && !ref->busy()) shownWidth = ref->window()->width();
  });
  int widthWhileAsked = 0;
  QString statusWhileAsked;
  person->whileShown = [&](const ui::Message&) {
    if (!ref) return;
    widthWhileAsked = ref->window()->width();
    statusWhileAsked = ref->control<ui::Label>(QStringLiteral("Label"), 3).Caption();
  };
  bool startEnabled = false;
  QString secondButton;
  int widthAfter = 0;
  std::function<void()> closeWhenOver = [&] {
    if (!ref) return;
    if (ref->busy() || !ref->control<ui::Label>(QStringLiteral("Label"), 3).Caption().contains(QLatin1String("FAILED"))) {
      app::singleShot(50, closeWhenOver);
      return;
    }
    startEnabled = ref->control(QStringLiteral("cmdButton"), 0).Enabled();
    secondButton = ref->control<ui::CommandButton>(QStringLiteral("cmdButton"), 1).Caption();
    widthAfter = ref->window()->width();
    testui::press(*ref, 1);
  };
  app::singleShot(50, closeWhenOver);
  // File > Save's window: it stays after the run until the person closes it.
  EXPECT_EQ(form->ShowTheForm(view, path(QStringLiteral("failed.960")), false, false), kSaveCancelled);
  ui::setInteraction(messages);

  ASSERT_EQ(person->texts().size(), 1) << person->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(person->texts()[0].startsWith(QStringLiteral("Read device parameters FAILED for point type 103 - ")));
  EXPECT_EQ(statusWhileAsked, QStringLiteral("Read device parameters FAILED.  Save configuration terminated."));
  ASSERT_GT(shownWidth, 0);
  EXPECT_EQ(widthWhileAsked, shownWidth);
  EXPECT_EQ(widthAfter, shownWidth);
  EXPECT_TRUE(startEnabled);
  EXPECT_EQ(secondButton, QStringLiteral("&Close"));
  EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("failed.960"))));
}

TEST_F(SaveProgress, TheProposedNameAndTheSavedHeaderCarryTheDevicesAddressAndGroup) {
  // The Save As dialog of File > Save proposes the station, its address and group, and the date.
  mdiVantrel window;
  qint16 type = 0;
  messages->queueFileName(QString());
  EXPECT_EQ(window.SelectSaveAsFile(QString(), type, QString()), QString());
  ASSERT_EQ(messages->fileDialogs.size(), 1u);
  const QString station = data->StationName().trimmed();
  const QString proposed = messages->fileDialogs[0].defaultName;
  EXPECT_EQ(proposed, mdiVantrel::safeFileNamePart(station) + QStringLiteral("_A240G240_") +
                          QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));

  const QString file = path(QStringLiteral("header.960"));
  auto* form = new frmSaveConfig();
  form->Load();
  ASSERT_EQ(form->ShowTheForm(view, file, false, true), kSaveCompleted)
      << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(rows(file, QStringLiteral("SELECT KivType, KivAddress, KivGroup FROM tKivHeader")),
            (QList<QStringList>{{QStringLiteral("6"), QString::number(kDevice), QString::number(kDeviceGroup)}}));
}

}  // namespace
