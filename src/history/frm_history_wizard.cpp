// The meter history wizard: the meters and their stations' segments, the
// templates of the device's family, the grid of history points, and the
// create and undefine of a run, confirmed on the flagship series by reading
// the run back until the device shows it.
#include "history/frm_history_wizard.h"
#include "runtime/line_break.h"
#include "formkit/control_arrays.h"

#include "app/clock.h"
#include "db/recordset.h"
#include "device/kiv_support_960.h"
#include "dictionary/databases.h"
#include "dictionary/form_funcs_values.h"
#include "formkit/form_services.h"
#include "formkit/form_utils.h"
#include "history/history_errors.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "ui/controls.h"
#include "ui/grid.h"
#include "ui/image_list.h"
#include "ui/interaction.h"
#include "ui/list_controls.h"
#include "ui/mouse_pointer.h"
#include "ui/tree_view.h"
#include "history/window_ids.h"
#include "formkit/write_failure.h"

#include "dictionary/device_types.h"
#include "dictionary/point_type_numbers.h"
#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStyle>
#include <QTableWidget>
#include <QTreeWidget>

using meterhistory::MeterRecord;
using meterhistory::Template;

namespace {

const QString& kButton = controlarray::kCommandButton;
using rt::kCrLf;
constexpr qint16 kSegmentType = 124;
constexpr qint16 kMeterValuesType = 47;
// Serves both as the form's point type and as the type whose points hold the history rows on the
// Marlix237 types.
constexpr qint16 kStandardHistoryType = 8;
constexpr qint16 kSizingType = 15;

const Template kTemplates[] = {Template::AGA3, Template::AGA7, Template::AGA7KFactor, Template::Mass};

// The values of one parameter of points 1 to n; none when the read failed.
std::optional<ParameterList> readEach(ConfigSource& config, qint16 pointType, int n, qint16 parameter) {
  ParameterList list;
  // The entries go out without values, for the read to fill. Entry k - 1 belongs to point k, an
  // order the callers rely on. All are read in one call, and a failure gives no list at all rather
  // than a partly filled one.
  for (int k = 1; k <= n; ++k) list.push_back({{pointType, static_cast<qint16>(k), parameter}, {}});
  if (FormFuncs::tellReadFailure(config.ReadValues(list)) != 0) return std::nullopt;
  return list;
}

qint16 numberOf(const QString& text) { return static_cast<qint16>(rt::val(text.trimmed())); }
qint16 numberOf(const ParameterValue& value) { return static_cast<qint16>(leadingNumberOf(value)); }

}  // namespace

// Builds the window in code: the tree at the left, the three numbered steps at the right. Data is
// loaded later, by ShowTheForm.
frmHistoryWizard::frmHistoryWizard() : HistoryForm(win::frmHistoryWizard.toString(), kStandardHistoryType) {
  setCaption(QStringLiteral("Gas Meter History Configuration Wizard"));

  QWidget* holder = fillFrame(beginFrame(controlarray::kFrame, 0));
  auto* sides = new QHBoxLayout(holder);
  sides->setContentsMargins(0, 0, 0, 0);

  // The tree of segments, stations and meters at the left.
  picLeft_ = &add<ui::Frame>(QStringLiteral("picLeft"), -1);
  borderless(*picLeft_);
  tree_ = &add<ui::TreeView>(QStringLiteral("TreeView"), -1);
  auto* leftColumn = new QVBoxLayout;
  leftColumn->setContentsMargins(0, 0, 0, 0);
  leftColumn->addWidget(tree_->widget());
  // A Qt widget keeps its first layout and refuses a second, so the old one must be deleted before
  // the new one is set.
  delete picLeft_->groupBox()->layout();
  picLeft_->groupBox()->setLayout(leftColumn);
  picLeft_->widget()->setMinimumWidth(ui::twipsToPixels(4300));
  sides->addWidget(picLeft_->widget());
  auto imageList = std::make_shared<ui::ImageList>();
  ui::ImageList& images = *imageList;
  QStyle* style = QApplication::style();
  // The icons are looked up by these keys when BuildTree_960 adds its nodes; a key changed here
  // has to be changed there too.
  images.Add(style->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("orf"));
  images.Add(style->standardIcon(QStyle::SP_MediaPlay), QStringLiteral("trb"));
  images.Add(style->standardIcon(QStyle::SP_DirIcon), QStringLiteral("seg"));
  images.Add(style->standardIcon(QStyle::SP_DriveHDIcon), QStringLiteral("stn"));
  tree_->setImageList(imageList);
  // The clicked node is ignored, since treeNodeClicked asks the tree for its selected item.
  tree_->NodeClick = [this](ui::Node) { treeNodeClicked(); };

  // Everything else at the right: the three steps.
  picRight_ = &add<ui::Frame>(QStringLiteral("picRight"), -1);
  borderless(*picRight_);
  auto* steps = new QGridLayout;
  steps->setContentsMargins(6, 0, 0, 0);
  delete picRight_->groupBox()->layout();
  picRight_->groupBox()->setLayout(steps);
  sides->addWidget(picRight_->widget(), 1);
  auto label = [&](int index, const QString& caption) {
    ui::Label& l = add<ui::Label>(controlarray::kLabel, index);
    l.setCaption(caption);
    return l.widget();
  };
  auto* meterRow = new QHBoxLayout;
  meterRow->addWidget(label(2, QStringLiteral("1.")));
  meterRow->addWidget(label(0, QStringLiteral("Select Meter")));
  // The wizard reads the meter list, the meter's kind text (47.72) and the
  // standard history size (15.6) itself: none is bound through the form engine.
  ui::ComboBox& meters = add<ui::ComboBox>(controlarray::kComboBox, 0, ui::ComboStyle::DropdownList);
  meters.widget()->setMinimumWidth(ui::twipsToPixels(2295));
  meterRow->addWidget(meters.widget());
  ui::TextBox& kind = add<ui::TextBox>(controlarray::kTextBox, 1);
  kind.setLocked(true);
  kind.setBackColor(ui::kColorButtonFace);
  kind.widget()->setFixedWidth(ui::twipsToPixels(1785));
  meterRow->addWidget(kind.widget());
  // A hidden box that only carries the standard history size: ShowTheForm fills it and
  // GetFormData_230 takes its row count from it.
  ui::TextBox& size = add<ui::TextBox>(controlarray::kTextBox, 0);
  size.widget()->hide();
  meterRow->addStretch(1);
  steps->addLayout(meterRow, 0, 0);

  auto* startRow = new QHBoxLayout;
  startRow->addWidget(label(3, QStringLiteral("2.")));
  startRow->addWidget(label(1, QStringLiteral("Select Starting History Point")));
  startRow->addStretch(1);
  steps->addLayout(startRow, 1, 0);

  grid_ = &add<ui::Grid>(QStringLiteral("MSHFlexGrid"), -1);
  QTableWidget* table = grid_->tableWidget();
  // Whole rows are selected and no cell can be edited, because the grid serves to choose a
  // starting point or a range, not to change values.
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setMinimumHeight(ui::twipsToPixels(7000));
  steps->addWidget(grid_->widget(), 2, 0);
  steps->setRowStretch(2, 1);
  grid_->MouseDown = [this](int button, int, int, int) { MSHFlexGrid_MouseDown(button); };

  auto* actionRow = new QHBoxLayout;
  actionRow->addWidget(label(4, QStringLiteral("3.")));
  const std::pair<int, const char*> buttons[] = {
      {kButtonCreate, "Create History"}, {kButtonUndefine, "Undefine History"}, {kButtonClose, "Close"}};
  for (const auto& [index, caption] : buttons) {
    ui::CommandButton& b = add<ui::CommandButton>(kButton, index);
    b.setCaption(QString::fromLatin1(caption));
    b.widget()->setMinimumWidth(ui::twipsToPixels(1395));
    // Close alone starts enabled. The other two wait for enableActions, which a click on the grid
    // calls.
    b.setEnabled(index == kButtonClose);
    actionRow->addWidget(b.widget());
  }
  actionRow->addStretch(1);
  steps->addLayout(actionRow, 3, 0);
  end();
  // Comes last, when all the controls have been added.
  wireStandardEvents();
}

