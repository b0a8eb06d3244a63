// The bound of work on a file from outside: a connection opened with
// fromOutside stops any one statement that takes more of the engine's steps
// than its budget, so that no file (a recursive view, a schema made to
// loop) can keep the program busy for good.
#pragma once

#include <QtGlobal>

namespace db {

class Connection;

// The number of the failure of a statement stopped at its budget (the
// engine's interrupt); its description names the file.
inline constexpr int kErrWorkBudget = 3509;

// Far beyond what reading the largest file the program writes takes, and
// reached by a runaway query within seconds.
inline constexpr qint64 kDefaultWorkBudget = 2'000'000'000;

// Sets the engine's steps one statement may take on the open connection;
// 0 removes the bound.
void setWorkBudget(Connection& connection, qint64 steps);

}  // namespace db
