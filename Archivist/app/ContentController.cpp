/*
 * Builds and runs the main window: four tabs filled by their own controllers, menus and a toolbar
 * whose actions carry integer tags, and observers for events outside the window. An item made by
 * addMenuItem passes its tag to fileMenuAction or tanagerOnlineMenuAction, and validateMenus hands
 * the same tag to validateMenuItem to enable or disable it. Changes of tab, tree focus and login
 * all end in validateMenus, so the menus follow m_selectedContentTabTag, m_activityTreeItemInFocus
 * and m_loginInfo. Requests from other applications switch tabs or change the library through
 * ActivityManager. Closing the window starts the shut-down through AppController.
 */
#include "Archivist/app/ContentController.h"

#include "Archivist/TGArchivistLog.h"
#include "Archivist/activities/ActivityController.h"
#include "Archivist/app/AppController.h"
#include "Archivist/library/ActivityIcons.h"
#include "Archivist/library/ActivityManager.h"
#include "Archivist/online/DistrictManagementController.h"
#include "Archivist/online/TanagerDownloadDialog.h"
#include "Archivist/online/TanagerOnlineController.h"
#include "Archivist/participants/LocalParticipantsController.h"
#include "Archivist/participants/ParticipantsController.h"
#include "Archivist/results/ResultsController.h"
#include "Platform/TGDistributedNotificationNames.h"
#include "Platform/TGModal.h"
#include "Platform/TGWorkspace.h"
#include "Quizbase/TGActivityFileManager.h"
#include "Quizbase/TGActivityNode.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QUrl>

namespace {

// Owns the one instance until releaseSharedInstance. It has no lock, and the instance holds
// widgets, so use it from the GUI thread.
ContentController *g_sharedInstance = nullptr;

// ContentControllerLogin.cpp writes this title and the login item's text as literals of its own
// when the login state changes, so a new wording has to go in both places.
const QString kWindowTitle = QStringLiteral("Tanager Relay");
const QString kLogInTitle = QStringLiteral("Log into Tanager Online...");
const QString kLogOutTitle = QStringLiteral("Logout");

// The main window tells its controller that it closes.
class ArchivistWindow : public QMainWindow
{
public:
    // Runs after a close that was accepted. The controller's destructor clears it before deleting
    // the window.
    std::function<void()> onClose;

protected:
    // The base class handles the event first because it decides whether the close is accepted; a
    // refused close must not start the shut-down.
    void closeEvent(QCloseEvent *event) override
    {
        QMainWindow::closeEvent(event);
        if (event->isAccepted() && onClose)
            onClose();
    }
};

// Counts the answer keys among the nodes that descendants() returns; the node itself is not
// tested. A topic whose descendants are two answer keys and one activity gives 2.
int countOfAnswerKeysBelow(const TGActivityNode &node)
{
    int count = 0;
    for (const TGActivityNode *descendant : node.descendants())
        count += descendant->activityType() == int(TGActivityType::AnswerKey) ? 1 : 0;
    return count;
}

} // namespace

// The pointer is set only once the constructor has returned, and the constructor builds the window
// and tries the automatic login. Code reached from there must not call this function, since it
// would find a null pointer and start a second instance.
ContentController *ContentController::sharedInstance()
{
    if (!g_sharedInstance)
        g_sharedInstance = new ContentController;
    return g_sharedInstance;
}

// Lets callers test for the controller without creating it. It is still false while the
// constructor runs.
bool ContentController::hasSharedInstance()
{
    return g_sharedInstance != nullptr;
}

// Deletes first and clears the pointer afterwards, so hasSharedInstance() stays true during the
// destructor. With no instance this does nothing, and a later sharedInstance() makes a new one.
void ContentController::releaseSharedInstance()
{
    delete g_sharedInstance;
    g_sharedInstance = nullptr;
}

