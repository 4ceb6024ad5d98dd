#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class LocalResultsController;
class OnlineResultsController;
class QStackedWidget;
class QToolButton;
class QWidget;

// The results tab: the local results (tree and report preview) or the online reporting page,
// with a switch between them and the tab's quick-mark and report buttons. One instance.
class ResultsController : public QObject
{
    Q_OBJECT

public:
    static ResultsController *sharedInstance();
    static void releaseSharedInstance(); // tests
    static bool hasSharedInstance();

    QWidget *resultsTabViewItem() const { return m_resultsView; }
    LocalResultsController *localResults() const { return m_localResults.get(); }
    OnlineResultsController *onlineResults() const { return m_onlineResults.get(); }
    QString resultsButtonImage() const { return m_resultsButtonImage; }
    bool isShowingLocalResults() const;

    void showReportWizard();
    void showQuickmarkRegrade();
    void toggleLocalAndOnlineResultsViews();
    void switchToLocalResultsTabView();

private:
    ResultsController();
    ~ResultsController() override;

    QPointer<QWidget> m_resultsView;
    QPointer<QStackedWidget> m_resultsTabView;
    QString m_resultsButtonImage;
    std::unique_ptr<LocalResultsController> m_localResults;
    std::unique_ptr<OnlineResultsController> m_onlineResults;
};