ui::ComboBox& frmHistoryWizard::ComboBox(int index) const { return control<ui::ComboBox>(controlarray::kComboBox, index); }
ui::TextBox& frmHistoryWizard::TextBox(int index) const { return control<ui::TextBox>(controlarray::kTextBox, index); }
ui::CommandButton& frmHistoryWizard::cmdButton(int index) const { return control<ui::CommandButton>(kButton, index); }

int frmHistoryWizard::kivType() const { return parentView() ? parentView()->KivType() : 0; }
bool frmHistoryWizard::flagship() const { return devfamily::isKiv960Line(kivType()); }
ConfigSource* frmHistoryWizard::config() const { return parentView() ? parentView()->Config() : nullptr; }

// Counts come from the wizard's own view, whichever view is active.
qint16 frmHistoryWizard::numPoints(qint16 pointType) const {
  ConfigSource* c = config();
  // The older-type mapping serves the flagship series' point types only.
  return c ? std::max<qint16>(0, c->NumPoints(pointType, flagship())) : 0;
}

void frmHistoryWizard::reportError(const QString& procedure, const rt::Error& e) const {
  historyerror::report(*this, procedure, e, ui::Icon::Warning);
}

// The tags of points 1 to n from the view's tree; where the view has no tree,
// the points' own tags.
QStringList frmHistoryWizard::tagsOf(qint16 pointType, int n) const {
  // The result has at least n tags, for points 1 to n at positions 0 to n - 1. Tags that cannot be
  // read are empty strings, so the callers need no failure case.
  QStringList tags;
  if (n <= 0) return tags;
  if (FormServices::GetPointTags(parentView(), pointType, static_cast<qint16>(n), tags) && tags.size() >= n) return tags;
  // A list from the tree that is too short is dropped whole, so the two sources are not mixed.
  tags.clear();
  if (ConfigSource* c = config())
    if (std::optional<ParameterList> read = readEach(*c, pointType, n, 0))
      for (const ParameterEntry& entry : *read) tags << c->ValueText(entry);
  for (QString& t : tags) t = t.trimmed();
  while (tags.size() < n) tags << QString();
  return tags;
}

// Loads in the order of dependence: archive types and templates, then the meters, the list that
// names them, the tree that takes its texts from the list, and last the history points of the
// selected meter.
void frmHistoryWizard::ShowTheForm(qint16 iPointNumber, qint16 Mode) {
  ui::FormRef<frmHistoryWizard> self(this);
  ui::setScreenMousePointer(ui::MousePointer::Hourglass);
  busy_ = true;
  // No segment is shown yet. Without this, GetFormData_960 could take the first segment for one
  // already loaded and skip the read.
  mCurrentSegment = -1;
  GetArchiveTypes();
  GetArchiveDef();
  if (flagship()) GetMeterData_960();
  else if (devfamily::isMarlix237(kivType())) GetMeterData_230();
  if (!self) return;
  FillMeterList();
  ui::ComboBox& list = ComboBox(0);
  // While the list is disabled, pointListClick returns at once, so selecting the first meter here
  // starts no load of its own; LoadHistoryPoints does that once further down.
  list.setEnabled(false);
  if (list.ListCount() > 0) list.setListIndex(0);
  list.setEnabled(true);
  if (flagship()) {
    TextBox(1).setVisible(false);
    // Needs the list filled, because the meter nodes take their texts from it.
    BuildTree_960();
    selectTreeNodeOfList();
  } else if (devfamily::isMarlix237(kivType())) {
    TextBox(1).setVisible(true);
    picLeft_->setVisible(false);
    // The bound boxes of the first meter: the standard history size and the meter's kind.
    if (ConfigSource* c = config()) {
      // Reads 15.1.6 and parameter 72 of the meter asked for, or of meter 1 when the number is
      // below 1. The size has to be in its box before LoadHistoryPoints runs, or the grid would
      // get no rows.
      ParameterList bound =
          parameterList({{kSizingType, 1, 6}, {kMeterValuesType, std::max<qint16>(1, iPointNumber), 72}});
      if (FormFuncs::tellReadFailure(c->ReadValues(bound)) == 0) {
        TextBox(0).setText(c->ValueText(bound[0]).trimmed());
        TextBox(1).setText(c->ValueText(bound[1]).trimmed());
      }
    }
  } else {
    picLeft_->setVisible(false);
    TextBox(1).setVisible(false);
  }
  if (!self) return;
  LoadHistoryPoints();
  if (!self) return;
  busy_ = false;
  ui::setScreenMousePointer(ui::MousePointer::Default);
  Show(Mode == 1);
  ui::setScreenMousePointer(ui::MousePointer::Default);
}

