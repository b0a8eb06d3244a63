/*
 * Builds three linked check lists of point types, points and parameters, and lays out the ticked
 * part of a configuration as a report. BuildTheTrees gives each listed point type one position,
 * counted from 1, that its tree node, its point list and its parameter list share, and mPointTypes
 * holds the type at that position less one. OK and the certified print both go through
 * PrintConfiguration, which reads an online device into a scratch database or takes the database
 * of the open file, then hands it to showTheReport. header_ has to be filled before that last
 * step. The flags mBusy, mReading and mCancelRequested decide which clicks count while a print is
 * running.
 */
#include "transfer/frm_print_configuration.h"
#include "formkit/failure_sentence.h"
#include "formkit/control_arrays.h"

#include "app/clock.h"
#include "app/timer.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "db/scratch.h"
#include "dictionary/config_data_store.h"
#include "dictionary/config_source.h"
#include "dictionary/databases.h"
#include "dictionary/db_support.h"
#include "report/render.h"
#include "report/report_preview.h"
#include "runtime/error.h"
#include "transfer/dictionary_rows.h"
#include "transfer/frm_save_config.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "views/file_data_960.h"
#include "views/views.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLayout>
#include <QPointer>

namespace {

const QString kFormName = QStringLiteral("frmPrintConfiguration");

// The buttons by their index.
enum : int {
  // In the list buttons the tens digit tells selecting (1) from clearing (2) and the units digit
  // gives the column from the left, so 22 clears the points. cmdButton_Click receives these
  // numbers as the control index.
  kOk = 0,
  kCancel = 1,
  kCertified = 2,
  kSelectTypes = 11,
  kSelectPoints = 12,
  kSelectParameters = 13,
  kClearTypes = 21,
  kClearPoints = 22,
  kClearParameters = 23,
};

void reportError(const QString& place, const rt::Error& e) {
  ui::msgBox(rt::errorReportText(place, e), ui::Buttons::OK, ui::Icon::None);
}

}  // namespace

