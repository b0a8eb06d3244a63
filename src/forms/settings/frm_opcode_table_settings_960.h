// The opcode tables (point type 99 on the flagship series, 0 on every other
// device type): a table's version number and its 44 entries, each a TLP
// chosen in the TLP selector, and on a second page the current values of
// the parameters the defined entries name, read in one request; on a Marlix
// 237 from "1.20" the names of soft point parameters carry the descriptions
// of the soft points' description files.
#pragma once

#include "dictionary/soft_point_descriptions.h"
#include "formkit/point_form.h"

#include <vector>

class frmOpcodeTableSettings_960 : public PointForm {
 public:
  static constexpr int kEntries = 44;
  // The "..." button of entry i is kFirstPicker + i - 1 (TextBox i).
  static constexpr int kFirstPicker = 101;

  frmOpcodeTableSettings_960();

  // The opcode-table point type of a device type.
  static qint16 tablePointType(qint16 kivType);

  // Soft point parameters are named with their descriptions (this opening).
  bool mUseSoftPointDescriptions = false;

  // Fills the "Current Values" grid from the defined entries.
  void ShowCurrentValues();
  // The description of one soft point parameter (this opening's files).
  QString SoftPointDescription(int logical, int parameter);

  ui::Grid& MSHFlexGrid() const { return control<ui::Grid>(QStringLiteral("MSHFlexGrid"), 0); }

 protected:
  void beforeLoad() override;
  void updateDerivedControls() override;
  void tabClicked() override;
  void ownButtonClicked(int index) override;

 private:
  SoftPointDescriptions descriptions_;
  bool gridFilling_ = false;  // a fill of the grid is running
};
