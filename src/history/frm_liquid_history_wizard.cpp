// The liquid history wizard: its pages and their flow, the look-ups of a
// meter's station and densitometer, and the writing and undefining of the
// meter's history point definitions.
#include "history/frm_liquid_history_wizard.h"

#include "app/clock.h"
#include "db/recordset.h"
#include "device/kiv_support_960.h"
#include "dictionary/config_source.h"
#include "dictionary/databases.h"
#include "dictionary/parameter_value.h"
#include "dictionary/tlp_text.h"
#include "history/halvorne_color_palette.h"
#include "history/window_ids.h"
#include "runtime/error.h"
#include "runtime/format.h"
#include "runtime/line_break.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "views/views.h"
#include "formkit/write_failure.h"

#include <QColor>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>
#include <vector>

namespace {

using rt::kCrLf;
// The first four numbers are point types; the rest, up to the tag length, are parameter numbers
// within the type their name starts with. They go into reads, writes and TLP texts as they stand,
// so a wrong one addresses another value on the device.
constexpr qint16 kSegmentType = 124;
constexpr qint16 kDensitometerType = 202;
constexpr qint16 kStationType = 203;
constexpr qint16 kMeterType = 204;
constexpr qint16 kMeterStation = 5;
constexpr qint16 kMeterDensitometerOption = 19;
constexpr qint16 kMeterDensitometer = 20;
constexpr qint16 kMeterFlowWeighting = 252;
constexpr qint16 kMeterSegment = 253;
constexpr qint16 kStationDensitometerOption = 11;
constexpr qint16 kStationDensity = 12;
constexpr qint16 kStationFlowWeighter = 99;
constexpr qint16 kSegmentPoints = 1;
constexpr qint16 kSegmentFlowWeighting = 13;
// A longer ShortDesc from the definition table is cut to this many characters when it is written
// as a history point's tag.
constexpr int kTagLength = 10;

// Captions shown until UpdateLiquidMeterTags replaces them with a meter's tag and segment. The
// constructor takes one for each of the kMeterOptions options, so the array must hold at least
// that many.
const char* const kMeterCaptions[] = {"Liquid Meter #1", "Liquid Meter #2", "Liquid Meter #3",
                                      "Liquid Meter #4", "Liquid Meter #5", "Liquid Meter #6"};
// The index of the option chosen here is kept as the HistoryType selection and picks the table of
// the same index in kHistoryTables. The two arrays must stay in step, and CreateLiquidMeterHistory
// refuses an index outside 0 to 1.
const char* const kHistoryTypes[] = {"Basic history without composition",
                                     "Basic history with liquid component composition"};
const char* const kHistoryTables[] = {"tHistoryDefLiquidBasic_960L", "tHistoryDefLiquidBasicWithGasComp_960L"};
// Index 0 polls the segment and takes its first undefined point; index 1 also opens the list so
// that the user can pick another. startingPointClick relies on this order.
const char* const kStartingPoints[] = {"First Available", "Select Other..."};
// The index is the value itself: the number read from the station selects the option at that
// index, and the chosen index is written back to the station as text. Reordering the captions
// would therefore change what is configured.
const char* const kFlowWeighters[] = {"Indicated Quantity Accumulation", "Gross Volume Total Accumulation",
                                      "Gross Standard Volume Total Accumulation",
                                      "Net Standard Volume Total Accumulation", "Mass Total Accumulation"};

// The palette colour holds red in its low byte and blue in its third, the reverse of the usual hex
// notation. For example 0x00FF8040 gives red 0x40, green 0x80 and blue 0xFF, so the style sheet
// gets "#4080ff".
QString colorCss(qint32 color) {
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF).name();
}

// The whole number a value holds or its text reads as; none for anything else.
std::optional<qint64> numberIn(const ParameterValue& value) {
  if (const qint64* n = value.as<qint64>()) return *n;
  if (const float* f = value.as<float>()) {
    // The test comes before the rounding because llround has no defined result for a NaN, an
    // infinity or a number too large for its type. A float of 2.7 reads as 3.
    if (std::isfinite(*f) && std::abs(*f) < 1e9f) return std::llround(*f);
    return std::nullopt;
  }
  if (const double* d = value.as<double>()) {
    if (std::isfinite(*d) && std::abs(*d) < 1e9) return std::llround(*d);
    return std::nullopt;
  }
  if (const QString* t = value.as<QString>()) {
    double v = 0;
    // Text is cut toward zero where the floating-point branches round, so the text "2.7" reads as
    // 2.
    if (rt::isNumeric(t->trimmed(), &v)) return static_cast<qint64>(v);
  }
  return std::nullopt;
}

// This overload serves texts that are already at hand: the selections, list items, cached segment
// numbers and table fields. The callers that write treat an empty result as a missing choice or a
// bad row and stop before the first write.
std::optional<int> numberIn(const QString& text) {
  double v = 0;
  if (!rt::isNumeric(text.trimmed(), &v)) return std::nullopt;
  return static_cast<int>(v);
}

// A logged TLP that logs nothing: exactly 0,0,0 (a TLP of point type 10,
// logical 0, parameter 0 is a defined point).
bool undefinedTlp(const ParameterValue& value) {
  // A value that is neither a TLP record nor text falls through to false and so counts as defined;
  // the scan for a free starting point passes over it.
  if (const TLPRecord* t = value.as<TLPRecord>()) return t->PointType == 0 && t->Logical == 0 && t->Parameter == 0;
  if (const QString* text = value.as<QString>()) {
    QString compact = text->trimmed();
    // Blanks are taken out first so that "0, 0, 0" and "0,0,0" compare equal.
    compact.remove(QLatin1Char(' '));
    return compact == QLatin1String("0,0,0") || compact.compare(QLatin1String("Undefined"), Qt::CaseInsensitive) == 0;
  }
  return false;
}

// The point is numbered from one, while meters, stations and segments are held as logicals from
// zero, so callers add 1 to a logical: meter 0 is point 1. A null text leaves the entry without a
// value, as a read needs; a text that is not null, even one without characters, becomes a value to
// write.
ParameterEntry row(qint16 pointType, qint16 point, qint16 parameter, const QString& text = {}) {
  ParameterEntry e{{pointType, point, parameter}, {}};
  if (!text.isNull()) e.value = ParameterValue::text(text);
  return e;
}

}  // namespace

