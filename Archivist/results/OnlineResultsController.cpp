/*
 * Shows the reporting page in a web view and acts on the JavaScript alerts it raises. An alert
 * first has to come from the reporting site, then is tried as a login message and last as an
 * export request. An export picks a destination path, starts a download and ends in one of the two
 * download handlers, which release the download and emit exportEnded. m_exportPath links these
 * steps: a null path means that there is nowhere to save, so no download starts.
 */
#include "Archivist/results/OnlineResultsController.h"

#include "Archivist/TGArchivistLog.h"
#include "Archivist/app/AppController.h"
#include "Archivist/online/TGAlertMessage.h"
#include "Archivist/online/TGWebDownload.h"
#include "Archivist/online/TGWebPage.h"
#include "Archivist/online/TanagerOnlineController.h"
#include "Platform/TGModal.h"
#include "Platform/TGUserDefaults.h"
#include "Platform/TGWorkspace.h"
#include "Toolbelt/TGFileManager.h"
#include "Toolbelt/TGSafeName.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr std::chrono::milliseconds kExportTimeout { 30000 };

} // namespace

OnlineResultsController::OnlineResultsController()
    : m_resultsWebView(new TGWebView)
{
    m_resultsWebView->setObjectName(QStringLiteral("resultsWebView"));
    m_resultsWebView->resize(640, 470);
    m_resultsWebView->webPage()->setAlertHandler([this](const QUrl &origin, const QString &message) {
        webViewRunJavaScriptAlertPanelWithMessage(origin, message);
    });
}

// The view is held by a guarded pointer, which is null if a parent widget has already deleted it;
// deleting null does nothing.
OnlineResultsController::~OnlineResultsController()
{
    m_download.reset();
    delete m_resultsWebView;
}

QWidget *OnlineResultsController::onlineResultsTabViewItem() const
{
    return m_resultsWebView;
}

void OnlineResultsController::updateURLWithUserCredentials(const QString &credentials)
{
    // The credentials are joined to the address as plain text, so they must arrive ready for use
    // in a URL. Without a configured address the URL is invalid and the view is emptied.
    const QString address = TGFileManager::URLStringFromMeridianConfigFileForElementNamed(DistrictReportingElementName);
    const QUrl page(address);
    // The credentials go to an https page or nowhere.
    m_resultsURL = address.isNull()               ? QUrl()
        : page.scheme() == QLatin1String("https") ? QUrl(address + credentials)
                                                  : page;
    reloadWebService();
}

void OnlineResultsController::reloadWebService()
{
    if (m_resultsURL.isValid())
        m_resultsWebView->load(m_resultsURL);
    else
        m_resultsWebView->setHtml(QString());
}

void OnlineResultsController::webViewRunJavaScriptAlertPanelWithMessage(
    const QUrl &securityOrigin, const QString &message)
{
    // Before a page address has been set, the configured address serves as the site to compare
    // with.
    const QUrl site = m_resultsURL.isValid()
        ? m_resultsURL
        : QUrl(TGFileManager::URLStringFromMeridianConfigFileForElementNamed(DistrictReportingElementName));
    if (!TGWebPage::isFromSite(securityOrigin, m_resultsWebView->url(), site)) {
        qCWarning(lcArchivist).noquote() << QStringLiteral(
            "Ignored an alert from a page that is not the reporting site.");
        return;
    }
    if (TanagerOnlineController::sharedInstance()->checkJavaScriptMessageForLogin(message))
        return;
    const TGAlertMessage::ResultsExport request = TGAlertMessage::resultsExport(message);
    if (!request.isValid)
        return;
    // This must come before the new path is chosen, because the running download's handlers read
    // m_exportPath when it ends.
    if (m_download && m_download->isRunning()) {
        // One destination at a time: a second export waits for the user to ask again.
        qCWarning(lcArchivist).noquote() << QStringLiteral(
            "An export is already under way; the new one was not started.");
        return;
    }
    createDownloadPathWithFileName(request.fileName);
    startDownloadWithURL(request.url);
}

