// The small series' history setup: the three tabs over one grid, the read
// and write of the standard and extended history points, and the history
// sizing of the Setup tab with its flash save, cold start and reconnect.
#include "history/frm_history_setup_233.h"
#include "runtime/line_break.h"
#include "formkit/control_arrays.h"

#include "app/clock.h"
#include "device/cls_kiv.h"
#include "device/kiv_log_pointers.h"
#include "device/kiv_support_230.h"
#include "device/kiv_utility_requests.h"
#include "dictionary/config_reply_cache.h"
#include "dictionary/config_source.h"
#include "dictionary/device_families.h"
#include "dictionary/feature_support.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/tlp_text.h"
#include "formkit/common_handlers.h"
#include "formkit/form_data.h"
#include "formkit/form_utils.h"
#include "history/frm_history_wizard.h"
#include "history/history_errors.h"
#include "history/history_setup_resize.h"
#include "link/cls_comm.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/format.h"
#include "ui/controls.h"
#include "ui/grid.h"
#include "ui/interaction.h"
#include "ui/list_controls.h"
#include "ui/mouse_pointer.h"
#include "history/window_ids.h"
#include "formkit/write_failure.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

using rt::kCrLf;
using controlarray::kTextBox;
using controlarray::kComboBox;
const QString& kOption = controlarray::kOptionButton;
const QString kUnknown = QStringLiteral("?");

constexpr qint16 kStandardType = 8;
constexpr qint16 kExtendedType = 86;
constexpr qint16 kUserTextType = 19;
constexpr qint16 kUserTextParameter = 7;
constexpr qint16 kFlagsType = 13;
constexpr qint16 kColdStartParameter = 15;
constexpr qint16 kFlashWriteParameter = 18;
constexpr qint16 kFlashDoneParameter = 19;
constexpr int kSecondsFlag = 128;

const int kIntervals[] = {1, 2, 3, 4, 5, 10, 12, 15, 20, 30, 60};

// The option buttons of the 237's history options: (index, caption, binding).
struct OptionSpec {
  int index;
  const char* caption;
  ControlBinding tag;
};
const OptionSpec kDailySize[] = {{2, "60 Days", ControlBinding::bits(13, 29, 255, 60)}, {3, "35 Days", ControlBinding::bits(13, 29, 255, 35)}};
const OptionSpec kTimeStamp[] = {{0, "At Beginning of Period", ControlBinding::bits(13, 30, 255, 1)}, {1, "At End of Period", ControlBinding::bits(13, 30, 255, 0)}};
const OptionSpec kArchiveLogs[] = {{4, "Hourly Only  (Not API 21.1-1993 Compliant)", ControlBinding::bits(13, 31, 255, 1)},
                                   {5, "Hourly and Daily", ControlBinding::bits(13, 31, 255, 0)},
                                   {6, "None  (Not API 21.1-1993 Compliant)", ControlBinding::bits(13, 31, 255, 2)}};

QString pointKey(qint16 pointType, int parameter) {
  return QString::number(pointType) + QLatin1Char('.') + QString::number(parameter);
}

QString valueOf(const PointValues& data, qint16 pointType, int parameter) {
  const QString key = pointKey(pointType, parameter);
  for (const auto& [k, v] : data)
    if (k == key) return v;
  throw rt::Error(rt::kInvalidArgument, QStringLiteral("The point data has no parameter ") + key + QStringLiteral("."));
}

QString rangeMessage(const frmHistorySetup_233::Range& r) {
  return QStringLiteral("Value must be between ") + QString::number(r.low) + QStringLiteral(" and ") +
         QString::number(r.high) + QStringLiteral(".");
}

}  // namespace

frmHistorySetup_233::frmHistorySetup_233() : HistoryPointGrid(win::frmHistorySetup_233.toString(), kStandardType) {
  setCaption(QStringLiteral("History Setup"));
  // The Setup tab's fields: the counts (15), the extended sample interval (86), the 237's options (13).
  for (qint16 t : {qint16(15), kExtendedType, kFlagsType}) showAlso(t);

  QVBoxLayout& column = gridColumn();
  tabs_ = new QTabBar(column.parentWidget());
  tabs_->setObjectName(QStringLiteral("SSTab"));
  tabs_->setExpanding(false);
  for (const char* caption : {"Standard History", "Extended History", "Setup"}) tabs_->addTab(QString::fromLatin1(caption));
  column.insertWidget(0, tabs_);
  buildSetupPage();
  column.addWidget(setupPage_);
  setupPage_->hide();
  QObject::connect(tabs_, &QTabBar::currentChanged, tabs_, [this](int tab) { tabChanged(tab); });

  addButtonBeforeUpdate(kButtonWizard, QStringLiteral("&Wizard"));

  // Typing a user text is an edit of the cell.
  auto typed = TextOverlay().Change;
  TextOverlay().Change = [this, typed] {
    if (typed) typed();
    if (!filling()) SetCellChanged();
  };
}