// Builds the controls of every page once; paging later just shows and hides frames. Labels share
// one index series across the frames: 0 and 1 are the title and description in the band, 2 the
// densitometer line on the meter page, and 3 the status under the progress bar.
frmLiquidHistoryWizard::frmLiquidHistoryWizard() : ui::Form(win::frmLiquidHistoryWizard.toString()) {
  setCaption(QStringLiteral("Liquid Meter History Configuration Wizard"));
  setMinimumWidth(ui::twipsToPixels(7200));

  // The header band: the page title and its description in white.
  ui::Frame& band = beginFrame(QStringLiteral("Picture_Header"));
  // The object name ties the style sheet to this one group box. A plain QGroupBox rule would also
  // reach group boxes nested inside it.
  band.groupBox()->setObjectName(QStringLiteral("band"));
  band.groupBox()->setFlat(true);
  band.groupBox()->setStyleSheet(QStringLiteral("QGroupBox#band { border: none; margin-top: 0; padding-top: 0; "
                                                "background-color: %1; }")
                                     .arg(colorCss(HalvorneColorPalette::GetPaletteColor(0))));
  band.widget()->setFixedHeight(ui::twipsToPixels(1500));
  for (int i = 0; i < 2; ++i) {
    ui::Label& l = addLabel(QStringLiteral("Label"), i);
    l.label()->setStyleSheet(i == 0 ? QStringLiteral("color: #ffffff; font-weight: bold;")
                                    : QStringLiteral("color: #ffffff;"));
    l.label()->setWordWrap(true);
  }
  end();
  ui::Label& separator = addLabel(QStringLiteral("Label_Separator"));
  separator.label()->setFixedHeight(ui::twipsToPixels(53));
  separator.label()->setFrameShape(QFrame::HLine);

  // Leaves the frame open, so that controls added next land on that page. Each call needs a
  // matching end() before the next page is begun.
  auto page = [&](int index) {
    ui::Frame& f = beginFrame(QStringLiteral("Frame"), index);
    f.groupBox()->setFlat(true);
    f.groupBox()->setObjectName(QStringLiteral("page"));
    f.groupBox()->setStyleSheet(QStringLiteral("QGroupBox#page { border: none; margin-top: 0; padding-top: 0; }"));
    return &f;
  };
  page(0);
  for (int i = 0; i < kMeterOptions; ++i) {
    ui::OptionButton& o = addOptionButton(QStringLiteral("OptionButton_MeterNum"), i, {}, QString::fromLatin1(kMeterCaptions[i]));
    // The index is captured by value because the click comes long after the loop variable is gone.
    o.Click = [this, i] { meterClick(i); };
  }
  ui::Label& densitometerLine = addLabel(QStringLiteral("Label"), 2);
  densitometerLine.label()->setAutoFillBackground(true);
  end();
  page(1);
  for (int i = 0; i < 2; ++i) {
    ui::OptionButton& o =
        addOptionButton(QStringLiteral("OptionButton_HistoryType"), i, {}, QString::fromLatin1(kHistoryTypes[i]));
    o.Click = [this, i] { historyTypeClick(i); };
  }
  end();
  page(2);
  for (int i = 0; i < 2; ++i) {
    ui::OptionButton& o = addOptionButton(QStringLiteral("OptionButton_StartingHistoryPoint"), i, {},
                                          QString::fromLatin1(kStartingPoints[i]));
    o.Click = [this, i] { startingPointClick(i); };
  }
  ui::TextBox& status = addTextBox(QStringLiteral("TextBox_StartingHistoryPoint"));
  status.setLocked(true);
  status.setBackColor(ui::kColorButtonFace);
  ui::ListView& list = addListView(QStringLiteral("ListView"));
  // The first column is the item's own text and holds the bare point number. listItemClick and
  // CreateLiquidMeterHistory read it back as a number, so nothing else may be put there.
  list.ColumnHeaders.Add(QStringLiteral("Point #"), 700);
  list.ColumnHeaders.Add(QStringLiteral("History Log Point"), 2600);
  list.treeWidget()->setMinimumHeight(ui::twipsToPixels(2800));
  list.ItemClick = [this](ui::ListItem item) { listItemClick(item.Text()); };
  end();
  page(3);
  for (int i = 0; i < 5; ++i) {
    ui::OptionButton& o =
        addOptionButton(QStringLiteral("OptionButton_FlowWeighter"), i, {}, QString::fromLatin1(kFlowWeighters[i]));
    o.Click = [this, i] { flowWeighterClick(i); };
  }
  end();
  page(4);
  addProgressBar(QStringLiteral("ProgressBar")).widget()->setMinimumWidth(ui::twipsToPixels(5400));
  addLabel(QStringLiteral("Label"), 3);
  end();

  beginRow(true);
  // The order in this table is the order on screen; the constants give the control indexes, by
  // which commandClick tells the buttons apart.
  const std::pair<int, const char*> buttons[] = {
      {kButtonUndefine, "Undefine Points"}, {kButtonPrevious, "Previous"}, {kButtonNext, "Next"}, {kButtonCancel, "Cancel"}};
  for (const auto& [index, caption] : buttons) {
    ui::CommandButton& b = addCommandButton(QStringLiteral("CommandButton"), index, QString::fromLatin1(caption));
    b.widget()->setMinimumWidth(ui::twipsToPixels(1215));
    // The capture is written as index = index because a structured binding cannot be captured by
    // its bare name before C++20.
    b.Click = [this, index = index] { commandClick(index); };
  }
  end();

  // The operation is held by a shared pointer so that a run can keep it alive after the window is
  // gone. The owner check lets the operation find out that its form no longer exists.
  operation_ = std::make_shared<app::LongOperation>();
  operation_->setOwnerCheck([self = ui::FormRef<frmLiquidHistoryWizard>(this)] { return static_cast<bool>(self); });
  // The band and the separator run across the whole window, whichever page is shown.
  // So do the page's title and description inside the band, which would
  // otherwise wrap within its first column.
  for (QWidget* across : {band.widget(), static_cast<QWidget*>(separator.label()),
                          static_cast<QWidget*>(Label(0).label()), static_cast<QWidget*>(Label(1).label())}) {
    auto* grid = qobject_cast<QGridLayout*>(across->parentWidget() ? across->parentWidget()->layout() : nullptr);
    const int at = grid ? grid->indexOf(across) : -1;
    if (at < 0) continue;
    int row = 0, column = 0, rows = 0, columns = 0;
    // The widget's row must be read before it is taken out of the grid, since it goes back into
    // the same row. The column span of -1 stretches it to the grid's last column.
    grid->getItemPosition(at, &row, &column, &rows, &columns);
    grid->removeWidget(across);
    grid->addWidget(across, row, 0, 1, -1);
  }

  // Only the page shown takes the window's spare height (see showPage), so its
  // options are not left below the empty rows of the hidden pages.
  for (int i = 0; i <= kPageConfigure; ++i) {
    QWidget* frame = Frame(i).widget();
    auto* grid = qobject_cast<QGridLayout*>(frame->parentWidget() ? frame->parentWidget()->layout() : nullptr);
    const int at = grid ? grid->indexOf(frame) : -1;
    if (at < 0) continue;
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(at, &row, &column, &rows, &columns);
    // ShowPage uses these rows to move the stretch factor to the page on show. A frame that does
    // not sit in a grid is skipped above and its row is not recorded.
    pageRows_[i] = row;
  }

  Form_QueryUnload = [this](bool& cancel, int) {
    // A running Create or Undefine stops after the write under way; the close
    // is carried out then.
    if (operation_->busy()) {
      // Refusing the close here is half of the work: closeIfAsked unloads the form once the run
      // has returned to commandClick.
      closeAfterRun_ = true;
      operation_->cancel();
      cancel = true;
      return;
    }
    // A close already settled by cancelClick or closeIfAsked keeps the UserCancelled value they
    // set and is not questioned a second time.
    if (cancelConfirmed_ || currentPage_ == kPageComplete) return;
    if ((currentPage_ == kPageHistoryType || currentPage_ == kPageStart) && !ConfirmCancel()) {
      cancel = true;
      return;
    }
    // Closed before the end, as by Cancel: the history point form reads its
    // rows again only when a write went out.
    cancelConfirmed_ = true;
    // runWrote_ still tells about the latest run. After an Undefine that wrote and went back to
    // the meter page, closing the window gives UserCancelled false, and the opener learns that
    // rows have changed.
    UserCancelled = !runWrote_;
  };
  // The opener gets its result before the view is released and the maps are emptied. Once
  // ParentView is reset, config() returns null and every look-up comes back empty.
  Form_Unload = [this](bool&) {
    if (Closed) Closed(UserCancelled, SegmentWasUndefined);
    ParentView.reset();
    selections_.clear();
    meterSegments_.clear();
  };
}

// This accessor and those below find their control by name and index at each call. A name changed
// in the constructor must be changed here as well.
ui::CommandButton& frmLiquidHistoryWizard::CommandButton(int index) const {
  return control<ui::CommandButton>(QStringLiteral("CommandButton"), index);
}
ui::OptionButton& frmLiquidHistoryWizard::OptionButton_MeterNum(int index) const {
  return control<ui::OptionButton>(QStringLiteral("OptionButton_MeterNum"), index);
}
ui::OptionButton& frmLiquidHistoryWizard::OptionButton_HistoryType(int index) const {
  return control<ui::OptionButton>(QStringLiteral("OptionButton_HistoryType"), index);
}
ui::OptionButton& frmLiquidHistoryWizard::OptionButton_StartingHistoryPoint(int index) const {
  return control<ui::OptionButton>(QStringLiteral("OptionButton_StartingHistoryPoint"), index);
}
ui::OptionButton& frmLiquidHistoryWizard::OptionButton_FlowWeighter(int index) const {
  return control<ui::OptionButton>(QStringLiteral("OptionButton_FlowWeighter"), index);
}
ui::Label& frmLiquidHistoryWizard::Label(int index) const { return control<ui::Label>(QStringLiteral("Label"), index); }
ui::Frame& frmLiquidHistoryWizard::Frame(int index) const { return control<ui::Frame>(QStringLiteral("Frame"), index); }
ui::TextBox& frmLiquidHistoryWizard::TextBox_StartingHistoryPoint() const {
  return control<ui::TextBox>(QStringLiteral("TextBox_StartingHistoryPoint"));
}
ui::ListView& frmLiquidHistoryWizard::ListView() const { return control<ui::ListView>(QStringLiteral("ListView")); }
ui::ProgressBar& frmLiquidHistoryWizard::ProgressBar() const {
  return control<ui::ProgressBar>(QStringLiteral("ProgressBar"));
}

