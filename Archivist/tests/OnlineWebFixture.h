#pragma once

// Set-up of the tests of the online pages: the maker's sites are loopback HTTPS servers of the
// test's own, whose certificate both our network calls and the web engine are told to trust.

#include "ArchivistFixture.h"

#include "Accountkit/TanagerOnlineLogin.h"
#include "Archivist/online/TGWebPage.h"
#include "Archivist/online/TanagerDownloadDialog.h"
#include "Archivist/online/TanagerOnlineController.h"
#include "Archivist/participants/ParticipantsController.h"
#include "Archivist/results/ResultsController.h"
#include "LoopbackLoginServer.h"

#include <QMap>
#include <QTest>
#include <QWebEngineView>

#include <functional>
#include <memory>

class OnlineWebTest : public ArchivistTest
{
protected:
    void SetUp() override
    {
        ArchivistTest::SetUp();
        ASSERT_TRUE(site.isListening());
        ASSERT_TRUE(other.isListening());
        TanagerOnlineLogin::setCACertificatesForTesting({ site.certificate(), other.certificate() });
        TGWebPage::setTrustedCertificatesForTesting({ site.certificate(), other.certificate() });
        site.setRouteHandler(
            [this](const QByteArray &path, const QByteArray &body) { return answer(routes, path, body); });
        other.setRouteHandler(
            [this](const QByteArray &path, const QByteArray &body) { return answer(otherRoutes, path, body); });
        routes[QByteArrayLiteral("/login")] = [](const QByteArray &) {
            return LoopbackLoginServer::Reply { 200, LoopbackLoginServer::successReply(QStringLiteral("lee"), 4) };
        };
        configuration[QStringLiteral("LoginURL")] = site.url(QStringLiteral("/login")).toString();
        writeConfiguration();
    }
    void TearDown() override
    {
        releaseSharedState();
        // Pages made without the main window go before the engine does.
        ResultsController::releaseSharedInstance();
        ParticipantsController::releaseSharedInstance();
        TanagerDownloadDialog::releaseSharedInstance();
        TanagerOnlineController::releaseSharedInstance();
        TanagerOnlineLogin::setCACertificatesForTesting({});
        TGWebPage::setTrustedCertificatesForTesting({});
        ArchivistTest::TearDown();
    }

    using Route = std::function<LoopbackLoginServer::Reply(const QByteArray &body)>;
    static LoopbackLoginServer::Reply answer(
        const QMap<QByteArray, Route> &table, const QByteArray &path, const QByteArray &body)
    {
        // The longest route that starts the path, so "/page" also answers "/page?token=...".
        QByteArray best;
        for (auto it = table.cbegin(); it != table.cend(); ++it) {
            if (path.startsWith(it.key()) && it.key().size() > best.size())
                best = it.key();
        }
        if (best.isEmpty())
            return { 404, "not here", "text/plain" };
        return table.value(best)(body);
    }
    static Route page(const QString &html)
    {
        return [html](const QByteArray &) { return LoopbackLoginServer::Reply { 200, html.toUtf8(), "text/html" }; };
    }
    static Route file(const QByteArray &bytes, bool announcesLength = true)
    {
        return [bytes, announcesLength](const QByteArray &) {
            return LoopbackLoginServer::Reply { 200, bytes, "application/octet-stream", announcesLength };
        };
    }
    // A page that sends the message once it has loaded.
    static Route alertPage(const QString &message)
    {
        return page(
            QStringLiteral("<html><body><p>site</p><script>alert(%1);</script></body></html>").arg(jsString(message)));
    }
    static QString jsString(const QString &text)
    {
        QString quoted = text;
        quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
        return QLatin1Char('\'') + quoted + QLatin1Char('\'');
    }
    void writeConfiguration()
    {
        QString xml = QStringLiteral("<OnlineConfiguration>");
        for (auto it = configuration.cbegin(); it != configuration.cend(); ++it)
            xml += QStringLiteral("<%1>%2</%1>").arg(it.key(), it.value().toHtmlEscaped());
        xml += QStringLiteral("</OnlineConfiguration>");
        TGTestFiles::writeFile(TGFileManager::onlineConfigurationFilePath(), xml.toUtf8());
    }
    static bool waitFor(const std::function<bool()> &condition, int milliseconds = 30000)
    {
        return QTest::qWaitFor(condition, milliseconds);
    }

    // The addresses the view finishes loading from now on.
    static std::shared_ptr<QList<QUrl>> recordLoads(QWebEngineView *view)
    {
        auto loads = std::make_shared<QList<QUrl>>();
        QObject::connect(
            view, &QWebEngineView::loadFinished, view, [view, loads](bool) { loads->append(view->url()); });
        return loads;
    }
    // Waits for a finished load of the address, then lets the commands its page sent run.
    static bool waitForLoad(const std::shared_ptr<QList<QUrl>> &loads, const QUrl &url)
    {
        const bool loaded = waitFor([&] { return loads->contains(url); });
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return loaded;
    }

    LoopbackLoginServer site;
    LoopbackLoginServer other; // a site of someone else
    QMap<QByteArray, Route> routes;
    QMap<QByteArray, Route> otherRoutes;
    QMap<QString, QString> configuration;
};
