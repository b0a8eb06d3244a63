// arCalibrationReport: the two layouts, the run's rows read at report start,
// one line per step, the point headings from the configuration snapshot,
// the BLM site block from the header row, and the report view's life.
#include "reports/ar_calibration_report.h"
#include "formkit/write_failure.h"
#include "dictionary/read_failed_mark.h"

#include <optional>

#include "db/connection.h"
#include "db/statement.h"
#include "device/kiv_log_support.h"
#include "dictionary/config_source.h"
#include "dictionary/db_support.h"
#include "dictionary/tlp_text.h"
#include "report/report_preview.h"
#include "reports/report_view.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/format.h"
#include "runtime/line_break.h"
#include "runtime/number_text.h"
#include "runtime/version_text.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "views/views.h"

namespace {

// Builds a report design in memory, then fills it through hooks that share the member state. The
// constructor lays out the sections and installs the group heading hook. ActiveReport_ReportStart
// copies the run's steps into entries_ and its header row into header_, and sets the captions, so
// it has to run before the other hooks. ActiveReport_FetchData then hands out one entry per call,
// and GroupHeader_Format extends each heading with values from the parent view's configuration.
// Show builds the pages, previews them and releases the view once.
constexpr double kTextPoints = 8.5;
// read() puts this mark into each row before asking for values; a row that still holds it
// afterwards got no value.
const QString& kPlaceholder = kTlpReadFailed;
using rt::kCrLf;

// The calibration point types of the entries (the template's lookup rows).
constexpr qint16 kDifferential = 1;
constexpr qint16 kLowDp = 2;
constexpr qint16 kStatic = 3;
constexpr qint16 kTemperature = 4;
constexpr qint16 kAnalogInput = 5;

// A run whose meter point has one of these types is captioned as a point instead of a meter. The
// same two types have a separate range for each measured quantity in rangeParameters.
bool isSensor(qint16 pointType) { return pointType == 40 || pointType == 108; }

// The header column that names the point of a calibration point type.
QString pointColumnOf(qint16 calPointType) {
  // An unknown type gives an empty name, which callers test for before looking in the header row.
  switch (calPointType) {
    case kDifferential: return QStringLiteral("DiffCalPoint");
    case kLowDp: return QStringLiteral("LowDpCalPoint");
    case kStatic: return QStringLiteral("StaticCalPoint");
    case kTemperature: return QStringLiteral("TempCalPoint");
    case kAnalogInput: return QStringLiteral("MeterPoint");
    default: return {};
  }
}

// The same by the point type's name, as the step lines choose it.
qint16 calPointTypeOfName(const QString& name) {
  // The comparison ignores case. An unknown name gives 0, for which pointColumnOf has no column,
  // so the step's heading simply gets no point in brackets.
  const QString n = name.toUpper();
  if (n == QLatin1String("DIFFERENTIAL")) return kDifferential;
  if (n == QLatin1String("LOWDP")) return kLowDp;
  if (n == QLatin1String("STATIC")) return kStatic;
  if (n == QLatin1String("TEMP")) return kTemperature;
  if (n == QLatin1String("AI")) return kAnalogInput;
  return 0;
}

// A stored number as text: a REAL column holds a single-precision value.
QString valueText(const db::Value& v) {
  // A single-precision 0.1 read as a double is 0.10000000149011612. Narrowing it to float first
  // keeps those extra digits out of the text.
  if (v.type() == db::Value::Type::Double) return rt::singleText(static_cast<float>(v.toDouble()));
  return v.text();
}

QString number(const db::Value& v, const QString& pattern) {
  // A null prints as an empty field, so a value that was not recorded cannot be mistaken for a
  // measured 0.000.
  return v.isNull() ? QString() : rt::formatNumber(v.toDouble(), pattern);
}

// The low and high range parameters of an input point for a calibration point type.
std::optional<std::pair<qint16, qint16>> rangeParameters(qint16 pointType, qint16 calPointType) {
  // The first four types have one range whatever the quantity. Types 40 and 108 choose by
  // quantity: static on type 40 reads parameters 18 and 22, on type 108 parameters 29 and 33. No
  // result means that no range is printed.
  switch (pointType) {
    case 3: return std::pair<qint16, qint16>{6, 7};
    case 85: return std::pair<qint16, qint16>{16, 17};
    case 103: return std::pair<qint16, qint16>{13, 17};
    case 106: return std::pair<qint16, qint16>{14, 18};
    case 40:
    case 108:
      switch (calPointType) {
        // Low DP shares the differential range, for both point types.
        case kDifferential:
        case kLowDp: return std::pair<qint16, qint16>{13, 17};
        case kStatic: return pointType == 40 ? std::pair<qint16, qint16>{18, 22} : std::pair<qint16, qint16>{29, 33};
        case kTemperature:
          return pointType == 40 ? std::pair<qint16, qint16>{23, 27} : std::pair<qint16, qint16>{44, 48};
        default: return std::nullopt;
      }
    default: return std::nullopt;
  }
}

// --- the BLM site block -------------------------------------------------------------------

struct BlmLabel {
  // Must equal the name of a cell in kSiteCells or kTesterCells, because setText finds the label
  // by it and ignores a name it cannot find.
  const char* control;
  const char* prefix;  // null: a fixed text
  // fillBlmHeader tests this field alone to tell a fixed text from a value. The name is matched
  // exactly, case included, against the header row's columns.
  const char* column;  // null: the fixed text alone
  // When set, the label shows a pair, such as "DP Range:  0 - 250". The default lets rows with a
  // single value leave it out.
  const char* highColumn = nullptr;
};

// In the order the report writes them.
const BlmLabel kBlmLabels[] = {
    {"lblMake", "Make:  Halvorne", nullptr},
    {"lblModel", "Model:  ", "typeOfDevice"},
    {"lblMeterPoint", "Meter ID:  ", "MeterPoint"},
    {"lblMeterDescription", "Meter Description:  ", "MeterDescription"},
    {"lblOperator", "Operator:  ", "Operator"},
    {"lblBLMVer", "BLM Version:  43 CFR 3175", nullptr},
    {"lblLeaseNo", "Lease #:  ", "LeaseNo"},
    {"lblMeterNo", "Meter #:  ", "MeterNo"},
    {"lblProducer", "Producer:  ", "Producer"},
    {"lblPurchaser", "Purchaser:  ", "Purchaser"},
    {"lblMeterLastInspDate", "Last Inspection Date:  ", "MeterLastInspDate"},
    {"lblMeterLastInspCond", "Last Inspection Cond:  ", "MeterLastInspCond"},
    {"lblMeterLastCalDate", "Last Calibration Date:  ", "MeterLastCalibDate"},
    {"lblDPInfo", "DP Information:  ", "DPTransInfo"},
    {"lblSPInfo", "SP Information:  ", "SPTransInfo"},
    {"lblTempInfo", "Temp Information:  ", "TempTransInfo"},
    {"lblDPTransUL", "DP Upper Limit:  ", "DPTransUL"},
    {"lblSPTransUL", "SP Upper Limit:  ", "SPTransUL"},
    {"lblTempTransUL", "Temp Upper Limit:  ", "TempTransUL"},
    {"lblCEMake", "Make:  ", "CEMake"},
    {"lblCEModel", "Model:  ", "CEModel"},
    {"lblCERange", "Range:  ", "CERange"},
    {"lblCEAcc", "Accuracy:  ", "CEAccuracy"},
    {"lblCELastCert", "Last Cert Date:  ", "CELastCertDate"},
    {"lblDPCalRange", "DP Range:  ", "dpRangeLow", "dpRangeHigh"},
    {"lblSPCalRange", "SP Range:  ", "spRangeLow", "spRangeHigh"},
    {"lblTempCalRange", "Temp Range:  ", "tempRangeLow", "tempRangeHigh"},
    {"lblDPNormal", "DP Normal:  ", "DPNormal"},
    {"lblSPNormal", "SP Normal:  ", "SPNormal"},
    {"lblTempNormal", "Temp Normal:  ", "TempNormal"},
    {"lblSpecGrav", "Specific Gravity:  ", "specGrav"},
    {"lblAtmPress", "Atmospheric Pressure:  ", "atmPress"},
    {"lblOrificeRefTemp", "Orif Ref Temp:  ", "orifRefTemp"},
    {"lblMeterPosition", "SP Tap:  ", "meterPos"},
    {"lblMeterTap", "Tap Type:  Flange", nullptr},
    {"lblSPUnits", "SP Units:  ", "meterTap"},
    {"lblOrificeSize", "Orifice Size:  ", "orificeSize"},
    {"lblPipeSize", "Pipe Size:  ", "pipeSize"},
    {"lblBetaRatio", "Beta Ratio:  ", "betaRatio"},
    {"lblTesterName", "Tester:  ", "TesterName"},
    {"lblAffiliation1", "Affiliation:  ", "TesterAffiliation"},
    {"lblContact1", "Contact:  ", "TesterContact"},
    {"lblWitnessName", "Witness:  ", "WitnessName"},
    {"lblAffiliation2", "Affiliation:  ", "WitnessAffiliation"},
    {"lblContact2", "Contact:  ", "WitnessContact"},
};

// The grid cells of the site block and of the tester block: top, column (0
// to 2, or -1 for a full-width row), control, design text.
struct Cell {
  // Twips from the top of the section. Rows are 270 high, and a larger step between two tops
  // leaves a gap between blocks.
  int top, column;
  const char* control;
  const char* text;
  bool heading = false;
};

// The texts here are what prints when fillBlmHeader does not run, as for a sensor's run in this
// layout. The last row ends at 5940 + 270 = 6210, inside the section height of 6225 set in
// buildBlm; a row added below needs a taller section.
const Cell kSiteCells[] = {
    {0, 0, "lblMake", "Make:"},
    {0, 1, "lblModel", "Model:"},
    {0, 2, "lblMeterPoint", "Meter ID:"},
    {270, 0, "lblMeterDescription", "Meter Description:"},
    {270, 1, "lblOperator", "Operator:"},
    {270, 2, "lblBLMVer", "BLM Version:"},
    {810, -1, "lblSiteInfo", "Site Information:", true},
    {1080, 0, "lblLeaseNo", "Lease #:"},
    {1080, 1, "lblMeterNo", "Meter #:"},
    {1350, 0, "lblProducer", "Producer:"},
    {1350, 1, "lblPurchaser", "Purchaser:"},
    {1620, 0, "lblMeterLastInspDate", "Last Inspection Date:"},
    {1620, 1, "lblMeterLastInspCond", "Last Inspection Condition:"},
    {1620, 2, "lblMeterLastCalDate", "Last Calibration Date:"},
    {2160, -1, "lblTransInfo", "Transducer Information:", true},
    {2430, 0, "lblDPInfo", "DP Information:"},
    {2430, 1, "lblSPInfo", "SP Information:"},
    {2430, 2, "lblTempInfo", "Temp Information:"},
    {2700, 0, "lblDPTransUL", "DP Upper Limit:"},
    {2700, 1, "lblSPTransUL", "SP Upper Limit:"},
    {2700, 2, "lblTempTransUL", "Temp Upper Limit:"},
    {3240, -1, "lblCalEquipInfo", "Calibration Equipment Information:", true},
    {3510, 0, "lblCEMake", "Make:"},
    {3510, 1, "lblCEModel", "Model:"},
    {3780, 0, "lblCERange", "Range:"},
    {3780, 1, "lblCEAcc", "Accuracy:"},
    {3780, 2, "lblCELastCert", "Last Cert Date:"},
    {4320, -1, "lblMeterParms", "Meter Parameters:", true},
    {4590, 0, "lblDPCalRange", "DP Range:"},
    {4590, 1, "lblSPCalRange", "SP Range:"},
    {4590, 2, "lblTempCalRange", "Temp Range:"},
    {4860, 0, "lblDPNormal", "DP Normal:"},
    {4860, 1, "lblSPNormal", "SP Normal:"},
    {4860, 2, "lblTempNormal", "Temp Normal:"},
    {5130, 0, "lblOrificeRefTemp", "Orifice Reference Temp:"},
    {5130, 1, "lblSpecGrav", "Specific Gravity:"},
    {5130, 2, "lblAtmPress", "Atmospheric Pressure:"},
    {5400, 0, "lblMeterPosition", "SP Tap:"},
    {5400, 1, "lblMeterTap", "Tap Type:"},
    {5400, 2, "lblSPUnits", "SP Units:"},
    {5670, 0, "lblOrificeSize", "Orifice Size:"},
    {5670, 1, "lblPipeSize", "Pipe Size:"},
    {5670, 2, "lblBetaRatio", "Beta Ratio:"},
    {5940, 0, "blankLabel", ""},
};

// The last row ends at 1350 + 270 = 1620, within the 1635 that buildBlm gives the footer.
const Cell kTesterCells[] = {
    {0, 0, "blank", ""},
    {270, -1, "ggggg", "Tester/Witness Information", true},
    {540, 0, "lblTesterName", "Tester:"},
    {540, 1, "lblAffiliation1", "Affiliation:"},
    {540, 2, "lblContact1", "Contact:"},
    {810, 0, "lblWitnessName", "Witness:"},
    {810, 1, "lblAffiliation2", "Affiliation:"},
    {810, 2, "lblContact2", "Contact:"},
    {1350, 0, "lblRemarks", "Remarks:"},
};

void addCells(report::Section& s, const Cell* cells, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const Cell& c = cells[i];
    const QString name = QString::fromLatin1(c.control);
    // Three columns of 3600 fill the 10800 of a full row, so column 2 starts at 7200. The remarks
    // label is wider than its column, which works because nothing else stands in its row.
    int width = c.column < 0 ? 10800 : 3600;
    if (name == QLatin1String("lblRemarks")) width = 5760;
    const QRect box(c.column < 0 ? 0 : c.column * 3600, c.top, width, 270);
    s.label(name, box, QString::fromLatin1(c.text), c.heading ? report::Font{9, true} : report::Font{kTextPoints});
  }
}

