/*
 * Carries one download from a URL to a file on disk and shows its state in a small widget. The
 * factory builds the widget and either marks the row finished at once, when there is no URL, or
 * starts a TGWebDownload whose signals drive the handlers at the end. Those handlers update the
 * byte count and the bar. Finishing, failing, cancelling and deleting end in report(), which tells
 * the delegate; the delegate may drop the row in that call, so it comes last.
 */
#include "Archivist/online/TanagerDownloadProgress.h"

#include "Archivist/TGArchivistLog.h"
#include "Archivist/app/AppController.h"
#include "Archivist/online/TGWebDownload.h"
#include "Archivist/online/TanagerDownloadDialog.h"
#include "Platform/TGModal.h"
#include "Toolbelt/TGSafeName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr std::chrono::milliseconds kDownloadTimeout { 60000 };
// These are also the object names of the two pages, by which showPage finds them.
const QString kRunningPage = QStringLiteral("running");
const QString kDonePage = QStringLiteral("done");

} // namespace

TanagerDownloadProgress::TanagerDownloadProgress() = default;

TanagerDownloadProgress::~TanagerDownloadProgress()
{
    cleanupDownload();
    releaseTopLevelNibObjects();
}

QString TanagerDownloadProgress::downloadFileNameFromName(const QString &name)
{
    QString last = name;
    // Both kinds of slash count as separators: "a\b/c.tgp" is cut to "c.tgp", so folder parts sent
    // with the name are dropped.
    last.replace(QLatin1Char('\\'), QLatin1Char('/'));
    last = last.section(QLatin1Char('/'), -1);
    return Toolbelt::safeFileNameComponent(last);
}

std::unique_ptr<TanagerDownloadProgress> TanagerDownloadProgress::progressWithDownloadURLDownloadFileNameOfFileType(
    const QUrl &url, const QString &fileName, const QString &contentType)
{
    const QString name = downloadFileNameFromName(fileName);
    if (name.isEmpty())
        return nullptr;
    std::unique_ptr<TanagerDownloadProgress> progress(new TanagerDownloadProgress);
    progress->m_contentType = contentType;
    progress->m_downloadedContentFileName = name;

    // The view has no parent until a dialog takes it in; if the start below fails, the row's
    // destructor deletes it.
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("downloadRow"));
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(6, 4, 6, 4);
    auto *title = new QLabel(name);
    title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    layout->addWidget(title);
    auto *pages = new QStackedWidget;
    auto *running = new QWidget;
    running->setObjectName(kRunningPage);
    auto *runningLayout = new QHBoxLayout(running);
    runningLayout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QProgressBar;
    bar->setTextVisible(false);
    auto *message = new QLabel;
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    runningLayout->addWidget(bar, 1);
    runningLayout->addWidget(message);
    runningLayout->addWidget(cancel);
    auto *done = new QWidget;
    done->setObjectName(kDonePage);
    auto *doneLayout = new QHBoxLayout(done);
    doneLayout->setContentsMargins(0, 0, 0, 0);
    doneLayout->addWidget(new QLabel(QStringLiteral("Downloaded")), 1);
    auto *remove = new QPushButton(QStringLiteral("Delete"));
    doneLayout->addWidget(remove);
    pages->addWidget(running);
    pages->addWidget(done);
    layout->addWidget(pages);
    progress->m_progressView = view;
    progress->m_progressTabView = pages;
    progress->m_progressBar = bar;
    progress->m_messageLabel = message;
    TanagerDownloadProgress *row = progress.get();
    connect(cancel, &QPushButton::clicked, row, [row] { row->cancelDownload(); });
    connect(remove, &QPushButton::clicked, row, [row] { row->deleteDownloadedContent(); });

    // No URL means the row stands for a file on disk; it starts out finished and its Cancel button
    // stays hidden.
    if (url.isEmpty()) {
        progress->m_hasFinishedDownloading = true;
        progress->showPage(kDonePage);
        return progress;
    }
    if (!progress->createDownloadConnectionFromURL(url))
        return nullptr;
    title->setText(progress->m_downloadedContentFileName); // the name the file really gets
    return progress;
}

void TanagerDownloadProgress::setDelegate(QObject *delegate)
{
    // The QPointer turns null when the delegate is destroyed but the interface pointer does not,
    // so report() checks both.
    m_delegate = delegate;
    m_delegateInterface = dynamic_cast<TanagerDownloadProgressDelegate *>(delegate);
}

QString TanagerDownloadProgress::downloadPath() const
{
    // Built from the current name, so the result changes when a started download is given another
    // name.
    return QDir(TanagerDownloadDialog::contentDownloadDirectory()).filePath(m_downloadedContentFileName);
}

