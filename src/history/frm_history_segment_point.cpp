// The segment history point form: its tabs and the grid of the segment shown,
// the archive-type table of the device type and version, the lazy reads of
// the rows around the visible window, and the one write of every segment's
// edits.
#include "history/frm_history_segment_point.h"

#include "app/clock.h"
#include "app/timer.h"
#include "device/kiv_support_960.h"
#include "formkit/common_handlers.h"
#include "formkit/form_data.h"
#include "formkit/form_services.h"
#include "formkit/form_utils.h"
#include "history/frm_history_wizard.h"
#include "history/segment_point_rules.h"
#include "shell/registry.h"
#include "views/views.h"
#include "runtime/error.h"
#include "runtime/version_text.h"
#include "ui/controls.h"
#include "ui/grid.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "history/window_ids.h"
#include "formkit/write_failure.h"

#include "dictionary/device_types.h"
#include <QBoxLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QScreen>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The 3-D light system colour of the cells nobody edits.
constexpr quint32 kColor3DLight = 0x80000016;
constexpr int kCols = 7;
// The columns a save writes, in the order it writes them.
constexpr int kSavedCols[] = {1, 2, 4};

QString pendingKey(int s, int row, int col) {
  return QString::number(s) + QLatin1Char('.') + QString::number(row) + QLatin1Char('.') + QString::number(col);
}

}  // namespace

namespace {
// The widest the grid asks to be: its window then fits 1000 pixels with the buttons beside it.
constexpr int kGridWidestPixels = 640;
// The widest the window opens, and what its frame takes beside it on a 1000-pixel screen.
constexpr int kFrameAllowance = 40;
constexpr int kWidestOpening = 1000 - kFrameAllowance;
}  // namespace

const QString frmHistorySegmentPoint::kNotReadYet = QStringLiteral("    <<Not read yet.>>");

frmHistorySegmentPoint::frmHistorySegmentPoint()
    : HistoryPointGrid(win::frmHistorySegmentPoint.toString(), 125) {
  setCaption(QStringLiteral("History Segment Point Configuration"));
  TextOverlay().setMaxLength(kDescriptionLength);

  // The segments' tabs stand over the grid.
  QVBoxLayout& column = gridColumn();
  tabs_ = new QTabBar(column.parentWidget());
  tabs_->setObjectName(QStringLiteral("SSTab"));
  tabs_->setExpanding(false);
  // A caption is read whole; tabs past the window's width scroll.
  tabs_->setElideMode(Qt::ElideNone);
  tabs_->setUsesScrollButtons(true);
  for (int s = 0; s < kMaxSegments; ++s)
    tabs_->addTab(s == 0 ? QStringLiteral("General") : QStringLiteral("Seg %1").arg(s));
  column.insertWidget(0, tabs_);
  QObject::connect(tabs_, &QTabBar::currentChanged, tabs_, [this](int tab) { tabChanged(tab); });

  // Typing a description: at most 10 characters, each change recorded.
  auto typed = TextOverlay().Change;
  TextOverlay().Change = [this, typed] {
    const QString text = TextOverlay().Text();
    if (!filling() && text.size() > kDescriptionLength) {
      TextOverlay().setText(text.left(kDescriptionLength));
      return;
    }
    if (typed) typed();
    if (!filling()) SetCellChanged();
  };

  // Delete empties the description; typing keeps the row being typed in sight.
  auto down = TextOverlay().KeyDown;
  TextOverlay().KeyDown = [this, down](int& KeyCode, int Shift) {
    if (KeyCode == ui::key::Delete && !mReadOnly && !TextOverlay().Text().isEmpty()) {
      TextOverlay().setText(QString());
      KeyCode = 0;
      return;
    }
    if (down) down(KeyCode, Shift);
  };
  auto press = TextOverlay().KeyPress;
  TextOverlay().KeyPress = [this, press](int& KeyAscii) {
    keepRowInSight();
    if (press) press(KeyAscii);
  };

  addWizardButtons();

  // On the program's clock, so that the pause after the last scroll is the program's.
  timer_ = std::make_unique<app::Timer>();
  timer_->setSingleShot(true);
  timer_->setInterval(500);
  timer_->onTimeout = [this] { Timer1Timer(); };
  // A scroll reads the new window 0.5 s after the last one.
  auto scrolled = MSHFlexGrid().Scroll;
  MSHFlexGrid().Scroll = [this, scrolled] {
    if (scrolled) scrolled();
    timer_->start();
  };
}

