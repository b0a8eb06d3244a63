// frmTLP: the "Select TLP" dialog, its handlers and the building of its
// three lists.
#include "formkit/frm_tlp.h"
#include "formkit/failure_sentence.h"
#include "formkit/write_failure.h"
#include "formkit/control_arrays.h"

#include "app/clock.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "dictionary/config_data_store.h"
#include "dictionary/config_source.h"
#include "dictionary/databases.h"
#include "dictionary/db_support.h"
#include "dictionary/device_families.h"
#include "formkit/form_services.h"
#include "dictionary/options.h"
#include "dictionary/user_data_points.h"
#include "dictionary/view_access.h"
#include "runtime/ansi.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/version_text.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "formkit/window_ids.h"

#include <QCoreApplication>
#include <QDir>

namespace {

const QString kUndefined = QStringLiteral("Undefined");


// Lets callers ask for a column that only some of the row sources have. Letter case does not
// matter.
bool hasField(db::Recordset& rs, const QString& name) {
  return rs.FieldNames().contains(name, Qt::CaseInsensitive);
}
// A field's text, "" for Null or a field the rows do not have.
QString fieldText(db::Recordset& rs, const QString& name) {
  if (!hasField(rs, name)) return {};
  return rs.Fields(name).Value().text();
}
// Null becomes 0. Unlike fieldText, this does not test whether the column exists, so it is for
// columns that all the sources have.
qint16 fieldInt(db::Recordset& rs, const QString& name) {
  const db::Value v = rs.Fields(name).Value();
  return v.isNull() ? qint16(0) : rt::cInt(v.toDouble());
}

bool isOneOf(qint16 v, std::initializer_list<int> set) { return std::find(set.begin(), set.end(), v) != set.end(); }

// The extra condition of each dictionary list number, after the base one.
QString listCondition(qint16 listNumber) {
  // The list number narrows this base condition. List -5 excludes the most: types 99 and 0 and the
  // data types TLP and AC. List -4 still lets AC through, and -2 filters by point type alone.
  // Numbers without a case, such as -1 for "show all", keep the base condition.
  QString c = QStringLiteral("Name <> 'RESERVED' AND PointType <> 59 AND PointType <> 57 AND PointType <> 92");
  switch (listNumber) {
    case -5:
      c += QStringLiteral(" AND PointType <> 99 AND PointType <> 0 AND DataType <> 'TLP' AND DataType <> 'AC'");
      break;
    case -4:
      c += QStringLiteral(" AND PointType <> 99 AND PointType <> 0 AND DataType <> 'TLP'");
      break;
    case -3:
      c += QStringLiteral(" AND PointType <> 90");
      break;
    case -2:
      c += QStringLiteral(" AND PointType <> 99 AND PointType <> 0");
      break;
    default:
      break;
  }
  return c;
}

// The parameters are, in order, list number, protocol version and device type. The sequence order
// must stay, because the list builders read rows of one point type as a consecutive run. There is
// no Access column, so rows from here are not hidden as read-only.
const QString kPickListSql = QStringLiteral(
    "SELECT tTlpList.ListNumber AS ListNumber, tParameters.PointType AS PointType, "
    "CAST(tParameters.Parameter AS INTEGER) AS Parameter, tParameters.Name AS Name, tParameters.Abbrev AS Abbrev, "
    "tKivVersion.Version AS Version, tKivTypes.KivTypeID AS KivTypeID "
    "FROM tTlpList "
    "JOIN tLinkGroupList ON tLinkGroupList.TLPListID = tTlpList.TLPListID "
    "JOIN tParameterGroup ON tLinkGroupList.ParamGroupID = tParameterGroup.ParameterGroupID "
    "JOIN tLinkParameterGroup ON tLinkParameterGroup.ParameterGroupID = tParameterGroup.ParameterGroupID "
    "JOIN tParameters ON tParameters.ParameterID = tLinkParameterGroup.ParameterID "
    "JOIN tLinkParameterKivTypeVersion ON tLinkParameterKivTypeVersion.ParameterID = tParameters.ParameterID "
    "JOIN tKivVersion ON tKivVersion.KivVersionID = tLinkParameterKivTypeVersion.KivVersionID "
    "JOIN tKivTypes ON tKivTypes.KivTypeID = tKivVersion.KivTypeID "
    "AND tKivTypes.KivTypeID = tLinkParameterKivTypeVersion.KivTypeID "
    "WHERE tTlpList.ListNumber = ? AND tKivVersion.Version <= ? AND tKivTypes.KivTypeID = ? "
    "ORDER BY tTlpList.ListNumber, tLinkGroupList.Sequence, tLinkParameterGroup.Sequence");

// The first item (from 0) whose ItemData is `data`; -1 when none has it.
int itemWithData(const ui::ListBox& list, int data) {
  for (int i = 0; i < list.ListCount(); ++i)
    if (list.ItemData(i) == data) return i;
  return -1;
}

// Selects the item whose ItemData is `data`, or none when no item has it;
// the item already selected is left as it is.
void selectByData(ui::ListBox& list, int data) {
  // Callers select in the order type, logical number, parameter, since each choice refills the
  // lists after it.
  const int at = itemWithData(list, data);
  if (at >= 0 && at != list.ListIndex()) list.setListIndex(at);
  else if (at < 0) list.setListIndex(-1);
}

}  // namespace

// ---------------------------------------------------------------------------
// The dialog

