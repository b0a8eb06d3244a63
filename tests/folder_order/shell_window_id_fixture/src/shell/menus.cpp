// Opens the window of frmShellOwn from the shell's own folder.
void open() { openWindow(win::frmShellOwn); }
