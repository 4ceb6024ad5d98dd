/*
 * Runs the activities tab: it builds the page once, keeps its panes in step with the node in
 * focus, and carries out the menu actions on that node. A focus change sets the action flags, then
 * the properties and the preview, and last starts a worker thread that reads the linked standards
 * and categories from copies of the questions. Linking or unlinking writes through
 * ActivityStandards and then starts the same kind of refresh. Only one worker runs at a time; a
 * request made meanwhile cancels it and waits for its end. The widgets are missing until the tab
 * is first asked for, so the methods that touch them check for null.
 */
#include "Archivist/activities/ActivityController.h"

#include "Archivist/activities/ActivityPreview.h"
#include "Archivist/activities/ActivityStandards.h"
#include "Archivist/activities/StandardsWorker.h"
#include "Archivist/app/AppController.h"
#include "Archivist/library/ActivityManager.h"
#include "Archivist/library/ActivityTree.h"
#include "Archivist/printing/ActivityPrintController.h"
#include "Benchmarks/LinkedStandards.h"
#include "Platform/TGDistributedNotificationNames.h"
#include "Platform/TGModal.h"
#include "Platform/TGWorkspace.h"
#include "Quizbase/TGActivity.h"
#include "Quizbase/TGActivityFileManager.h"
#include "Quizbase/TGActivityNode.h"
#include "Toolbelt/TGXMLElement.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QSplitter>
#include <QTextBrowser>
#include <QVBoxLayout>

ActivityController::ActivityController()
    : m_launcher(std::make_unique<ActivityLauncher>(
        TGWorkspace::sharedWorkspace(), TGDistributedNotificationCenter::defaultCenter()))
{
    auto &center = TGNotificationCenter::defaultCenter();
    // The notification center outlives this controller and the callbacks capture it, so each token
    // is kept for the destructor to remove.
    m_observers << center.addObserver(
        TGActivityNodeSetToFocusNotification, nullptr, [this](const TGNotification &notification) {
            // The node travels as a plain void pointer. A missing key yields null, which is
            // handled as nothing being in focus. The cast is correct only if the sender stored a
            // TGActivityNode pointer and not a pointer to another type.
            activityWasSetToFocus(
                static_cast<TGActivityNode *>(notification.userInfo.value(TGActivityNodeKey).value<void *>()));
        });
    m_observers << center.addObserver(
        TGThumbnailGroupDoubleClickedNotification, nullptr, [this](const TGNotification &notification) {
            const auto *view = static_cast<const ActivityThumbnailView *>(
                notification.userInfo.value(TGThumbnailGroupKey).value<void *>());
            // The observer is registered for any sender, so double clicks in other previews arrive
            // here too; only those from this tab's own preview are acted on.
            if (view && m_activityPreview && notification.object == m_activityPreview.data())
                m_launcher->activateThumbnailGroup(m_activityPreview->activityID(), view->questionID());
        });
    m_observers << center.addObserver(TGThumbnailGroupsSelectionChangedNotification, nullptr,
        [this](const TGNotification &) { updateStandardsInterface(); });
}

ActivityController::~ActivityController()
{
    // Observers go first, so that no notification can reach the controller while the rest of it is
    // being taken down.
    for (const auto token : m_observers)
        TGNotificationCenter::defaultCenter().removeObserver(token);
    if (m_standardsThread) {
        // A QThread must not be destroyed while it runs, hence cancel, wait, then delete. It can
        // be deleted directly because a worker still held here has not been handed to
        // deleteLater() yet.
        m_standardsThread->cancel();
        m_standardsThread->wait(); // quitting: nothing else waits for the window
        delete m_standardsThread;
    }
    // Does nothing if the tab was never asked for.
    delete m_page;
}