frmTLP::frmTLP(TlpSelectorHost host)
    : ui::Form(win::frmTLP), host_(std::move(host)), softPointDescriptions_(host_.softPointFiles, win::frmTLP.toString()) {
  setCaption(QStringLiteral("Select TLP"));
  beginRow();
  const char* captions[3] = {"Point &Type", "&Logical Number", "&Parameter"};
  for (int i = 0; i < 3; ++i) {
    beginFrame(QStringLiteral("ListFrame"), i);
    addLabel(controlarray::kLabel, i, QString::fromUtf8(captions[i]));
    addListBox(QStringLiteral("ListBox"), i);
    if (i == 0) addCheckBox(controlarray::kCheckBox, 0, {}, QStringLiteral("Show &All Point Types and Parameters"));
    if (i == 2) addCheckBox(controlarray::kCheckBox, 1, {}, QStringLiteral("Show &Current Value"));
    end();
  }
  end();
  addTextBox(QStringLiteral("TextBoxAccess"), -1, {}, QStringLiteral("Access :"));
  addTextBox(QStringLiteral("TextBoxDataType"), -1, {}, QStringLiteral("Data Type :"));
  addTextBox(QStringLiteral("TextBoxValue"), -1, {}, QStringLiteral("Value :"));
  addTextBox(controlarray::kTextBox, -1, {}, QStringLiteral("TLP :"));
  // The four text boxes display results, so the user cannot type into them.
  for (const char* name : {"TextBoxAccess", "TextBoxDataType", "TextBoxValue", "TextBox"}) field(name).setLocked(true);
  addLabel(QStringLiteral("LabelFooter"));
  beginRow(true);
  addCommandButton(controlarray::kCommandButton, 0, QStringLiteral("    OK")).setDefault(true);
  addCommandButton(controlarray::kCommandButton, 1, QStringLiteral("    Cancel")).setCancel(true);
  end();

  // Each list has its own busy flag. Keys pressed while its handler runs are thrown away by
  // setting the key code to 0.
  for (int i = 0; i < 3; ++i) {
    list(i).Click = [this, i] { ListBox_Click(i); };
    list(i).KeyDown = [this, i](int& keyCode, int) {
      if (listBusy_[i]) keyCode = 0;
    };
  }
  // A double click on the parameter list acts as OK.
  list(2).DblClick = [this] {
    // An empty parameter list gives nothing to accept, so the double click is ignored.
    if (list(2).ListCount() > 0) cmdButton_Click(0);
  };
  for (int i = 0; i < 2; ++i) control<ui::CheckBox>(controlarray::kCheckBox, i).Click = [this, i] { CheckBox_Click(i); };
  for (int i = 0; i < 2; ++i) control<ui::CommandButton>(controlarray::kCommandButton, i).Click = [this, i] { cmdButton_Click(i); };

  Form_Load = [this] { softPointCache_ = std::make_unique<std::vector<SoftPointFiles>>(); };
  Form_Unload = [this](bool&) {
    // Unloading counts as a cancel. The soft point session is started afresh without files before
    // the cache goes, because the earlier session was given a pointer into that cache.
    cancelled_ = true;
    view_ = nullptr;
    candidates_.reset();
    softPointDescriptions_.beginSession();
    softPointCache_.reset();
  };
}

void frmTLP::report(const char* text, const rt::Error& e, ui::Icon icon) {
  ui::reportError(win::frmTLP.toString() + QString::fromUtf8(text), e, icon);
}

// Resets the dialog, parses the current text into the chosen numbers, builds the lists around
// them, shows the dialog and reads the result from the text box. Cancel and the close box return
// sTLP unchanged. The dialog object is reused between calls, so whatever an earlier call may have
// left has to be set again here.
QString frmTLP::SelectTLP(ViewAccess* CView, const QString& sTLP, qint16 iListNumber, bool bFstEditorRequest,
                          bool bHideReadOnly) {
  QString result;
  ui::FormRef<frmTLP> self(this);
  try {
    // Loading comes first because Form_Load creates the soft point cache used below.
    Load();
    view_ = CView;
    requestedList_ = iListNumber;
    listInForce_ = iListNumber;
    fstRequest_ = bFstEditorRequest;
    hideReadOnly_ = bHideReadOnly;

    auto& showAll = control<ui::CheckBox>(controlarray::kCheckBox, 0);
    // Being disabled tells CheckBox_Click not to rebuild the lists. At this point the chosen
    // numbers still belong to the previous call.
    showAll.setEnabled(false);
    showAll.setValue(0);
    showAll.setEnabled(true);

    field("TextBoxAccess").setText({});
    field("TextBoxDataType").setText({});
    hart_ = false;
    // Soft point descriptions need both the right device family and a recent enough protocol
    // version. Without a view they are off.
    softPoints_ = CView && devfamily::isMarlix237(CView->KivType()) &&
                  devfamily::atLeast(CView->KivProtocolVersion(), devfamily::version::kSoftPoints237);
    // One session a call: the view's kept texts, this call's failures.
    softPointDescriptions_.beginSession(softPointFilesOfView());

    auto& valueBox = control<ui::CheckBox>(controlarray::kCheckBox, 1);
    // Cleared before the box is, so that no list change during the build starts a read from the
    // device.
    showValue_ = 0;
    valueBox.setValue(0);
    field("TextBoxValue").setText({});
    // A host that gives no access level counts as level 0, which hides the value box and its tick.
    const bool topLevel = (host_.accessLevel ? host_.accessLevel() : 0) >= 5;
    valueBox.setVisible(topLevel);
    field("TextBoxValue").setVisible(topLevel);

    const TLPRecord tlp = FormFuncs::ParseTLP(CView, sTLP, bFstEditorRequest);
    // These three must be set before the lists are built, since BuildTlpLists selects by them and
    // the type list adds the chosen type if it is missing.
    chosenType_ = tlp.PointType;
    chosenLogical_ = tlp.Logical;
    chosenParameter_ = tlp.Parameter;

    BuildTlpLists();
    // The box is enabled by now, so its click handler switches to list -1 and builds the lists a
    // second time.
    if (host_.showAllOption && host_.showAllOption()) showAll.setValue(1);

    // An unload leaves this set to true, so it is cleared before the dialog is shown.
    cancelled_ = false;
    Show(true);
    if (!self) return sTLP;  // closed with its close box

    if (cancelled_) {
      result = sTLP;
    } else if (chosenType_ != 0 || chosenLogical_ != 0 || chosenParameter_ != 0) {
      result = field("TextBox").Text();
    } else {
      result = kUndefined;
    }
    // The two-list layout is undone here so that the next call starts with three lists.
    if (historyLayout_) applyLayout(false);
  } catch (const rt::Error& e) {
    report(":SelectTLP Error ", e, ui::Icon::None);
  }
  return result;
}