// Loads the pairs of code and rate with their descriptions, in the order of ArchiveTypeID, for
// archiveTypeName to search. For device types of neither family the list stays empty and the
// result is false.
bool frmHistoryWizard::GetArchiveTypes() {
  mArchiveTypeList.clear();
  QString table;
  if (flagship()) table = QStringLiteral("tArchiveType");
  else if (devfamily::isMarlix237(kivType())) table = QStringLiteral("tArchiveTypeStandardHistory_230");
  else return false;
  try {
    db::Recordset rs;
    rs.Open(gcnKivDB(), QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY ArchiveTypeID"));
    for (; !rs.Eof(); rs.MoveNext())
      mArchiveTypeList.push_back({static_cast<qint16>(rs.Fields(QStringLiteral("ArchiveType")).Value().toInt()),
                                  static_cast<qint16>(rs.Fields(QStringLiteral("AvgRateType")).Value().toInt()),
                                  rs.Fields(QStringLiteral("Description")).Value().text()});
    return true;
  } catch (const rt::Error& e) {
    reportError(QStringLiteral("GetArchiveTypes"), e);
    return false;
  }
}

// Reads four templates, each from its own table; the family decides which set of tables.
// CreateMeterHistory later picks one of them by the kind of meter.
bool frmHistoryWizard::GetArchiveDef() {
  templates_.clear();
  if (!flagship() && !devfamily::isMarlix237(kivType())) return false;
  try {
    for (Template t : kTemplates) {
      db::Recordset rs;
      rs.Open(gcnKivDB(), QStringLiteral("SELECT * FROM ") + meterhistory::templateTable(t, !flagship()) +
                              QStringLiteral(" ORDER BY [HistoryDefID];"));
      // Creates the entry even when the table has no rows, so such a template is present but
      // empty.
      std::vector<meterhistory::TemplateRow>& rows = templates_[t];
      // Holds the recordset by reference, so each call reads the record that MoveNext has reached.
      auto field = [&](const char* name) {
        return static_cast<qint16>(rs.Fields(QString::fromLatin1(name)).Value().toInt());
      };
      for (; !rs.Eof(); rs.MoveNext())
        rows.push_back({field("HistoryDefID"), field("PointType"), field("Parameter"), field("ArchiveType"),
                        field("AvgRateType")});
    }
    return true;
  } catch (const rt::Error& e) {
    reportError(QStringLiteral("GetArchiveDef"), e);
    return false;
  }
}

// Fills the meters, the K-factor flags and the segments of the stations. The order of mMeters
// matters beyond this method: the list entries, the tree keys and CreateMeterHistory all use its
// positions.
bool frmHistoryWizard::GetMeterData_960() {
  ConfigSource* c = config();
  if (!c) return false;
  try {
    const int s = numPoints(pointtype::kStation), o = numPoints(pointtype::kOrificeRun),
              t = numPoints(pointtype::kTurbineRun);
    // Emptied before the count is tested, so a device without meters does not keep those of an
    // earlier load.
    mMeters.clear();
    mKFactorMeters.clear();
    mStationSegments.clear();
    if (o + t < 1) return false;
    // Orifice runs come first, then turbine runs, each numbered from 1. With 3 orifice and 2
    // turbine runs, position 3 is turbine run 1. The third field tells the kind: 0 for orifice, 1
    // for turbine.
    for (int k = 1; k <= o; ++k) mMeters.push_back({pointtype::kOrificeRun, static_cast<qint16>(k), 0, 0, 0, 0});
    for (int k = 1; k <= t; ++k) mMeters.push_back({pointtype::kTurbineRun, static_cast<qint16>(k), 1, 0, 0, 0});
    ParameterList stations;
    for (const MeterRecord& m : mMeters)
      stations.push_back({{m.PointType, m.PointNumber, static_cast<qint16>(m.PointType == pointtype::kOrificeRun ? 11 : 10)}, {}});
    // The station's parameter is 11 on orifice runs and 10 on turbine runs. If the read fails,
    // every meter keeps station 0.
    if (FormFuncs::tellReadFailure(c->ReadValues(stations)) == 0)
      for (size_t k = 0; k < mMeters.size(); ++k) mMeters[k].Station = numberOf(stations[k].value);
    if (t > 0) {
      // One flag per turbine run, counted from the first turbine and not from the first meter. The
      // flags stay 0 if parameter 24 cannot be read.
      mKFactorMeters.assign(static_cast<size_t>(t), 0);
      if (std::optional<ParameterList> v = readEach(*c, pointtype::kTurbineRun, t, 24))
        for (int k = 0; k < t; ++k) mKFactorMeters[static_cast<size_t>(k)] = numberOf((*v)[static_cast<size_t>(k)].value);
    }
    // Each meter's segment is its station's; a meter whose station the device
    // lacks is reported and offered without a segment, the others go on.
    if (s >= 1) {
      if (std::optional<ParameterList> v = readEach(*c, pointtype::kStation, s, 12)) {
        mStationSegments.assign(static_cast<size_t>(s), 0);
        for (int k = 0; k < s; ++k) mStationSegments[static_cast<size_t>(k)] = numberOf((*v)[static_cast<size_t>(k)].value);
      }
    }
    QStringList outside;
    for (MeterRecord& m : mMeters) {
      // Station numbers are read from 0 and shown from 1. On a device with 4 stations, 0 to 3 are
      // valid; a meter giving 4 gets segment -1 and is reported as station 5. With no stations at
      // all, the meters keep segment 0.
      if (m.Station >= 0 && m.Station < static_cast<int>(mStationSegments.size())) {
        m.Segment = mStationSegments[static_cast<size_t>(m.Station)];
      } else if (s >= 1) {
        m.Segment = -1;
        outside << meterhistory::meterText(m, m.PointNumber, QString()).chopped(3) +
                       QStringLiteral(": station ") + QString::number(m.Station + 1);
      }
    }
    if (t > 0)
      if (std::optional<ParameterList> v = readEach(*c, pointtype::kTurbineRun, t, 49))
        for (int k = 0; k < t; ++k) mMeters[static_cast<size_t>(o + k)].Mass = numberOf((*v)[static_cast<size_t>(k)].value);
    // Reported once for all such meters, after the rest of the data is in. It does not make the
    // load fail: the method still returns true.
    if (!outside.isEmpty())
      reportError(QStringLiteral("GetMeterData_960"),
                  rt::Error(rt::kSubscriptOutOfRange,
                            QStringLiteral("The device has no such station for ") + outside.join(QStringLiteral(", ")) +
                                QStringLiteral("; its history cannot be placed in a segment.")));
    return true;
  } catch (const rt::Error& e) {
    reportError(QStringLiteral("GetMeterData_960"), e);
    return false;
  }
}

// The counterpart for the Marlix237 types, where all meters are of one point type and position k
// is meter k + 1. A parameter that cannot be read leaves its field at the default.
bool frmHistoryWizard::GetMeterData_230() {
  ConfigSource* c = config();
  if (!c) return false;
  try {
    const int m = numPoints(pointtype::kMeterRun);
    mMeters.assign(static_cast<size_t>(std::max(0, m)), {});
    mKFactorMeters.clear();
    if (m < 1) return false;
    // The bit of value 2 in parameter 2 decides the kind: 6 has it and gives 1, 5 does not and
    // gives 0.
    if (std::optional<ParameterList> v = readEach(*c, pointtype::kMeterRun, m, 2))
      for (int k = 0; k < m; ++k) mMeters[static_cast<size_t>(k)].Kind = (numberOf((*v)[static_cast<size_t>(k)].value) & 2) ? 1 : 0;
    // The mass flag comes from the text of the meter's kind, compared without regard to case or
    // surrounding blanks.
    if (std::optional<ParameterList> v = readEach(*c, kMeterValuesType, m, 72))
      for (int k = 0; k < m; ++k)
        mMeters[static_cast<size_t>(k)].Mass =
            c->ValueText((*v)[static_cast<size_t>(k)]).trimmed().toUpper() == QStringLiteral("CORIOLIS") ? 1 : 0;
    mKFactorMeters.assign(static_cast<size_t>(m), 0);
    if (std::optional<ParameterList> v = readEach(*c, pointtype::kMeterRun, m, 3))
      for (int k = 0; k < m; ++k)
        mKFactorMeters[static_cast<size_t>(k)] = FormFuncs::IsBitSet(7, numberOf((*v)[static_cast<size_t>(k)].value)) ? 1 : 0;
    return true;
  } catch (const rt::Error& e) {
    reportError(QStringLiteral("GetMeterData_230"), e);
    return false;
  }
}

// Entry k of the list is mMeters[k], so the list index can be used on mMeters directly. Sorting
// the list or leaving out an entry would break that.
void frmHistoryWizard::FillMeterList() {
  ui::ComboBox& list = ComboBox(0);
  list.Clear();
  if (mMeters.empty()) return;
  if (flagship()) {
    // Tags are numbered within each point type, so the two kinds have separate lists, indexed by
    // the point number less 1.
    const QStringList orifice = tagsOf(pointtype::kOrificeRun, numPoints(pointtype::kOrificeRun));
    const QStringList turbine = tagsOf(pointtype::kTurbineRun, numPoints(pointtype::kTurbineRun));
    for (const MeterRecord& m : mMeters) {
      const QStringList& tags = m.PointType == pointtype::kOrificeRun ? orifice : turbine;
      list.AddItem(meterhistory::meterText(m, m.PointNumber, tags.value(m.PointNumber - 1)));
    }
  } else {
    const QStringList tags = tagsOf(pointtype::kMeterRun, static_cast<int>(mMeters.size()));
    for (size_t k = 0; k < mMeters.size(); ++k)
      list.AddItem(meterhistory::meterText(mMeters[k], static_cast<int>(k) + 1, tags.value(static_cast<int>(k))));
  }
}

// Builds segments, stations and meters from the top down, because a node names its parent by key
// and the parent must exist by then. Needs mStationSegments, mMeters and the filled list.
bool frmHistoryWizard::BuildTree_960() {
  try {
    ui::TreeView& tree = *tree_;
    tree.Nodes.Clear();
    const int seg = tree.imageList()->indexOf(QStringLiteral("seg"));
    const int stn = tree.imageList()->indexOf(QStringLiteral("stn"));
    ui::Node root = tree.Nodes.Add(QString(), ui::Relationship::Last, QStringLiteral("root"),
                                   QStringLiteral("History Segments"), seg);
    root.setExpanded(true);
    const int segments = numPoints(kSegmentType);
    const QStringList segmentTags = tagsOf(kSegmentType, segments);
    for (int i = 0; i < segments; ++i)
      tree.Nodes.Add(QStringLiteral("root"), ui::Relationship::Child, QStringLiteral("seg") + QString::number(i),
                     QStringLiteral("Segment ") + QString::number(i) + QStringLiteral(" - ") + segmentTags.value(i), seg);
    const int stations = numPoints(pointtype::kStation);
    const QStringList stationTags = tagsOf(pointtype::kStation, stations);
    for (int j = 0; j < stations; ++j) {
      // A station without a known segment is placed under segment 0.
      const qint16 s = j < static_cast<int>(mStationSegments.size()) ? mStationSegments[static_cast<size_t>(j)] : 0;
      const QString parent = QStringLiteral("seg") + QString::number(s);
      // A station logging to a segment the device lacks stands under the root.
      tree.Nodes.Add(tree.Nodes.find(parent).isValid() ? parent : QStringLiteral("root"), ui::Relationship::Child,
                     QStringLiteral("stn") + QString::number(j),
                     QStringLiteral("Station ") + QString::number(j + 1) + QStringLiteral(" - ") + stationTags.value(j), stn);
    }
    if (stations >= 1) {
      ui::ComboBox& list = ComboBox(0);
      for (size_t k = 0; k < mMeters.size(); ++k) {
        const MeterRecord& m = mMeters[k];
        const QString parent = QStringLiteral("stn") + QString::number(m.Station);
        // A meter whose station has no node is left out of the tree; it can still be chosen in the
        // list.
        if (!tree.Nodes.find(parent).isValid()) continue;
        // The key carries the meter's position, which treeNodeClicked turns back into a list
        // index. The text equals the list entry, by which selectTreeNodeOfList finds the node, so
        // both must stay as they are.
        tree.Nodes.Add(parent, ui::Relationship::Child, QStringLiteral("mtr") + QString::number(k),
                       list.List(static_cast<int>(k)),
                       tree.imageList()->indexOf(m.Kind == 0 ? QStringLiteral("orf") : QStringLiteral("trb")));
      }
    }
    // Nodes are counted from 1.
    for (int i = 1; i <= tree.Nodes.Count(); ++i) tree.Nodes(i).setExpanded(true);
    return true;
  } catch (const rt::Error& e) {
    reportError(QStringLiteral("BuildTree_960"), e);
    return false;
  }
}

void frmHistoryWizard::selectTreeNodeOfList() {
  ui::TreeView& tree = *tree_;
  // Cleared first, so that a meter without a node leaves nothing selected instead of the previous
  // meter.
  tree.treeWidget()->clearSelection();
  tree.treeWidget()->setCurrentItem(nullptr);
  const QString text = ComboBox(0).Text();
  for (int i = 1; i <= tree.Nodes.Count(); ++i) {
    ui::Node n = tree.Nodes(i);
    // The first node with the same text as the list entry wins.
    if (n.Text() == text) {
      tree.setSelectedItem(n);
      return;
    }
  }
}

// The result 0 means there is nothing to write to, and CreateMeterHistory and UndefineMeterHistory
// then return. On the flagship series it depends on mCurrentSegment, which GetFormData_960 sets.
qint16 frmHistoryWizard::historyPointType() const {
  if (flagship()) return mCurrentSegment >= 0 ? KivSupport_960::GetHistorySegmentPointType(mCurrentSegment) : 0;
  if (devfamily::isMarlix237(kivType())) return kStandardHistoryType;
  return 0;
}

void frmHistoryWizard::LoadHistoryPoints() {
  // After every load a row has to be clicked again before anything can be created or undefined, so
  // an old selection is not applied to new rows.
  enableActions(false);
  if (flagship()) GetFormData_960();
  else if (devfamily::isMarlix237(kivType())) GetFormData_230();
  else SetupTheGrid(0);
}

void frmHistoryWizard::enableActions(bool on) {
  // Read-only wins over every request to enable.
  const bool allowed = on && !mReadOnly;
  cmdButton(kButtonCreate).setEnabled(allowed);
  cmdButton(kButtonUndefine).setEnabled(allowed);
}

// The selection is shown only once a starting point was chosen.
void frmHistoryWizard::setHighlight(bool on) {
  QTableWidget* table = grid_->tableWidget();
  QPalette p = table->palette();
  const QPalette standard = QApplication::palette(table);
  // Turned off, the highlight takes the colours of ordinary cells, so the selected row looks like
  // the others although the grid still has a selection.
  p.setColor(QPalette::Highlight, on ? standard.color(QPalette::Highlight) : standard.color(QPalette::Base));
  p.setColor(QPalette::HighlightedText, on ? standard.color(QPalette::HighlightedText) : standard.color(QPalette::Text));
  table->setPalette(p);
}

// Lays out an empty grid for the given number of history points. With 0 it keeps one blank, grey
// row to show that there is nothing to choose.
bool frmHistoryWizard::SetupTheGrid(int rows) {
  try {
    ui::Grid& g = *grid_;
    g.setRedraw(false);
    g.setFormatString(QStringLiteral("^Point|^Archive Type                                   |^Archive Point                          "));
    // One row more than the points, for the header: 30 points give 31 rows and none gives 2. Grid
    // row h is therefore history point h.
    g.setRows(std::max(rows, 1) + 1);
    g.setCols(3);
    g.setFixedCols(1);
    g.setFixedRows(1);
    const QStringList titles{QStringLiteral("Point"), QStringLiteral("Archive Type"), QStringLiteral("Archive Point")};
    g.showHeader(titles);
    // The titles stand in the table's own header, so row 0 is hidden. It still counts, which keeps
    // the row numbers equal to the point numbers.
    g.tableWidget()->setRowHidden(0, true);
    g.setFillStyle(ui::Grid::kFillRepeat);
    // Empties every cell, so a read that fails afterwards does not leave the rows of another
    // segment on show.
    for (int r = 1; r < g.Rows(); ++r)
      for (int c = 0; c < 3; ++c) g.setTextMatrix(r, c, QString());
    g.setRow(1);
    if (rows != 0) {
      // With the repeat fill style each format covers the selection: first the numbers in column
      // 0, centred, then columns 1 and 2 aligned left on the window colour.
      g.setCol(0);
      g.setRowSel(rows);
      g.setColSel(0);
      g.setCellAlignment(Qt::AlignCenter);
      g.setCol(1);
      g.setRowSel(rows);
      g.setColSel(2);
      g.setCellAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      g.setCellBackColor(ui::kColorWindow);
    } else {
      g.setCol(1);
      g.setColSel(2);
      g.setCellBackColor(ui::kColorButtonFace);
    }
    g.setFillStyle(ui::Grid::kFillSingle);
    g.setRedraw(true);
    setHighlight(false);
    // Moves the current cell to the hidden header, so no history point is current until a row is
    // clicked.
    g.setRow(0);
    g.setCol(0);
    g.tableWidget()->setMinimumWidth(g.widthForColumns());
    return true;
  } catch (const rt::Error& e) {
    reportError(QStringLiteral("SetupTheGrid"), e);
    return false;
  }
}

// Code and rate must both match, as one code can occur with several rates. A pair the table lacks
// gives an empty text, and the cell stays blank.
QString frmHistoryWizard::archiveTypeName(qint16 code, qint16 rate) const {
  for (const ArchiveTypeRecord& r : mArchiveTypeList)
    if (r.ArchiveType == code && r.AvgRateType == rate) return r.Description;
  return {};
}

bool frmHistoryWizard::GetFormData_960() {
  ui::ComboBox& list = ComboBox(0);
  const int e = list.ListIndex();
  // No meter is selected, as when the list is empty.
  if (e < 0 || e >= static_cast<int>(mMeters.size())) {
    SetupTheGrid(0);
    return true;
  }
  const qint16 seg = mMeters[static_cast<size_t>(e)].Segment;
  // Meters of one segment share its history points, so changing between them needs no new read.
  // Callers that have written to the device set mCurrentSegment to -1 first to get past this line.
  if (seg == mCurrentSegment && mCurrentSegment >= 0) return true;
  mCurrentSegment = seg;
  // A meter without a segment gets the blank grid. mCurrentSegment is now -1, so historyPointType
  // gives 0 and nothing can be written for it.
  if (seg < 0) {
    SetupTheGrid(0);
    return true;
  }
  const qint16 pt = KivSupport_960::GetHistorySegmentPointType(seg);
  const int count = numPoints(pt);
  // Shows no more than kMaxHistoryPoints; a larger count is reported at the end, when the rows
  // that fit have been filled.
  const int n = std::min(count, kMaxHistoryPoints);
  if (!SetupTheGrid(n)) return false;
  try {
    if (n > 0) {
      ParameterList rows;
      for (int h = 1; h <= n; ++h)
        for (qint16 p : {2, 3, 4}) rows.push_back({{pt, static_cast<qint16>(h), p}, {}});
      ConfigSource* c = config();
      if (c && FormFuncs::tellReadFailure(c->ReadValues(rows)) == 0) {
        ui::Grid& g = *grid_;
        g.setRedraw(false);
        for (int h = 1; h <= n; ++h) {
          // Three entries were asked for per history point, in the order of parameters 2, 3 and 4:
          // archive point, archive type, rate. Point 5 starts at entry 12, with its type at 13 and
          // its rate at 14.
          const size_t at = static_cast<size_t>(3 * (h - 1));
          g.setTextMatrix(h, 0, QString::number(h));
          g.setTextMatrix(h, 1, archiveTypeName(numberOf(rows[at + 1].value), numberOf(rows[at + 2].value)));
          g.setTextMatrix(h, 2, c->ValueText(rows[at]));
        }
        g.setRedraw(true);
      }
    }
    // Thrown after the rows are filled, so they stay visible although the method returns false.
    if (count > kMaxHistoryPoints)
      throw rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("The segment has more than ") +
                                                    QString::number(kMaxHistoryPoints) + QStringLiteral(" history points."));
    return true;
  } catch (const rt::Error& err) {
    grid_->setRedraw(true);
    reportError(QStringLiteral("GetFormData_960"), err);
    return false;
  }
}

