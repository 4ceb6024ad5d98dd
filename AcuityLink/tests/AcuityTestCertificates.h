#pragma once

#include <QString>
#include <QTemporaryDir>

// Certificates made once per test process, in its own temporary folder: a test authority and
// server certificates for "localhost" (also naming 127.0.0.1) in every state a client must
// tell apart. Each server file holds the private key followed by the certificate.
class AcuityTestCertificates
{
public:
    static const AcuityTestCertificates &shared();
    bool isValid() const { return m_valid; }

    QString authorityFile() const; // the test authority's certificate (PEM)
    QString serverFile() const; // localhost, signed by the authority, valid now
    QString expiredServerFile() const; // localhost, signed by the authority, expired
    QString otherHostServerFile() const; // "other.invalid", signed by the authority
    QString untrustedServerFile() const; // localhost, signed by an authority nobody trusts

private:
    AcuityTestCertificates();
    QTemporaryDir m_folder;
    bool m_valid = false;
};
