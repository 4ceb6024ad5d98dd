/*
 * Parses comma-separated alert texts from the online pages into small structs. The functions keep
 * no state, and a text that doesn't fit comes back as a default struct or, for a short login,
 * marked incomplete, so callers must look at command or isValid before using the fields.
 */
#include "Archivist/online/TGAlertMessage.h"

#include <QStringList>

namespace TGAlertMessage {

LoginMessage loginMessage(const QString &message)
{
    LoginMessage parsed;
    if (message.compare(QLatin1String("Logout"), Qt::CaseInsensitive) == 0) {
        parsed.command = LoginCommand::Logout;
        return parsed;
    }
    if (!message.startsWith(QLatin1String("Login")))
        return parsed;
    // The five letters and one separator come first.
    const QStringList fields = message.mid(6).split(QLatin1Char(','));
    // A bare "Login" has no separator and is caught by the size test.
    if (message.size() < 6 || fields.size() < 3) {
        parsed.command = LoginCommand::IncompleteLogin;
        return parsed;
    }
    parsed.command = LoginCommand::Login;
    parsed.username = fields.first();
    // "Login,ann,a,b,12" splits into ann, a, b and 12; the two middle fields rejoin as the
    // password "a,b". A district ID that is no number becomes 0.
    parsed.password = fields.mid(1, fields.size() - 2).join(QLatin1Char(','));
    parsed.districtID = fields.last().trimmed().toLongLong();
    return parsed;
}

ContentDownload contentDownload(const QString &message)
{
    const QStringList fields = message.split(QLatin1Char(','));
    ContentDownload download;
    if (fields.size() < 3)
        return download;
    download.isValid = true;
    download.url = QUrl(fields.at(0).trimmed());
    download.contentType = fields.at(1);
    download.fileName = fields.mid(2).join(QLatin1Char(','));
    return download;
}

// Testing for the doubled ending leaves one in place: "a.tgp.TGP" loses its last four characters,
// and "a.tgp" is unchanged.
QString pathByRemovingExcessOccurrencesOfPathExtension(const QString &extension, const QString &path)
{
    const QString tail = QLatin1Char('.') + extension;
    QString result = path;
    while (result.endsWith(tail + tail, Qt::CaseInsensitive))
        result.chop(tail.size());
    return result;
}

ResultsExport resultsExport(const QString &message)
{
    const QStringList fields = message.split(QLatin1Char(','));
    ResultsExport request;
    // Unlike in contentDownload, a comma in the file name makes the message invalid.
    if (fields.size() != 2)
        return request;
    request.isValid = true;
    request.url = QUrl(fields.at(0).trimmed());
    request.fileName = fields.at(1);
    if (!request.fileName.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        request.fileName += QStringLiteral(".csv");
    return request;
}

} // namespace TGAlertMessage