// Here the history points are the same for all meters. Their number comes from the hidden size
// box, and the rows are packed fifteen to a point of type 8.
bool frmHistoryWizard::GetFormData_230() {
  bool ok = false;
  const int rows = static_cast<int>(std::lround(TextBox(0).Text().trimmed().toDouble(&ok)));
  // A size that is not a number gives 0 rows; a number is rounded and held between 0 and
  // kMaxHistoryPoints.
  const int n = ok ? std::clamp(rows, 0, kMaxHistoryPoints) : 0;
  if (!SetupTheGrid(n)) return false;
  ConfigSource* c = config();
  if (!c) return false;
  try {
    // The points that hold the rows; a device whose configuration reply does
    // not count point type 8 still holds fifteen history points to a point.
    int points = numPoints(kStandardHistoryType);
    // Divides by 15 and rounds up: 30 rows need 2 points, 32 need 3 and 0 need none.
    if (points == 0) points = (n + 14) / 15;
    ui::Grid& g = *grid_;
    for (int p = 1; p <= points; ++p) {
      const std::optional<PointValues> data = FormFuncs::tellReadFailure(c->GetPointData(kStandardHistoryType, static_cast<qint16>(p)));
      // Stops at the first point that cannot be read; the rows filled from earlier points stay in
      // the grid.
      if (!data || data->isEmpty()) {
        ui::msgBox(QStringLiteral("Read history point configuration FAILED."), ui::Buttons::OK, ui::Icon::Warning);
        return false;
      }
      auto item = [&](int parameter) {
        const QString key = QStringLiteral("8.") + QString::number(parameter);
        for (const auto& [k, v] : *data)
          if (k == key) return v;
        throw rt::Error(rt::kInvalidArgument, QStringLiteral("The point data has no parameter ") + key + QStringLiteral("."));
      };
      for (int q = 0; q < 15; ++q) {
        // Point 1 holds rows 1 to 15 and point 2 starts at row 16. Within a point, row q uses
        // parameters 4q + 1 (archive point), 4q + 2 (type) and 4q + 3 (rate), so the last row has
        // 57, 58 and 59.
        const int h = 15 * (p - 1) + q + 1;
        // The last point may hold more places than the device's history size uses.
        if (h > n) break;
        g.setTextMatrix(h, 0, QString::number(h));
        g.setTextMatrix(h, 1, archiveTypeName(numberOf(item(4 * q + 2)), numberOf(item(4 * q + 3))));
        g.setTextMatrix(h, 2, item(4 * q + 1));
      }
    }
    if (ok && rows > kMaxHistoryPoints)
      throw rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("The device has more than ") +
                                                    QString::number(kMaxHistoryPoints) + QStringLiteral(" history points."));
    return true;
  } catch (const rt::Error& e) {
    reportError(QStringLiteral("GetFormData_230"), e);
    return false;
  }
}

