#pragma once

#include <QObject>
#include <QPointer>
#include <QSaveFile>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>

class QNetworkAccessManager;
#include <QNetworkReply>

// What a download does when its destination's name is taken.
enum class TGExistingDownload { Replace, ChooseNewName };

// One file from the online pages, fetched with the web pages' cookies and written through a
// QSaveFile, so the destination holds the old file or the whole new one, never a part. Only
// http(s) addresses are fetched; TLS peers are verified.
class TGWebDownload : public QObject
{
    Q_OBJECT

public:
    explicit TGWebDownload(QObject *parent = nullptr);
    ~TGWebDownload() override;

    // False (nothing started, nothing written) for an address that isn't http(s) or a destination
    // that can't be opened. The destination's folder must exist.
    bool start(const QUrl &url, const QString &destinationPath, TGExistingDownload existing,
        std::chrono::milliseconds timeout);
    void cancel();
    bool isRunning() const { return m_reply != nullptr; }
    // The path actually written: the destination, or its new name.
    QString destinationPath() const { return m_file ? m_file->fileName() : QString(); }

    // "name.ext" becomes "name-1.ext", "name-2.ext", ... until the name is free.
    static QString freePathForPath(const QString &path);

    // The network every download shares; its cookies follow the web pages' profile.
    static QNetworkAccessManager &network();

Q_SIGNALS:
    // -1: the response announced no length.
    void didReceiveResponse(qint64 expectedContentLength);
    void didReceiveDataOfLength(qint64 length);
    void didFinish();
    void didFail(const QString &localizedDescription);

private:
    void readAvailable();
    void finished();

    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<QSaveFile> m_file;
    bool m_responded = false;
};