// The step line, the same in both layouts.
void addDetail(report::Section& d) {
  // Each field has the same name as the record value it shows, and ActiveReport_FetchData sets the
  // values by these names. Renaming one means changing both places.
  const report::Font font{kTextPoints};
  d.height = 270;
  d.field(QStringLiteral("txtDateTime"), {0, 0, 1800, 270}, QStringLiteral("txtDateTime"), font);
  d.field(QStringLiteral("txtCalType"), {1710, 0, 1620, 270}, QStringLiteral("txtCalType"), font);
  // The captions are fields and not labels because their text changes from row to row: a verify
  // step says "Actual:" where others say "As Found:", and a cancelled step has none.
  d.field(QStringLiteral("lblAsFound"), {3420, 0, 810, 270}, QStringLiteral("lblAsFound"), font);
  d.field(QStringLiteral("txtValueAsFound"), {4230, 0, 900, 270}, QStringLiteral("txtValueAsFound"), font,
          report::Align::Right);
  d.field(QStringLiteral("lblAsLeft"), {5490, 0, 810, 270}, QStringLiteral("lblAsLeft"), font);
  d.field(QStringLiteral("txtValueAsLeft"), {6300, 0, 900, 270}, QStringLiteral("txtValueAsLeft"), font,
          report::Align::Right);
  d.field(QStringLiteral("lblDifference"), {7560, 0, 900, 270}, QStringLiteral("lblDifference"), font);
  d.field(QStringLiteral("txtValueDiff"), {8370, 0, 990, 270}, QStringLiteral("txtValueDiff"), font,
          report::Align::Right);
  d.field(QStringLiteral("txtValueDiffPerCent"), {9540, 0, 1080, 270}, QStringLiteral("txtValueDiffPerCent"), font,
          report::Align::Right);
}

