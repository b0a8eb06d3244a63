// The AC I/O module form over simulated flagship devices with an AC I/O
// module (sim/sim_io_module_personas.h), opened through its screen slot as
// the dispatch opens it: the Failure Action gate by device type and
// firmware, the pages of the channel mode, the texts of the power input and
// the relay, the output type behind its flags and the writes that clear a
// stale flag before the save, the fault reset, and the module scan period's
// range on a device with expansion backplanes.
#include "calibration_fixture.h"

#include <QApplication>
#include <QPalette>

#include "forms/modules/frm_acio_module_960.h"

using namespace formstest;

namespace {

using Form = frmACIOModule_960;

// The device's point (from 1) of channel k: the module's channels lie on places 32 to 35.
qint16 pointOf(int channel) { return static_cast<qint16>(32 + channel); }

QString said(const HookedInteraction& m) { return m.texts().join(QStringLiteral(" | ")); }

class AcioModule : public CalibrationFormsTest {
 protected:
  void connectTo(const char* persona) {
    closeForms();
    connectPersona(QString::fromLatin1(persona), QString());
  }
  Form* openChannel(qint16 channel, bool readOnly = false) {
    return openSlot<Form>(kSlotAcioModule960, channel, readOnly);
  }
  // The rows written, as "parameter=value" of point type 140, in order.
  QStringList writes() const {
    QStringList out;
    for (const WrittenRow& r : writtenParameterRows())
      if (r.pointType == Form::kAcioPointType)
        out << QStringLiteral("%1=%2").arg(r.parameter).arg((r.bytes.isEmpty() ? 0 : static_cast<std::uint8_t>(r.bytes.at(0))));
    return out;
  }
  static QList<bool> visiblePages(Form& f) {
    QList<bool> pages;
    for (int p = 0; p < acio::kPageCount; ++p) pages << f.SSTab().TabVisible(p);
    return pages;
  }
};

TEST_F(AcioModule, TheFailureActionShowsOnAKiv960From210AndOnEveryPv4400AndKiv960L) {
  struct Case {
    const char* persona;
    const char* version;  // what identification gives
    bool failureAction;
  };
  const Case cases[] = {
      {"acio-960-2.02", "2.02", false}, {"acio-960-2.10", "2.10", true}, {"acio-960-backplanes", "3.30", true},
      {"acio-pv4400", "2.20", true},    {"acio-960l", "1.20", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.persona);
    connectTo(c.persona);
    EXPECT_EQ(view->KivProtocolVersion(), QString::fromLatin1(c.version));
    Form* f = openChannel(2);
    ASSERT_TRUE(f) << said(*messages).toStdString();
    EXPECT_EQ(f->Caption(), QStringLiteral("ACIO Module"));
    EXPECT_EQ(f->Frame(Form::kFailureActionFrame).Visible(), c.failureAction);
    EXPECT_TRUE(messages->messages.empty()) << said(*messages).toStdString();
    closeForms();
  }
}

TEST_F(AcioModule, EachChannelShowsItsModePowerRelayAndOutputType) {
  struct Case {
    int channel;
    const char* mode;
    const char* power;
    const char* relay;
    bool fault;
    int option;
    bool timeOnEditable;
  };
  const Case cases[] = {
      {1, "INPUT", "AC Power Detected", "Normal", false, Form::kLatched, false},
      {2, "OUTPUT", "AC Power Off", "Normal", false, Form::kLatched, false},
      {3, "OUTPUT", "AC Power Off", "Over-Current Fault", true, Form::kTdo, false},
      {4, "OUTPUT", "AC Power Off", "Relay Failure", true, Form::kMomentary, true},
  };
  connectTo("acio-960-2.10");
  for (const Case& c : cases) {
    SCOPED_TRACE("channel " + std::to_string(c.channel));
    Form* f = openChannel(static_cast<qint16>(c.channel));
    ASSERT_TRUE(f) << said(*messages).toStdString();
    EXPECT_EQ(f->TextBox(Form::kModeTextBox).Text(), QString::fromLatin1(c.mode));
    EXPECT_EQ(f->TextBox(Form::kPowerTextBox).Text(), QString::fromLatin1(c.power));
    EXPECT_EQ(f->TextBox(Form::kRelayTextBox).Text(), QString::fromLatin1(c.relay));
    EXPECT_EQ(f->TextBox(Form::kRelayTextBox).BackColor(), c.fault ? ui::kColorRed : ui::kColorButtonFace);
    EXPECT_EQ(f->cmdButton(Form::kFaultReset).Enabled(), c.fault);
    EXPECT_TRUE(f->OptionButton(c.option).Value());
    EXPECT_EQ(f->TextBox(Form::kTimeOnBox).Locked(), !c.timeOnEditable);
    const bool output = c.channel > 1;
    const QList<bool> pages = visiblePages(*f);
    for (int p = 0; p < acio::kPageCount; ++p) EXPECT_EQ(pages[p], (p >= acio::kDoGeneral) == output) << p;
    // The momentary state is shown only.
    EXPECT_FALSE(f->OptionButton(Form::kMomentaryOn).Enabled());
    EXPECT_FALSE(f->mDataChanged);
    closeForms();
  }
}

// A box the person cannot change is drawn in the buttons' face, whether the
// form locked it (a display box, the time on of an output type without
// one) or the form is read-only; a box open for an entry in the window colour.
TEST_F(AcioModule, ALockedBoxLooksLockedAndAnOpenOneDoesNot) {
  const QPalette standard = QApplication::palette();
  ASSERT_NE(standard.color(QPalette::Button), standard.color(QPalette::Base));
  struct Case {
    const char* what;
    int channel;
    bool readOnly;
    int box;
    bool locked;
  };
  const Case cases[] = {
      {"the channel mode, shown only", 4, false, Form::kModeTextBox, true},
      {"the time on of a latched output", 2, false, Form::kTimeOnBox, true},
      {"the time on of a momentary output", 4, false, Form::kTimeOnBox, false},
      {"the time on of a momentary output on a read-only form", 4, true, Form::kTimeOnBox, true},
  };
  connectTo("acio-960-2.10");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Form* f = openChannel(static_cast<qint16>(c.channel), c.readOnly);
    ASSERT_TRUE(f) << said(*messages).toStdString();
    QWidget* box = f->TextBox(c.box).widget();
    EXPECT_EQ(!box->isEnabled() || f->TextBox(c.box).Locked(), c.locked);
    const QColor back = box->palette().color(box->isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Base);
    EXPECT_EQ(back, standard.color(c.locked ? QPalette::Button : QPalette::Base));
    closeForms();
  }
}