// History points are chosen by segment and point alone, so the parameter list and its label
// disappear and the other two labels change their wording.
void frmTLP::applyLayout(bool history) {
  historyLayout_ = history;
  list(2).setVisible(!history);
  control<ui::Label>(controlarray::kLabel, 2).setVisible(!history);
  control<ui::Label>(controlarray::kLabel, 0)
      .setCaption(history ? QStringLiteral("History &Segment") : QStringLiteral("Point &Type"));
  control<ui::Label>(controlarray::kLabel, 1)
      .setCaption(history ? QStringLiteral("History &Point") : QStringLiteral("&Logical Number"));
}

// Fills the type list and then selects type, logical number and parameter in that order. The
// selections run ListBox_Click, which fills the dependent lists. If the candidate rows cannot be
// had, the lists stay as they were.
void frmTLP::BuildTlpLists() {
  try {
    // Copies are taken because ListBox_Click overwrites the chosen numbers each time it preselects
    // a first row.
    const qint16 T = chosenType_, L = chosenLogical_, P = chosenParameter_;
    if (!GetParameterList()) return;
    BuildPointTypeList();

    ui::ListBox& types = list(0);
    // 0, 0, 0 goes to row 0, "Undefined". A type that is not in the list ends there too, through
    // the fallback below.
    const int at = T == 0 && L == 0 && P == 0 ? 0 : itemWithData(types, T);
    // Clearing the selection first makes the next assignment a real change, even when the same row
    // is chosen again.
    types.setListIndex(-1);
    types.setListIndex(at < 0 ? 0 : at);

    selectByData(list(1), L);

    // In list 16 the choice is complete after two lists, so no parameter is selected.
    if (listInForce_ == 16) {
      applyLayout(true);
      return;
    }
    applyLayout(false);

    selectByData(list(2), P);
  } catch (const rt::Error& e) {
    report(":BuildTlpLists Error", e, ui::Icon::None);
  }
}

// The case in which the parameter list offers extra entries for point type 10. Callers use it to
// give those entries their own text, data type and access. All parts must hold: an FST editor
// request, list -5, one of four device types and type 10.
bool frmTLP::fstSpecialCase() const {
  return fstRequest_ && listInForce_ == -5 && view_ && isOneOf(view_->KivType(), {2, 3, 16, 18}) && chosenType_ == 10;
}

// A choice in one list refills and preselects the lists after it, which runs this handler again
// for those lists. That works because the guard is kept for each list separately; a nested click
// on the same list is dropped.
void frmTLP::ListBox_Click(int index) {
  if (listBusy_[index]) return;
  listBusy_[index] = true;
  try {
    if (index == 0) {
      ui::ListBox& types = list(0);
      // The user may move to another type while the dependent lists are filled, and that click is
      // dropped by the guard. The loop runs again until the row at the end is the row it started
      // with.
      for (;;) {
        const int start = types.ListIndex();
        // "Undefined" carries -1 as its data, and no selection is treated alike.
        chosenType_ = start >= 0 ? static_cast<qint16>(types.ItemData(start)) : qint16(-1);
        if (chosenType_ < 0) {
          field("TextBoxAccess").setText({});
          field("TextBoxDataType").setText({});
        }
        BuildLogicalList(chosenType_);
        // Preselecting the first row runs the handler for list 1, which sets the logical number
        // before the parameters are built.
        if (list(1).ListCount() > 0) list(1).setListIndex(0);
        BuildParameterList(chosenType_);
        if (list(2).ListCount() > 0) list(2).setListIndex(0);
        if (types.ListIndex() == start) break;
      }
    } else if (index == 1) {
      ui::ListBox& logical = list(1);
      if (logical.ListIndex() >= 0) {
        chosenLogical_ = static_cast<qint16>(logical.ItemData(logical.ListIndex()));
        // The parameter names of type 17 include the description of the chosen soft point, so they
        // have to be rebuilt when the logical number changes.
        if (softPoints_ && chosenType_ == 17) {
          BuildParameterList(chosenType_);
          if (list(2).ListCount() > 0) list(2).setListIndex(0);
        }
      }
    } else {
      ui::ListBox& parameters = list(2);
      if (parameters.ListIndex() < 0) {
        field("TextBoxAccess").setText({});
        field("TextBoxDataType").setText({});
      } else {
        chosenParameter_ = static_cast<qint16>(parameters.ItemData(parameters.ListIndex()));
        // BuildParameterList adds these entries itself, so their access and data type are set here
        // and not looked up: U8 for 67 and FL for the other five, all read-only.
        if (fstSpecialCase() && isOneOf(chosenParameter_, {23, 24, 25, 37, 38, 67})) {
          field("TextBoxAccess").setText(QStringLiteral("r/o"));
          field("TextBoxDataType").setText(chosenParameter_ == 67 ? QStringLiteral("U8") : QStringLiteral("FL"));
        } else {
          QString dataType, access;
          GetParmameterInfo(chosenType_, chosenParameter_, dataType, access);
          field("TextBoxAccess").setText(access);
          field("TextBoxDataType").setText(dataType);
        }
      }
    }
    afterListChange();
  } catch (const rt::Error& e) {
    report(":ListBox_Click Error ", e, ui::Icon::Warning);
  }
  // Waiting clicks and keys are handled while the busy flag is still up and so are discarded.
  // Lowering it first would let them through.
  app::doEvents();
  listBusy_[index] = false;
}

