#pragma once

#include <QString>
#include <QUrl>
#include <QtGlobal>

// The commands the online pages send as JavaScript alerts. Fields are separated by "," with no
// quoting.
namespace TGAlertMessage {

enum class LoginCommand {
    None, // not a login or logout message
    Logout, // "Logout" in any case, nothing else
    Login, // "Login" and one separator, then user name, password and district ID
    IncompleteLogin, // a login message with fewer than three fields: nothing to do
};

struct LoginMessage
{
    LoginCommand command = LoginCommand::None;
    QString username;
    QString password;
    qint64 districtID = 0;
};

// A login message starts with "Login" (exact case), so an address that merely holds the word is
// not one. The user name is the first field and the district ID the last; the password is all
// that lies between, commas included.
LoginMessage loginMessage(const QString &message);

struct ContentDownload
{
    bool isValid = false; // false: fewer than three fields
    QUrl url;
    QString contentType;
    QString fileName; // the third field and every later one, joined again with ","
};
ContentDownload contentDownload(const QString &message);

// "tgp" once at the end however often the name ends in it ("a.tgp.tgp" -> "a.tgp").
QString pathByRemovingExcessOccurrencesOfPathExtension(const QString &extension, const QString &path);

struct ResultsExport
{
    bool isValid = false; // false: not exactly two fields
    QUrl url;
    QString fileName; // with the extension "csv" added unless it has it (any case)
};
ResultsExport resultsExport(const QString &message);

} // namespace TGAlertMessage
