/*
 * Checks that enciphered data opens again with the same key and with nothing else. Failure is
 * reported as a null QByteArray or QString, so the tests look at isNull and not at emptiness: an
 * empty text is a valid message. Sealed data starts with a header of four bytes, followed by salt,
 * nonce, text and tag.
 */
#include "Toolbelt/TGEncryption.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

const QString kKey = QStringLiteral("k3yForTestsOnly0123456789abc");

} // namespace

TEST(TGEncryption, RoundTripsTextsOfEverySize)
{
    const QList<QByteArray> samples = {
        QByteArray(""),
        QByteArray("p"),
        QByteArray("correct horse battery staple"),
        QStringLiteral("pässwörd ✓ 密码").toUtf8(),
        QByteArray(70000, 'x'),
        QByteArray("\0\1\2\0", 4),
    };
    for (const QByteArray &plain : samples) {
        const QByteArray sealed = TGEncryption::encryptDataUsingKey(plain, kKey);
        ASSERT_FALSE(sealed.isNull());
        // One or two bytes could turn up in the sealed data by chance, so only longer samples are
        // searched for.
        if (plain.size() >= 8) {
            EXPECT_FALSE(sealed.contains(plain)) << "plain text visible in the enciphered data";
        }
        const QByteArray opened = TGEncryption::decryptDataUsingKey(sealed, kKey);
        // QByteArray's == treats null and empty as equal, so without this check a failure on the
        // empty sample would pass the comparison below.
        EXPECT_FALSE(opened.isNull());
        EXPECT_EQ(opened, plain);
    }
}

TEST(TGEncryption, EachMessageGetsItsOwnNonce)
{
    const QByteArray first = TGEncryption::encryptDataUsingKey("secret", kKey);
    const QByteArray second = TGEncryption::encryptDataUsingKey("secret", kKey);
    EXPECT_NE(first, second);
    // The 28 bytes after the header are compared by themselves, since a difference in the text or
    // tag alone would satisfy the check above.
    EXPECT_NE(first.mid(4, 28), second.mid(4, 28)); // salt and nonce
}

TEST(TGEncryption, WrongKeyTamperingAndForeignDataAreRefused)
{
    const QByteArray sealed = TGEncryption::encryptDataUsingKey("secret", kKey);
    EXPECT_TRUE(TGEncryption::decryptDataUsingKey(sealed, QStringLiteral("another key of 28 characters")).isNull());
    EXPECT_TRUE(TGEncryption::decryptDataUsingKey(sealed, QString()).isNull());

    // Flipping any single byte (header, salt, nonce, text or tag) must be detected.
    for (int i = 0; i < sealed.size(); ++i) {
        QByteArray changed = sealed;
        // XOR with 1 flips the lowest bit, so the byte is sure to differ from the original.
        changed[i] = char(changed[i] ^ 0x01);
        EXPECT_TRUE(TGEncryption::decryptDataUsingKey(changed, kKey).isNull()) << "byte " << i;
    }
    EXPECT_TRUE(TGEncryption::decryptDataUsingKey(sealed.left(sealed.size() - 1), kKey).isNull());
    EXPECT_TRUE(TGEncryption::decryptDataUsingKey(sealed + "x", kKey).isNull());
    EXPECT_TRUE(TGEncryption::decryptDataUsingKey(QByteArray(), kKey).isNull());
    EXPECT_TRUE(TGEncryption::decryptDataUsingKey("plain text password", kKey).isNull());
    EXPECT_TRUE(TGEncryption::encryptDataUsingKey("secret", QString()).isNull());
}

TEST(TGEncryption, RandomKeysAreLettersAndDigitsAndDiffer)
{
    QSet<QString> seen;
    for (int i = 0; i < 20; ++i) {
        const QString key = TGEncryption::randomKey();
        ASSERT_EQ(key.size(), 28);
        // isLetterOrNumber accepts letters of any script; the limit of 128 narrows that to ASCII.
        for (QChar c : key)
            EXPECT_TRUE(c.isLetterOrNumber() && c.unicode() < 128) << key.toStdString();
        seen.insert(key);
    }
    EXPECT_EQ(seen.size(), 20);
    EXPECT_EQ(TGEncryption::randomKey(64).size(), 64);
    EXPECT_TRUE(TGEncryption::randomKey(0).isNull());
}