// Both page headers use this block. It starts at 8730, clear of the titles on the left, which end
// at 5760.
void addPageCounter(report::Section& h) {
  const report::Font font{kTextPoints};
  h.label(QStringLiteral("Label9"), {8730, 0, 450, 270}, QStringLiteral("Page"), font);
  h.pageNumber(QStringLiteral("Field1"), {9180, 0, 360, 270}, font, report::Align::Center);
  h.label(QStringLiteral("Label10"), {9540, 0, 270, 270}, QStringLiteral("of"), font, report::Align::Center);
  h.pageCount(QStringLiteral("Field2"), {9810, 0, 360, 270}, font, report::Align::Center);
}

}  // namespace

arCalibrationReport::arCalibrationReport(Layout layout) : layout_(layout) {
  design.title = QStringLiteral("Calibration Report");
  design.paper = {12240, 15840};
  // Twice 720 off the paper width of 12240 leaves 10800, the width that the full rows and the
  // three columns of the site block are built on.
  design.margin = 720;
  if (layout_ == Layout::Blm) {
    buildBlm();
  } else {
    buildStandard();
  }
  // The step line does not depend on the layout, so it is added once, after either set of headers
  // and footers.
  addDetail(design.detail);
  // ID is never printed. ActiveReport_FetchData sets it to the step's point type, which groups the
  // steps under one heading per type.
  design.groupKey = QStringList{QStringLiteral("ID")};
  // The hook keeps a pointer to this object, so the design must not be used after the report is
  // gone.
  design.formatGroupHeader = [this](report::Section& header, int row) { GroupHeader_Format(header, row); };
}