// A left click chooses the starting point: it makes the row under the mouse current, shows the
// highlight and enables the two actions. With no meter in the list there is nothing to create for,
// and the click is ignored.
void frmHistoryWizard::MSHFlexGrid_MouseDown(int button) {
  if (button != ui::kLeftButton) return;
  if (ComboBox(0).ListCount() == 0) return;
  ui::Grid& g = *grid_;
  const int row = g.MouseRow();
  // Leaves out the header row and positions outside the rows; the current row then stays as it
  // was.
  if (row >= 1 && row < g.Rows()) {
    g.setRow(row);
    g.setCol(1);
    g.setColSel(2);
  }
  setHighlight(true);
  enableActions(true);
}

void frmHistoryWizard::pointListClick(int index) {
  if (index != 0) return;
  // ShowTheForm disables the list while it selects the first meter; such a change must not start a
  // load.
  if (!ComboBox(0).Enabled()) return;
  // A change that arrives while an earlier one is still being handled is only counted. The loop
  // below picks it up, so meterChanged does not run inside itself.
  if (mComboClickCount >= 1) {
    ++mComboClickCount;
    return;
  }
  ui::FormRef<frmHistoryWizard> self(this);
  mComboClickCount = 1;
  busy_ = true;
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  while (self && mComboClickCount > 0) {
    meterChanged();
    if (!self) return;
    --mComboClickCount;
    // Several waiting changes shrink to one. If two more arrive during the first load, the count
    // goes from 3 to 2 and is set to 1, so one more load follows; it reads the list's index afresh
    // and so shows the last choice.
    if (mComboClickCount > 0) mComboClickCount = 1;
  }
  if (!self) return;
  ui::setMousePointer(*this, ui::MousePointer::Default);
  busy_ = false;
}

