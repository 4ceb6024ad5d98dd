/*
 * Seals bytes under a key text, opens them again, and makes random key texts. Sealing draws a salt
 * and nonce, derives the cipher key from the key text and salt, and writes header, cipher text and
 * tag into one buffer; opening reads the salt and nonce back from the header and repeats the
 * derivation. Both directions take their sizes and offsets from the same constants, so a change to
 * these also shuts out data sealed earlier. Nothing is kept between calls, and failures come back
 * as null results.
 */
#include "Toolbelt/TGEncryption.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <array>
#include <memory>

namespace {

constexpr char kMagic[] = { 'T', 'G', 'E', '1' };
constexpr int kMagicSize = 4;
constexpr int kSaltSize = 16;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;
constexpr int kHeaderSize = kMagicSize + kSaltSize + kNonceSize;
constexpr int kKeySize = 32;
// Mixed into the derived key, so changing this text makes data sealed earlier impossible to open.
constexpr char kInfo[] = "TGEncryption AES-256-GCM";

struct CipherContextFree
{
    void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// Wipes the derived key when it goes out of scope, whatever path is taken.
struct DerivedKey
{
    std::array<unsigned char, kKeySize> bytes {};
    ~DerivedKey() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

// Derives the cipher key by HKDF from the UTF-8 key text and the kSaltSize bytes at salt. The
// UTF-8 copy is wiped on each way out.
bool deriveKey(const QString &key, const unsigned char *salt, DerivedKey &out)
{
    QByteArray secret = key.toUtf8();
    EVP_KDF *kdf = EVP_KDF_fetch(nullptr, "HKDF", nullptr);
    if (!kdf) {
        OPENSSL_cleanse(secret.data(), secret.size());
        return false;
    }
    EVP_KDF_CTX *context = EVP_KDF_CTX_new(kdf);
    // The context holds its own reference to the algorithm, so this one can go at once.
    EVP_KDF_free(kdf);
    if (!context) {
        OPENSSL_cleanse(secret.data(), secret.size());
        return false;
    }
    char digest[] = "SHA256";
    // The parameters only point at secret, so it must not be wiped before the derivation has run.
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, secret.data(), size_t(secret.size())),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, const_cast<unsigned char *>(salt), kSaltSize),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, const_cast<char *>(kInfo), sizeof(kInfo) - 1),
        OSSL_PARAM_construct_end(),
    };
    const bool ok = EVP_KDF_derive(context, out.bytes.data(), out.bytes.size(), params) == 1;
    EVP_KDF_CTX_free(context);
    OPENSSL_cleanse(secret.data(), secret.size());
    return ok;
}

const unsigned char *bytes(const QByteArray &data, int offset = 0)
{
    return reinterpret_cast<const unsigned char *>(data.constData()) + offset;
}

unsigned char *bytes(QByteArray &data, int offset = 0)
{
    return reinterpret_cast<unsigned char *>(data.data()) + offset;
}

} // namespace

QByteArray TGEncryption::encryptDataUsingKey(const QByteArray &data, const QString &key)
{
    // The limit of 1073741824 bytes keeps the length within the int that OpenSSL takes.
    if (key.isEmpty() || data.size() > (1 << 30))
        return {};

    QByteArray out(kHeaderSize + data.size() + kTagSize, Qt::Uninitialized);
    std::copy(kMagic, kMagic + kMagicSize, out.data());
    // One call fills the salt (offsets 4 to 19) and the nonce (20 to 31), as they lie side by
    // side.
    if (RAND_bytes(bytes(out, kMagicSize), kSaltSize + kNonceSize) != 1)
        return {};

    DerivedKey derived;
    if (!deriveKey(key, bytes(out, kMagicSize), derived))
        return {};

    CipherContext context(EVP_CIPHER_CTX_new());
    int length = 0;
    // The order matters: cipher, nonce length, then key and nonce, and last the header, which with
    // no output buffer is authenticated but not enciphered.
    if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) != 1
        || EVP_EncryptInit_ex(context.get(), nullptr, nullptr, derived.bytes.data(), bytes(out, kMagicSize + kSaltSize))
            != 1
        || EVP_EncryptUpdate(context.get(), nullptr, &length, bytes(out), kHeaderSize) != 1)
        return {};

    int written = 0;
    if (!data.isEmpty()) {
        if (EVP_EncryptUpdate(context.get(), bytes(out, kHeaderSize), &length, bytes(data), int(data.size())) != 1)
            return {};
        written = length;
    }
    if (EVP_EncryptFinal_ex(context.get(), bytes(out, kHeaderSize + written), &length) != 1)
        return {};
    written += length;
    if (written != data.size()
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, bytes(out, kHeaderSize + written)) != 1)
        return {};
    return out;
}

