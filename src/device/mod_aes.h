// modAes: the AES-128 cipher of the long (enhanced security) logons. It
// unwraps the session key that the device sends (AES key unwrap under the
// key-encryption key shared with the device) and encrypts the password digest
// under that key in cipher block chaining mode. The module keeps no state:
// every operation returns a new array and leaves its arguments unchanged.
//
// Bytes are QByteArray. A block or state is 16 bytes, byte i being row i mod 4
// and column i div 4 of the cipher's state, so a block goes in and comes out
// as the byte sequence it is.
//
// Failures are rt::Error: 9 when an array is shorter than what is read,
// 6 when a length is above what the chaining encrypts, 5 for a bad argument,
// a malformed security setting or a session key that does not unwrap.
#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace modAes {

// The settings that must equal the device's: section "Security", key
// "SessionKeyKek" (the key-encryption key, 32 hexadecimal digits) and key
// "CbcIvByte" (the byte repeated in the initial vector, 2 hexadecimal digits).
inline constexpr const char* kSettingsSection = "Security";
inline constexpr const char* kKekKey = "SessionKeyKek";
inline constexpr const char* kIvByteKey = "CbcIvByte";

// --- What the rest of the program uses ---------------------------------------

// Encrypts plain bytes 0 to length-1 with AES-128 in CBC mode under key bytes
// 0 to 15, with the fixed initial vector. The result holds exactly `length`
// bytes: the cipher blocks in order, with no vector in front. A length below
// 32 or not a multiple of 16 encrypts nothing and gives that many zero bytes.
// Fails with 6 for a length above 240 (nothing is encrypted then), 9 when the
// plain bytes are fewer than the length or the key is shorter than 16 bytes,
// 5 for a negative length or a malformed "CbcIvByte" setting.
QByteArray EncryptCbc(const QByteArray& plain, qint32 length, const QByteArray& key);

// The 16-byte session key from bytes 0 to 23 of the device's reply to the
// session-key request (AES key unwrap with two 64-bit halves). A reply that
// does not unwrap to the standard initial value is refused with 5. Fails with
// 9 when the reply is shorter than 24 bytes.
QByteArray DeriveSessionKey(const QByteArray& reply);

// --- The cipher underneath ---------------------------------------------------

// Direction of a transformation: the cipher's, or the inverse cipher's.
inline constexpr qint16 kForward = 0;
inline constexpr qint16 kInverse = 1;

// The AES-128 cipher and inverse cipher of one block (bytes 0 to 15 of block
// and key are read). The inverse is the straightforward inverse cipher, the
// transformations of the cipher undone in reverse order.
QByteArray EncryptBlock(const QByteArray& block, const QByteArray& key);
QByteArray DecryptBlock(const QByteArray& block, const QByteArray& key);

// The 176-byte key schedule of key bytes 0 to 15: round key r (0 to 10) is
// bytes 16r to 16r+15.
QByteArray KeyExpansion(const QByteArray& key);

// The round transformations on a 16-byte state; direction kForward or
// kInverse (any other value fails with 5).
QByteArray SubBytes(const QByteArray& state, qint16 direction);
QByteArray ShiftRows(const QByteArray& state, qint16 direction);
QByteArray MixColumns(const QByteArray& state, qint16 direction);
// The state XOR schedule bytes offset to offset+15.
QByteArray AddRoundKey(const QByteArray& state, const QByteArray& schedule, quint8 offset);

// The constant tables, one entry per lookup.
quint8 SBox(quint8 index);
quint8 InvSBox(quint8 index);
quint8 Mul2(quint8 index);   // index times {02} in the cipher's field
quint8 Mul3(quint8 index);   // times {03}
quint8 Mul9(quint8 index);   // times {09}
quint8 Mul11(quint8 index);  // times {0b}
quint8 Mul13(quint8 index);  // times {0d}
quint8 Mul14(quint8 index);  // times {0e}
// The round constants 01, 02, 04, ..., 36 for index 0 to 9; 9 otherwise.
quint8 Rcon(int index);

// Byte `index` (0 to 15) of the key-encryption key, read from the settings on
// every call; 9 for another index, 5 when the setting is malformed.
quint8 KekByte(int index);

}  // namespace modAes
