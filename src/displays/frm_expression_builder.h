// frmExpressionBuilder, the "Expression Builder": the text of a display
// object's Visible, Enabled or Expression property written with operator
// buttons, a TLP picker and a three-level catalogue of script functions
// (main group, sub group, function) from display.mdb, and tried out with
// Evaluate in the display window's own script engine. OK gives the edited
// text, Cancel and the close box the text it was opened with. The dialog is
// hidden after each use and unloaded with the display window.
#pragma once

#include <QString>
#include <memory>

#include "db/recordset.h"
#include "ui/form.h"

class ViewAccess;
class clsScriptFunctions;
class QWidget;
namespace db { class Connection; }
namespace script {
class Engine;
class ScriptError;
}  // namespace script

class frmExpressionBuilder : public ui::Form {
 public:
  static constexpr const char* kName = "frmExpressionBuilder";
  frmExpressionBuilder();
  ~frmExpressionBuilder() override;

  // Set by the caller before ShowTheForm.
  std::shared_ptr<ViewAccess> mParentView;
  script::Engine* mScriptControl = nullptr;
  std::shared_ptr<db::Connection> mDbConnection;
  std::shared_ptr<clsScriptFunctions> mCScript;
  // What a script error names: the display (as its window names it), the
  // object (its control name and index) and the property edited.
  QString mDisplayName;
  QString mObjectName;
  int mObjectIndex = 0;
  QString mPropertyName;

  // Shows the dialog modally on `sExpression` for the object `selectedKey`
  // (its widget `selectedControl`, none for the display) whose own TLP is
  // `sThisTLP`; the edited text after OK, else `sExpression`.
  QString ShowTheForm(const QString& sExpression, const QString& sThisTLP, const QString& selectedKey,
                      QWidget* selectedControl);

  // --- the dialog's actions ---
  void ListBox_Click(int index);
  // Inserts the chosen function at the caret.
  void insertChosenFunction();
  void cmdButton_Click(int index);
  void cmdEvaluate_Click();

  ui::TextBox& txtExpression() const { return control<ui::TextBox>(QStringLiteral("txtExpression")); }
  ui::TextBox& txtResult() const { return control<ui::TextBox>(QStringLiteral("txtResult")); }
  ui::ListBox& ListBox(int index) const { return control<ui::ListBox>(QStringLiteral("ListBox"), index); }
  ui::Label& lblSyntax() const { return control<ui::Label>(QStringLiteral("lblSyntax")); }
  ui::Label& lblDescription() const { return control<ui::Label>(QStringLiteral("lblDescription")); }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void insertText(const QString& text);
  // The message of a script error of Evaluate.
  QString builderErrorMessage(const script::ScriptError& e) const;
  QString mExpressionResult;
  QString mGivenExpression;
  QString mThisTLP;
  QString mSelectedKey;
  QWidget* mSelectedControl = nullptr;
  std::unique_ptr<db::Recordset> mFunctionList;
  bool listing_ = false;
};

// The text of a function definition with every whole identifier `name`
// (letter case ignored) outside strings and comments renamed to `to`.
QString renameFunction(const QString& code, const QString& name, const QString& to);
// The function's name of a definition ("Function F(x)" ... "End Function"),
// empty when the text is an expression.
QString definedFunctionName(const QString& text);