// "Gas &Wizard" and "&Liquid Wizard" stand before the form's other buttons.
void frmHistorySegmentPoint::addWizardButtons() {
  addButtonBeforeUpdate(kButtonGasWizard, QStringLiteral("Gas &Wizard"));
  addButtonBeforeUpdate(kButtonLiquidWizard, QStringLiteral("&Liquid Wizard"));
}

// The row being typed in stays in sight, and the rows newly in sight are read after the pause.
void frmHistorySegmentPoint::keepRowInSight() {
  ui::Grid& g = MSHFlexGrid();
  const int row = g.Row(), top = g.TopRow(), seen = rowsInSight();
  int want = top;
  if (row < top) want = row;
  else if (top + seen < row) want = std::max(1, row - seen + 2);
  if (want == top) return;
  mScrollingByCode = true;
  g.setTopRow(want);
  mScrollingByCode = false;
  RefreshCellEditor();
  timer_->start();
}

frmHistorySegmentPoint::~frmHistorySegmentPoint() = default;

HistoryPointGrid::CellEditor frmHistorySegmentPoint::cellEditor(int col) const {
  if (col == 1) return CellEditor::List;
  if (col == 2) return CellEditor::Picker;
  if (col == 4) return CellEditor::Text;
  return CellEditor::None;
}

void frmHistorySegmentPoint::unloadStep() { timer_->stop(); }

void frmHistorySegmentPoint::SetupTheGrid() {
  ui::Grid& g = MSHFlexGrid();
  const int count = mSegmentPointCount[static_cast<size_t>(mCurrentSegment)];
  g.setRedraw(false);
  g.setCols(kCols);
  g.setRows(count == 0 ? 2 : count + 1);
  g.setFixedCols(1);
  g.setFixedRows(1);
  const QStringList titles{QStringLiteral("Point"),     QStringLiteral("Archive Type"),     QStringLiteral("Archive Point"),
                           QStringLiteral("Point Tag"), QStringLiteral("User Description"), QStringLiteral("Current Value"),
                           QStringLiteral("Last Daily Value")};
  const int spaces[] = {1, 41, 30, 17, 10, 11, 8};
  for (int c = 0; c < kCols; ++c) {
    g.setTextMatrix(0, c, titles[c]);
    g.setColWidth(c, TextWidth(titles[c] + QString(spaces[c], QLatin1Char(' '))));
  }
  g.showHeader(titles);
  g.tableWidget()->setRowHidden(0, true);
  g.setFillStyle(ui::Grid::kFillRepeat);
  if (count == 0) {
    g.setRow(1);
    g.setCol(1);
    g.setRowSel(1);
    g.setColSel(kCols - 1);
    g.setCellBackColor(ui::kColorButtonFace);
    for (int c = 0; c < kCols; ++c) g.setTextMatrix(1, c, QString());
  } else {
    auto range = [&](int col, int lastCol) {
      g.setRow(1);
      g.setCol(col);
      g.setRowSel(count);
      g.setColSel(lastCol);
    };
    range(0, 0);
    g.setCellAlignment(Qt::AlignCenter);
    range(1, 4);
    g.setCellAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    range(5, 6);
    g.setCellAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g.setCellBackColor(kColor3DLight);
    range(3, 3);
    g.setCellBackColor(kColor3DLight);
    for (int k = 1; k <= count; ++k) {
      g.setTextMatrix(k, 0, QString::number(k));
      for (int c = 1; c < kCols; ++c) g.setTextMatrix(k, c, cellText(mCurrentSegment, k, c));
    }
  }
  g.setFillStyle(ui::Grid::kFillSingle);
  g.setRedraw(true);
  g.setRow(0);
  g.setCol(0);
  // The grid scrolls sideways before the window passes a 1000-pixel screen.
  g.tableWidget()->setMinimumWidth(std::min(g.widthForColumns(), kGridWidestPixels));
  g.tableWidget()->setMinimumHeight(ui::twipsToPixels(4695));
}

QString frmHistorySegmentPoint::cellText(int s, int row, int col) const {
  const QStringList& texts = rows_[static_cast<size_t>(s)][static_cast<size_t>(row)];
  if (texts.isEmpty()) return col == 1 ? kNotReadYet : QString();
  return texts.value(col - 1);
}

