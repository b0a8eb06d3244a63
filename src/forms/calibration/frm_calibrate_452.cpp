// The single-box sensor calibration dialog: its window, its modes and steps,
// the live reading, the result grid and the report rows.
#include "forms/calibration/frm_calibrate_452.h"
#include "formkit/write_failure.h"
#include "formkit/control_arrays.h"

#include "app/clock.h"
#include "db/connection.h"
#include "dictionary/config_source.h"
#include "dictionary/view_access.h"
#include "formkit/common_handlers.h"
#include "formkit/form_utils.h"
#include "link/status_line.h"
#include "forms/calibration/calibration_report.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/format.h"
#include "runtime/number_text.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "views/views.h"

namespace {

constexpr qint64 kPressPauseMs = 1000;

// Boxes.
constexpr int kReferenceBox = 0;
constexpr int kLiveBox = 1;
constexpr int kPointBox = 2;
constexpr int kDeviationBox = 3;
constexpr int kOffsetBox = 5;

// The caption of each step (its dialog caption and its action button's).
QString stepCaption(int step, bool rtdBias, bool spOffset) {
  switch (step) {
    case 1: return QStringLiteral("   Set Zero");
    case 2: return QStringLiteral("   Set Span");
    case 3: return QStringLiteral("   Set Mid 1");
    case 4: return QStringLiteral("   Set Mid 2");
    case 5: return QStringLiteral("   Set Mid 3");
    case 6:
      return rtdBias ? QStringLiteral("   Set RTD Bias")
                     : spOffset ? QStringLiteral("   Set Static Pressure Offset") : QStringLiteral("   Set Zero Shift");
    case 7: return QStringLiteral("   Verify");
    default: return QStringLiteral("Calibrate");
  }
}

QString actionCaption(int step) {
  switch (step) {
    case 6: return QStringLiteral("   Set Offset");
    case 7: return QStringLiteral("   Log Verify");
    default: return stepCaption(step, false, false);
  }
}

void warn(const QString& text) { ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning); }

}  // namespace

// --- the window -----------------------------------------------------------------------

void frmCalibrate_452::buildWindow() {
  ui::Form* f = buildCalibrationWindow(dialogName(), kDeviationBox, -1);
  form_ = f;
  for (int index : {kCancel, kAction, kDone}) button(index).Click = [this, index] { cmdButton_Click(index); };
  box(kReferenceBox).KeyPress = [this](int& key) { key = Common::FilterNumericKey(box(kReferenceBox), key, mKeyFilterMode); };
  f->Form_QueryUnload = [this](bool& cancel, int mode) { queryUnload(cancel, mode); };
  f->Form_Unload = [this](bool&) {
    mLiveReading = false;
    windowUnloaded();
  };
  f->Load();
}

ViewAccess* frmCalibrate_452::calibrationView() const { return m_ParentView.get(); }

QString frmCalibrate_452::boxText(int index) const { return form_ ? box(index).Text() : QString(); }

void frmCalibrate_452::showBusy(bool busy) {
  if (ui::Form* f = form_.get())
    ui::setMousePointer(*f, busy ? ui::MousePointer::Hourglass : ui::MousePointer::Default);
}

void frmCalibrate_452::progress(const QString& what) {
  KivReadWriteSupport::UpdateStatusBar(what.isEmpty() ? QString()
                                                      : (form_ ? form_->Caption().trimmed() : QString()) +
                                                            QStringLiteral(" - ") + mTextBox2.trimmed() +
                                                            QStringLiteral(": ") + what);
}

void frmCalibrate_452::setStepCaptions() {
  const QString caption = stepCaption(mCalStep, mRtdBiasMode, mSpOffsetMode);
  form_->setCaption(caption);
  button(kAction).setCaption(actionCaption(mCalStep));
  if (mCalStep == 1 || mCalStep == 2) button(kDone).setVisible(false);
  if (mCalStep == 3) button(kDone).setVisible(true);
}

void frmCalibrate_452::setLabels() {
  if (mRtdBiasMode) {
    label(1).setCaption(QStringLiteral("Temperature Standard Reading :"));
    label(3).setCaption(QStringLiteral("Temperature Bias :"));
    label(4).setCaption(QString());
  } else if (mSpOffsetMode) {
    label(1).setCaption(QStringLiteral("Measured Pressure Reading :"));
    label(3).setCaption(QStringLiteral("Pressure Offset :"));
    label(4).setCaption(QString());
  } else {
    label(1).setCaption(QStringLiteral("Dead Weight/Tester Value :"));
    label(3).setCaption(QStringLiteral("Deviation :"));
    label(4).setCaption(QStringLiteral("%"));
  }
}

