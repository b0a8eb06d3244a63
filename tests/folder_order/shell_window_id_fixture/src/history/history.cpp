// Opens frmOnlyInTheTables, the id that a kShellSlots row also holds.
void c() { openWindow(win::frmOnlyInTheTables); }