QWidget *ActivityController::activitiesTabViewItem()
{
    // The page is built on the first call; later calls return the same widget.
    if (m_page)
        return m_page;
    auto *splitter = new QSplitter(Qt::Horizontal);
    splitter->setObjectName(QStringLiteral("activitiesTab"));
    splitter->setChildrenCollapsible(false);

    auto *library = new QWidget;
    auto *libraryLayout = new QVBoxLayout(library);
    libraryLayout->setContentsMargins(0, 0, 0, 0);
    libraryLayout->setSpacing(0);
    auto *header = new QLabel(QStringLiteral("Library"));
    header->setObjectName(QStringLiteral("libraryHeader"));
    header->setContentsMargins(8, 6, 8, 6);
    QFont font = header->font();
    font.setBold(true);
    header->setFont(font);
    libraryLayout->addWidget(header);
    splitter->addWidget(library);

    auto *right = new QSplitter(Qt::Vertical);
    right->setChildrenCollapsible(false);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("activityPreviewScrollArea"));
    // The scroll area leaves the preview at its own size instead of stretching it to the viewport.
    scroll->setWidgetResizable(false);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_activityPreview = new ActivityPreview;
    scroll->setWidget(m_activityPreview);
    // Dropping a thumbnail can change what is shown as linked, so the standards are read again.
    connect(m_activityPreview, &ActivityPreview::thumbnailViewWasDroppedOntoGridViewAtThumbnailIndex, this,
        [this] { updateStandardsInterface(); });
    right->addWidget(scroll);

    m_activityInfoTabView = new QTabWidget;
    m_activityInfoTabView->setObjectName(QStringLiteral("activityInfoTabView"));
    m_informationView = new QTextBrowser;
    m_informationView->setObjectName(QStringLiteral("activityInformation"));
    // Clicking a link in the properties must not make the browser load it in place of the
    // activity's information.
    m_informationView->setOpenLinks(false);
    m_informationView->setFrameShape(QFrame::NoFrame);
    m_activityInfoTabView->addTab(m_informationView, QStringLiteral("Properties"));
    m_linkedStandards = new LinkedStandards;
    m_activityInfoTabView->addTab(m_linkedStandards, QStringLiteral("Standards"));
    m_linkedCategories = new LinkedCategories;
    // The categories pane is kept up to date either way; only hidden features show it.
    if (AppController::hiddenFeaturesEnabled())
        m_activityInfoTabView->addTab(m_linkedCategories, QStringLiteral("Categories"));
    else
        m_linkedCategories->setParent(m_activityInfoTabView);
    // Without a tab the pane is a plain child of the tab view, which then owns it. It has to be
    // hidden explicitly, or it would be shown on top of the tabs together with its parent.
    m_linkedCategories->setVisible(AppController::hiddenFeaturesEnabled());
    m_activityInfoTabView->setCurrentIndex(0);
    connect(m_linkedStandards, &LinkedEntriesPane::didClickDetach, this, &ActivityController::didClickDetachStandard);
    connect(m_linkedCategories, &LinkedEntriesPane::didClickDetach, this, &ActivityController::didClickDetachCategory);
    right->addWidget(m_activityInfoTabView);
    right->setStretchFactor(0, 3);
    right->setStretchFactor(1, 2);
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    // These are the starting widths; the stretch factors above share out later changes of size, 2
    // to 3.
    splitter->setSizes({ 300, 560 });
    m_page = splitter;

    ActivityManager &manager = ActivityManager::sharedInstance();
    // Every pane, the first and any split off later, opens entries and offers their menu.
    connect(&manager, &ActivityManager::activityTreeWasAdded, this, &ActivityController::connectTree);
    // Comes after the connection above, because a tree added during this call would otherwise
    // never be connected.
    manager.attachActivitySplitViewToView(library);
    // Focus changes before this point found no panes to fill, so the current selection is applied
    // once by hand.
    activityWasSetToFocus(manager.selectedNode());
    return m_page;
}

// Called once for each tree as it is added. The lambdas can keep the bare tree pointer because
// they run only on that tree's own signals.
void ActivityController::connectTree(ActivityTree *tree)
{
    // A double click opens the entry in its application.
    tree->setExpandsOnDoubleClick(false);
    connect(
        tree, &QAbstractItemView::doubleClicked, this, [this, tree] { m_launcher->nodeWasDoubleClickedInTree(tree); });
    // An item view reports this position in viewport coordinates, so it is the viewport that maps
    // it to the screen. Over empty space the item may be null and is passed on as such. The menu
    // is freed once exec() returns.
    connect(tree, &QWidget::customContextMenuRequested, this, [this, tree](const QPoint &position) {
        if (const std::unique_ptr<QMenu> menu = contextMenuForItemInTree(tree->itemAt(position), tree))
            menu->exec(tree->viewport()->mapToGlobal(position));
    });
}

