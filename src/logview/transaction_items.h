// The Kiv960L's transaction history as its replies carry it (opcode 206):
// the entries of a listing reply, the items of a transaction block and the
// text of each item's value, and the key a chosen transaction is handed on
// by. Every count and length is checked against the bytes received; a reply
// that does not hold what it says is an rt::Error with a clear description.
// Transaction numbers, times and offsets are unsigned: numbers above 32767
// and times after 2038 read as the device means them.
#pragma once

#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace transactionread {

// One transaction of a listing reply.
struct Listed {
  quint16 number = 0;
  quint32 time = 0;  // seconds since 1970-01-01 00:00:00
};

// A listing reply (function 1): its entries and whether another request is needed.
struct ListReply {
  std::vector<Listed> entries;
  bool more = false;
};

// Reads the listing reply of `rxLen` bytes (the whole frame): N at frame
// byte 7, the more flag at 8, entries of number (2) and time (4) from byte
// 21. rt::Error 9 when the entries reach beyond the reply's data.
ListReply listReply(std::span<const std::uint8_t> rx, int rxLen);

// One decoded item of a transaction block.
struct Item {
  int code = 0;
  QString text;
  // A code without a known length: the read ends with this item.
  bool ends = false;
};

// A transaction block (function 2): its whole items in order, the bytes of
// the item stream they took (the next request's offset grows by it), and
// whether the device has more. An item that does not lie wholly in the
// block comes again at the start of the next one.
struct Block {
  std::vector<Item> items;
  int consumed = 0;
  bool more = false;
};

// Reads a transaction block of `rxLen` bytes: n at frame byte 7 (the bytes
// after it: the more flag and the items), the more flag at 8, items from 9.
// rt::Error 9 when n reaches beyond the reply's data.
Block itemBlock(std::span<const std::uint8_t> rx, int rxLen);

// The text of a value of device data-type `code` from its bytes (as many as
// the code's length). Unknown codes and code 19 give "UNSUPPORTED DATA TYPE (code)".
QString itemText(int code, std::span<const std::uint8_t> value);

// A time of the transaction history (seconds since 1970, unsigned) as the
// program shows a date and time: the user's short date, a blank, hh:nn:ss.
QString timeText(quint32 seconds);

// The key a chosen transaction is handed to the viewer by: the set's
// 0-based number, the transaction number and its time, joined by ".".
struct Key {
  int set = 0;
  quint16 number = 0;
  quint32 time = 0;
};
QString keyText(const Key& key);
// The key of a text; none when it is not three such numbers (a set 0 to 255,
// a number 0 to 65535, a time 0 to 4294967295).
std::optional<Key> parseKey(const QString& text);

}  // namespace transactionread
