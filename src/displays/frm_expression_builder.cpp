// The expression builder: the catalogue lists, the insertion rules of the
// function groups, the operator and TLP buttons, and Evaluate.
#include "displays/frm_expression_builder.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QTextCursor>

#include "db/connection.h"
#include "dictionary/tlp_text.h"
#include "dictionary/view_access.h"
#include "displays/script_functions.h"
#include "displays/window_ids.h"
#include "formkit/form_services.h"
#include "runtime/convert.h"
#include "script/script_engine.h"
#include "ui/interaction.h"
#include "runtime/line_break.h"

namespace {

// Lets a user put an expression together from operator buttons, a TLP picker and a three-level
// function catalogue, then try it in the script engine the caller supplied. ShowTheForm resets the
// state, fills the first list, opens the catalogue recordset and waits in a modal Show until the
// form is hidden, then returns the result member. The list handler narrows that one recordset for
// the lower lists, so it does nothing until ShowTheForm has opened it. Evaluate either runs a
// function definition under a fixed name or evaluates plain text. Code that resumes after a modal
// call or a script run checks a FormRef, since the form may be gone by then.
constexpr int kTlpButton = 0, kAddButton = 15, kOk = 17, kCancel = 18;
// The index is the button's place in the cmdButton array. The caption is both what the button
// shows and what goes into the expression, so changing a label changes the script text.
struct Operator {
  int index;
  const char* caption;
  const char* tip;
};
// Indexes 0, 15, 17 and 18 are left out because they belong to the TLP, Add, OK and Cancel
// buttons. cmdButton_Click tests those four first, so an operator given one of them would never be
// inserted. The table's order is the order of the buttons in the row.
constexpr Operator kOperators[] = {
    {1, "+", "Add"},       {2, "-", "Subtract"},
    {3, "*", "Multiply"},  {4, "/", "Divide"},
    {5, "<", "less than"}, {6, "<=", "less than or equal to"},
    {7, "=", "equal to"},  {8, "<>", "not equal to"},
    {9, ">=", "greater than or equal to"}, {10, ">", "greater than"},
    {11, "(", ""},         {12, ")", ""},
    {13, "AND", ""},       {14, "OR", ""},
    {16, "NOT", ""},       {19, "^", "Exponentiate"},
};

// Digits count too, so "x1_a" is one word; renameFunction checks the first character separately to
// tell numbers from names.
bool isIdentifierChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Gives one row for each link between a function and a sub group, so a function linked to two
// groups appears twice with the same FunctionId. Columns are later read by their short names,
// which works for Name, Syntax, Description and the ids; Sequence occurs twice and serves only the
// sort.
const QString kCatalogue = QStringLiteral(
    "SELECT tLinkScriptGroups.MainGroupId, tScriptGroupsMain.Sequence, tLinkScriptGroups.SubGroupId, "
    "tScriptGroups.Sequence, tLinkScriptGroups.FunctionId, tScriptFunctions.Name, tScriptFunctions.Syntax, "
    "tScriptFunctions.Description FROM tScriptGroupsMain INNER JOIN (tScriptFunctions INNER JOIN (tScriptGroups "
    "INNER JOIN tLinkScriptGroups ON (tScriptGroups.ParentGroupId = tLinkScriptGroups.MainGroupId) AND "
    "(tScriptGroups.ID = tLinkScriptGroups.SubGroupId)) ON tScriptFunctions.ID1 = tLinkScriptGroups.FunctionId) "
    "ON tScriptGroupsMain.ID = tScriptGroups.ParentGroupId "
    "ORDER BY tScriptGroupsMain.Sequence, tScriptGroups.Sequence, tScriptFunctions.Name;");

}  // namespace

