/*
 * Shows the district administration web page in a panel of its own, with one controller at a time.
 * Opening creates the controller if needed, asks the client API for the page's address and shows
 * the panel without relying on the answer; when it comes, the page is loaded. Closing the panel
 * clears the shared instance and schedules the controller for deletion, so the next opening starts
 * afresh.
 */
#include "Archivist/online/DistrictManagementController.h"

#include "Archivist/online/TGClientAPIDocument.h"
#include "Archivist/online/TGWebPage.h"
#include "Platform/TGModal.h"
#include "Toolbelt/TGXMLElement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Set while a panel is in use and cleared in windowWillClose; null means that the next request to
// show the tools creates a controller.
DistrictManagementController *g_instance = nullptr;

// Tells its controller that it closes.
class DistrictAdminPanel : public QDialog
{
public:
    std::function<void()> onClose;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        QDialog::closeEvent(event);
        if (onClose)
            onClose();
    }
    // Escape ends a dialog through done without a close event, so both ways out must report.
    // Closing a visible dialog runs through both, as QDialog's close event rejects it, and onClose
    // is then called twice.
    void done(int result) override
    {
        QDialog::done(result);
        if (onClose)
            onClose();
    }
};

} // namespace

void DistrictManagementController::showDistrictAdminToolsWithCredentials(const QString &credentials)
{
    // While the panel is open, a second request reuses it and fetches the address again with the
    // new credentials.
    if (!g_instance)
        g_instance = new DistrictManagementController;
    g_instance->updateDistrictAdministrationURLWithCredentials(credentials);
    g_instance->showDistrictAdminTools();
}

void DistrictManagementController::closeDistrictAdminTools()
{
    if (g_instance)
        g_instance->m_districtAdminPanel->close();
}

DistrictManagementController *DistrictManagementController::instance()
{
    return g_instance;
}

DistrictManagementController::DistrictManagementController()
    : m_clientAPI(std::make_unique<TGClientAPIDocument>())
{
    auto *panel = new DistrictAdminPanel;
    panel->onClose = [this] { windowWillClose(); };
    m_districtAdminPanel = panel;
    panel->setObjectName(QStringLiteral("districtAdminPanel"));
    panel->setWindowTitle(QStringLiteral("District Management"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    m_districtAdminWebView = new TGWebView;
    m_districtAdminWebView->setObjectName(QStringLiteral("districtAdminWebView"));
    m_districtAdminWebView->webPage()->setConfirmHandler(
        [this](const QString &message) { return webViewRunJavaScriptConfirmPanelWithMessage(message); });
    layout->addWidget(m_districtAdminWebView);
}

DistrictManagementController::~DistrictManagementController()
{
    // The callback captures this controller, so it is cut before the panel goes and cannot call
    // into a half-destroyed object.
    if (m_districtAdminPanel)
        static_cast<DistrictAdminPanel *>(m_districtAdminPanel.data())->onClose = nullptr;
    delete m_districtAdminPanel;
}

void DistrictManagementController::updateDistrictAdministrationURLWithCredentials(const QString &credentials)
{
    // The old address is dropped before the request, so a page fetched with earlier credentials is
    // not shown again in the meantime.
    m_districtAdminURL = QUrl();
    m_clientAPI->fetch(this, [this, credentials](std::unique_ptr<TGXMLElement> root) {
        if (root) {
            const QString address
                = TGClientAPIDocument::pageAddress(*root, DistrictAdministrationElementName, credentials);
            m_districtAdminURL = address.isNull() ? QUrl() : QUrl(address);
        }
        // Runs after a failed fetch too: the address is then still empty, the view goes blank and
        // listeners are told all the same.
        reloadWebService();
        Q_EMIT districtAdminURLUpdated();
    });
}

void DistrictManagementController::showDistrictAdminTools()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect visible = screen->availableGeometry();
        m_districtAdminPanel->resize(visible.size());
        m_districtAdminPanel->move(visible.topLeft());
    }
    // If the address has not arrived yet, this shows an empty page, and the fetch's callback loads
    // the real one later.
    reloadWebService();
    m_districtAdminPanel->show();
    m_districtAdminPanel->raise();
    m_districtAdminPanel->activateWindow();
}

void DistrictManagementController::reloadWebService()
{
    if (m_districtAdminURL.isValid())
        m_districtAdminWebView->load(m_districtAdminURL);
    else
        m_districtAdminWebView->setHtml(QString());
}

bool DistrictManagementController::webViewRunJavaScriptConfirmPanelWithMessage(const QString &message)
{
    // Buttons are numbered in list order, so 0 is Delete and confirms; any other result answers
    // the page's question with no.
    return TGModal::runAlert(
               QStringLiteral("Tanager Online"), message, { QStringLiteral("Delete"), QStringLiteral("Cancel") })
        == 0;
}

void DistrictManagementController::windowWillClose()
{
    // The second report of the same closing stops here, since the first has already cleared
    // g_instance.
    if (g_instance != this)
        return;
    g_instance = nullptr;
    // Dropped once the panel's own close has returned.
    deleteLater();
}