void frmHistorySegmentPoint::ShowTheForm(qint16 iPointNumber, qint16 Mode) {
  ui::FormRef<frmHistorySegmentPoint> self(this);
  ui::setScreenMousePointer(ui::MousePointer::Hourglass);
  busy_ = true;
  auto done = [&] {
    busy_ = false;
    ui::setScreenMousePointer(ui::MousePointer::Default);
  };
  try {
    ViewAccess* view = parentView();
    ConfigSource* config = view ? view->Config() : nullptr;
    if (!config) throw rt::Error(91, QStringLiteral("Object variable not set"));
    const qint16 reported = config->NumPoints(124, true);
    mNumSegments = std::min<qint16>(reported, kMaxSegments);
    for (int s = 0; s < kMaxSegments; ++s) tabs_->setTabVisible(s, s < mNumSegments);
    if (mNumSegments == 0) {
      // A device without history segments has no history points to set up:
      // said in words, and the window stays closed.
      done();
      const QString none =
          QStringLiteral("This device has no history segments, so it has no history points to configure.\n\n"
                         "History points can be configured on a device that keeps history segments.");
      ui::msgBox(none, ui::Buttons::OK, ui::Icon::Information);
      // The window asked for did not open: a command line that asked for it fails.
      if (ui::UnattendedInteraction* unattended = ui::unattendedInteraction()) unattended->refuse(none);
      if (self) Unload();
      return;
    }

    ParameterList captions;
    for (int s = 0; s < mNumSegments; ++s) captions.push_back({{124, static_cast<qint16>(s + 1), 0}, {}});
    if (FormFuncs::tellReadFailure(config->ReadValues(captions)) == 0) {
      for (int s = 0; s < mNumSegments; ++s) {
        // The caption is the description cut to 9 characters; the whole
        // description shows over its tab.
        const QString description = config->ValueText(captions[static_cast<size_t>(s)]).trimmed();
        tabs_->setTabText(s, segpoint::tabCaption(description));
        tabs_->setTabToolTip(s, description);
      }
    }
    if (devfamily::isPv4400(view->KivType()))
      for (int s : {1, 2}) tabs_->setTabEnabled(s, false);

    loadArchiveTypes(segpoint::archiveTypeQuery(view->KivType(), view->KivProtocolVersion()));

    ParameterList counts;
    for (int s = 0; s < mNumSegments; ++s) counts.push_back({{124, static_cast<qint16>(s + 1), 1}, {}});
    if (FormFuncs::tellReadFailure(config->ReadValues(counts)) != 0) {
      done();
      if (self) Unload();
      return;
    }
    mSegmentPointCount.assign(static_cast<size_t>(mNumSegments), 0);
    rows_.assign(static_cast<size_t>(mNumSegments), {});
    mRowRead.assign(static_cast<size_t>(mNumSegments), {});
    for (int s = 0; s < mNumSegments; ++s) {
      // A count is bounded by the points the segment's history point type has.
      const qint16 type = KivSupport_960::GetHistorySegmentPointType(static_cast<qint16>(s));
      const int count = std::min<int>(segpoint::pointCountOf(counts[static_cast<size_t>(s)].value), config->NumPoints(type));
      mSegmentPointCount[static_cast<size_t>(s)] = std::max(0, count);
      rows_[static_cast<size_t>(s)].assign(static_cast<size_t>(count + 1), QStringList());
      mRowRead[static_cast<size_t>(s)].assign(static_cast<size_t>(count + 1), false);
    }
    if (reported > kMaxSegments)
      ui::msgBox(QStringLiteral("The device has %1 history segments; the first %2 are shown.").arg(reported).arg(kMaxSegments),
                 ui::Buttons::OK, ui::Icon::Information);

    const int first = std::clamp<int>(iPointNumber - 1, 0, mNumSegments - 1);
    settingTab_ = true;
    tabs_->setCurrentIndex(first);
    settingTab_ = false;
    showSegment(first);
    if (!self) return;

    // The gas wizard where the device has meter runs; the liquid wizard on a
    // Kiv960L from 1.30 that loads and runs the liquid application.
    cmdButton(kButtonGasWizard).setVisible(config->NumPoints(115, true) != 0 || config->NumPoints(113, true) != 0);
    bool liquid = false;
    if (devfamily::isKiv960L(view->KivType()) && rt::versionAtLeast(view->KivProtocolVersion(), QStringLiteral("1.30"))) {
      const bool loaded =
          KivSupport_960::CheckAppversion(*config, QStringLiteral("Tessalorind_960L"), QStringLiteral("1.03.00"));
      const bool running = KivSupport_960::CheckAppRunningStatus(*config, QStringLiteral("Tessalorind_960L"));
      liquid = loaded && running && !mReadOnly;
    }
    if (!self) return;
    cmdButton(kButtonLiquidWizard).setVisible(liquid);
  } catch (const rt::Error& e) {
    done();
    reportProcedureError(QStringLiteral("ShowTheForm"), e);
    if (self) Unload();
    return;
  }
  if (!self) return;
  done();
  if (mReadOnly) FormFuncs::SetReadOnlyControls(*this);
  fitOpeningWidth();
  Show(Mode == 1);
}