frmPrintConfiguration::frmPrintConfiguration() : ui::Form(kFormName) {
  setCaption(QStringLiteral("Print Configuration Setup"));
  // Held in a member so that the finished pages can be sent elsewhere; showTheReport does nothing
  // with the report when it is empty.
  showReport = [](report::Document pages, const QString& caption) { report::showPreview(std::move(pages), caption); };
  timer1_ = std::make_unique<app::Timer>();
  // One tick in 7 seconds, each adding a dot to the status line while a device is being read.
  timer1_->setInterval(7000);
  timer1_->onTimeout = [this] { Timer1_Timer(); };

  // Three columns: the point types, the points of the selected type, its
  // parameters; each with its caption above and its two buttons below.
  const struct {
    // The access keys marked by & differ across all six list buttons (S, D, E, L, A, T), so a
    // changed caption must not take a letter already in use.
    const char* caption;
    int select;
    const char* selectCaption;
    int clear;
    const char* clearCaption;
  } columns[] = {{"Point Types :", kSelectTypes, "&Select All", kClearTypes, "&Deselect All"},
                 {"Point Numbers :", kSelectPoints, "S&elect All", kClearPoints, "Dese&lect All"},
                 {"Parameters (applies to all points) :", kSelectParameters, "Select &All", kClearParameters,
                  "Deselec&t All"}};
  // Each beginRow and beginFrame is closed by its own end; a missing one would put the following
  // controls inside the wrong container.
  beginRow();
  for (int c = 0; c < 3; ++c) {
    beginFrame(QStringLiteral("fraList"), c);
    addLabel(QStringLiteral("Label1"), c, QString::fromLatin1(columns[c].caption));
    if (c == 0) {
      ui::TreeView& t = addTreeView(QStringLiteral("tvPointTypeList"));
      t.setCheckboxes(true);
      // The lists are picked from, never renamed.
      t.setLabelEdit(ui::TreeView::LabelEditMode::Manual);
      t.widget()->setMinimumSize(205, 277);
    } else {
      // Element 0 of each list array is the hidden template; one element per
      // listed point type follows in the same place, in a borderless area of
      // its own so that the elements stand above the buttons.
      ui::Frame& place = beginFrame(QStringLiteral("fraTrees"), c);
      place.groupBox()->setFlat(true);
      place.groupBox()->setStyleSheet(QStringLiteral("QGroupBox{border:0;margin:0;padding:0}"));
      // Its lists line up with the point-type list beside them.
      if (QLayout* inner = place.groupBox()->layout()) inner->setContentsMargins(0, 0, 0, 0);
      ui::TreeView& t = addTreeView(c == 1 ? QStringLiteral("tvPointList") : QStringLiteral("tvParameterList"), 0);
      t.setCheckboxes(true);
      t.setLabelEdit(ui::TreeView::LabelEditMode::Manual);
      t.widget()->setMinimumSize(c == 1 ? 137 : 185, 277);
      // The template stays hidden and without nodes; BuildTheTrees loads the real lists as
      // elements 1 and up and copies their minimum size from it.
      t.setVisible(false);
      end();
    }
    beginRow();
    addCommandButton(controlarray::kCommandButton, columns[c].select, QString::fromLatin1(columns[c].selectCaption));
    addCommandButton(controlarray::kCommandButton, columns[c].clear, QString::fromLatin1(columns[c].clearCaption));
    end();
    end();
  }
  end();
  addLabel(QStringLiteral("lblStatus"), -1, QString()).setVisible(false);
  beginRow(true);
  addCommandButton(controlarray::kCommandButton, kCertified, QStringLiteral("Certified Print"));
  addCommandButton(controlarray::kCommandButton, kOk, QStringLiteral("    OK")).setDefault(true);
  addCommandButton(controlarray::kCommandButton, kCancel, QStringLiteral("    Cancel"));
  end();
  // The handlers are attached after the last button is added, because the loop reaches just the
  // buttons that exist by then. Each handler keeps its own copy of the index.
  for (auto* b : controlArray<ui::CommandButton>(controlarray::kCommandButton)) {
    const int index = b->Index();
    b->Click = [this, index] { cmdButton_Click(index); };
  }
  auto& types = control<ui::TreeView>(QStringLiteral("tvPointTypeList"));
  // The mode -1 shows the points of the clicked type without changing their ticks.
  types.NodeClick = [this](ui::Node node) {
    ShowPointList(node.Index(), -1);
    ShowParameterList(node.Index());
  };
  // Ticking or unticking a type carries over to all its points: unticking the third type clears
  // point list 3. The node is selected first so that the lists shown and the selected type agree,
  // even when the tick was made on another row.
  types.NodeCheck = [this, &types](ui::Node node) {
    types.setSelectedItem(node);
    ShowPointList(node.Index(), node.Checked() ? 1 : 0);
    ShowParameterList(node.Index());
  };
  // The close box is refused during a run, but other ways of unloading go through, which is why
  // the longer methods check that the form still exists before they touch its members.
  Form_QueryUnload = [this](bool& cancel, int mode) {
    if (mBusy && mode == ui::kFormControlMenu) cancel = true;
  };
  Form_Unload = [this](bool&) {
    timer1_->stop();
    mParentView.reset();
  };
}

frmPrintConfiguration::~frmPrintConfiguration() = default;

void frmPrintConfiguration::ShowTheForm(const std::shared_ptr<clsView>& view) {
  mParentView = view;
  // Cleared for each showing, so that a certified or cancelled print does not carry over into the
  // next one.
  mCertified = mBusy = mCancelRequested = mReading = false;
  // Stands for no type shown yet, so that the first ShowParameterList does not take its early
  // return.
  mShownPointType = -1;
  BuildTheTrees();
  Show(true);
}

