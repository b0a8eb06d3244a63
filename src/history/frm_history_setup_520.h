// frmHistorySetup_520 ("History Setup"): the 15 history points of the mid
// series and of the Lattor types (point type 8, point 1): for each, the
// archive type (a description of the archive-type table, chosen from the
// list) and the archive point (a TLP, chosen with the picker). On device
// types other than 12 and 13 history points 1 to 8 are the device's own and
// locked. Only the cells changed since the last read are written.
#pragma once

#include "history/history_point_grid.h"

#include <QStringList>
#include <vector>

class frmHistorySetup_520 : public HistoryPointGrid {
 public:
  static constexpr qint16 kHistoryPointType = 8;
  static constexpr int kNumHistoryPoints = 15;
  // History points 1 to this one are locked outside the Lattor types.
  static constexpr int kLockedRows = 8;

  frmHistorySetup_520();

  void ShowTheForm(qint16 iPointNumber, qint16 Mode) override;

  bool mIsLT = false;

 protected:
  CellEditor cellEditor(int col) const override;
  bool lockedRow(int row) const override;
  bool GetFormData() override;
  bool SaveFormData() override;

 private:
  void SetupTheGrid();
};
