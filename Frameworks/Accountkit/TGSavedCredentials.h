#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// The online account's saved credentials. They go to the desktop's secret service (through
// QtKeychain) when one answers; otherwise they are kept enciphered (TGEncryption) in a file only
// the user can read, under a random key kept in another such file. Never in the clear.
class TGSavedCredentials
{
public:
    struct Credentials
    {
        QString username;
        QString password;
        qint64 districtID = 0;
    };

    static bool saveCredentials(const Credentials &credentials);
    static std::optional<Credentials> savedCredentials();
    static void removeSavedCredentials();

    // Tests: keep the secret service out of it (only the enciphered file is used).
    static void setKeychainEnabled(bool enabled);
    static QString fallbackFilePath();
};