// Returns the menu for an entry, with its actions connected to this controller, or null when there
// is nothing to offer. The caller owns the menu.
std::unique_ptr<QMenu> ActivityController::contextMenuForItemInTree(TGActivityNode *item, ActivityTree *tree)
{
    ActivityManager &manager = ActivityManager::sharedInstance();
    // The focus moves to the clicked tree before the menu is built, since the actions later work
    // on the manager's selection and not on the item passed in here.
    manager.setActivityTreeWithFocus(tree);
    std::unique_ptr<QMenu> menu = manager.menuForItem(item);
    if (!menu)
        return nullptr;
    // Each item's tag is its activity action; the heading has none.
    connect(menu.get(), &QMenu::triggered, this, [this](QAction *action) {
        // The test is for a tag being present, not for its value, so an action numbered 0 still
        // works. The number is cast without a range check and must therefore come from
        // ActivityAction.
        if (action->data().isValid())
            performActivityAction(ActivityAction(action->data().toInt()));
    });
    return menu;
}

void ActivityController::updateInformationForActivity(const TGActivityNode *node)
{
    if (!m_informationView)
        return;
    // With no node, an empty page replaces the text of the node shown before.
    m_informationView->setHtml(node ? node->activityInfoHTML() : QStringLiteral("<html />"));
}

// Stores what can be done with the node in focus and tells listeners only when something changed,
// so that repeated focus notifications for the same kind of node cause no extra updates.
void ActivityController::setFlags(bool inFocus, bool attach, bool print, bool present, bool canDelete)
{
    if (inFocus == m_activityIsInFocus && attach == m_canAttachStandardsToActivity && print == m_canPrintActivity
        && present == m_canPresentActivity && canDelete == m_canDeleteActivity)
        return;
    // All five are set before the signal, so a listener never reads a mix of old and new values.
    m_activityIsInFocus = inFocus;
    m_canAttachStandardsToActivity = attach;
    m_canPrintActivity = print;
    m_canPresentActivity = present;
    m_canDeleteActivity = canDelete;
    Q_EMIT flagsChanged();
}

// Brings the whole tab in line with the node. Null is allowed and clears everything.
void ActivityController::activityWasSetToFocus(TGActivityNode *node)
{
    const TGActivity *record = node ? node->activity() : nullptr;
    const bool isActivity = record && record->activityType() == int(TGActivityType::Activity);
    // Deleting needs only a node, being in focus needs its record, and linking and printing need a
    // record of the plain activity type. A node with a record of another type thus gives in focus
    // and deletable, but neither linkable nor printable.
    setFlags(record != nullptr, isActivity, isActivity, node && node->isPresentable(), node != nullptr);
    updateInformationForActivity(node);
    if (m_activityPreview) {
        // Only plain activities have their questions read. Anything else empties the preview, so
        // that thumbnails of the previous activity don't stay on screen.
        if (isActivity)
            m_activityPreview->setThumbnailViewsFromQuestionElementsOfActivityWithID(
                TGActivityFileManager::questionElementsForActivity(*record), record->activityID());
        else
            m_activityPreview->setThumbnailViewsFromQuestionElementsOfActivityWithID({}, QString());
    }
    // Has to come last: the worker takes its question IDs from the preview, which must already
    // show the new node.
    updateStandardsAndCategoriesInterfaces();
}

// --- Actions ------------------------------------------------------------------------------------

void ActivityController::performActivityAction(ActivityAction action, int selectedTag)
{
    ActivityManager &manager = ActivityManager::sharedInstance();
    // May be null; it is handed on as it is. Several cases don't use it and go by the manager's
    // own selection instead.
    TGActivityNode *focus = manager.activityNodeInFocus();
    switch (action) {
    case ActivityAction::Add:
        // The only case that uses selectedTag, as the type of activity to add.
        manager.addActivityForType(selectedTag);
        break;
    case ActivityAction::Duplicate:
        manager.addCopyOfSelectedActivityNode();
        break;
    case ActivityAction::Delete:
        manager.deleteSelectedActivityNode();
        break;
    case ActivityAction::Print:
        ActivityPrintController::showPrintPreviewWindowForActivity(focus);
        break;
    case ActivityAction::ShowStandards:
        if (m_activityInfoTabView && m_linkedStandards)
            m_activityInfoTabView->setCurrentWidget(m_linkedStandards);
        // The pane is read again even when its tab was already in front.
        updateStandardsInterface();
        break;
    case ActivityAction::Present:
        m_launcher->launchApplicationForActivityNode(focus, ActivityLauncher::Presentation::Present);
        break;
    case ActivityAction::Properties:
        manager.showInspector();
        break;
    case ActivityAction::EditSlides:
        m_launcher->launchApplicationForActivityNode(focus, ActivityLauncher::Presentation::Edit);
        break;
    case ActivityAction::Export:
        manager.exportSelectedActivity();
        break;
    case ActivityAction::NewTopic:
        manager.addActivityForType(ActivityManager::NewFolder);
        break;
    case ActivityAction::GenerateMarkupFile:
        break; // markup files come with the results tab
    }
}