// Runs after each list change and brings the OK button, the TLP text and, if wanted, the value
// into line with the three chosen numbers.
void frmTLP::afterListChange() {
  // OK is possible for "Undefined" or for a type that has at least one logical number.
  control<ui::CommandButton>(controlarray::kCommandButton, 0)
      .setEnabled(list(0).ListIndex() == 0 || list(1).ListCount() >= 1);

  QString text;
  if (fstSpecialCase() && list(1).ListCount() > 0) {
    static const QHash<int, QString> names = {{23, QStringLiteral(", ZF")},      {24, QStringLiteral(", DENSITY")},
                                              {25, QStringLiteral(", PATM")},    {37, QStringLiteral(", ZB")},
                                              {38, QStringLiteral(", BASEDENS")}, {67, QStringLiteral(", RECALCZS")}};
    // With logical number 0 and parameter 23, display mode 1 gives "FLW 1, ZF" and any other mode
    // "10, 0, 23". The spoken number is one higher because logical numbers start at 0.
    if (gDisplayTLP() == 1) {
      text = names.contains(chosenParameter_)
                 ? QStringLiteral("FLW ") + QString::number(chosenLogical_ + 1) + names.value(chosenParameter_)
                 : BuildTlpText();
    } else {
      text = QStringLiteral("%1, %2, %3").arg(chosenType_).arg(chosenLogical_).arg(chosenParameter_);
    }
  } else {
    text = BuildTlpText();
  }
  field("TextBox").setText(text);

  if (showValue_ == 1 && (host_.accessLevel ? host_.accessLevel() : 0) >= 5) {
    if (chosenType_ == -1) {
      field("TextBoxValue").setText({});
      // Records the undefined choice as the last one read, so that the next real choice differs
      // from it and is read.
      lastRead_ = chosen();
    } else {
      field("TextBoxValue").setText(GetCurrentTlpValue());
    }
  }
}

// Produces the text that SelectTLP returns. Without a type or a logical number it is "Undefined".
// The numeric form has three parts, or two for history list 16. Display mode 1 turns it into names
// by parsing the numeric text and formatting the record.
QString frmTLP::BuildTlpText() {
  if (chosenType_ < 0 || list(1).ListCount() == 0) return kUndefined;
  const bool history = listInForce_ == 16;
  QString text = history ? QStringLiteral("%1, %2").arg(chosenType_).arg(chosenLogical_)
                         : QStringLiteral("%1, %2, %3").arg(chosenType_).arg(chosenLogical_).arg(chosenParameter_);
  if (gDisplayTLP() == 1) {
    const TLPRecord record = FormFuncs::ParseTLP(view_, text, fstRequest_);
    text = FormFuncs::TLPtoString(view_, record, fstRequest_);
    // The formatted record still has a parameter part, which a history point does not use; the
    // text is cut at its first comma.
    if (history) {
      const int comma = text.indexOf(QLatin1Char(','));
      if (comma >= 0) text = text.left(comma);
    }
  }
  return text;
}

// Returns the text to show. The device is read only when the choice differs from the last one
// read, because a single selection can run through several list clicks. An error leaves the text
// that is already shown.
QString frmTLP::GetCurrentTlpValue() {
  QString shown = field("TextBoxValue").Text();
  try {
    const TLPRecord tlp = chosen();
    if (tlp == lastRead_) return shown;
    // A value the dictionary marks as a secret is never read: shown as "****"
    // (on a module point whatever the module, which would take a read).
    if (DbSupport::ParameterSecret(view_ ? view_->ConfigData() : nullptr, tlp.PointType, tlp.Parameter)) {
      lastRead_ = tlp;
      return QStringLiteral("****");
    }
    if (!view_ || !view_->Config()) throw rt::Error(91);
    ConfigSource& config = *view_->Config();
    ParameterList rows = parameterList(
        {{tlp.PointType, config.LogicalPointNumber(tlp.PointType, tlp.Logical), tlp.Parameter}});
    // The last-read mark is set on success alone, so a failed read shows nothing and is tried
    // again at the next change.
    if (FormFuncs::tellReadFailure(config.ReadValues(rows)) == 0) {
      lastRead_ = tlp;
      return config.ValueText(rows[0]);
    }
    return {};
  } catch (const rt::Error& e) {
    report(":GetCurrentTlpValue Error ", e, ui::Icon::Warning);
    return shown;
  }
}

