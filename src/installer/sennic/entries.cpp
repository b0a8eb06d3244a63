// libsennic.so: the installer's entry. This system keeps no registry, so the
// components always read as absent, and a message goes to the standard error.

#include <cstdio>

#include "installer/sennic/sennic.h"

extern "C" __attribute__((visibility("default"))) unsigned CheckForMDAC(installer::Session* session) {
  if (!session) return 0;
  return installer::sennic::checkForDataAccess(
      *session, [] { return std::optional<std::string>(); },
      [](const char* text) { std::fprintf(stderr, "%s\n", text); });
}
