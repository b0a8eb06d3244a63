// The rules of the AC I/O module form as plain functions, without a window:
// the texts of the channel mode, the AC power input and the relay status,
// the pages each channel mode shows, the output type behind the three flag
// parameters and the writes that clear a stale flag before a save, and the
// Failure Action gate.
#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

namespace acio {

// The pages of the form, in the order of its tab control.
enum Page : int {
  kDiGeneral = 0,
  kDiAdvanced = 1,
  kDiAlarms = 2,
  kDoGeneral = 3,
  kDoAdvanced = 4,
  kTdoParameters = 5,
  kDoAlarms = 6,
};
constexpr int kPageCount = 7;

// "INPUT" for 0, "OUTPUT" for 1, else the number as read.
QString channelModeText(const QString& raw);
// "AC Power Off" for 0, "AC Power Detected" for 1, else the number as read.
QString powerInText(const QString& raw);

// The relay status of parameter 40: its text and whether it is a fault
// (red, Fault Reset offered).
struct RelayStatus {
  QString text;
  bool fault = false;
};
RelayStatus relayStatus(const QString& raw);

// An output channel (mode 1) shows the output pages, any other mode the input pages.
bool showsOutputPages(const QString& rawMode);
// The page shown after a read: the page chosen when it belongs to the
// channel's kind, else its counterpart of the other kind.
int pageFor(bool outputPages, int chosen);

// The output type options, by their code TDO + 2 x TOG + 4 x MOM.
enum class OutputType { Latched = 0, Tdo = 1, Toggle = 2, TdoToggle = 3, Momentary = 4 };
struct Flags {
  int mom = 0, tog = 0, tdo = 0;
};
int codeOf(const Flags& f);
// The type of a code; any code no type stands for is "Latched".
OutputType outputTypeOf(int code);
Flags flagsOf(OutputType type);
// The time-on box may be edited for Toggle and Momentary only.
bool timeOnEditable(OutputType type);

// The parameters a save must clear before it writes the new flags, in the
// order they are written: a change out of Momentary clears MOM (25); a
// change into Momentary clears TDO (28) and TOG (27) where they were set.
// Nothing for the same code or for Latched.
std::vector<int> staleFlagParameters(const Flags& was, const Flags& now);

// The Failure Action frame: a Kiv960 from "2.10", every PV4400 and Kiv960L.
bool showsFailureAction(qint16 kivType, const QString& protocolVersion);

}  // namespace acio