void ActivityController::addProgramsMenu(QMenuBar *menuBar)
{
    if (!menuBar)
        return;
    TGWorkspace &workspace = TGWorkspace::sharedWorkspace();
    auto *menu = new QMenu(QStringLiteral("Relay Apps"), menuBar);
    menu->setObjectName(QStringLiteral("relayAppsMenu"));
    // An application gets an entry only if its executable can be found.
    if (!workspace.executablePathForBundleIdentifier(TGScoreslipBundleIdentifier).isNull())
        menu->addAction(QStringLiteral("Scoreslip"), this, [this] { m_launcher->createAnswerKeyAndLaunch(); })
            ->setData(0);
    // Keystone and Draftboard files both open in the application with this identifier, so their
    // two entries appear or stay away together.
    if (!workspace.executablePathForBundleIdentifier(TGDraftboardBundleIdentifier).isNull()) {
        menu->addAction(QStringLiteral("Keystone"), this, [this] { m_launcher->createKeystoneFileAndLaunch(); })
            ->setData(1);
        menu->addAction(QStringLiteral("Draftboard"), this, [this] { m_launcher->createDraftboardFileAndLaunch(); })
            ->setData(2);
    }
    // With no application found, the menu is dropped instead of being shown empty.
    if (menu->isEmpty()) {
        delete menu;
        return;
    }
    // Looks for the menu to insert in front of. "Remotes" wins wherever it stands, even after
    // "Help" was found; "Help" counts only while nothing else was. With neither, this stays null
    // and insertMenu() appends at the end.
    QAction *before = nullptr;
    for (QAction *action : menuBar->actions()) {
        // The mnemonic mark is part of the text, so "&Help" has to become "Help" before comparing.
        const QString title = action->text().remove(QLatin1Char('&'));
        if (title == QLatin1String("Remotes") || (!before && title == QLatin1String("Help")))
            before = action;
    }
    menuBar->insertMenu(before, menu);
}

// --- Linking ------------------------------------------------------------------------------------

bool ActivityController::requireSelectedThumbnail(const QString &message) const
{
    // True without any message when a thumbnail is selected. Otherwise the user gets the given
    // text in an alert and the caller has to skip its change.
    if (m_activityPreview && m_activityPreview->selectedThumbnailView())
        return true;
    TGModal::runAlert(AppController::applicationName(), message, { QStringLiteral("OK") });
    return false;
}

// Links the standard to all questions of the activity in focus or to the question of the selected
// thumbnail. A selection is asked for only in the second case, and without an activity nothing
// happens, not even a refresh.
void ActivityController::didAttachStandard(const TGXMLElement &standardsElement, ApplyScope scope)
{
    const TGActivityNode *focus = ActivityManager::sharedInstance().activityNodeInFocus();
    if (!focus || !focus->activity())
        return;
    if (scope == ApplyScope::AllQuestions)
        ActivityStandards::applyLinkedStandardsToAllQuestions(*focus->activity(), standardsElement);
    else if (requireSelectedThumbnail(QStringLiteral("Please select a thumbail in order to link this standard.")))
        ActivityStandards::applyLinkedStandardsToQuestionWithID(
            *focus->activity(), standardsElement, m_activityPreview->questionIDOfSelectedThumbnailView());
    updateStandardsInterface();
}

