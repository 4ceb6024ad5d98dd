#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>

class QLabel;
class QProgressBar;
class QStackedWidget;
class QWidget;
class TGWebDownload;
class TanagerDownloadProgress;

// How a row's download ended.
enum class TanagerDownloadStatus : int {
    Finished = 0,
    Failed = 1,
    Cancelled = 2, // by the user, or the finished file deleted by the user
};

class TanagerDownloadProgressDelegate
{
public:
    virtual ~TanagerDownloadProgressDelegate() = default;
    virtual void downloadHasEndedWithStatus(TanagerDownloadProgress *progress, TanagerDownloadStatus status) = 0;
};

// One row of the downloads dialog: a download into the content download folder while it runs,
// the finished file afterwards. The file name is one safe component inside that folder.
class TanagerDownloadProgress : public QObject
{
    Q_OBJECT

public:
    // A row downloading url into the content download folder, or with an empty url a row for a
    // file already there. nullptr when the name isn't usable or the download can't start.
    static std::unique_ptr<TanagerDownloadProgress> progressWithDownloadURLDownloadFileNameOfFileType(
        const QUrl &url, const QString &fileName, const QString &contentType);
    ~TanagerDownloadProgress() override;

    // The site's name reduced to its last component and made safe; empty when nothing is left.
    static QString downloadFileNameFromName(const QString &name);

    void setDelegate(QObject *delegate);
    QObject *delegate() const { return m_delegate; }
    QWidget *progressView() const { return m_progressView; }
    QString contentType() const { return m_contentType; }
    QString fileName() const { return m_downloadedContentFileName; }
    QString progressMessage() const { return m_progressMessage; }
    float percentComplete() const { return m_percentComplete; }
    bool hasExpectedLength() const { return m_hasExpectedLength; }
    bool hasFinishedDownloading() const { return m_hasFinishedDownloading; }
    QString downloadPath() const;

    void cancelDownload();
    void deleteDownloadedContent();
    bool removeDownloadedContentIfExists();
    void cleanupDownload();
    void releaseTopLevelNibObjects();

    // Progress of the running download.
    void downloadDidReceiveResponse(qint64 expectedContentLength);
    void downloadDidReceiveDataOfLength(qint64 length);
    void downloadDidFinish();
    void downloadDidFailWithError(const QString &localizedDescription);

Q_SIGNALS:
    void progressMessageChanged(const QString &message);

private:
    TanagerDownloadProgress();
    bool createDownloadConnectionFromURL(const QUrl &url);
    void setProgressMessage(const QString &message);
    void showPage(const QString &identifier);
    void report(TanagerDownloadStatus status);

    QPointer<QWidget> m_progressView;
    QPointer<QStackedWidget> m_progressTabView;
    QPointer<QProgressBar> m_progressBar;
    QPointer<QLabel> m_messageLabel;
    QPointer<QObject> m_delegate;
    TanagerDownloadProgressDelegate *m_delegateInterface = nullptr; // set when the delegate has it
    QString m_contentType;
    QString m_downloadedContentFileName;
    QString m_progressMessage;
    std::unique_ptr<TGWebDownload> m_currentDownload;
    qint64 m_expectedContentLength = -1;
    quint64 m_bytesReceived = 0;
    float m_percentComplete = 0;
    bool m_hasExpectedLength = false;
    bool m_hasFinishedDownloading = false;
};
