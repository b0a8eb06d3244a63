#include "devfiles/frm_data_logger.h"

#include "devfiles/data_logger_allocation.h"
#include "device/cls_kiv.h"
#include "dictionary/config_source.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/parameter_value.h"
#include "formkit/common_handlers.h"
#include "formkit/control_arrays.h"
#include "formkit/form_services.h"
#include "formkit/form_utils.h"
#include "ui/grid.h"
#include "ui/tab_strip.h"
#include "runtime/line_break.h"
#include "ui/form_growth.h"
#include "ui/interaction.h"
#include "ui/main_area.h"
#include "ui/mouse_pointer.h"

#include <QLabel>
#include <algorithm>
#include <cmath>

using namespace controlarray;

namespace {

constexpr qint16 kSegmentType = 156;
constexpr qint16 kEthernetType = 137;
// Parameters of a segment point.
constexpr int kDescription = 0, kNumPoints = 1, kMaxPoints = 2, kSampleRate = 4, kSampleNow = 5, kEnable = 6,
              kConfigured = 8;
// The text boxes of each segment's row, segments 1 to 8.
constexpr int kDescriptionBoxes[] = {5, 6, 7, 8, 35, 23, 27, 31};
constexpr int kPointsBoxes[] = {9, 10, 11, 12, 36, 24, 28, 32};
constexpr int kRateBoxes[] = {13, 14, 15, 16, 37, 25, 29, 33};
constexpr int kConfiguredBoxes[] = {1, 2, 3, 4, 34, 22, 26, 30};
constexpr int kMaxPointsBox = 17, kSegment1PointsBox = 21;
// The module's address boxes (the page cannot fill them: see showAddresses).
constexpr int kAddressBoxes[] = {39, 40, 41};
// Below them: why boxes are empty.
constexpr int kAddressNote = 20;
constexpr int kFirstNowButton = 20;
// The waits of a new allocation: after each write, and before the reconnect;
// the re-initialisation of the changed segments waits for the module.
constexpr int kAllocationWriteWait = 250, kReconnectWait = 1500, kReinitialiseWait = 5000;

int wholeNumber(const QString& text) { return static_cast<int>(std::nearbyint(FormFuncs::StringToDouble(text))); }

}  // namespace

frmDataLogger::frmDataLogger() : BoundForm(QStringLiteral("frmDataLogger"), kSegmentType) {
  setCaption(QStringLiteral("Data Logger"));
  beginPage(QStringLiteral("Segments"));
  beginRow();
  addLabel(kLabel, 0, QStringLiteral("Segment"));
  addLabel(kLabel, 1, QStringLiteral("Description"));
  addLabel(kLabel, 2, QStringLiteral("Number of Points"));
  addLabel(kLabel, 3, QStringLiteral("Sample Rate (seconds)"));
  addLabel(kLabel, 4, QStringLiteral("Enable Logging"));
  addLabel(kLabel, 5, QStringLiteral("Sample Data"));
  addLabel(kLabel, 6, QStringLiteral("Number of Points Configured"));
  end();
  for (int s = 0; s < datalogger::kMaxSegments; ++s) {
    const int point = s + 1;
    beginRow();
    addLabel(kLabel, 10 + s, QString::number(point));
    addTextBox(kTextBox, kDescriptionBoxes[s], ControlBinding::parameter(kSegmentType, kDescription, point));
    // Segment 1's box shows the remainder; the bound value is the hidden box's.
    addTextBox(kTextBox, kPointsBoxes[s],
               s == 0 ? ControlBinding::none() : ControlBinding::parameter(kSegmentType, kNumPoints, point));
    addTextBox(kTextBox, kRateBoxes[s], ControlBinding::parameter(kSegmentType, kSampleRate, point));
    addCheckBox(kCheckBox, s, ControlBinding::parameter(kSegmentType, kEnable, point));
    ui::CommandButton& now = addCommandButton(kCommandButton, kFirstNowButton + s, QStringLiteral("Now"));
    now.setEnabled(false);
    makeDisplayOnly(addTextBox(kTextBox, kConfiguredBoxes[s], ControlBinding::parameter(kSegmentType, kConfigured, point)));
    end();
  }
  beginRow();
  ui::TextBox& max = addTextBox(kTextBox, kMaxPointsBox, ControlBinding::parameter(kSegmentType, kMaxPoints, 1));
  makeDisplayOnly(max);
  max.setVisible(false);
  ui::TextBox& first = addTextBox(kTextBox, kSegment1PointsBox, ControlBinding::parameter(kSegmentType, kNumPoints, 1));
  first.setVisible(false);
  end();
  endPage();
  buildPointsPage();
  DisableGridNavTabStops();
  buildViewDataPage();
  beginPage(QStringLiteral("FTP"));
  const char* captions[] = {"IP Address :", "Subnet Mask :", "Gateway Address :"};
  for (int i = 0; i < 3; ++i) {
    ui::TextBox& b = addTextBox(kTextBox, kAddressBoxes[i], ControlBinding::none(), QString::fromLatin1(captions[i]));
    setRowCaption(b, QString::fromLatin1(captions[i]));
    makeDisplayOnly(b);
  }
  beginRow();
  // The note is a paragraph: it wraps to the page's width.
  addLabel(kLabel, kAddressNote, QString()).label()->setWordWrap(true);
  end();
  endPage();
  endPages();
  addPointFormButtons();
  // The history point grids take the room of a larger window.
  for (int s = 0; s < datalogger::kMaxSegments; ++s) ui::growWithWindow(*this, MSHFlexGrid(s));
  // The View Data page's trees share the room of a larger window; its pickers stay below them.
  ui::growWithWindow(*this, tvDataFiles());
  ui::growWithWindow(*this, tvDataFilePoints());
  // Cancel closes whatever a box holds: the focus moving to it checks nothing.
  control<ui::CommandButton>(kCommandButton, kButtonCancel).setCausesValidation(false);
  wireStandardEvents();
}

