/*
 * Runs the downloads window and keeps one list of rows, shared by downloading, deleting and
 * importing. A request from the site shows the window, rescans the download folder, settles
 * whether the name is already there, and then adds a row that downloads on its own. The row
 * reports back through downloadHasEndedWithStatus, where failed and cancelled rows are dropped and
 * the finished state is worked out again. That state switches the Import button, and an import
 * takes the finished rows off the list before it moves media and hands packages to the library.
 */
#include "Archivist/online/TanagerDownloadDialog.h"

#include "Archivist/TGArchivistLog.h"
#include "Archivist/app/AppController.h"
#include "Archivist/online/TGWebDownload.h"
#include "Medialib/TGMediaManager.h"
#include "Platform/TGModal.h"
#include "Quizbase/TGActivityFileManager.h"
#include "Toolbelt/TGFileManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

TanagerDownloadDialog *g_sharedInstance = nullptr;

bool isMediaExtension(const QString &extension)
{
    return !extension.isEmpty() && TGMediaManager::mediaFileTypes().contains(extension, Qt::CaseInsensitive);
}

void informUser(const QString &message)
{
    TGModal::runAlert(
        AppController::applicationName(), message, { QStringLiteral("OK") }, TGModalAlertStyle::Informational);
}

} // namespace

TanagerDownloadDialog *TanagerDownloadDialog::sharedInstance()
{
    if (!g_sharedInstance)
        g_sharedInstance = new TanagerDownloadDialog;
    return g_sharedInstance;
}

bool TanagerDownloadDialog::hasSharedInstance()
{
    return g_sharedInstance != nullptr;
}

void TanagerDownloadDialog::releaseSharedInstance()
{
    delete g_sharedInstance;
    g_sharedInstance = nullptr;
}

QString TanagerDownloadDialog::contentDownloadDirectory()
{
    const QString path
        = QDir(TGFileManager::localTanagerSupportDirectory()).filePath(QStringLiteral("Content Downloads"));
    // Run on each call, so the folder comes back even if it was deleted while the program was
    // running.
    QDir().mkpath(path);
    return path;
}

