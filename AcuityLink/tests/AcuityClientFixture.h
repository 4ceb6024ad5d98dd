#pragma once

#include "AcuityLink/AcuityConnectionInfo.h"
#include "AcuityLink/AcuityDataService.h"
#include "AcuityLink/AcuityOnlineService.h"
#include "AcuityLink/AcuityPlugInSettings.h"
#include "AcuityLink/AcuityServiceAlerts.h"
#include "Platform/TGModal.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <memory>

// A fresh client for each test, the test cipher key, no shared or stored settings, and short
// time-outs. Alerts are answered only when a test queues them, so an unexpected alert fails.
class AcuityClientTest : public testing::Test
{
protected:
    static inline const QString TestKey = QStringLiteral("TestKeyOnly0123456789abcdefg");

    void SetUp() override
    {
        AcuityPlugInSettings::setCipherKeyOverride(TestKey);
        AcuityDataService::sharedInstance().setConnectionInfo(std::nullopt);
        QSettings().remove(AcuityOnlineService::ServerOptionsKey);
        client = std::make_unique<AcuityOnlineService>();
        client->setTimeoutSeconds(5);
    }

    void TearDown() override
    {
        client.reset();
        AcuityDataService::sharedInstance().setConnectionInfo(std::nullopt);
        AcuityPlugInSettings::setCipherKeyOverride({});
    }

    static AcuityConnectionInfo connection(const QString &server, const QString &user, const QString &password)
    {
        AcuityConnectionInfo info;
        info.setServerAddress(server);
        info.setUsername(user);
        info.setAndEncryptPassword(password);
        return info;
    }

    static void useConnection(const AcuityConnectionInfo &info)
    {
        AcuityDataService::sharedInstance().setConnectionInfo(info);
    }

    // Queues OK for the next n alerts.
    static void expectAlerts(int n)
    {
        for (int i = 0; i < n; ++i)
            TGModal::queueAnswer(TGModalAnswer::buttonAt(0));
    }

    static QStringList alertTitles()
    {
        QStringList titles;
        for (const TGModalRequest &request : TGModal::presentedRequests())
            titles << request.title;
        return titles;
    }

    std::unique_ptr<AcuityOnlineService> client;
};