ContentController::ContentController()
{
    auto &distributed = TGDistributedNotificationCenter::defaultCenter();
    // Every sender is heard; which requests a sender may make is checked per request.
    m_distributedObservers << distributed.addObserver(TGArchivistAppRequestNotification, QString(),
        [this](const TGDistributedNotification &notification) { externalRequestWasMade(notification); });
    m_distributedObservers << distributed.addObserver(TGRelaySettingsChanged, QString(),
        [](const TGDistributedNotification &) { /* the standards interface arrives with the activities tab */ });
    m_localObservers << TGNotificationCenter::defaultCenter().addObserver(
        TGActivityNodeSetToFocusNotification, nullptr, [this](const TGNotification &notification) {
            // The notification carries the node's key only when a node has the focus; one without
            // the key therefore clears the flag and disables the items that need a selected entry.
            m_activityTreeItemInFocus = notification.userInfo.contains(TGActivityNodeKey);
            validateMenus();
        });
    // The workspace has a notification centre of its own, so this token is kept apart from the
    // local ones and must be handed back to that same centre.
    m_workspaceObserver = TGWorkspace::sharedWorkspace().notificationCenter().addObserver(
        NSWorkspaceDidTerminateApplicationNotification, nullptr,
        [this](const TGNotification &notification) { applicationDidTerminate(notification); });

    // Has to exist before buildWindow, which takes the first tab and the programs menu from it.
    m_activityController = std::make_unique<ActivityController>();
    buildWindow();
}

ContentController::~ContentController()
{
    // The observers go first: their lambdas hold this, and a notification delivered during the
    // teardown below would otherwise reach a half-destroyed controller.
    for (const auto token : m_distributedObservers)
        TGDistributedNotificationCenter::defaultCenter().removeObserver(token);
    for (const auto token : m_localObservers)
        TGNotificationCenter::defaultCenter().removeObserver(token);
    TGWorkspace::sharedWorkspace().notificationCenter().removeObserver(m_workspaceObserver);
    // The cast holds because buildWindow is the one place that sets m_archivistWindow, and it
    // makes an ArchivistWindow. Clearing onClose keeps a close during destruction from calling
    // terminate().
    if (m_archivistWindow)
        static_cast<ArchivistWindow *>(m_archivistWindow.data())->onClose = nullptr;
    // Deleting the window also deletes the tab pages, which addTab made its descendants. The
    // controllers that supplied those pages are released after it.
    delete m_archivistWindow;
    m_activityController.reset();
    DistrictManagementController::closeDistrictAdminTools();
    TanagerDownloadDialog::releaseSharedInstance();
    TanagerOnlineController::releaseSharedInstance();
    ResultsController::releaseSharedInstance();
    ParticipantsController::releaseSharedInstance();
    ActivityManager::releaseSharedInstance();
}

// --- The window -------------------------------------------------------------------------------

void ContentController::buildWindow()
{
    auto *window = new ArchivistWindow;
    // Connects the window's close to the shut-down: closeEvent, onClose, windowWillClose, then
    // AppController::terminate.
    window->onClose = [this] { windowWillClose(); };
    m_archivistWindow = window;
    window->setObjectName(QStringLiteral("archivistWindow"));
    window->setWindowTitle(kWindowTitle);
    window->resize(960, 640);
    window->setUnifiedTitleAndToolBarOnMac(true);

    m_archivistTabView = new QTabWidget;
    m_archivistTabView->setObjectName(QStringLiteral("archivistTabView"));
    m_archivistTabView->setDocumentMode(true);
    window->setCentralWidget(m_archivistTabView);
    // Set before the pages are added, so that prompts raised from then on have the main window as
    // their parent.
    ActivityManager::sharedInstance().setPromptParentWindow(window);

    // The tabs, in the order of ContentTab.
    m_archivistTabView->addTab(m_activityController->activitiesTabViewItem(), QStringLiteral("Activities"));
    // A page's index doubles as its ContentTab value: added second, Participants gets index 1.
    // setSelectedContentTabTag and the currentChanged handler use the number without converting
    // it, so a tab inserted here needs the same place in the enum.
    m_archivistTabView->addTab(
        ParticipantsController::sharedInstance()->participantsTabViewItem(), QStringLiteral("Participants"));
    m_archivistTabView->addTab(ResultsController::sharedInstance()->resultsTabViewItem(), QStringLiteral("Results"));
    m_archivistTabView->addTab(
        TanagerOnlineController::sharedInstance()->onlineSearchTabViewItem(), QStringLiteral("Tanager Online"));
    // Connected after the pages are added, because adding the first one already emits
    // currentChanged(0). The initial tag of 0 covers that case without running the handler.
    connect(m_archivistTabView, &QTabWidget::currentChanged, this, [this](int index) {
        // The tag is stored before the handler runs, since the handler calls validateMenus, which
        // reads it.
        m_selectedContentTabTag = index;
        tabViewDidSelectTabViewItem(index);
        Q_EMIT selectedContentTabTagChanged(index);
    });

    // The menus must be there before the login attempt at the end: a successful login renames the
    // login item and may add the district management item.
    buildMenus();
    // Comes after buildMenus, so this menu follows Help in the bar, and before validateMenus, so
    // its actions are included in the first check.
    m_activityController->addProgramsMenu(m_archivistWindow->menuBar());
    setLoginMenuItemTitle(kLogInTitle);
    window->statusBar()->showMessage(
        QStringLiteral("Library: %1").arg(QDir::toNativeSeparators(TGActivityFileManager::activitiesDirectory())));
    validateMenus();
    TanagerOnlineController::sharedInstance()->reloadWebService();
    // The content site's controller is made with the tabs, and its making starts the automatic login.
    attemptAutoLogin();
}

