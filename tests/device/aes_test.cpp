// modAes: the block cipher and inverse against the standard's published
// examples, CBC encryption with the fixed initial
// vector, the session-key unwrap with its integrity check, and the security
// settings that hold the key-encryption key and the vector's byte.
#include <gtest/gtest.h>

#include "app/settings.h"
#include "device/mod_aes.h"
#include "runtime/error.h"

#include <functional>

namespace {

QByteArray hex(const char* digits) { return QByteArray::fromHex(digits); }

// A deep copy, so that a change made through shared data would show.
QByteArray copyOf(const QByteArray& b) { return QByteArray(b.constData(), b.size()); }

rt::Error errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const rt::Error& e) {
    return e;
  }
  ADD_FAILURE() << "no rt::Error was raised";
  return rt::Error(0, QStringLiteral("none"));
}

// Key wrap with two 64-bit halves, written from the standard's wrap process,
// to make replies under any key-encryption key.
QByteArray wrap(const QByteArray& keyData, const QByteArray& kek) {
  QByteArray a(8, char(0xA6));
  QByteArray r[3] = {{}, keyData.left(8), keyData.mid(8, 8)};
  for (int j = 0; j <= 5; ++j) {
    for (int i = 1; i <= 2; ++i) {
      const QByteArray b = modAes::EncryptBlock(a + r[i], kek);
      a = b.left(8);
      a[7] = char(quint8(a[7]) ^ (2 * j + i));
      r[i] = b.mid(8, 8);
    }
  }
  return a + r[1] + r[2];
}

const QByteArray kRfcKek = hex("000102030405060708090A0B0C0D0E0F");
const QByteArray kRfcKeyData = hex("00112233445566778899AABBCCDDEEFF");
const QByteArray kRfcWrapped = hex("1FA68B0A8112B447AEF34BD8FB5A7B829D3E862371D2CFE5");

class AesTest : public ::testing::Test {
 protected:
  void SetUp() override { clearSettings(); }
  void TearDown() override { clearSettings(); }
  static void clearSettings() {
    app::deleteSetting(QLatin1String(modAes::kSettingsSection), QLatin1String(modAes::kKekKey));
    app::deleteSetting(QLatin1String(modAes::kSettingsSection), QLatin1String(modAes::kIvByteKey));
  }
  static void setKek(const QString& v) {
    app::saveSetting(QLatin1String(modAes::kSettingsSection), QLatin1String(modAes::kKekKey), v);
  }
  static void setIvByte(const QString& v) {
    app::saveSetting(QLatin1String(modAes::kSettingsSection), QLatin1String(modAes::kIvByteKey), v);
  }
};

}  // namespace

TEST(AesBlock, KnownAnswersBothWays) {
  struct Case { const char* key; const char* plain; const char* cipher; };
  const Case cases[] = {
      {"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff", "69c4e0d86a7b0430d8cdb78070b4c55a"},
      {"2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734", "3925841d02dc09fbdc118597196a0b32"},
      // The electronic-codebook examples of the block-cipher modes recommendation.
      {"2b7e151628aed2a6abf7158809cf4f3c", "6bc1bee22e409f96e93d7e117393172a", "3ad77bb40d7a3660a89ecaf32466ef97"},
      {"2b7e151628aed2a6abf7158809cf4f3c", "30c81c46a35ce411e5fbc1191a0a52ef", "43b1cd7f598ece23881b00e3ed030688"},
  };
  for (const Case& c : cases) {
    const QByteArray key = hex(c.key), plain = hex(c.plain), cipher = hex(c.cipher);
    const QByteArray keyBefore = copyOf(key), plainBefore = copyOf(plain), cipherBefore = copyOf(cipher);
    EXPECT_EQ(modAes::EncryptBlock(plain, key), cipher) << c.plain;
    EXPECT_EQ(modAes::DecryptBlock(cipher, key), plain) << c.cipher;
    EXPECT_EQ(key, keyBefore);
    EXPECT_EQ(plain, plainBefore);
    EXPECT_EQ(cipher, cipherBefore);
  }
  const QByteArray key = hex(cases[0].key);
  EXPECT_EQ(errorOf([&] { modAes::EncryptBlock(QByteArray(15, '\0'), key); }).number(), rt::kSubscriptOutOfRange);
  EXPECT_EQ(errorOf([&] { modAes::DecryptBlock(QByteArray(16, '\0'), key.left(8)); }).number(),
            rt::kSubscriptOutOfRange);
}

