// frmLiquidHistoryWizard ("Liquid Meter History Configuration Wizard"): the
// history points of one liquid meter run of a Kiv960L defined in a few pages.
// Page 0 picks the meter run (its tag and history segment shown, and whether
// its densitometer is logged), page 1 the history type, page 2 the first
// history point to use (the first undefined one, or one the user picks),
// page 3 the flow weighting of the meter's station; Create then writes the
// definitions of the chosen kiv.mdb table into consecutive history points of
// the meter's segment and sets the segment's and the station's flow
// weighting (page 4), ending on page 99. Undefine Points clears the meter's
// segment instead. Everything is read and written through the wizard's own
// view (a device or a configuration file).
#pragma once

#include "app/long_operation.h"
#include "ui/form.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class clsView;
class ConfigSource;
class ParameterValue;

class frmLiquidHistoryWizard : public ui::Form {
 public:
  enum WizardPage { kPageMeter = 0, kPageHistoryType = 1, kPageStart = 2, kPageFlowWeight = 3, kPageConfigure = 4,
                    kPageComplete = 99 };
  static constexpr int kButtonCancel = 0;
  static constexpr int kButtonNext = 1;
  static constexpr int kButtonPrevious = 2;
  static constexpr int kButtonUndefine = 3;
  static constexpr int kMeterOptions = 6;

  frmLiquidHistoryWizard();

  // Prepares the window, starts at page 0 and shows it modally; returns when it has closed.
  void ShowTheForm();

  std::shared_ptr<clsView> ParentView;
  bool mReadOnly = false;
  bool IsBusy = false;
  bool UserCancelled = false;
  bool SegmentWasUndefined = false;
  // Called as the window unloads, with both flags as they then stand (the
  // window deletes itself afterwards).
  std::function<void(bool userCancelled, bool segmentWasUndefined)> Closed;

  int CurrentPage() const { return currentPage_; }
  int SelectedMeter() const { return selectedMeter_; }
  bool DensitometerFound() const { return densitometerFound_; }
  const std::map<QString, QString>& WizardSelections() const { return selections_; }

  ui::CommandButton& CommandButton(int index) const;
  ui::OptionButton& OptionButton_MeterNum(int index) const;
  ui::OptionButton& OptionButton_HistoryType(int index) const;
  ui::OptionButton& OptionButton_StartingHistoryPoint(int index) const;
  ui::OptionButton& OptionButton_FlowWeighter(int index) const;
  ui::Label& Label(int index) const;
  ui::Frame& Frame(int index) const;
  ui::TextBox& TextBox_StartingHistoryPoint() const;
  ui::ListView& ListView() const;
  ui::ProgressBar& ProgressBar() const;

  // The look-ups: one parameter of a meter run (204) or a station (203);
  // -1 when the value is not available.
  qint16 GetStationLogical(qint16 meter);
  qint16 GetAssociatedStationNumber(qint16 meter);
  qint16 GetAssociatedFlowWeighterValue(qint16 station);
  qint16 GetMeterDensitometerOption(qint16 meter);
  qint16 GetStationDensitometerOption(qint16 station);
  qint16 GetDensityLogical(qint16 station);
  // The densitometer logical that serves the meter, or -1 when it has none.
  qint16 GetMeterDensityLogical(qint16 meter);

 private:
  ConfigSource* config() const;
  qint16 numPoints(qint16 pointType) const;
  void reportError(const QString& source, const rt::Error& e, bool withName = true) const;
  // One parameter of one point (point number from 1); none when the read failed.
  std::optional<ParameterValue> readOne(qint16 pointType, qint16 point, qint16 parameter);
  qint16 lookUp(qint16 pointType, qint16 point, qint16 parameter, const QString& source, const QString& failure);
  // A look-up of a logical of point type `of`: a logical the device has no
  // point for is refused with `failure` (-1), so nothing is written with it.
  qint16 lookUpLogical(qint16 of, qint16 pointType, qint16 point, qint16 parameter, const QString& source,
                       const QString& failure);

  void StartWizard();
  void showPage();
  void ShowPage();
  void SetPageTitle();
  void SetPageButtons();
  void UpdateLiquidMeterTags();
  void UpdateSegmentHistoryPointDefinition();
  void commandClick(int index);
  void meterClick(int index);
  void historyTypeClick(int index);
  void startingPointClick(int index);
  void flowWeighterClick(int index);
  void listItemClick(const QString& text);
  bool ConfirmCancel();
  void cancelClick();
  // Page 4's operations, run under the wizard's operation guard.
  bool runOperation(const std::function<bool(app::LongOperation&)>& body);
  // After a run: a Cancel or a close asked while it ran closes the window now.
  void closeIfAsked();
  bool refusesWrite();
  bool CreateLiquidMeterHistory(app::LongOperation& operation);
  bool UndefineMeterHistory(qint16 meter, app::LongOperation& operation);
  void setStatus(const QString& text);
  void step(int by = 1);

  int currentPage_ = kPageMeter;
  bool goingBack_ = false;
  bool cancelConfirmed_ = false;
  // The last Create's definitions written, and those past the segment's last point.
  int fitted_ = 0;
  // The window's grid row of each page (-1 when not placed in a grid).
  int pageRows_[5] = {-1, -1, -1, -1, -1};
  int unfit_ = 0;
  bool historyListLoaded_ = false;
  bool densitometerFound_ = false;
  int selectedMeter_ = 0;
  // Page 4's Create and Undefine run one at a time under this guard. A
  // Cancel (or the close box) while one runs stops it after the write under
  // way; the window closes once the run has ended. The run holds the guard
  // itself, not only the window.
  std::shared_ptr<app::LongOperation> operation_;
  bool closeAfterRun_ = false;
  // A write of the last run was sent to the device.
  bool runWrote_ = false;
  std::map<QString, QString> selections_;
  std::map<int, QString> meterSegments_;
};