ConfigSource* frmLiquidHistoryWizard::config() const { return ParentView ? ParentView->Config() : nullptr; }

// Counts come from the wizard's own view, whichever view is active.
qint16 frmLiquidHistoryWizard::numPoints(qint16 pointType) const {
  // Without a view the count is 0, which disables every meter option and makes lookUpLogical
  // refuse any logical.
  ConfigSource* c = config();
  return c ? c->NumPoints(pointType, true) : 0;
}

void frmLiquidHistoryWizard::reportError(const QString& source, const rt::Error& e, bool withName) const {
  QString text;
  if (withName) text = ui::appTitle() + QStringLiteral(".") + Name() + kCrLf;
  text += QStringLiteral("Error # ") + QString::number(e.number()) + kCrLf + QStringLiteral("  Generated by ") + source +
          kCrLf + QStringLiteral("  Description: ") + e.description();
  ui::msgBox(text, ui::Buttons::OK, ui::Icon::Critical);
}

// An empty result stands for three cases: no configuration source, a failed read, and a read that
// succeeded but marked this one entry as failed. A caller that gets a value can use it without
// asking about any of them.
std::optional<ParameterValue> frmLiquidHistoryWizard::readOne(qint16 pointType, qint16 point, qint16 parameter) {
  ConfigSource* c = config();
  if (!c) return std::nullopt;
  ParameterList list{row(pointType, point, parameter)};
  if (FormFuncs::tellReadFailure(c->ReadValues(list)) != 0 || list[0].value.isReadFailed()) return std::nullopt;
  return list[0].value;
}

void frmLiquidHistoryWizard::ShowTheForm() {
  // The pattern used throughout this class: message boxes, device reads and event processing can
  // let the window be closed and destroyed. The reference then tests false, and no member may be
  // touched after that.
  ui::FormRef<frmLiquidHistoryWizard> self(this);
  try {
    ui::setMousePointer(*this, ui::MousePointer::Hourglass);
    ProgressBar().setMin(0);
    Label(3).setCaption({});
    currentPage_ = kPageMeter;
    goingBack_ = false;
    StartWizard();
    if (!self) return;
    ui::setMousePointer(*this, ui::MousePointer::Default);
    Show(true);
  } catch (const rt::Error& e) {
    reportError(QStringLiteral("ShowTheForm"), e, false);
  }
  if (self) ui::setMousePointer(*this, ui::MousePointer::Default);
}

void frmLiquidHistoryWizard::StartWizard() {
  // The choices of an earlier round must go, because CreateLiquidMeterHistory takes whatever
  // stands in this map. The history type, for example, would otherwise carry over to the next
  // meter.
  selections_.clear();
  currentPage_ = kPageMeter;
  Label(2).setCaption({});
  Label(2).label()->setStyleSheet({});
  // SetPageButtons leaves this button alone on the meter page unless the user came back to it. It
  // is put out here and stays so until meterClick has a meter to undefine.
  CommandButton(kButtonUndefine).setEnabled(false);
  showPage();
}

void frmLiquidHistoryWizard::showPage() {
  ui::FormRef<frmLiquidHistoryWizard> self(this);
  // ShowPage has to run before SetPageButtons: on the flow weighting page it reads the station's
  // value and records it, and the Create button is enabled by the presence of that record.
  ShowPage();
  if (!self) return;
  SetPageTitle();
  SetPageButtons();
}

void frmLiquidHistoryWizard::ShowPage() {
  ui::FormRef<frmLiquidHistoryWizard> self(this);
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  // The completion page has no frame of its own, so when it is current this loop hides all the
  // frames and leaves just the band and the buttons.
  for (int i = 0; i <= kPageConfigure; ++i) Frame(i).setVisible(i == currentPage_);
  if (auto* grid = qobject_cast<QGridLayout*>(Frame(0).widget()->parentWidget()
                                                  ? Frame(0).widget()->parentWidget()->layout()
                                                  : nullptr)) {
    for (int i = 0; i <= kPageConfigure; ++i)
      if (pageRows_[i] >= 0) grid->setRowStretch(pageRows_[i], i == currentPage_ ? 1 : 0);
  }
  switch (currentPage_) {
    case kPageMeter:
      // Going back keeps the earlier choice visible; coming forward or starting over begins with
      // no option chosen.
      if (!goingBack_)
        for (int i = 0; i < kMeterOptions; ++i) OptionButton_MeterNum(i).setValue(false);
      // Runs whenever this page is shown, in both directions. Besides the captions it refreshes
      // meterSegments_, from which CreateLiquidMeterHistory takes the segment it writes to.
      UpdateLiquidMeterTags();
      break;
    case kPageHistoryType:
      if (!goingBack_)
        for (int i = 0; i < 2; ++i) OptionButton_HistoryType(i).setValue(false);
      break;
    case kPageStart:
      // Cleared in both directions, so the next click on either starting option polls the segment
      // anew, even if the rows from before are still listed.
      historyListLoaded_ = false;
      if (!goingBack_) {
        ListView().ListItems.Clear();
        TextBox_StartingHistoryPoint().setText({});
        TextBox_StartingHistoryPoint().setVisible(false);
        for (int i = 0; i < 2; ++i) OptionButton_StartingHistoryPoint(i).setValue(false);
      }
      break;
    case kPageFlowWeight: {
      // This page starts afresh in either direction, since its preset comes from the station of
      // the meter now chosen and not from an earlier visit.
      for (int i = 0; i < 5; ++i) OptionButton_FlowWeighter(i).setValue(false);
      selections_.erase(QStringLiteral("FlowWeighterType"));
      qint16 value = 0;
      if (auto meter = selections_.find(QStringLiteral("MeterNumber")); meter != selections_.end()) {
        const qint16 station = GetStationLogical(static_cast<qint16>(meter->second.toInt()));
        if (!self) return;
        // A failed look-up gives -1 here, whether of the station or of its value. No option is
        // then preset, and Create waits for the user to pick one.
        value = station < 0 ? qint16(-1) : GetAssociatedFlowWeighterValue(station);
        if (!self) return;
      }
      // A value the station does not hold (or could not give) selects no option.
      if (value >= 0 && value < 5) {
        OptionButton_FlowWeighter(value).setValue(true);
        // Records the preset as if it had been clicked. A station that holds 2 shows "Gross
        // Standard Volume Total Accumulation", stores "2", and the same 2 is written back if the
        // user changes nothing.
        flowWeighterClick(value);
      }
      break;
    }
    default:
      break;
  }
  if (self) ui::setMousePointer(*this, ui::MousePointer::Default);
}

void frmLiquidHistoryWizard::SetPageTitle() {
  QString title, description;
  switch (currentPage_) {
    case kPageMeter:
      title = QStringLiteral("LIQUID METER RUN");
      description = QStringLiteral("Please select the liquid meter run for which to configure liquid history points.");
      break;
    case kPageHistoryType:
      title = QStringLiteral("HISTORY TYPE");
      description = QStringLiteral("Please choose which history type to configure for the device. "
                                   "Basic history does not include liquid composition.");
      break;
    case kPageStart:
      title = QStringLiteral("STARTING HISTORY POINT");
      description = QStringLiteral("Choose a starting history point to begin applying the history configuration.");
      break;
    case kPageFlowWeight:
      title = QStringLiteral("FLOW-WEIGHTED AVERAGE");
      description = QStringLiteral("[OPTIONAL] The Liquid Station Flow Weighted Average is shown below; you may "
                                   "change it now, or leave as-is.");
      break;
    case kPageConfigure:
      title = QStringLiteral("CONFIGURING HISTORY POINTS");
      description = QStringLiteral("The wizard is configuring history points.");
      break;
    case kPageComplete:
      title = QStringLiteral("LIQUID HISTORY WIZARD COMPLETE");
      description = QStringLiteral("Liquid Meter #") + QString::number(selectedMeter_ + 1) +
                    QStringLiteral(" wizard is complete. Click Start Over or Close.");
      break;
    default:
      break;
  }
  Label(0).setCaption(title);
  Label(1).setCaption(description);
}

