/* Lists five window ids once, applying the macro X to each. */
#define VANTREL_SHELL_WINDOWS(X) \
  X(frmShellOwn) \
  X(frmSharedByTwo) \
  X(frmOnlyForms) \
  X(frmOnlyInTheTables) \
  X(frmNamedByNoOne)
