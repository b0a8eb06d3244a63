// frmSelect, the item list picker: the list of a combo-list object edited as
// a table of up to 30 rows, each an item value and the text the list shows
// for it. The list travels as one text, rows joined by "|", value and text of
// a row by "," ("0,Closed|1,Open"). Five rows are in sight at a time; more
// rows appear as the user types into the last ones shown.
#pragma once

#include <QString>
#include <array>

#include "ui/form.h"

class QLineEdit;
class QScrollBar;
class QWidget;

class frmSelect : public ui::Form {
 public:
  static constexpr const char* kName = "frmSelect";
  static constexpr int kRows = 30;
  static constexpr int kRowsInSight = 5;

  frmSelect();

  // Shows the dialog modally on `sList` and returns the list after OK, or
  // `sList` after Cancel and the close box. A list of more than 30 rows
  // throws rt::Error (the dialog is not shown).
  QString ShowTheForm(const QString& sList);

  // --- what the dialog shows (for its callers' checks) ---
  QLineEdit* txtItemValue(int row) const { return rows_[row].value; }
  QLineEdit* txtListItem(int row) const { return rows_[row].text; }
  bool rowShown(int row) const { return rows_[row].shown; }
  QScrollBar* VScroll1() const { return scroll_; }
  // The first row in sight (from 0).
  int firstRowInSight() const;
  void cmdButton_Click(int index);

 private:
  struct Row {
    QWidget* number = nullptr;
    QLineEdit* value = nullptr;
    QLineEdit* text = nullptr;
    bool shown = false;
  };
  void showRow(int row);
  void rowFocused(int row);
  void scrolled(int value);
  bool eventFilter(QObject* watched, QEvent* event) override;

  std::array<Row, kRows> rows_{};
  QWidget* viewport_ = nullptr;
  QWidget* sheet_ = nullptr;
  QScrollBar* scroll_ = nullptr;
  int sheetTop_ = -45;  // twips
  QString mGivenList;
  QString mListResult;
};

// The picker asked for one list: a freshly loaded dialog each time.
QString SelectItemList(const QString& sList);
