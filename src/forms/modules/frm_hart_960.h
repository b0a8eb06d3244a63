// frmHart_960: one HART channel (point type 85) of the flagship series and
// of the Marlix 237, with the field devices on it (up to five, a block of 47
// parameters each), on a device or a configuration file. Three layouts: the
// 237's HART interface module; a smart HART module of the flagship series,
// whose channel and device alarming, failure values and units tag live in
// the channel's point of type 84 (its own logical number, from the device's
// cross-reference table); and a legacy HART module, with its version text and
// pass-through time-out. The layout and the extended bindings follow the
// channel: they are chosen again at each channel change. Calibrate hands the
// channel to the shared calibration dialog.
#pragma once

#include "formkit/point_form.h"
#include "forms/modules/hart_form_rules.h"
#include "ui/picture_layer.h"

#include <map>

class frmHart_960 : public PointForm {
 public:
  static constexpr qint16 kHartPointType = 85;
  static constexpr qint16 kExtendedPointType = 84;
  static constexpr int kGeneralTab = 0;
  static constexpr int kAdvancedTab = 1;
  static constexpr int kCalibrationTab = 2;
  static constexpr int kFirstDeviceTab = 3;
  static constexpr int kVerify = 9;
  static constexpr int kCalibrate = 10;
  // The termination resistor's options and the box of channel parameter 7.
  static constexpr int kResistorEnabled = 80;
  static constexpr int kResistorDisabled = 79;
  static constexpr int kParameter7Box = 194;
  static constexpr int kTerminationFrame = 72;
  static constexpr int kOutputValuesFrame = 27;
  static constexpr int kMasterModeFrame = 60;
  static const QString kCalibrationNote;
  static const QString kGeneralNote;

  frmHart_960();

  // Builds the form's definition for the current channel: the layout of its
  // module kind and firmware, the bindings of the extended controls and of the
  // Update options, then the engine's load. False when the load failed.
  bool SetFormDef();

  // The layout the last SetFormDef chose.
  hart::Layout layout() const { return layout_; }
  // The extended channel point the controls of point type 84 are bound to (0: none).
  qint16 extendedPoint() const { return extendedPoint_; }

 protected:
  void beforeLoad() override;
  void afterLoad() override;
  void updateDerivedControls() override;
  void optionClicked(int index) override;
  void ownButtonClicked(int index) override;
  bool filterKey(int index, int& keyAscii) override;

 public:
  // The device status tool tip of a mouse move over text box `index` at (x, y)
  // twips from its top left: the set bits over a device's status, hidden elsewhere.
  void TextBox_MouseMove(int index, int x, int y);
  // The form's tool tip (hidden at rest).
  ui::ToolTipBox* picToolTip() const { return toolTip_; }

 private:
  // The pages, built once by the constructor.
  void buildTopRow();
  void buildGeneralPage();
  void buildAdvancedPage();
  void buildCalibrationPage();
  void buildDevicePage(int device);
  void buildDeviceValueColumns(int device);
  void fitBoxesAndPages();

  // The layout of the current channel, set on the controls (no read).
  void applyLayout();
  // The design Tag of every control bound to point type 84, by its place
  // among the form's controls; and the two ways of binding them.
  void SaveExtendedTags();
  void ClearExtendedTags();
  void BindExtendedTags(qint16 extendedPoint);
  // The I/O channel type of the values shown: 0 analog input, 1 analog output,
  // -1 for an I/O type list without a choice.
  int ChannelIoType() const;
  // The frames of the channel's I/O type shown, the others hidden (a hidden
  // group over the scan mode is never edited, so it never writes), the values
  // editable by type and firmware, the device tabs and the Calibration tab.
  void showIoTypeFrames();
  void showIoLayout(const hart::IoLayout& l);
  // The communication mode chosen ("Disabled", "Point to Point", "Multidrop").
  hart::CommMode commMode() const;
  void EnableCalibrationTab();
  // The texts of the codes just read: status, units, in-use, the device tab captions.
  void showCodeTexts();
  // The 237's line of the channel's module faults, with the device boxes in red.
  void showModuleIntegrity();
  void SetDeviceTextLimits();
  void ShowToolTip(const QString& text, QWidget* ctl, int x, int y);
  // The channel list of the flagship series: "n - location" per channel of the form's view.
  void FillChannelList(qint16 point);
  // The channel the form opens on for the number it is given (below 0: an I/O place).
  qint16 openingChannel(qint16 given);
  void ioTypeChosen();
  void calibrate();

  hart::Layout layout_ = hart::Layout::Legacy;
  qint16 extendedPoint_ = 0;
  int mIoType = -1;
  // The design bindings of the extended controls, by their place in the form's controls.
  std::map<int, ControlBinding> mExtendedTags;
  bool extendedTagsSaved_ = false;
  bool missingExtendedReported_ = false;
  ui::Label* note_ = nullptr;
  ui::ToolTipBox* toolTip_ = nullptr;
};