// Leaves the lists empty when the view, its data or one of the two recordsets is missing. A
// run-time error part way is reported and the rows added so far stay.
void frmPrintConfiguration::BuildTheTrees() {
  try {
    auto& types = control<ui::TreeView>(QStringLiteral("tvPointTypeList"));
    ConfigDataStore* data = mParentView ? mParentView->ConfigData() : nullptr;
    ConfigSource* config = mParentView ? mParentView->Config() : nullptr;
    if (!data || !config || !data->rsKivPointTypes || !data->rsKivParameters) return;
    // Clones: the view's own recordsets stay where they are.
    db::Recordset pointTypes = data->rsKivPointTypes->Clone();
    db::Recordset parameters = data->rsKivParameters->Clone();
    // The parameter rows by point type, in the dictionary's order.
    std::map<int, std::vector<std::pair<int, QString>>> byType;
    // The parameters are grouped in one pass, so each point type below finds its own without going
    // through the recordset again. Rows without a point type or a parameter number are passed
    // over.
    transfer::forEachRow(parameters, [&](db::Recordset& row) {
      const db::Value pt = row.Fields(QStringLiteral("PointType")).Value();
      const db::Value p = row.Fields(QStringLiteral("Parameter")).Value();
      if (pt.isNull() || p.isNull()) return;
      const db::Value name = row.Fields(QStringLiteral("Name")).Value();
      byType[pt.toString().toInt()].emplace_back(p.toString().toInt(), name.isNull() ? QString() : name.toString());
    });
    // Both ends at once mean an empty recordset, which has no first row to move to.
    if (pointTypes.Bof() && pointTypes.Eof()) return;
    int i = 0;
    for (pointTypes.MoveFirst(); !pointTypes.Eof(); pointTypes.MoveNext()) {
      const qint16 pt = qint16(pointTypes.Fields(QStringLiteral("PointType")).Value().toString().toInt());
      // The counts of the form's own view, whichever view is active meanwhile.
      const qint16 n = config->NumPoints(pt, true);
      // A type without points gets no node and does not advance i, so positions have no gaps. If
      // type 5 has no points and type 7 has two, type 7 takes position 1 with the keys T7, L1 and
      // L2.
      if (n <= 0) continue;
      const db::Value description = pointTypes.Fields(QStringLiteral("Description")).Value();
      const db::Value abbrev = pointTypes.Fields(QStringLiteral("Abbrev")).Value();
      types.Nodes.Add(QString(), ui::Relationship::Last, QStringLiteral("T%1").arg(pt),
                      description.isNull() ? QString() : description.toString())
          .setChecked(true);
      // Appended together with the node, so that mPointTypes[i - 1] remains the type of node i and
      // of lists i.
      mPointTypes.push_back(pt);
      ++i;
      auto& points = static_cast<ui::TreeView&>(loadControl(QStringLiteral("tvPointList"), i));
      points.widget()->setMinimumSize(control<ui::TreeView>(QStringLiteral("tvPointList"), 0).widget()->minimumSize());
      points.setLabelEdit(ui::TreeView::LabelEditMode::Manual);
      for (int k = 1; k <= n; ++k)
        points.Nodes.Add(QString(), ui::Relationship::Last, QStringLiteral("L%1").arg(k),
                         (abbrev.isNull() ? QString() : abbrev.toString()) + QStringLiteral(" #") + QString::number(k))
            .setChecked(true);
      // The handler outlives this loop and needs the position as it is now, not the running
      // counter.
      const int listIndex = i;
      // Keeps the type's tick in step with its points: it goes when the last ticked point is
      // cleared and comes back with the first one ticked.
      points.NodeCheck = [this, listIndex, &points](ui::Node) {
        bool any = false;
        for (int k = 1; k <= points.Nodes.Count() && !any; ++k) any = points.Nodes(k).Checked();
        control<ui::TreeView>(QStringLiteral("tvPointTypeList")).Nodes(listIndex).setChecked(any);
      };
      // Every listed type has its parameter list, an empty one when the
      // dictionary has no rows for it, so that the lists stay by position.
      auto& params = static_cast<ui::TreeView&>(loadControl(QStringLiteral("tvParameterList"), i));
      params.widget()->setMinimumSize(control<ui::TreeView>(QStringLiteral("tvParameterList"), 0).widget()->minimumSize());
      params.setLabelEdit(ui::TreeView::LabelEditMode::Manual);
      // The key holds the parameter number plus one, which selection() takes off again: parameter
      // 0 becomes P1 and is read back as 0.
      for (const auto& [p, name] : byType[pt])
        params.Nodes.Add(QString(), ui::Relationship::Last, QStringLiteral("P%1").arg(p + 1), name).setChecked(true);
    }
    if (types.Nodes.Count() > 0) {
      types.setSelectedItem(types.Nodes(1));
      ShowPointList(1, -1);
      ShowParameterList(1);
    }
  } catch (const rt::Error& e) {
    reportError(kFormName + QStringLiteral(":BuildTheTrees Error "), e);
  }
}

