/*
 * Builds a small set of test certificates with OpenSSL and stores them as PEM files in a temporary
 * folder. The one instance, made on the first call of shared(), creates two self-signed
 * authorities and a single server key, then four server certificates for that key which differ in
 * validity, host name or issuer. Key and Certificate own the OpenSSL objects while the constructor
 * runs; afterwards only the files remain. If a certificate or a file cannot be made, isValid()
 * stays false, so ask it before using a path.
 */
#include "AcuityTestCertificates.h"

#include <QFile>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace {

struct KeyFree
{
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
struct CertificateFree
{
    void operator()(X509 *certificate) const { X509_free(certificate); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Certificate = std::unique_ptr<X509, CertificateFree>;

// X509_add_ext stores a copy, so the extension made here is freed whether or not adding it worked.
// The position -1 appends it after those already present.
bool addExtension(X509 *certificate, X509V3_CTX *context, int nid, const char *value)
{
    X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, context, nid, value);
    if (!extension)
        return false;
    const bool ok = X509_add_ext(certificate, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return ok;
}

// issuer null: self-signed authority.
Certificate makeCertificate(EVP_PKEY *key, const char *commonName, X509 *issuer, EVP_PKEY *issuerKey,
    long validFromDays, long validUntilDays, const char *subjectAltName)
{
    Certificate certificate(X509_new());
    if (!certificate)
        return {};
    X509 *c = certificate.get();
    unsigned char serial[8];
    RAND_bytes(serial, sizeof serial);
    // Clearing the top bit keeps the serial within eight bytes when encoded: 0xF3 as first byte
    // becomes 0x73, where a set bit would need an extra leading zero to stay positive.
    serial[0] &= 0x7f;
    BIGNUM *number = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(number, X509_get_serialNumber(c));
    BN_free(number);
    // The version counts from zero, so 2 means X.509 v3, the one that allows extensions.
    X509_set_version(c, 2);
    // Offsets are in seconds from now: -1 day becomes -86400, which also tolerates a client clock
    // that runs slightly behind.
    X509_gmtime_adj(X509_getm_notBefore(c), validFromDays * 86400);
    X509_gmtime_adj(X509_getm_notAfter(c), validUntilDays * 86400);
    X509_set_pubkey(c, key);
    X509_NAME *name = X509_get_subject_name(c);
    X509_NAME_add_entry_by_txt(
        name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("Tanager Tests"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(
        name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>(commonName), -1, -1, 0);
    X509_set_issuer_name(c, issuer ? X509_get_subject_name(issuer) : name);

    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The context tells the extension code whose key "hash" digests and from which issuer
    // "keyid:always" takes its identifier. The public key must therefore be set before, and an
    // issuer must already carry the subject key identifier added below.
    X509V3_set_ctx(&context, issuer ? issuer : c, c, nullptr, nullptr, 0);
    bool ok = addExtension(c, &context, NID_subject_key_identifier, "hash");
    if (issuer) {
        ok = ok && addExtension(c, &context, NID_basic_constraints, "critical,CA:FALSE")
            && addExtension(c, &context, NID_key_usage, "critical,digitalSignature,keyEncipherment")
            && addExtension(c, &context, NID_ext_key_usage, "serverAuth")
            && addExtension(c, &context, NID_authority_key_identifier, "keyid:always")
            && addExtension(c, &context, NID_subject_alt_name, subjectAltName);
    } else {
        ok = ok && addExtension(c, &context, NID_basic_constraints, "critical,CA:TRUE")
            && addExtension(c, &context, NID_key_usage, "critical,keyCertSign,cRLSign");
    }
    // Signing comes last because the signature covers the fields and extensions set above; a later
    // change would invalidate it.
    if (!ok || X509_sign(c, issuerKey ? issuerKey : key, EVP_sha256()) <= 0)
        return {};
    return certificate;
}

// A null key writes the certificate alone, as for the authority file. A key is written
// unencrypted, so a server can load it without a password.
bool writePEM(const QString &path, EVP_PKEY *key, X509 *certificate)
{
    BIO *file = BIO_new_file(QFile::encodeName(path).constData(), "w");
    if (!file)
        return false;
    bool ok = true;
    if (key)
        ok = PEM_write_bio_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    ok = ok && PEM_write_bio_X509(file, certificate) == 1;
    BIO_free(file);
    return ok;
}

} // namespace

const AcuityTestCertificates &AcuityTestCertificates::shared()
{
    // The static is constructed once, even if several threads ask at the same time, and its
    // QTemporaryDir removes the folder at normal process exit.
    static const AcuityTestCertificates certificates;
    return certificates;
}

AcuityTestCertificates::AcuityTestCertificates()
{
    if (!m_folder.isValid())
        return;
    Key authorityKey(EVP_EC_gen("P-256"));
    Key strangerKey(EVP_EC_gen("P-256"));
    Key serverKey(EVP_EC_gen("P-256"));
    if (!authorityKey || !strangerKey || !serverKey)
        return;
    const char *localhost = "DNS:localhost,IP:127.0.0.1";
    Certificate authority
        = makeCertificate(authorityKey.get(), "Tanager Test Authority", nullptr, nullptr, -1, 30, nullptr);
    Certificate stranger = makeCertificate(strangerKey.get(), "Stranger Authority", nullptr, nullptr, -1, 30, nullptr);
    if (!authority || !stranger)
        return;
    Certificate server
        = makeCertificate(serverKey.get(), "localhost", authority.get(), authorityKey.get(), -1, 30, localhost);
    // Valid from 30 days ago until yesterday, so only the dates set it apart from the good
    // certificate.
    Certificate expired
        = makeCertificate(serverKey.get(), "localhost", authority.get(), authorityKey.get(), -30, -1, localhost);
    Certificate otherHost = makeCertificate(
        serverKey.get(), "other.invalid", authority.get(), authorityKey.get(), -1, 30, "DNS:other.invalid");
    // Same name and dates as the good certificate, but signed by the stranger, whose own
    // certificate is never written to a file.
    Certificate untrusted
        = makeCertificate(serverKey.get(), "localhost", stranger.get(), strangerKey.get(), -1, 30, localhost);
    if (!server || !expired || !otherHost || !untrusted)
        return;
    m_valid = writePEM(authorityFile(), nullptr, authority.get())
        && writePEM(serverFile(), serverKey.get(), server.get())
        && writePEM(expiredServerFile(), serverKey.get(), expired.get())
        && writePEM(otherHostServerFile(), serverKey.get(), otherHost.get())
        && writePEM(untrustedServerFile(), serverKey.get(), untrusted.get());
}

QString AcuityTestCertificates::authorityFile() const
{
    return m_folder.filePath(QStringLiteral("authority.pem"));
}
QString AcuityTestCertificates::serverFile() const
{
    return m_folder.filePath(QStringLiteral("server.pem"));
}
QString AcuityTestCertificates::expiredServerFile() const
{
    return m_folder.filePath(QStringLiteral("expired.pem"));
}
QString AcuityTestCertificates::otherHostServerFile() const
{
    return m_folder.filePath(QStringLiteral("other-host.pem"));
}
QString AcuityTestCertificates::untrustedServerFile() const
{
    return m_folder.filePath(QStringLiteral("untrusted.pem"));
}