arCalibrationReport::~arCalibrationReport() = default;

void arCalibrationReport::buildStandard() {
  const report::Font title{9, true};
  report::Section& h = design.pageHeader;
  h.height = 1290;
  // The four labels start empty; ActiveReport_ReportStart fills them through setText once the
  // header row is known.
  h.label(QStringLiteral("lblKivID"), {0, 180, 5760, 270}, QString(), title);
  h.label(QStringLiteral("lblMeterPoint"), {0, 450, 5760, 270}, QString(), title);
  h.label(QStringLiteral("lblMeterDescription"), {0, 720, 5760, 270}, QString(), title);
  h.label(QStringLiteral("lblOperator"), {0, 990, 5760, 270}, QString(), title);
  addPageCounter(h);
  report::Section& g = design.groupHeader;
  g.name = QStringLiteral("GroupHeader1");
  g.height = 540;
  // The field is one line high, but in this layout CalPtTagInfo puts the tag on a second line, so
  // the field must be able to grow.
  g.field(QStringLiteral("txtCalPoint"), {0, 270, 10620, 270}, QStringLiteral("txtCalPoint"), {kTextPoints}).canGrow =
      true;
  design.groupFooter.name = QStringLiteral("GroupFooter1");
}

void arCalibrationReport::buildBlm() {
  report::Section& h = design.pageHeader;
  h.height = 870;
  addPageCounter(h);
  h.label(QStringLiteral("lblCalibrationHeader"), {0, 270, 5760, 270}, QString(), {9, true});
  h.label(QStringLiteral("lblCalTime"), {0, 540, 5760, 270}, QString(), {kTextPoints});
  // The site block goes into the outer header and the point headings into the inner group, so a
  // new point type does not repeat the site block.
  design.wholeHeader.name = QStringLiteral("GroupHeader1");
  design.wholeHeader.height = 6225;
  addCells(design.wholeHeader, kSiteCells, std::size(kSiteCells));
  report::Section& g = design.groupHeader;
  g.name = QStringLiteral("GroupHeader2");
  g.height = 360;
  g.field(QStringLiteral("txtCalPoint"), {0, 90, 10800, 270}, QStringLiteral("txtCalPoint"), {kTextPoints}).canGrow =
      true;
  design.groupFooter.name = QStringLiteral("GroupFooter2");
  design.wholeFooter.name = QStringLiteral("GroupFooter1");
  design.wholeFooter.height = 1635;
  addCells(design.wholeFooter, kTesterCells, std::size(kTesterCells));
}

// Also opens the error messages of the hooks, which tells the user which of the two layouts
// failed.
QString arCalibrationReport::name() const {
  return layout_ == Layout::Blm ? QStringLiteral("arBLMCalReport") : QStringLiteral("arCalibrationReport");
}

void arCalibrationReport::setText(const QString& control, const QString& text) {
  // The first control of that name wins, and an unknown name does nothing. This lets
  // ActiveReport_ReportStart set lblMeterPoint without asking for the layout: it is in the page
  // header of the standard one and in the site block of the other. The step line and the group
  // headings are not searched.
  for (report::Section* s : {&design.pageHeader, &design.wholeHeader, &design.wholeFooter})
    if (report::Control* c = s->find(control)) {
      c->text = text;
      return;
    }
}

db::Value arCalibrationReport::headerValue(const QString& column) const {
  // A missing row and a missing column raise different errors. Callers for which the value is
  // optional catch both; elsewhere the error ends the filling of the captions.
  if (!hasHeader_) throw rt::Error(3021, QStringLiteral("The calibration run has no header row."));
  for (const auto& [name, value] : header_)
    if (name.compare(column, Qt::CaseInsensitive) == 0) return value;
  throw rt::Error(3265, QStringLiteral("Item not found in this collection."));
}

const db::Value* arCalibrationReport::blmColumn(const QString& column) const {
  // Unlike headerValue this matches case and returns null for a missing column instead of raising
  // an error. The pointer leads into header_ and is good only until the next report start clears
  // it.
  for (const auto& [name, value] : header_)
    if (name == column) return &value;
  return nullptr;
}