// Box 0 switches between all points (-1) and the list the caller asked for. Box 1 switches the
// reading of values.
void frmTLP::CheckBox_Click(int index) {
  auto& box = control<ui::CheckBox>(controlarray::kCheckBox, index);
  if (index == 0) {
    listInForce_ = box.Value() == 1 ? qint16(-1) : requestedList_;
    if (box.Enabled()) BuildTlpLists();
    return;
  }
  showValue_ = box.Value() == 1 ? 1 : 0;
  if (showValue_ == 1) {
    // Values are read for the highest access level only, however the box was ticked.
    const bool topLevel = (host_.accessLevel ? host_.accessLevel() : 0) >= 5;
    if (chosenType_ != -1 && topLevel) field("TextBoxValue").setText(GetCurrentTlpValue());
  } else {
    // Forgetting the last read makes the next tick fetch a fresh value, even for the same choice.
    lastRead_ = {};
    field("TextBoxValue").setText({});
  }
}

// Hides the dialog instead of unloading it: SelectTLP still reads the text box afterwards, and an
// unload would turn the result into a cancel. The busy flag drops a second click while the events
// run.
void frmTLP::cmdButton_Click(int index) {
  if (buttonBusy_) return;
  buttonBusy_ = true;
  ui::FormRef<frmTLP> self(this);
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  // Set before the events run, so the outcome is fixed by the button that was pressed first.
  cancelled_ = index != 0;
  app::doEvents();
  if (!self) return;  // closed while the events ran
  buttonBusy_ = false;
  ui::setMousePointer(*this, ui::MousePointer::Default);
  Hide();
}

// ---------------------------------------------------------------------------
// The lists

qint16 frmTLP::numPoints(qint16 pointType) {
  // The counts are those of the dialog's own view, not of whichever view is active.
  if (!view_ || !view_->Config()) return 0;
  return view_->Config()->NumPoints(pointType, true);
}

// Cuts at the first carriage return, else at the first en dash, else at the first " (". "Flow Rate
// (hourly)" becomes "Flow Rate". The order counts: a bracket before a carriage return is kept.
// Text with none of these comes back whole.
QString frmTLP::ShortenDescription(const QString& text) {
  int at = text.indexOf(QLatin1Char('\r'));
  if (at < 0) at = text.indexOf(QChar(0x2013));  // the en dash
  if (at < 0) at = text.indexOf(QLatin1String(" ("));
  return at < 0 ? text : text.left(at);
}

QString frmTLP::GetUndefinedText(qint16) { return kUndefined; }

// Obtains the rows from which both the type list and the parameter list are built. Lists from 1 up
// come from the database query; the others are a filtered clone of the view's own dictionary. On
// failure the error is reported and the earlier candidate rows stay in place.
bool frmTLP::GetParameterList() {
  try {
    if (!view_) throw rt::Error(91);
    const qint16 t = view_->KivType();
    ConfigDataStore* data = view_->ConfigData();
    if (!data) throw rt::Error(91);
    auto rows = std::make_shared<db::Recordset>();
    if (listInForce_ >= 1) {
      rows->Open(gcnKivDB(), kPickListSql, {listInForce_, data->KivProtocolVersion, t});
    } else {
      if (!data->rsKivParameters) throw rt::Error(91);
      *rows = data->rsKivParameters->Clone();
      rows->Filter(listCondition(listInForce_));
    }
    candidates_ = std::move(rows);
    return true;
  } catch (const rt::Error& e) {
    report(":GetParameterList Error ", e, ui::Icon::None);
    return false;
  }
}

// Lists "Undefined" first, then each candidate type that has points on this device, then the
// current type if it was not among them.
void frmTLP::BuildPointTypeList() {
  ui::ListBox& types = list(0);
  try {
    types.Clear();
    types.AddItem(GetUndefinedText(listInForce_));
    types.setItemData(types.NewIndex(), -1);
    const qint16 current = chosenType_;
    bool currentAdded = false;
    auto addType = [&](qint16 pointType, const QString& description) {
      types.AddItem(QString::number(pointType) + QStringLiteral(" - ") + ShortenDescription(description));
      types.setItemData(types.NewIndex(), pointType);
    };
    auto descriptionOf = [&](qint16 pointType) {
      return DbSupport::PointTypeParameterName(*view_, pointType, -1).PointTypeDescription;
    };
    if (candidates_ && candidates_->RecordCount() > 0) {
      db::Recordset& rows = *candidates_;
      rows.MoveFirst();
      bool first = true;
      qint16 previous = 0;
      while (!rows.Eof()) {
        const qint16 pointType = fieldInt(rows, QStringLiteral("PointType"));
        // Only neighbouring rows are compared, so a type is listed once as long as its rows stand
        // together.
        if (first || pointType != previous) {
          if (numPoints(pointType) > 0) {
            addType(pointType, descriptionOf(pointType));
            if (current > 0 && pointType == current) currentAdded = true;
          }
        }
        first = false;
        previous = pointType;
        rows.MoveNext();
      }
    }
    // The current type is added even when the list or the device does not have it, so that an
    // existing setting can still be shown and kept.
    if (current > 0 && !currentAdded) addType(current, descriptionOf(current));

    // On this family, lists 25 to 30 offer a second entry for type 31 when a user data point of
    // that type mentions HART. The first such point is enough. The flag makes BuildParameterList
    // add the HART parameters.
    if (devfamily::isMarlix452(view_->KivType()) && listInForce_ >= 25 && listInForce_ <= 30 && numPoints(31) >= 1) {
      ConfigDataStore* data = view_->ConfigData();
      clsUserDataPoints* points = data ? data->UserDataPoints() : nullptr;
      const int n = points ? points->Count() : 0;
      for (int i = 1; i <= n; ++i) {
        const auto point = points->Item(i);
        if (point->Description.toUpper().contains(QLatin1String("HART")) && point->PointType == 31) {
          types.AddItem(QStringLiteral("31 - ") + ShortenDescription(point->Description));
          types.setItemData(types.NewIndex(), 31);
          hart_ = true;
          break;
        }
      }
    }
  } catch (const rt::Error& e) {
    report(":BuildPointTypeList Error ", e, ui::Icon::None);
  }
}

