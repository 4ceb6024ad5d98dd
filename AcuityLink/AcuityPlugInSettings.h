#pragma once

#include <QString>

// The plug-in's own settings, kept apart from the host's defaults in a file that only its owner
// may read: the key under which stored passwords are enciphered, and the certificate
// authorities to trust for the service's HTTPS when the system's store is not the right one.
class AcuityPlugInSettings
{
public:
    // The plug-in's settings file: "Tanager/AcuityLink.conf" under the user's configuration
    // folder.
    static QString settingsFilePath();

    // The cipher key of stored passwords (28 letters and digits). Made at random the first time
    // it is asked for and kept in the settings file; a key set with setCipherKeyOverride() takes
    // its place.
    static QString cipherKey();
    // Uses key instead of the stored one for the rest of the process (tests); an empty key goes
    // back to the stored one.
    static void setCipherKeyOverride(const QString &key);

    // "TrustedCAFile" and "TrustedCAPath": a PEM bundle and a hashed certificate folder to trust
    // instead of the system's default store. Empty when not set.
    static QString trustedCertificateAuthorityFile();
    static QString trustedCertificateAuthorityDirectory();
};
