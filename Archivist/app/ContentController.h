/*
 * Declares the controller of the main window together with the tags and request strings its
 * callers use. Menu items and tabs are known by integers: a tag goes to an action method to run a
 * command and to validateMenuItem to learn whether it is available. The login methods all lead to
 * processLoginWithResults, which replaces m_loginInfo and brings window, menus and tabs into line
 * with it. The instance is reached through sharedInstance(), because constructor and destructor
 * are private.
 */
#pragma once

#include "Accountkit/TGLoginInfo.h"
#include "Platform/TGDistributedNotificationCenter.h"
#include "Platform/TGNotificationCenter.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTabWidget>

#include <memory>
#include <optional>

// Only declared here, so the destructor has to stay in a source file that includes
// ActivityController.h; the unique_ptr needs the full type to delete it.
class ActivityController;

// The menu items' tags.
enum ArchivistMenuTag : int {
    // The first three values are passed on unchanged as the type for
    // ActivityManager::addActivityForType, so they cannot be renumbered on their own.
    NewFolderTag = 0,
    NewActivityTag = 1,
    NewAnswerKeyTag = 2,
    DeleteTag = 3,
    ExportTag = 4,
    ImportActivitiesTag = 5,
    ImportDocumentsTag = 6,
    PrintTag = 7,
    OpenTag = 8,
    PresentAnswerKeysTag = 9,
    GlassModeTag = 10,
    DuplicateTag = 11,
    ToggleLoginTag = 20,
    SwitchUserTag = 21,
    // Marks both the separator and the item, so that both can be found and removed at logout.
    DistrictManagementTag = 22,
    DownloadsTag = 30,
    ImportResultsFileTag = 100,
    RemotePreferencesTag = 200,
};

// The main tabs, in order.
enum class ContentTab : int { Activities = 0, Participants = 1, Results = 2, Online = 3 };

// Requests other applications send to Archivist (TGArchivistAppRequestKey values).
inline const QString TGShowActivitiesInArchivist = QStringLiteral("TGShowActivitiesInArchivist");
// These strings are what the sender puts in the notification and are compared exactly, so changing
// one breaks senders that use the old text.
inline const QString TGShowParticipantsInArchivist = QStringLiteral("TGShowParticipantsInArchivist");
inline const QString TGShowResultsInArchivist = QStringLiteral("TGShowResultsInArchivist");
inline const QString TGShowRelayOnlineInArchivist = QStringLiteral("TGShowRelayOnlineInArchivist");
inline const QString TGRefreshActivityTrees = QStringLiteral("TGRefreshActivityTrees");

// Archivist's main window: its four tabs, the menus dispatched by tag, the online login state,
// and the requests of the suite's other applications. One instance.
class ContentController : public QObject
{
    Q_OBJECT

public:
    static ContentController *sharedInstance();
    static bool hasSharedInstance();
    static void releaseSharedInstance(); // tests

    // Null once the window has been deleted, as the member is a QPointer; the other widget getters
    // behave the same way.
    QMainWindow *archivistWindow() const { return m_archivistWindow; }
    QTabWidget *archivistTabView() const { return m_archivistTabView; }
    QMenu *tanagerOnlineMenu() const { return m_tanagerOnlineMenu; }
    QMenu *importMenu() const { return m_importMenu; }
    ActivityController *activityController() const { return m_activityController.get(); }
    void showArchivist();
    void showAboutDialog();
    void showRelayUserGuide();

    // Menus.
    void fileMenuAction(int tag);
    void tanagerOnlineMenuAction(int tag);
    void remoteMenuAction(int tag);
    // Also gives the answer for tags that have no item in the menus built here.
    bool validateMenuItem(int tag) const;
    void validateMenus();

    QString loginMenuItemTitle() const { return m_loginMenuItemTitle; }
    int selectedContentTabTag() const { return m_selectedContentTabTag; }
    // Ignores tags outside ContentTab.
    void setSelectedContentTabTag(int tag);
    bool activityTreeItemInFocus() const { return m_activityTreeItemInFocus; }

    // Online login (ContentControllerLogin.cpp).
    void toggleLogin();
    TGLoginResult login();
    // Asks for the login unless there is one; true when there is one afterwards.
    bool loginIfNeeded();
    // A failed attempt ends the current login, unlike attemptAutoLogin, which then changes
    // nothing.
    TGLoginResult loginWithUsernamePasswordDistrictID(
        const QString &username, const QString &password, qint64 districtID);
    TGLoginResult attemptAutoLogin();
    void switchUser();
    void logout();
    // nullopt: the logged-out state.
    void processLoginWithResults(const std::optional<TGLoginResult> &results);
    bool isLoggedIn() const { return m_loginInfo != nullptr; }
    // Null while logged out. Do not keep the pointer: the next processLoginWithResults deletes the
    // object, even when the same user logs in again.
    const TGLoginInfo *loginInfo() const { return m_loginInfo.get(); }

    // Handlers.
    void externalRequestWasMade(const TGDistributedNotification &notification);
    void applicationDidTerminate(const TGNotification &notification);
    void tabViewDidSelectTabViewItem(int index);
    void windowWillClose();

Q_SIGNALS:
    void loginMenuItemTitleChanged(const QString &title);
    // Comes from the tab view's own change, so selecting the tab already showing does not emit it.
    void selectedContentTabTagChanged(int tag);

private:
    ContentController();
    ~ContentController() override;

    void buildWindow();
    void buildMenus();
    QAction *addMenuItem(QMenu *menu, const QString &title, int tag, void (ContentController::*action)(int));
    void setLoginMenuItemTitle(const QString &title);
    bool senderIsDraftboard(const TGDistributedNotification &notification) const;
    void removeDistrictManagementItems();

    QPointer<QMainWindow> m_archivistWindow;
    QPointer<QMenu> m_tanagerOnlineMenu;
    QPointer<QMenu> m_importMenu;
    QPointer<QTabWidget> m_archivistTabView;
    QPointer<QMenu> m_helpMenu;
    QString m_loginMenuItemTitle;
    // Follows the tab view's current index and holds a ContentTab value.
    int m_selectedContentTabTag = 0;
    // Set from the focus notification, not by asking ActivityManager.
    bool m_activityTreeItemInFocus = false;
    // Being null is what logged out means; there is no separate flag.
    std::unique_ptr<TGLoginInfo> m_loginInfo;

    std::unique_ptr<ActivityController> m_activityController;
    QPointer<QAction> m_loginAction;
    bool m_onlineTabShown = false;
    // Each token goes back to the centre that issued it, hence three separate members.
    QList<TGNotificationCenter::Token> m_localObservers;
    QList<TGDistributedNotificationCenter::Token> m_distributedObservers;
    TGNotificationCenter::Token m_workspaceObserver = 0;
};