// Fills the list with one row for each point of the type, such as the abbreviation, a number or
// physical location, and the tag if there is one. A type without points leaves it empty, which
// turns the TLP text into "Undefined".
void frmTLP::BuildLogicalList(qint16 pointType) {
  ui::ListBox& logical = list(1);
  logical.Clear();
  const qint16 n = pointType < 0 ? qint16(0) : numPoints(pointType);
  if (n <= 0) return;
  QStringList tags;
  FormServices::GetPointTags(view_, pointType, n, tags);
  const QString abbrev = DbSupport::PointTypeParameterName(*view_, pointType, -1).PointTypeAbbrev;
  const bool io = FormFuncs::IsIoPointType(pointType, view_->KivType());
  for (qint16 i = 1; i <= n; ++i) {
    const QString pointText = io ? FormFuncs::GetPhysicalLocation(pointType, i, view_) : QString::number(i);
    QString text = abbrev + QLatin1Char(' ') + pointText;
    // Points count from 1 and tags from 0. The tag list may be shorter than the number of points,
    // and the missing ones are left out.
    const QString tag = i - 1 < tags.size() ? tags.at(i - 1) : QString();
    if (!tag.isEmpty()) text += QStringLiteral(" - ") + tag;
    logical.AddItem(text);
    // The item data is the number that goes into the TLP, which need not be the row's position.
    logical.setItemData(logical.NewIndex(), view_->Config()->IoPointNumber(pointType, i));
  }
}