void frmLiquidHistoryWizard::SetPageButtons() {
  ui::CommandButton& previous = CommandButton(kButtonPrevious);
  ui::CommandButton& next = CommandButton(kButtonNext);
  ui::CommandButton& cancel = CommandButton(kButtonCancel);
  ui::CommandButton& undefine = CommandButton(kButtonUndefine);
  switch (currentPage_) {
    case kPageMeter:
      previous.setEnabled(false);
      next.setCaption(QStringLiteral("Next"));
      // After Previous the chosen meter still stands, so Next is open at once. Otherwise it waits
      // for meterClick.
      next.setEnabled(goingBack_);
      cancel.setCaption(QStringLiteral("Close"));
      if (goingBack_) undefine.setEnabled(true);
      break;
    case kPageHistoryType:
      previous.setEnabled(true);
      next.setCaption(QStringLiteral("Next"));
      next.setEnabled(false);
      cancel.setCaption(QStringLiteral("Cancel"));
      undefine.setEnabled(false);
      break;
    case kPageStart:
      previous.setEnabled(true);
      next.setCaption(QStringLiteral("Next"));
      next.setEnabled(goingBack_);
      cancel.setCaption(QStringLiteral("Cancel"));
      undefine.setEnabled(false);
      break;
    case kPageFlowWeight:
      previous.setEnabled(true);
      next.setCaption(QStringLiteral("Create"));
      // Create needs a flow weighting: the station's, or one the user picks.
      next.setEnabled(selections_.count(QStringLiteral("FlowWeighterType")) > 0);
      cancel.setCaption(QStringLiteral("Cancel"));
      undefine.setEnabled(false);
      break;
    case kPageConfigure:
      previous.setEnabled(false);
      next.setCaption(QStringLiteral("Create"));
      next.setEnabled(false);
      cancel.setCaption(QStringLiteral("Cancel"));
      undefine.setEnabled(false);
      break;
    case kPageComplete:
      previous.setEnabled(false);
      next.setCaption(QStringLiteral("Start Over"));
      next.setEnabled(true);
      cancel.setCaption(QStringLiteral("Close"));
      undefine.setEnabled(false);
      break;
    default:
      // A page number outside the known ones starts the wizard over. StartWizard calls this method
      // again through showPage, and that ends the recursion because the meter page has its own
      // case.
      StartWizard();
      break;
  }
}

void frmLiquidHistoryWizard::UpdateLiquidMeterTags() {
  ui::FormRef<frmLiquidHistoryWizard> self(this);
  // While this is set, meterClick, startingPointClick and the Next, Previous and Undefine buttons
  // do nothing, so a click that arrives during the read cannot start a second one.
  IsBusy = true;
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  try {
    const int n = std::max<int>(0, numPoints(kMeterType));
    // The wizard offers six meters; options without a meter stay as designed and cannot be chosen.
    for (int k = 0; k < kMeterOptions; ++k) OptionButton_MeterNum(k).setEnabled(k < n);
    ConfigSource* c = config();
    if (n > 0 && c) {
      ParameterList list;
      // One read fetches both values of each meter: first the n tags, then the n segment numbers.
      // With three meters, the second meter's tag is entry 1 and its segment is entry 4.
      for (int k = 0; k < n; ++k) list.push_back(row(kMeterType, static_cast<qint16>(k + 1), 0));
      for (int k = 0; k < n; ++k) list.push_back(row(kMeterType, static_cast<qint16>(k + 1), kMeterSegment));
      if (FormFuncs::tellReadFailure(c->ReadValues(list)) == 0) {
        if (!self) return;
        // Emptied after a successful read and not before, so a failed refresh leaves the segment
        // numbers of the last good one in place.
        meterSegments_.clear();
        for (int k = 0; k < n; ++k) {
          const QString tag = c->ValueText(list[static_cast<std::size_t>(k)]).trimmed();
          const QString segment = c->ValueText(list[static_cast<std::size_t>(n + k)]).trimmed();
          // The key is the meter's logical from zero, the same number meterClick stores. Meters
          // beyond the six options are kept in the map too, though they have no caption to set.
          meterSegments_[k] = segment;
          if (k < kMeterOptions)
            OptionButton_MeterNum(k).setCaption(tag + QStringLiteral(" - History Segment: ") + segment);
        }
      } else {
        if (!self) return;
        ui::msgBox(QStringLiteral("Update Liquid Meter Tags FAILED."), ui::Buttons::OK, ui::Icon::Critical);
      }
    }
  } catch (const rt::Error& e) {
    reportError(QStringLiteral("UpdateLiquidMeterTags"), e);
  }
  if (!self) return;
  ui::setMousePointer(*this, ui::MousePointer::Default);
  IsBusy = false;
}

void frmLiquidHistoryWizard::commandClick(int index) {
  ui::FormRef<frmLiquidHistoryWizard> self(this);
  switch (index) {
    case kButtonCancel:
      cancelClick();
      return;
    case kButtonNext:
      // Checks both flags because they cover different work: operation_ a running Create or
      // Undefine, IsBusy a look-up or refresh.
      if (operation_->busy() || IsBusy) return;
      if (currentPage_ == kPageComplete) {
        StartWizard();
        return;
      }
      goingBack_ = false;
      // Each page leads to the next, and the flow weighting page falls through to the configuring
      // page, whose display starts the run below.
      currentPage_ = currentPage_ == kPageMeter ? kPageHistoryType
                     : currentPage_ == kPageHistoryType ? kPageStart
                     : currentPage_ == kPageStart       ? kPageFlowWeight
                                                        : kPageConfigure;
      if (currentPage_ == kPageConfigure) {
        // The page is shown before the run so that its progress bar and status line are visible
        // while points are written.
        showPage();
        if (!self) return;
        const bool ok = runOperation([this](app::LongOperation& run) { return CreateLiquidMeterHistory(run); });
        if (!self) return;
        // unfit_ and fitted_ are set by CreateLiquidMeterHistory. A run that filled the segment
        // but had definitions left over returns success, and these counts separate it from a
        // complete one.
        if (ok && unfit_ > 0) {
          // Proceeding on a short segment: say what did not fit rather than plain success.
          UserCancelled = false;
          ui::msgBox(QStringLiteral("The history points for this meter were configured only in part.") + kCrLf + kCrLf +
                         QStringLiteral("%1 history point definitions were written; %2 did not fit in the segment.")
                             .arg(fitted_)
                             .arg(unfit_),
                     ui::Buttons::OK, ui::Icon::Warning);
        } else if (ok) {
          UserCancelled = false;
          ui::msgBox(QStringLiteral("The history points for this meter were successfully configured."),
                     ui::Buttons::OK, ui::Icon::Information);
        } else {
          ui::msgBox(QStringLiteral("The history points for this meter were not successfully configured.") + kCrLf +
                         kCrLf + QStringLiteral("Please try again."),
                     ui::Buttons::OK, ui::Icon::Critical);
        }
        if (!self) return;
        currentPage_ = kPageComplete;
      }
      showPage();
      // A Cancel or a window close during the run was just noted at the time. It is carried out
      // here, after the result message and with the run over.
      if (self) closeIfAsked();
      return;
    case kButtonPrevious:
      if (operation_->busy() || IsBusy) return;
      // Makes ShowPage and SetPageButtons keep what the user chose earlier. It has to be set
      // before showPage.
      goingBack_ = true;
      if (currentPage_ == kPageStart) historyListLoaded_ = false;
      currentPage_ = currentPage_ == kPageHistoryType ? kPageMeter
                     : currentPage_ == kPageStart     ? kPageHistoryType
                                                      : kPageStart;
      showPage();
      return;
    case kButtonUndefine: {
      if (operation_->busy() || IsBusy) return;
      if (ui::msgBox(QStringLiteral("Are you sure you want to undefine the history points for this meter?"),
                     ui::Buttons::OKCancel, ui::Icon::Question) != ui::Answer::OK)
        return;
      if (!self) return;
      goingBack_ = false;
      // Undefining borrows the configuring page for its progress bar; there is no page of its own
      // for it.
      currentPage_ = kPageConfigure;
      showPage();
      if (!self) return;
      const bool ok = runOperation([this](app::LongOperation& run) {
        return UndefineMeterHistory(static_cast<qint16>(selectedMeter_), run);
      });
      if (!self) return;
      const QString meter = QString::number(selectedMeter_ + 1);
      if (ok) {
        ui::msgBox(QStringLiteral("The history points for meter ") + meter + QStringLiteral(" were successfully undefined."),
                   ui::Buttons::OK, ui::Icon::Information);
        // Handed to the opener through Closed when the window goes.
        SegmentWasUndefined = true;
      } else {
        ui::msgBox(QStringLiteral("The history points for meter ") + meter +
                       QStringLiteral(" were NOT successfully undefined."),
                   ui::Buttons::OK, ui::Icon::Critical);
      }
      if (!self) return;
      StartWizard();
      if (self) closeIfAsked();
      return;
    }
    default:
      return;
  }
}

