// The program's databases for tests: the pristine set the build made (which
// nothing but the build writes: running the program changes the copies beside
// it, never these), fresh copies of them in a temporary folder for tests that
// change them, and what is needed to build them anew (the tool and its sources).
#pragma once

#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testdb {

// The database file names the build makes.
QStringList builtDatabaseNames();

// The folder of the pristine built databases. Tests read them here or copy
// them; a test never writes to them nor opens them as the program's databases.
QString builtDatabaseDir();

// Full path of one pristine built database, e.g. builtDatabase("kiv.mdb").
QString builtDatabase(const QString& name);

// A folder of fresh copies of the built databases that this test process
// owns, made at the first call and removed when the process ends: for tests
// that open the databases as the program's own without a folder of their own.
QString processDatabaseDir();

// Copies the built databases into `folder` (which must exist) and returns
// false when one of them is missing or cannot be copied. Tests that write to
// a database work on such a copy, never on the build's own files.
bool copyBuiltDatabases(const QString& folder);

// Copies the built databases into `folder` (a test's temporary folder, which
// must exist) and opens the copies as the program's own databases.
::testing::AssertionResult openDatabaseCopies(const QTemporaryDir& folder);

// The rows a query gives on a database file (opened read-only), each row as
// the texts of its columns.
QList<QStringList> rows(const QString& file, const QString& sql);

// The build tool and the sources it reads.
QString mkdbProgram();
QString schemaDir();
QString dictionaryDir();

}  // namespace testdb