// The counterpart of didAttachStandard, with the same conditions; the single ID is wrapped in a
// list because the detach calls take several.
void ActivityController::didRemoveStandard(const QString &standardID, ApplyScope scope)
{
    const TGActivityNode *focus = ActivityManager::sharedInstance().activityNodeInFocus();
    if (!focus || !focus->activity())
        return;
    if (scope == ApplyScope::AllQuestions)
        ActivityStandards::detachLinkedStandardsFromAllQuestions(*focus->activity(), { standardID });
    else if (requireSelectedThumbnail(QStringLiteral("Please select a thumbail in order to unlink this standard.")))
        ActivityStandards::detachLinkedStandardsToQuestionWithID(
            *focus->activity(), { standardID }, m_activityPreview->questionIDOfSelectedThumbnailView());
    updateStandardsInterface();
}

// Works like didAttachStandard, but refreshes the categories pane alone.
void ActivityController::didAttachCategory(const TGXMLElement &categoriesElement, ApplyScope scope)
{
    const TGActivityNode *focus = ActivityManager::sharedInstance().activityNodeInFocus();
    if (!focus || !focus->activity())
        return;
    if (scope == ApplyScope::AllQuestions)
        ActivityStandards::applyLinkedCategoriesToAllQuestions(*focus->activity(), categoriesElement);
    else if (requireSelectedThumbnail(QStringLiteral("Please select a thumbail in order to link this category.")))
        ActivityStandards::applyLinkedCategoriesToQuestionWithID(
            *focus->activity(), categoriesElement, m_activityPreview->questionIDOfSelectedThumbnailView());
    updateCategoriesInterface();
}

void ActivityController::didRemoveCategory(const QString &categoryID, ApplyScope scope)
{
    const TGActivityNode *focus = ActivityManager::sharedInstance().activityNodeInFocus();
    if (!focus || !focus->activity())
        return;
    const TGActivity &activity = *focus->activity();
    if (scope == ApplyScope::AllQuestions) {
        // Categories are removed from the whole activity one question at a time. The loaded
        // elements serve only to supply the question IDs.
        for (const auto &question : TGActivityFileManager::questionElementsForActivity(activity))
            ActivityStandards::detachLinkedCategoriesToQuestionWithID(
                activity, { categoryID }, ActivityThumbnailView::questionIDOfElement(*question));
    } else if (requireSelectedThumbnail(QStringLiteral("Please select a thumbail in order to unlink this category."))) {
        ActivityStandards::detachLinkedCategoriesToQuestionWithID(
            activity, { categoryID }, m_activityPreview->questionIDOfSelectedThumbnailView());
    }
    updateCategoriesInterface();
}

// Reacts to the pane's own detach button, so what to remove is the pane's selection, possibly
// several standards, and the question is that of the selected thumbnail.
void ActivityController::didClickDetachStandard()
{
    const TGActivityNode *focus = ActivityManager::sharedInstance().activityNodeInFocus();
    if (focus && focus->activity() && m_linkedStandards && m_activityPreview)
        ActivityStandards::detachLinkedStandardsToQuestionWithID(*focus->activity(),
            m_linkedStandards->selectedStandards(), m_activityPreview->questionIDOfSelectedThumbnailView());
    updateStandardsInterface();
}

// The same as for standards, with the selection of the categories pane.
void ActivityController::didClickDetachCategory()
{
    const TGActivityNode *focus = ActivityManager::sharedInstance().activityNodeInFocus();
    if (focus && focus->activity() && m_linkedCategories && m_activityPreview)
        ActivityStandards::detachLinkedCategoriesToQuestionWithID(*focus->activity(),
            m_linkedCategories->selectedCategories(), m_activityPreview->questionIDOfSelectedThumbnailView());
    updateCategoriesInterface();
}

// --- The standards worker -----------------------------------------------------------------------

QList<quint32> ActivityController::questionIDsForPanes() const
{
    // The panes show the links of the selected questions or, with none selected, of all: with two
    // of five thumbnails selected the worker gets two IDs, with none selected all five.
    if (!m_activityPreview)
        return {};
    const QList<quint32> selected = m_activityPreview->questionIDsOfSelectedThumbnailViews();
    return selected.isEmpty() ? m_activityPreview->questionIDsOfAllThumbnailViews() : selected;
}

// Used when the activity changes. The panes are emptied at once, so that the old activity's
// entries are not shown while the worker reads; the refreshes of a single pane leave the old
// entries up until the new ones arrive.
void ActivityController::updateStandardsAndCategoriesInterfaces()
{
    if (m_linkedStandards)
        m_linkedStandards->clear();
    if (m_linkedCategories)
        m_linkedCategories->clear();
    startStandardsWorker(Panes::Both);
}

