/*
 * Decides from the ADO library's file version whether INSTALL_MDAC is set, cleared or left alone;
 * the outcome leaves only through the session, since the return value is 0 on every path.
 */
#include "installer/odrel/odrel.h"

namespace installer::odrel {

std::optional<std::string> adoLibraryPath(const std::optional<std::string>& programFiles) {
  if (!programFiles || programFiles->empty()) return std::nullopt;
  return *programFiles + kAdoLibrary;
}

unsigned checkDataAccess(Session& session, const std::optional<std::string>& programFiles,
                         const FileVersionSource& readVersion, Version firstCurrent) {
  const std::optional<std::string> path = adoLibraryPath(programFiles);
  if (!path) return 0;
  const FileVersion found = readVersion(*path);
  switch (found.state) {
    case FileVersion::State::NoFile:
    case FileVersion::State::NoResource:
      return 0;
    case FileVersion::State::Unreadable:
      session.setProperty("INSTALL_MDAC", nullptr);
      return 0;
    case FileVersion::State::Read:
      break;
  }
  // The major number decides before the minor: against 2.70, a found 2.61 asks for the install and
  // 2.70 itself does not.
  if (found.version < firstCurrent) {
    session.setProperty("INSTALL_MDAC", "1");
    session.setMode(kRunModeRebootAtEnd, true);
  } else {
    session.setProperty("INSTALL_MDAC", nullptr);
  }
  return 0;
}

}  // namespace installer::odrel