// Sets m_exportPath, or leaves it null when no usable name remains or the user cancels the folder
// dialog.
void OnlineResultsController::createDownloadPathWithFileName(const QString &fileName)
{
    m_exportPath.clear();
    // Only the last part of the name is kept, with either kind of slash: "a\b/scores.csv" gives
    // "scores.csv".
    const QString name = Toolbelt::safeFileNameComponent(
        QString(fileName).replace(QLatin1Char('\\'), QLatin1Char('/')).section(QLatin1Char('/'), -1));
    if (name.isEmpty())
        return;
    TGUserDefaults &defaults = TGUserDefaults::standardUserDefaults();
    QVariantMap exportPaths = defaults.dictionaryForKey(ExportPathsKey);
    QString folder = exportPaths.value(ResultsExportPathKey).toString();
    // A remembered folder that has since been removed is asked for again.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        const bool canChooseDirectories = true;
        folder = TGFileManager::filePathFromOpenFileDialogWithTitleFileTypesCanChooseDirectories(
            QStringLiteral("Choose Folder For Exported Results"), {}, canChooseDirectories);
        if (folder.isNull())
            return;
        // The folder is added to the stored dictionary, so its other entries survive.
        exportPaths.insert(ResultsExportPathKey, folder);
        defaults.setObjectForKey(exportPaths, ExportPathsKey);
        defaults.synchronize();
    }
    m_exportPath = QDir(folder).filePath(name);
}

void OnlineResultsController::startDownloadWithURL(const QUrl &url)
{
    if (m_exportPath.isNull())
        return;
    auto download = std::make_unique<TGWebDownload>();
    // Connected before the start, so that no signal from the download is missed.
    connect(download.get(), &TGWebDownload::didFinish, this, &OnlineResultsController::downloadDidFinish);
    connect(download.get(), &TGWebDownload::didFail, this, &OnlineResultsController::downloadDidFailWithError);
    if (!download->start(url, m_exportPath, TGExistingDownload::ChooseNewName, kExportTimeout)) {
        // The query and user information are left out of the log.
        qCWarning(lcArchivist).noquote() << QStringLiteral("Download request failed for URL: %1")
                                                .arg(url.adjusted(QUrl::RemoveQuery | QUrl::RemoveUserInfo).toString());
        m_exportPath.clear();
        Q_EMIT exportEnded(QString());
        return;
    }
    // The name actually written, which differs when the chosen one was taken.
    m_exportPath = download->destinationPath();
    // Kept only once it has started; after a failed start the local pointer destroys it.
    m_download = std::move(download);
}

void OnlineResultsController::downloadDidFinish()
{
    const QString path = m_exportPath;
    // The download is still emitting the signal that led here, so it is deleted later from the
    // event loop. The members are cleared before the alert, which runs an event loop in which
    // another export could begin.
    m_download.release()->deleteLater();
    m_exportPath.clear();
    if (path.isNull())
        return;
    const int answer = TGModal::runAlert(AppController::applicationName(),
        QStringLiteral("Would you like to open the exported results file \"%1\" now?").arg(QFileInfo(path).fileName()),
        { QStringLiteral("Open"), QStringLiteral("Later") }, TGModalAlertStyle::Informational);
    // Answer 0 is the first button, Open. The signal below follows either choice, once the alert
    // is closed.
    if (answer == 0)
        TGWorkspace::sharedWorkspace().openFile(path);
    Q_EMIT exportEnded(path);
}

void OnlineResultsController::downloadDidFailWithError(const QString &localizedDescription)
{
    // The name is taken before the path is cleared, since the alert still needs it.
    const QString name = QFileInfo(m_exportPath).fileName();
    m_download.release()->deleteLater();
    m_exportPath.clear();
    TGModal::runAlert(AppController::applicationName(),
        QStringLiteral("The results file \"%1\" failed to export.").arg(name), { QStringLiteral("OK") },
        TGModalAlertStyle::Critical);
    qCWarning(lcArchivist).noquote()
        << QStringLiteral("Failed to download file.\nReason: %1").arg(localizedDescription);
    Q_EMIT exportEnded(QString());
}