// The window opens as wide as its tabs ask, within a 1000-pixel screen
// (less its frame) and the screen it opens on: the tabs past that scroll,
// and a wider window shows them all.
void frmHistorySegmentPoint::fitOpeningWidth() {
  if (isVisible()) return;
  int widest = kWidestOpening;
  if (const QScreen* s = screen()) widest = std::min(widest, s->availableGeometry().width() - kFrameAllowance);
  const QSize hint = sizeHint().expandedTo(minimumSizeHint());
  resize(std::max(minimumSizeHint().width(), std::min(hint.width(), widest)), hint.height());
}

void frmHistorySegmentPoint::showSegment(int s) {
  mCurrentSegment = s;
  mHistoryPointType = KivSupport_960::GetHistorySegmentPointType(static_cast<qint16>(s));
  ui::FormRef<frmHistorySegmentPoint> self(this);
  SetupTheGrid();
  if (mSegmentPointCount[static_cast<size_t>(s)] > 0) GetFormData();
  if (!self) return;
  ResetGridEditing();
}

// The edits the grid holds for the segment shown join the pending edits of all segments.
void frmHistorySegmentPoint::collectEdits() {
  if (mSegmentPointCount.empty()) return;
  const int count = mSegmentPointCount[static_cast<size_t>(mCurrentSegment)];
  for (int k = 1; k <= count; ++k)
    for (int c : kSavedCols)
      if (const std::optional<QString> text = changedCell(k, c)) {
        pending_[pendingKey(mCurrentSegment, k, c)] = *text;
        QStringList& texts = rows_[static_cast<size_t>(mCurrentSegment)][static_cast<size_t>(k)];
        if (texts.isEmpty()) texts = QStringList{QString(), QString(), QString(), QString(), QString(), QString()};
        texts[c - 1] = *text;
        forgetChangedCell(k, c);
      }
}

// Edits declined: gone, and their rows read again, so that no later save writes them.
void frmHistorySegmentPoint::discardEdits() {
  collectEdits();
  for (const auto& [key, text] : pending_) {
    const QStringList parts = key.split(QLatin1Char('.'));
    const size_t s = parts.value(0).toUInt(), row = parts.value(1).toUInt();
    mRowRead[s][row] = false;
    rows_[s][row].clear();
  }
  pending_.clear();
}

int frmHistorySegmentPoint::pendingCount() {
  collectEdits();
  return static_cast<int>(pending_.size());
}

bool frmHistorySegmentPoint::GetFormData() { return readRows(false); }

// The rows the grid's height holds below its header, also before the form is shown.
int frmHistorySegmentPoint::rowsInSight() const {
  QTableWidget* table = MSHFlexGrid().tableWidget();
  const int height = std::max(table->height(), table->minimumHeight());
  const int header = table->horizontalHeader() ? table->horizontalHeader()->sizeHint().height() : 0;
  const int row = std::max(1, table->rowCount() > 1 ? table->rowHeight(1) : table->verticalHeader()->defaultSectionSize());
  return std::max(1, (height - header - ui::twipsToPixels(5)) / row);
}