void ActivityController::updateStandardsInterface()
{
    startStandardsWorker(Panes::Standards);
}

void ActivityController::updateCategoriesInterface()
{
    startStandardsWorker(Panes::Categories);
}

// Starts a worker for the given panes, or leaves the request waiting if one is still running. Main
// thread only, as it reads the widgets and the focus.
void ActivityController::startStandardsWorker(Panes panes)
{
    if (m_standardsThread) {
        // The running one is asked to stop; the newest request waits for it without blocking.
        m_standardsThread->cancel();
        // Only one request waits. Two that differ become Both: Standards waiting and Categories
        // arriving gives Both, while Standards twice stays Standards.
        const bool merge = m_waitingRefresh && *m_waitingRefresh != panes;
        m_waitingRefresh = merge ? Panes::Both : panes;
        return;
    }
    // The snapshot: copies of the questions, taken here on the main thread.
    std::vector<std::unique_ptr<TGXMLElement>> questions;
    // The manager is asked for only if it exists; without one there is simply no focus.
    const TGActivityNode *focus
        = ActivityManager::hasSharedInstance() ? ActivityManager::sharedInstance().activityNodeInFocus() : nullptr;
    // For any other node the list stays empty. The worker is started all the same, so the panes
    // still get loaded and the update is still announced.
    if (focus && focus->activity() && focus->activityType() == int(TGActivityType::Activity))
        questions = TGActivityFileManager::questionElementsForActivity(*focus->activity());
    // The last two arguments say whether to read standards and categories. Both differs from
    // either single value, so it turns on the two of them.
    auto *worker = new StandardsWorker(
        std::move(questions), questionIDsForPanes(), panes != Panes::Categories, panes != Panes::Standards);
    m_standardsThread = worker;
    ++m_standardsWorkersStarted;
    // Connected before the start, so that even a very short run is noticed. The signal comes from
    // the worker's thread and is queued to this object's thread, where the widgets may be touched.
    connect(worker, &QThread::finished, this, [this, worker] { standardsWorkerDidFinish(worker); });
    worker->start();
}

void ActivityController::standardsWorkerDidFinish(StandardsWorker *worker)
{
    // A signal from a worker that is no longer the current one is ignored.
    if (worker != m_standardsThread)
        return;
    // Cleared before the waiting request is started below, which would otherwise take this worker
    // for a running one and go back to waiting.
    m_standardsThread = nullptr;
    // A cancelled worker may have stopped halfway, so its results are not shown.
    if (!worker->isCancelled()) {
        if (worker->readsStandards() && m_linkedStandards)
            m_linkedStandards->loadActivityStandards(worker->standards());
        if (worker->readsCategories() && m_linkedCategories) {
            m_linkedCategories->loadActivityCategories(worker->categories());
            m_linkedCategories->makeReadOnly();
        }
    }
    // Not deleted directly, because its own finished signal is still being handled.
    worker->deleteLater();
    // The waiting request takes its snapshot only now, so it sees the focus and selection of this
    // moment, not those at the time it was made. The update is announced only when nothing waits,
    // so a burst of requests ends in one signal.
    if (m_waitingRefresh) {
        const Panes panes = *m_waitingRefresh;
        m_waitingRefresh.reset();
        startStandardsWorker(panes);
    } else {
        Q_EMIT standardsInterfaceDidUpdate();
    }
}

bool ActivityController::isStandardsWorkerRunning() const
{
    // A waiting request counts as running too, since its worker is still to come.
    return m_standardsThread != nullptr || m_waitingRefresh.has_value();
}

// Waits until no worker runs or waits and returns whether that was reached in time. A timeout of
// -1 never expires.
bool ActivityController::waitForStandardsWorker(int timeoutMilliseconds)
{
    QDeadlineTimer deadline(timeoutMilliseconds);
    // Events must be processed here: the finished signal is delivered through this thread's event
    // loop, so plain blocking would never see the worker end. Other handlers can run meanwhile and
    // even ask for another refresh, which is then waited for as well.
    while (isStandardsWorkerRunning() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return !isStandardsWorkerRunning();
}
