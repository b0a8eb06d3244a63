// The ".960" file builder of the views tests, built into the tree tests too.
#include "views/config_file_fixture.cpp"