// Takes the parameters from the candidate rows or, failing that, from the dictionary, and then
// adds the HART and FST extras. History lists, "Undefined" and types without points get an empty
// list.
void frmTLP::BuildParameterList(qint16 pointType) {
  ui::ListBox& parameters = list(2);
  try {
    parameters.Clear();
    if (listInForce_ == 16 || pointType < 0 || numPoints(pointType) < 1) return;
    ConfigDataStore* data = view_->ConfigData();
    const QString typeCriterion = QStringLiteral("PointType = %1").arg(pointType);

    // The candidate rows of the point type, else the view's whole dictionary.
    std::shared_ptr<db::Recordset> rows;
    if (candidates_ && candidates_->RecordCount() > 0) {
      // Find leaves the recordset on the first row of the type, and the reading loop below starts
      // from there. The candidates are shared and not cloned, so their position moves.
      candidates_->MoveFirst();
      candidates_->Find(typeCriterion);
      if (!candidates_->Eof()) rows = candidates_;
    }
    if (!rows && data && data->rsKivParameters) {
      auto whole = std::make_shared<db::Recordset>(data->rsKivParameters->Clone());
      if (whole->RecordCount() > 0) {
        whole->MoveFirst();
        whole->Find(typeCriterion);
        if (!whole->Eof()) rows = whole;
      }
    }
    const bool showAll = control<ui::CheckBox>(controlarray::kCheckBox, 0).Value() == 1;
    if (rows) {
      db::Recordset& rs = *rows;
      const bool hasAccess = hasField(rs, QStringLiteral("Access"));
      // Reading stops at the first row of another type, which relies on the rows of a type
      // standing together.
      while (!rs.Eof() && fieldInt(rs, QStringLiteral("PointType")) == pointType) {
        const qint16 parameter = fieldInt(rs, QStringLiteral("Parameter"));
        QString name = fieldText(rs, QStringLiteral("Name"));
        if (pointType == 17 && softPoints_) {
          // The soft point is taken from the selected row of list 1, counted from 1, so that list
          // must be filled and selected beforehand.
          const QString description = SoftPointDescription(static_cast<qint16>(list(1).ListIndex() + 1), parameter);
          if (!description.isEmpty()) name = ShortenDescription(name) + QStringLiteral(", ") + description;
        }
        const QString abbrev = fieldText(rs, QStringLiteral("Abbrev")).trimmed();
        const QString access = hasAccess ? fieldText(rs, QStringLiteral("Access")) : QString();
        // Read-only parameters are left out if the caller asked for that, unless all parameters
        // are to be shown. Rows without an Access column count as not read-only.
        const bool hidden = hideReadOnly_ && !showAll && access == QLatin1String("R/O");
        // A parameter without an abbreviation, or with NOSHOW as its abbreviation, is not offered.
        if (!abbrev.isEmpty() && abbrev != QLatin1String("NOSHOW") && !hidden) {
          parameters.AddItem(QString::number(parameter) + QStringLiteral(" - ") + ShortenDescription(name));
          parameters.setItemData(parameters.NewIndex(), parameter);
        }
        rs.MoveNext();
      }
    }

    // These eight parameters are fetched from the whole dictionary because the candidate rows may
    // have been narrowed by the list number. One that is not found or has no abbreviation is
    // skipped.
    if (pointType == 31 && hart_ && data && data->rsKivParameters) {
      db::Recordset whole = data->rsKivParameters->Clone();
      for (int parameter : {11, 15, 17, 19, 22, 25, 28, 31}) {
        whole.Filter(QStringLiteral("PointType = 31 AND Parameter = %1").arg(parameter));
        if (whole.RecordCount() == 0) continue;
        whole.MoveFirst();
        if (fieldText(whole, QStringLiteral("Abbrev")).trimmed().isEmpty()) continue;
        parameters.AddItem(QString::number(parameter) + QStringLiteral(" - ") +
                           ShortenDescription(fieldText(whole, QStringLiteral("Name"))));
        parameters.setItemData(parameters.NewIndex(), parameter);
      }
    }

    // Extra parameters are offered to the FST editor in list -5 alone: six fixed ones for type 10,
    // and rows from their own table for types 6, 7, 46 and 48. One device family needs a minimum
    // protocol version for the latter.
    if (fstRequest_ && listInForce_ == -5) {
      const qint16 t = view_->KivType();
      if (pointType == 10 && devfamily::isSingleBoxOrKiv610(t)) {
        static const std::pair<int, const char*> extras[] = {{23, "23 - Zf"},      {24, "24 - Density"},
                                                              {25, "25 - Patm"},    {37, "37 - Zb"},
                                                              {38, "38 - Base Density"}, {67, "67 - Recalc Zs"}};
        for (const auto& [number, text] : extras) {
          parameters.AddItem(QString::fromUtf8(text));
          parameters.setItemData(parameters.NewIndex(), number);
        }
      } else if (isOneOf(pointType, {6, 7, 46, 48}) &&
                 (devfamily::isSingleBoxOrKiv610(t) || devfamily::isMarlix237(t)) &&
                 !(devfamily::isMarlix237(t) && !devfamily::atLeast(data ? data->KivProtocolVersion : QString(),
                                                                    devfamily::version::kExtraFst237)) &&
                 data && data->rsExtraFstParameters) {
        db::Recordset extra = data->rsExtraFstParameters->Clone();
        extra.Filter(QStringLiteral("PointType = %1").arg(pointType));
        if (extra.RecordCount() > 0) {
          extra.MoveFirst();
          while (!extra.Eof()) {
            // ParameterX gives the place in the list and may have decimals. With x = 6.5 and
            // entries 6 and 7, the new entry goes before 7 and reads "6.5 - " and its name, while
            // its item data is the number from the Parameter column.
            const float x = rt::cSng(extra.Fields(QStringLiteral("ParameterX")).Value().toDouble());
            for (int i = 0; i < parameters.ListCount(); ++i) {
              if (rt::val(parameters.List(i)) > x) {
                parameters.AddItem(QString::number(static_cast<double>(x)) + QStringLiteral(" - ") +
                                       fieldText(extra, QStringLiteral("Name")),
                                   i);
                parameters.setItemData(parameters.NewIndex(), fieldInt(extra, QStringLiteral("Parameter")));
                // Leaving the loop after the insertion matters: the list has grown, and the entry
                // now behind the new one would match again.
                break;
              }
            }
            extra.MoveNext();
          }
        }
      }
    }
  } catch (const rt::Error& e) {
    report(":BuildParameterList Error ", e, ui::Icon::Warning);
  }
}

// Looks up one parameter and returns both texts empty when it is not found. A view without
// metadata throws, but a missing table just gives empty texts.
void frmTLP::ParameterTypeAndAccess(ViewAccess& view, qint16 pointType, qint16 parameter, QString& dataType,
                                    QString& access) {
  dataType.clear();
  access.clear();
  ConfigDataStore* data = view.ConfigData();
  if (!data) throw rt::Error(91);
  const qint16 t = view.KivType();
  const bool extraFamily = devfamily::isSingleBoxOrKiv610(t) && isOneOf(pointType, {6, 7});
  const bool extra237 = devfamily::isMarlix237(t) &&
                        devfamily::atLeast(data->KivProtocolVersion, devfamily::version::kExtraFst237) &&
                        isOneOf(pointType, {7, 46, 48});
  // Numbers above 230 are looked up in the extra FST table for the device and point types that
  // have one; the rest come from the dictionary.
  const bool extra = parameter > 230 && (extraFamily || extra237);
  const std::shared_ptr<db::Recordset> source = extra ? data->rsExtraFstParameters : data->rsKivParameters;
  if (!source) return;
  db::Recordset rows = source->Clone();
  if (rows.RecordCount() == 0) return;
  rows.MoveFirst();
  rows.Find(QStringLiteral("PointType = %1").arg(pointType));
  // Only a row of this point type is this parameter. The dictionary's rows
  // lie in point-type order, so the search ends at the next point type; the
  // extra FST parameters keep their stored order, which need not group them.
  for (; !rows.Eof(); rows.MoveNext()) {
    if (fieldInt(rows, QStringLiteral("PointType")) != pointType) {
      if (extra) continue;
      return;
    }
    // Compared as a floating value, so a number with a fraction does not match by rounding. A null
    // number is passed over.
    const db::Value number = rows.Fields(QStringLiteral("Parameter")).Value();
    if (number.isNull() || number.toDouble() != parameter) continue;
    // Lower case matches the "r/o" that ListBox_Click writes for its fixed entries.
    access = fieldText(rows, QStringLiteral("Access")).toLower();
    dataType = fieldText(rows, QStringLiteral("DataType"));
    // A character type is shown with its length: AC with length 10 becomes "AC10".
    if (dataType == QLatin1String("AC")) dataType += fieldText(rows, QStringLiteral("Length"));
    return;
  }
}

