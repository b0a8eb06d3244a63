// Support of the flagship family (device types 6, 11 and 15) that the device
// object uses while it identifies a device: which point types are user point
// types, and the HART tables that relate the two HART point types.
#pragma once

#include <QtGlobal>
#include <vector>

class clsKiv;

namespace KivSupport_960 {

// Point types 60 to 77 and 196 to 255.
bool IsUserPointType_960(qint16 pointType);

// Fills the smart HART module flags (one per HART module: four point type 85
// channels to a module) and the point type 84 to 85 cross reference (entry i,
// from 1, the point type 85 number of point type 84 point i; 0 where none).
// With no point type 84 points no module is smart; with as many as of point
// type 85 every module is smart and the reference is the identity; otherwise
// a module whose type code (parameter 0 of point type 139) is 33 is smart and
// the point type 84 numbers are given four to each smart module in order.
// False when the device has no HART points.
bool GetHartModuleInfo_960(clsKiv& kiv, std::vector<qint16>& smartModules, std::vector<qint16>& pt84Xref);

}  // namespace KivSupport_960
