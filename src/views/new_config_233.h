// The writer of new configuration files of the 233 family (MX233, MX234 and
// the 2570FC): the choices of the new configuration file form it works from,
// and the run that builds the file from the family's template "Dflt233.960".
#pragma once

#include <QString>

#include "views/new_config_state.h"

// The I/O layouts the form offers for the family.
enum class IoLayout233 { FourPointNoIo, SixPointNoIo, FourPointWithIo, SixPointWithIo };

// What the 233-family writer reads of the form.
struct NewConfig233Choice {
  int deviceOption = 3;  // 3 MX233 (2570FC under application identity 1), 4 MX234
  IoLayout233 layout = IoLayout233::FourPointNoIo;
  // The channels of the 6-point configurable I/O, one option of each pair
  // (used with SixPointWithIo only).
  bool optAI1 = true, optDI1 = false;
  bool optAI2 = true, optDI2 = false;
  bool optAO1 = true, optDO1 = false;
  bool optPI1 = true, optDI3 = false;
  bool optPI2 = true, optDI4 = false;
  QString pids = QStringLiteral("0");      // "Number of PIDs"
  QString fsts = QStringLiteral("0");      // "Number of FSTs"
  QString stations = QStringLiteral("0");  // "Number of Stations"
  QString standardHistory = QStringLiteral("15");
  QString extendedHistory = QStringLiteral("4");
};

// The family's template file: "Dflt233.960" in the folder of the program's databases.
QString Dflt233TemplatePath();

// Writes a new configuration file of the 233 family at `path` from the
// template. The file is built under a temporary name beside `path` and put
// in its place only when complete: after a failure (reported to the user)
// nothing is left and whatever was at `path` stays. `gAppTypeId()` 1 makes the
// 2570FC. Returns true when the file was written.
bool CreateConfigFile_233(const QString& path, const NewConfig233Choice& choice, NewConfigState& state);
