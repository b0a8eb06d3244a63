// frmTransPtConfig ("Transaction Points Configuration"): the point list of
// one transaction set of a Kiv960L (point type 145, one point per set): the
// set's description and a grid of 100 rows, each a point description of at
// most 10 characters and the archive point, the TLP whose value the device
// records in every transaction of the set. The set is chosen in the list;
// the grid's edits are written as one list, in row order.
#pragma once

#include "history/history_point_grid.h"

#include <QPointer>

// What the points form asks of the configuration form that opened it.
class TransConfigLocks {
 public:
  virtual ~TransConfigLocks() = default;
  // Whether set `index` + 1 is locked (after telling the person so).
  virtual bool IsTransConfigLocked(int index) = 0;
};

class frmTransPtConfig : public HistoryPointGrid {
 public:
  static constexpr qint16 kPointsPointType = 145;
  static constexpr int kRows = 100;
  static constexpr int kColDescription = 1;
  static constexpr int kColArchivePoint = 2;
  static constexpr int kDescriptionLength = 10;
  static constexpr int kDescriptionBox = 1;
  // The characters of a set's description (point type 145, parameter 1).
  static constexpr int kSetDescriptionLength = 20;
  // The rows the form shows when it opens, where the screen has the room.
  static constexpr int kRowsOnOpening = 20;

  frmTransPtConfig();

  void ShowTheForm(qint16 iPtNum, qint16 lMode) override;
  void cmdButtonClick(int index) override;
  void pointListClick(int index) override;

  // The configuration form that opened this one answers the sets' locks;
  // `owner` is that form, checked before each question.
  void setConfigLocks(TransConfigLocks* locks, QWidget* owner) {
    locks_ = locks;
    locksOwner_ = owner;
  }

  ui::ComboBox& SetList() const;
  ui::TextBox& DescriptionBox() const;

  // The set's configuration is locked: no edit is taken.
  bool mConfigLocked = false;
  // Set by OK, Apply, and Update with changes: the opener reads its values again.
  bool PointsSaved() const { return mPointsSaved; }

 protected:
  CellEditor cellEditor(int col) const override;
  bool lockedRow(int) const override { return mConfigLocked; }
  bool GetFormData() override { return LoadPointGrid(); }
  bool SaveFormData() override { return SavePointChanges(); }
  bool marksChange(int index) const override;
  bool acceptLoad() override;
  void beforeLoad() override;
  void afterLoad() override;
  void ResetGridEditing() override;

 private:
  void InitPointGrid();
  // The window's first size: the controls and kRowsOnOpening rows, within the screen.
  void sizeForOpening();
  bool LoadPointGrid();
  bool SavePointChanges();
  void RelabelSetList();
  // The set's values as the form's last read of its description brought them, when it read the whole point.
  std::optional<PointValues> lastReadPoint(int count) const;
  void MarkCellChanged();
  void gridKeyPress(int& keyAscii);
  void keepRowInView();
  bool askLocked(int index);
  void showLockedLook();

  bool mPointsSaved = false;
  int switchClicks_ = 0;
  int chosenSet_ = -1;
  bool settingList_ = false;
  TransConfigLocks* locks_ = nullptr;
  QPointer<QWidget> locksOwner_;
};
