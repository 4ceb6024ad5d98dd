#pragma once

#include <QString>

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

} // namespace AcuitySoapText