void frmHistoryWizard::meterChanged() {
  const int e = ComboBox(0).ListIndex();
  if (devfamily::isMarlix237(kivType())) {
    // The meter's kind text; the history points are the meter's and the others' alike.
    if (ConfigSource* c = config()) {
      ParameterList bound = parameterList({{kMeterValuesType, static_cast<qint16>(e + 1), 72}});
      if (FormFuncs::tellReadFailure(c->ReadValues(bound)) == 0) TextBox(1).setText(c->ValueText(bound[0]).trimmed());
    }
    // The chosen meter decides the template, so a starting point has to be clicked again before
    // its history can be created. The grid needs no reload.
    cmdButton(kButtonCreate).setEnabled(false);
    return;
  }
  selectTreeNodeOfList();
  if (flagship()) LoadHistoryPoints();
}

void frmHistoryWizard::treeNodeClicked() {
  const ui::Node node = tree_->SelectedItem();
  if (!node.isValid()) return;
  const QString key = node.Key();
  // Only meter nodes choose something; the root, segments and stations have other keys.
  if (!key.contains(QStringLiteral("mtr"))) return;
  // The number after the three letters is the meter's position: "mtr4" selects list entry 4.
  const int index = key.mid(3).toInt();
  if (index >= 0 && index < ComboBox(0).ListCount()) ComboBox(0).setListIndex(index);
}