ui::TextBox& frmDataLogger::pointsBox(int segment) { return control<ui::TextBox>(kTextBox, kPointsBoxes[segment]); }

ui::CommandButton& frmDataLogger::sampleNowButton(int segment) {
  return control<ui::CommandButton>(kCommandButton, kFirstNowButton + segment);
}

QString frmDataLogger::sampleNowQuestion(int segment) {
  return QStringLiteral("Do you want to force Sample Now ") + rt::kCrLf +
         QStringLiteral("for history points in segment %1?").arg(segment + 1);
}
QString frmDataLogger::sampleNowFailed(int segment) {
  return QStringLiteral("Sample Now for segment %1 FAILED.").arg(segment + 1);
}
namespace {
// "segment 2", "segments 2 and 3", "segments 2, 3 and 1": segments counted from 1, in the order given.
QString segmentList(const std::vector<int>& segments) {
  QStringList names;
  for (int s : segments) names << QString::number(s + 1);
  if (names.size() == 1) return QStringLiteral("segment ") + names.front();
  const QString last = names.takeLast();
  return QStringLiteral("segments ") + names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}
}  // namespace

QString frmDataLogger::allocationFailed(int segment, const std::vector<int>& written, const std::vector<int>& notWritten,
                                        bool pointsWritten) {
  QString text = QStringLiteral("Writing the Number of Points of segment %1 FAILED.").arg(segment + 1) + rt::kCrLf;
  if (written.empty()) text += QStringLiteral("No Number of Points was written.");
  else
    text += QStringLiteral("The device holds the new Number of Points of ") + segmentList(written) +
            QStringLiteral(", not yet of ") + segmentList(notWritten) + QStringLiteral(".");
  text += rt::kCrLf;
  // The history point edits go to the device before the allocation: they are kept whatever follows.
  if (pointsWritten) text += QStringLiteral("The history point edits were written; the other settings were not saved.");
  else text += QStringLiteral("Nothing else was saved.");
  return text + QStringLiteral(" Apply again to write the rest.");
}
QString frmDataLogger::segmentDescriptionRefused(int segment, const QString& text) {
  return QStringLiteral("The Description of segment %1 holds a character the device cannot keep: \"%2\".")
             .arg(segment + 1)
             .arg(text) +
         rt::kCrLf + QStringLiteral("Use letters, digits and signs of plain ASCII only.");
}
QString frmDataLogger::tooManyPointsMessage() {
  return QStringLiteral("A segment can have at most %1 history points.").arg(datalogger::kMaxPointsPerSegment);
}
QString frmDataLogger::addressesClash() {
  return QStringLiteral("The data logger's addresses cannot be read or set on this device: the parameters that would "
                        "hold them (176 to 178 of Internet Parameters, point type 137) are its Gratuitous ARP switch, "
                        "timer and reset.") +
         rt::kCrLf +
         QStringLiteral("The device's own IP address, subnet mask and gateway are on the Internet tab of "
                        "KIV > Information.");
}
QString frmDataLogger::addressesMissing() {
  return QStringLiteral("The data logger's addresses cannot be read or set on this device: it has no Internet "
                        "Parameters (point type 137) to hold them.");
}
QString frmDataLogger::noSegmentsMessage() { return QStringLiteral("Data Logger NumLogicals(156) = 0."); }

