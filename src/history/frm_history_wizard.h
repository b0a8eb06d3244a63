// frmHistoryWizard ("Gas Meter History Configuration Wizard"): the history
// points of one gas meter's run made in one step. The user picks a meter and
// a starting history point; Create History writes the archive point, archive
// type and averaging/rate type of a run of consecutive history points from
// the template of the meter's kind, Undefine History clears the rows
// selected. On the flagship series (Kiv960, Kiv960L) the run lies in the
// history segment of the meter's station, and a tree of segments, stations
// and meters stands at the left; on the small series (VU237) it lies in the
// standard history points, fifteen to a point of point type 8.
#pragma once

#include "history/history_screen.h"
#include "history/meter_history_rules.h"

#include <QStringList>
#include <map>
#include <vector>

namespace ui {
class ComboBox;
class CommandButton;
class Grid;
class TextBox;
class TreeView;
class Frame;
}  // namespace ui

class frmHistoryWizard : public HistoryForm {
 public:
  static constexpr int kButtonUndefine = 0;
  static constexpr int kButtonClose = 1;
  static constexpr int kButtonCreate = 2;
  // The most history points a load keeps.
  static constexpr int kMaxHistoryPoints = 240;
  // The wait after a write, and the flagship's poll until it shows the run.
  static constexpr int kSettleMs = 3000;
  static constexpr int kPollTimeoutMs = 60000;

  frmHistoryWizard();

  void ShowTheForm(qint16 iPointNumber, qint16 Mode) override;
  void cmdButtonClick(int index) override;

  ui::ComboBox& ComboBox(int index) const;
  ui::TextBox& TextBox(int index) const;
  ui::CommandButton& cmdButton(int index) const;
  ui::Grid& MSHFlexGrid() const { return *grid_; }
  ui::TreeView& TreeView() const { return *tree_; }
  ui::Frame& picLeft() const { return *picLeft_; }

  // A press of the left mouse button on grid row `row`: the starting point.
  void MSHFlexGrid_MouseDown(int button);

  qint16 mCurrentSegment = -1;
  std::vector<meterhistory::MeterRecord> mMeters;
  std::vector<qint16> mKFactorMeters;
  std::vector<qint16> mStationSegments;
  struct ArchiveTypeRecord {
    qint16 ArchiveType = 0;
    qint16 AvgRateType = 0;
    QString Description;
  };
  std::vector<ArchiveTypeRecord> mArchiveTypeList;

 protected:
  void pointListClick(int index) override;
  void unloadStep() override;
  void activateStep() override;

 private:
  bool flagship() const;
  int kivType() const;
  ConfigSource* config() const;
  qint16 numPoints(qint16 pointType) const;
  void reportError(const QString& procedure, const rt::Error& e) const;

  bool GetArchiveTypes();
  bool GetArchiveDef();
  bool GetMeterData_960();
  bool GetMeterData_230();
  void FillMeterList();
  bool BuildTree_960();
  void selectTreeNodeOfList();
  void LoadHistoryPoints();
  bool SetupTheGrid(int rows);
  bool GetFormData_960();
  bool GetFormData_230();
  QString archiveTypeName(qint16 archiveType, qint16 avgRateType) const;
  qint16 historyPointType() const;
  void enableActions(bool on);
  void setHighlight(bool on);
  void CreateMeterHistory();
  void UndefineMeterHistory();
  void meterChanged();
  void treeNodeClicked();
  QStringList tagsOf(qint16 pointType, int n) const;

  ui::Frame* picLeft_ = nullptr;
  ui::Frame* picRight_ = nullptr;
  ui::TreeView* tree_ = nullptr;
  ui::Grid* grid_ = nullptr;
  int mComboClickCount = 0;
  // The four templates of the device's family, read at the opening.
  std::map<meterhistory::Template, std::vector<meterhistory::TemplateRow>> templates_;
};