void frmHistoryWizard::cmdButtonClick(int index) {
  // Drops a click that comes while a load or another action is running.
  if (busy_) return;
  ui::FormRef<frmHistoryWizard> self(this);
  busy_ = true;
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  if (index == kButtonUndefine) {
    // The selection runs from the row first chosen to the row it was stretched to; the second can
    // be the smaller number.
    const int r = grid_->Row(), s = grid_->RowSel();
    const QString question = r == s ? QStringLiteral("Undefine history point ") + QString::number(r) + QLatin1Char('?')
                                    : QStringLiteral("Undefine history points ") + QString::number(r) +
                                          QStringLiteral(" - ") + QString::number(s) + QLatin1Char('?');
    if (ui::msgBox(question, ui::Buttons::YesNo, ui::Icon::Question) == ui::Answer::Yes) UndefineMeterHistory();
  } else if (index == kButtonCreate) {
    CreateMeterHistory();
  }
  if (!self) return;
  // Handles the waiting events while busy_ is still set, so button clicks made during the action
  // are dropped and do not start another.
  app::doEvents();
  if (!self) return;
  busy_ = false;
  ui::setMousePointer(*this, ui::MousePointer::Default);
  // Unloading comes last, as no member may be used after it.
  if (index == kButtonClose) Unload();
}