int frmPrintConfiguration::selectedIndex() const {
  // Node positions start at 1, so 0 means that no type is selected; callers test for it before
  // using the result.
  const ui::Node n = control<ui::TreeView>(QStringLiteral("tvPointTypeList")).SelectedItem();
  return n ? n.Index() : 0;
}

// Shows the point list at this position and hides the others. Mode 1 also ticks all its points,
// mode 0 clears them, and other values leave them alone.
void frmPrintConfiguration::ShowPointList(int index, int mode) {
  for (auto* t : controlArray<ui::TreeView>(QStringLiteral("tvPointList"))) {
    if (t->Index() == 0) continue;
    if (t->Index() != index) {
      t->setVisible(false);
      continue;
    }
    if (mode == 0 || mode == 1) setAll(*t, mode == 1);
    t->setVisible(true);
  }
}

void frmPrintConfiguration::ShowParameterList(int index) {
  if (index < 1 || index > int(mPointTypes.size())) return;
  // The list of this type is already in view, so there is nothing to switch.
  if (mShownPointType == mPointTypes[index - 1]) return;
  for (auto* t : controlArray<ui::TreeView>(QStringLiteral("tvParameterList")))
    if (t->Index() != 0) t->setVisible(t->Index() == index);
  mShownPointType = mPointTypes[index - 1];
}

// Nodes count from 1. An empty tree passes through unchanged, so callers may include the hidden
// template.
void frmPrintConfiguration::setAll(ui::TreeView& tree, bool checked) {
  for (int k = 1; k <= tree.Nodes.Count(); ++k) tree.Nodes(k).setChecked(checked);
}

// Reads the result from the point and parameter lists alone; the tick of the type itself is not
// consulted. With points 1 and 3 ticked and the parameter keys P1 and P5, a type yields points 1,
// 3 and parameters 0, 4.
std::vector<configprint::PrintSelection> frmPrintConfiguration::selection() const {
  std::vector<configprint::PrintSelection> out;
  for (int j = 1; j <= int(mPointTypes.size()); ++j) {
    configprint::PrintSelection s;
    s.PointType = mPointTypes[j - 1];
    const auto& points = control<ui::TreeView>(QStringLiteral("tvPointList"), j);
    for (int k = 1; k <= points.Nodes.Count(); ++k)
      if (points.Nodes(k).Checked()) s.Points.push_back(qint16(k));
    const auto& params = control<ui::TreeView>(QStringLiteral("tvParameterList"), j);
    for (int k = 1; k <= params.Nodes.Count(); ++k)
      if (params.Nodes(k).Checked()) s.Parameters.push_back(qint16(params.Nodes(k).Key().mid(1).toInt() - 1));
    // A type lacking either a ticked point or a ticked parameter has nothing to print and is left
    // out.
    if (!s.Points.empty() && !s.Parameters.empty()) out.push_back(std::move(s));
  }
  return out;
}