bool frmLiquidHistoryWizard::ConfirmCancel() {
  return ui::msgBox(QStringLiteral("Are you sure you want to cancel?"), ui::Buttons::OKCancel, ui::Icon::Question) ==
         ui::Answer::OK;
}

bool frmLiquidHistoryWizard::runOperation(const std::function<bool(app::LongOperation&)>& body) {
  // The local copy keeps the operation alive until the body has returned, even if the form that
  // owns operation_ is destroyed meanwhile.
  const std::shared_ptr<app::LongOperation> operation = operation_;
  app::LongOperationRun run(*operation);
  if (!run.started()) return false;
  // The flags are reset after the started() test, so a start that is refused leaves those of the
  // run in progress untouched. From here on runWrote_ speaks for this run alone.
  closeAfterRun_ = false;
  runWrote_ = false;
  return body(*operation);
}

void frmLiquidHistoryWizard::closeIfAsked() {
  if (!closeAfterRun_) return;
  closeAfterRun_ = false;
  // A cancel that stopped a run: the wizard did something when a write of the
  // run went out, and the history point form then reads its rows again.
  cancelConfirmed_ = true;
  UserCancelled = !runWrote_;
  SegmentWasUndefined = false;
  Unload();
}

// Defining and undefining write: refused in the operation itself for a user
// who may only read, whatever enabled the button.
bool frmLiquidHistoryWizard::refusesWrite() {
  if (!mReadOnly) return false;
  ui::msgBox(QStringLiteral("A read-only user may not define or undefine history points."), ui::Buttons::OK,
             ui::Icon::Warning);
  return true;
}

void frmLiquidHistoryWizard::cancelClick() {
  // A cancel during Create or Undefine waits for the write under way; the
  // run then stops and the window closes.
  if (operation_->busy()) {
    closeAfterRun_ = true;
    operation_->cancel();
    CommandButton(kButtonCancel).setEnabled(false);
    return;
  }
  // On the first page the button reads Close and nothing has been set up yet, so no confirmation
  // is asked.
  if (currentPage_ == kPageMeter) {
    UserCancelled = true;
    Unload();
    return;
  }
  if (currentPage_ == kPageComplete) {
    UserCancelled = false;
    Unload();
    return;
  }
  ui::FormRef<frmLiquidHistoryWizard> self(this);
  const bool confirmed = ConfirmCancel();
  if (!self) return;
  SegmentWasUndefined = false;
  if (confirmed) {
    cancelConfirmed_ = true;
    UserCancelled = true;
    Unload();
  }
}

void frmLiquidHistoryWizard::meterClick(int index) {
  if (IsBusy || operation_->busy()) return;
  ui::FormRef<frmLiquidHistoryWizard> self(this);
  // The logical from zero is stored; captions and device points add 1 to it. Clicking "Liquid
  // Meter #3" stores "2" and reads point 3.
  selections_[QStringLiteral("MeterNumber")] = QString::number(index);
  const qint16 densitometer = GetMeterDensityLogical(static_cast<qint16>(index));
  if (!self) return;
  // The look-up gives -1 both for a meter without a densitometer and for one that could not be
  // read. Either way the densitometer rows of the definition table are left out when the history
  // is created.
  densitometerFound_ = densitometer != -1;
  ui::Label& line = Label(2);
  line.setCaption(densitometerFound_ ? QStringLiteral("Densitometer history points will be configured.")
                                     : QStringLiteral("Densitometer history points will NOT be configured."));
  line.label()->setStyleSheet(QStringLiteral("background-color: %1;")
                                  .arg(colorCss(HalvorneColorPalette::GetPaletteColor(densitometerFound_ ? 2 : 4))));
  CommandButton(kButtonNext).setEnabled(true);
  CommandButton(kButtonUndefine).setEnabled(true);
  selectedMeter_ = index;
}

void frmLiquidHistoryWizard::historyTypeClick(int index) {
  selections_[QStringLiteral("HistoryType")] = QString::number(index);
  CommandButton(kButtonNext).setEnabled(true);
}

void frmLiquidHistoryWizard::flowWeighterClick(int index) {
  selections_[QStringLiteral("FlowWeighterType")] = QString::number(index);
  CommandButton(kButtonNext).setEnabled(true);
}

void frmLiquidHistoryWizard::listItemClick(const QString& text) {
  // A click on row 12 stores "1_StartAt_12". CreateLiquidMeterHistory tests just that this key
  // exists and takes the point number from the row selected in the list, so the two must be set
  // together.
  selections_[QStringLiteral("StartingHistoryPoint")] = QStringLiteral("1_StartAt_") + text;
  TextBox_StartingHistoryPoint().setText(QStringLiteral("Starting History Point: ") + text);
  CommandButton(kButtonNext).setEnabled(true);
}

void frmLiquidHistoryWizard::UpdateSegmentHistoryPointDefinition() {
  ui::FormRef<frmLiquidHistoryWizard> self(this);
  IsBusy = true;
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  // The list is filled with event processing between rows, so leaving the page or cancelling is
  // shut off until finish runs.
  CommandButton(kButtonPrevious).setEnabled(false);
  CommandButton(kButtonCancel).setEnabled(false);
  ListView().ListItems.Clear();
  // Every way out with the form still alive must call this, or the two buttons and IsBusy stay as
  // they were set above. It marks the list as loaded after a failure as well: Select Other then
  // does not poll again until the page is shown anew, while First Available polls at each click.
  auto finish = [&] {
    historyListLoaded_ = true;
    CommandButton(kButtonPrevious).setEnabled(true);
    CommandButton(kButtonCancel).setEnabled(true);
    ui::setMousePointer(*this, ui::MousePointer::Default);
    IsBusy = false;
  };
  const QString failed = QStringLiteral("Update Segment's History Point Definition FAILED.");
  try {
    const auto meterText = selections_.find(QStringLiteral("MeterNumber"));
    const int meter = meterText == selections_.end() ? 0 : numberIn(meterText->second).value_or(0);
    // The meter's segment is read from the device here instead of being taken from the numbers
    // cached on the meter page.
    const std::optional<ParameterValue> segmentValue = readOne(kMeterType, static_cast<qint16>(meter + 1), kMeterSegment);
    if (!self) return;
    const std::optional<qint64> segment = segmentValue ? numberIn(*segmentValue) : std::nullopt;
    if (!segment) {
      finish();
      return;
    }
    // Each history segment has a point type of its own for its history points. The segment's
    // settings, such as its number of points, lie in the segment type, at the segment number plus
    // 1.
    const qint16 pointType = KivSupport_960::GetHistorySegmentPointType(static_cast<qint16>(*segment));
    if (numPoints(pointType) <= 0) {
      ui::msgBox(QStringLiteral("Meter #") + QString::number(meter + 1) +
                     QStringLiteral(" does not associate with a History Segment with History Points."),
                 ui::Buttons::OK, ui::Icon::Information);
      if (!self) return;
      // finish comes before StartWizard because StartWizard runs its own busy period while it
      // refreshes the meter page. startingPointClick notices the changed page and ends its scan.
      finish();
      StartWizard();
      return;
    }
    const std::optional<ParameterValue> countValue = readOne(kSegmentType, static_cast<qint16>(*segment + 1), kSegmentPoints);
    if (!self) return;
    const std::optional<qint64> count = countValue ? numberIn(*countValue) : std::nullopt;
    ConfigSource* c = config();
    if (!count || !c) {
      ui::msgBox(failed);
      if (self) finish();
      return;
    }
    // Never past the points the segment's point type has.
    const int n = static_cast<int>(std::min<qint64>(*count, numPoints(pointType)));
    ParameterList list;
    // Parameter 2 of a history point is the TLP it logs, the same one CreateLiquidMeterHistory
    // writes. With the limit above, a segment set to 300 points of which the type has 200 reads
    // 200 entries.
    for (int i = 0; i < n; ++i) list.push_back(row(pointType, static_cast<qint16>(i + 1), 2));
    if (n > 0 && FormFuncs::tellReadFailure(c->ReadValues(list)) != 0) {
      if (!self) return;
      ui::msgBox(failed);
      if (self) finish();
      return;
    }
    if (!self) return;
    for (int i = 0; i < n; ++i) {
      ui::ListItem item = ListView().ListItems.Add(QString::number(i + 1));
      const ParameterEntry& entry = list[static_cast<std::size_t>(i)];
      // A logged TLP as its three numbers (type, logical, parameter), as the device gives it.
      const TLPRecord* logged = entry.value.as<TLPRecord>();
      const QString text = logged ? QStringLiteral("%1, %2, %3").arg(logged->PointType).arg(logged->Logical).arg(logged->Parameter)
                         : undefinedTlp(entry.value) ? QStringLiteral("0, 0, 0")
                                                     : c->ValueText(entry);
      item.setSubItems(1, text);
      // The scan reads the value itself, not the text shown.
      item.setTag(undefinedTlp(entry.value) ? QStringLiteral("undefined") : QString());
      // Keeps the window responding while a long segment is listed. The form may be closed in the
      // meantime, hence the test that follows.
      app::doEvents();
      if (!self) return;
    }
  } catch (const rt::Error& e) {
    reportError(QStringLiteral("UpdateSegmentHistoryPointDefinition"), e);
  }
  if (self) finish();
}

