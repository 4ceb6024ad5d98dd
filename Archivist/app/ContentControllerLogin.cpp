// The online login state of the main window.
#include "Accountkit/TGSavedCredentials.h"
#include "Accountkit/TanagerOnlineLogin.h"
#include "Archivist/TGArchivistLog.h"
#include "Archivist/app/ContentController.h"
#include "Archivist/library/ActivityManager.h"
#include "Archivist/online/DistrictManagementController.h"
#include "Archivist/online/TanagerOnlineController.h"
#include "Archivist/participants/LocalParticipantsController.h"
#include "Archivist/participants/OnlineParticipantsController.h"
#include "Archivist/participants/ParticipantsController.h"
#include "Archivist/results/OnlineResultsController.h"
#include "Archivist/results/ResultsController.h"
#include "Toolbelt/TGFileManager.h"
#include "Toolbelt/TGXMLElement.h"

#include <QAction>
#include <QEventLoop>
#include <QMainWindow>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

void ContentController::toggleLogin()
{
    if (isLoggedIn())
        logout();
    else
        login();
}

// Tries the saved credentials first and shows the login dialog only if they fail.
TGLoginResult ContentController::login()
{
    TGLoginResult result = attemptAutoLogin();
    // attemptAutoLogin has already processed a success, so processing it again here would repeat
    // the updates and the class download.
    if (result.login)
        return result;
    result = TanagerOnlineLogin::showOnlineLogin();
    // A result without a login is processed too and leaves the window in the logged-out state.
    processLoginWithResults(result);
    return result;
}

bool ContentController::loginIfNeeded()
{
    if (!isLoggedIn())
        login();
    // Reads the state instead of the result of login(), so the answer is also right when a login
    // existed beforehand.
    return isLoggedIn();
}

// Processes a success only. After a failure the window, menus and any existing login stay as they
// were, and the caller decides what comes next.
TGLoginResult ContentController::attemptAutoLogin()
{
    TanagerOnlineLogin login;
    const TGLoginResult result = login.loginUsingSavedCredentials();
    login.releaseTopLevelNibObjects();
    if (result.login)
        processLoginWithResults(result);
    return result;
}

TGLoginResult ContentController::loginWithUsernamePasswordDistrictID(
    const QString &username, const QString &password, qint64 districtID)
{
    TanagerOnlineLogin login;
    login.setUsername(username);
    login.setPassword(password);
    login.setDistrictID(districtID);
    login.login();
    // The result is read straight after login() returns, and the object lives only for this call.
    const TGLoginResult result = login.loginResults();
    processLoginWithResults(result);
    return result;
}

void ContentController::switchUser()
{
    const TGLoginResult result = TanagerOnlineLogin::showOnlineLogin();
    // A cancelled or failed dialog keeps the present user logged in.
    if (!result.login)
        return;
    // Goes through the logged-out state first, so the old user's district tools are closed and the
    // local tabs selected before the new credentials are sent round. The saved credentials are not
    // removed here, as logout() would do.
    processLoginWithResults(std::nullopt);
    processLoginWithResults(result);
}

// Clears the local login first, then looks up the site's logout page and loads it in the online
// tab. Each early return below therefore still leaves the user logged out in Archivist.
void ContentController::logout()
{
    // Only an explicit logout forgets the saved credentials; a failed login keeps them.
    TGSavedCredentials::removeSavedCredentials();
    processLoginWithResults(std::nullopt);

    const QString clientAPI
        = TGFileManager::URLStringFromMeridianConfigFileForElementNamed(QStringLiteral("ClientAPIURL"));
    if (clientAPI.isNull())
        return;
    const QUrl address(clientAPI);
    // Only an https address is requested; another scheme is logged and ends the lookup.
    if (address.scheme() != QLatin1String("https")) {
        qCWarning(lcArchivist).noquote() << "Client API URL failed to open!";
        return;
    }
    // The wait runs in a local event loop, so the call returns only after the reply, yet other
    // events are handled meanwhile. The transfer timeout of 15000 ms aborts a stalled request,
    // which also emits finished and so ends the loop.
    QNetworkAccessManager network;
    QNetworkRequest request(address);
    request.setTransferTimeout(15000);
    QNetworkReply *reply = network.get(request);
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    // Deletion waits for a later pass of an event loop, so the reply can still be read on the next
    // line.
    reply->deleteLater();
    const QByteArray text = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    // A network error and an empty answer both leave the document null and end in the warning
    // below.
    const std::unique_ptr<TGXMLDocument> document = text.isEmpty() ? nullptr : TGXMLDocument::documentWithData(text);
    if (!document || !document->rootElement()) {
        qCWarning(lcArchivist).noquote() << "Client API URL failed to open!";
        return;
    }
    const QString logoutPage = document->rootElement()->stringValueOfFirstChildElementNamedRecursiveSearch(
                                   QStringLiteral("ContentSiteLogout"), false)
        + QStringLiteral("?platform=mac");
    TanagerOnlineController::sharedInstance()->updateWebServiceWithURL(QUrl(logoutPage));
}

