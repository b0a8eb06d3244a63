#pragma once
// Odrel's decision: whether the installation must also install the data-access
// components, from the file version of their ADO library, reported in the
// installer property INSTALL_MDAC. The two actions differ only in the newest
// version that still needs the install.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "installer/session.h"
#include "installer/version.h"

namespace installer::odrel {

// What the file version resource of a file gave.
struct FileVersion {
  enum class State { Read, NoFile, NoResource, Unreadable } state = State::NoFile;
  Version version;  // when Read: the first two of the four version numbers
};

// Reads the file version of the file at `path`.
using FileVersionSource = std::function<FileVersion(const std::string& path)>;

// The ADO library below the program-files folder.
inline constexpr const char* kAdoLibrary = "\\Common Files\\System\\ado\\msado15.dll";

// The path checked, below the program-files folder; none when no such folder
// is known (unset or empty): the check never falls back on a relative path.
std::optional<std::string> adoLibraryPath(const std::optional<std::string>& programFiles);

// The first version that no longer needs the install: 2.61 for the 2.6 SP1
// action, 2.70 for the 7 action.
inline constexpr Version kFirstCurrent26SP1{2, 61};
inline constexpr Version kFirstCurrent7{2, 70};

// Runs the check: an older version sets INSTALL_MDAC to "1" and then switches
// run mode 7 on; a current one, or a version resource that cannot be read,
// sets it to no value; no file or no version resource leaves it untouched.
// The installer's results are not checked. Returns 0, always.
unsigned checkDataAccess(Session& session, const std::optional<std::string>& programFiles,
                         const FileVersionSource& readVersion, Version firstCurrent);

}  // namespace installer::odrel