void arCalibrationReport::ActiveReport_ReportStart() {
  // Rows and position are reset first, so the same report object can be run again without printing
  // the steps of the previous run.
  entries_.clear();
  header_.clear();
  hasHeader_ = false;
  next_ = 0;
  mMeterPointType = 0;
  mMeterPointNumber = 0;
  // Everything below shares one handler. Captions and steps stored before a failure stay as they
  // are, and the user sees the error.
  try {
    // A file from outside: read-only, with the defensive settings.
    db::ConnectionOptions options;
    options.fromOutside = true;
    // The connection lives only in this block. Later hooks work from the copies in entries_ and
    // header_ and do not query the file.
    db::Connection cn(mDataFileName, db::OpenMode::ReadOnly, options);

    // The run printed: the one chosen, else the file's first.
    qint64 headerId = mMeterHeaderID;
    // 0 means that no run was chosen.
    if (headerId == 0) {
      const db::Value first = cn.scalar(QStringLiteral(
          "SELECT MeterCalibrationHeaderID FROM tMeterCalibrationHeader ORDER BY MeterCalibrationHeaderID LIMIT 1"));
      // With an empty table the lookup is null and the id stays 0. If no header row is then found,
      // the first headerValue outside the inner handler raises 3021.
      headerId = first.isNull() ? 0 : first.toLongLong();
    }
    // Every step of the run, also one whose point type or step the lookups
    // lack (it prints as an unknown step).
    db::Statement entries(
        cn, QStringLiteral("SELECT e.TimeStamp, t.MeterCalEntryTypeDescription, e.ValueAsFound, e.ValueAsLeft, "
                           "e.ValueDifference, e.MeterCalPointTypeID, p.MeterCalPointTypeName, "
                           "p.MeterCalPointTypeDescription FROM tMeterCalibrationEntry e "
                           "LEFT JOIN tMeterCalibrationEntryType t ON t.MeterCalEntryTypeID = e.MeterCalEntryTypeID "
                           "LEFT JOIN tMeterCalibrationPointType p ON p.MeterCalPointTypeID = e.MeterCalPointTypeID "
                           "WHERE e.MeterCalHeaderID = ? ORDER BY e.MeterCalEntryID"));
    entries.bind({headerId});
    while (entries.step()) {
      Entry e;
      e.timeStamp = entries.column(0).text();
      // The joins keep a step whose lookup row is missing and give null here, so the text is
      // supplied by hand.
      e.entryType = entries.column(1).isNull() ? QStringLiteral("Unknown") : entries.column(1).text();
      e.found = entries.column(2);
      e.left = entries.column(3);
      e.difference = entries.column(4);
      // 0 matches none of the calibration point types, so such a step gets a heading without tag,
      // range or diameters.
      e.pointTypeId = entries.column(5).isNull() ? 0 : entries.column(5).toLongLong();
      e.pointName = entries.column(6).text();
      e.pointDescription = entries.column(7).isNull() ? QStringLiteral("Unknown") : entries.column(7).text();
      entries_.push_back(std::move(e));
    }

    // All columns are taken with their names, so a column that a file lacks shows up only when it
    // is looked up, and not as a failed query.
    db::Statement header(cn, QStringLiteral("SELECT * FROM tMeterCalibrationHeader WHERE MeterCalibrationHeaderID = ?"));
    header.bind({headerId});
    if (header.step()) {
      hasHeader_ = true;
      for (int i = 0; i < header.columnCount(); ++i) header_.emplace_back(header.columnName(i), header.column(i));
    }

    // Has its own handler so that a missing or unreadable meter point does not stop the rest. Type
    // and number then stay 0, for which CalPtDpInfo and CalPtStaticInfo return nothing.
    try {
      const QString point = headerValue(QStringLiteral("MeterCalPoint")).text();
      if (!point.isEmpty()) {
        QString text = point;
        const TLPRecord tlp = FormFuncs::ParseTLPOrThrow(mParentView.get(), text);
        mMeterPointType = tlp.PointType;
        mMeterPointNumber = tlp.Logical;
      }
    } catch (const rt::Error&) {
      // A run without a meter point (an input's own calibration).
    }

    // A run of analog or RTD inputs, known by its first step, and a
    // sensor's run name the point, not a meter.
    const bool inputRun = !entries_.empty() && entries_.front().pointTypeId == kAnalogInput;
    const bool pointCaptions = inputRun || isSensor(mMeterPointType);
    // The order of the tests matters: the BLM column is read only for this layout and only for a
    // meter's run, so a file without that column raises no error in the other cases. The text has
    // to be exactly "True".
    if (layout_ == Layout::Blm && !pointCaptions && headerValue(QStringLiteral("BLM")).text() == QLatin1String("True")) {
      // Besides choosing the captions, this shortens the title to the station name, keeps the tag
      // on the heading's own line and drops the range from the headings.
      mIsBLM = true;
      fillBlmHeader();
    } else {
      if (pointCaptions) {
        setText(QStringLiteral("lblMeterPoint"), QStringLiteral("Point ID:  ") + headerValue(QStringLiteral("MeterPoint")).text());
        setText(QStringLiteral("lblMeterDescription"),
                QStringLiteral("Point Description:  ") + headerValue(QStringLiteral("MeterDescription")).text());
      } else {
        setText(QStringLiteral("lblMeterPoint"), QStringLiteral("Meter ID:  ") + headerValue(QStringLiteral("MeterPoint")).text());
        setText(QStringLiteral("lblMeterDescription"),
                QStringLiteral("Meter Description:  ") + headerValue(QStringLiteral("MeterDescription")).text());
        if (layout_ == Layout::Blm) mIsBLM = false;
      }
      // The BLM layout keeps the design text of a sensor's or an input's operator.
      if (layout_ == Layout::Standard || !pointCaptions)
        setText(QStringLiteral("lblOperator"), QStringLiteral("Operator:  ") + headerValue(QStringLiteral("Operator")).text());
    }

    db::Statement kiv(cn, QStringLiteral("SELECT KivAddress, KivGroup, StationName FROM tKivHeader ORDER BY rowid LIMIT 1"));
    // This comes after the captions, so a file without the device row still has its meter or point
    // lines filled; only the title is missing.
    if (!kiv.step()) throw rt::Error(3021, QStringLiteral("The file has no device header."));
    QString title = QStringLiteral("Calibration Report:  ");
    if (mIsBLM) {
      title += kiv.column(2).text();
    } else {
      // Without a parent view the device type is left out. Address 1, group 2 and station North
      // then give "A1G2 - North" after the report's name.
      if (mParentView) title += DbSupport::GetKivTypeName(*mParentView) + QStringLiteral(" - ");
      title += QStringLiteral("A") + kiv.column(0).text() + QStringLiteral("G") + kiv.column(1).text() +
               QStringLiteral(" - ") + kiv.column(2).text();
    }
    setText(layout_ == Layout::Blm ? QStringLiteral("lblCalibrationHeader") : QStringLiteral("lblKivID"), title);
  } catch (const rt::Error& e) {
    // The error is shown here and not passed on to the caller.
    ui::msgBox(rt::errorReportText(name() + QStringLiteral(":ReportStart Error "), e), ui::Buttons::OK);
  }
}

