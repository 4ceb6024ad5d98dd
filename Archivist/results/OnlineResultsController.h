#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>

class TGWebDownload;
#include "Archivist/online/TGWebPage.h"
class QWidget;

// The online side of the results tab: the district reporting page of the logged-in account. The
// page's alerts log in or out, or ask for a CSV export, which is saved into the remembered
// results export folder under a name of its own, never over an existing file.
class OnlineResultsController : public QObject
{
    Q_OBJECT

public:
    static inline const QString DistrictReportingElementName = QStringLiteral("DistrictReporting");
    static inline const QString ExportPathsKey = QStringLiteral("export paths");
    static inline const QString ResultsExportPathKey = QStringLiteral("results export path");

    OnlineResultsController();
    ~OnlineResultsController() override;

    QWidget *onlineResultsTabViewItem() const;
    TGWebView *resultsWebView() const { return m_resultsWebView; }
    QUrl resultsURL() const { return m_resultsURL; }
    QString exportPath() const { return m_exportPath; }

    void updateURLWithUserCredentials(const QString &credentials);
    void reloadWebService();
    void webViewRunJavaScriptAlertPanelWithMessage(const QUrl &securityOrigin, const QString &message);
    void createDownloadPathWithFileName(const QString &fileName);
    void startDownloadWithURL(const QUrl &url);

Q_SIGNALS:
    // An export ended: the file written, or a null path when it failed.
    void exportEnded(const QString &path);

private:
    void downloadDidFinish();
    void downloadDidFailWithError(const QString &localizedDescription);

    QPointer<TGWebView> m_resultsWebView;
    QUrl m_resultsURL;
    QString m_exportPath;
    std::unique_ptr<TGWebDownload> m_download;
};