// Stores the tag twice: as the action's data, where validateMenus finds it, and in the lambda,
// which passes it to the handler. Both must be the same number, or an item would be enabled by one
// rule and act by another.
QAction *ContentController::addMenuItem(
    QMenu *menu, const QString &title, int tag, void (ContentController::*action)(int))
{
    QAction *item = menu->addAction(title);
    item->setData(tag);
    connect(item, &QAction::triggered, this, [this, tag, action] { (this->*action)(tag); });
    return item;
}

void ContentController::buildMenus()
{
    QMenuBar *bar = m_archivistWindow->menuBar();
    QStyle *style = m_archivistWindow->style();

    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    QAction *newFolder
        = addMenuItem(file, QStringLiteral("New Folder"), NewFolderTag, &ContentController::fileMenuAction);
    QAction *newActivity
        = addMenuItem(file, QStringLiteral("New Activity..."), NewActivityTag, &ContentController::fileMenuAction);
    newActivity->setShortcut(QKeySequence::New);
    QAction *newAnswerKey
        = addMenuItem(file, QStringLiteral("New Answer Key..."), NewAnswerKeyTag, &ContentController::fileMenuAction);
    file->addSeparator();
    // Kept in a member because importMenu() hands it out and its aboutToShow signal is connected
    // below.
    m_importMenu = file->addMenu(QStringLiteral("Import"));
    QAction *importActivities = addMenuItem(m_importMenu, QStringLiteral("Activities and Answer Keys..."),
        ImportActivitiesTag, &ContentController::fileMenuAction);
    addMenuItem(m_importMenu, QStringLiteral("Documents..."), ImportDocumentsTag, &ContentController::fileMenuAction);
    QAction *exportItem
        = addMenuItem(file, QStringLiteral("Export As..."), ExportTag, &ContentController::fileMenuAction);
    // Calls the manager directly instead of going through fileMenuAction, which has no case for
    // DuplicateTag. The tag is set only so that validateMenus can enable the action.
    QAction *duplicate = file->addAction(QStringLiteral("Duplicate"));
    duplicate->setData(int(DuplicateTag)); // an entry in focus on the activities tab
    duplicate->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    connect(duplicate, &QAction::triggered, this,
        [] { ActivityManager::sharedInstance().addCopyOfSelectedActivityNode(); });
    file->addSeparator();
    QAction *deleteItem = addMenuItem(file, QStringLiteral("Delete"), DeleteTag, &ContentController::fileMenuAction);
    deleteItem->setShortcut(QKeySequence::Delete);
    file->addSeparator();
    QAction *quit = file->addAction(QStringLiteral("Quit Archivist"));
    quit->setShortcut(QKeySequence::Quit);
    quit->setMenuRole(QAction::QuitRole);
    // Quitting closes the window instead of ending the event loop, so the menu item and the
    // window's close button take the same path to terminate().
    connect(quit, &QAction::triggered, m_archivistWindow, &QWidget::close);

    m_tanagerOnlineMenu = bar->addMenu(QStringLiteral("Tanager &Online"));
    m_loginAction
        = addMenuItem(m_tanagerOnlineMenu, kLogInTitle, ToggleLoginTag, &ContentController::tanagerOnlineMenuAction);
    addMenuItem(m_tanagerOnlineMenu, QStringLiteral("Switch User..."), SwitchUserTag,
        &ContentController::tanagerOnlineMenuAction);
    addMenuItem(
        m_tanagerOnlineMenu, QStringLiteral("Downloads..."), DownloadsTag, &ContentController::tanagerOnlineMenuAction);
    // Later title changes reach the action through this signal; setLoginMenuItemTitle does not
    // touch the action itself.
    connect(this, &ContentController::loginMenuItemTitleChanged, m_loginAction, &QAction::setText);

    m_helpMenu = bar->addMenu(QStringLiteral("&Help"));
    QAction *guide = m_helpMenu->addAction(QStringLiteral("Tanager Relay User Guide"));
    guide->setData(1);
    connect(guide, &QAction::triggered, this, [this] { showRelayUserGuide(); });
    QAction *about = m_helpMenu->addAction(QStringLiteral("About Archivist"));
    about->setMenuRole(QAction::AboutRole);
    connect(about, &QAction::triggered, this, [this] { showAboutDialog(); });

    // Checks the items again just before a menu opens. This catches changes that no observer here
    // reports, such as another selection on the participants tab.
    for (QMenu *menu : { file, m_importMenu.data(), m_tanagerOnlineMenu.data() })
        connect(menu, &QMenu::aboutToShow, this, &ContentController::validateMenus);

    QToolBar *toolbar = m_archivistWindow->addToolBar(QStringLiteral("Library"));
    toolbar->setObjectName(QStringLiteral("libraryToolbar"));
    toolbar->setMovable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolbar->setIconSize(QSize(20, 20));
    // The toolbar shows the same QAction objects as the File menu, so an icon set here appears in
    // both places, and so does the enabled state.
    newFolder->setIcon(ActivityIcons::folderIcon(false));
    newActivity->setIcon(ActivityIcons::activityIcon());
    newAnswerKey->setIcon(ActivityIcons::answerKeyIcon());
    importActivities->setIcon(style->standardIcon(QStyle::SP_DialogOpenButton));
    exportItem->setIcon(style->standardIcon(QStyle::SP_DialogSaveButton));
    duplicate->setIcon(style->standardIcon(QStyle::SP_FileDialogNewFolder));
    deleteItem->setIcon(style->standardIcon(QStyle::SP_TrashIcon));
    for (QAction *item : { newFolder, newActivity, newAnswerKey })
        toolbar->addAction(item);
    toolbar->addSeparator();
    // A separate action, because the button needs a shorter text than the menu item. It carries
    // the same tag, so both are enabled together and both end in fileMenuAction.
    auto *importButton = new QAction(importActivities->icon(), QStringLiteral("Import"), toolbar);
    importButton->setData(ImportActivitiesTag);
    connect(importButton, &QAction::triggered, this, [this] { fileMenuAction(ImportActivitiesTag); });
    toolbar->addAction(importButton);
    for (QAction *item : { exportItem, duplicate, deleteItem })
        toolbar->addAction(item);
}

