// The program's composition: what the feature folders above the shell put in
// place before the main window starts. The program and the tests that walk
// the whole program call the same functions.
#pragma once

class mdiVantrel;

namespace composition {

// The main window's services, each answered by the feature that owns it (the
// rest keep the shell's defaults), and the FST version reader.
void installProgramServices();

// The feature windows a main window opens through its registries.
void registerFeatureWindows(mdiVantrel& window);

}  // namespace composition