void frmLiquidHistoryWizard::startingPointClick(int index) {
  if (IsBusy || operation_->busy()) return;
  ui::FormRef<frmLiquidHistoryWizard> self(this);
  ui::TextBox& status = TextBox_StartingHistoryPoint();
  status.setVisible(true);
  // First Available must judge the segment as it is now and polls at each click. Select Other
  // polls just when the page has no list yet, so switching to it keeps the rows already read.
  if (index == 0 || !historyListLoaded_) {
    status.setText(QStringLiteral("Polling for History Point Configuration..."));
    UpdateSegmentHistoryPointDefinition();
    // The refresh may have sent the wizard back to the meter page, as it does for a meter whose
    // segment has no history points. Scanning would then act on a page no longer shown.
    if (!self || currentPage_ != kPageStart) return;
    bool found = false;
    ui::ListView& list = ListView();
    for (int i = 1; i <= list.ListItems.Count(); ++i) {
      ui::ListItem item = list.ListItems(i);
      // The tag was set from the value read and not from the text in the row. With points 1 to 4
      // defined and 5 undefined, the scan stops at 5, selects it and stores "0_StartAt_5" or
      // "1_StartAt_5" according to the option clicked.
      if (item.Tag() == QLatin1String("undefined")) {
        list.setSelectedItem(item);
        item.EnsureVisible();
        status.setText(QStringLiteral("Starting History Point: ") + item.Text());
        selections_[QStringLiteral("StartingHistoryPoint")] = QString::number(index) + QStringLiteral("_StartAt_") + item.Text();
        CommandButton(kButtonNext).setEnabled(true);
        found = true;
        break;
      }
      status.setText(QStringLiteral("Scanning Point ") + item.Text());
    }
    if (!found) status.setText(QStringLiteral("Unable to locate Undefined starting point"));
  }
  // With First Available the list is for viewing; with Select Other a click in it replaces the
  // point found by the scan.
  ListView().setEnabled(index == 1);
}

// ---- the look-ups ----

qint16 frmLiquidHistoryWizard::lookUp(qint16 pointType, qint16 point, qint16 parameter, const QString& source,
                                      const QString& failure) {
  // Reads one small number and gives -1 for every failure, each of them reported to the user here.
  // Callers can stop on -1 without a message of their own.
  ui::FormRef<frmLiquidHistoryWizard> self(this);
  IsBusy = true;
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  qint16 result = -1;
  const std::optional<ParameterValue> value = readOne(pointType, point, parameter);
  if (!self) return -1;
  const std::optional<qint64> n = value ? numberIn(*value) : std::nullopt;
  if (!value) {
    ui::msgBox(failure, ui::Buttons::OK, ui::Icon::Critical);
  } else if (n && *n >= 0 && *n <= 255) {
    // Accepts 0 to 255. A value of 256 is a number but out of range and is reported as Overflow;
    // text that is no number is reported as Type mismatch.
    result = static_cast<qint16>(*n);
  } else {
    // A value that is no number (or no logical, option or type a point can
    // hold) is reported, and the caller writes nothing with it.
    ConfigSource* c = config();
    ParameterEntry entry = row(pointType, point, parameter);
    entry.value = *value;
    const QString text = c ? c->ValueText(entry) : QString();
    reportError(source, rt::Error(n ? rt::kOverflow : rt::kTypeMismatch,
                                  QStringLiteral("%1 (the value \"%2\" of point type %3, point %4, parameter %5)")
                                      .arg(n ? QStringLiteral("Overflow") : QStringLiteral("Type mismatch"), text)
                                      .arg(pointType)
                                      .arg(point)
                                      .arg(parameter)));
    if (!self) return -1;
  }
  ui::setMousePointer(*this, ui::MousePointer::Default);
  IsBusy = false;
  return result;
}

qint16 frmLiquidHistoryWizard::lookUpLogical(qint16 of, qint16 pointType, qint16 point, qint16 parameter,
                                             const QString& source, const QString& failure) {
  ui::FormRef<frmLiquidHistoryWizard> self(this);
  const qint16 logical = lookUp(pointType, point, parameter, source, failure);
  // The failure has been reported by lookUp already, so this returns quietly.
  if (!self || logical < 0) return -1;
  // Logicals run from 0 to one below the number of points of the type named by "of". With four
  // stations, 3 is accepted and 4 is refused with the failure message.
  if (logical < numPoints(of)) return logical;
  ui::msgBox(failure, ui::Buttons::OK, ui::Icon::Critical);
  return -1;
}

namespace {
QString lostConnection(const char* text) {
  return QString::fromLatin1(text) + kCrLf + kCrLf + QStringLiteral("Lost connection.");
}
}  // namespace

qint16 frmLiquidHistoryWizard::GetStationLogical(qint16 meter) {
  return lookUpLogical(kStationType, kMeterType, static_cast<qint16>(meter + 1), kMeterStation,
                       QStringLiteral("GetStationLogical"),
                QStringLiteral("GetStationLogical FAILED"));
}
// Reads the same parameter as GetStationLogical; the two differ in the name and the text they
// report on failure.
qint16 frmLiquidHistoryWizard::GetAssociatedStationNumber(qint16 meter) {
  return lookUpLogical(kStationType, kMeterType, static_cast<qint16>(meter + 1), kMeterStation,
                       QStringLiteral("GetAssociatedStationNumber"),
                lostConnection("GetAssociatedStationNumber FAILED."));
}
qint16 frmLiquidHistoryWizard::GetAssociatedFlowWeighterValue(qint16 station) {
  return lookUp(kStationType, static_cast<qint16>(station + 1), kStationFlowWeighter, QStringLiteral("GetAssociatedFlowWeighterValue"),
                lostConnection("GetAssociatedFlowWeighterValue FAILED."));
}
qint16 frmLiquidHistoryWizard::GetMeterDensitometerOption(qint16 meter) {
  return lookUp(kMeterType, static_cast<qint16>(meter + 1), kMeterDensitometerOption, QStringLiteral("GetMeterDensitometerOption"),
                lostConnection("GetMeterDensitometerOption FAILED."));
}
qint16 frmLiquidHistoryWizard::GetStationDensitometerOption(qint16 station) {
  return lookUp(kStationType, static_cast<qint16>(station + 1), kStationDensitometerOption, QStringLiteral("GetStationDensitometerOption"),
                lostConnection("GetStationDensitometerOption FAILED."));
}
qint16 frmLiquidHistoryWizard::GetDensityLogical(qint16 station) {
  return lookUpLogical(kDensitometerType, kStationType, static_cast<qint16>(station + 1), kStationDensity,
                       QStringLiteral("GetDensityLogical"),
                lostConnection("GetDensityLogical FAILED."));
}