// Centres the window on the primary screen at every call, so a window the user has moved returns
// to the middle. With an available area of 1920 x 1040 at the origin and a frame of 960 x 640, the
// top left corner lands at (480, 200).
void ContentController::showArchivist()
{
    if (!m_archivistWindow)
        return;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = m_archivistWindow->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        m_archivistWindow->move(frame.topLeft());
    }
    m_archivistWindow->show();
    m_archivistWindow->raise();
    m_archivistWindow->activateWindow();
}

void ContentController::showAboutDialog()
{
    TGModal::runAlert(QStringLiteral("About Archivist"),
        QStringLiteral("Archivist %1\nThe activity library of the Tanager Relay classroom response suite.")
            .arg(AppController::applicationVersion()),
        {}, TGModalAlertStyle::Informational);
}

// Looks for the guide beside the executable. A missing file is not passed to the workspace; that
// case and a failed opening both end in a log warning, with no message to the user.
void ContentController::showRelayUserGuide()
{
    const QString path
        = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("MacRelay_Userguide.pdf"));
    // Needed only for the text of the warning.
    const QUrl url = QUrl::fromLocalFile(path);
    if (!QFileInfo(path).isFile() || !TGWorkspace::sharedWorkspace().openFile(path))
        qCWarning(lcArchivist).noquote() << QStringLiteral("Failed to open URL: \"%1\"").arg(url.toString());
}

