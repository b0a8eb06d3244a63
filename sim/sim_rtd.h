// The values of a running site for the RTD inputs of a simulated flagship
// device (point type 106 on device types 6, 11 and 15): temperatures in the
// units each point is set to, the calibrated range and A/D counts, scan
// periods, alarm limits and the scanning mode that the RTD form reads on
// entering its calibration page (1 on scan, 0 off scan).
#pragma once

namespace kivsim {

class Device;
class PointStore;

// The RTD point type of the flagship family.
constexpr int kRtdPointType = 106;

// Gives the RTD points the device has the values of a running site: every
// other point off scan, in degrees Fahrenheit but the third, which reads in
// degrees Celsius; the first has a high alarm standing. Tags (parameter 0)
// and parameters the store does not define are left alone; nothing happens
// outside the flagship family.
void fillRtdSite(const Device& device, PointStore& store);

// Sets the scanning mode (parameter 2) of RTD point `point` (from 0) as the
// device keeps it; false when the device has no such parameter.
bool setRtdScanMode(PointStore& store, int point, int mode);

}  // namespace kivsim