bool frmDataLogger::online() const { return parentView() && parentView()->ViewType() == kViewOnline; }

void frmDataLogger::Setup() { ShowTheForm(1); }

void frmDataLogger::ShowTheForm(qint16 Mode) {
  (void)Mode;
  ConfigSource* config = parentView() ? parentView()->Config() : nullptr;
  mNumSegments = config ? config->NumPoints(kSegmentType, true) : 0;
  if (mNumSegments <= 0) {
    ui::msgBox(noSegmentsMessage(), ui::Buttons::OK, ui::Icon::Warning);
    Unload();
    return;
  }
  // The rows stop at the eighth segment: a module reporting more keeps them unaddressed.
  if (mNumSegments > datalogger::kMaxSegments) {
    ui::msgBox(QStringLiteral("The data logger reports %1 segments; the first %2 are shown.")
                   .arg(mNumSegments)
                   .arg(datalogger::kMaxSegments),
               ui::Buttons::OK, ui::Icon::Warning);
    mNumSegments = datalogger::kMaxSegments;
  }
  mSegmentConfig.assign(static_cast<size_t>(mNumSegments), {});
  mSegmentChanged.assign(static_cast<size_t>(mNumSegments), false);
  bindSegments();
  ui::FormRef<frmDataLogger> self(this);
  Load();
  if (!self) return;
  mPointRead.assign(static_cast<size_t>(mNumSegments), {});
  loadArchiveTypes();
  // A segment whose count cannot be read keeps its grid empty; the others are set up all the same.
  for (int s = 0; s < mNumSegments; ++s) {
    Initialize_HistoryPointCfg(s);
    if (!self) return;
  }
  mCurrentSegment = 0;
  keepChosenSegmentEnabled();
  readDirectories();
  if (!self) return;
  ui::showInMainArea(this, [self] {
    if (self) self->raise();
  });
  ShowBound(kSegmentType, 1, 0, false);
}

// The rows of segments the module does not have are neither shown nor read.
void frmDataLogger::bindSegments() {
  for (int s = mNumSegments; s < datalogger::kMaxSegments; ++s) {
    for (int box : {kDescriptionBoxes[s], kPointsBoxes[s], kRateBoxes[s], kConfiguredBoxes[s]}) {
      ui::TextBox& b = control<ui::TextBox>(kTextBox, box);
      unbindControl(b);
      b.setVisible(false);
    }
    ui::CheckBox& c = control<ui::CheckBox>(kCheckBox, s);
    unbindControl(c);
    c.setVisible(false);
    sampleNowButton(s).setVisible(false);
    control<ui::Label>(kLabel, 10 + s).setVisible(false);
    if (auto* tabs = dynamic_cast<ui::TabStrip*>(findControl(kTabControl, 1))) tabs->setTabVisible(s, false);
  }
}

int frmDataLogger::boxNumber(int index) const {
  for (int s = 0; s < mNumSegments; ++s)
    if (kPointsBoxes[s] == index) return s;
  return -1;
}

bool frmDataLogger::marksChange(int index) const {
  if (index == 0) return false;  // the Points page's cell editor records its own edits
  if (index == 38) return false;  // the View Data page's local folder
  for (int box : kConfiguredBoxes)
    if (box == index) return false;
  for (int box : kAddressBoxes)
    if (box == index) return false;
  return index < kMaxPointsBox || index > kSegment1PointsBox;
}

