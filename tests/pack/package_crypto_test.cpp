// The system's signature cryptography (OpenSSL on Linux, CNG on Windows) against keys and signatures that the
// openssl command line made: both systems verify what openssl signed and refuse the rest, read its key files,
// give the same fingerprint, and what they make themselves verifies and reads back.
#include <gtest/gtest.h>

#include "openssl_made_keys.h"
#include "pack/package_crypto.h"

namespace tessel::pack::test {
namespace {

constexpr std::string_view kNoPublicKey = "not an ECDSA P-256 public key in PEM";
constexpr std::string_view kNoPrivateKey = "not an unencrypted ECDSA P-256 private key in PEM";

TEST(PackageCrypto, OpensslSignaturesVerifyOnlyForTheirMessageAndKey) {
    EXPECT_TRUE(VerifyMessage(kOpensslPublicKey, kOpensslMessage, kOpensslSignature));
    EXPECT_TRUE(VerifyMessage(kOpensslPublicKey, kOpensslMessage, kOpensslShortSignature));

    std::string tampered(kOpensslMessage);
    tampered[0] ^= 0x01;
    EXPECT_FALSE(VerifyMessage(kOpensslPublicKey, tampered, kOpensslSignature));
    EXPECT_FALSE(VerifyMessage(kOpensslPublicKey, std::string(kOpensslMessage) + "\n", kOpensslSignature));
    EXPECT_FALSE(VerifyMessage(kOpensslOtherPublicKey, kOpensslMessage, kOpensslSignature));
    EXPECT_FALSE(VerifyMessage(kOpensslP384PublicKey, kOpensslMessage, kOpensslSignature));
    EXPECT_FALSE(VerifyMessage(kOpensslPrivateKey, kOpensslMessage, kOpensslSignature));

    std::string flipped(kOpensslSignature);
    flipped[20] ^= 0x01;
    EXPECT_FALSE(VerifyMessage(kOpensslPublicKey, kOpensslMessage, flipped));
}

TEST(PackageCrypto, MalformedSignatureEncodingsAreRefused) {
    const std::string good(kOpensslSignature);
    const std::string cases[] = {
        good + '\0',                                      // a byte after the end
        good.substr(0, good.size() - 1),                  // cut
        std::string("\x30\x81\x46", 3) + good.substr(2),  // a long length form for 70
        "",
        // r and s as 64 raw bytes, what CNG itself takes, is no DER signature.
        good.substr(5, 32) + good.substr(40, 32),
    };
    for (const std::string& bad : cases) {
        EXPECT_FALSE(VerifyMessage(kOpensslPublicKey, kOpensslMessage, bad)) << ::testing::PrintToString(bad);
    }
}

TEST(PackageCrypto, OpensslKeysGiveTheirPublicKeyAndFingerprint) {
    std::string error;
    EXPECT_EQ(PublicKeyFingerprint(kOpensslPublicKey, error), kOpensslFingerprint) << error;
    EXPECT_EQ(PublicKeyOf(kOpensslPrivateKey, error), kOpensslPublicKey) << error;
    EXPECT_EQ(PublicKeyOf(kOpensslEcPrivateKey, error), kOpensslPublicKey) << error;
}

TEST(PackageCrypto, WhatIsNoP256KeyIsRefusedWithWhy) {
    for (const std::string_view notPublic : {kOpensslP384PublicKey, kOpensslPrivateKey, std::string_view("")}) {
        std::string error;
        EXPECT_FALSE(PublicKeyFingerprint(notPublic, error));
        EXPECT_EQ(error, kNoPublicKey);
    }
    for (const std::string_view notPrivate : {kOpensslEncryptedKey, kOpensslPublicKey, std::string_view("x")}) {
        std::string error;
        EXPECT_FALSE(PublicKeyOf(notPrivate, error));
        EXPECT_EQ(error, kNoPrivateKey);
        error.clear();
        EXPECT_FALSE(SignMessage(notPrivate, kOpensslMessage, error));
        EXPECT_EQ(error, kNoPrivateKey);
    }
    // A key file is a few hundred bytes; one padded beyond kMaxKeyFileBytes is not read.
    std::string error;
    const std::string padded = std::string(kMaxKeyFileBytes, '\n') + std::string(kOpensslPublicKey);
    EXPECT_FALSE(PublicKeyFingerprint(padded, error));
    EXPECT_FALSE(VerifyMessage(padded, kOpensslMessage, kOpensslSignature));
}

TEST(PackageCrypto, SignaturesByAnOpensslKeyVerifyWithItsPublicKey) {
    std::string error;
    const std::optional<std::string> signature = SignMessage(kOpensslPrivateKey, "another message", error);
    ASSERT_TRUE(signature) << error;
    EXPECT_TRUE(VerifyMessage(kOpensslPublicKey, "another message", *signature));
    EXPECT_FALSE(VerifyMessage(kOpensslPublicKey, "another messagf", *signature));
    EXPECT_FALSE(VerifyMessage(kOpensslOtherPublicKey, "another message", *signature));
}

TEST(PackageCrypto, NewKeysSignAndReadBackAsOpensslWritesThem) {
    const std::optional<KeyPair> pair = GenerateKeyPair();
    ASSERT_TRUE(pair) << "the system cannot make a P-256 key";
    EXPECT_TRUE(pair->privatePem.starts_with("-----BEGIN PRIVATE KEY-----\n"));
    EXPECT_TRUE(pair->privatePem.ends_with("-----END PRIVATE KEY-----\n"));
    EXPECT_TRUE(pair->publicPem.starts_with("-----BEGIN PUBLIC KEY-----\n"));
    // openssl's PKCS#8 of a P-256 key, 138 bytes, is 184 letters in three lines; its public key two lines.
    EXPECT_EQ(pair->privatePem.size(), kOpensslPrivateKey.size());
    EXPECT_EQ(pair->publicPem.size(), kOpensslPublicKey.size());

    std::string error;
    EXPECT_EQ(PublicKeyOf(pair->privatePem, error), pair->publicPem) << error;
    const std::optional<std::string> fingerprint = PublicKeyFingerprint(pair->publicPem, error);
    ASSERT_TRUE(fingerprint) << error;
    EXPECT_NE(*fingerprint, kOpensslFingerprint);

    const std::optional<std::string> signature = SignMessage(pair->privatePem, kOpensslMessage, error);
    ASSERT_TRUE(signature) << error;
    EXPECT_TRUE(VerifyMessage(pair->publicPem, kOpensslMessage, *signature));
    EXPECT_FALSE(VerifyMessage(kOpensslPublicKey, kOpensslMessage, *signature));

    const std::optional<KeyPair> other = GenerateKeyPair();
    ASSERT_TRUE(other);
    EXPECT_NE(other->privatePem, pair->privatePem);
    EXPECT_FALSE(VerifyMessage(other->publicPem, kOpensslMessage, *signature));
}

}  // namespace
}  // namespace tessel::pack::test
