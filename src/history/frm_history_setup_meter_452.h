// frmHistorySetupMeter_452 ("Meter History Setup"): the history points each
// meter of the single-box series and the Kiv610 types archives (point type
// 41, one point per meter): per history point its number, archive type,
// archive point and exponent, four parameters from 4h + 11. One meter shows
// at a time, chosen in the meter list. Only the parameters of changed rows
// that differ from what was read are written, in one list.
#pragma once

#include "history/history_point_grid.h"

#include "dictionary/device_types.h"
#include <vector>

class frmHistorySetupMeter_452 : public HistoryPointGrid {
 public:
  static constexpr qint16 kMeterPointType = 41;
  static constexpr int kColArchiveType = 1;
  static constexpr int kColArchivePoint = 2;
  static constexpr int kColHistoryPoint = 3;
  static constexpr int kColExponent = 4;

  frmHistorySetupMeter_452();

  void ShowTheForm(qint16 iPointNumber, qint16 Mode) override;

  // One history point of the meter as last read.
  struct MeterHistoryPointRecord {
    qint16 HistoryPoint = 0;
    qint16 ArchiveType = 0;
    QString ArchivePoint;
    float Exponent = 0;
  };

  // The first parameter of history point h (from 1).
  static int baseParameter(int h) { return 4 * h + 11; }
  // 16 history points per meter on the Kiv610 types, else 10.
  static int historyPointsOf(qint16 kivType) { return devfamily::isKiv610(kivType) ? 16 : 10; }

  ui::ComboBox& MeterList() const;
  ui::TextBox& MeterTag() const;
  // The meter list's choice, as a person's click makes it.
  void meterListClick();

  qint16 mMeterNumber = 1;
  int mNumMeterHistoryPoints = 10;
  std::vector<MeterHistoryPointRecord> mMeterHistoryPoints;

 protected:
  CellEditor cellEditor(int col) const override;
  bool GetFormData() override;
  bool SaveFormData() override;
  void ResetGridEditing() override;
  // The meter list is ComboBox(0), the skeleton's point list.
  void pointListClick(int) override { meterListClick(); }
  // The meter's tag only shows; the text overlay's typing is recorded per cell.
  bool marksChange(int) const override { return false; }

 private:
  void SetupTheGrid();
  void selectMeterInList(int meter);
  bool rowChanged(int row) const;
  // The row's changed parameters in the order they are written; throws on a number out of range.
  void appendChanges(int h, ParameterList& list) const;

  // The form itself moves the meter list (opening, a choice taken back).
  bool settingMeterList_ = false;
};