// A segment's Description keeps plain ASCII: a letter beyond it is not typed
// (the control keys, Ctrl+V among them, pass; a paste is checked at the save).
bool frmDataLogger::filterKey(int index, int& keyAscii) {
  for (int s = 0; s < mNumSegments; ++s)
    if (kDescriptionBoxes[s] == index) {
      if (keyAscii > 126) keyAscii = 0;
      return true;
    }
  return false;
}

void frmDataLogger::updateDerivedControls() { SetFormData(); }

void frmDataLogger::SetFormData() {
  if (mNumSegments <= 0) return;
  mMaxPoints = wholeNumber(control<ui::TextBox>(kTextBox, kMaxPointsBox).Text());
  pointsBox(0).setText(control<ui::TextBox>(kTextBox, kSegment1PointsBox).Text());
  const bool isOnline = online();
  for (int s = 0; s < mNumSegments; ++s) {
    SegmentConfig& c = mSegmentConfig[static_cast<size_t>(s)];
    c.Description = control<ui::TextBox>(kTextBox, kDescriptionBoxes[s]).Text();
    if (auto* tabs = dynamic_cast<ui::TabStrip*>(findControl(kTabControl, 1)))
      tabs->setTabCaption(s, c.Description.trimmed().isEmpty() ? QStringLiteral("Segment %1").arg(s + 1) : c.Description);
    c.NumPoints = c.NewNumPoints = wholeNumber(pointsBox(s).Text());
    c.SampleRate = wholeNumber(control<ui::TextBox>(kTextBox, kRateBoxes[s]).Text());
    c.EnableLogging = control<ui::CheckBox>(kCheckBox, s).Value();
    c.PointsConfigured = wholeNumber(control<ui::TextBox>(kTextBox, kConfiguredBoxes[s]).Text());
  }
  CheckPointAllocation();
  for (int s = 0; s < mNumSegments; ++s) {
    const SegmentConfig& c = mSegmentConfig[static_cast<size_t>(s)];
    sampleNowButton(s).setEnabled(isOnline && !mReadOnly && c.SampleRate == 0 && c.PointsConfigured > 0);
  }
  viewDataTabs();
  showAddresses();
}

// The module's addresses are neither read nor written: the parameters the
// page would use (137.176 to 178) are the network's Gratuitous ARP switch,
// timer and reset on every device with point type 137, and no other point
// holds the module's addresses. The boxes stay empty and the note says why.
void frmDataLogger::showAddresses() {
  ConfigSource* config = parentView() ? parentView()->Config() : nullptr;
  const bool ethernet = config && config->NumPoints(kEthernetType) >= 1;
  for (int box : kAddressBoxes) control<ui::TextBox>(kTextBox, box).setText(QString());
  control<ui::Label>(kLabel, kAddressNote).setCaption(ethernet ? addressesClash() : addressesMissing());
}

bool frmDataLogger::CheckPointAllocation() {
  QStringList others;
  for (int s = 1; s < mNumSegments; ++s) others << pointsBox(s).Text();
  const datalogger::Allocation a = datalogger::allocate(mMaxPoints, others);
  pointsBox(0).setText(QString::number(a.remainder));
  if (a.fits) return true;
  ui::msgBox(datalogger::allocationMessage(mMaxPoints), ui::Buttons::OK, ui::Icon::Warning);
  return false;
}

bool frmDataLogger::validateTextBox(ui::TextBox& box) {
  const int segment = boxNumber(box.Index());
  if (segment < 0) return BoundForm::validateTextBox(box);
  // Segment 1's box takes what the others leave, whatever was typed into it.
  if (segment > 0 && BoundForm::validateTextBox(box)) return true;
  if (segment > 0 && wholeNumber(box.Text()) > datalogger::kMaxPointsPerSegment) {
    ui::msgBox(tooManyPointsMessage(), ui::Buttons::OK, ui::Icon::Warning);
    box.setSelStart(0);
    box.setSelLength(box.Text().size());
    return true;
  }
  if (CheckPointAllocation()) return false;
  box.setSelStart(0);
  box.setSelLength(box.Text().size());
  return true;
}

