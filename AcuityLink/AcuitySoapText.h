#pragma once

#include <QByteArray>
#include <QString>

#include <cstring>
#include <string>

// Texts between the service's messages and Qt: every text of a message is UTF-8 (the transport
// runs in gSOAP's UTF-8 string mode), and an absent optional text reads as empty.
namespace AcuitySoapText {

inline QString text(const std::string *value)
{
    return value ? QString::fromUtf8(value->data(), qsizetype(value->size())) : QString(QLatin1String(""));
}

inline std::string utf8(const QString &value)
{
    const QByteArray bytes = value.toUtf8();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// Copies at most size - 1 bytes of UTF-8 into buffer, never cutting a character in two, and
// always ends it with a NUL (the transport's fixed buffers for endpoint and proxy).
inline void copyUTF8(char *buffer, size_t size, const QByteArray &bytes)
{
    qsizetype length = qMin(bytes.size(), qsizetype(size) - 1);
    while (length > 0 && length < bytes.size() && (uchar(bytes.at(length)) & 0xC0) == 0x80)
        --length;
    std::memcpy(buffer, bytes.constData(), size_t(length));
    std::memset(buffer + length, 0, size - size_t(length));
}

} // namespace AcuitySoapText