// --- opening --------------------------------------------------------------------------

void frmCalibrate_452::ShowTheForm(qint16 iRequestType, qint16 iPointType, qint16 iPointNumber, qint16 iCalPoint,
                                   qint16, const QString&, std::optional<qint16>) {
  ViewAccess* view = calibrationView();
  if (!view) return;
  ui::Form& f = window();
  mKeyFilterMode = 1;
  form_->control<ui::Frame>(controlarray::kFrame, 1).setVisible(true);
  timer_.stop();
  mLiveReading = false;
  mResultRows = 0;
  for (int index : {kReferenceBox, kLiveBox, kDeviationBox}) box(index).setText(QString());
  box(kPointBox).setText(mTextBox2);
  setupCalibrationGrid(grid(), {QString(), QStringLiteral("Action"), QStringLiteral("As Found"),
                                QStringLiteral("As Left"), QStringLiteral("Deviation"), QStringLiteral("% Deviation")});

  mCalPoint = iCalPoint;
  if (iPointType == kAnalogInputType) {
    mPointType = kAiCalibrationType;
    mAiLogical = iPointNumber;
    try {
      mPointNumber = FormFuncs::GetAnalogInputNumber(*view, iPointNumber);
    } catch (const rt::Error& e) {
      ui::reportError(QStringLiteral("frmCalibrate_452:ShowTheForm Error "), e, ui::Icon::Warning);
      return;
    }
  } else {
    mPointType = iPointType;
    mPointNumber = iPointNumber;
  }
  mRequestType = iRequestType;
  if (iPointType == kAnalogInputType) {
    mCalParamBase = 6;
  } else if (iPointType == kSensorType) {
    if (iCalPoint == 1 || iCalPoint == 4) mCalParamBase = 12;
    else if (iCalPoint == 2) mCalParamBase = 17;
    else if (iCalPoint == 3) mCalParamBase = 22;
  } else {
    return;
  }
  mRtdBiasMode = iCalPoint == 3 && iRequestType == 1;
  mSpOffsetMode = iCalPoint == 2 && iRequestType == 1;
  setLabels();
  bool started = false;
  switch (iRequestType) {
    case 0: started = InitCalibrate(); break;
    case 1: started = startOffset(); break;
    case 2: started = startVerify(); break;
    default:
      mLiveReading = false;
      f.Hide();
      return;
  }
  progress({});
  if (!started || !form_) return;
  timer_.start();
  mLiveReading = true;
  form_->Show(true);
  mLiveReading = false;
  timer_.stop();
  mPointType = iPointType;
  mPointNumber = iPointNumber;
  inputType_ = iPointType;
  inputNumber_ = iPointNumber;
  if (m_CreateCalReport && m_cnCalReport && m_cnCalReport->isOpen() && m_ParentView)
    calreport::SaveMeterConfiguration(*m_cnCalReport, *m_ParentView, MeterPointType, MeterPointNumber, inputType_,
                                      inputNumber_);
  // The meter run belongs to this run only.
  MeterPointType = 0;
  MeterPointNumber = 0;
}

void frmCalibrate_452::showStepControls(bool reference, bool cancel, bool done) {
  label(1).setVisible(reference);
  box(kReferenceBox).setVisible(reference);
  button(kCancel).setVisible(cancel);
  button(kAction).setVisible(true);
  button(kAction).setEnabled(true);
  button(kDone).setVisible(done);
}

bool frmCalibrate_452::InitCalibrate() {
  if (!form_) return false;
  mCalStep = 1;
  setStepCaptions();
  if (!ReadCalibrationValues()) return false;
  if (!CalSetMode(1) || !CalSetMode(2)) {
    warn(QStringLiteral("Unable to put device in Calibrate Mode."));
    return false;
  }
  if (!form_) return false;
  showStepControls(true, true, false);
  box(kReferenceBox).setText(rt::singleText(mCalValues[0]));
  return true;
}

bool frmCalibrate_452::startOffset() {
  mCalStep = 6;
  setStepCaptions();
  if (!ReadCalibrationValues()) return false;
  if (!isSensor() && !CalSetMode(2)) {
    warn(QStringLiteral("Unable to put device in Calibrate Mode."));
    return false;
  }
  if (!form_) return false;
  showStepControls(mRtdBiasMode || mSpOffsetMode, false, true);
  if (mRtdBiasMode || mSpOffsetMode) {
    box(kReferenceBox).setText(QString());
  } else {
    // A zero shift brings the reading to zero.
    box(kReferenceBox).setText(QStringLiteral("0"));
  }
  return true;
}