void frmDataLogger::cmdButtonClick(int index) {
  if (viewDataButton(index)) return;
  if (index >= kFirstNowButton && index < kFirstNowButton + datalogger::kMaxSegments) {
    if (busy()) return;
    busy_ = true;
    ui::FormRef<frmDataLogger> self(this);
    SampleNow(index - kFirstNowButton);
    if (self) busy_ = false;
    return;
  }
  if (index == 99) {
    if (busy() || mReadOnly || mNumSegments <= 0) return;
    ui::Grid& g = MSHFlexGrid(mCurrentSegment);
    const QString before = g.Text();
    const QString chosen = FormServices::PromptForTLP(parentView(), before, -5, false, false);
    if (!chosen.isEmpty() && chosen != before) {
      g.setText(chosen);
      recordEdit();
    }
    return;
  }
  // Cancel closes: nothing is saved, asked or checked again.
  if (index == kButtonCancel) {
    if (!busy()) Unload();
    return;
  }
  const bool staysOpen = index == kButtonApply || index == kButtonUpdate;
  std::fill(mSegmentChanged.begin(), mSegmentChanged.end(), false);
  ui::FormRef<frmDataLogger> self(this);
  BoundForm::cmdButtonClick(index);
  if (!self || !staysOpen) return;
  // Update without the save: the history point edits declined are dropped
  // and their rows read again, so that the grid shows what the device holds.
  if (!mDataChanged && !mPendingEdits.isEmpty()) {
    for (auto it = mPendingEdits.constBegin(); it != mPendingEdits.constEnd(); ++it) {
      const QStringList parts = it.key().split(QLatin1Char('.'));
      const int s = parts.value(0).toInt(), r = parts.value(1).toInt();
      if (s >= 0 && s < static_cast<int>(mPointRead.size()) && r >= 0 && r <= datalogger::kMaxPointsPerSegment)
        mPointRead[static_cast<size_t>(s)][static_cast<size_t>(r)] = false;
    }
    mPendingEdits.clear();
  }
  // The segments whose settings the save changed are given the module's time
  // to set them up again before the window shows them.
  if (std::find(mSegmentChanged.begin(), mSegmentChanged.end(), true) == mSegmentChanged.end()) {
    if (pointsPageShown()) GetPointsData();
    // The cell editor of the cell saved goes with the save: the person clicks a cell to edit again.
    hideEditors();
    return;
  }
  busy_ = true;
  auto* progress = new ui::Form(QStringLiteral("frmDataLoggerProgress"));
  progress->setCaption(QStringLiteral("Data Logger"));
  progress->addLabel(kLabel, 0, QStringLiteral("Saving Changes. Please wait."));
  // A note, no window to work in: a title and no buttons, its whole text in sight.
  progress->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
  progress->adjustSize();
  progress->setFixedSize(progress->sizeHint().expandedTo(progress->minimumSizeHint()));
  progress->Show(false);
  ui::FormRef<ui::Form> box(progress);
  ui::setScreenMousePointer(ui::MousePointer::Hourglass);
  FormFuncs::Delay(kReinitialiseWait);
  for (int s = 0; self && s < mNumSegments; ++s)
    if (mSegmentChanged[static_cast<size_t>(s)]) {
      Initialize_HistoryPointCfg(s);
      if (self) ReadDirectory(s);
    }
  if (box) box->Unload();
  ui::setScreenMousePointer(ui::MousePointer::Default);
  if (!self) return;
  // The note gives the activation back to the window it stood over: the person goes on typing there.
  if (QWidget* top = window(); top && top->isVisible()) top->activateWindow();
  std::fill(mSegmentChanged.begin(), mSegmentChanged.end(), false);
  busy_ = false;
  if (pointsPageShown()) GetPointsData();
  hideEditors();
}

void frmDataLogger::SampleNow(int segment) {
  if (!online() || segment >= mNumSegments || mReadOnly) return;
  if (ui::msgBox(sampleNowQuestion(segment), ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("Confirm")) !=
      ui::Answer::Yes)
    return;
  ConfigSource* config = parentView()->Config();
  const ParameterList row{{{kSegmentType, static_cast<qint16>(segment + 1), kSampleNow},
                           ParameterValue(ValueType::ofCode(kDataTypeUINT8, 1), qint64{1})}};
  if (!config || config->WriteValues(row) != 0)
    ui::msgBox(sampleNowFailed(segment), ui::Buttons::OK, ui::Icon::Warning);
}