// Walks the text once, copying strings and comments unchanged and swapping whole words only.
// Renaming F to G turns F = "F" & F1 into G = "F" & F1. The assignment inside the body must change
// along with the header, because VBScript returns a function's value through its own name.
QString renameFunction(const QString& code, const QString& name, const QString& to) {
  QString out;
  out.reserve(code.size() + 32);
  const int n = static_cast<int>(code.size());
  for (int i = 0; i < n;) {
    const QChar c = code[i];
    if (c == QLatin1Char('"')) {
      // A string runs to its closing quote; "" is a quote inside it.
      int j = i + 1;
      // In "a""b" the doubled quote is stepped over as a pair and the last quote ends the string.
      // Without a closing quote j reaches n, and the rest of the text is copied as it is.
      while (j < n) {
        if (code[j] == QLatin1Char('"')) {
          if (j + 1 < n && code[j + 1] == QLatin1Char('"')) {
            j += 2;
            continue;
          }
          ++j;
          break;
        }
        ++j;
      }
      out += code.mid(i, j - i);
      i = j;
    } else if (c == QLatin1Char('\'')) {
      // Stops before the line break, which the last branch then copies, so line numbers stay the
      // same.
      int j = i;
      while (j < n && code[j] != QLatin1Char('\r') && code[j] != QLatin1Char('\n')) ++j;
      out += code.mid(i, j - i);
      i = j;
    } else if (isIdentifierChar(c)) {
      int j = i;
      while (j < n && isIdentifierChar(code[j])) ++j;
      const QString word = code.mid(i, j - i);
      // The whole word is compared, so a name such as Remark does not start a comment.
      if (word.compare(QLatin1String("Rem"), Qt::CaseInsensitive) == 0 && !c.isDigit()) {
        while (j < n && code[j] != QLatin1Char('\r') && code[j] != QLatin1Char('\n')) ++j;
        out += code.mid(i, j - i);
      } else {
        // A word that starts with a digit is a number and stays, even if it equals the name.
        out += word.compare(name, Qt::CaseInsensitive) == 0 && !c.isDigit() ? to : word;
      }
      i = j;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

// Decides how Evaluate treats the text: an empty result sends it to Eval. A definition needs
// "function ", a kCrLf after it and "end function" further on. For "Function F(x)" followed by a
// line break, c is 0 and d is 13, so the four characters from 9 are "F(x)", and cutting at the
// parenthesis leaves "F".
QString definedFunctionName(const QString& text) {
  const int c = static_cast<int>(text.indexOf(QLatin1String("function "), 0, Qt::CaseInsensitive));
  if (c < 0) return {};
  const int d = static_cast<int>(text.indexOf(rt::kCrLf, c + 9));
  if (d < 0) return {};
  if (text.indexOf(QLatin1String("end function"), d + 2, Qt::CaseInsensitive) < 0) return {};
  QString name = text.mid(c + 9, d - (c + 9));
  const int paren = static_cast<int>(name.indexOf(QLatin1Char('(')));
  if (paren >= 0) name = name.left(paren);
  return name.trimmed();
}

// Each beginFrame and beginRow needs its own end, which is why some bands close with two in a row.
// All buttons except Evaluate share the cmdButton array and one handler, told apart by index.
frmExpressionBuilder::frmExpressionBuilder() : ui::Form(win::frmExpressionBuilder.toString()) {
  setCaption(QStringLiteral("Expression Builder"));
  // The label stands above the box.
  addLabel(QStringLiteral("lblExpression"), -1, QStringLiteral("&Expression :"));
  ui::TextBox& expression = addTextBox(QStringLiteral("txtExpression"), -1, {}, {}, true);
  QFont mono(QStringLiteral("Courier New"));
  mono.setStyleHint(QFont::Monospace);
  expression.widget()->setFont(mono);
  expression.widget()->setMinimumWidth(ui::twipsToPixels(7095));
  expression.widget()->setMinimumHeight(ui::twipsToPixels(1600));

  beginFrame(QStringLiteral("Frame"), 0);
  beginRow();
  for (const Operator& op : kOperators) {
    ui::CommandButton& b = addCommandButton(QStringLiteral("cmdButton"), op.index, QString::fromLatin1(op.caption));
    b.pushButton()->setToolTip(QString::fromLatin1(op.tip));
    b.pushButton()->setMinimumWidth(ui::twipsToPixels(435));
    // Copied so that the handler, which runs long after the loop, holds its own value.
    const int index = op.index;
    b.Click = [this, index] { cmdButton_Click(index); };
  }
  ui::CommandButton& tlp = addCommandButton(QStringLiteral("cmdButton"), kTlpButton, QStringLiteral("&TLP..."));
  tlp.pushButton()->setToolTip(QStringLiteral("Select TLP"));
  // Stays disabled until ShowTheForm has filled the first list and opened the catalogue.
  tlp.setEnabled(false);
  tlp.Click = [this] { cmdButton_Click(kTlpButton); };
  end();
  end();

  beginFrame(QStringLiteral("Frame"), 1);
  beginRow();
  for (int k = 0; k < 3; ++k) {
    ui::ListBox& list = addListBox(QStringLiteral("ListBox"), k);
    list.widget()->setMinimumHeight(ui::twipsToPixels(2400));
    list.Click = [this, k] { ListBox_Click(k); };
  }
  control<ui::ListBox>(QStringLiteral("ListBox"), 2).DblClick = [this] { insertChosenFunction(); };
  end();
  beginRow();
  ui::CommandButton& add = addCommandButton(QStringLiteral("cmdButton"), kAddButton, QStringLiteral("&Add"));
  add.Click = [this] { cmdButton_Click(kAddButton); };
  ui::Label& syntax = addLabel(QStringLiteral("lblSyntax"), -1);
  syntax.label()->setMinimumWidth(ui::twipsToPixels(4800));
  end();
  ui::Label& description = addLabel(QStringLiteral("lblDescription"), -1);
  description.label()->setWordWrap(true);
  description.label()->setMinimumHeight(ui::twipsToPixels(600));
  end();

  beginFrame(QStringLiteral("Frame"), 2);
  beginRow();
  ui::CommandButton& evaluate = addCommandButton(QStringLiteral("cmdEvaluate"), -1, QStringLiteral("&Evaluate"));
  evaluate.pushButton()->setToolTip(QStringLiteral("Evaluate Expression"));
  evaluate.Click = [this] { cmdEvaluate_Click(); };
  ui::TextBox& result = addTextBox(QStringLiteral("txtResult"), -1, {}, QStringLiteral("Result :"));
  result.setLocked(true);
  ui::CommandButton& ok = addCommandButton(QStringLiteral("cmdButton"), kOk, QStringLiteral("    OK"));
  ok.setDefault(true);
  ok.Click = [this] { cmdButton_Click(kOk); };
  ui::CommandButton& cancel = addCommandButton(QStringLiteral("cmdButton"), kCancel, QStringLiteral("    Cancel"));
  cancel.setCancel(true);
  cancel.Click = [this] { cmdButton_Click(kCancel); };
  end();
  end();
  // Bands 0 and 2 have no border.
  for (int k : {0, 2}) control<ui::Frame>(QStringLiteral("Frame"), k).groupBox()->setFlat(true);
  // The close box hides the dialog and keeps the result as it stands.
  Form_QueryUnload = [this](bool& cancelClose, int mode) {
    // Until OK or Cancel sets it, the result is the text ShowTheForm was given, so closing returns
    // that text. Other unload modes are not cancelled, so the form can still be unloaded.
    if (mode == ui::kFormControlMenu) {
      cancelClose = true;
      Hide();
    }
  };
}

frmExpressionBuilder::~frmExpressionBuilder() = default;

QString frmExpressionBuilder::ShowTheForm(const QString& sExpression, const QString& sThisTLP,
                                          const QString& selectedKey, QWidget* selectedControl) {
  ui::FormRef<frmExpressionBuilder> self(this);
  try {
    // Both are set before anything can fail or close the dialog; Cancel later restores from the
    // first.
    mGivenExpression = mExpressionResult = sExpression;
    mThisTLP = sThisTLP;
    mSelectedKey = selectedKey;
    mSelectedControl = selectedControl;
    txtExpression().setText(sExpression);
    txtResult().setText(QString());
    lblSyntax().setCaption(QString());
    lblDescription().setCaption(QString());
    ListBox(0).Clear();
    // Thrown inside the try, so a missing connection is reported like any other opening error and
    // the caller gets its own text back.
    if (!mDbConnection) throw rt::Error(rt::kObjectNotSet);
    {
      db::Recordset rs;
      rs.Open(*mDbConnection, QStringLiteral("SELECT ID,GroupName FROM tScriptGroupsMain ORDER BY Sequence;"));
      for (; !rs.Eof(); rs.MoveNext()) {
        ListBox(0).AddItem(rs.Fields(QStringLiteral("GroupName")).Value().text());
        // The group's ID travels with the list entry; ListBox_Click uses it as the key for the
        // next level.
        ListBox(0).setItemData(ListBox(0).NewIndex(), rs.Fields(QStringLiteral("ID")).Value().toInt());
      }
    }
    // Opened anew for each showing, so no filter from an earlier use remains.
    mFunctionList = std::make_unique<db::Recordset>();
    mFunctionList->Open(*mDbConnection, kCatalogue);
    // An empty main-group table fails here, as the opening's error.
    if (ListBox(0).ListCount() == 0) throw rt::Error(rt::kInvalidArgument, QStringLiteral("Invalid property value"));
    // Must follow the opening of the catalogue, because ListBox_Click returns at once without it
    // and the lower lists would stay unfilled.
    ListBox(0).setListIndex(0);
    control<ui::CommandButton>(QStringLiteral("cmdButton"), kTlpButton).setEnabled(true);
    Show(true);
    // If the form went away while shown, its members are gone too, so the parameter is returned
    // instead of mExpressionResult.
    if (!self) return sExpression;
    Hide();
    return mExpressionResult;
  } catch (const rt::Error& e) {
    if (self) Hide();
    ui::reportError(QString::fromLatin1(kName) + QStringLiteral(":ShowTheForm Error "), e);
    return sExpression;
  }
}

// Each level refills what lies below it: a main group fills the sub groups, a sub group fills the
// functions, and a function fills the two labels. The listing_ flag makes clicks raised during a
// refill return at once.
void frmExpressionBuilder::ListBox_Click(int index) {
  if (listing_ || !mDbConnection || !mFunctionList) return;
  listing_ = true;
  // Lowers the flag on every way out, including early returns and exceptions; a flag left up would
  // make the lists stop responding.
  struct Clear {
    bool& flag;
    ~Clear() { flag = false; }
  } clear{listing_};
  ui::ListBox& list = ListBox(index);
  if (list.ListIndex() < 0) return;
  const int id = list.ItemData(list.ListIndex());
  if (index == 0) {
    ListBox(1).Clear();
    ListBox(2).Clear();
    db::Recordset rs;
    rs.Open(*mDbConnection, QStringLiteral("SELECT ID,GroupName FROM tScriptGroups WHERE ParentGroupId=? ORDER BY Sequence;"),
            {id});
    for (; !rs.Eof(); rs.MoveNext()) {
      ListBox(1).AddItem(rs.Fields(QStringLiteral("GroupName")).Value().text());
      ListBox(1).setItemData(ListBox(1).NewIndex(), rs.Fields(QStringLiteral("ID")).Value().toInt());
    }
    // Lowered before the selection, since a Click raised by setListIndex would otherwise be
    // ignored and the next level would not fill.
    listing_ = false;
    if (ListBox(1).ListCount() > 0) ListBox(1).setListIndex(0);
  } else if (index == 1) {
    ListBox(2).Clear();
    ui::ListBox& main = ListBox(0);
    const int mainId = main.ListIndex() < 0 ? 0 : main.ItemData(main.ListIndex());
    // Main group 2 with sub group 5 gives "MainGroupId = 2 AND SubGroupId = 5". The filter stays
    // on after the loop, so the function branch below searches only the rows of the group being
    // listed.
    mFunctionList->Filter(QStringLiteral("MainGroupId = ") + QString::number(mainId) + QStringLiteral(" AND SubGroupId = ") +
                          QString::number(id));
    for (; !mFunctionList->Eof(); mFunctionList->MoveNext()) {
      ListBox(2).AddItem(mFunctionList->Fields(QStringLiteral("Name")).Value().text());
      ListBox(2).setItemData(ListBox(2).NewIndex(), mFunctionList->Fields(QStringLiteral("FunctionId")).Value().toInt());
    }
    listing_ = false;
    if (ListBox(2).ListCount() > 0) ListBox(2).setListIndex(0);
  } else {
    lblSyntax().setCaption(QString());
    lblDescription().setCaption(QString());
    if (mFunctionList->RecordCount() == 0) return;
    // The listing loop leaves the recordset at its end, so the search has to start again from the
    // top.
    mFunctionList->MoveFirst();
    mFunctionList->Find(QStringLiteral("[FunctionId] = ") + QString::number(id));
    if (mFunctionList->Eof()) return;
    // Either column may be null in the catalogue; its label is then empty.
    const db::Value syntax = mFunctionList->Fields(QStringLiteral("Syntax")).Value();
    const db::Value description = mFunctionList->Fields(QStringLiteral("Description")).Value();
    lblSyntax().setCaption(syntax.isNull() ? QString() : syntax.text());
    lblDescription().setCaption(description.isNull() ? QString() : description.text());
  }
}

// Focus returns to the box so that typing can go on after a button was pressed.
void frmExpressionBuilder::insertText(const QString& text) {
  txtExpression().setSelText(text);
  txtExpression().SetFocus();
}

// The main group's caption picks the form, matched letter for letter, so renaming a group in the
// database changes what is inserted. Under "Functions", Abs gives "Abs()" and Now gives "Now";
// under "Error Handling", Raise gives "err.Raise()"; in other groups Mod gives " Mod ".
void frmExpressionBuilder::insertChosenFunction() {
  ui::ListBox& functions = ListBox(2);
  if (functions.ListCount() == 0 || functions.ListIndex() < 0) return;
  const QString name = functions.Text();
  const QString group = ListBox(0).Text();
  QString inserted;
  bool caretBack = false;
  if (group == QLatin1String("Functions")) {
    // These names are inserted without parentheses; the comparison is case-sensitive, unlike the
    // one for ERR.
    static const char* const bare[] = {"Date", "Now", "This", "Time"};
    bool plain = false;
    for (const char* b : bare) plain = plain || name == QLatin1String(b);
    inserted = plain ? name : name + QStringLiteral("()");
    caretBack = !plain;
  } else if (group == QLatin1String("Error Handling")) {
    inserted = name.compare(QLatin1String("ERR"), Qt::CaseInsensitive) == 0 ? name : QStringLiteral("err.") + name + QStringLiteral("()");
  } else {
    inserted = QLatin1Char(' ') + name + QLatin1Char(' ');
  }
  ui::TextBox& box = txtExpression();
  box.setSelText(inserted);
  // The caret goes to the end of the whole text, one place back for "()".
  const int end = static_cast<int>(box.Text().size());
  // With "1+Abs()" the text has 7 characters, so position 6 lies between the parentheses. The
  // "err." forms leave the caret after them.
  box.setSelStart(caretBack ? end - 1 : end);
  box.SetFocus();
}

void frmExpressionBuilder::cmdButton_Click(int index) {
  if (index == kAddButton) {
    insertChosenFunction();
  } else if (index == kOk) {
    // Surrounding blanks, such as those the operator buttons add, are dropped here; Evaluate works
    // on the untrimmed text.
    mExpressionResult = txtExpression().Text().trimmed();
    Hide();
  } else if (index == kCancel) {
    mExpressionResult = mGivenExpression;
    Hide();
  } else if (index == kTlpButton) {
    ui::TextBox& box = txtExpression();
    // Read before the picker opens, as its starting value and for the comparison afterwards.
    const QString selected = box.SelText();
    const int start = box.SelStart();
    ui::FormRef<frmExpressionBuilder> self(this);
    const QString chosen = FormServices::PromptForTLP(mParentView.get(), selected, -1, false, false);
    if (!self) return;
    // An unchanged answer inserts nothing and only moves the caret.
    if (chosen != selected) {
      // The chosen text is turned into numbers before insertion: point type 1, logical 2 and
      // parameter 3 become "1,2,3".
      const TLPRecord r = FormFuncs::ParseTLP(mParentView.get(), chosen, false);
      box.setSelText(QString::number(r.PointType) + QLatin1Char(',') + QString::number(r.Logical) + QLatin1Char(',') +
                     QString::number(r.Parameter));
      // The caret moves one place on, but not past the end of the text.
      box.setSelStart(std::min(static_cast<int>(box.Text().size()), box.SelStart() + 1));
    } else {
      box.setSelStart(std::min(static_cast<int>(box.Text().size()), start + 1));
    }
    box.SetFocus();
  } else {
    // The blanks keep word operators apart from their neighbours, so AND between A and B cannot
    // run into AANDB.
    for (const Operator& op : kOperators)
      if (op.index == index) insertText(QLatin1Char(' ') + QString::fromLatin1(op.caption) + QLatin1Char(' '));
  }
}

// Builds one of two texts: the long one for a limit reached or a full stack, the short one for
// other script errors. Both give number, description, line and column.
QString frmExpressionBuilder::builderErrorMessage(const script::ScriptError& e) const {
  // A limit reached (work, memory, steps, the depth of calls or of the
  // expression itself) names the display and the object, as the display's
  // own pass does; the person corrects the expression here.
  if (dynamic_cast<const script::BudgetExceeded*>(&e) || e.number() == script::kOutOfStackSpace) {
    // Without an object name the display itself is meant; with index 0 the message then reads
    // "Display(0)" before the property name.
    const QString object = mObjectName.isEmpty() ? QStringLiteral("Display") : mObjectName;
    QString m = QStringLiteral("Expression Compiler Error.  VBScript Error Number: ") + QString::number(e.number()) +
                QStringLiteral(" in \r\n") + object + QLatin1Char('(') + QString::number(mObjectIndex) +
                QStringLiteral(") ") + mPropertyName + QStringLiteral(" property.\r\n") + e.description() +
                QStringLiteral(" at line ") + QString::number(e.line()) + QStringLiteral(", column ") +
                QString::number(e.column());
    if (!mDisplayName.isEmpty()) m += QStringLiteral(" of display ") + mDisplayName;
    m += QStringLiteral(".\r\nThe expression was stopped");
    // The limit's setting is named, as the display's own pass names it.
    const auto* limit = dynamic_cast<const script::BudgetExceeded*>(&e);
    // Running out of stack space may arrive as a plain ScriptError, which has no limit to look up;
    // the advice is then empty and the general sentence ends the message.
    const QString setting = limit ? ScriptLimitSettingAdvice(limit->limit(), QStringLiteral("correct it and evaluate again"))
                                  : QString();
    return m + (setting.isEmpty() ? QStringLiteral("; correct it and evaluate again.") : QStringLiteral(". ") + setting);
  }
  return QStringLiteral("Expression Compiler Error.  VBScript Error Number: ") + QString::number(e.number()) +
         rt::kCrLf + e.description() + QStringLiteral(" at line ") + QString::number(e.line()) +
         QStringLiteral(", column ") + QString::number(e.column()) + QStringLiteral(".");
}

// Works out the value of This, hands it to the script functions, then runs the text. Script errors
// are caught by the inner try and get builderErrorMessage; other runtime errors and a lack of
// memory reach the outer handlers.
void frmExpressionBuilder::cmdEvaluate_Click() {
  if (!mScriptControl || !mCScript) return;
  ui::FormRef<frmExpressionBuilder> self(this);
  clsScriptFunctions& f = *mCScript;
  try {
    const TLPRecord r = FormFuncs::ParseTLP(mParentView.get(), mThisTLP, false);
    // Zero is the value of This when there is neither a TLP nor a control with a value of its own.
    script::Value thisValue(static_cast<qint16>(0));
    // Three zeros count as no TLP; any other combination is read through the script functions and
    // takes precedence over the control.
    if (r.PointType != 0 || r.Logical != 0 || r.Parameter != 0) {
      thisValue = f.TLP(script::Value(r.PointType), script::Value(r.Logical), script::Value(r.Parameter));
      if (!self) return;
    } else if (mSelectedControl) {
      // The object's own value: a text box its text, a caption its caption, a check box its value.
      if (auto* line = qobject_cast<QLineEdit*>(mSelectedControl)) thisValue = script::Value(line->text());
      else if (auto* label = qobject_cast<QLabel*>(mSelectedControl)) thisValue = script::Value(label->text());
      else if (auto* check = qobject_cast<QAbstractButton*>(mSelectedControl); check && check->isCheckable())
        thisValue = script::Value(static_cast<qint16>(check->isChecked() ? 1 : 0));
    }
    // Set before any script runs, because the expression may refer to This.
    f.This = thisValue;
    f.ThisObject = mSelectedKey;
    // Cleared first, so a failed run does not leave the previous result standing.
    txtResult().setText(QString());
    const QString text = txtExpression().Text();
    if (text.isEmpty()) return;
    script::Value result;
    try {
      // The definition and its run draw on one budget, as a display's pass does.
      const script::Engine::SharedBudget budget(*mScriptControl);
      const QString name = definedFunctionName(text);
      if (!name.isEmpty()) {
        // With the fixed name, Run below can call any definition the same way, whatever the user
        // called it.
        const QString renamed = renameFunction(text, name, kCommonFunction);
        try {
          mScriptControl->AddCodeToModule(kCommonModule, renamed);
          result = mScriptControl->Run(kCommonModule, kCommonFunction);
        } catch (const script::ScriptError& e) {
          // Renaming shifts columns when the two names differ in length, so the renamed text and
          // the written name go along with the error.
          throwAtWrittenPlace(e, renamed, name);
        }
      } else {
        result = mScriptControl->Eval(text);
      }
    } catch (const script::ScriptError& e) {
      // The script may have run long enough for the form to be unloaded, and the message reads its
      // members.
      if (!self) return;
      ui::msgBox(builderErrorMessage(e));
      return;
    }
    if (!self) return;
    // Null has no text to show; the error is thrown to the outer handler, which reports it as
    // Error 94.
    if (result.isNull()) throw rt::Error(94, QStringLiteral("Invalid use of Null"));
    txtResult().setText(result.toString());
  } catch (const rt::Error& e) {
    if (!self) return;
    ui::msgBox(QStringLiteral("Error ") + QString::number(e.number()) + rt::kCrLf + e.description());
  } catch (const std::bad_alloc&) {
    if (!self) return;
    ui::msgBox(QStringLiteral("The expression needs more memory than the computer can give; correct it and evaluate again."));
  }
}

void frmExpressionBuilder::resizeEvent(QResizeEvent* event) {
  // The bands keep their place under the expression box, which takes the room.
  ui::Form::resizeEvent(event);
}
