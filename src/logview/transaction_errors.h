// The error report of the transaction history windows: the program's name,
// ".", the window's name, then the error's number, source and description
// on lines of their own, with the critical icon.
#pragma once

#include <QString>

namespace rt {
class Error;
}

namespace transactionerror {

QString reportText(const QString& formName, const rt::Error& e);
void report(const QString& formName, const rt::Error& e);

}  // namespace transactionerror