void frmHistorySetup_233::buildSetupPage() {
  setupPage_ = new QWidget(tabs_->parentWidget());
  auto* page = new QVBoxLayout(setupPage_);
  auto* counts = new QGridLayout;
  counts->setHorizontalSpacing(ui::twipsToPixels(120));
  int label = 0;
  auto caption = [&](const QString& text) {
    auto& l = add<ui::Label>(controlarray::kLabel, label++);
    l.setCaption(text);
    return &l;
  };
  auto headed = [&](int col, const char* text) {
    ui::Label* l = caption(QString::fromLatin1(text));
    l->label()->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    counts->addWidget(l->widget(), 0, col);
  };
  headed(1, "Number\nof Points");
  headed(2, "Sample\nInterval");
  headed(4, "Number\nof Entries");
  headed(5, "Number\nof Days");
  auto box = [&](int index, const ControlBinding& tag, int row, int col) {
    auto& b = add<ui::TextBox>(kTextBox, index);
    bindControl(b, tag);
    b.widget()->setFixedWidth(ui::twipsToPixels(900));
    if (row >= 0) counts->addWidget(b.widget(), row, col);
    return &b;
  };
  ui::Label* standardCaption = caption(QStringLiteral("&Standard History :"));
  counts->addWidget(standardCaption->widget(), 1, 0);
  standardCaption->label()->setBuddy(box(kBoxStandardCount, ControlBinding::parameter(15, 6), 1, 1)->widget());
  ui::Label* extendedCaption = caption(QStringLiteral("&Extended History :"));
  counts->addWidget(extendedCaption->widget(), 2, 0);
  extendedCaption->label()->setBuddy(box(kBoxExtendedCount, ControlBinding::parameter(15, 7), 2, 1)->widget());
  auto& interval = add<ui::ComboBox>(kComboBox, kListInterval, ui::ComboStyle::DropdownList);
  counts->addWidget(interval.widget(), 2, 2);
  auto& units = add<ui::ComboBox>(kComboBox, kListUnits, ui::ComboStyle::DropdownList);
  counts->addWidget(units.widget(), 2, 3);
  ui::Label* minutes = caption(QStringLiteral("Minutes"));
  counts->addWidget(minutes->widget(), 2, 3);
  for (int index : {kBoxEntries, kBoxDays}) {
    ui::TextBox* b = box(index, ControlBinding::none(), 2, index == kBoxEntries ? 4 : 5);
    makeDisplayOnly(*b);
    b->setText(index == kBoxEntries ? QStringLiteral("0") : QStringLiteral("0.00"));
  }
  box(kBoxInterval, ControlBinding::parameter(86, 1), -1, 0)->widget()->hide();
  counts->setColumnStretch(6, 1);
  page->addLayout(counts);

  auto frame = [&](int index, const char* text, std::initializer_list<OptionSpec> options, bool across) {
    auto& f = add<ui::Frame>(controlarray::kFrame, index);
    f.setCaption(QString::fromLatin1(text));
    QBoxLayout* inside = across ? static_cast<QBoxLayout*>(new QHBoxLayout(f.groupBox()))
                                : static_cast<QBoxLayout*>(new QVBoxLayout(f.groupBox()));
    for (const OptionSpec& o : options) {
      auto& b = add<ui::OptionButton>(kOption, o.index);
      b.setCaption(QString::fromLatin1(o.caption));
      bindControl(b, o.tag);
      inside->addWidget(b.widget());
    }
    if (across) inside->addStretch(1);
    return &f;
  };
  auto* frames = new QHBoxLayout;
  frames->addWidget(frame(0, "Daily History Size", {kDailySize[0], kDailySize[1]}, false)->widget());
  frames->addWidget(frame(1, "History Time Stamp", {kTimeStamp[0], kTimeStamp[1]}, false)->widget());
  frames->addStretch(1);
  page->addLayout(frames);
  page->addWidget(frame(2, "Archive the following History Logs upon meter run configuration changes:",
                        {kArchiveLogs[0], kArchiveLogs[1], kArchiveLogs[2]}, false)
                      ->widget());

  page->addWidget(caption(QStringLiteral("Note :"))->widget());
  label = 11;
  page->addWidget(caption(QStringLiteral("Number of Standard History Points: 8 - 35"))->widget());
  page->addWidget(caption(QStringLiteral("Number of Extended History Points: 0 - 15"))->widget());
  page->addStretch(1);
  auto& status = add<ui::Label>(QStringLiteral("lblStatus"), -1);
  page->addWidget(status.widget());

  interval.Click = [this] { intervalChosen(kListInterval); };
  units.Click = [this] { intervalChosen(kListUnits); };
  for (int index : {kBoxStandardCount, kBoxExtendedCount})
    SetupBox(index).Change = [this] {
      if (!filling()) RecalculateHistorySizing();
    };
}

ui::TextBox& frmHistorySetup_233::SetupBox(int index) const { return control<ui::TextBox>(kTextBox, index); }
ui::ComboBox& frmHistorySetup_233::SetupList(int index) const { return control<ui::ComboBox>(kComboBox, index); }
ui::OptionButton& frmHistorySetup_233::Option(int index) const { return control<ui::OptionButton>(kOption, index); }
ui::Label& frmHistorySetup_233::lblStatus() const { return control<ui::Label>(QStringLiteral("lblStatus")); }

int frmHistorySetup_233::extendedPerPoint(qint16 kivType, const QString& protocolVersion) {
  return devfamily::isMarlix237(kivType) ? KivSupport_230::NumHistoryPoints(protocolVersion) : 15;
}

int frmHistorySetup_233::capacityOf(qint16 kivType, double standard, double extended) {
  const float s = static_cast<float>(standard), e = static_cast<float>(extended);
  if (e == 0) return 0;
  float entries = 0;
  int limit = 0;
  if (devfamily::isMarlix237(kivType)) {
    entries = (401192.0f - 3930.0f * s - 30.0f * e) / (4.0f * e + 4.0f);
    limit = 10080;
  } else {
    entries = ((171206.0f - 3970.0f * s) / 4.0f) / e;
    limit = 5040;
  }
  if (!std::isfinite(entries)) return 0;
  const double whole = std::floor(static_cast<double>(entries));
  if (whole > limit) return limit;
  return static_cast<int>(std::max(0.0, whole));
}

