// frmHistorySelect_452 ("Select History to View"): the first step of viewing
// the history of a single-box or Kiv610 device. It reads which history
// points the device has configured (opcode 165, one request per history
// area) and their tags (in requests of at most 18 points of one area), fills
// segment 0 of the program's history point selection table, lists the points
// with check boxes (the FST-archived points under "&FST", the others under
// the other history types) and hands the chosen history type to the history
// viewer. The viewer keeps this window for its Select New: Cancel then only
// hides it.
#pragma once

#include "ui/form.h"

#include <QPointer>
#include <QString>
#include <memory>

class clsView;
namespace ui {
class TreeView;
class CommandButton;
class OptionButton;
class Node;
}  // namespace ui

class frmHistorySelect_452 : public ui::Form {
 public:
  static constexpr qint16 kHistoryPointType = 19;
  static constexpr int kPointsPerArea = 30;
  // A tag request carries at most this many points, all of one area.
  static constexpr int kTagsPerRequest = 18;
  // The option buttons, by index.
  enum HistoryOption { kMinute = 0, kHour = 1, kDay = 2, kMinMax = 3, kFst = 4 };

  frmHistorySelect_452();

  std::shared_ptr<clsView> mParentView;
  // The viewer this window handed its selection to, while it lives.
  QPointer<ui::Form> mHistoryDisplay;
  // The option clicked last: -1 until the configuration has been read.
  qint16 mHistoryTypeOption = -1;

  // Reads the configuration and shows the window modally; nothing shows when the read failed.
  void ViewHistoryFromKiv();
  // History files are opened by the main window: this only closes the window.
  void ViewHistoryFromFile(const QString& sFile);

  // The archive type text of a code ("??" for a code the table lacks).
  static QString archiveTypeText(qint16 code);
  // True for the codes archived by the FST (64 to 66).
  static bool isFstArchive(qint16 code);

  ui::TreeView& TreeView() const;
  ui::CommandButton& cmdButton(int index) const;
  ui::OptionButton& OptionButton(int index) const;

  void cmdButton_Click(int index);
  void OptionButton_Click(int index);
  void TreeView_NodeCheck(const ui::Node& node);

 private:
  bool GetHistoryCfgFromKiv();
  void BuildHistoryPointTree(int segment);
  bool anyNodeChecked() const;
  // The history type the viewer is asked for: the option's index, FST as periodic.
  qint16 chosenHistoryType() const;
};