// Finds the densitometer in up to four reads: the meter's option, then either the meter's own
// densitometer or its station, the station's option and the station's densitometer. Meter 2 with
// option 0 on station 1 whose option is 1 ends with parameter 12 of station point 2. The result is
// a logical from zero, or -1.
qint16 frmLiquidHistoryWizard::GetMeterDensityLogical(qint16 meter) {
  ui::FormRef<frmLiquidHistoryWizard> self(this);
  IsBusy = true;
  qint16 result = -1;
  const qint16 option = GetMeterDensitometerOption(meter);
  if (!self) return -1;
  if (option == 1 || option == 2) {
    // The meter names its densitometer itself.
    result = lookUpLogical(kDensitometerType, kMeterType, static_cast<qint16>(meter + 1), kMeterDensitometer,
                           QStringLiteral("GetMeterDensityLogical"), lostConnection("GetMeterDensityLogical FAILED."));
  } else if (option == 0) {
    // The meter's station's densitometer serves it, where the station has one.
    const qint16 station = GetAssociatedStationNumber(meter);
    if (!self) return -1;
    // A station that could not be read is reported by its look-up, and nothing more is read.
    if (station >= 0) {
      const qint16 stationOption = GetStationDensitometerOption(station);
      if (!self) return -1;
      // Option 0 means the station has no densitometer, and -1 that the look-up failed and was
      // reported. Neither needs a message here, and the result stays -1.
      if (stationOption == 1) {
        result = GetDensityLogical(station);
      } else if (stationOption != 0 && stationOption != -1) {
        ui::msgBox(QStringLiteral("Invalid station densitometer option."), ui::Buttons::OK, ui::Icon::Critical);
      }
    }
  } else {
    ui::msgBox(QStringLiteral("Reading the density logical FAILED."), ui::Buttons::OK, ui::Icon::Critical);
  }
  if (!self) return result;
  ui::setMousePointer(*this, ui::MousePointer::Default);
  IsBusy = false;
  return result;
}

// ---- applying the definitions ----

void frmLiquidHistoryWizard::setStatus(const QString& text) { Label(3).setCaption(text); }

void frmLiquidHistoryWizard::step(int by) {
  ui::ProgressBar& bar = ProgressBar();
  // Clamped to the maximum, so a step too many cannot push the bar past its end.
  bar.setValue(std::min(bar.Max(), bar.Value() + by));
}

bool frmLiquidHistoryWizard::CreateLiquidMeterHistory(app::LongOperation& operation) {
  ui::FormRef<frmLiquidHistoryWizard> self(this);
  if (refusesWrite()) return false;
  IsBusy = true;
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  ui::ProgressBar& bar = ProgressBar();
  bar.setValue(bar.Min());
  bool ok = false;
  // The common way out while the form is alive: it fills the bar, releases the pointer and IsBusy,
  // and returns ok as it stands. Since ok starts false, any exit before the points are written
  // reports failure. Where the form is gone, the code returns false directly.
  auto end = [&] {
    if (!self) return false;
    ProgressBar().setValue(ProgressBar().Max());
    ui::setMousePointer(*this, ui::MousePointer::Default);
    IsBusy = false;
    return ok;
  };
  try {
    auto selection = [&](const char* key) -> std::optional<QString> {
      auto it = selections_.find(QString::fromLatin1(key));
      if (it == selections_.end()) return std::nullopt;
      return it->second;
    };
    const std::optional<QString> meterText = selection("MeterNumber");
    const std::optional<int> meter = meterText ? numberIn(*meterText) : std::nullopt;
    // The starting point is the text of the selected row; the stored selection just proves that a
    // choice was made on the starting page.
    ui::ListItem selected = ListView().SelectedItem();
    const std::optional<int> start =
        selection("StartingHistoryPoint") && selected.isValid() ? numberIn(selected.Text()) : std::nullopt;
    const std::optional<QString> historyType = selection("HistoryType");
    const std::optional<QString> flowWeighter = selection("FlowWeighterType");
    ConfigSource* c = config();
    // Everything the run depends on is required up front, so an incomplete set of choices ends it
    // before the device or the table is read.
    if (!meter || !start || !historyType || !flowWeighter || !c) return end();
    const qint16 m = static_cast<qint16>(*meter);
    const int first = start.value_or(1);
    const qint16 station = GetStationLogical(m);
    if (!self) return false;
    if (station == -1) return end();
    const int type = historyType->toInt();
    if (type < 0 || type > 1) return end();

    struct Definition {
      qint16 pointType, parameter;
      QString tag;
      qint16 archiveType, avgRateType;
    };
    // The whole table is read before the first write. A bad row at its end thus refuses the table
    // without leaving half a configuration behind, and the number of rows is known for the
    // progress bar.
    std::vector<Definition> rows;
    {
      db::Recordset rs;
      rs.Open(gcnKivDB(), QStringLiteral("SELECT * FROM ") + QString::fromLatin1(kHistoryTables[type]));
      auto field = [&](const char* name) { return rs.Fields(QString::fromLatin1(name)).Value(); };
      for (; !rs.Eof(); rs.MoveNext()) {
        const std::optional<int> parameter = numberIn(field("Parameter").text());
        const std::optional<int> archive = numberIn(field("ArchiveType").text());
        const std::optional<int> rate = numberIn(field("AvgRateType").text());
        const std::optional<int> logged = numberIn(field("PointType").text());
        // A row of a point type other than the densitometer's, the station's
        // or the meter's has no logical to log: the table is refused before
        // anything is written.
        if (!parameter || !archive || !rate || !logged ||
            (*logged != kDensitometerType && *logged != kStationType && *logged != kMeterType))
          return end();
        rows.push_back({static_cast<qint16>(*logged), static_cast<qint16>(*parameter),
                        field("ShortDesc").text(), static_cast<qint16>(*archive), static_cast<qint16>(*rate)});
      }
    }
    // Each row moves the bar by one whether it is written, left out or does not fit; the extra
    // unit is for the flow weighting. Twenty rows give a maximum of 21.
    bar.setMax(static_cast<int>(rows.size()) + 1);
    // Counts the points the run will really take: densitometer rows use none when the meter has no
    // densitometer.
    int needed = 0;
    for (const Definition& d : rows)
      if (d.pointType != kDensitometerType || densitometerFound_) ++needed;

    // The segment comes from the numbers read when the meter page was last shown. A meter missing
    // there, or one whose segment text is no number, ends the run unwritten.
    const auto segmentText = meterSegments_.find(m);
    const std::optional<int> segment = segmentText == meterSegments_.end() ? std::nullopt : numberIn(segmentText->second);
    if (!segment) return end();
    const qint16 pointType = KivSupport_960::GetHistorySegmentPointType(static_cast<qint16>(*segment));
    // A segment number no segment has gives no history points to define.
    if (pointType == 0) return end();
    const int available = numPoints(pointType);
    // The starting point itself is used, hence first - 1. Starting at 95 with 12 rows in a segment
    // of 100 points gives 106, so the user is asked; going on fills points 95 to 100 and leaves 6
    // rows unfitted.
    if (first - 1 + needed > available) {
      const QString question = QStringLiteral("Not enough history as been allocated after starting point ") +
                               QString::number(first) + QStringLiteral(" for segment ") + QString::number(*segment) +
                               QStringLiteral(".") + kCrLf + QStringLiteral("Proceeding will attempt to define as many ") +
                               QStringLiteral("history points as possible.") + kCrLf + kCrLf +
                               QStringLiteral("Proceed with history configuration?");
      if (ui::msgBox(question, ui::Buttons::OKCancel, ui::Icon::Question) != ui::Answer::OK) return end();
      if (!self) return false;
    }

    // The next point to write. It advances just for rows that are written, so a densitometer row
    // left out makes no gap in the run.
    int p = first;
    bool wrote = false;
    unfit_ = 0;
    fitted_ = 0;
    for (const Definition& d : rows) {
      if (d.pointType == kDensitometerType && !densitometerFound_) {
        step();
        continue;
      }
      // As many as the segment holds: nothing is written past its last point.
      if (p > available) {
        ++unfit_;
        step();
        continue;
      }
      // The TLP to log is built as text: point type, logical, parameter. The logical counts from
      // zero here, unlike the point numbers given to row(), so parameter 7 of the second meter is
      // "204,1,7".
      QString tlp = QString::number(d.pointType) + QStringLiteral(",");
      if (d.pointType == kDensitometerType) {
        const qint16 densitometer = GetMeterDensityLogical(m);
        if (!self) return false;
        // Ends the run at this row if the densitometer can no longer be found. Points written
        // before it stay as they are.
        if (densitometer == -1) return end();
        tlp += QString::number(densitometer) + QStringLiteral(",");
      } else if (d.pointType == kStationType) {
        tlp += QString::number(station) + QStringLiteral(",");
      } else if (d.pointType == kMeterType) {
        tlp += QString::number(m) + QStringLiteral(",");
      }
      tlp += QString::number(d.parameter);
      const qint16 point = static_cast<qint16>(p);
      // One write carries the four parameters of a history point: 2 the logged TLP, 1 the tag, 3
      // the archive type and 4 the averaging or rate type.
      ParameterList list{row(pointType, point, 2, tlp), row(pointType, point, 1, d.tag.left(kTagLength)),
                         row(pointType, point, 3, QString::number(d.archiveType)),
                         row(pointType, point, 4, QString::number(d.avgRateType))};
      setStatus(QStringLiteral("Configuring History Point #") + QString::number(p));
      ++p;
      // Set before the write and not after it, so that a write that fails, or during which the
      // window is closed, still counts as a possible change and the opener reads its rows again.
      runWrote_ = true;
      const qint16 result = FormFuncs::tellWriteFailure(c->WriteValues(list));
      if (!self) return false;
      // The run stops at the first point that fails. There is no rollback: the points before it
      // keep their new definitions.
      if (result != 0) {
        const QString failed = QStringLiteral("Create Liquid Meter History FAILED.");
        setStatus(failed);
        ui::msgBox(failed + kCrLf + kCrLf + QStringLiteral("History point #") + QString::number(point) +
                       QStringLiteral(" of segment ") + QString::number(*segment) +
                       QStringLiteral(" could not be written."),
                   ui::Buttons::OK, ui::Icon::Critical);
        return end();
      }
      wrote = true;
      ++fitted_;
      step();
      // A Cancel meanwhile stops the run after this write.
      if (!operation.yield()) {
        // yield also gives false when the form has gone, so this test must come before any use of
        // a control.
        if (!self) return false;
        setStatus(QStringLiteral("Create Liquid Meter History FAILED."));
        return end();
      }
    }
    // A table that defines nothing for this meter writes no flow weighting either.
    ok = wrote;
    setStatus(QStringLiteral("Configuring Flow Weight option."));
    // A Cancel that came with the last row's write: the flow weighting is left as it was.
    if (ok && !operation.goOn()) {
      ok = false;
      setStatus(QStringLiteral("Create Liquid Meter History FAILED."));
      return end();
    }
    if (ok) {
      // Points the segment's flow weighting at the chosen meter. For the first meter the value is
      // "204,0,252", written to the segment's own point, which is the segment number plus 1.
      ParameterList weighting{row(kSegmentType, static_cast<qint16>(*segment + 1), kSegmentFlowWeighting,
                                  QStringLiteral("204,") + QString::number(m) + QStringLiteral(",") +
                                      QString::number(kMeterFlowWeighting))};
      runWrote_ = true;
      ok = FormFuncs::tellWriteFailure(c->WriteValues(weighting)) == 0;
      if (!self) return false;
    }
    if (ok) {
      // The station is looked up again just before it is written to, after a run that may have
      // taken a while. A station that cannot be found makes the whole run a failure, although the
      // points are already written.
      const qint16 station2 = GetStationLogical(m);
      if (!self) return false;
      ok = station2 >= 0;
      if (ok) {
        // The text is the option index, "0" to "4". The setting belongs to the station, so it
        // applies to every meter on that station and not just to this one.
        ParameterList weighter{row(kStationType, static_cast<qint16>(station2 + 1), kStationFlowWeighter, *flowWeighter)};
        runWrote_ = true;
        ok = FormFuncs::tellWriteFailure(c->WriteValues(weighter)) == 0;
        if (!self) return false;
      }
    }
    if (ok) {
      setStatus(QStringLiteral("Liquid meter #") + QString::number(m + 1) +
                QStringLiteral(" history point configuration SUCCESS"));
      // The last unit of the bar, the one added to the number of rows.
      step();
    } else {
      // Reached when no row was written at all, or when one of the two flow weighting writes or
      // the station look-up failed.
      const QString failed = QStringLiteral("Create Liquid Meter History FAILED.");
      ui::msgBox(failed, ui::Buttons::OK, ui::Icon::Critical);
      if (!self) return false;
      setStatus(failed);
    }
  } catch (const rt::Error& e) {
    ok = false;
    reportError(QStringLiteral("CreateLiquidMeterHistory"), e);
  }
  return end();
}

