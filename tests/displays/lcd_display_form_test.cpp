// The LCD display configuration form of the older series as screen function
// 64's slot opens it on a simulated 610: the display point's lines read and
// written, the TLP pickers' marking rules, the point list's clicks folded into
// one further read, and a read-only user.
#include "forms/forms_fixture.h"

#include "displays/displays_windows.h"
#include "displays/frm_lcd_display_configuration.h"
#include "forms/points/point_forms.h"
#include "shell/screen_forms.h"
#include "sim_refusals.h"

using namespace formstest;

namespace {

constexpr int kSlotLcdDisplayConfiguration = 96;

QByteArray tlpBytes(int type, int point, int parameter) {
  QByteArray b;
  for (int v : {type, point, parameter}) b.append(static_cast<char>(v));
  return b;
}

class LcdDisplayForm : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    registerDisplaysWindows(registry);
    FormServices::setTlpSelector(testsvc::tlpPrompt([this](ViewAccess*, const QString& current, int list, bool, bool) {
      pickerLists.push_back(list);
      return pickerAnswer.isEmpty() ? current : pickerAnswer;
    }));
  }
  void TearDown() override {
    if (PointForm* f = openForm()) {
      f->mDataChanged = false;
      if (!f->Unload()) delete f;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FormsTest::TearDown();
  }

  // The form as the dispatcher opens it for screen function 64 on the view.
  frmLcdDisplayConfiguration* openOn(const char* persona, qint16 point = 1, bool readOnly = false) {
    connectPersona(QString::fromLatin1(persona), QString());
    ScreenForm* slot = registry.form(kSlotLcdDisplayConfiguration);
    EXPECT_NE(slot, nullptr);
    if (!slot) return nullptr;
    slot->setParentView(view);
    slot->setReadOnly(readOnly);
    slot->ShowTheForm(point, 0);
    auto* f = dynamic_cast<frmLcdDisplayConfiguration*>(openForm());
    sim->clearRequests();
    messages->clear();
    return f;
  }
  PointForm* openForm() const {
    auto* screen = dynamic_cast<PointScreen*>(registry.form(kSlotLcdDisplayConfiguration));
    return screen ? screen->openForm() : nullptr;
  }
  // The points of type 9 (from 1) the device was asked to read, whole (167)
  // or by a parameter list (180), in order.
  QList<int> lcdPointReads() const {
    QList<int> points;
    for (const QByteArray& frame : sim->requests()) {
      if (frame.size() < 9) continue;
      const int opcode = static_cast<std::uint8_t>(frame[4]);
      const QByteArray r = frame.mid(6, static_cast<std::uint8_t>(frame[5]));
      const int at = opcode == 167 ? 0 : opcode == 180 ? 1 : -1;
      if (at >= 0 && r.size() >= at + 2 && static_cast<std::uint8_t>(r[at]) == 9)
        points << static_cast<std::uint8_t>(r[at + 1]) + 1;
    }
    return points;
  }

  ScreenFormRegistry registry;
  QString pickerAnswer;
  std::vector<int> pickerLists;
};

}  // namespace

TEST_F(LcdDisplayForm, ReadsTheLinesAndWritesTheChangedOnesOnBothDictionaries) {
  for (const char* persona : {"610-lcd", "610-mc-lcd"}) {
    SCOPED_TRACE(persona);
    frmLcdDisplayConfiguration* f = openOn(persona, 2);
    ASSERT_NE(f, nullptr) << messages->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(f->Caption(), QStringLiteral("LCD Display Configuration"));
    EXPECT_EQ(f->ComboBox(0).ListCount(), 8);
    EXPECT_EQ(f->TextBox(3).Text().trimmed(), QStringLiteral("Pressure"));
    EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());
    for (int line = 0; line < frmLcdDisplayConfiguration::kLines; ++line) {
      EXPECT_TRUE(f->TextBox(line).Locked()) << line;
      EXPECT_FALSE(f->TextBox(line).TabStop()) << line;
    }
    // The picker marks only another TLP.
    pickerAnswer.clear();
    f->cmdButtonClick(frmLcdDisplayConfiguration::kFirstPicker + 1);
    EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled()) << "the same TLP again";
    pickerAnswer = QStringLiteral("3, 1, 14");
    f->cmdButtonClick(frmLcdDisplayConfiguration::kFirstPicker + 1);
    EXPECT_EQ(f->TextBox(1).Text(), pickerAnswer);
    EXPECT_TRUE(f->cmdButton(kButtonApply).Enabled());
    EXPECT_EQ(pickerLists.back(), -1);
    f->TextBox(5).setText(QStringLiteral("Line 3"));
    f->cmdButtonClick(kButtonApply);
    EXPECT_EQ(value(9, 2, 4), tlpBytes(3, 1, 14));
    EXPECT_EQ(value(9, 2, 2), textBytes("Line 3"));
    EXPECT_EQ(value(9, 2, 0), textBytes("Pressure")) << "an unchanged line stays";
    EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());
    f->Unload();
    disconnect();
  }
}

