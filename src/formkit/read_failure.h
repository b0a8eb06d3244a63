// The form's own record of a failed read of its point, kept on the form as
// properties: whether the read under way is the form's opening (a failure
// then leaves it unshown), and whether a failed read has been said (the
// reads that fail after it, as the scan's ticks, say nothing more until one
// succeeds).
#pragma once

namespace FormFuncs {

inline constexpr char kReadOpening[] = "vantrelReadOpening";
inline constexpr char kReadFailureSaid[] = "vantrelReadFailureSaid";

}  // namespace FormFuncs