TanagerDownloadDialog::TanagerDownloadDialog()
{
    m_downloadsPanel = new QDialog;
    m_downloadsPanel->setObjectName(QStringLiteral("downloadsPanel"));
    m_downloadsPanel->setWindowTitle(QStringLiteral("Downloads"));
    m_downloadsPanel->resize(460, 360);
    auto *layout = new QVBoxLayout(m_downloadsPanel);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    m_downloadsGridView = new QWidget;
    m_downloadsGridView->setObjectName(QStringLiteral("downloadsGridView"));
    auto *rows = new QVBoxLayout(m_downloadsGridView);
    // The stretch stays the last item and pushes the rows to the top; addRow counts on it being
    // there.
    rows->addStretch();
    scroll->setWidget(m_downloadsGridView);
    layout->addWidget(scroll, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_importButton = new QPushButton(QStringLiteral("Import"));
    // Matches m_completedDownloads, which starts false: the button hears only of changes, so both
    // must start out the same.
    m_importButton->setEnabled(false);
    buttons->addWidget(m_importButton);
    layout->addLayout(buttons);
    connect(m_importButton, &QPushButton::clicked, this, &TanagerDownloadDialog::importContent);
    connect(this, &TanagerDownloadDialog::completedDownloadsChanged, m_importButton, &QWidget::setEnabled);

    // The handler captures this, so the destructor has to remove the observer with this token.
    m_importObserver = TGNotificationCenter::defaultCenter().addObserver(TGActivityPackageImportFinishedNotification,
        nullptr, [this](const TGNotification &) { activityPackageHasFinishedImporting(); });
}

TanagerDownloadDialog::~TanagerDownloadDialog()
{
    TGNotificationCenter::defaultCenter().removeObserver(m_importObserver);
    // Rows go before the panel: each row deletes its own view, which sits inside the panel, and
    // stops a download that is still running.
    m_downloadsInProgress.clear();
    delete m_downloadsPanel;
}

void TanagerDownloadDialog::showDownloadsDialog()
{
    m_downloadsPanel->show();
    m_downloadsPanel->raise();
    // Gives files left from an earlier run their rows before a caller looks a name up.
    refreshDownloadedContent();
}

int TanagerDownloadDialog::numberOfDownloadsCurrentlyInProgress() const
{
    return int(std::count_if(m_downloadsInProgress.cbegin(), m_downloadsInProgress.cend(),
        [](const auto &progress) { return !progress->hasFinishedDownloading(); }));
}

int TanagerDownloadDialog::numberOfCompletedDownloads() const
{
    return int(m_downloadsInProgress.size()) - numberOfDownloadsCurrentlyInProgress();
}

QList<TanagerDownloadProgress *> TanagerDownloadDialog::downloadsInProgress() const
{
    // Plain pointers in a separate list; the rows stay owned by the dialog. importContent loops
    // over this copy because removeRow erases from the vector itself.
    QList<TanagerDownloadProgress *> rows;
    for (const auto &progress : m_downloadsInProgress)
        rows << progress.get();
    return rows;
}

TanagerDownloadProgress *TanagerDownloadDialog::downloadProgressWithFileNamedOfType(
    const QString &fileName, const QString &contentType) const
{
    if (fileName.isEmpty())
        return nullptr;
    for (const auto &progress : m_downloadsInProgress) {
        if (progress->fileName().compare(fileName, Qt::CaseInsensitive) != 0)
            continue;
        // A null type on either side matches, which is how rows made from files on disk, whose
        // type is not known, are found. An empty type that is not null is compared like other
        // text.
        if (contentType.isNull() || progress->contentType().isNull()
            || progress->contentType().compare(contentType, Qt::CaseInsensitive) == 0)
            return progress.get();
    }
    return nullptr;
}

void TanagerDownloadDialog::startDownloadingFileNamedOfTypeFromURL(
    const QString &fileName, const QString &contentType, const QUrl &url)
{
    showDownloadsDialog();
    if (numberOfDownloadsCurrentlyInProgress() > 0) {
        informUser(QStringLiteral(
            "A download is already in progress. Please wait until it finishes to start a new download."));
        return;
    }
    // Rows hold reduced names, so the lookup needs the same form: "units/Week1.tgp" is looked up
    // by its last part, made safe.
    const QString name = TanagerDownloadProgress::downloadFileNameFromName(fileName);
    if (TanagerDownloadProgress *existing = downloadProgressWithFileNamedOfType(name, contentType);
        existing && existing->hasFinishedDownloading()) {
        const int answer = TGModal::runAlert(AppController::applicationName(),
            QStringLiteral("%1 has already been downloaded. Would you like to download it again?").arg(name),
            { QStringLiteral("No"), QStringLiteral("Yes") });
        if (answer != 1)
            return;
        // This comes back through downloadHasEndedWithStatus and removes the row, so existing must
        // not be used afterwards. Once the old file is gone, its name is free for the new
        // download.
        existing->deleteDownloadedContent();
    }
    std::unique_ptr<TanagerDownloadProgress> progress
        = TanagerDownloadProgress::progressWithDownloadURLDownloadFileNameOfFileType(url, fileName, contentType);
    if (!progress) {
        // Only the address's place: a query may carry the account's credentials.
        qCWarning(lcArchivist).noquote() << QStringLiteral("Failed to start download \"%1\" from URL: %2")
                                                .arg(fileName,
                                                    url.adjusted(QUrl::RemoveQuery | QUrl::RemoveUserInfo).toString());
        return;
    }
    addRow(std::move(progress));
}

void TanagerDownloadDialog::addRow(std::unique_ptr<TanagerDownloadProgress> progress)
{
    progress->setDelegate(this);
    auto *rows = static_cast<QVBoxLayout *>(m_downloadsGridView->layout());
    // Puts the row above the closing stretch: with two rows the layout holds three items, so the
    // new view goes in at index 2.
    rows->insertWidget(rows->count() - 1, progress->progressView());
    m_downloadsInProgress.push_back(std::move(progress));
}

void TanagerDownloadDialog::removeRow(TanagerDownloadProgress *progress)
{
    const auto found = std::find_if(m_downloadsInProgress.begin(), m_downloadsInProgress.end(),
        [progress](const auto &row) { return row.get() == progress; });
    if (found == m_downloadsInProgress.end())
        return;
    // Taken out first: erasing an entry that still owned the row would destroy it on the spot.
    std::unique_ptr<TanagerDownloadProgress> row = std::move(*found);
    m_downloadsInProgress.erase(found);
    row->releaseTopLevelNibObjects();
    // This may run inside the row's own handler.
    row.release()->deleteLater();
}

void TanagerDownloadDialog::updateCompletedDownloads()
{
    const bool completed = numberOfCompletedDownloads() > 0;
    // Signals only a change between none and some: going from one finished row to two emits
    // nothing.
    if (completed == m_completedDownloads)
        return;
    m_completedDownloads = completed;
    Q_EMIT completedDownloadsChanged(completed);
}

void TanagerDownloadDialog::downloadHasEndedWithStatus(TanagerDownloadProgress *progress, TanagerDownloadStatus status)
{
    // Copied now, because the row may be removed before the signal at the end needs its name.
    const QString name = progress->fileName();
    if (status == TanagerDownloadStatus::Failed)
        TGModal::runAlert(AppController::applicationName(),
            QStringLiteral("The content you have chosen has failed to download. (%1)").arg(name),
            { QStringLiteral("OK") });
    if (status == TanagerDownloadStatus::Failed || status == TanagerDownloadStatus::Cancelled) {
        removeRow(progress);
        // If a file of a listed type is still on disk, for instance because deleting it failed,
        // the rescan shows it again as a finished row.
        refreshDownloadedContent();
    }
    updateCompletedDownloads();
    Q_EMIT downloadEnded(name, status);
}

void TanagerDownloadDialog::refreshDownloadedContent()
{
    const QDir folder(contentDownloadDirectory());
    for (const QFileInfo &file : folder.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString extension = file.suffix();
        const bool listed = extension.compare(QLatin1String("tgp"), Qt::CaseInsensitive) == 0
            || extension.compare(QLatin1String("tgn"), Qt::CaseInsensitive) == 0
            || extension.compare(QLatin1String("tgx"), Qt::CaseInsensitive) == 0 || isMediaExtension(extension);
        // The null type matches a row of whatever type, so a file that already has a row is not
        // listed twice, however often this runs.
        if (!listed || downloadProgressWithFileNamedOfType(file.fileName(), QString()))
            continue;
        if (auto progress = TanagerDownloadProgress::progressWithDownloadURLDownloadFileNameOfFileType(
                {}, file.fileName(), QString()))
            addRow(std::move(progress));
    }
    updateCompletedDownloads();
}

void TanagerDownloadDialog::importContent()
{
    QStringList media;
    QStringList packages;
    for (const auto &progress : m_downloadsInProgress) {
        if (!progress->hasFinishedDownloading())
            continue;
        const QString extension = QFileInfo(progress->fileName()).suffix();
        // Media is tested first, so a file sent as IMAGE goes to the media list even when its
        // suffix is tgp.
        if (isMediaExtension(extension)
            || progress->contentType().compare(QLatin1String("IMAGE"), Qt::CaseInsensitive) == 0)
            media << progress->downloadPath();
        else if (extension.compare(QLatin1String("tgp"), Qt::CaseInsensitive) == 0
            || progress->contentType().compare(QLatin1String("Activity"), Qt::CaseInsensitive) == 0)
            packages << progress->downloadPath();
    }
    // A running download keeps its row; every finished row goes.
    for (TanagerDownloadProgress *progress : downloadsInProgress()) {
        if (progress->hasFinishedDownloading())
            removeRow(progress);
    }
    updateCompletedDownloads();

    // The paths were collected above because the rows are gone by now. Without a usable folder the
    // media files stay where they were downloaded.
    if (!media.isEmpty()) {
        const bool canChooseDirectories = true;
        const QString folder = TGFileManager::filePathFromOpenFileDialogWithTitleFileTypesCanChooseDirectories(
            QStringLiteral("Where would you like to save media files?"), {}, canChooseDirectories);
        if (!folder.isNull() && QFileInfo(folder).isDir()) {
            for (const QString &path : media) {
                // QFile::rename does not overwrite, so a name taken in the chosen folder has to be
                // swapped for a free one first.
                const QString target
                    = TGWebDownload::freePathForPath(QDir(folder).filePath(QFileInfo(path).fileName()));
                if (!QFile::rename(path, target))
                    qCWarning(lcArchivist).noquote()
                        << QStringLiteral("Failed to move the downloaded file \"%1\".").arg(QFileInfo(path).fileName());
            }
        }
    }
    // Set before the call, so that an import-finished notification sent during it finds the paths
    // and removes the files; the loop below then has nothing left to do.
    m_importingPaths = packages;
    TGActivityFileManager::addActivityPackagesAtPathsUnderTopic(packages, nullptr);
    // The library took what it could; the downloaded packages go either way.
    for (const QString &path : std::as_const(m_importingPaths))
        QFile::remove(path);
    m_importingPaths.clear();
    m_downloadsPanel->close();
}

void TanagerDownloadDialog::activityPackageHasFinishedImporting()
{
    // Only what our own import handed over leaves the folder: files not imported, and downloads
    // still running, stay.
    for (const QString &path : std::as_const(m_importingPaths))
        QFile::remove(path);
    m_importingPaths.clear();
}