TEST_F(AesTest, CbcReproducesTheModesExampleWithEveryVectorByte) {
  // The recommendation's CBC example uses the vector 000102...0f; ours repeats
  // one byte. Folding the difference into the first plain block gives the
  // same first cipher input, so all four published cipher blocks must follow.
  const QByteArray key = hex("2b7e151628aed2a6abf7158809cf4f3c");
  const QByteArray publishedIv = hex("000102030405060708090a0b0c0d0e0f");
  const QByteArray plain = hex(
      "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
      "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
  const QByteArray cipher = hex(
      "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
      "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7");
  struct Case { const char* setting; quint8 ivByte; };
  for (Case c : {Case{nullptr, 0x00}, Case{"00", 0x00}, Case{"a5", 0xa5}, Case{"FF", 0xff}, Case{"3C", 0x3c}}) {
    if (c.setting) setIvByte(QLatin1String(c.setting));
    QByteArray adjusted = plain;
    for (int i = 0; i < 16; ++i) adjusted[i] = char(quint8(plain[i]) ^ quint8(publishedIv[i]) ^ c.ivByte);
    EXPECT_EQ(modAes::EncryptCbc(adjusted, 64, key).toHex(), cipher.toHex()) << (c.setting ? c.setting : "default");
  }
}

TEST_F(AesTest, CbcChainsBlocksFromTheRepeatedVectorByte) {
  const QByteArray key = hex("000102030405060708090a0b0c0d0e0f");
  QByteArray plain(32, '\0');
  for (int i = 0; i < 32; ++i) plain[i] = char(0x30 + 7 * i);
  for (quint8 ivByte : {quint8(0x00), quint8(0x5a)}) {
    setIvByte(QString::number(ivByte, 16).rightJustified(2, QLatin1Char('0')));
    const QByteArray iv(16, char(ivByte));
    QByteArray p0 = plain.left(16), p1 = plain.mid(16, 16);
    for (int i = 0; i < 16; ++i) p0[i] = char(quint8(p0[i]) ^ quint8(iv[i]));
    const QByteArray c0 = modAes::EncryptBlock(p0, key);
    for (int i = 0; i < 16; ++i) p1[i] = char(quint8(p1[i]) ^ quint8(c0[i]));
    const QByteArray c1 = modAes::EncryptBlock(p1, key);
    EXPECT_EQ(modAes::EncryptCbc(plain, 32, key), c0 + c1) << int(ivByte);
  }
}

TEST_F(AesTest, CbcLengths) {
  const QByteArray key = hex("000102030405060708090a0b0c0d0e0f");
  QByteArray plain(256, '\0');
  for (int i = 0; i < 256; ++i) plain[i] = char(i);
  const QByteArray plainBefore = copyOf(plain), keyBefore = copyOf(key);

  // Lengths the chaining does not encrypt give that many zero bytes.
  for (int length : {0, 16, 31, 33, 40, 241}) {
    EXPECT_EQ(modAes::EncryptCbc(plain, length, key), QByteArray(length, '\0')) << length;
    EXPECT_EQ(modAes::EncryptCbc(QByteArray(), length, key), QByteArray(length, '\0')) << length;
  }
  // Whole blocks from 2 to 15: each block is the cipher of its plain block
  // XOR the cipher block before it; bytes past the length are not read.
  for (int length : {32, 48, 240}) {
    const QByteArray result = modAes::EncryptCbc(plain, length, key);
    ASSERT_EQ(result.size(), length);
    EXPECT_EQ(result, modAes::EncryptCbc(plain.left(length), length, key));
    for (int offset = 16; offset < length; offset += 16) {
      QByteArray input = plain.mid(offset, 16);
      for (int i = 0; i < 16; ++i) input[i] = char(quint8(input[i]) ^ quint8(result[offset - 16 + i]));
      EXPECT_EQ(result.mid(offset, 16), modAes::EncryptBlock(input, key)) << length << " at " << offset;
    }
    EXPECT_EQ(modAes::EncryptCbc(plain, length, key + hex("ee")), result) << "key bytes past 16 are not read";
  }
  // The same arguments give the same result and are left as they were.
  EXPECT_EQ(modAes::EncryptCbc(plain, 64, key), modAes::EncryptCbc(plain, 64, key));
  EXPECT_EQ(plain, plainBefore);
  EXPECT_EQ(key, keyBefore);

  EXPECT_EQ(errorOf([&] { modAes::EncryptCbc(plain, 256, key); }).number(), rt::kOverflow);
  EXPECT_EQ(errorOf([&] { modAes::EncryptCbc(plain.left(20), 256, key); }).number(), rt::kOverflow);
  EXPECT_EQ(errorOf([&] { modAes::EncryptCbc(plain.left(20), 32, key); }).number(), rt::kSubscriptOutOfRange);
  EXPECT_EQ(errorOf([&] { modAes::EncryptCbc(plain, 32, key.left(15)); }).number(), rt::kSubscriptOutOfRange);
  EXPECT_EQ(errorOf([&] { modAes::EncryptCbc(plain, -16, key); }).number(), rt::kInvalidArgument);
}

TEST_F(AesTest, MalformedVectorByteSettingIsRefused) {
  const QByteArray key = hex("000102030405060708090a0b0c0d0e0f");
  const QByteArray plain(32, 'x');
  for (const char* value : {"", "0", "000", "G0", "-1", "0x", " 0"}) {
    setIvByte(QLatin1String(value));
    const rt::Error e = errorOf([&] { modAes::EncryptCbc(plain, 32, key); });
    EXPECT_EQ(e.number(), rt::kInvalidArgument) << '"' << value << '"';
    EXPECT_EQ(e.description(), QStringLiteral("The security setting CbcIvByte is not 2 hexadecimal digits."));
  }
}

TEST_F(AesTest, SessionKeyUnwrapsUnderTheDefaultKek) {
  // The default key-encryption key is the key-wrap standard's sample key, so
  // its 128-bit example unwraps without any setting.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(modAes::KekByte(i), quint8(kRfcKek[i])) << i;
  const QByteArray reply = copyOf(kRfcWrapped);
  EXPECT_EQ(modAes::DeriveSessionKey(reply).toHex(), kRfcKeyData.toHex());
  EXPECT_EQ(reply, kRfcWrapped);
  // Bytes past the 24th are not read.
  EXPECT_EQ(modAes::DeriveSessionKey(reply + hex("0102030405")), kRfcKeyData);
  // The test's own wrap makes the standard's example too.
  EXPECT_EQ(wrap(kRfcKeyData, kRfcKek), kRfcWrapped);

  EXPECT_EQ(errorOf([&] { modAes::DeriveSessionKey(reply.left(23)); }).number(), rt::kSubscriptOutOfRange);
  for (int i : {-1, 16}) EXPECT_EQ(errorOf([&] { modAes::KekByte(i); }).number(), rt::kSubscriptOutOfRange) << i;
}

TEST_F(AesTest, DamagedReplyIsRefused) {
  for (int position : {0, 7, 8, 15, 16, 23}) {
    QByteArray reply = kRfcWrapped;
    reply[position] = char(quint8(reply[position]) ^ 0x01);
    const rt::Error e = errorOf([&] { modAes::DeriveSessionKey(reply); });
    EXPECT_EQ(e.number(), rt::kInvalidArgument) << position;
    EXPECT_EQ(e.description(), QStringLiteral("The device's session key did not unwrap correctly.")) << position;
  }
}

TEST_F(AesTest, KekIsTakenFromTheSettings) {
  const QString setting = QStringLiteral("f0e1d2c3b4a5968778695A4B3C2D1E0F");
  const QByteArray kek = hex("f0e1d2c3b4a5968778695a4b3c2d1e0f");
  const QByteArray keyData = hex("8899aabbccddeeff0011223344556677");
  const QByteArray reply = wrap(keyData, kek);

  // Under the default key the reply does not unwrap.
  EXPECT_EQ(errorOf([&] { modAes::DeriveSessionKey(reply); }).number(), rt::kInvalidArgument);

  setKek(setting);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(modAes::KekByte(i), quint8(kek[i])) << i;
  EXPECT_EQ(modAes::DeriveSessionKey(reply), keyData);
  EXPECT_EQ(errorOf([&] { modAes::DeriveSessionKey(kRfcWrapped); }).number(), rt::kInvalidArgument);
}

TEST_F(AesTest, MalformedKekSettingIsRefusedWithoutShowingIt) {
  for (const char* value : {"", "000102030405060708090A0B0C0D0E", "000102030405060708090A0B0C0D0E0F00",
                            "000102030405060708090A0B0C0D0E0G", "0x0102030405060708090A0B0C0D0E0F",
                            " 00102030405060708090A0B0C0D0E0F", "00-01-02-03-04-05-06-07-08-09-0A"}) {
    setKek(QLatin1String(value));
    for (const rt::Error& e : {errorOf([] { modAes::KekByte(0); }),
                               errorOf([] { modAes::DeriveSessionKey(kRfcWrapped); })}) {
      EXPECT_EQ(e.number(), rt::kInvalidArgument) << '"' << value << '"';
      EXPECT_EQ(e.description(), QStringLiteral("The security setting SessionKeyKek is not 32 hexadecimal digits."));
    }
  }
}
