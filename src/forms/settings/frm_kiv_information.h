// The device information of the older device types (point type 15, one
// point): station name, address and group, contract hour, units, the PID
// and meter-run counts, history point counts, identity and load, the
// modules' revisions and, on the Marlix 237, its slot list. A save that
// changed the active counts on a device reconnects to it; types 2, 3, 16 and
// 18 first write the counts again by their own request, and a Marlix 237 is
// warm-started when its units or counts changed.
#pragma once

#include "formkit/point_form.h"

class frmKIVInformation : public PointForm {
 public:
  frmKIVInformation();

  // The counts after a save on a device: written again where the device
  // type needs it, then the device reconnected.
  void ReconnectToKiv();
  // The Marlix 237's slot list (TextBox 48); true when lines were written.
  bool ShowModuleSlots();
  QString statusText() const;

  qint16 mPidCountRead = 0, mPidCount = 0, mMeterRunCountRead = 0, mMeterRunCount = 0;
  bool mMetricRead = false, mMetric = false;

 protected:
  void beforeLoad() override;
  void afterLoad() override;
  void updateDerivedControls() override;
  void optionClicked(int index) override;
  bool filterKey(int index, int& keyAscii) override;
  void afterSaveStep(int button, bool saved) override;
  void resetFlags() override;

 private:
  // The constructor's pages, in the order of their tabs.
  void buildGeneralPage();
  void buildPointsPage();
  void buildOtherInformationPage();
  void buildModulesPage();
  void buildSlotsPage();
  // One box of the device's system point with its caption, editable or shown only.
  ui::TextBox& infoRow(int index, int parameter, const char* caption, bool display = false);
  // What the key filter refuses stays out of a pasted station name too.
  void keepStationNameFiltered();
  void StoreCountsAsRead();
  void ShowLcdInstalled();
  void WarmStartIfCountsChanged();
  // Opcodes 167 and 102: the point's first parameters read, and written
  // back with the new active PID and meter-run counts.
  void writeCountsAgain();
  void followBoxes();
  bool counting_ = false;  // the counts follow their boxes (not while the form opens)
};