void frmPrintConfiguration::cmdButton_Click(int Index) {
  // Has to come before the mBusy test, since the click that started the print still holds that
  // flag. It just records the wish and passes it to the reader, if there is one; the running click
  // closes the form afterwards.
  if (Index == kCancel && mReading) {
    mCancelRequested = true;
    if (reader_) reader_->m_AskedToCancel(true);
    return;
  }
  if (mBusy) return;
  mBusy = true;
  // Events handled during the print can destroy the form; this pointer turns null then, and is
  // checked before members are used again.
  QPointer<frmPrintConfiguration> self(this);
  bool closes = false;
  try {
    auto& types = control<ui::TreeView>(QStringLiteral("tvPointTypeList"));
    const int selected = selectedIndex();
    auto pointsOfSelected = [&](bool on) {
      if (selected < 1) return;
      types.Nodes(selected).setChecked(on);
      setAll(control<ui::TreeView>(QStringLiteral("tvPointList"), selected), on);
    };
    auto allTypes = [&](bool on) {
      setAll(types, on);
      for (auto* t : controlArray<ui::TreeView>(QStringLiteral("tvPointList"))) setAll(*t, on);
    };
    switch (Index) {
      case kCertified:
        // A certified print is the whole configuration of every listed
        // point type: every point and every parameter, whatever was unticked.
        allTypes(true);
        for (auto* t : controlArray<ui::TreeView>(QStringLiteral("tvParameterList"))) setAll(*t, true);
        // Set before falling through to the OK case, since both the report and the preview caption
        // depend on it. The ticks set above are what PrintConfiguration then collects.
        mCertified = true;
        [[fallthrough]];
      case kOk:
        // Lets a Cancel click through the busy state for as long as PrintConfiguration runs.
        mReading = true;
        PrintConfiguration();
        if (self) mReading = false;
        closes = true;
        break;
      case kCancel: closes = true; break;
      case kSelectTypes: allTypes(true); break;
      case kClearTypes: allTypes(false); break;
      case kSelectPoints: pointsOfSelected(true); break;
      case kClearPoints: pointsOfSelected(false); break;
      case kSelectParameters:
      case kClearParameters:
        if (selected >= 1) setAll(control<ui::TreeView>(QStringLiteral("tvParameterList"), selected), Index == kSelectParameters);
        break;
      default: break;
    }
  } catch (const rt::Error& e) {
    reportError(kFormName + QStringLiteral(" Error "), e);
  }
  if (!self) return;
  // Clicks that queued up during the work are delivered while mBusy is still set, and so are
  // dropped. The form may go away here too, hence the second check.
  app::doEvents();
  if (!self) return;
  mBusy = false;
  if (closes) Unload();
}

void frmPrintConfiguration::Timer1_Timer() {
  auto& status = control<ui::Label>(QStringLiteral("lblStatus"));
  status.setCaption(status.Caption() + QLatin1Char('.'));
}

// Fills a scratch database from the device in a fixed order: header, user data, then the points of
// the given types. It stops with false at the first failure. `file` is set before anything is
// read, so the caller can remove the database even then.
bool frmPrintConfiguration::readFromDevice(const std::vector<qint16>& pointTypes, QString& file) {
  // A private file of this instance, made exclusively from the template.
  file = db::createScratchDatabase(gTemplateDbFile());
  // Goes through SaveKivHeader before GetConfiguration takes it, so the header must be saved
  // first.
  qint32 headerId = 0;
  if (!FormFuncs::tellReadFailure(KivReadWriteSupport::GetKivHeader(*mParentView, header_)).ok()) return false;
  if (!FormFuncs::tellWriteFailure(KivReadWriteSupport::SaveKivHeader(*mParentView, file, header_, headerId)).ok())
    return false;
  if (!FormFuncs::tellWriteFailure(DbSupport::CopyUserDataInfo(*mParentView, file)).ok()) return false;
  auto* reader = new frmSaveConfig();
  QPointer<frmSaveConfig> guard(reader);
  // Gives a Cancel click something to reach while GetConfiguration runs.
  reader_ = reader;
  reader->ReportHeader(header_);
  const bool ok = reader->GetConfiguration(mParentView, file, headerId, pointTypes);
  // Cleared before the reader is unloaded, so that a later Cancel does not call into it.
  reader_ = nullptr;
  // The reader may already have been closed or destroyed during the read.
  if (guard && guard->isLoaded()) guard->Unload();
  return ok;
}

