// The program's composition: what the feature folders above the shell put in
// place before the main window starts. The program and the tests that walk
// the whole program call the same functions.
#pragma once

class mdiVantrel;

namespace composition {

// Builds the program's context: every service slot that the folders above
// the shell fill (the tree windows of the views; the link's windows; the
// FST version reader; the meaning of coded values; the display heads of files;
// the PC's serial ports). The main window fills the slots that are its own
// (the directory host, the reconnect, the active child form, the TLP
// selector's host, the program's registry with its dispatcher and menu
// states) when it is made and starts.
void buildProgramContext();

// The feature windows a main window opens through its registries.
void registerFeatureWindows(mdiVantrel& window);

// What the feature folders finish after the event loop has ended: the
// logout and the port of a device view that closed while an exchange waited;
// then the program's shared database connections close.
void endProgram();

}  // namespace composition