bool frmHistorySegmentPoint::readRows(bool force) {
  ui::FormRef<frmHistorySegmentPoint> self(this);
  ConfigSource* config = parentView() ? parentView()->Config() : nullptr;
  if (!config || mSegmentPointCount.empty()) return false;
  collectEdits();
  ui::Grid& g = MSHFlexGrid();
  const size_t s = static_cast<size_t>(mCurrentSegment);
  const segpoint::RowRange r = segpoint::readWindow(g.TopRow(), rowsInSight(), mSegmentPointCount[s], force);
  const QString prefix = QString::number(mHistoryPointType) + QLatin1Char('.');
  g.setRedraw(false);
  try {
    for (int k = r.first; k <= r.last; ++k) {
      if (mRowRead[s][static_cast<size_t>(k)] && !force) continue;
      const std::optional<PointValues> data = FormFuncs::tellReadFailure(config->GetPointData(mHistoryPointType, static_cast<qint16>(k)));
      // The read yields: the form may have been closed meanwhile.
      if (!self) return false;
      if (!data || data->isEmpty()) continue;
      auto value = [&](int parameter) -> QString {
        const QString key = prefix + QString::number(parameter);
        for (const auto& [name, v] : *data)
          if (name == key) return v;
        throw rt::Error(rt::kInvalidArgument, QStringLiteral("The point data has no parameter ") + key + QStringLiteral("."));
      };
      const qint16 code = static_cast<qint16>(value(3).trimmed().toInt());
      const qint16 rate = static_cast<qint16>(value(4).trimmed().toInt());
      QStringList texts{archiveTypeName(code, rate), value(2), value(0), value(1), value(5), value(6)};
      // An edit still waiting for its save keeps its text over the value read.
      for (int c : kSavedCols) {
        const auto p = pending_.find(pendingKey(mCurrentSegment, k, c));
        if (p != pending_.end()) texts[c - 1] = p->second;
      }
      rows_[s][static_cast<size_t>(k)] = texts;
      mRowRead[s][static_cast<size_t>(k)] = true;
      for (int c = 1; c < kCols; ++c) g.setTextMatrix(k, c, texts[c - 1]);
    }
  } catch (const rt::Error& e) {
    g.setRedraw(true);
    reportProcedureError(QStringLiteral("GetFormData"), e);
    return false;
  }
  g.setRedraw(true);
  return true;
}