bool TanagerDownloadProgress::createDownloadConnectionFromURL(const QUrl &url)
{
    setProgressMessage(QStringLiteral("Connecting..."));
    // An empty range makes QProgressBar show a busy bar until a length is known.
    m_progressBar->setRange(0, 0);
    m_currentDownload = std::make_unique<TGWebDownload>();
    TGWebDownload *download = m_currentDownload.get();
    // Connected before start(), so signals sent while it runs are not lost.
    connect(download, &TGWebDownload::didReceiveResponse, this, &TanagerDownloadProgress::downloadDidReceiveResponse);
    connect(download, &TGWebDownload::didReceiveDataOfLength, this,
        &TanagerDownloadProgress::downloadDidReceiveDataOfLength);
    connect(download, &TGWebDownload::didFinish, this, &TanagerDownloadProgress::downloadDidFinish);
    connect(download, &TGWebDownload::didFail, this, &TanagerDownloadProgress::downloadDidFailWithError);
    if (!download->start(url, downloadPath(), TGExistingDownload::ChooseNewName, kDownloadTimeout)) {
        m_currentDownload.reset();
        const QString text = QStringLiteral("The desired download failed to start.");
        TGModal::runAlert(AppController::applicationName(), text, { QStringLiteral("OK") });
        qCWarning(lcArchivist).noquote() << text;
        return false;
    }
    // A file of that name that no row stands for keeps its place; the download takes a new name.
    m_downloadedContentFileName = QFileInfo(download->destinationPath()).fileName();
    return true;
}

void TanagerDownloadProgress::setProgressMessage(const QString &message)
{
    m_progressMessage = message;
    if (m_messageLabel)
        m_messageLabel->setText(message);
    Q_EMIT progressMessageChanged(message);
}

void TanagerDownloadProgress::showPage(const QString &identifier)
{
    if (!m_progressTabView)
        return;
    for (int index = 0; index < m_progressTabView->count(); ++index) {
        if (m_progressTabView->widget(index)->objectName() == identifier)
            m_progressTabView->setCurrentIndex(index);
    }
}

void TanagerDownloadProgress::report(TanagerDownloadStatus status)
{
    if (m_delegateInterface && m_delegate)
        m_delegateInterface->downloadHasEndedWithStatus(this, status);
}

// Lets go of the download, if there is one, before the delegate hears of it. Without one the row
// is still reported as cancelled, so the dialog removes it.
void TanagerDownloadProgress::cancelDownload()
{
    if (m_currentDownload)
        m_currentDownload->cancel();
    cleanupDownload();
    report(TanagerDownloadStatus::Cancelled);
}

void TanagerDownloadProgress::deleteDownloadedContent()
{
    removeDownloadedContentIfExists();
    // Reported whether or not a file was removed; the delegate decides what happens to the row.
    report(TanagerDownloadStatus::Cancelled);
}

bool TanagerDownloadProgress::removeDownloadedContentIfExists()
{
    return QFile::exists(downloadPath()) && QFile::remove(downloadPath());
}

void TanagerDownloadProgress::cleanupDownload()
{
    if (m_progressBar)
        m_progressBar->setRange(0, 100);
    if (m_currentDownload) {
        // Disconnected before cancel(), so that stopping the download cannot call back into this
        // row. The member is null after the release, so a second call skips this block.
        m_currentDownload->disconnect(this);
        m_currentDownload->cancel();
        // Released later: this may run inside one of the download's own signals.
        m_currentDownload.release()->deleteLater();
    }
}

void TanagerDownloadProgress::releaseTopLevelNibObjects()
{
    // Deleting the view clears the QPointers to it and its children, so the destructor can call
    // this again after the dialog has.
    delete m_progressView;
}

void TanagerDownloadProgress::downloadDidReceiveResponse(qint64 expectedContentLength)
{
    // The count starts over with each response. A negative length means the size is not known.
    m_bytesReceived = 0;
    m_expectedContentLength = expectedContentLength;
}

void TanagerDownloadProgress::downloadDidReceiveDataOfLength(qint64 length)
{
    m_bytesReceived += quint64(length);
    QString tail;
    if (m_expectedContentLength < 0) {
        m_hasExpectedLength = false;
        tail = QStringLiteral("out of ?");
    } else {
        // A length of zero counts as complete, which avoids dividing by zero. With 1536 of 4096
        // bytes this gives 37.5; the bar is set to 37 and the text reads "Received 1K out of 4K."
        m_percentComplete = m_expectedContentLength > 0
            ? float(double(m_bytesReceived) / double(m_expectedContentLength) * 100.0)
            : 100.0f;
        m_hasExpectedLength = true;
        tail = QStringLiteral("out of %1K.").arg(qint64(m_expectedContentLength / 1024));
        if (m_progressBar) {
            m_progressBar->setRange(0, 100);
            m_progressBar->setValue(int(m_percentComplete));
        }
    }
    setProgressMessage(QStringLiteral("Received %1K %2").arg(m_bytesReceived / 1024).arg(tail));
}

void TanagerDownloadProgress::downloadDidFinish()
{
    // Set before report(), because the dialog counts finished rows in that call and enables Import
    // from the result.
    m_hasFinishedDownloading = true;
    cleanupDownload();
    showPage(kDonePage);
    report(TanagerDownloadStatus::Finished);
}

void TanagerDownloadProgress::downloadDidFailWithError(const QString &localizedDescription)
{
    // The finished flag stays false on this path, and the dialog removes the row when it gets the
    // report.
    cleanupDownload();
    qCWarning(lcArchivist).noquote()
        << QStringLiteral("Content failed to download.\nReason: %1").arg(localizedDescription);
    setProgressMessage(QStringLiteral("Download Failed"));
    report(TanagerDownloadStatus::Failed);
}
