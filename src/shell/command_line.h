// The program's command line as the start-up reads it. Each directive is one
// argument that begins with "/" and a known keyword ("/TCPIP:10.1.1.9:4000");
// its value after the first ":" is cut at ":" into as many fields as the
// directive has, the last field keeping the rest, so paths and addresses
// that hold ":" can be given ("/SAVE:/home/me/site.960"). "/MULTI" as a
// whole argument allows a second instance; the first LOGIN directive gives
// the login's user ID and password. Arguments that are not directives are
// skipped.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace CommandLine {

struct Directive {
  QString keyword;     // upper-cased ("TCPIP")
  QStringList fields;  // the fields after the keyword, each trimmed of blanks
};

// The number of fields a keyword has (the last keeps the rest of the value);
// 0 for a keyword that is not a directive. MENU's names never hold ":", so
// it has as many fields as its value gives (-1).
int fieldCount(const QString& keyword);

// The arguments of a command-line text: cut at blanks, a double-quoted part
// kept whole ("\"" and "\\" inside quotes stand for '"' and '\'). The
// inverse of ofThisProcess.
QStringList splitArguments(const QString& commandLine);

// The command line of this process: its arguments after the program's name,
// joined by blanks, an argument that holds a blank, a quote or a backslash
// written in double quotes.
QString ofThisProcess(const QStringList& arguments);

// True when one argument is "/MULTI" (any letter case).
bool allowsSecondInstance(const QStringList& arguments);
bool allowsSecondInstance(const QString& commandLine);

// The directives in the order they stand, MULTI and LOGIN among them.
QList<Directive> directives(const QStringList& arguments);
QList<Directive> directives(const QString& commandLine);

struct LoginDirective {
  QString userId;
  QString password;  // a secret: never shown or logged
};

// The user ID and password of the first LOGIN directive (empty when missing).
LoginDirective loginDirective(const QList<Directive>& directives);

// Why a value of the directive cannot be used, naming the directive and the
// value ("The value \"abc\" of the command line's TCPIP directive is not a
// port number (1 to 65535)."); empty when every value it gives is sound.
// Empty fields keep their settings and are not checked.
QString invalidValue(const Directive& directive);

}  // namespace CommandLine
