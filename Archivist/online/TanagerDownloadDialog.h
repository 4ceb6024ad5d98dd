#pragma once

#include "Archivist/online/TanagerDownloadProgress.h"
#include "Platform/TGNotificationCenter.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <vector>

class QPushButton;
class QVBoxLayout;

// The downloads panel of the content site: one row per download, one download at a time, and
// the import of finished downloads (media to a folder the teacher picks, packages into the
// library). One instance.
class TanagerDownloadDialog : public QObject, public TanagerDownloadProgressDelegate
{
    Q_OBJECT

public:
    static TanagerDownloadDialog *sharedInstance();
    static bool hasSharedInstance();
    static void releaseSharedInstance(); // tests

    // "Content Downloads" in the support folder, created when missing.
    static QString contentDownloadDirectory();

    QDialog *downloadsPanel() const { return m_downloadsPanel; }
    void showDownloadsDialog();
    void startDownloadingFileNamedOfTypeFromURL(const QString &fileName, const QString &contentType, const QUrl &url);
    int numberOfDownloadsCurrentlyInProgress() const;
    int numberOfCompletedDownloads() const;
    // The first row of the name (any case) whose type is the type (any case) or none; any type
    // when type is null.
    TanagerDownloadProgress *downloadProgressWithFileNamedOfType(
        const QString &fileName, const QString &contentType) const;
    QList<TanagerDownloadProgress *> downloadsInProgress() const;
    bool completedDownloads() const { return m_completedDownloads; }

    void refreshDownloadedContent();
    void importContent();
    void downloadHasEndedWithStatus(TanagerDownloadProgress *progress, TanagerDownloadStatus status) override;
    void activityPackageHasFinishedImporting();

Q_SIGNALS:
    void completedDownloadsChanged(bool completed);
    // A row's download ended (tests wait on it).
    void downloadEnded(const QString &fileName, TanagerDownloadStatus status);

private:
    TanagerDownloadDialog();
    ~TanagerDownloadDialog() override;

    void addRow(std::unique_ptr<TanagerDownloadProgress> progress);
    void removeRow(TanagerDownloadProgress *progress);
    void updateCompletedDownloads();

    QPointer<QDialog> m_downloadsPanel;
    QPointer<QWidget> m_downloadsGridView;
    QPointer<QPushButton> m_importButton;
    std::vector<std::unique_ptr<TanagerDownloadProgress>> m_downloadsInProgress;
    bool m_completedDownloads = false;
    QStringList m_importingPaths; // the packages an import of ours hands to the library
    TGNotificationCenter::Token m_importObserver = 0;
};