bool frmHistorySegmentPoint::SaveFormData() {
  if (mReadOnly) return false;
  ConfigSource* config = parentView() ? parentView()->Config() : nullptr;
  if (!config) return false;
  collectEdits();
  const ValueType byte = ValueType::ofCode(kDataTypeUINT8, 1);
  ParameterList list;
  for (int s = 0; s < mNumSegments; ++s) {
    const qint16 type = KivSupport_960::GetHistorySegmentPointType(static_cast<qint16>(s));
    for (int k = 1; k <= mSegmentPointCount[static_cast<size_t>(s)]; ++k)
      for (int c : kSavedCols) {
        const auto p = pending_.find(pendingKey(s, k, c));
        if (p == pending_.end()) continue;
        const QString text = p->second.trimmed();
        const qint16 point = static_cast<qint16>(k);
        if (c == 1) {
          const std::optional<ArchiveCode> codes = archiveCodesOf(text);
          if (!codes) continue;
          list.emplace_back(ParameterKey{type, point, 3}, ParameterValue(byte, qint64{codes->archiveType}));
          list.emplace_back(ParameterKey{type, point, 4}, ParameterValue(byte, qint64{codes->avgRateType}));
        } else {
          // The archived TLP and the tag as typed: the write reads them as their types.
          list.push_back({{type, point, static_cast<qint16>(c == 2 ? 2 : 1)}, ParameterValue::text(text)});
        }
      }
  }
  if (list.empty()) {
    pending_.clear();
    return true;
  }
  // A write the device refuses is reported and its edits stay pending.
  if (FormFuncs::tellWriteFailure(config->WriteValues(list)) != 0) {
    ui::msgBox(QStringLiteral("Write history point configuration FAILED."), ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  // The rows written are read back when they are next in sight, so that the
  // grid shows what the device or file holds rather than what was typed.
  for (const auto& [key, text] : pending_) {
    const QStringList parts = key.split(QLatin1Char('.'));
    mRowRead[parts.value(0).toUInt()][parts.value(1).toUInt()] = false;
  }
  pending_.clear();
  return true;
}

void frmHistorySegmentPoint::cmdButtonClick(int index) {
  if ((index == kButtonGasWizard || index == kButtonLiquidWizard) && !busy_) {
    ui::FormRef<frmHistorySegmentPoint> self(this);
    busy_ = true;
    ui::setMousePointer(*this, ui::MousePointer::Hourglass);
    if (index == kButtonGasWizard) openGasWizard();
    else openLiquidWizard();
    if (!self) return;
    app::doEvents();
    if (!self) return;
    busy_ = false;
    ui::setMousePointer(*this, ui::MousePointer::Default);
    return;
  }
  if (index != kButtonUpdate || busy_) {
    HistoryPointGrid::cmdButtonClick(index);
    return;
  }
  ui::FormRef<frmHistorySegmentPoint> self(this);
  busy_ = true;
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  bool reread = true;
  if (mDataChanged) {
    if (FormFuncs::AskToSaveChanges() == static_cast<int>(ui::Answer::Yes)) reread = SaveFormData();
    else discardEdits();
  }
  if (!self) return;
  if (reread) {
    SetupTheGrid();
    GetFormData();
    if (!self) return;
    ResetGridEditing();
  }
  busy_ = false;
  ui::setMousePointer(*this, ui::MousePointer::Default);
}

void frmHistorySegmentPoint::tabChanged(int tab) {
  if (settingTab_ || tab < 0 || tab >= mNumSegments) return;
  if (busy_) {
    settingTab_ = true;
    tabs_->setCurrentIndex(mCurrentSegment);
    settingTab_ = false;
    return;
  }
  ui::FormRef<frmHistorySegmentPoint> self(this);
  busy_ = true;
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  bool saved = true;
  if (mDataChanged) {
    if (FormFuncs::AskToSaveChanges() == static_cast<int>(ui::Answer::Yes)) saved = SaveFormData();
    else discardEdits();
  } else {
    collectEdits();
  }
  if (!self) return;
  if (!saved) {
    // A write the device refused keeps the segment in sight with its edits
    // and the changed mark, so that Apply, OK or the next tab change offers
    // them again.
    settingTab_ = true;
    tabs_->setCurrentIndex(mCurrentSegment);
    settingTab_ = false;
    busy_ = false;
    ui::setMousePointer(*this, ui::MousePointer::Default);
    return;
  }
  showSegment(tab);
  if (!self) return;
  busy_ = false;
  ui::setMousePointer(*this, ui::MousePointer::Default);
}

void frmHistorySegmentPoint::selectSegment(int s) { tabs_->setCurrentIndex(s); }

void frmHistorySegmentPoint::Timer1Timer() {
  if (busy_) {
    timer_->start();
    return;
  }
  ui::FormRef<frmHistorySegmentPoint> self(this);
  busy_ = true;
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  GetFormData();
  if (!self) return;
  busy_ = false;
  ui::setMousePointer(*this, ui::MousePointer::Default);
}

// The meter history wizard on this form's view. Edits still waiting are left
// and their rows read again, so that no later save writes over the wizard's work.
void frmHistorySegmentPoint::openGasWizard() {
  ui::FormRef<frmHistorySegmentPoint> self(this);
  discardEdits();
  auto* wizard = new frmHistoryWizard();
  wizard->mParentView = mParentView;
  wizard->mReadOnly = mReadOnly;
  wizard->ShowTheForm(1, 1);
  if (!self) return;
  readRows(true);
  if (!self) return;
  ClearDataChanged();
}

// The liquid history wizard, from the program's windows; the rows are read
// again when it did something (it was not cancelled, or it undefined the segment).
void frmHistorySegmentPoint::openLiquidWizard() {
  ui::FormRef<frmHistorySegmentPoint> self(this);
  discardEdits();
  WindowOpenRequest request;
  request.view = std::dynamic_pointer_cast<clsView>(mParentView);
  request.readOnly = mReadOnly;
  request.mode = 1;
  const bool changed = programRegistry().openWindow(win::frmLiquidHistoryWizard, request);
  if (!self || !changed) return;
  MSHFlexGrid().tableWidget()->repaint();
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  readRows(true);
  if (!self) return;
  ClearDataChanged();
  ui::setMousePointer(*this, ui::MousePointer::Default);
  MSHFlexGrid().tableWidget()->repaint();
}