// --- Menus ------------------------------------------------------------------------------------

void ContentController::setSelectedContentTabTag(int tag)
{
    // Accepts 0 to 3 and ignores the rest, so a tag of 4 leaves the current tab as it is.
    if (tag < 0 || tag > int(ContentTab::Online))
        return;
    m_selectedContentTabTag = tag;
    // Changing the index emits currentChanged, whose handler revalidates the menus and emits
    // selectedContentTabTagChanged. If the tab is already showing, neither happens.
    if (m_archivistTabView && m_archivistTabView->currentIndex() != tag)
        m_archivistTabView->setCurrentIndex(tag);
}

// Carries out a File menu command by its tag. It does not ask validateMenuItem first, so a direct
// caller can run a command whose item is disabled.
void ContentController::fileMenuAction(int tag)
{
    ActivityManager &manager = ActivityManager::sharedInstance();
    const bool activitiesTab = m_selectedContentTabTag == int(ContentTab::Activities);
    const bool participantsTab = m_selectedContentTabTag == int(ContentTab::Participants);
    switch (tag) {
    case NewFolderTag:
    case NewActivityTag:
    case NewAnswerKeyTag:
        // The tag itself is passed as the type, so the values 0 to 2 in ArchivistMenuTag must
        // match what addActivityForType expects.
        manager.addActivityForType(tag);
        break;
    // Delete and Export act on the tab that is showing: the activity tree or the participants
    // file. On the other two tabs they do nothing.
    case DeleteTag:
        // The results' deletions arrive with their tab.
        if (activitiesTab)
            manager.deleteSelectedActivityNode();
        else if (participantsTab)
            ParticipantsController::sharedInstance()->localParticipants()->deleteParticipantsFile();
        break;
    case ExportTag:
        if (activitiesTab)
            manager.exportSelectedActivity();
        else if (participantsTab)
            ParticipantsController::sharedInstance()->localParticipants()->exportParticipantsFile();
        break;
    case ImportActivitiesTag:
        manager.importActivities();
        break;
    case ImportDocumentsTag:
        manager.addActivityForType(ActivityManager::ImportDocuments);
        break;
    default:
        // Printing, launching the editor and Scoreslip, and results import arrive with their parts.
        break;
    }
    // The command may have changed the selection or the library, so the items are checked again at
    // once.
    validateMenus();
}

// District management needs the credentials of a login, so its tag does nothing while logged out.
void ContentController::tanagerOnlineMenuAction(int tag)
{
    if (tag == ToggleLoginTag)
        toggleLogin();
    else if (tag == SwitchUserTag)
        switchUser();
    else if (tag == DistrictManagementTag && m_loginInfo)
        DistrictManagementController::showDistrictAdminToolsWithCredentials(m_loginInfo->formattedCredentials);
    else if (tag == DownloadsTag)
        TanagerDownloadDialog::sharedInstance()->showDownloadsDialog();
}

void ContentController::remoteMenuAction(int)
{
    // The remote preferences belong to the presentation framework, which Archivist does not link yet.
}

