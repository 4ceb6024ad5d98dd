/*
 * Shows the online class pages in a web view and keeps the addresses they are loaded from. New
 * credentials start a fetch of the client-API document; its answer arrives later in a callback,
 * which derives three addresses, makes the class-management one current and reloads. In the other
 * direction, the page's confirm questions become modal alerts, and its alert texts are passed to
 * TanagerOnlineController as login messages once their origin has been matched against the stored
 * addresses.
 */
#include "Archivist/participants/OnlineParticipantsController.h"
#include "Archivist/TGArchivistLog.h"
#include "Archivist/online/TGClientAPIDocument.h"
#include "Archivist/online/TanagerOnlineController.h"
#include "Platform/TGModal.h"
#include "Toolbelt/TGXMLElement.h"

#include <QVBoxLayout>

OnlineParticipantsController::OnlineParticipantsController()
    : m_clientAPI(std::make_unique<TGClientAPIDocument>())
{
    m_participantsView = new QWidget;
    m_participantsView->setObjectName(QStringLiteral("onlineParticipants"));
    auto *layout = new QVBoxLayout(m_participantsView);
    layout->setContentsMargins(0, 0, 0, 0);
    m_participantsWebView = new TGWebView;
    m_participantsWebView->setObjectName(QStringLiteral("participantsWebView"));
    m_participantsWebView->resize(640, 470);
    m_participantsWebView->webPage()->setConfirmHandler(
        [this](const QString &message) { return webViewRunJavaScriptConfirmPanelWithMessage(message); });
    m_participantsWebView->webPage()->setAlertHandler([this](const QUrl &origin, const QString &message) {
        webViewRunJavaScriptAlertPanelWithMessage(origin, message);
    });
    // The layout makes the web view a child of m_participantsView, so deleting that widget deletes
    // both.
    layout->addWidget(m_participantsWebView);
}

OnlineParticipantsController::~OnlineParticipantsController()
{
    // A QPointer turns null when a parent widget has already destroyed the page, and deleting null
    // does nothing.
    delete m_participantsView;
}

void OnlineParticipantsController::updateClassManagementURLsWithCredentials(const QString &credentials)
{
    // Stored before the fetch answers, so hasCredentials() can be true while the addresses are
    // still the old ones. The callback uses its own copy, which keeps an address paired with the
    // credentials of its fetch even if this is called again meanwhile.
    m_credentials = credentials;
    m_clientAPI->fetch(this, [this, credentials](std::unique_ptr<TGXMLElement> root) {
        if (root) {
            m_classManagementURLString
                = TGClientAPIDocument::pageAddress(*root, QStringLiteral("ClassManagementUi"), credentials);
            setCurrentURLWithString(m_classManagementURLString);
            m_addFileURLString = TGClientAPIDocument::pageAddress(*root, QStringLiteral("AddFile"), credentials);
            m_uploadClassURLString
                = TGClientAPIDocument::pageAddress(*root, QStringLiteral("UploadClassUi"), credentials);
        }
        // Runs after a failed fetch too, and then loads whatever address was current before.
        reloadWebService();
    });
}

void OnlineParticipantsController::reloadWebService()
{
    ++m_reloads;
    // A default or empty QUrl is invalid, so the view is blanked until an address has been set.
    if (m_currentURL.isValid())
        m_participantsWebView->load(m_currentURL);
    else
        m_participantsWebView->setHtml(QString());
}

bool OnlineParticipantsController::webViewRunJavaScriptConfirmPanelWithMessage(const QString &message)
{
    // The result is compared with the position of "Delete" in the button list, 0; any other result
    // tells the page no.
    return TGModal::runAlert(
               QStringLiteral("Tanager Online"), message, { QStringLiteral("Delete"), QStringLiteral("Cancel") })
        == 0;
}

void OnlineParticipantsController::webViewRunJavaScriptAlertPanelWithMessage(
    const QUrl &securityOrigin, const QString &message)
{
    // Commands only from the service's own class pages.
    const QUrl page = m_participantsWebView->url();
    // Either address will do, since the two are read separately from the document and need not
    // share a site.
    if (!TGWebPage::isFromSite(securityOrigin, page, QUrl(m_classManagementURLString))
        && !TGWebPage::isFromSite(securityOrigin, page, QUrl(m_uploadClassURLString))) {
        qCWarning(lcArchivist).noquote() << QStringLiteral(
            "Ignored an alert from a page that is not the class management site.");
        return;
    }
    TanagerOnlineController::sharedInstance()->checkJavaScriptMessageForLogin(message);
}