void arCalibrationReport::fillBlmHeader() {
  const QString kNA = QStringLiteral("NA");
  for (const BlmLabel& l : kBlmLabels) {
    const QString control = QString::fromLatin1(l.control);
    const QString prefix = QString::fromLatin1(l.prefix);
    if (!l.column) {
      setText(control, prefix);
      continue;
    }
    // Clears the design text first, so that a column that is missing or holds "NA" leaves an empty
    // label instead of a caption with nothing behind it.
    setText(control, QString());
    const db::Value* low = blmColumn(QString::fromLatin1(l.column));
    // Only the first column is tested for "NA"; the high column of a pair is printed as it is
    // read.
    if (!low || low->text() == kNA) continue;
    QString text = prefix + valueText(*low);
    if (l.highColumn) {
      // A missing high column leaves the label empty; the fill goes on.
      const db::Value* high = blmColumn(QString::fromLatin1(l.highColumn));
      if (!high) continue;
      text += QStringLiteral(" - ") + valueText(*high);
    }
    setText(control, text);
  }
  // The time is shown as stored, without the conversion to the user's format that the step lines
  // get.
  const db::Value* time = blmColumn(QStringLiteral("TimeStamp"));
  setText(QStringLiteral("lblCalTime"), time ? time->text() : QString());
}

QString arCalibrationReport::pointColumnText(qint16 calPointType) const {
  const QString column = pointColumnOf(calPointType);
  if (column.isEmpty()) return {};
  // A missing header row or column is treated like an empty point. CalPtTagInfo and CalPtRangeInfo
  // both return nothing for an empty text.
  try {
    return headerValue(column).text();
  } catch (const rt::Error&) {
    return {};
  }
}

void arCalibrationReport::ActiveReport_FetchData(bool& eof) {
  // Past the last step eof keeps the value the caller gave it; it is set to false only when a row
  // is handed out.
  if (next_ >= entries_.size()) return;
  // The position moves on before any field is set, so a step that fails below is reported once and
  // not fetched again.
  const Entry& e = entries_[next_++];
  eof = false;
  try {
    setField(QStringLiteral("ID"), QString::number(e.pointTypeId));
    QString heading = e.pointDescription;
    // The heading picks its header column by the point type's name, while GroupHeader_Format picks
    // its column by the numeric ID. A new point type needs an entry in both mappings.
    const qint16 byName = calPointTypeOfName(e.pointName);
    const QString column = pointColumnOf(byName);
    if (!column.isEmpty()) {
      // Turns a missing column into a null value, so that the step keeps its plain heading and its
      // other fields are still filled.
      const db::Value v = [&] {
        try {
          return headerValue(column);
        } catch (const rt::Error&) {
          return db::Value();
        }
      }();
      // A description D with P in the header column becomes "D (P)".
      if (!v.isNull()) heading += QStringLiteral(" (") + v.text() + QStringLiteral(")");
    }
    setField(QStringLiteral("txtCalPoint"), heading);
    const QDateTime at = KivReadWriteSupport::parseFileDateTime(e.timeStamp);
    // A time that cannot be parsed is printed as the file has it, so the step does not lose its
    // time.
    setField(QStringLiteral("txtDateTime"), at.isValid() ? KivReadWriteSupport::userDateTimeText(at) : e.timeStamp);
    setField(QStringLiteral("txtCalType"), e.entryType);
    const QString kind = e.entryType.toUpper();
    // A cancelled step shows only its time and type. Returning here leaves the captions and values
    // of this row unset.
    if (kind.contains(QLatin1String("CANCEL"))) return;
    // Found anywhere in the type's text, in either case. It changes only the captions; the values
    // keep their columns.
    const bool verify = kind.contains(QLatin1String("VERIFY"));
    setField(QStringLiteral("lblAsFound"), verify ? QStringLiteral("Actual:") : QStringLiteral("As Found:"));
    setField(QStringLiteral("lblAsLeft"), verify ? QStringLiteral("Expected:") : QStringLiteral("As Left:"));
    setField(QStringLiteral("lblDifference"), QStringLiteral("Deviation:"));
    setField(QStringLiteral("txtValueAsFound"), number(e.found, QStringLiteral("0.000")));
    setField(QStringLiteral("txtValueAsLeft"), number(e.left, QStringLiteral("0.000")));
    // The deviation is worked out here: 10.05 found and 10.00 left give 0.050. It needs both
    // values. The stored difference is a separate figure, printed with the percent sign in the
    // last column.
    if (!e.found.isNull() && !e.left.isNull())
      setField(QStringLiteral("txtValueDiff"),
               rt::formatNumber(e.found.toDouble() - e.left.toDouble(), QStringLiteral("0.000")));
    if (!e.difference.isNull())
      setField(QStringLiteral("txtValueDiffPerCent"), number(e.difference, QStringLiteral("0.0000")) + QStringLiteral(" %"));
  } catch (const rt::Error& err) {
    // eof is already false at this point, so the row still prints with the fields set before the
    // error, and the following steps go on.
    ui::msgBox(rt::errorReportText(name() + QStringLiteral(":FetchData Error "), err), ui::Buttons::OK);
  }
}

