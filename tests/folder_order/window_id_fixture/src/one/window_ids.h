/* Applies X to two window ids, frmShared first, then frmOnlyOne. */
#define VANTREL_ONE_WINDOWS(X) \
  X(frmShared) \
  X(frmOnlyOne)