void frmPrintConfiguration::PrintConfiguration() {
  const std::vector<configprint::PrintSelection> chosen = selection();
  // With nothing ticked there is no print and no message.
  if (chosen.empty() || !mParentView) return;
  QPointer<frmPrintConfiguration> self(this);
  if (mParentView->ViewType() == kViewOnline) {
    auto& status = control<ui::Label>(QStringLiteral("lblStatus"));
    status.setCaption(QStringLiteral("Reading configuration from device ..."));
    status.setVisible(true);
    timer1_->start();
    std::vector<qint16> list;
    // The device read is narrowed by point type alone; the chosen points and parameters are
    // applied when the report is built.
    for (const auto& s : chosen) list.push_back(s.PointType);
    QString file;
    bool ok = false;
    try {
      // Lives just as long as the try block, so it is gone before a message is shown.
      const ui::WaitPointer hourglass;
      ok = readFromDevice(list, file);
    } catch (const rt::Error& e) {
      if (self) reportError(QStringLiteral("Error "), e);
      ok = false;
    }
    // The label belongs to the form and must not be touched once the form is gone.
    if (self) {
      timer1_->stop();
      status.setVisible(false);
    }
    if (!ok) {
      // The name is still empty when creating the database itself failed, and then there is
      // nothing to remove.
      if (!file.isEmpty()) db::removeScratchDatabase(file);
      ui::msgBox(QStringLiteral("Read configuration from device - FAILED."), ui::Buttons::OK, ui::Icon::Warning);
      return;
    }
    // A cancel noted during a read that still succeeded suppresses the report, but the scratch
    // database is removed all the same.
    if (self && !mCancelRequested) {
      try {
        // Declared inside the try block so that the connection is closed before the file is
        // removed below.
        db::Connection cn(file, db::OpenMode::ReadOnly);
        showTheReport(cn);
      } catch (const rt::Error& e) {
        reportError(kFormName + QStringLiteral(":ShowTheReport Error "), e);
      }
    }
    db::removeScratchDatabase(file);
    return;
  }
  // A configuration file prints from the open file as it is.
  auto* data = dynamic_cast<clsFileData_960*>(mParentView->ConfigData());
  // The cast gives null for configuration data of another kind, which ends in the message instead
  // of a print.
  if (!data || !data->cnConfigDB) {
    ui::msgBox(QStringLiteral("This configuration file cannot be printed."), ui::Buttons::OK, ui::Icon::Warning);
    return;
  }
  FormFuncs::tellReadFailure(KivReadWriteSupport::GetKivHeaderFromFile(data->FileName, header_));
  try {
    showTheReport(*data->cnConfigDB);
  } catch (const rt::Error& e) {
    reportError(kFormName + QStringLiteral(":ShowTheReport Error "), e);
  }
}

void frmPrintConfiguration::showTheReport(db::Connection& file) {
  // The ticks are read again here, so the report follows the lists as they stand when it is built.
  report::Records records = configprint::buildRecords(*mParentView, selection(), file);
  const report::Report r = configprint::configurationReport(header_, mCertified, std::move(records));
  const QString caption = configprint::previewCaption(header_, mCertified);
  if (showReport) showReport(report::layout(r), caption);
}
