// modAes: the AES-128 cipher of the long (enhanced security) logons, on the
// cryptographic library's cipher (never cipher code of our own). It
// unwraps the session key that the device sends (AES key unwrap under the
// key-encryption key shared with the device) and encrypts the password digest
// under that key in cipher block chaining mode. The module keeps no state:
// every operation returns a new array and leaves its arguments unchanged.
//
// Bytes are QByteArray; a block is 16 bytes, taken in and handed out as the
// byte sequence it is.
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

// The AES-128 cipher and inverse cipher of one block (bytes 0 to 15 of block
// and key are read), from the cryptographic library.
QByteArray EncryptBlock(const QByteArray& block, const QByteArray& key);
QByteArray DecryptBlock(const QByteArray& block, const QByteArray& key);

// Byte `index` (0 to 15) of the key-encryption key, read from the settings on
// every call; 9 for another index, 5 when the setting is malformed.
quint8 KekByte(int index);

}  // namespace modAes
