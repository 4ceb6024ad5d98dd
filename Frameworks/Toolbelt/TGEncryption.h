#pragma once

#include <QByteArray>
#include <QString>

// Authenticated encryption of small secrets (stored passwords) under a key text.
//
// Each message gets a fresh random salt and nonce, so enciphering the same bytes twice gives
// different data. The key text is stretched with HKDF-SHA-256 (it is meant to be a random
// secret such as randomKey() makes, not a typed password) and the bytes are sealed with
// AES-256-GCM, so a wrong key or any change to the data is detected on deciphering.
//
// Data format: "TGE1" | salt (16) | nonce (12) | cipher text | tag (16); the first 32 bytes are
// also authenticated.
class TGEncryption
{
public:
    // The enciphered form of data, or a null QByteArray when the key is empty or the
    // cipher failed.
    static QByteArray encryptDataUsingKey(const QByteArray &data, const QString &key);

    // The original bytes, or a null QByteArray when the data is not ours, was changed, or was
    // enciphered under another key. Deciphering an enciphered empty text gives an empty,
    // non-null QByteArray.
    static QByteArray decryptDataUsingKey(const QByteArray &data, const QString &key);

    // A new random key text of letters and digits from the system's secure random source,
    // or a null string when that source failed.
    static QString randomKey(int length = 28);
};
