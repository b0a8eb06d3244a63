// Reading the program's command line: /MULTI, the directive list and LOGIN.
#include "shell/command_line.h"

namespace CommandLine {

bool allowsSecondInstance(const QString& commandLine) {
  return commandLine.toUpper().contains(QLatin1String("/MULTI"));
}

QStringList directives(const QString& commandLine) {
  if (commandLine.isEmpty() || !commandLine.contains(QLatin1Char('/'))) return {};
  return commandLine.split(QLatin1Char('/'));
}

LoginDirective loginDirective(const QStringList& directives) {
  LoginDirective login;
  for (const QString& element : directives) {
    if (element.left(5).toUpper() != QLatin1String("LOGIN")) continue;
    const QStringList fields = element.split(QLatin1Char(':'));
    if (fields.size() > 1) login.userId = fields[1].trimmed();
    if (fields.size() > 2) login.password = fields[2].trimmed();
    break;
  }
  return login;
}

QString ofThisProcess(const QStringList& arguments) { return arguments.mid(1).join(QLatin1Char(' ')); }

}  // namespace CommandLine
