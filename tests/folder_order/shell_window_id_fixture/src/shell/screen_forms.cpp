// Holds one table row, which names its window by id.
constexpr ScreenSlot kShellSlots[] = {{1, win::frmOnlyInTheTables, false, 1}};
