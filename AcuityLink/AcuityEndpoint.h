#pragma once

#include <QString>
#include <QUrl>

// The rules that turn the server address a user typed into the addresses of the Acuity
// service. Pure text rules: nothing here touches the transport.
namespace AcuityEndpoint {

// The path of the service below the server's base address.
inline const QString ServiceConstantPortion = QStringLiteral("WebServices/Clicker");
// The longest endpoint the transport holds (its buffer less the closing NUL), in UTF-8 bytes.
constexpr qsizetype MaximumEndpointLength = 1023;

// The service endpoint for a typed server address: a trailing page whose name holds "index" is
// dropped, "https://" is put in front of an address without a scheme, and "/WebServices/Clicker"
// is appended unless the address already ends with it (any case).
QString clickerServiceStringForServerString(const QString &serverString);
// The server's base address: a trailing "WebServices/Clicker" and then one trailing "/" removed.
QString clickerServerForServerString(const QString &serverString);
// The base and the service endpoint as URLs (characters not allowed in a URL escaped); invalid
// when the address is not ASCII.
QUrl clickerServerURLForServerString(const QString &serverString);
QUrl clickerServiceURLForServerString(const QString &serverString);

} // namespace AcuityEndpoint