bool frmCalibrate_452::startVerify() {
  mCalStep = 7;
  setStepCaptions();
  if (!ReadCalibrationValues() || !form_) return false;
  showStepControls(true, false, true);
  box(kReferenceBox).setText(QString());
  grid().setTextMatrix(0, 2, QStringLiteral("Actual"));
  grid().setTextMatrix(0, 3, QStringLiteral("Expected"));
  return true;
}

// --- buttons --------------------------------------------------------------------------

void frmCalibrate_452::cmdButton_Click(int index) {
  if (!form_) return;
  if (mBusy) {
    // A Cancel pressed while a press is under way runs once it ends.
    if (index == kCancel && button(kCancel).Visible()) mCancelAsked = true;
    return;
  }
  mCancelAsked = false;
  mBusy = true;
  showBusy(true);
  mLiveReading = false;
  // The press waits its turn on the link: a live reading under way ends
  // first. A link that closed meanwhile fails the press's exchanges at once,
  // each with its message.
  progress(QStringLiteral("waiting for the link..."));
  turn_.whenFree([this, index] { runPress(index); }, [this, index] { runPress(index); });
}

void frmCalibrate_452::runPress(int index) {
  progress(QStringLiteral("sending to the device..."));
  app::delay(kPressPauseMs);
  if (!form_) {
    progress({});
    mBusy = false;
    return;
  }
  mLiveValue = numberIn(box(kLiveBox).Text());
  mReferenceValue = numberIn(box(kReferenceBox).Text());
  mValueFound = mLiveValue;
  mValueLeft = mReferenceValue;
  if (index == kAction) {
    if (mCalStep == 6) {
      if (CalSetValue(mCalStep)) {
        addResultRow();
        makeEntry();
      }
      mLiveReading = true;
    } else if (mCalStep == 7) {
      if (LogVerifyEvent()) {
        addResultRow();
        makeEntry();
      }
      mLiveReading = true;
    } else if (CalSetValue(mCalStep) && form_) {
      addResultRow();
      makeEntry();
      if (mCalStep + 1 <= 5) {
        ++mCalStep;
        setStepCaptions();
        box(kReferenceBox).setText(rt::singleText(mCalValues[static_cast<std::size_t>(mCalStep - 1)]));
        box(kReferenceBox).SetFocus();
      }
      mLiveReading = true;
    }
  } else if (index == kCancel) {
    cancelPressed();
  } else if (index == kDone) {
    timer_.stop();
    app::doEvents();
    if (mCalStep != 7 && !(mCalStep == 6 && isSensor())) leaveCalibrateMode(5);
    endRun();
  }
  progress({});
  app::doEvents();
  mBusy = false;
  showBusy(false);
  // A Cancel kept while the press ran is pressed now, as the person pressed it.
  const bool cancelAsked = mCancelAsked && index != kCancel && mCalStep != 0 && form_ && form_->isVisible();
  mCancelAsked = false;
  if (cancelAsked) cmdButton_Click(kCancel);
}

void frmCalibrate_452::cancelPressed() {
  if (mCalStep == 6) {
    // An analog input's offset run put the device into calibrate mode: it leaves it as Done does.
    if (!isSensor()) leaveCalibrateMode(5);
    endRun();
    return;
  }
  if (mCalStep >= 2 && mCalStep <= 5) {
    --mCalStep;
    setStepCaptions();
    box(kReferenceBox).setText(rt::singleText(mStepValues[1][mCalStep]));
    button(kAction).setEnabled(true);
    mLiveReading = true;
    return;
  }
  bool restored = CalSetMode(4);
  if (restored && !isSensor()) restored = CalSetMode(5);
  if (restored) {
    ui::msgBox(QStringLiteral("Calibration cancelled.  Previous values restored."), ui::Buttons::OK,
               ui::Icon::Information);
    LogCancelEvent();
  } else {
    warn(QStringLiteral("The previous calibration could not be restored: the device may still be in calibrate mode."));
  }
  mCalStep = 0;
  makeEntry();
  endRun();
}

void frmCalibrate_452::leaveCalibrateMode(int mode) {
  if (!CalSetMode(mode)) warn(QStringLiteral("The device may still be in calibrate mode."));
}

