// The point forms of the program: puts each built form into its slot of the
// screen-form registry, so that the tree, the menus and the dispatcher open it.
#pragma once

void registerPointForms();