// Answers for one tag whether its item can be used now, from the tab, the focus and the login. It
// changes nothing, and it creates neither the activity manager nor the participants controller
// just to ask. An unknown tag gives false, so a new item stays disabled until it has a case here.
bool ContentController::validateMenuItem(int tag) const
{
    const int tab = m_selectedContentTabTag;
    const TGActivityNode *focus
        = ActivityManager::hasSharedInstance() ? ActivityManager::sharedInstance().activityNodeInFocus() : nullptr;
    // With nothing in focus the type is 0, and the cases that compare it also require
    // m_activityTreeItemInFocus.
    const int focusType = focus ? focus->activityType() : 0;
    switch (tag) {
    case NewFolderTag:
    case NewActivityTag:
    case NewAnswerKeyTag:
    case ImportActivitiesTag:
    case ImportDocumentsTag:
        return tab == int(ContentTab::Activities);
    case DeleteTag:
    // On the participants tab a list must be selected, on the activities tab a tree entry must
    // have the focus; the other tabs give false.
    case ExportTag:
        // The results' local selection arrives with its tab.
        if (tab == int(ContentTab::Participants))
            return ParticipantsController::hasSharedInstance()
                && ParticipantsController::sharedInstance()->localParticipants()->selectedParticipantListNode();
        return tab == int(ContentTab::Activities) && m_activityTreeItemInFocus;
    case DuplicateTag:
        return tab == int(ContentTab::Activities) && m_activityTreeItemInFocus;
    case PrintTag:
        return tab == int(ContentTab::Activities) && m_activityTreeItemInFocus
            && focusType == int(TGActivityType::Activity);
    case OpenTag:
        return tab == int(ContentTab::Activities) && m_activityTreeItemInFocus
            && (focusType == int(TGActivityType::Activity) || focusType == int(TGActivityType::AnswerKey));
    // Needs a topic with at least two answer keys: one key gives 1 > 1, which is false, and two
    // give 2 > 1. The selected tab plays no part.
    case PresentAnswerKeysTag:
        return focus && focus->isTopic() && countOfAnswerKeysBelow(*focus) > 1;
    case GlassModeTag:
    case ToggleLoginTag:
    case SwitchUserTag:
    case DownloadsTag:
    case ImportResultsFileTag:
    case RemotePreferencesTag:
        return true;
    case DistrictManagementTag:
        // processLoginWithResults adds the item under the same role test; change both together, or
        // the item would be shown but stay disabled.
        return m_loginInfo && m_loginInfo->accountRole == 4;
    default:
        return false;
    }
}

// Applies validateMenuItem to the window's actions, those in menus and toolbar alike, that carry
// an integer tag.
void ContentController::validateMenus()
{
    if (!m_archivistWindow)
        return;
    // The search goes through the window's whole object tree, so an integer stored as data on an
    // action anywhere in it is read as an ArchivistMenuTag.
    for (QAction *action : m_archivistWindow->findChildren<QAction *>()) {
        bool ok = false;
        const int tag = action->data().toInt(&ok);
        // Actions without data keep the state they have. Separators are left out because the one
        // above District Management carries a tag for its removal, and so are actions that open a
        // submenu.
        if (ok && action->data().isValid() && !action->isSeparator() && action->menu() == nullptr)
            action->setEnabled(validateMenuItem(tag));
    }
}

// --- Handlers ---------------------------------------------------------------------------------

bool ContentController::senderIsDraftboard(const TGDistributedNotification &notification) const
{
    // Asks the bus who owns Draftboard's name at this moment and compares that with the sender. If
    // the owner is :1.42, only a notification from :1.42 passes. With no bus, no sender name or no
    // running Draftboard, the answer is false.
    const QDBusConnectionInterface *bus = TGDistributedNotificationCenter::defaultCenter().connection().interface();
    if (!bus || notification.senderBusName.isEmpty())
        return false;
    const QDBusReply<QString> owner
        = bus->serviceOwner(TGDistributedNotificationCenter::busNameForBundleIdentifier(TGDraftboardBundleIdentifier));
    return owner.isValid() && owner.value() == notification.senderBusName;
}