void ContentController::removeDistrictManagementItems()
{
    if (!m_tanagerOnlineMenu)
        return;
    // actions() returns a list of its own, so removing entries from the menu does not disturb the
    // loop. removeAction only detaches an action, hence the delete. The separator carries the same
    // tag and goes with the item.
    for (QAction *action : m_tanagerOnlineMenu->actions()) {
        if (action->data().isValid() && action->data().toInt() == DistrictManagementTag) {
            m_tanagerOnlineMenu->removeAction(action);
            delete action;
        }
    }
}

// The one place where the login state changes. A missing result and a result without a login take
// the same logged-out branch, and both branches end by refreshing the activity in focus and the
// menus.
void ContentController::processLoginWithResults(const std::optional<TGLoginResult> &results)
{
    // Dropped before anything else, so nothing called from here on can see the previous user's
    // data.
    m_loginInfo.reset();
    if (results && results->login) {
        m_loginInfo = std::make_unique<TGLoginInfo>(results->info);
        if (m_archivistWindow)
            m_archivistWindow->setWindowTitle(
                QStringLiteral("Tanager Relay (Logged in as: %1)").arg(m_loginInfo->username));
        setLoginMenuItemTitle(QStringLiteral("Logout"));
        // A second login of the same kind leaves one item, not two.
        removeDistrictManagementItems();
        if (m_loginInfo->accountRole == 4 && m_tanagerOnlineMenu) {
            QAction *separator = m_tanagerOnlineMenu->addSeparator();
            // The tag lets removeDistrictManagementItems find the separator; validateMenus passes
            // over it because it is a separator.
            separator->setData(int(DistrictManagementTag));
            QAction *item = m_tanagerOnlineMenu->addAction(QStringLiteral("District Management..."));
            item->setData(int(DistrictManagementTag));
            connect(item, &QAction::triggered, this, [this] { tanagerOnlineMenuAction(DistrictManagementTag); });
        }
        const QString credentials = m_loginInfo->formattedCredentials;
        TanagerOnlineController::sharedInstance()->updateURLWithUserCredentials(credentials);
        // Controllers that do not exist yet are skipped here and below, not created for the sake
        // of this update.
        if (ParticipantsController::hasSharedInstance()) {
            ParticipantsController *participants = ParticipantsController::sharedInstance();
            participants->onlineParticipants()->updateClassManagementURLsWithCredentials(credentials);
            participants->localParticipants()->downloadOnlineClassesForAcountIDInDistrictWithID(
                m_loginInfo->accountID, m_loginInfo->districtID);
        }
        if (ResultsController::hasSharedInstance())
            ResultsController::sharedInstance()->onlineResults()->updateURLWithUserCredentials(credentials);
    } else {
        if (m_archivistWindow)
            m_archivistWindow->setWindowTitle(QStringLiteral("Tanager Relay"));
        setLoginMenuItemTitle(QStringLiteral("Log into Tanager Online..."));
        if (ActivityManager::hasSharedInstance())
            ActivityManager::sharedInstance().deselectAllItemsInActivityTreesExceptForTreeInFocus(
                ActivityManager::OtherTrees::DeselectAll);
        // The item and any open district tools depend on the login that has just ended, so both
        // go.
        removeDistrictManagementItems();
        DistrictManagementController::closeDistrictAdminTools();
        if (ParticipantsController::hasSharedInstance()) {
            // The online pages no longer have a user, so the local view is brought forward before
            // the online one is reloaded.
            ParticipantsController::sharedInstance()->switchToLocalParticipantsTabView();
            ParticipantsController::sharedInstance()->onlineParticipants()->reloadWebService();
        }
        if (ResultsController::hasSharedInstance()) {
            ResultsController::sharedInstance()->switchToLocalResultsTabView();
            ResultsController::sharedInstance()->onlineResults()->reloadWebService();
        }
    }
    if (ActivityManager::hasSharedInstance())
        ActivityManager::sharedInstance().refreshActivityInFocus();
    // Comes last because the district management item is checked against the new m_loginInfo, and
    // it may only just have been added.
    validateMenus();
}
