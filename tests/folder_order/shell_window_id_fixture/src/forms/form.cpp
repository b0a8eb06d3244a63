// Opens two windows by id, the second also opened by the tree.
void a() { openWindow(win::frmOnlyForms); openWindow(win::frmSharedByTwo); }