frmHistorySetup_233::Range frmHistorySetup_233::countRange(int box) const {
  if (!devfamily::isMarlix237(mKivType)) return box == kBoxStandardCount ? Range{8, 35} : Range{0, 15};
  ConfigDataStore* data = parentView() ? parentView()->ConfigData() : nullptr;
  const ConfigReplyCache* reply = data ? data->as<ConfigReplyCache>() : nullptr;
  return {0, reply ? reply->KivConfig(box == kBoxStandardCount ? 92 : 93) : 0};
}

// --- the archive types ------------------------------------------------------------------------

frmHistorySetup_233::ArchiveList frmHistorySetup_233::readArchiveList(const QString& query) {
  loadArchiveTypes(query);
  return {mArchiveTypes, mArchiveTypeNames};
}

void frmHistorySetup_233::useList(const ArchiveList& list) {
  mArchiveTypes = list.codes;
  mArchiveTypeNames = list.names;
  fillList(list.names);
}

QString frmHistorySetup_233::describe(const ArchiveList& list, const HistoryPointEntry& e) const {
  for (size_t k = 0; k < list.codes.size(); ++k)
    if (list.codes[k].archiveType == e.ArchiveType && list.codes[k].avgRateType == e.AvgRateType)
      return list.names[static_cast<int>(k)];
  return {};
}

// --- opening ----------------------------------------------------------------------------------

void frmHistorySetup_233::prepareSetupTab() {
  ui::ComboBox& interval = SetupList(kListInterval);
  ui::ComboBox& units = SetupList(kListUnits);
  filling_ = true;
  interval.Clear();
  for (size_t k = 0; k < std::size(kIntervals); ++k) {
    interval.AddItem(QString::number(kIntervals[k]));
    interval.setItemData(static_cast<int>(k), kIntervals[k]);
  }
  units.Clear();
  units.AddItem(QStringLiteral("Minutes"));
  units.setItemData(0, 0);
  units.AddItem(QStringLiteral("Seconds"));
  units.setItemData(1, kSecondsFlag);
  filling_ = false;
  const bool is237 = devfamily::isMarlix237(mKivType);
  units.widget()->setVisible(is237);
  control<ui::Label>(controlarray::kLabel, 6).widget()->setVisible(!is237);
  const bool logsShown = is237 && devfamily::atLeast(parentView()->KivProtocolVersion(), QStringLiteral("1.20"));
  if (is237) {
    control<ui::Label>(controlarray::kLabel, 11)
        .setCaption(QStringLiteral("Number of Standard History Points: 0 - ") + QString::number(countRange(kBoxStandardCount).high));
    control<ui::Label>(controlarray::kLabel, 12)
        .setCaption(QStringLiteral("Number of Extended History Points: 0 - ") + QString::number(countRange(kBoxExtendedCount).high));
  }
  control<ui::Frame>(controlarray::kFrame, 0).widget()->setVisible(is237);
  control<ui::Frame>(controlarray::kFrame, 1).widget()->setVisible(is237);
  control<ui::Frame>(controlarray::kFrame, 2).widget()->setVisible(logsShown);
  // Options the device does not have are no fields of the form: they are neither read nor written.
  for (int i = 0; i <= 6; ++i) {
    const bool logs = i >= 4;
    if (!is237 || (logs && !logsShown)) unbindControl(Option(i));
  }
}

void frmHistorySetup_233::setSetupEnabled(bool enabled) {
  for (int i : {kBoxStandardCount, kBoxExtendedCount}) SetupBox(i).setEnabled(enabled);
  for (int i : {kListInterval, kListUnits}) SetupList(i).setEnabled(enabled);
  for (int i = 0; i <= 6; ++i) Option(i).setEnabled(enabled);
}

void frmHistorySetup_233::setWizardVisible() {
  cmdButton(kButtonWizard).setVisible(devfamily::isMarlix237(mKivType) && currentTab_ == kTabStandard);
}

void frmHistorySetup_233::ShowTheForm(qint16 iTabNumber, qint16 Mode) {
  ui::FormRef<frmHistorySetup_233> self(this);
  ui::setScreenMousePointer(ui::MousePointer::Hourglass);
  busy_ = true;
  auto fail = [&](const rt::Error* e) {
    if (!self) return;
    busy_ = false;
    ui::setScreenMousePointer(ui::MousePointer::Default);
    if (e)
      ui::msgBox(Name() + QStringLiteral(":ShowTheForm Error") + QString::number(e->number()) + kCrLf + e->description(),
                 ui::Buttons::OK, ui::Icon::Warning);
    if (self) Unload();
  };
  try {
    ViewAccess* view = parentView();
    if (!view || !view->Config()) throw rt::Error(91, QStringLiteral("Object variable not set"));
    settingTab_ = true;
    tabs_->setCurrentIndex(kTabStandard);
    settingTab_ = false;
    currentTab_ = kTabStandard;
    lblStatus().setCaption(QString());
    mKivType = view->KivType();
    const QString version = view->KivProtocolVersion();
    mUserTextEnabled = devfamily::isMarlix237(mKivType) && devfamily::atLeast(version, QStringLiteral("1.20"));
    perExtendedPoint_ = extendedPerPoint(mKivType, version);
    prepareSetupTab();
    mSizingShown = devfamily::isMarlix237(mKivType) ||
                   (devfamily::isMarlix233(mKivType) && devfamily::atLeast(version, devfamily::version::kHistoryPoints233));
    tabs_->setTabVisible(kTabExtended, mSizingShown);
    tabs_->setTabVisible(kTabSetup, mSizingShown);
    if (mSizingShown) {
      if (!GetHistorySizing()) {
        fail(nullptr);
        return;
      }
    } else {
      mNumStandardPoints = kStandardPerPoint;
      mNumExtendedPoints = 0;
    }
    if (!self) return;
    if (iTabNumber >= 1 && iTabNumber <= 3 && tabs_->isTabVisible(iTabNumber - 1)) {
      settingTab_ = true;
      tabs_->setCurrentIndex(iTabNumber - 1);
      settingTab_ = false;
      currentTab_ = iTabNumber - 1;
    }
    setWizardVisible();
    extended_ = readArchiveList(devfamily::isMarlix237(mKivType)
                                    ? QStringLiteral("SELECT * FROM tArchiveTypeExtendedHistory_230 WHERE ArchiveTypeID < 11 ORDER BY ArchiveTypeID")
                                    : QStringLiteral("SELECT * FROM tArchiveTypeExtendedHistory_233 ORDER BY ArchiveTypeID"));
    if (view->ViewType() != kViewOnline) setSetupEnabled(false);
    GetFormData();
    if (!self) return;
    showTabContent(currentTab_);
    ResetGridEditing();
  } catch (const rt::Error& e) {
    fail(&e);
    return;
  }
  busy_ = false;
  ui::setScreenMousePointer(ui::MousePointer::Default);
  if (mReadOnly) FormFuncs::SetReadOnlyControls(*this);
  HistorySetupResize::ApplyLimits(*this, mKivType);
  Show(Mode == 1);
}

