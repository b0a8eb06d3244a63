// The views tests' builder of ".960" configuration files, built into the
// point form tests too: their file views are made the same way.
#include "views/config_file_fixture.cpp"  // NOLINT: one definition, shared with the views tests