QByteArray TGEncryption::decryptDataUsingKey(const QByteArray &data, const QString &key)
{
    // The shortest message is 32 + 16 = 48 bytes. Checking the length first also keeps the
    // comparison with kMagic inside the data.
    if (key.isEmpty() || data.size() < kHeaderSize + kTagSize
        || !std::equal(kMagic, kMagic + kMagicSize, data.constData()))
        return {};

    const int textSize = int(data.size()) - kHeaderSize - kTagSize;
    DerivedKey derived;
    if (!deriveKey(key, bytes(data, kMagicSize), derived))
        return {};

    CipherContext context(EVP_CIPHER_CTX_new());
    int length = 0;
    if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) != 1
        || EVP_DecryptInit_ex(
               context.get(), nullptr, nullptr, derived.bytes.data(), bytes(data, kMagicSize + kSaltSize))
            != 1
        || EVP_DecryptUpdate(context.get(), nullptr, &length, bytes(data), kHeaderSize) != 1)
        return {};

    // A plain text buffer of at least one byte, so that an empty message still gives a
    // non-null result; it is wiped whenever the message turns out not to be authentic.
    QByteArray plain(qMax(textSize, 1), Qt::Uninitialized);
    int written = 0;
    bool ok = true;
    if (textSize > 0) {
        ok = EVP_DecryptUpdate(context.get(), bytes(plain), &length, bytes(data, kHeaderSize), textSize) == 1;
        written = length;
    }
    QByteArray tag = data.right(kTagSize);
    ok = ok && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, bytes(tag)) == 1;
    // The tag must be set before this step, which compares it; until it succeeds the bytes in
    // plain are unproven and must not be returned.
    ok = ok && EVP_DecryptFinal_ex(context.get(), bytes(plain, written), &length) == 1;
    if (!ok) {
        OPENSSL_cleanse(plain.data(), plain.size());
        return {};
    }
    plain.truncate(written + length);
    return plain;
}

QString TGEncryption::randomKey(int length)
{
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr int alphabetSize = sizeof(alphabet) - 1; // 62
    // 256 % 62 is 8, so limit is 248 and bytes 248 to 255 are dropped; otherwise the first eight
    // letters would turn up five times in 256 rather than four.
    constexpr int limit = 256 - 256 % alphabetSize; // rejection keeps every letter equally likely
    if (length <= 0)
        return {};

    QString key;
    key.reserve(length);
    unsigned char buffer[64];
    // Rejected bytes may call for further rounds; the cap ends the loop, and a key still short by
    // then gives a null string.
    for (int rounds = 0; key.size() < length && rounds < 1000; ++rounds) {
        if (RAND_bytes(buffer, sizeof buffer) != 1)
            return {};
        for (unsigned char byte : buffer) {
            if (byte < limit && key.size() < length)
                key.append(QLatin1Char(alphabet[byte % alphabetSize]));
        }
    }
    OPENSSL_cleanse(buffer, sizeof buffer);
    return key.size() == length ? key : QString();
}
