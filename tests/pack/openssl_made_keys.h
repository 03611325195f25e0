// Keys and signatures made once by the openssl command line (OpenSSL 3.0) on Linux, for the checks that both
// systems' cryptography reads and writes what openssl does:
//   openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out signer.key
//   openssl pkey -in signer.key -pubout -out signer.pub
//   openssl dgst -sha256 -sign signer.key -out message.sig message   (twice: the second has a 31-byte s)
//   openssl ec -in signer.key                                        (the same key as "EC PRIVATE KEY")
//   openssl pkcs8 -topk8 -v2 aes-256-cbc -passout pass:secret -in signer.key
//   openssl ec -pubin -in signer.pub -conv_form compressed -pubout
//   openssl pkey -pubin -in signer.pub -outform DER | sha256sum      (the fingerprint)
// and another P-256 key and a P-384 key, of which only the public keys are kept.
#pragma once

#include <string_view>

namespace tessel::pack::test {

inline constexpr std::string_view kOpensslMessage = "files signed on Linux by openssl\n";

inline constexpr std::string_view kOpensslPrivateKey =
    "-----BEGIN PRIVATE KEY-----\n"
    "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgUakEzSMsX/wpuvZZ\n"
    "6ZOF6BHfOuq/chBSn2dDOFKPxT2hRANCAATmdponsLxAU/kFJbu+hDRbmAP19XWT\n"
    "xr+wLaHDeCMxpP69TRFUbWcPateRrI+9MwRU9x4Zezw9eDHB8qXxHy43\n"
    "-----END PRIVATE KEY-----\n";

inline constexpr std::string_view kOpensslPublicKey =
    "-----BEGIN PUBLIC KEY-----\n"
    "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAE5naaJ7C8QFP5BSW7voQ0W5gD9fV1\n"
    "k8a/sC2hw3gjMaT+vU0RVG1nD2rXkayPvTMEVPceGXs8PXgxwfKl8R8uNw==\n"
    "-----END PUBLIC KEY-----\n";

inline constexpr std::string_view kOpensslEcPrivateKey =
    "-----BEGIN EC PRIVATE KEY-----\n"
    "MHcCAQEEIFGpBM0jLF/8Kbr2WemThegR3zrqv3IQUp9nQzhSj8U9oAoGCCqGSM49\n"
    "AwEHoUQDQgAE5naaJ7C8QFP5BSW7voQ0W5gD9fV1k8a/sC2hw3gjMaT+vU0RVG1n\n"
    "D2rXkayPvTMEVPceGXs8PXgxwfKl8R8uNw==\n"
    "-----END EC PRIVATE KEY-----\n";

inline constexpr std::string_view kOpensslEncryptedKey =
    "-----BEGIN ENCRYPTED PRIVATE KEY-----\n"
    "MIHsMFcGCSqGSIb3DQEFDTBKMCkGCSqGSIb3DQEFDDAcBAjwM7i+LbNJMwICCAAw\n"
    "DAYIKoZIhvcNAgkFADAdBglghkgBZQMEASoEEPE56aPcDPo+n83Y3lb5ZRAEgZBC\n"
    "13HGlJ4hXJa0EzfzMgnUQMf8etWW1R0/SYE/RnLl8qdQnn3HTcVbv4pUbHXMYkwo\n"
    "bk1BIk9/NAhX60uPPwIDmhS4kBbaXoJkLLTP8xL440ekVw9h02cew8Qfto75951f\n"
    "skOePQ9oPlbjOs74oIRBx8vPKbyaWHgTBgag5yTBL0hnnHHs42Gfwakdd280WWA=\n"
    "-----END ENCRYPTED PRIVATE KEY-----\n";

inline constexpr std::string_view kOpensslCompressedPublicKey =
    "-----BEGIN PUBLIC KEY-----\n"
    "MDkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDIgAD5naaJ7C8QFP5BSW7voQ0W5gD9fV1\n"
    "k8a/sC2hw3gjMaQ=\n"
    "-----END PUBLIC KEY-----\n";

inline constexpr std::string_view kOpensslOtherPublicKey =
    "-----BEGIN PUBLIC KEY-----\n"
    "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAEwKB0V2e2wsrOuCTaqZ96qKJTEoyK\n"
    "Xg+yaKq69l6IweZVh3ABHA/llVd60eVsqUDjglSgC5x07V9cqchoXKeknw==\n"
    "-----END PUBLIC KEY-----\n";

inline constexpr std::string_view kOpensslP384PublicKey =
    "-----BEGIN PUBLIC KEY-----\n"
    "MHYwEAYHKoZIzj0CAQYFK4EEACIDYgAEGUSjOXcoyDbTrBri0hDvMxe7ycjqLyNJ\n"
    "i5bCQFpyIrROrutlpJGMQkteo3aXawx4JuEmdNToGBYdKTehFD0N70wUCAeAG0tG\n"
    "Wixs7cylm2PafglueO/cWDBWvOO9Pm1N\n"
    "-----END PUBLIC KEY-----\n";

inline constexpr std::string_view kOpensslSignature(
    "\x30\x46\x02\x21\x00\xa4\xe7\xb0\xc1\x9d\x02\x9c\x0f\x3c\x0e\x21\xda\x7f\x14\x66\x2b\x09\xe5\x22"
    "\x27\x41\xa4\x8d\xb9\xf6\x4c\xbe\x0c\xc1\x5e\x58\x4b\x02\x21\x00\xf9\x9c\x77\x3c\x68\x1a\xf1\xb6"
    "\x3a\xda\x86\xcd\xb9\x02\xc9\x74\x7d\x6f\x71\x1f\xfe\x9c\xa5\xa5\x8a\x0c\x5c\xf1\x7f\xb6\xd6\x26",
    72);

// r of 32 bytes whose first bit is clear (no sign byte), s of 31 bytes.
inline constexpr std::string_view kOpensslShortSignature(
    "\x30\x43\x02\x20\x18\x1a\x1d\xdb\x43\xfd\x97\x60\xc6\x4a\xad\xcf\x4f\xb0\x32\xc1\x53\x03\x24\xf0"
    "\x84\x0f\xe7\xfe\x68\x13\x6c\x33\xc1\xc0\xfc\x44\x02\x1f\x21\x34\x69\x20\x15\x33\x0e\x34\xdb\xf3"
    "\xa6\xc9\xce\xee\x96\xed\x9d\xb1\x89\x39\xf1\x68\xe2\xe7\x01\x96\xc8\xfc\x28\x30\xab",
    69);

inline constexpr std::string_view kOpensslFingerprint =
    "SHA256:014b875b0490f02241af96c023113b4cb0b782216db0dc3890a5d40a692f1976";

}  // namespace tessel::pack::test
