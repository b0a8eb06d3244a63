// Opens frmSharedByTwo, the id that the forms folder opens too.
void b() { openWindow(win::frmSharedByTwo); }
