#include "AcuityLink/AcuityEndpoint.h"

namespace {

QUrl escapedURL(const QString &address)
{
    for (QChar c : address) {
        if (c.unicode() > 127)
            return {};
    }
    return QUrl::fromEncoded(QUrl::toPercentEncoding(address, "!#$&'()*+,/:;=?@[]"), QUrl::TolerantMode);
}

} // namespace

namespace AcuityEndpoint {

QString clickerServiceStringForServerString(const QString &serverString)
{
    QString address = serverString.trimmed();
    if (address.isEmpty())
        return QString(QLatin1String(""));
    // Without a scheme gSOAP would speak plain HTTP and send the password in the clear.
    if (!address.contains(QLatin1String("://")))
        address.prepend(QLatin1String("https://"));
    if (address.size() > MaximumEndpointLength)
        address.truncate(MaximumEndpointLength);

    // A trailing page such as ".../index.html" is the address of the site, not of the service.
    const qsizetype end = address.endsWith(QLatin1Char('/')) ? address.size() - 1 : address.size();
    const qsizetype slash = end > 0 ? address.lastIndexOf(QLatin1Char('/'), end - 1) : -1;
    if (slash > 0 && address.at(slash - 1) != QLatin1Char('/')) { // never the host after "//"
        const QString component = address.mid(slash + 1, end - slash - 1);
        if (component.contains(QLatin1String("index"), Qt::CaseInsensitive))
            address.truncate(slash);
    }

    // ".../WebServices/Clicker/" is the service already; appending the path again would not be.
    if (address.endsWith(QLatin1Char('/')) && address.chopped(1).endsWith(ServiceConstantPortion, Qt::CaseInsensitive))
        address.chop(1);
    const qsizetype at = address.indexOf(ServiceConstantPortion, 0, Qt::CaseInsensitive);
    if (at >= 0 && at + ServiceConstantPortion.size() == address.size())
        return address;
    if (!address.endsWith(QLatin1Char('/')))
        address.append(QLatin1Char('/'));
    address.append(ServiceConstantPortion);
    return address;
}

QString clickerServerForServerString(const QString &serverString)
{
    QString base = serverString;
    if (base.isEmpty())
        return QString(QLatin1String(""));
    if (base.endsWith(ServiceConstantPortion, Qt::CaseInsensitive))
        base.chop(ServiceConstantPortion.size());
    if (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

QUrl clickerServerURLForServerString(const QString &serverString)
{
    return escapedURL(clickerServerForServerString(serverString));
}

QUrl clickerServiceURLForServerString(const QString &serverString)
{
    return escapedURL(clickerServiceStringForServerString(serverString));
}

} // namespace AcuityEndpoint