TEST_F(AcioModule, APageOfTheOtherModeMovesToItsCounterpartAtTheRead) {
  connectTo("acio-960-2.10");
  Form* f = openChannel(1);
  ASSERT_TRUE(f);
  f->SSTab().setTab(acio::kDiAlarms);
  f->ComboBox(0).setListIndex(2);  // channel 3, an output
  EXPECT_EQ(f->TextBox(Form::kModeTextBox).Text(), QStringLiteral("OUTPUT"));
  EXPECT_EQ(f->SSTab().Tab(), acio::kDoAlarms);
  f->SSTab().setTab(acio::kTdoParameters);
  f->ComboBox(0).setListIndex(0);
  EXPECT_EQ(f->SSTab().Tab(), acio::kDiGeneral);
  // A mode the device reports that is neither: its number, and the input pages.
  setValue(140, pointOf(1), 2, intBytes(2, 1));
  f->cmdButton_Click(kButtonUpdate);
  EXPECT_EQ(f->TextBox(Form::kModeTextBox).Text(), QStringLiteral("2"));
  EXPECT_TRUE(f->SSTab().TabVisible(acio::kDiGeneral));
  EXPECT_FALSE(f->SSTab().TabVisible(acio::kDoGeneral));
}

TEST_F(AcioModule, AChangeOfOutputTypeClearsTheStaleFlagBeforeTheSave) {
  struct Case {
    int channel;  // 2 latched, 3 TDO, 4 momentary
    int option;
    QStringList before;  // the rows written before the bound values
    QStringList flags;   // the flags as the device keeps them afterwards: MOM, TOG, TDO
  };
  const Case cases[] = {
      {3, Form::kMomentary, {QStringLiteral("28=0")}, {"1", "0", "0"}},
      {4, Form::kToggle, {QStringLiteral("25=0")}, {"0", "1", "0"}},
      {3, Form::kToggle, {}, {"0", "1", "0"}},
      {2, Form::kTdoToggle, {}, {"0", "1", "1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("channel " + std::to_string(c.channel) + " option " + std::to_string(c.option));
    connectTo("acio-960-2.10");
    Form* f = openChannel(static_cast<qint16>(c.channel));
    ASSERT_TRUE(f);
    f->OptionButton(c.option).setValue(true);
    EXPECT_TRUE(f->mDataChanged);
    f->cmdButton_Click(kButtonApply);
    EXPECT_TRUE(messages->messages.empty()) << said(*messages).toStdString();
    const QStringList w = writes();
    ASSERT_GE(w.size(), c.before.size());
    EXPECT_EQ(w.mid(0, c.before.size()), c.before) << w.join(QLatin1Char(' ')).toStdString();
    const qint16 p = pointOf(c.channel);
    const QStringList kept{QString::number(value(140, p, 25).at(0)), QString::number(value(140, p, 27).at(0)),
                           QString::number(value(140, p, 28).at(0))};
    EXPECT_EQ(kept, c.flags);
    EXPECT_TRUE(f->OptionButton(c.option).Value());
    closeForms();
  }
}

TEST_F(AcioModule, FlagsNoTypeStandsForShowAsLatchedAndWriteNothingOfTheirOwn) {
  connectTo("acio-960-2.10");
  // MOM and TDO both set: code 5.
  setValue(140, pointOf(4), 28, intBytes(1, 1));
  Form* f = openChannel(4);
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->OptionButton(Form::kLatched).Value());
  // The flags stay as read until the person chooses a type.
  EXPECT_EQ(f->TextBox(Form::kMomBox).Text().trimmed(), QStringLiteral("1"));
  f->TextBox(Form::kTimeOnBox).setText(QStringLiteral("3"));
  f->cmdButton_Click(kButtonApply);
  const QStringList w = writes();
  ASSERT_FALSE(w.isEmpty());
  for (const QString& row : w)
    EXPECT_TRUE(row.startsWith(QLatin1String("30="))) << row.toStdString();
  EXPECT_EQ(value(140, pointOf(4), 25).at(0), 1);
  EXPECT_EQ(value(140, pointOf(4), 28).at(0), 1);
}

TEST_F(AcioModule, FaultResetWritesTheRelaysResetAloneAndShowsItCleared) {
  connectTo("acio-960-2.10");
  Form* f = openChannel(3);
  ASSERT_TRUE(f);
  // An edit pending: the reset does not save it.
  f->TextBox(Form::kTimeOnBox).setText(QStringLiteral("9"));
  ASSERT_TRUE(f->mDataChanged);
  f->cmdButton_Click(Form::kFaultReset);
  EXPECT_EQ(writes(), QStringList{QStringLiteral("40=0")});
  EXPECT_EQ(value(140, pointOf(3), 40).at(0), 0);
  EXPECT_EQ(f->TextBox(Form::kRelayTextBox).Text(), QStringLiteral("Normal"));
  EXPECT_EQ(f->TextBox(Form::kRelayTextBox).BackColor(), ui::kColorButtonFace);
  EXPECT_FALSE(f->cmdButton(Form::kFaultReset).Enabled());
  EXPECT_TRUE(f->mDataChanged);
  EXPECT_EQ(f->TextBox(Form::kTimeOnBox).Text(), QStringLiteral("9"));
  EXPECT_TRUE(messages->messages.empty()) << said(*messages).toStdString();
}

TEST_F(AcioModule, FaultResetOnAReadOnlyFormWritesNothingAndSaysItFailed) {
  connectTo("acio-960-2.10");
  Form* f = openChannel(4, true);
  ASSERT_TRUE(f);
  f->cmdButton_Click(Form::kFaultReset);
  EXPECT_TRUE(writes().isEmpty());
  EXPECT_EQ(said(*messages), QStringLiteral("Fault Reset - FAILED."));
  EXPECT_EQ(value(140, pointOf(4), 40).at(0), 2);
  EXPECT_EQ(f->TextBox(Form::kRelayTextBox).Text(), QStringLiteral("Relay Failure"));
}

TEST_F(AcioModule, TheScanPeriodKeepsToItsRangeOnADeviceWithBackplanes) {
  struct Case {
    const char* persona;
    const char* text;
    bool refused;
  };
  const Case cases[] = {
      {"acio-960-backplanes", "0.04", true},  {"acio-960-backplanes", "50000", true},
      {"acio-960-backplanes", "0.05", false}, {"acio-960-backplanes", "43200", false},
      {"acio-960-2.10", "0.04", false},       {"acio-960-2.10", "50000", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.persona) + " " + c.text);
    connectTo(c.persona);
    Form* f = openChannel(1);
    ASSERT_TRUE(f);
    f->TextBox(Form::kScanPeriodBox).setText(QString::fromLatin1(c.text));
    EXPECT_EQ(f->TextBox_Validate(Form::kScanPeriodBox), c.refused);
    EXPECT_EQ(said(*messages), c.refused ? QStringLiteral("Value must be between 0.05 and 43200") : QString());
    if (c.refused) {
      EXPECT_EQ(f->TextBox(Form::kScanPeriodBox).SelLength(), f->TextBox(Form::kScanPeriodBox).Text().size());
      // A value that never left the box is refused at Apply too.
      messages->clear();
      f->cmdButton_Click(kButtonApply);
      EXPECT_TRUE(writes().isEmpty());
      EXPECT_TRUE(f->mDataChanged);
      EXPECT_EQ(said(*messages), QStringLiteral("Value must be between 0.05 and 43200"));
    }
    closeForms();
  }
}