void arCalibrationReport::GroupHeader_Format(report::Section& header, int row) {
  // Works on the text the heading already holds and adds to it, so it has to run once for each
  // time the heading is filled; a second run would repeat the additions.
  report::Control* heading = header.find(QStringLiteral("txtCalPoint"));
  if (!heading) return;
  // The ID comes from the stored record of this row, because next_ may already be further on.
  const qint16 id = static_cast<qint16>(design.records.value(row, QStringLiteral("ID")).toInt());
  // Only the four measured quantities name a point of the snapshot.
  const QString point = id == kAnalogInput ? QString() : pointColumnText(id);
  // The tag goes first because it may begin with a line break; range, diameters or pressure then
  // follow on the tag's line.
  QString text = heading->text + CalPtTagInfo(point);
  // The BLM site block has its own DP, SP and temperature ranges, so the headings leave them out.
  if (!mIsBLM) text += CalPtRangeInfo(point, id);
  if (id == kDifferential || id == kLowDp) text += CalPtDpInfo();
  if (id == kStatic) text += CalPtStaticInfo();
  heading->text = text;
}

bool arCalibrationReport::read(const std::vector<qint16>& parameters, qint16 pointType, qint16 pointNumber,
                               QStringList& values) {
  // All or nothing: true means one trimmed value for each parameter, in the order asked. On false
  // the list may be partly filled, so callers must not use it.
  values.clear();
  if (!mParentView || !mParentView->Config()) return false;
  TLP_List list;
  for (const qint16 p : parameters) list.push_back({pointType, pointNumber, p, kPlaceholder});
  // A failed read counts as no value, so callers drop the whole addition instead of printing a
  // part of it.
  if (FormFuncs::tellReadFailure(mParentView->Config()->GetParameterValues(list)) != 0) return false;
  for (const TLP_Row& r : list) {
    // A parameter the snapshot lacks is no value to print.
    if (r.Value == kPlaceholder) return false;
    values << r.Value.trimmed();
  }
  return true;
}

QString arCalibrationReport::CalPtTagInfo(const QString& pointText) {
  if (!mParentView || pointText.isEmpty()) return {};
  try {
    QString text = pointText;
    const TLPRecord tlp = FormFuncs::ParseTLPOrThrow(mParentView.get(), text);
    // A type of 0 or less names no point that could be read.
    if (tlp.PointType <= 0) return {};
    // The number in the point's text is translated by the configuration before reading.
    // CalPtDpInfo and CalPtStaticInfo use the meter's number without this step.
    const qint16 logical = mParentView->Config()->LogicalPointNumber(tlp.PointType, tlp.Logical);
    QStringList v;
    if (!read({0}, tlp.PointType, logical, v)) return {};
    // Only the standard layout moves the tag to a new line; the BLM heading continues on the same
    // one.
    return (mIsBLM ? QString() : kCrLf) + QStringLiteral("     Tag: ") + v.value(0);
  } catch (const rt::Error&) {
    // An error here only costs the tag: the heading prints without it and no message appears.
    return {};
  }
}

QString arCalibrationReport::CalPtRangeInfo(const QString& pointText, qint16 calPointType) {
  if (!mParentView || pointText.isEmpty()) return {};
  try {
    QString text = pointText;
    const TLPRecord tlp = FormFuncs::ParseTLPOrThrow(mParentView.get(), text);
    if (tlp.PointType <= 0) return {};
    // Depends on both the type of the input point and the measured quantity. Type 103 gives
    // parameters 13 and 17, so values 0 and 250 print as "Range: 0 - 250".
    const auto range = rangeParameters(tlp.PointType, calPointType);
    if (!range) return {};
    const qint16 logical = mParentView->Config()->LogicalPointNumber(tlp.PointType, tlp.Logical);
    QStringList v;
    if (!read({range->first, range->second}, tlp.PointType, logical, v)) return {};
    return QStringLiteral("     Range: ") + v.value(0) + QStringLiteral(" - ") + v.value(1);
  } catch (const rt::Error&) {
    return {};
  }
}

