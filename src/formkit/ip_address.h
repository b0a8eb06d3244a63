// IP addresses as the flagship group keeps them (the Modbus master's
// targets on a network port, the data logger module's addresses): the
// device keeps each as a 32-bit number whose most
// significant byte is the first dotted group; the screen shows the dotted
// text, 0 as the empty text.
#pragma once

#include <QString>
#include <optional>

// The message of an address that is not four groups of 0 to 255.
QString ipAddressFormatMessage();

// The address value of a dotted text: the empty text (blanks around it
// aside) is 0; otherwise exactly four groups of one to three digits, each 0
// to 255. Anything else (a missing or extra group, a group of 256 or more,
// a sign, a blank inside) is no address: nullopt, never a wrapped or
// completed value.
std::optional<quint32> Dotted2LongIP(const QString& dotted);

// The dotted text of an address value, first group the most significant
// byte; 0 gives the empty text. A value outside 0 to 4294967295 (or not a
// whole number) gives the empty text as well.
QString LongIP2Dotted(double value);
