// frmUserData: shows and edits one point of a user-defined point type. Its
// parameters are known only at run time, from the view's user data points:
// the form makes a label and a text box for each parameter row of its type
// (and a "..." button beside each TLP parameter), tags each box with the
// parameter's point type and number, and then works as every other bound
// point form.
#pragma once

#include "formkit/bound_form.h"

#include <vector>

class clsUserDataPoints;

class frmUserData : public BoundForm {
 public:
  frmUserData();

  // Set by the opener before ShowTheForm.
  qint16 mUserDataPointIndex = 0;           // from 1
  clsUserDataPoints* mUserDataPoints = nullptr;  // the view's collection

  // Builds, loads and shows the form on point iPointNumber (from 1); Mode 1
  // shows it modally. A load that fails unloads the form unseen. A missing
  // user data point or a failing parameter recordset is thrown to the opener.
  void ShowTheForm(qint16 iPointNumber, qint32 Mode);

  // The text box served by each TLP button (entry 0 unused).
  const std::vector<qint16>& tlpButtonMap() const { return tlpButtons_; }

  // A value as printable text: control characters and those above 126 as
  // blanks, outer blanks removed.
  static QString PrintableText(const QVariant& value);

 protected:
  void beforeLoad() override { BuildParameterControls(); }

 private:
  // A parameter of the point type as its recordset row describes it.
  struct ParameterRow;

  void BuildParameterControls();
  // The point type's parameters, in the recordset's order.
  std::vector<ParameterRow> readParameterRows() const;
  // A parameter's box is as wide as its data type's widest value.
  int parameterBoxWidth(const ParameterRow& r, int templateWidth) const;
  // Element n of a parameter: its label and its box, placed by the row's row and column.
  ui::TextBox& addParameterElements(const ParameterRow& r, int n, int templateWidth);
  // The selector button t beside box n, a TLP's only way in.
  void addTlpButton(ui::TextBox& box, int n, int t);
  void tlpButtonClick(int index);

  std::vector<qint16> tlpButtons_{0};
};