// Picks the template for the meter, checks the room, asks, writes the run in one call and reloads
// the grid. On the flagship series it also waits for the device to show the result.
void frmHistoryWizard::CreateMeterHistory() {
  // A wizard opened read-only writes nothing, whatever enabled its buttons.
  if (mReadOnly) return;
  ConfigSource* c = config();
  const qint16 pt = historyPointType();
  if (!c || pt == 0) return;
  ui::FormRef<frmHistoryWizard> self(this);
  ui::ComboBox& list = ComboBox(0);
  const int e = list.ListIndex();
  // Counts the orifice runs, which stand before the turbine runs in the list; the other family has
  // a single numbering, hence 0.
  const int orifice = flagship() ? numPoints(pointtype::kOrificeRun) : 0;
  const Template t = meterhistory::templateFor(kivType(), mMeters, e, orifice, mKFactorMeters);
  if (t == Template::None) return;
  try {
    const std::vector<meterhistory::TemplateRow>& rows = templates_[t];
    const int n = static_cast<int>(rows.size());
    const int start = grid_->Row();
    // A returned text is the reason why the template does not fit from this row. It is tested
    // before the question, so the person is not asked about a run that cannot be written.
    if (const std::optional<QString> refused = meterhistory::roomRefusal(n, start, grid_->Rows())) {
      ui::msgBox(*refused, ui::Buttons::OK, ui::Icon::Warning);
      return;
    }
    if (ui::msgBox(QStringLiteral("Create history points for ") + list.Text() + kCrLf +
                       QStringLiteral("starting at history index ") + QString::number(start) + QLatin1Char('?'),
                   ui::Buttons::YesNo, ui::Icon::Question) != ui::Answer::Yes)
      return;
    ui::setMousePointer(*this, ui::MousePointer::Hourglass);
    int meterNumber = e + 1;
    // Turns the list position into a number within the meter's own type. With 3 orifice runs,
    // entry 4 is the fifth meter and so turbine run 2.
    if (flagship() && meterNumber > orifice) meterNumber -= orifice;
    const int station = e >= 0 && e < static_cast<int>(mMeters.size()) ? mMeters[static_cast<size_t>(e)].Station : 0;
    const ParameterList run = meterhistory::runRows(kivType(), pt, rows, start, meterNumber, station);
    // Remembered before the reload so that the grid can be scrolled back to the same place.
    const int top = grid_->TopRow();
    if (run.empty()) return;
    if (FormFuncs::tellWriteFailure(c->WriteValues(run)) != 0) {
      ui::msgBox(QStringLiteral("Send meter history configuration to device FAILED."), ui::Buttons::OK, ui::Icon::Warning);
      return;
    }
    FormFuncs::Delay(kSettleMs);
    if (!self) return;
    if (flagship()) {
      // The device takes its time to show a new configuration: the run is read
      // back until every archive type sent shows, for at most a minute.
      ParameterList back = run;
      const qint64 began = app::msecs();
      bool shown = false;
      while (self && app::msecs() - began < kPollTimeoutMs) {
        FormFuncs::Delay(kSettleMs);
        if (!self) return;
        // Emptied before every read, since the copy starts with the values sent; a read that
        // returned nothing would otherwise look like success.
        for (ParameterEntry& r : back) r.value = {};
        // A failed read does not end the wait: the values stay empty, the comparison fails and the
        // next round tries again.
        if (ConfigSource* now = config()) FormFuncs::tellReadFailure(now->ReadValues(back));
        // Holds for this round only. A single type that differs clears it, so partial results of
        // several rounds do not add up.
        shown = true;
        // The archive types sent, compared as numbers: one not read back is not shown.
        for (size_t j = 1; j < run.size(); j += 3)
          if (back[j].value.isEmpty() || back[j].value.isReadFailed() ||
              leadingNumberOf(back[j].value) != leadingNumberOf(run[j].value))
            shown = false;
        if (shown) break;
      }
      if (!self) return;
      // The write was accepted, so this is information and not a failure; the grid is reloaded
      // either way.
      if (!shown)
        ui::msgBox(QStringLiteral("The device does not show the new history configuration yet."), ui::Buttons::OK,
                   ui::Icon::Information);
    }
    // Forces a fresh read although the segment is the same as before.
    mCurrentSegment = -1;
    LoadHistoryPoints();
    if (!self) return;
    ui::Grid& g = *grid_;
    // The reloaded grid can have fewer rows than before, and then the old starting row is not
    // selected again.
    if (start < g.Rows()) {
      g.setRow(start);
      g.setTopRow(std::min(top, g.Rows() - 1));
      g.setCol(1);
      g.setColSel(2);
    }
  } catch (const rt::Error& err) {
    reportError(QStringLiteral("CreateMeterHistory"), err);
  }
}

// Undefines the selected history points one by one, then reloads the grid and restores the
// selection. The question has already been asked in cmdButtonClick.
void frmHistoryWizard::UndefineMeterHistory() {
  if (mReadOnly) return;
  ConfigSource* c = config();
  const qint16 pt = historyPointType();
  if (!c || pt == 0) return;
  ui::FormRef<frmHistoryWizard> self(this);
  ui::Grid& g = *grid_;
  // Read before the reload, which resets the grid's current cell.
  const int r = g.Row(), s = g.RowSel(), top = g.TopRow();
  // The selection can run upwards: rows 9 to 5 are handled as 5 to 9.
  for (int h = std::min(r, s); h <= std::max(r, s); ++h) {
    if (h < 1) continue;
    const ParameterList rows = meterhistory::undefineRows(kivType(), pt, h);
    // Every point is a write of its own. A failure is reported and the loop goes on, so the other
    // points are still undefined.
    if (FormFuncs::tellWriteFailure(c->WriteValues(rows)) != 0)
      ui::msgBox(QStringLiteral("Send 'undefine meter history' to device FAILED."), ui::Buttons::OK, ui::Icon::Warning);
    if (!self) return;
  }
  // Gives the device time to take over the change before its points are read again.
  FormFuncs::Delay(kSettleMs);
  if (!self) return;
  mCurrentSegment = -1;
  LoadHistoryPoints();
  if (!self) return;
  // Both ends must still exist in the reloaded grid, or the selection is not restored.
  if (r < g.Rows() && s < g.Rows()) {
    g.setTopRow(std::min(top, g.Rows() - 1));
    g.setRow(r);
    g.setCol(1);
    g.setColSel(2);
    // Set after the row, to stretch the selection from r back to s, in the direction it had
    // before.
    g.setRowSel(s);
  }
}

void frmHistoryWizard::unloadStep() { templates_.clear(); }

// The meter list takes the focus whenever the wizard comes to the front.
void frmHistoryWizard::activateStep() {
  // A disabled widget cannot take the focus, so this is tested first.
  if (ComboBox(0).widget()->isEnabled()) ComboBox(0).widget()->setFocus();
}