// --- the points -------------------------------------------------------------------------------

HistoryPointGrid::CellEditor frmHistorySetup_233::cellEditor(int col) const {
  if (col == 1) return CellEditor::List;
  if (col == 2) return CellEditor::Picker;
  if (col == 3) return CellEditor::Text;
  return CellEditor::None;
}

bool frmHistorySetup_233::lockedRow(int row) const {
  const bool standard = currentTab_ != kTabExtended;
  const int count = standard ? mNumStandardPoints : mNumExtendedPoints;
  if (count <= 0) return true;
  return standard && !devfamily::isMarlix237(mKivType) && row >= 1 && row <= kLockedStandardRows;
}

void frmHistorySetup_233::SetupTheGrid() {
  ui::Grid& g = MSHFlexGrid();
  const bool standard = currentTab_ != kTabExtended;
  const int count = standard ? mNumStandardPoints : mNumExtendedPoints;
  g.setRedraw(false);
  std::vector<std::pair<QString, int>> more;
  if (standard && mUserTextEnabled) more.push_back({QStringLiteral("User Text"), 8});
  setupArchiveColumns(std::max(count, 1), 25, more);
  if (count <= 0) greyRows(1, 1);
  else if (standard && !devfamily::isMarlix237(mKivType)) greyRows(1, std::min(count, kLockedStandardRows));
  finishGridSetup(3600);
}

// The grid shows the points of the tab chosen, as read or as edited.
void frmHistorySetup_233::showPoints() {
  const bool standard = currentTab_ != kTabExtended;
  SetupTheGrid();
  forgetChangedCells();
  useList(standard ? standardOffered_ : extended_);
  const std::vector<HistoryPointEntry>& points = standard ? mStandardPoints : mExtendedPoints;
  const ArchiveList& decode = standard ? standardDecode_ : extended_;
  ui::Grid& g = MSHFlexGrid();
  for (size_t i = 0; i < points.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    g.setTextMatrix(row, 0, QString::number(row));
    g.setTextMatrix(row, 1, describe(decode, points[i]));
    g.setTextMatrix(row, 2, points[i].ArchivePoint);
    if (standard && mUserTextEnabled) g.setTextMatrix(row, 3, points[i].UserText);
  }
}

// The cells edited since the grid was shown go into their points.
void frmHistorySetup_233::collectEdits() {
  std::vector<HistoryPointEntry>& points = currentTab_ == kTabExtended ? mExtendedPoints : mStandardPoints;
  for (size_t i = 0; i < points.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    if (const auto type = changedCell(row, 1)) {
      if (const auto codes = archiveCodesOf(type->trimmed())) {
        points[i].ArchiveType = codes->archiveType;
        points[i].AvgRateType = codes->avgRateType;
      }
    }
    if (const auto point = changedCell(row, 2)) points[i].ArchivePoint = *point;
    if (const auto text = changedCell(row, 3)) points[i].UserText = text->trimmed();
  }
  forgetChangedCells();
}

bool frmHistorySetup_233::readHistoryPoints(ConfigSource& config, qint16 type, int perPoint, int first,
                                            std::vector<HistoryPointEntry>& points, const QString& failed) {
  ui::FormRef<frmHistorySetup_233> self(this);
  const qint16 count = config.NumPoints(type, false);
  for (qint16 L = 1; L <= count; ++L) {
    const std::optional<PointValues> data = FormFuncs::tellReadFailure(config.GetPointData(type, L));
    if (!self) return false;
    if (!data) {
      ui::msgBox(failed, ui::Buttons::OK, ui::Icon::Warning);
      return true;
    }
    for (int k = 0; k < perPoint; ++k) {
      const int n = (L - 1) * perPoint + k + 1;
      if (n > static_cast<int>(points.size())) break;
      HistoryPointEntry& e = points[static_cast<size_t>(n - 1)];
      e.ArchivePoint = valueOf(*data, type, 4 * k + first);
      e.ArchiveType = rt::cInt(valueOf(*data, type, 4 * k + first + 1));
      e.AvgRateType = rt::cInt(valueOf(*data, type, 4 * k + first + 2));
    }
  }
  return true;
}

