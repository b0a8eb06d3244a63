// AES-128 wrappers over the cryptographic library's cipher contexts.
#include "crypto/aes128.h"

#include "runtime/error.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <memory>

namespace crypto {
namespace {

constexpr int kBlockSize = 16;

struct CtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

[[noreturn]] void libraryFailure() {
  throw rt::Error(rt::kInvalidArgument, QStringLiteral("The cryptographic library refused the operation."));
}

const unsigned char* bytes(const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); }

void requireLength(const QByteArray& b, qsizetype n) {
  if (b.size() != n) throw rt::Error(rt::kInvalidArgument);
}

Ctx newContext() {
  Ctx ctx(EVP_CIPHER_CTX_new());
  if (!ctx) libraryFailure();
  return ctx;
}

// Runs `in` through a cipher without padding; the output has the input's
// length for the block modes used here.
QByteArray run(const EVP_CIPHER* cipher, bool encrypt, const QByteArray& in, const QByteArray& key,
               const QByteArray* iv) {
  Ctx ctx = newContext();
  if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, bytes(key), iv ? bytes(*iv) : nullptr, encrypt ? 1 : 0) != 1)
    libraryFailure();
  EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
  QByteArray out(in.size() + kBlockSize, '\0');
  int written = 0, last = 0;
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  if (EVP_CipherUpdate(ctx.get(), o, &written, bytes(in), static_cast<int>(in.size())) != 1) libraryFailure();
  if (EVP_CipherFinal_ex(ctx.get(), o + written, &last) != 1) libraryFailure();
  out.resize(written + last);
  return out;
}

}  // namespace

QByteArray aes128EncryptBlock(const QByteArray& block, const QByteArray& key) {
  requireLength(block, kBlockSize);
  requireLength(key, kBlockSize);
  return run(EVP_aes_128_ecb(), true, block, key, nullptr);
}

QByteArray aes128DecryptBlock(const QByteArray& block, const QByteArray& key) {
  requireLength(block, kBlockSize);
  requireLength(key, kBlockSize);
  return run(EVP_aes_128_ecb(), false, block, key, nullptr);
}

QByteArray aes128EncryptCbc(const QByteArray& plain, const QByteArray& key, const QByteArray& iv) {
  requireLength(key, kBlockSize);
  requireLength(iv, kBlockSize);
  if (plain.size() % kBlockSize != 0) throw rt::Error(rt::kInvalidArgument);
  return run(EVP_aes_128_cbc(), true, plain, key, &iv);
}

std::optional<QByteArray> aes128KeyUnwrap(const QByteArray& wrapped, const QByteArray& kek) {
  requireLength(kek, kBlockSize);
  if (wrapped.size() < 24 || wrapped.size() % 8 != 0) throw rt::Error(rt::kInvalidArgument);
  Ctx ctx = newContext();
  EVP_CIPHER_CTX_set_flags(ctx.get(), EVP_CIPHER_CTX_FLAG_WRAP_ALLOW);
  // No vector given: the standard's default initial value is checked.
  if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_128_wrap(), nullptr, bytes(kek), nullptr) != 1) libraryFailure();
  QByteArray out(wrapped.size(), '\0');
  int written = 0;
  if (EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &written, bytes(wrapped),
                        static_cast<int>(wrapped.size())) != 1 ||
      written <= 0)
    return std::nullopt;
  out.resize(written);
  return out;
}

QString libraryVersion() { return QString::fromLatin1(OpenSSL_version(OPENSSL_VERSION_STRING)); }

}  // namespace crypto
