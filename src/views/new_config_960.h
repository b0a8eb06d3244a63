// The writer of new ".960" configuration files for the 960 series: the
// choices of the new configuration file form it works from, and the run that
// builds the file from the template and the dictionary's defaults.
#pragma once

#include <QString>

#include <array>

#include "views/new_config_settings.h"
#include "views/new_config_state.h"

// One module slot selector: the chosen item's position, text and module code.
struct ModuleSlotChoice {
  int listIndex = 0;  // 0 is "None"
  QString text;
  int itemData = 0;
};

// What the 960-series writer reads of the form.
struct NewConfig960Choice {
  int deviceType = 0;           // the selected device type option: 2, 6 or 7
  int pointsPerModuleMode = 0;  // the selected points per module option 0 to 3, -1 none
  std::array<int, 2> backplanes{};  // ItemData of the chosen expansion count of modes 0 and 1
  std::array<ModuleSlotChoice, 27> moduleSlots{};
  std::array<QString, 7> counts{};  // PIDs, FSTs, stations, orifice, linear, samplers, virtual DOs
};


// Writes a new 960-series configuration file at `path`. The file is built
// under a temporary name beside `path` and put in its place only when it is
// complete, so a failure or a cancel leaves whatever was at `path` as it was.
// Returns false after a failure (reported to the user); true when the file
// was written, and also when `state.mCancel` was set during the run, in
// which case nothing was put at `path`.
bool CreateConfigFile_971(const QString& path, const NewConfig960Choice& choice, NewConfigState& state);
