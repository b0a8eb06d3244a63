// The program's databases for tests: the ones the build made in the folder of
// the executables, fresh copies of them in a temporary folder for tests that
// change them, and what is needed to build them anew (the tool and its sources).
#pragma once

#include <QString>
#include <QStringList>

namespace testdb {

// The database file names the build makes.
QStringList builtDatabaseNames();

// The folder of the built databases (the folder of the executables).
QString builtDatabaseDir();

// Full path of one built database, e.g. builtDatabase("kiv.mdb").
QString builtDatabase(const QString& name);

// Copies the built databases into `folder` (which must exist) and returns
// false when one of them is missing or cannot be copied. Tests that write to
// a database work on such a copy, never on the build's own files.
bool copyBuiltDatabases(const QString& folder);

// The build tool and the sources it reads.
QString mkdbProgram();
QString schemaDir();
QString dictionaryDir();

}  // namespace testdb