bool frmHistorySetup_233::GetFormData() {
  ui::FormRef<frmHistorySetup_233> self(this);
  ConfigSource* config = parentView() ? parentView()->Config() : nullptr;
  if (!config) return false;
  const bool is237 = devfamily::isMarlix237(mKivType);
  try {
    const QString standardTable = is237 ? QStringLiteral("tArchiveTypeStandardHistory_230")
                                        : QStringLiteral("tArchiveTypeStandardHistory_233");
    standardDecode_ = readArchiveList(QStringLiteral("SELECT * FROM ") + standardTable + QStringLiteral(" ORDER BY ArchiveTypeID"));
    // The 233 offers only the averaging and rate types of its own firmware.
    standardOffered_ = is237 ? standardDecode_
                             : readArchiveList(QStringLiteral("SELECT * FROM ") + standardTable +
                                               QStringLiteral(" WHERE ((AvgRateType = 0) OR (AvgRateType > 4)) ORDER BY ArchiveTypeID"));
    mStandardPoints.assign(static_cast<size_t>(std::max<qint16>(0, mNumStandardPoints)), {});
    mExtendedPoints.assign(static_cast<size_t>(std::max<qint16>(0, mNumExtendedPoints)), {});

    if (!readHistoryPoints(*config, kStandardType, kStandardPerPoint, 1, mStandardPoints,
                           QStringLiteral("Read history point configuration FAILED.")))
      return false;
    if (mUserTextEnabled) {
      // The user texts of the form's own device or file.
      const int count = std::min<int>(config->NumPoints(kUserTextType, true), mNumStandardPoints);
      if (count >= 1) {
        ParameterList list;
        for (int n = 1; n <= count; ++n) list.push_back({{kUserTextType, static_cast<qint16>(n), kUserTextParameter}, {}});
        if (FormFuncs::tellReadFailure(config->ReadValues(list)) == 0)
          for (int n = 1; n <= count; ++n)
            mStandardPoints[static_cast<size_t>(n - 1)].UserText = config->ValueText(list[static_cast<size_t>(n - 1)]).trimmed();
      }
      if (!self) return false;
    }

    if (!readHistoryPoints(*config, kExtendedType, perExtendedPoint_, 3, mExtendedPoints,
                           QStringLiteral("Read extended history point configuration FAILED.")))
      return false;
  } catch (const rt::Error& e) {
    historyerror::report(*this, "GetFormData", e, ui::Icon::Warning);
  }
  mStandardPointsRead = mStandardPoints;
  mExtendedPointsRead = mExtendedPoints;
  if (currentTab_ != kTabSetup) showPoints();
  return true;
}

