/*
 * Builds the results tab as one widget, a button bar above a two-page stack, and switches the
 * stack between the local and the online page. The two controllers it owns supply the pages. State
 * flows up from the local controller, whose signals enable the quick-mark and report buttons, and
 * clicks flow back down through this object to it. The object is created on first use through
 * sharedInstance and lives until releaseSharedInstance deletes it.
 */
#include "Archivist/results/ResultsController.h"

#include "Archivist/app/ContentController.h"
#include "Archivist/results/LocalResultsController.h"
#include "Archivist/results/OnlineResultsController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

ResultsController *g_sharedInstance = nullptr;

} // namespace

ResultsController *ResultsController::sharedInstance()
{
    // The constructor makes widgets, so the first call has to come after the QApplication exists
    // and on its thread; there is no lock.
    if (!g_sharedInstance)
        g_sharedInstance = new ResultsController;
    return g_sharedInstance;
}

void ResultsController::releaseSharedInstance()
{
    delete g_sharedInstance;
    // Clearing the pointer makes hasSharedInstance false and lets the next sharedInstance call
    // build a fresh object.
    g_sharedInstance = nullptr;
}

bool ResultsController::hasSharedInstance()
{
    return g_sharedInstance != nullptr;
}

ResultsController::ResultsController()
    : m_resultsButtonImage(QStringLiteral("online reports32"))
    , m_localResults(std::make_unique<LocalResultsController>())
    , m_onlineResults(std::make_unique<OnlineResultsController>())
{
    // The view starts without a parent. If a window adopts and deletes it, the QPointer turns null
    // and the delete in the destructor does nothing.
    m_resultsView = new QWidget;
    m_resultsView->setObjectName(QStringLiteral("results"));
    auto *layout = new QVBoxLayout(m_resultsView);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *bar = new QHBoxLayout;
    auto *quickMark = new QToolButton;
    quickMark->setText(QStringLiteral("Quick Mark"));
    // Both buttons start disabled because the signals connected below report changes, not the
    // starting state.
    quickMark->setEnabled(false);
    auto *report = new QToolButton;
    report->setText(QStringLiteral("Reports..."));
    report->setEnabled(false);
    auto *toggle = new QToolButton;
    toggle->setText(QStringLiteral("Online Reports"));
    bar->addWidget(quickMark);
    bar->addWidget(report);
    bar->addStretch();
    bar->addWidget(toggle);
    layout->addLayout(bar);
    m_resultsTabView = new QStackedWidget;
    // The order of these two calls fixes the page numbers: 0 is local, 1 is online.
    // isShowingLocalResults and both switching methods rely on them.
    m_resultsTabView->addWidget(m_localResults->localResultsTabViewItem());
    m_resultsTabView->addWidget(m_onlineResults->onlineResultsTabViewItem());
    layout->addWidget(m_resultsTabView, 1);

    connect(
        m_localResults.get(), &LocalResultsController::canRegradeOrMarkupFileChanged, quickMark, &QWidget::setEnabled);
    connect(m_localResults.get(), &LocalResultsController::resultsFileIsSelectedChanged, report, &QWidget::setEnabled);
    connect(quickMark, &QToolButton::clicked, this, &ResultsController::showQuickmarkRegrade);
    connect(report, &QToolButton::clicked, this, &ResultsController::showReportWizard);
    connect(toggle, &QToolButton::clicked, this, &ResultsController::toggleLocalAndOnlineResultsViews);
    // The reporting page shows the state the last status check left.
    connect(m_localResults.get(), &LocalResultsController::finishedCheckingResultsFiles, m_onlineResults.get(),
        &OnlineResultsController::reloadWebService);
}

ResultsController::~ResultsController()
{
    // The explicit order replaces the reverse member order: the online controller goes last, after
    // the widget tree that holds its page.
    m_localResults.reset();
    delete m_resultsView; // the online page with it
    m_onlineResults.reset();
}

bool ResultsController::isShowingLocalResults() const
{
    return m_resultsTabView->currentIndex() == 0;
}

void ResultsController::showReportWizard()
{
    m_localResults->showReportWizardForSelectedResultsFile();
}

void ResultsController::showQuickmarkRegrade()
{
    m_localResults->showQuickmarkRegradeForSelectedMarkupFile();
}

void ResultsController::toggleLocalAndOnlineResultsViews()
{
    // Going back to the local page needs no login, so this case is handled first.
    if (!isShowingLocalResults()) {
        switchToLocalResultsTabView();
        return;
    }
    ContentController *content = ContentController::sharedInstance();
    // Without a login nothing has been changed yet: page, image and button flags stay as they
    // were.
    if (!content->loginIfNeeded())
        return;
    m_onlineResults->updateURLWithUserCredentials(content->loginInfo()->formattedCredentials);
    m_resultsTabView->setCurrentIndex(1);
    // Quick marking and reports act on a local selection, so both flags are cleared while the
    // online page shows.
    m_localResults->setCanRegradeOrMarkupFile(false);
    m_localResults->setResultsFileIsSelected(false);
    m_resultsButtonImage = QStringLiteral("bar graph32");
}

void ResultsController::switchToLocalResultsTabView()
{
    // Page and image change together. The two flags cleared on the way to the online page are left
    // to the local controller.
    m_resultsTabView->setCurrentIndex(0);
    m_resultsButtonImage = QStringLiteral("online reports32");
}
