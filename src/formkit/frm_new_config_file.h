// frmNewConfigFile: the form that creates a new configuration file on the PC
// without a device: device type, counts, points per module, expansion
// backplanes and module slots; Start asks for the file name, runs the writer
// of the chosen series and reports the outcome.
#pragma once

#include <QString>

#include <array>
#include <functional>
#include <memory>

#include "ui/form.h"
#include "views/new_config_230.h"
#include "views/new_config_233.h"
#include "views/new_config_960.h"
#include "views/new_config_state.h"

class frmNewConfigFile : public ui::Form {
 public:
  frmNewConfigFile();

  // The values the form shares with its writers (counts, busy and cancel).
  NewConfigState state;
  std::array<qint16, 7> mMaxValue{};
  qint16 mMaxMeterRuns = 12;

  // The selected device type option (0 to 7), -1 when none is.
  int selectedDeviceType() const;
  // Selects device type option i and applies it, as a click on it does.
  void chooseDeviceType(int i);
  // Selects points per module option i and applies it, as a click on it does.
  void choosePointsPerModule(int i);
  // Picks item `item` of ComboBox2(i), as the user does.
  void chooseBackplanes(int i, int item);

  // Runs the writer of the selected series; true when it reports success.
  bool CreateConfigFile(const QString& fileName);
  // What the 960-series writer reads of the form.
  NewConfig960Choice choice960() const;
  // What the 233-family writer reads of the form.
  NewConfig233Choice choice233() const;
  // What the 230-series writer reads of the form.
  NewConfig230Choice choice230() const;

  void FillModuleLists_960(int option);
  void UpdateMvsIoItems();
  void AddMvsIoToExpanded();
  void RemoveMvsIoFromExpanded();

  // The 230-series module slots: module type and channel options per
  // ComboBox_230 index (4 is the CPU slot, 5 to 11 the slots 1 to 7).
  std::array<qint16, 12> mModuleType{};
  std::array<qint32, 12> mSlotIoConfig{};
  qint16 mCurrentSlot = 0;
  bool mLoading6Pt = false;
  bool mLoadingAoDo = false;
  bool mLoading8Pt = false;
  // The ComboBox_230 index the selection marker frames; -1 when hidden.
  int mMarkedSlot = -1;

  void FillModuleLists_230();
  void ShowConfigurableIo(int index);
  void ShowAiDiIo(int index);
  void ShowAoDoIo(int index);
  void MarkSelectedModule(int index);
  void SetDropDownWidth(ui::ComboBox& list);
  static bool IsIoModule(int code);
  static QString GetModuleAiDefault(int parameter, int code);

  // The rules that run when a module or a channel option is picked.
  void SlotSelected230(int index);
  void SlotFocus230(int index);
  void OptionClicked(int k);
  void ModuleSelected960(int index);

  void Start();
  void Close();

 private:
  // The form's frames, top to bottom, each built by a step of its own.
  void build();
  void buildFileTypes();
  void buildControlCounts();
  void buildPointsPerModule();
  void buildIoTypes();
  void buildModules960();
  void buildModules230();
  void buildSlotFrames230();
  void showOptionFrameFor(int index, int type);
  void hideOptionFrames();
  void load();
  void applyCountLabels(int i);
  void showExpandedUpTo(int last);
  void setExpandedBorders(bool withCaptions);
  void validateCount(int i, bool& cancel);
};

// Where a created file is opened on the user's Yes (the main window's
// ShowSelectedFile); installed by the shell.
class NewConfigFileOpener {
 public:
  virtual ~NewConfigFileOpener() = default;
  virtual void openNewConfigFile(const QString& fileName) = 0;
};
void setNewConfigFileOpener(std::shared_ptr<NewConfigFileOpener> opener);
// The opener installed; null while none is (other windows open a changed file by it too).
std::shared_ptr<NewConfigFileOpener> newConfigFileOpener();

// Shows the new configuration file form modally (File > New, toolbar button 1).
void showNewConfigFileForm();
