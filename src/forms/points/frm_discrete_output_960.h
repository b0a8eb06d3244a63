// The discrete output screens of the 960 family: the physical outputs
// (point type 102, "Discrete Output") and the virtual ones (point type 82,
// "Virtual Discrete Output"), one design whose few differences are a
// Variant. The screen adds to the point form the DOUT type behind the three
// mode parameters MOM, TOG and TDO, the write that clears the old mode's
// parameters before a change into or out of "Momentary" is saved, and the
// Output frame, which the physical outputs show only where the firmware
// keeps the output's sense (and bind to the parameter that firmware keeps
// it in).
#pragma once

#include "formkit/point_form.h"

class frmDiscreteOutput_960 : public PointForm {
 public:
  // What tells the two screens apart.
  enum class Variant { Physical, Virtual };
  explicit frmDiscreteOutput_960(Variant variant = Variant::Physical);

  // The DOUT type options, the hidden mode boxes and the frames the screen handles.
  static constexpr int kLatched = 4;
  static constexpr int kTdo = 5;
  static constexpr int kMomentary = 6;
  static constexpr int kTdoToggle = 7;
  static constexpr int kToggle = 15;
  static constexpr int kTimeOnBox = 1;
  static constexpr int kMomBox = 11;
  static constexpr int kTogBox = 12;
  static constexpr int kTdoBox = 13;
  static constexpr int kOutputFrame = 17;
  static constexpr int kOutputNormal = 22;
  static constexpr int kOutputInverted = 23;

  Variant variant() const { return variant_; }
  // The parameter the Output frame is bound to on a device type and
  // version; 0 where the physical outputs show no Output frame.
  static int outputParameter(Variant variant, qint16 kivType, const QString& version);
  // The DOUT type option of a type code (TDO + 2 x TOG + 4 x MOM); -1 for a code no type stands for.
  static int doutOptionOf(int code);

  // Writes the old mode's parameters as 0 before a change into or out of
  // "Momentary" is saved; a write that fails stops the save (said).
  void PreSaveFormData() override;

 protected:
  void beforeLoad() override;
  void updateDerivedControls() override;
  void optionClicked(int index) override;

 private:
  // The pages, built once by the constructor.
  void buildGeneralPage();
  void buildAdvancedPage();
  void buildTdoAndAlarmsPages();
  // The DOUT type of the mode values just read.
  void refreshDoutType();
  // The Time On box and the momentary indicators as the DOUT type option asks.
  void showDoutType(int option);

  const Variant variant_;
  // The mode flags as last read.
  int mWasMomentary = 0;
  int mWasToggle = 0;
  int mWasTdo = 0;
  // True while the screen shows the mode just read: the options then leave the mode boxes alone.
  bool refreshing_ = false;
};