TEST_F(LcdDisplayForm, ATextMarksTheFormAndATlpBoxOnlyThroughItsPicker) {
  frmLcdDisplayConfiguration* f = openOn("610-lcd");
  ASSERT_NE(f, nullptr);
  f->TextBox(0).setText(QStringLiteral("3, 2, 14"));
  EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());
  EXPECT_FALSE(f->mDataChanged);
  f->TextBox(3).setText(QStringLiteral("Flow rate"));
  EXPECT_TRUE(f->cmdButton(kButtonApply).Enabled());
  EXPECT_TRUE(f->mDataChanged);
}

TEST_F(LcdDisplayForm, ClicksOnThePointListDuringAReadFoldIntoOneFurtherReadOfTheLast) {
  frmLcdDisplayConfiguration* f = openOn("610-lcd");
  ASSERT_NE(f, nullptr);
  bool clicked = false;
  sim->setFaultChooser(kivsim::watching([&](std::uint8_t opcode, const QByteArray&) {
    if ((opcode != 167 && opcode != 180) || clicked) return;
    clicked = true;
    // Three more picks while the first one's point is being read.
    for (int index : {2, 0, 2}) f->ComboBox(0).setListIndex(index);
  }));
  f->ComboBox(0).setListIndex(1);
  sim->setFaultChooser({});
  EXPECT_TRUE(clicked);
  EXPECT_EQ(lcdPointReads(), (QList<int>{2, 3}));
  EXPECT_EQ(f->TextBox(3).Text().trimmed(), QStringLiteral("Level"));
}

TEST_F(LcdDisplayForm, AReadOnlyUserChangesNothing) {
  frmLcdDisplayConfiguration* f = openOn("610-lcd", 1, true);
  ASSERT_NE(f, nullptr);
  for (int box = frmLcdDisplayConfiguration::kLines; box < 2 * frmLcdDisplayConfiguration::kLines; ++box)
    EXPECT_FALSE(f->TextBox(box).Enabled()) << box;
  pickerAnswer = QStringLiteral("3, 1, 14");
  f->cmdButtonClick(frmLcdDisplayConfiguration::kFirstPicker);
  EXPECT_TRUE(pickerLists.empty()) << "no picker opens";
  EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());
  // The list still chooses another point.
  f->ComboBox(0).setListIndex(2);
  EXPECT_EQ(f->TextBox(3).Text().trimmed(), QStringLiteral("Level"));
  for (int box = frmLcdDisplayConfiguration::kLines; box < 2 * frmLcdDisplayConfiguration::kLines; ++box)
    EXPECT_FALSE(f->TextBox(box).Enabled()) << box << " after the next load too";
}

TEST_F(LcdDisplayForm, Renders) {
  if (testui::rendersFolder().isEmpty()) GTEST_SKIP() << "no renders asked for";
  frmLcdDisplayConfiguration* f = openOn("610-lcd", 2);
  ASSERT_NE(f, nullptr);
  f->show();
  EXPECT_FALSE(testui::savePagesSideBySide({f->grab()}, QStringLiteral("lcd_display_configuration.png")).isEmpty());
}