bool frmHistorySetup_233::SaveFormData() {
  if (currentTab_ != kTabSetup) collectEdits();
  // A form opened without write access writes nothing.
  if (mReadOnly) return false;
  ConfigSource* config = parentView() ? parentView()->Config() : nullptr;
  if (!config) return false;
  ParameterList list;
  const auto byte = [](qint16 number) { return ParameterValue(ValueType::ofCode(kDataTypeUINT8, 1), qint64{number}); };
  try {
    const qint16 standardPoints = config->NumPoints(kStandardType, false);
    for (int n = 1; n <= mNumStandardPoints && n <= static_cast<int>(mStandardPoints.size()); ++n) {
      const Place at = placeOf(n, kStandardPerPoint);
      if (at.logical > standardPoints) break;
      const HistoryPointEntry& now = mStandardPoints[static_cast<size_t>(n - 1)];
      const HistoryPointEntry& read = mStandardPointsRead[static_cast<size_t>(n - 1)];
      const qint16 L = static_cast<qint16>(at.logical);
      const qint16 base = static_cast<qint16>(4 * at.slot);
      // The archived point and the user text as typed: the write reads them as their types.
      if (now.ArchivePoint != read.ArchivePoint)
        list.push_back({{kStandardType, L, static_cast<qint16>(base + 1)}, ParameterValue::text(now.ArchivePoint)});
      if (now.ArchiveType != read.ArchiveType) list.push_back({{kStandardType, L, static_cast<qint16>(base + 2)}, byte(now.ArchiveType)});
      if (now.AvgRateType != read.AvgRateType) list.push_back({{kStandardType, L, static_cast<qint16>(base + 3)}, byte(now.AvgRateType)});
      if (now.UserText != read.UserText)
        list.push_back({{kUserTextType, static_cast<qint16>(n), kUserTextParameter}, ParameterValue::text(now.UserText)});
    }
    const qint16 extendedPoints = config->NumPoints(kExtendedType, false);
    for (int n = 1; n <= mNumExtendedPoints && n <= static_cast<int>(mExtendedPoints.size()); ++n) {
      const Place at = placeOf(n, perExtendedPoint_);
      if (at.logical > extendedPoints) break;
      const HistoryPointEntry& now = mExtendedPoints[static_cast<size_t>(n - 1)];
      const HistoryPointEntry& read = mExtendedPointsRead[static_cast<size_t>(n - 1)];
      const qint16 L = static_cast<qint16>(at.logical);
      const qint16 base = static_cast<qint16>(4 * at.slot);
      if (now.ArchivePoint != read.ArchivePoint) {
        // The device keeps the archived point's tag beside it: the tag's TLP goes first.
        QString text = now.ArchivePoint;
        const TLPRecord tlp = FormFuncs::ParseTLPOrThrow(parentView(), text);
        list.push_back({{kExtendedType, L, static_cast<qint16>(base + 2)},
                        ParameterValue(ValueType::ofCode(kDataTypeTLP, 3), TLPRecord{tlp.PointType, tlp.Logical, 0})});
        list.push_back({{kExtendedType, L, static_cast<qint16>(base + 3)}, ParameterValue::text(now.ArchivePoint)});
      }
      if (now.ArchiveType != read.ArchiveType) list.push_back({{kExtendedType, L, static_cast<qint16>(base + 4)}, byte(now.ArchiveType)});
      if (now.AvgRateType != read.AvgRateType) list.push_back({{kExtendedType, L, static_cast<qint16>(base + 5)}, byte(now.AvgRateType)});
    }
  } catch (const rt::Error& e) {
    historyerror::report(*this, "SaveFormData", e, ui::Icon::Warning);
    return false;
  }
  if (list.empty()) return true;
  if (FormFuncs::tellWriteFailure(config->WriteValues(list)) != 0) {
    ui::msgBox(QStringLiteral("Write history point configuration FAILED."), ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  return true;
}

void frmHistorySetup_233::ResetGridEditing() {
  lblStatus().setCaption(QString());
  HistoryPointGrid::ResetGridEditing();
  MSHFlexGrid().setRow(0);
  MSHFlexGrid().setCol(0);
}

bool frmHistorySetup_233::marksChange(int index) const {
  return index == kBoxStandardCount || index == kBoxExtendedCount;
}

// --- tabs -------------------------------------------------------------------------------------

void frmHistorySetup_233::selectTab(int tab) { tabs_->setCurrentIndex(tab); }

void frmHistorySetup_233::showTabContent(int tab) {
  const bool setup = tab == kTabSetup;
  MSHFlexGrid().widget()->setVisible(!setup);
  setupPage_->setVisible(setup);
}

void frmHistorySetup_233::tabChanged(int tab) {
  if (settingTab_ || tab < 0) return;
  const int previous = currentTab_;
  auto snapBack = [&](int to) {
    settingTab_ = true;
    tabs_->setCurrentIndex(to);
    settingTab_ = false;
  };
  if (busy_) {
    snapBack(previous);
    return;
  }
  ui::FormRef<frmHistorySetup_233> self(this);
  busy_ = true;
  try {
    if (previous == kTabSetup && mDataChanged) {
      snapBack(kTabSetup);
      ui::setMousePointer(*this, ui::MousePointer::Hourglass);
      if (FormFuncs::AskToSaveChanges() == static_cast<int>(ui::Answer::Yes)) SaveHistorySizing();
      if (!self) return;
      // Whatever the answer, the tab shows what the device holds.
      GetHistorySizing();
      GetFormData();
      ResetGridEditing();
    } else if (tab == kTabSetup && previous != kTabSetup && mDataChanged) {
      snapBack(previous);
      ui::setMousePointer(*this, ui::MousePointer::Hourglass);
      if (FormFuncs::AskToSaveChanges() == static_cast<int>(ui::Answer::Yes)) SaveFormData();
      if (!self) return;
      GetFormData();
      ResetGridEditing();
    } else {
      // Between the point tabs the edits stay with their points.
      if (previous != kTabSetup) collectEdits();
      currentTab_ = tab;
      hideCellEditors();
      if (tab != kTabSetup) showPoints();
      MSHFlexGrid().setRow(0);
      MSHFlexGrid().setCol(0);
    }
  } catch (const rt::Error& e) {
    historyerror::report(*this, "SSTab_Click", e, ui::Icon::Warning);
  }
  if (!self) return;
  showTabContent(currentTab_);
  setWizardVisible();
  FormFuncs::EnableFrames(*this);
  app::doEvents();
  if (!self) return;
  busy_ = false;
  ui::setMousePointer(*this, ui::MousePointer::Default);
}

// --- buttons ----------------------------------------------------------------------------------

void frmHistorySetup_233::cmdButtonClick(int index) {
  if (index == kButtonCancel || index == kPickerButton || (index != kButtonOK && index != kButtonApply &&
                                                           index != kButtonUpdate && index != kButtonWizard)) {
    HistoryPointGrid::cmdButtonClick(index);
    return;
  }
  pressAsBusyStep([this, index] { return runButton(index); });
}

bool frmHistorySetup_233::saveCurrent() { return currentTab_ == kTabSetup ? SaveHistorySizing() : SaveFormData(); }

bool frmHistorySetup_233::runButton(int index) {
  ui::FormRef<frmHistorySetup_233> self(this);
  switch (index) {
    case kButtonOK:
      // A save that failed keeps the form open with its edits.
      return !savingChangesFirst() || saveCurrent();
    case kButtonApply: {
      if (currentTab_ == kTabSetup) {
        SaveHistorySizing();
      } else {
        SaveFormData();
        if (!self) return false;
        ResetGridEditing();
      }
      if (!self) return false;
      if (!mSizingShown || GetHistorySizing()) GetFormData();
      return false;
    }
    case kButtonUpdate: {
      if (savingChangesFirst() && !saveCurrent()) return false;
      if (!self) return false;
      if (mSizingShown) GetHistorySizing();
      if (!self) return false;
      GetFormData();
      if (self) ResetGridEditing();
      return false;
    }
    case kButtonWizard: openWizard(); return false;
    default: return false;
  }
}

void frmHistorySetup_233::openWizard() {
  ui::FormRef<frmHistorySetup_233> self(this);
  auto* wizard = new frmHistoryWizard();
  wizard->mParentView = mParentView;
  wizard->mReadOnly = mReadOnly;
  wizard->ShowTheForm(1, 1);
  if (!self) return;
  // What the wizard made shows at once.
  if (mSizingShown) GetHistorySizing();
  if (!self) return;
  GetFormData();
  if (self) ResetGridEditing();
}

// --- the sizing -------------------------------------------------------------------------------

std::optional<double> frmHistorySetup_233::intervalMinutes() const {
  const ui::ComboBox& interval = SetupList(kListInterval);
  if (interval.ListIndex() < 0) return std::nullopt;
  double minutes = interval.ItemData(interval.ListIndex());
  const ui::ComboBox& units = SetupList(kListUnits);
  if (devfamily::isMarlix237(mKivType) && units.ListIndex() >= 0 && units.ItemData(units.ListIndex()) != 0)
    minutes /= 60.0;
  return minutes;
}

void frmHistorySetup_233::intervalChosen(int list) {
  if (filling()) return;
  const ui::ComboBox& box = SetupList(list);
  if (box.ListIndex() >= 0) {
    const int chosen = box.ItemData(box.ListIndex());
    if (chosen != (list == kListInterval ? mSampleInterval : mSampleUnits)) SetDataChanged();
  }
  RecalculateHistorySizing();
}

void frmHistorySetup_233::RecalculateHistorySizing() {
  if (filling() || !mSizingShown) return;
  const int entries = capacityOf(mKivType, FormFuncs::StringToDouble(SetupBox(kBoxStandardCount).Text()),
                                 FormFuncs::StringToDouble(SetupBox(kBoxExtendedCount).Text()));
  const std::optional<double> minutes = intervalMinutes();
  filling_ = true;
  SetupBox(kBoxEntries).setText(QString::number(entries));
  SetupBox(kBoxDays).setText(minutes ? rt::formatNumber(entries * *minutes / 1440.0, QStringLiteral("0.00")) : kUnknown);
  filling_ = false;
}

bool frmHistorySetup_233::GetHistorySizing() {
  ui::FormRef<frmHistorySetup_233> self(this);
  formDef.PointType = 15;
  formDef.PointNumber = 1;
  if (!Common::Common_Form_Load(*this, formDef, keyFilter, false)) return false;
  if (!self) return false;
  try {
    mNumStandardPoints = rt::cInt(rt::val(SetupBox(kBoxStandardCount).Text()));
    mNumExtendedPoints = rt::cInt(rt::val(SetupBox(kBoxExtendedCount).Text()));
    const int v = rt::cInt(rt::val(SetupBox(kBoxInterval).Text()));
    mSampleUnits = v & kSecondsFlag;
    mSampleInterval = v & 127;
  } catch (const rt::Error& e) {
    historyerror::report(*this, "GetHistorySizing", e, ui::Icon::Warning);
    return false;
  }
  filling_ = true;
  // A stored interval the list lacks shows as the next lower one; below 1 none is chosen.
  ui::ComboBox& interval = SetupList(kListInterval);
  interval.setListIndex(-1);
  for (int k = interval.ListCount() - 1; k >= 0; --k)
    if (interval.ItemData(k) <= mSampleInterval) {
      interval.setListIndex(k);
      mSampleInterval = interval.ItemData(k);
      break;
    }
  ui::ComboBox& units = SetupList(kListUnits);
  for (int k = 0; k < units.ListCount(); ++k)
    if (units.ItemData(k) == mSampleUnits) units.setListIndex(k);
  filling_ = false;
  ViewAccess* view = parentView();
  if (view && view->ViewType() == kViewOnline) {
    clsAlmEvtHistPointers_520 pointers;
    const bool read = FormFuncs::tellReadFailure(KivReadWriteSupport::GetAlarmEventHistoryPointers(pointers, view)).ok();
    if (!self) return false;
    filling_ = true;
    if (!read) {
      SetupBox(kBoxEntries).setText(kUnknown);
    } else if (pointers.NumExtendedHistoryEntries > 32767) {
      // More entries than a count of the form holds: shown as unknown, the form stays.
      filling_ = false;
      historyerror::report(
          *this, "GetHistorySizing",
          rt::Error(rt::kOverflow,
                    QStringLiteral("The device reports %1 extended history entries.").arg(pointers.NumExtendedHistoryEntries)),
          ui::Icon::Warning);
      if (!self) return false;
      filling_ = true;
      SetupBox(kBoxEntries).setText(kUnknown);
      SetupBox(kBoxDays).setText(kUnknown);
    } else {
      const int entries = pointers.NumExtendedHistoryEntries;
      SetupBox(kBoxEntries).setText(QString::number(entries));
      const std::optional<double> minutes = intervalMinutes();
      SetupBox(kBoxDays).setText(minutes ? rt::formatNumber(entries * *minutes / 1440.0, QStringLiteral("0.00")) : kUnknown);
    }
    filling_ = false;
  }
  return true;
}

bool frmHistorySetup_233::validateTextBox(ui::TextBox& box) {
  const int index = box.Index();
  if (index != kBoxStandardCount && index != kBoxExtendedCount) return HistoryPointGrid::validateTextBox(box);
  const double value = FormFuncs::StringToDouble(box.Text());
  const Range r = countRange(index);
  if (value >= r.low && value <= r.high) return false;
  ui::msgBox(rangeMessage(r), ui::Buttons::OK, ui::Icon::Warning);
  box.setSelStart(0);
  box.setSelLength(static_cast<int>(box.Text().size()));
  return true;
}

bool frmHistorySetup_233::writeRow(qint16 pointType, qint16 parameter, qint16 value) {
  const ParameterList list{{{pointType, 1, parameter}, ParameterValue(ValueType::ofCode(kDataTypeUINT8, 1), qint64{value})}};
  return FormFuncs::tellWriteFailure(parentView()->Config()->WriteValues(list)) == 0;
}

bool frmHistorySetup_233::typedCounts(qint16& standard, qint16& extended) {
  qint16 counts[2] = {0, 0};
  for (int box : {kBoxStandardCount, kBoxExtendedCount}) {
    const double typed = FormFuncs::StringToDouble(SetupBox(box).Text());
    const Range r = countRange(box);
    if (!(typed >= r.low && typed <= r.high)) {
      ui::msgBox(rangeMessage(r), ui::Buttons::OK, ui::Icon::Warning);
      return false;
    }
    counts[box == kBoxStandardCount ? 0 : 1] = rt::cInt(rt::val(SetupBox(box).Text()));
  }
  standard = counts[0];
  extended = counts[1];
  return true;
}

bool frmHistorySetup_233::applySizing() {
  // The interval is written once one is chosen; until then it stays as stored.
  const ui::ComboBox& interval = SetupList(kListInterval);
  const ui::ComboBox& units = SetupList(kListUnits);
  if (interval.ListIndex() >= 0) {
    const int u = units.ListIndex() >= 0 ? units.ItemData(units.ListIndex()) : 0;
    filling_ = true;
    SetupBox(kBoxInterval).setText(QString::number(interval.ItemData(interval.ListIndex()) | u));
    filling_ = false;
  }
  bool saved = true, failed = false;
  Common::Common_cmdButton_Click(*this, formDef, kButtonApply, saved, false, &failed);
  return !failed;
}

bool frmHistorySetup_233::writeToFlash(ViewAccess& view) {
  ui::FormRef<frmHistorySetup_233> self(this);
  if (!writeRow(kFlagsType, kFlashWriteParameter, 1)) {
    ui::msgBox(QStringLiteral("Send Flash-Memory-Write request FAILED."), ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  if (!self) return false;
  lblStatus().setCaption(QStringLiteral("Waiting for Flash-Memory-Write to complete ..."));
  double done = 0;
  const qint64 deadline = app::msecs() + kFlashWaitSeconds * 1000;
  while (done == 0) {
    FormFuncs::Delay(1000);
    if (!self) return false;
    if (app::msecs() > deadline) {
      ui::msgBox(QStringLiteral("Flash-Memory-Write request did not complete."), ui::Buttons::OK, ui::Icon::Warning);
      return false;
    }
    ParameterList ask = parameterList({{kFlagsType, 1, kFlashDoneParameter}});
    if (FormFuncs::tellReadFailure(view.Config()->ReadValues(ask)) == 0) done = leadingNumberOf(ask[0].value);
    if (!self) return false;
  }
  return true;
}

bool frmHistorySetup_233::coldStartAndReconnect(ViewAccess& view) {
  ui::FormRef<frmHistorySetup_233> self(this);
  // Over TCP/IP the device's restart ends the connection: the request goes alone.
  qint16 started = 0;
  if (gComm().CommPort() == -1)
    started = writeRow(kFlagsType, kColdStartParameter, 5) ? 0 : 1;
  else
    started = KivReadWriteSupport::RestartKiv(&view, KivReadWriteSupport::kColdStart, 5);
  if (!self) return false;
  if (started != 0) {
    ui::msgBox(QStringLiteral("Cold Start request FAILED."), ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  lblStatus().setCaption(QStringLiteral("Waiting for Reconnect to complete ..."));
  bool reconnected = false;
  for (int attempt = 0; attempt < kReconnectAttempts && !reconnected; ++attempt) {
    FormFuncs::Delay(1000);
    if (!self) return false;
    clsKiv* kiv = view.as<clsKiv>();
    try {
      reconnected = kiv && kiv->Reconnect(view);
    } catch (const rt::Error&) {
      reconnected = false;
    }
    if (!self) return false;
  }
  if (!reconnected) {
    ui::msgBox(QStringLiteral("Reconnect FAILED."), ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  return true;
}

bool frmHistorySetup_233::resizeHistory(ViewAccess& view) {
  ui::FormRef<frmHistorySetup_233> self(this);
  const ui::Answer answer =
      ui::askBeforeDestroying(QStringLiteral("These changes require the device to Save Configuration to Flash ") + kCrLf +
                     QStringLiteral("and to perform a Cold Start & Clear History.") + kCrLf +
                     QStringLiteral("Do you want to continue?"),
                 ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("Confirm Save"));
  if (!self) return false;
  if (answer != ui::Answer::Yes) return true;
  if (!applySizing()) return false;
  if (!self) return false;
  if (!writeToFlash(view) || !self) return false;
  if (!coldStartAndReconnect(view) || !self) return false;
  ui::msgBox(QStringLiteral("Save history sizing parameters COMPLETED."), ui::Buttons::OK, ui::Icon::Information);
  return static_cast<bool>(self);
}

bool frmHistorySetup_233::SaveHistorySizing() {
  ViewAccess* view = parentView();
  if (!view || !view->Config()) return false;
  if (view->ViewType() != kViewOnline) return true;
  // A form opened without write access writes nothing, a cold start least of all.
  if (mReadOnly) return false;
  ui::FormRef<frmHistorySetup_233> self(this);
  // The counts as typed: a value out of range is refused before anything is written.
  qint16 standard = 0, extended = 0;
  if (!typedCounts(standard, extended)) return false;
  if (extended != mNumExtendedPoints || standard != mNumStandardPoints) {
    // New sizes clear the history: written to flash, then a cold start.
    if (!resizeHistory(*view)) return false;
  } else if (mDataChanged) {
    if (!applySizing()) return false;
    if (!self) return false;
  }
  lblStatus().setCaption(QString());
  return true;
}
