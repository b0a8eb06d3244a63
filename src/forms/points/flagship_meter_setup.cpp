// The flagship meter setups' shared builders.
#include "forms/points/flagship_meter_setup.h"

#include "formkit/control_arrays.h"

FlagshipMeterSetup::FlagshipMeterSetup(const QString& name, const QString& caption, qint16 pointType,
                                       int gaugeOption, qint16 valuesPointType)
    : MeterRunForm(name, caption, pointType, gaugeOption) {
  showAlso(valuesPointType);
  pointSelector(QStringLiteral("Meter Run :"), QStringLiteral("Ta&g :"));
}

void FlagshipMeterSetup::finishRun(std::vector<InputPicker> pickers) {
  finish();
  followStationList();
  inputPickers(std::move(pickers));
}

void FlagshipMeterSetup::correctionRows(int gravityBox, int gravityParameter, int gravityUnit, int userFrame,
                                        int userBox, int userParameter) {
  box(gravityBox, gravityParameter, "Calibrated Grav. Accel. :").setWidth(kValueBoxWidth);
  unitCaption(gravityUnit, 906);
  end();
  beginFrame(controlarray::kFrame, userFrame, QStringLiteral("User "));
  box(userBox, userParameter, "User Correction Factor :").setWidth(kValueBoxWidth);
  end();
}
