// The program's command line as the start-up reads it: "/MULTI" anywhere
// allows a second instance; the text is cut at every "/" into the directive
// list (element 0 is the text before the first "/"); the first element that
// begins with "LOGIN" gives the login's user ID and password.
#pragma once

#include <QString>
#include <QStringList>

namespace CommandLine {

// True when the upper-cased command line holds "/MULTI" anywhere.
bool allowsSecondInstance(const QString& commandLine);

// The directive list: empty when the command line is empty or holds no "/".
QStringList directives(const QString& commandLine);

struct LoginDirective {
  QString userId;
  QString password;
};

// The user ID and password of the first LOGIN directive (fields 1 and 2
// after ":", trimmed; empty when missing or when there is no LOGIN directive).
LoginDirective loginDirective(const QStringList& directives);

// The command line of this process as typed: its arguments after the
// program's name, joined by blanks.
QString ofThisProcess(const QStringList& arguments);

}  // namespace CommandLine