QString arCalibrationReport::CalPtDpInfo() {
  if (!mParentView) return {};
  try {
    qint16 element = 0, pipe = 0;
    // The diameters belong to the meter of the run, not to the calibrated input, so the point
    // comes from the members set at report start. Other types, and 0 for a run without a meter
    // point, add nothing.
    switch (mMeterPointType) {
      case 7: element = 10, pipe = 9; break;
      case 46: element = 10, pipe = 7; break;
      case 113: element = 15, pipe = 12; break;
      default: return {};
    }
    QStringList v;
    // The order of the two parameters fixes which value is which below: the end element is value
    // 0, the pipe value 1.
    if (!read({element, pipe}, mMeterPointType, mMeterPointNumber, v)) return {};
    return QStringLiteral("     End-Element Diameter: ") + v.value(0) + QStringLiteral("     Pipe Diameter: ") + v.value(1);
  } catch (const rt::Error& e) {
    // Unlike the tag and the range, a failure here is shown to the user; the heading still prints
    // without the diameters.
    ui::msgBox(rt::errorReportText(name() + QStringLiteral(":CalPtDpInfo Error "), e), ui::Buttons::OK,
               ui::Icon::Warning);
    return {};
  }
}

QString arCalibrationReport::CalPtStaticInfo() {
  if (!mParentView) return {};
  try {
    const qint16 T = mMeterPointType;
    const qint16 N = mMeterPointNumber;
    QString pressure, tap;
    QStringList a, b;
    switch (T) {
      case 7:
      case 46: {
        // The options are in parameter 3 for type 7 and in parameter 2 for type 46; parameter 4
        // holds the tap bits for both. If either read fails, nothing is printed.
        if (!read({static_cast<qint16>(T == 7 ? 3 : 2)}, T, N, a)) return {};
        if (!read({4}, T, N, b)) return {};
        const qint16 options = rt::cInt(a.value(0));
        const qint16 taps = rt::cInt(b.value(0));
        // The bits are tested one by one. With options 0, a tap value of 12 (8 + 4) gives Absolute
        // and Upstream, and 4 gives Gauge and Upstream.
        pressure = (taps & 8) != 0 ? QStringLiteral("Absolute") : QStringLiteral("Gauge");
        // When bit 2 of the options is set, tap stays empty and the location is left out of the
        // text.
        if ((options & 2) == 0) tap = (taps & 4) != 0 ? QStringLiteral("Upstream") : QStringLiteral("Downstream");
        break;
      }
      case 113:
        if (!read({2, 3}, T, N, a)) return {};
        // Here each setting has its own parameter and is compared as a whole number: 1 is Absolute
        // or Upstream, and every other value is the opposite.
        pressure = rt::cInt(a.value(0)) == 1 ? QStringLiteral("Absolute") : QStringLiteral("Gauge");
        tap = rt::cInt(a.value(1)) == 1 ? QStringLiteral("Upstream") : QStringLiteral("Downstream");
        break;
      // This type gives a pressure only, so the text ends without a tap location.
      case 115:
        if (!read({2}, T, N, a)) return {};
        pressure = rt::cInt(a.value(0)) == 1 ? QStringLiteral("Absolute") : QStringLiteral("Gauge");
        break;
      default: return {};
    }
    QString text = QStringLiteral("     Pressure: ") + pressure;
    if (!tap.isEmpty()) text += QStringLiteral("     Tap Location: ") + tap;
    return text;
  } catch (const rt::Error& e) {
    ui::msgBox(rt::errorReportText(name() + QStringLiteral(":CalPtStaticInfo Error "), e), ui::Buttons::OK,
               ui::Icon::Warning);
    return {};
  }
}

void arCalibrationReport::ActiveReport_ReportEnd() {
  // The steps are no longer needed once the report has ended, and a new run reads them again. The
  // header row stays until the next start clears it.
  entries_.clear();
  next_ = 0;
  ActiveReport_Activate();
}

void arCalibrationReport::ActiveReport_Activate() { efmreport::activateReportView(mParentView); }

void arCalibrationReport::ActiveReport_Terminate() {
  // Reached both from the preview's hook and from the end of Show, so the flag makes sure the view
  // is released once. It is set before the release, so a call that comes back in during the
  // release returns at once.
  if (terminated_) return;
  terminated_ = true;
  efmreport::releaseReportView(mParentView);
  efmreport::activateReportView(nullptr);
}

// Each call runs the report from its start, so the file is read again.
report::Document arCalibrationReport::pages() { return report::run(*this); }

void arCalibrationReport::Show(const QString& caption) {
  // The pages are complete before the preview opens, and the pointer is reset only after this
  // work.
  report::Document built = pages();
  ui::setScreenMousePointer(ui::MousePointer::Default);
  // Both hooks keep a pointer to this object, so it has to live as long as the preview can call
  // them.
  report::showPreview(std::move(built), caption, [this](report::ReportPreview& preview) {
    preview.Activate = [this] { ActiveReport_Activate(); };
    preview.Terminate = [this] { ActiveReport_Terminate(); };
  });
  // A preview that could not show still ends the report's view.
  ActiveReport_Terminate();
}

namespace calreport {

arCalibrationReport::Layout reportLayoutFor(const QString& configFileVersion, bool blmHeader) {
  // The version must be above 2.51: 2.51 itself gets the standard layout, while 2.52 with a BLM
  // header gets the BLM one. This picks the layout only; ActiveReport_ReportStart checks the run
  // again before filling the site block.
  return rt::compareVersionText(configFileVersion, QStringLiteral("2.51")) > 0 && blmHeader
             ? arCalibrationReport::Layout::Blm
             : arCalibrationReport::Layout::Standard;
}

}  // namespace calreport