TEST_F(AcioModule, TheScanPeriodTakesTheLocalesSeparatorOnceAndShowsTheRangeInIt) {
  const QLocale saved;
  for (const bool comma : {false, true}) {
    SCOPED_TRACE(comma ? "comma" : "point");
    QLocale::setDefault(comma ? QLocale(QLocale::German) : QLocale::c());
    connectTo("acio-960-backplanes");
    Form* f = openChannel(1);
    ASSERT_TRUE(f);
    ui::TextBox& b = f->TextBox(Form::kScanPeriodBox);
    b.setText(QStringLiteral("1"));
    b.setSelStart(1);
    b.setSelLength(0);
    const char sep = comma ? ',' : '.';
    const char other = comma ? '.' : ',';
    int k = sep;
    b.raiseKeyPress(k);
    EXPECT_EQ(k, sep);
    k = other;
    b.raiseKeyPress(k);
    EXPECT_EQ(k, 0);
    b.setText(QStringLiteral("0") + QLatin1Char(sep) + QStringLiteral("01"));
    EXPECT_TRUE(f->TextBox_Validate(Form::kScanPeriodBox));
    EXPECT_EQ(said(*messages), comma ? QStringLiteral("Value must be between 0,05 and 43200")
                                     : QStringLiteral("Value must be between 0.05 and 43200"));
    closeForms();
  }
  QLocale::setDefault(saved);
}

// Pictures of every page of an input and an output channel, for a person to look at (only when asked for).
TEST_F(AcioModule, Renders) {
  if (testui::rendersFolder().isEmpty()) GTEST_SKIP() << "no renders asked for";
  connectTo("acio-960-2.10");
  for (const int channel : {1, 3}) {
    Form* f = openChannel(static_cast<qint16>(channel));
    ASSERT_TRUE(f) << said(*messages).toStdString();
    QList<QPixmap> pages;
    for (int tab = 0; tab < acio::kPageCount; ++tab) {
      if (!f->SSTab().TabVisible(tab)) continue;
      f->SSTab().setTab(tab);
      app::doEvents();
      pages << f->grab();
    }
    EXPECT_FALSE(testui::savePagesSideBySide(pages, channel == 1 ? QStringLiteral("acio_input.png")
                                                                 : QStringLiteral("acio_output.png"))
                     .isEmpty());
    closeForms();
  }
}

}  // namespace
