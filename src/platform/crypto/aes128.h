// AES-128 from the system's cryptographic library: one block each way, CBC
// encryption of whole blocks and the standard key unwrap. No cipher code of
// our own: these are thin, stateless wrappers that hand back new arrays.
//
// Keys and blocks are exactly 16 bytes; callers check lengths and report
// their own errors. A failure of the library itself is rt::Error 5.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace crypto {

// The cipher of one 16-byte block under a 16-byte key, and its inverse.
QByteArray aes128EncryptBlock(const QByteArray& block, const QByteArray& key);
QByteArray aes128DecryptBlock(const QByteArray& block, const QByteArray& key);

// CBC encryption of `plain` (a whole number of 16-byte blocks) under `key`
// with the 16-byte initial vector `iv`; no padding is added and the vector is
// not put in front of the result.
QByteArray aes128EncryptCbc(const QByteArray& plain, const QByteArray& key, const QByteArray& iv);

// The key data wrapped in `wrapped` (a multiple of 8 bytes, at least 24)
// under the key-encryption key `kek`, with the standard's integrity check;
// nothing when the check fails (a damaged reply or another key).
std::optional<QByteArray> aes128KeyUnwrap(const QByteArray& wrapped, const QByteArray& kek);

// The version of the cryptographic library the program runs with, e.g. "3.0.15".
QString libraryVersion();

}  // namespace crypto