bool frmLiquidHistoryWizard::UndefineMeterHistory(qint16 meter, app::LongOperation& operation) {
  ui::FormRef<frmLiquidHistoryWizard> self(this);
  if (refusesWrite()) return false;
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  ui::ProgressBar& bar = ProgressBar();
  bar.setValue(bar.Min());
  bool ok = false;
  try {
    ConfigSource* c = config();
    // The segment and its size from a fresh read of the wizard's own view.
    const std::optional<ParameterValue> segmentValue = c ? readOne(kMeterType, static_cast<qint16>(meter + 1), kMeterSegment)
                                                         : std::nullopt;
    if (!self) return false;
    const std::optional<qint64> segment = segmentValue ? numberIn(*segmentValue) : std::nullopt;
    // Without a segment number the type becomes 0, the same as for a number no segment has, and ok
    // stays false.
    const qint16 pointType =
        segment ? KivSupport_960::GetHistorySegmentPointType(static_cast<qint16>(*segment)) : qint16(0);
    // A segment number no segment has is no segment without points: nothing
    // is undefined, and that is no success.
    if (segment && pointType != 0) {
      const int n = numPoints(pointType);
      // A real segment without history points has nothing to clear, which counts as success.
      if (n < 1) {
        ok = true;
      } else {
        // Four passes move the bar by n + 1 each and the flow weighting by one more: with 50
        // points, 4 times 51 plus 1 is 205, which equals 4 * 50 + 5.
        bar.setMax(4 * n + 5);
        // Parameter number and cleared value for each pass. The TLP 0,0,0 is what undefinedTlp
        // recognises, so a later scan finds these points free again.
        const std::pair<qint16, QString> clears[] = {
            {1, QString(QLatin1String(""))}, {2, QStringLiteral("0,0,0")}, {3, QStringLiteral("0")}, {4, QStringLiteral("0")}};
        ok = true;
        // Each pass clears one parameter on all points with a single write. A failure or a Cancel
        // between passes therefore leaves the whole segment partly cleared, not its first points
        // fully cleared.
        for (const auto& [parameter, value] : clears) {
          ParameterList list;
          // Covers every point of the meter's segment, not just those a run of this wizard
          // defined. Points set up there by other means are cleared too.
          for (int k = 1; k <= n; ++k) list.push_back(row(pointType, static_cast<qint16>(k), parameter, value));
          step(n);
          runWrote_ = true;
          ok = FormFuncs::tellWriteFailure(c->WriteValues(list)) == 0;
          if (!self) return false;
          step();
          // A Cancel meanwhile stops the run after this write.
          const bool goOn = operation.yield();
          if (!self) return false;
          // A cancelled run counts as unsuccessful even if its last write went through, and the
          // segment's flow weighting is then left alone.
          if (!goOn) ok = false;
          if (!ok) break;
        }
        // The flow weighting goes last, once all the points are cleared.
        if (ok) {
          ParameterList weighting{
              row(kSegmentType, static_cast<qint16>(*segment + 1), kSegmentFlowWeighting, QStringLiteral("0,0,0"))};
          runWrote_ = true;
          ok = FormFuncs::tellWriteFailure(c->WriteValues(weighting)) == 0;
          if (!self) return false;
          step();
        }
      }
    }
  } catch (const rt::Error& e) {
    ok = false;
    reportError(QStringLiteral("UndefineMeterHistory"), e);
  }
  if (!self) return false;
  ui::setMousePointer(*this, ui::MousePointer::Default);
  // Fills the bar on every outcome, since a failed or empty run leaves it short of its end.
  if (ProgressBar().Value() != ProgressBar().Max()) ProgressBar().setValue(ProgressBar().Max());
  return ok;
}
