// frmHistorySetup_233 ("History Setup"): the history setup of the small
// series (device types 8 and 10) on three tabs. "Standard History": the
// standard history points (point type 8, 15 per point; the first eight the
// device's own on type 8; a user text per point on the 237 from 1.20).
// "Extended History": the extended history points (point type 86; 15 per
// point, on the 237 25 or 50 by its version), whose tag TLP is written before
// a changed archive point. "Setup": the history sizing — the numbers of
// standard and extended points, the extended sample interval, the 237's
// options, and the extended history's capacity; a change of a count saves the
// configuration to flash, cold-starts the device and reconnects.
//
// One grid shows the points of the tab chosen; the edits of both point tabs
// are kept with their points until one save writes them together.
#pragma once

#include "history/history_point_grid.h"

#include <QStringList>
#include <optional>
#include <vector>

class QTabBar;
class QWidget;
class ViewAccess;
namespace ui {
class Label;
class OptionButton;
class TextBox;
}  // namespace ui

class frmHistorySetup_233 : public HistoryPointGrid {
 public:
  static constexpr int kTabStandard = 0;
  static constexpr int kTabExtended = 1;
  static constexpr int kTabSetup = 2;
  static constexpr int kButtonWizard = 4;
  static constexpr int kStandardPerPoint = 15;
  // The first standard history points the 233 keeps for itself.
  static constexpr int kLockedStandardRows = 8;
  // Text boxes and lists of the Setup tab.
  static constexpr int kBoxStandardCount = 2;
  static constexpr int kBoxExtendedCount = 3;
  static constexpr int kBoxEntries = 4;
  static constexpr int kBoxDays = 5;
  static constexpr int kBoxInterval = 6;
  static constexpr int kListInterval = 2;
  static constexpr int kListUnits = 3;
  // The one-second waits of the sizing save.
  static constexpr int kFlashWaitSeconds = 20;
  static constexpr int kReconnectAttempts = 30;

  frmHistorySetup_233();

  // iTabNumber 1 to 3 opens on that tab when it is shown.
  void ShowTheForm(qint16 iTabNumber, qint16 Mode) override;
  void cmdButtonClick(int index) override;

  QTabBar& SSTab() const { return *tabs_; }
  // Chooses a tab as a person's click on it does.
  void selectTab(int tab);
  ui::TextBox& SetupBox(int index) const;
  ui::ComboBox& SetupList(int index) const;
  ui::OptionButton& Option(int index) const;
  ui::Label& lblStatus() const;
  // The check of Setup text box `index` as the focus leaves it; true when its value is refused.
  bool TextBox_Validate(int index) { return validateTextBox(SetupBox(index)); }

  // One history point.
  struct HistoryPointEntry {
    qint16 ArchiveType = 0;
    qint16 AvgRateType = 0;
    QString ArchivePoint;
    QString UserText;
    bool operator==(const HistoryPointEntry&) const = default;
  };
  // Where history point n (from 1) of a kind lies: its logical point (from 1) and slot.
  struct Place {
    int logical;
    int slot;
  };
  static Place placeOf(int n, int perPoint) { return {(n - 1) / perPoint + 1, (n - 1) % perPoint}; }
  // Extended history points per point of type 86.
  static int extendedPerPoint(qint16 kivType, const QString& protocolVersion);

  // Extended history entries the counts leave room for (its upper limit
  // applied), by the device type; none when a count is no number.
  static int capacityOf(qint16 kivType, double standard, double extended);
  // The range a count may take, by device type and (type 10) the device's limits.
  struct Range {
    int low, high;
  };
  Range countRange(int box) const;

  qint16 mKivType = 0;
  bool mUserTextEnabled = false;
  bool mSizingShown = false;
  qint16 mNumStandardPoints = 0;
  qint16 mNumExtendedPoints = 0;
  int mSampleInterval = 0;
  int mSampleUnits = 0;
  std::vector<HistoryPointEntry> mStandardPoints, mStandardPointsRead;
  std::vector<HistoryPointEntry> mExtendedPoints, mExtendedPointsRead;

  bool GetHistorySizing();
  bool SaveHistorySizing();
  void RecalculateHistorySizing();

 protected:
  CellEditor cellEditor(int col) const override;
  bool lockedRow(int row) const override;
  bool dropsListOpen() const override { return false; }
  bool GetFormData() override;
  bool SaveFormData() override;
  void ResetGridEditing() override;
  bool marksChange(int index) const override;
  bool validateTextBox(ui::TextBox& box) override;

 private:
  struct ArchiveList {
    std::vector<ArchiveCode> codes;
    QStringList names;
  };
  void buildSetupPage();
  void prepareSetupTab();
  ArchiveList readArchiveList(const QString& query);
  // Reads into `points` the history points of point type `type`, `perPoint`
  // to a point, each from parameter `first` on: its archived point, archive
  // type and averaging or rate type. A failed read says `failed` and ends the
  // read; false when the form closed meanwhile.
  bool readHistoryPoints(ConfigSource& config, qint16 type, int perPoint, int first,
                         std::vector<HistoryPointEntry>& points, const QString& failed);
  void useList(const ArchiveList& list);
  QString describe(const ArchiveList& list, const HistoryPointEntry& e) const;
  void SetupTheGrid();
  void showPoints();
  void collectEdits();
  void tabChanged(int tab);
  void showTabContent(int tab);
  void setWizardVisible();
  void setSetupEnabled(bool enabled);
  bool runButton(int index);
  bool saveCurrent();
  void openWizard();
  void intervalChosen(int list);
  // The interval chosen in its lists, in minutes; none without a choice.
  std::optional<double> intervalMinutes() const;
  bool writeRow(qint16 pointType, qint16 parameter, qint16 value);
  // The steps of SaveHistorySizing: the two counts as typed (a count out of
  // range refused with its message), the interval and Apply, the new sizes'
  // flash write and wait, the cold start and reconnect after it, and the
  // whole resize once the person confirms it. Each is false when it failed
  // or the form closed during it.
  bool typedCounts(qint16& standard, qint16& extended);
  bool applySizing();
  bool writeToFlash(ViewAccess& view);
  bool coldStartAndReconnect(ViewAccess& view);
  bool resizeHistory(ViewAccess& view);

  QTabBar* tabs_ = nullptr;
  QWidget* setupPage_ = nullptr;
  int currentTab_ = kTabStandard;
  bool settingTab_ = false;
  ArchiveList standardDecode_, standardOffered_, extended_;
  int perExtendedPoint_ = 15;
};
