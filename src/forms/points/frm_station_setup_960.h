// The station setup form of the flagship series (point type 112): the
// calculation standard and edition, the station's history segment and its
// contract hour (kept on the segment, point type 124), the live station
// values, the gas quality and composition with their totals, base
// conditions and units, and the flow alarming.
#pragma once

#include "formkit/point_form.h"

#include "dictionary/device_types.h"
#include <vector>

class frmStationSetup_960 : public PointForm {
 public:
  frmStationSetup_960();

  static constexpr int kSegmentList = 1;
  static constexpr int kContractHourList = 2;
  static constexpr int kTotalMolePercentBox = 26;
  static constexpr int kHeavyGasTotalBox = 51;

  // The gates by device type, protocol version text and device series.
  static bool showsMassAlarming(qint16 kivType, const QString& version);
  static bool showsBarUnits(qint16 kivType, const QString& version);
  static bool showsIso2003Gas(qint16 series) { return series == 1; }
  static bool showsAga2013(qint16 kivType, const QString& version);
  static bool hasMaintenanceLock(qint16 kivType) { return devfamily::isKiv960L(kivType); }
  static bool hasBaseDensityOption(qint16 kivType) { return devfamily::isKiv960L(kivType); }

  // The contract hour of each history segment as read or last written, and as edited here.
  const std::vector<int>& savedContractHours() const { return mSavedContractHour; }
  int selectedSegment() const { return mSelectedSegment; }

 protected:
  void beforeLoad() override;
  bool acceptLoad() override;
  void afterLoad() override { mUnitsChanged = false; }
  void pointChanged() override { hourPending_ = false; }
  void updateDerivedControls() override;
  void optionClicked(int index) override;
  void checkBoxClicked(int index) override;
  bool acceptButton(int index) override;
  void afterSaveStep(int button, bool saved) override;

 private:
  // The constructor's pages, in the order of their tabs.
  void buildGeneralPage();
  void buildStationValues();
  void buildGasQualityPage();
  void buildAdvancedPage();
  void buildAlarmsPage();
  void wireListsAndTotals();
  // After a button's action, the form still open: a refused contract hour
  // marks the form changed again, a change of units shows the notice and reads again.
  void afterButtonStep();
  bool readHistorySegmentInfo();
  void showSegmentContractHour();
  void noteSelectedSegment();
  void takeContractHour();
  void saveContractHour();
  void saveBaseDensityOption();
  void updateTotalMolePercent();
  void updateHeavyGasTotal();
  void setHeavyGasEntry();
  void retagAlarmUnits(int unitParameter);
  qint16 unitsType() const;
  void setUnitsLabels();

  std::vector<QString> mSegmentName;
  std::vector<int> mSavedContractHour;  // -1: the segment's hour could not be read
  std::vector<int> mContractHour;
  int mSelectedSegment = -1;
  bool mUnitsChanged = false;
  bool mBaseDensityOptionChanged = false;
  bool settingHour_ = false;
  bool segmentsRead_ = false;
  bool hasStations_ = false;
  // The device refused the selected segment's edited hour: it stays edited
  // (shown, and written by the next save) until a write of it works.
  bool hourPending_ = false;
};