// Reports an error instead of passing it on and clears both texts, so that the boxes do not show
// details of another parameter.
void frmTLP::GetParmameterInfo(qint16 pointType, qint16 parameter, QString& dataType, QString& access) {
  try {
    if (!view_) throw rt::Error(91);
    ParameterTypeAndAccess(*view_, pointType, parameter, dataType, access);
  } catch (const rt::Error& e) {
    dataType.clear();
    access.clear();
    report(":GetParmameterInfo Error ", e, ui::Icon::Warning);
  }
}

// Finds the kept soft point texts of the view's device or starts an empty set. The pointer leads
// into the vector, so a later call that adds or erases entries may invalidate it; SelectTLP
// fetches it anew for each session.
QHash<QString, QString>* frmTLP::softPointFilesOfView() {
  if (!softPointCache_) softPointCache_ = std::make_unique<std::vector<SoftPointFiles>>();
  const ConfigDataStore* data = view_ ? view_->ConfigData() : nullptr;
  std::shared_ptr<ConfigDataStore> owner;
  try {
    if (view_ && view_->Config()) owner = view_->Config()->ConfigData();
  } catch (const rt::Error&) {
    // A Config object without a shared metadata object: keyed by the object alone.
  }
  auto& entries = *softPointCache_;
  // Devices that are gone leave the cache.
  entries.erase(std::remove_if(entries.begin(), entries.end(),
                               [](const SoftPointFiles& e) { return e.owned && e.owner.expired(); }),
                entries.end());
  for (SoftPointFiles& e : entries) {
    if (e.data != data) continue;
    // A new metadata object can be given the address of one that has gone. Comparing the owners as
    // well keeps its texts apart from the old ones.
    if (e.owned && owner && e.owner.lock() != owner) continue;
    return &e.files;
  }
  SoftPointFiles fresh;
  fresh.data = data;
  // Ownership is recorded only if the shared object is the very one used as the key; otherwise its
  // lifetime would say nothing about the entry.
  if (owner && owner.get() == data) {
    fresh.owner = owner;
    fresh.owned = true;
  }
  entries.push_back(std::move(fresh));
  return &entries.back().files;
}

QString frmTLP::SoftPointDescription(qint16 softPoint, qint16 parameter) {
  // The failure is taken after the description has been asked for, so it is told once and the list
  // can go on with whatever text came back.
  const QString text = softPointDescriptions_.description(view_, softPoint, parameter);
  // A failed listing is said in its own words whatever its kind.
  if (const std::optional<rt::Failure> failure = softPointDescriptions_.takeFailure())
    FormFuncs::tellFailure(&*failure);
  return text;
}

// ---------------------------------------------------------------------------
// The single instance and its installation

namespace {

// The program's selector: its single dialog, made on first use with the
// services of the layers above. The selector is held by the program context
// (the composition installs it), so the dialog ends with the program and a
// new context starts without one.
class DialogTlpSelector : public FormServices::TlpSelector {
 public:
  explicit DialogTlpSelector(TlpSelectorHost host) : host_(std::move(host)) {}
  ~DialogTlpSelector() override {
    // The program's exit may release the context after the application has
    // gone; the dialog's window went with it then.
    if (!QCoreApplication::instance()) return;
    // The reference is empty if the dialog was never made or has already gone, and then there is
    // nothing to unload.
    if (frmTLP* f = instance_.get()) f->Unload();
  }
  DialogTlpSelector(const DialogTlpSelector&) = delete;
  DialogTlpSelector& operator=(const DialogTlpSelector&) = delete;

  QString promptForTlp(ViewAccess* view, const QString& current, int listNumber, bool fstEditorRequest,
                       bool hideReadOnly) override {
    return dialog().SelectTLP(view, current, static_cast<qint16>(listNumber), fstEditorRequest, hideReadOnly);
  }
  void show() override {
    frmTLP& f = dialog();
    // A dialog that is already on screen is not shown a second time.
    if (!f.isVisible()) f.Show(true);
  }
  frmTLP* instance() const { return instance_.get(); }

 private:
  frmTLP& dialog() {
    // The host services are passed as a copy, so they are still here when the dialog has gone and
    // must be made again.
    if (!instance_) instance_ = ui::FormRef<frmTLP>(new frmTLP(host_));
    return *instance_;
  }
  TlpSelectorHost host_;
  ui::FormRef<frmTLP> instance_;
};

}  // namespace

// Returns null if another kind of selector is installed, or none, or if the dialog does not exist
// at the moment. It does not create the dialog.
frmTLP* tlpSelectorInstance() {
  auto* selector = dynamic_cast<DialogTlpSelector*>(FormServices::tlpSelector().get());
  return selector ? selector->instance() : nullptr;
}

// Creates the selector without its dialog; the window is built when a prompt or show first needs
// it.
std::shared_ptr<FormServices::TlpSelector> tlpSelectorDialog(TlpSelectorHost host) {
  return std::make_shared<DialogTlpSelector>(std::move(host));
}