// Dispatches one request by its exact string; an unknown one does nothing. Switching tabs and
// refreshing the trees are open to every sender, while adding, deleting and renaming need
// senderIsDraftboard.
void ContentController::externalRequestWasMade(const TGDistributedNotification &notification)
{
    const QVariantMap &info = notification.userInfo;
    if (!info.contains(TGArchivistAppRequestKey))
        return;
    const QString request = info.value(TGArchivistAppRequestKey).toString();
    if (request == TGShowActivitiesInArchivist) {
        setSelectedContentTabTag(int(ContentTab::Activities));
    } else if (request == TGShowParticipantsInArchivist) {
        setSelectedContentTabTag(int(ContentTab::Participants));
    } else if (request == TGShowResultsInArchivist) {
        setSelectedContentTabTag(int(ContentTab::Results));
    } else if (request == TGShowRelayOnlineInArchivist) {
        setSelectedContentTabTag(int(ContentTab::Online));
    } else if (request == TGRefreshActivityTrees) {
        ActivityManager::sharedInstance().reloadActivityRootNodeAndUpdateSelectedNode();
    } else if (request == TGAddActivityNodeRequest || request == TGDeleteActivityRequest
        || request == TGRenameActivityRequest) {
        // Only the editor changes the library from outside.
        if (!senderIsDraftboard(notification)) {
            qCWarning(lcArchivist).noquote()
                << QStringLiteral("Ignored the request %1 from %2: it did not come from Draftboard.")
                       .arg(request, notification.senderBusName);
            return;
        }
        ActivityManager &manager = ActivityManager::sharedInstance();
        const QString activityID = info.value(TGActivityNodeIDKey).toString();
        if (request == TGAddActivityNodeRequest) {
            if (info.contains(TGActivityNodeIDKey))
                manager.createAndAddActivityNodeOfTypeWithActivityID(int(TGActivityType::Activity), activityID);
        } else if (request == TGDeleteActivityRequest) {
            // No confirmation is asked here, as the request comes from the editor and not from a
            // command in this window.
            if (info.contains(TGActivityNodeIDKey))
                manager.deleteActivityWithIDPromptToConfirm(activityID, ActivityManager::Confirmation::DontAsk);
        } else {
            // The title changes only if the ID finds a node and the request holds a name. The save
            // and the reload below follow in either case.
            if (TGActivityNode *node = manager.activityNodeForActivityID(activityID);
                node && info.contains(TGActivityNodeNameKey))
                node->setTitle(info.value(TGActivityNodeNameKey).toString());
            manager.saveActivityDirectoryDocumentForActivityTreeRoot();
            manager.reloadTrees();
        }
    }
}

// Reacts only to the end of Draftboard, comparing the identifier without regard to case. The
// selection is updated first because the node in focus is read from it, and the details then show
// what the editor may have changed. That node can be null.
void ContentController::applicationDidTerminate(const TGNotification &notification)
{
    const QString bundleIdentifier = notification.userInfo.value(NSApplicationBundleIdentifierKey).toString();
    if (bundleIdentifier.compare(TGDraftboardBundleIdentifier, Qt::CaseInsensitive) != 0)
        return;
    ActivityManager &manager = ActivityManager::sharedInstance();
    manager.updateWhichNodeIsSelected();
    m_activityController->updateInformationForActivity(manager.activityNodeInFocus());
}

void ContentController::tabViewDidSelectTabViewItem(int index)
{
    // The results tab's import item arrives with that tab.
    if (index == int(ContentTab::Online) && !m_onlineTabShown) {
        m_onlineTabShown = true;
        TanagerOnlineController::sharedInstance()->updateURL();
    }
    validateMenus();
}

// Called once the close has been accepted. Without an application delegate nothing more happens.
void ContentController::windowWillClose()
{
    if (AppController *delegate = AppController::sharedDelegate())
        delegate->terminate();
}

void ContentController::setLoginMenuItemTitle(const QString &title)
{
    // An unchanged title emits nothing, so listeners hear real changes only.
    if (m_loginMenuItemTitle == title)
        return;
    m_loginMenuItemTitle = title;
    Q_EMIT loginMenuItemTitleChanged(title);
}