void frmDataLogger::PreSaveFormData() {
  bool pointsWritten = false;
  if (!DescriptionsKept() || !SavePointEdits(pointsWritten) || !WritePointAllocation(pointsWritten)) throw SaveRefused{};
}

bool frmDataLogger::DescriptionsKept() {
  for (int s = 0; s < mNumSegments; ++s) {
    ui::TextBox& box = control<ui::TextBox>(kTextBox, kDescriptionBoxes[s]);
    if (datalogger::isPlainText(box.Text())) continue;
    ui::msgBox(segmentDescriptionRefused(s, box.Text()), ui::Buttons::OK, ui::Icon::Warning);
    if (box.widget()->isVisible()) {
      box.widget()->setFocus();
      box.setSelStart(0);
      box.setSelLength(box.Text().size());
    }
    return false;
  }
  return true;
}

bool frmDataLogger::WritePointAllocation(bool pointsWritten) {
  if (mNumSegments <= 0) return true;
  // Segment 1 takes what the others leave, as they stand now.
  {
    QStringList others;
    for (int s = 1; s < mNumSegments; ++s) others << pointsBox(s).Text();
    pointsBox(0).setText(QString::number(datalogger::allocate(mMaxPoints, others).remainder));
  }
  std::vector<int> read, typed;
  for (int s = 0; s < mNumSegments; ++s) {
    SegmentConfig& c = mSegmentConfig[static_cast<size_t>(s)];
    c.NewNumPoints = wholeNumber(pointsBox(s).Text());
    read.push_back(c.NumPoints);
    typed.push_back(c.NewNumPoints);
  }
  const std::vector<datalogger::AllocationWrite> writes = datalogger::allocationWrites(read, typed);
  if (writes.empty()) return true;
  for (int s = 0; s < mNumSegments; ++s) {
    if (typed[static_cast<size_t>(s)] < 0 || typed[static_cast<size_t>(s)] > datalogger::kMaxPointsPerSegment) {
      ui::msgBox(typed[static_cast<size_t>(s)] < 0 ? datalogger::allocationMessage(mMaxPoints) : tooManyPointsMessage(),
                 ui::Buttons::OK, ui::Icon::Warning);
      return false;
    }
  }
  if (mReadOnly) return false;
  // A configuration file holds the counts as they are: the other segments'
  // go with the bound values, segment 1's remainder with its hidden box.
  if (!online()) {
    control<ui::TextBox>(kTextBox, kSegment1PointsBox).setText(pointsBox(0).Text());
    return true;
  }
  ui::FormRef<frmDataLogger> self(this);
  ConfigSource* config = parentView()->Config();
  std::vector<int> written;
  for (size_t k = 0; k < writes.size(); ++k) {
    const datalogger::AllocationWrite& w = writes[k];
    const ParameterList row{{{kSegmentType, static_cast<qint16>(w.segment + 1), kNumPoints},
                             ParameterValue(ValueType::ofCode(kDataTypeUINT8, 1), qint64{w.points})}};
    if (!config || config->WriteValues(row) != 0) {
      std::vector<int> notWritten;
      for (size_t j = k; j < writes.size(); ++j) notWritten.push_back(writes[j].segment);
      ui::msgBox(allocationFailed(w.segment, written, notWritten, pointsWritten), ui::Buttons::OK, ui::Icon::Warning);
      return false;
    }
    written.push_back(w.segment);
    // The device holds this count now: the next Apply writes what differs from it.
    mSegmentConfig[static_cast<size_t>(w.segment)].NumPoints = w.points;
    mSegmentChanged[static_cast<size_t>(w.segment)] = true;
    FormFuncs::Delay(kAllocationWriteWait);
    if (!self) return false;
  }
  control<ui::TextBox>(kTextBox, kSegment1PointsBox).setText(pointsBox(0).Text());
  FormFuncs::Delay(kReconnectWait);
  if (!self) return false;
  // The module takes a new allocation at the reconnect; the view's point
  // counts are renewed in place.
  clsKiv* kiv = parentView()->as<clsKiv>();
  if (!kiv || !kiv->Reconnect(*parentView())) {
    ui::msgBox(QStringLiteral("The new allocation was written, but the reconnect to the device FAILED."), ui::Buttons::OK,
               ui::Icon::Warning);
    return false;
  }
  return true;
}
