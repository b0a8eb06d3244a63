// The start-up's look at every database the program ships and opens: each
// one that is missing, empty or damaged is named once, with its path and what
// to do, before anything uses it. The program does not go on without those
// it cannot work without (the dictionary, the user database, the template of
// every saved file, the security, display, user-program and login databases);
// the HART catalogue only serves the WirelessHART windows, which then show
// codes rather than names; the converters' look-up databases and the list of
// shipped databases may be missing, and a damaged one is said.
#pragma once

#include <QString>
#include <vector>

namespace DatabaseCheck {

struct Problem {
  QString path;
  QString sentence;  // names the file, what is wrong with it and what to do
  bool fatal = false;
};

// The problems of the databases of `folder`, in the order start-up opens them.
std::vector<Problem> problems(const QString& folder);

}  // namespace DatabaseCheck
