// frmHistorySetup_452 ("History Setup"): the history points of the
// single-box series and the Kiv610 types (one point of type 19 per history
// point, in groups of 30): for each, the archive type (a description of the
// archive-type table, found by the code alone) and the archive point (a TLP,
// chosen with the picker). On a device every changed point is written by
// opcode 165 and read back until the device holds it; on a file all changed
// points go in one write. The window's height can change within the limits
// of the device type; its width cannot.
#pragma once

#include "history/history_point_grid.h"

#include <QStringList>
#include <vector>

class frmHistorySetup_452 : public HistoryPointGrid {
 public:
  static constexpr qint16 kHistoryPointType = 19;
  static constexpr int kPointsPerGroup = 30;
  // A point is written and read back at most this often.
  static constexpr int kMaxAttempts = 6;

  frmHistorySetup_452();

  void ShowTheForm(qint16 iPointNumber, qint16 Mode) override;

  // One history point as read (index d is point d + 1 of type 19).
  struct HistoryPointRecord {
    qint16 Group = 0;
    qint16 IndexInGroup = 0;
    qint16 ArchiveType = 0;
    qint16 TlpPointType = 0;
    qint16 TlpLogical = 0;
    qint16 TlpParameter = 0;
  };
  static HistoryPointRecord placeOf(int index);

  qint16 mNumHistoryPoints = 0;
  std::vector<HistoryPointRecord> mHistoryPoints;
  std::vector<qint16> mArchiveTypes;
  QStringList mArchiveTypeNames;
  // Where the mouse last moved over the grid (twips from its top left corner).
  int mMouseX = 0;
  int mMouseY = 0;

  void MSHFlexGrid_Click();
  // As the grid's own, but with no cell of the rows current: (0, 0).
  void ResetGridEditing() override;

 protected:
  CellEditor cellEditor(int col) const override;
  bool GetFormData() override;
  bool SaveFormData() override;

 private:
  struct Wanted {
    int code = 0;
    int pointType = 0;
    int logical = 0;
    int parameter = 0;
  };
  void loadArchiveTypes();
  void SetupTheGrid();
  bool pointChanged(int index) const;
  // What the grid asks of history point `index`; throws on a value outside 0 to 255.
  Wanted wantedOf(int index);
  bool writeToDevice(int index, const Wanted& w);
};
