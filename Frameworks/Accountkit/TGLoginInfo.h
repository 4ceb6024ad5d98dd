#pragma once

#include <QString>
#include <QtGlobal>

// The account an online login gave: who is logged in, the credentials text the online pages take,
// and the account's role and numbers. The credentials text is a session token of the service, so
// it is never logged.
struct TGLoginInfo
{
    QString username;
    QString formattedCredentials;
    int accountRole = 0; // 4: district administrator
    qint64 accountID = 0;
    qint64 districtID = 0;
};

// The result of a login attempt: whether it succeeded and, when it did, the account.
struct TGLoginResult
{
    bool login = false;
    TGLoginInfo info;
};
