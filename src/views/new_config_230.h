// The writer of new configuration files of the 230 series (the VU237): the
// choices of the new configuration file form it works from, and the run that
// builds the file from the template, the series' default-value tables and
// the dictionary defaults of the newest version.
#pragma once

#include <QString>

#include <array>

#include "views/new_config_state.h"

// What the 230-series writer reads of the form.
struct NewConfig230Choice {
  bool vu237 = true;                          // the VU237 device type option is selected
  QString pids = QStringLiteral("0");         // "Number of PIDs"
  QString meterRuns = QStringLiteral("0");    // "Number of Meter Runs"
  QString standardHistory = QStringLiteral("35");
  QString extendedHistory = QStringLiteral("4");
  // The module type code of each module position (the ItemData of the
  // selected entry of ComboBox_230 0 to 11): 0 CPU, 1 integral sensor,
  // 2 display, 3 spare, 4 the CPU's on-board I/O, 5 to 11 slots 1 to 7.
  std::array<int, 12> moduleTypes{16, 0, 20, 0, 24, 0, 0, 0, 0, 0, 0, 0};
  // The channel option bits of each module position.
  std::array<qint32, 12> slotIoConfig{};
};

// Writes a new 230-series configuration file at `path`. The file is built
// under a temporary name beside `path` and put in its place only when it is
// complete, so a failure or a cancel leaves whatever was at `path` as it
// was. Returns false after a failure (reported to the user); true when the
// file was written, and also when `state.mCancel` was set during the run
// (nothing is then put at `path`). `state.mNumPoints` keeps the counts of
// the file.
bool CreateConfigFile_230(const QString& path, const NewConfig230Choice& choice, NewConfigState& state);

// The low (parameter 4) and high (parameter 5) default of an analog input
// on a module of type `code`; "" where the module gives none and for other
// parameters. The form shows the same defaults.
QString ModuleAiDefault_230(int parameter, int code);
