// libodrel.so: the installer's entries. This system keeps no version
// resources in its files, so the file version source finds the file or not
// and, where it exists, no version resource in it: the check sets nothing.

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "installer/odrel/odrel.h"

namespace {

using installer::odrel::FileVersion;

FileVersion fileVersionHere(const std::string& path) {
  std::string local = path;
  for (char& c : local)
    if (c == '\\') c = '/';
  struct stat info {};
  if (::stat(local.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {FileVersion::State::NoFile, {}};
  return {FileVersion::State::NoResource, {}};
}

std::optional<std::string> programFilesHere() {
  const char* folder = std::getenv("ProgramFiles");
  if (!folder) return std::nullopt;
  return std::string(folder);
}

unsigned run(installer::Session* session, installer::Version firstCurrent) {
  if (!session) return 0;
  return installer::odrel::checkDataAccess(*session, programFilesHere(), fileVersionHere, firstCurrent);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) unsigned Odrel26SP1(installer::Session* session) {
  return run(session, installer::odrel::kFirstCurrent26SP1);
}

extern "C" __attribute__((visibility("default"))) unsigned Odrel7(installer::Session* session) {
  return run(session, installer::odrel::kFirstCurrent7);
}
