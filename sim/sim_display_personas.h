// The flagship device whose user displays are whole display images, as the
// program's display writer makes them: "960-user-displays" holds as display
// 1 a display of the first analog input's tag and units, and as display 2
// one shown for a point of the analog inputs chosen in the window;
// "960-stepping-displays" is the same device whose analog inputs' live
// values move on every parameter read. The "admin-" personas (types 6, 11, 15, 8 on 2.12 and 10) hold displays of the
// user's own, a user program's display and empty slots, and report their
// display flash. The "-program-displays" personas (types 6, 11, 15 and a
// 237 on 1.40) run a user program in slot 0 that defines a point type of its
// own and owns display 1 ("Pump Status"), a whole image of that point.
#pragma once

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

#include "sim_personas.h"

namespace kivsim {

// The two display images, for tests that compare what the program read.
QByteArray inputsDisplayImage();
QByteArray inputPointDisplayImage();

std::vector<std::pair<QString, Persona>> userDisplayPersonas();

}  // namespace kivsim
