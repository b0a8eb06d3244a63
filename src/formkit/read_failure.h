// The form's own record of a failed read of its point, kept on the form as
// properties: whether the read under way is the form's opening (a failure
// then leaves it unshown), and whether a failed read has been said (the
// reads that fail after it, as the scan's ticks, say nothing more until one
// succeeds); and whether a window shows a failed read as marks instead.
#pragma once

namespace FormFuncs {

inline constexpr char kReadOpening[] = "vantrelReadOpening";
inline constexpr char kReadFailureSaid[] = "vantrelReadFailureSaid";
// Set by a window that shows the read-failure mark in the boxes of a point
// it could not read, and says so itself (the network window's module tab):
// it opens all the same.
inline constexpr char kShowsFailedRead[] = "vantrelShowsFailedRead";

}  // namespace FormFuncs
