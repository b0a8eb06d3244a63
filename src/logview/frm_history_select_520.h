// "Select History to View" of the mid series (device types 4, 5, 8, 10, 12
// and 13): the device's standard history points (point type 8, tags by the
// device's tag request in batches of 18) and, on types 8 and 10, its
// extended history points (point type 86), listed by kind with check boxes;
// OK hands the choice to the mid-series history display through the
// program's window registry.
#pragma once

#include "logview/history_handover.h"
#include "ui/form.h"

#include <QPointer>

#include <memory>
#include <vector>

class clsView;
class ConfigDataStore;
class ConfigReplyCache;

class frmHistorySelect_520 : public ui::Form {
 public:
  frmHistorySelect_520();

  std::shared_ptr<clsView> mParentView;
  // The viewer this window handed its choice to, while it lives; Cancel then only hides.
  QPointer<ui::Form> mHistoryDisplay;

  void ViewHistoryFromKiv();
  void ViewHistoryFromFile(const QString& sFile);
  // Parameter 1 of the extended history point as read; 0 when none was read.
  qint32 ExtendedHistoryInterval() const { return extendedInterval_; }

  ui::TreeView& tree() const { return *tree_; }
  HistoryHandOver& handOver() { return handOver_; }

  // The history kinds: "&Minute" 0, "&Hour" 1, "&Day" 2, "Min/Ma&x" 3, "Ex&tended" 4, "&FST" 5.
  void chooseKind(int kind);
  // The buttons: "    OK", "    Cancel", "Select &All", "D&eselect All".
  enum Button { kOK = 0, kCancel = 1, kSelectAll = 2, kDeselectAll = 3 };
  void press(int button);
  // The history type OK handed over last (-1 before).
  qint16 handedOver() const { return handedOver_; }

  // Reads the history configuration; false (reported) when a read failed.
  bool GetHistoryCfgFromKiv();
  void BuildHistoryTree(int row);

 private:
  // The steps of GetHistoryCfgFromKiv: the standard history points (point
  // type 8) and the numbers of those defined, their tags in batches, and on
  // the small series the extended history points (point type 86) with the
  // names of their archived parameters. False (reported) when a read failed.
  bool readStandardPoints(ConfigSource& config, ConfigReplyCache& reply, std::vector<qint16>& numbers);
  bool readStandardTags(ConfigSource& config, const std::vector<qint16>& numbers);
  bool readExtendedPoints(ConfigSource& config, ConfigDataStore& data, ConfigReplyCache& reply);
  void nameExtendedPoints(ConfigSource& config, ConfigDataStore& data, int count);
  void updateOK();

  ui::TreeView* tree_ = nullptr;
  HistoryHandOver handOver_;
  int lastKind_ = -1;
  qint32 extendedInterval_ = 0;
  qint16 handedOver_ = -1;
};