void frmCalibrate_452::endRun() {
  mLiveReading = false;
  mCalStep = 0;
  if (ui::Form* f = form_.get()) f->Hide();
}

void frmCalibrate_452::queryUnload(bool& cancel, int unloadMode) {
  if (unloadMode != ui::kFormControlMenu) return;
  // A command to the device is under way: the window stays until it is done.
  if (mBusy) {
    cancel = true;
    return;
  }
  mLiveReading = false;
  if (mCalStep >= 1 && mCalStep <= 5) {
    mCalStep = 1;
    cmdButton_Click(kCancel);
    cancel = true;
  } else if (mCalStep == 6) {
    cmdButton_Click(kCancel);
    cancel = true;
  } else if (mCalStep == 7) {
    cmdButton_Click(kDone);
    cancel = true;
  }
}

// --- the grid and the report ------------------------------------------------------------

void frmCalibrate_452::addResultRow() {
  if (!form_) return;
  ++mResultRows;
  ui::Grid& g = grid();
  g.setRows(mResultRows + 1);
  const int r = mResultRows;
  const double span = static_cast<double>(mCalValues[1]) - mCalValues[0];
  const double difference = static_cast<double>(mValueFound) - mValueLeft;
  g.setTextMatrix(r, 0, QString::number(r));
  g.setTextMatrix(r, 1, form_->Caption().trimmed());
  g.setTextMatrix(r, 2, rt::formatNumber(mValueFound, QStringLiteral("0.000")));
  g.setTextMatrix(r, 3, rt::formatNumber(mValueLeft, QStringLiteral("0.000")));
  g.setTextMatrix(r, 4, rt::formatNumber(difference, QStringLiteral("0.000")));
  g.setTextMatrix(r, 5, rt::formatNumber(calreport::valueDifference(mValueFound, mValueLeft, span),
                                         QStringLiteral("0.0000")));
}

void frmCalibrate_452::makeEntry() {
  if (!m_CreateCalReport || !m_cnCalReport || !m_cnCalReport->isOpen()) return;
  calreport::CalibrationEntry entry;
  entry.headerId = m_MeterCalHeaderID;
  entry.calibrationPoint = mCalPoint;
  entry.action = mCalStep;
  entry.found = mValueFound;
  entry.left = mValueLeft;
  entry.span = static_cast<double>(mCalValues[1]) - mCalValues[0];
  calreport::MakeCalibrationReportEntry(*m_cnCalReport, entry);
}

// --- the live reading -------------------------------------------------------------------

void frmCalibrate_452::Timer1_Timer() {
  timer_.stop();
  if (!form_) return;
  if (mLiveReading && !mBusy) {
    try {
      showBusy(true);
      const ReadingPoint live = LiveReadingPoint(mPointType, mPointNumber);
      const qint16 second = OffsetReadingParameter();
      ParameterList list = parameterList({{live.pointType, live.pointNumber, live.parameter}});
      if (second != kNoParameter) list.push_back({{mPointType, mPointNumber, second}, {}});
      ViewAccess* view = calibrationView();
      if (view && view->Config() && FormFuncs::tellReadFailure(view->Config()->ReadValues(list)) == 0 && form_ && mLiveReading) {
        const double offset = list.size() > 1 ? numberIn(list[1].value) : 0.0;
        box(kOffsetBox).setText(rt::formatNumber(offset, QStringLiteral("0.000")));
        float value = numberIn(list[0].value);
        if (live.pointType == kAnalogInputType) value = CalScale(rt::cInt(leadingNumberOf(list[0].value)));
        const double reference = numberIn(box(kReferenceBox).Text());
        const double span = static_cast<double>(mCalValues[1]) - mCalValues[0];
        const double deviation = calibrationDeviation(value, reference, span, mRtdBiasMode || mSpOffsetMode);
        box(kLiveBox).setText(rt::formatNumber(value, QStringLiteral("0.000")));
        box(kDeviationBox).setText(rt::formatNumber(deviation, QStringLiteral("0.0000")));
      }
      showBusy(false);
    } catch (const rt::Error& e) {
      showBusy(false);
      // The live reading stops until the dialog is opened again.
      ui::reportError(QStringLiteral("frmCalibrate_452: Error "), e, ui::Icon::Warning);
      return;
    }
  }
  if (form_) timer_.start();
}

// --- unloading --------------------------------------------------------------------------

void frmCalibrate_452::unloadDialog() {
  mLiveReading = false;
  CalibrationDialogWindow::unloadDialog();
}
