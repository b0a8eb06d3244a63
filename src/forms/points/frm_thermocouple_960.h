// The thermocouple input form of the 960 series (point type 107). It goes
// without auto scan and takes the device's type, series and version once
// per load. After every read it asks the device, once per I/O slot, which
// module holds the point (point type 139, the slot's module code) and
// offers all ten thermocouple types on the four-point thermocouple module,
// J and K on any other; and it locks the temperature units while the type
// "10" is chosen, whose units are shown as "%".
#pragma once

#include "formkit/point_form.h"

#include <array>

class frmThermocouple_960 : public PointForm {
 public:
  frmThermocouple_960();

  static constexpr int kScanPeriodBox = 2;
  static constexpr int kOffsetBox = 14;
  static constexpr int kTypeFrame = 2;
  static constexpr int kUnitsFrame = 4;
  static constexpr int kFailsafeFrame = 6;
  static constexpr int kTypeTen = 17;  // OptionButton of the type "10"
  static constexpr int kPercent = 20;  // OptionButton "%": the units value 3 under type "10"
  static constexpr int kDegR = 11;
  // The module code of the four-point thermocouple module.
  static constexpr int kThermocoupleModule = 34;
  // The I/O slots the module cache knows.
  static constexpr int kSlots = 27;

  // What the cache knows of a slot.
  enum ModuleKind : qint16 { kModuleUnknown = 0, kModuleThermocouple = 1, kModuleOther = 2 };
  ModuleKind moduleKind(int slot) const;

  // The gates by device type, series and protocol version text.
  static bool showsOffset(qint16 kivType, const QString& version);
  static bool showsFailsafe(qint16 kivType, const QString& version);
  static bool asksModule(qint16 kivType, qint16 series, const QString& version);

  // True while all ten types are offered.
  bool showsAllTypes() const;

 protected:
  void beforeLoad() override;
  void updateDerivedControls() override;

 private:
  // All ten types (true) or only J and K.
  void ShowThermocoupleTypes(bool bAllTypes);
  // The slot of the point shown, from the location text ("slot-channel").
  int slotShown() const;
  // The type layout of the point shown, asking the device when the slot is not known yet.
  void showTypesOfModule();
  // The units follow the type "10".
  void followTypeTen();

  std::array<ModuleKind, kSlots + 1> mModuleTypeCache{};  // by slot, 1 to 27
};
