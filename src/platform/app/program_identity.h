// What tells one build of the program from another: the build identity the
// linker wrote into the running program (a hash of everything linked in), so
// that a file made for this build can be recognised after the program was
// copied or installed elsewhere.
#pragma once

#include <QByteArray>

namespace app {

// The running program's build identity as lower-case hex; empty when the
// program was linked without one.
QByteArray programBuildId();

}  // namespace app
