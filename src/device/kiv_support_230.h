// KivSupport_230: routines of the devices outside the flagship family, above
// all the small series (device type 10): the warm start that waits until the
// device answers again, the number of history points, the user point types,
// the reads of the module slots (point type 20), and the texts of module
// slots, module types, application sub-types and module integrity bits.
#pragma once

#include <QString>
#include <QtGlobal>
#include "runtime/failure.h"
#include <vector>

class ViewAccess;

namespace KivSupport_230 {

// --- routines that reach the device ------------------------------------------------

// Writes the warm start (point type 13, parameter 16) and reads it back until
// the device answers again. True when it did, or at once when the view is not
// online; false when it stayed silent for 10 seconds after the first read-back.
bool WarmStart_230(ViewAccess& view);

// 50 for a protocol version text at or above "1.50", else 25.
int NumHistoryPoints(const QString& protocolVersion);

// Point types 22 to 39, 60 to 77 and 178 to 189.
bool IsUserPointType_230(qint16 pointType);

// One value per module slot (point type 20): the installed module types
// (parameter 0), the detected module types (1), the module configuration
// values (11). Empty when the slots could not be read: an unread slot is
// never "Not Installed". They show nothing: a value that is no number of its
// type (or a programming fault) gives `failure`, when one is given; a refusal
// or a lost reply is the status line's.
std::vector<qint16> GetInstalledModules_230(ViewAccess& view, rt::Failure* failure = nullptr);
std::vector<qint16> GetActualModules_230(ViewAccess& view, rt::Failure* failure = nullptr);
std::vector<qint32> GetModuleConfiguration_230(ViewAccess& view, rt::Failure* failure = nullptr);

// Point numbers count from 0 here.
struct ModuleInfoRequest {
  qint16 PointType = 0;
  std::vector<int> PointNumbers;
  std::vector<int> Parameters;
};
// Reads every parameter of every point of the request in one list; on success
// `result` becomes one row per point and one column per parameter (value texts).
// False, with `result` untouched, when the read failed; a programming fault
// (a number beyond the request's fields) gives `failure`, when one is given.
bool GetModuleInfo_230(ViewAccess& view, const ModuleInfoRequest& request, std::vector<std::vector<QString>>& result,
                       rt::Failure* failure = nullptr);

// --- names and integrity texts ---------------------------------------------------------

QString GetSlotName(qint16 slotCode);
// The long name (slot texts, module view, firmware lists) or the short one (display names).
QString GetModuleTypeName(qint16 moduleType, bool shortName);
QString GetSlotModuleText(qint16 slotCode, qint16 moduleType);
QString GetAppSubTypeName(qint16 subType);
QString GetModuleDisplayName(qint16 moduleType, qint16 subType);
bool IsIoModule(qint16 moduleType);
bool IsFirmwareModule(qint16 moduleType);
// The conditions of the set status bits, joined by ", " (empty when none).
// The status word is 32 bits; values above 2147483647 are taken as unsigned.
// A HART interface module's channels are named from `firstHartChannel`, the
// logical channel of its first row (the second module's is 5). A word
// outside 32 bits gives a text that says so (it names no condition).
QString ModuleIntegrity_230(qint16 slotCode, qint16 moduleType, double statusWord, int firstHartChannel = 1);

}  // namespace KivSupport_230
