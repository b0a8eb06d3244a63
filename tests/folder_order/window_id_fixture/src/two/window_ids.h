/* Applies X to FRMSHARED, frmShared in other letter case, and frmOnlyTwo. */
#define VANTREL_TWO_WINDOWS(X) \
  X(FRMSHARED) \
  X(frmOnlyTwo)
inline constexpr ui::WindowId frmOnlyOne{"frmOnlyOne"};
