// The main window: menu validation, the desktop's hand-over, requests from the other applications.
#include "ArchivistFixture.h"

#include "Archivist/app/AppController.h"
#include "Platform/TGDistributedNotificationCenter.h"
#include "Platform/TGDistributedNotificationNames.h"

#include <QDBusConnection>
#include <QTabWidget>
#include <QTest>

namespace {

// Another application on the bus, owning the bus name of its bundle identifier when given one.
class Peer
{
public:
    // A connection with a name of its own has its own unique bus name, so Archivist sees a
    // different sender although both run in this process. With an empty identifier the peer owns
    // no well-known name and cannot be recognised as one of the suite's programs. The centre is
    // built from m_connection, so m_connection must stay declared before it.
    Peer(const QString &connectionName, const QString &bundleIdentifier)
        : m_name(connectionName)
        , m_connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName))
        , m_center(std::make_unique<TGDistributedNotificationCenter>(m_connection))
    {
        if (!bundleIdentifier.isEmpty())
            m_connection.registerService(TGDistributedNotificationCenter::busNameForBundleIdentifier(bundleIdentifier));
    }
    ~Peer()
    {
        // The centre goes while its connection is still open. Closing by name is needed because Qt
        // keeps named connections in a table, and a later Peer of the same name would otherwise be
        // given the old one.
        m_center.reset();
        QDBusConnection::disconnectFromBus(m_name);
    }
    // Posts the request and waits until Archivist has handled it.
    void request(const QVariantMap &userInfo)
    {
        // A second observer in this process counts deliveries, and qWaitFor runs the event loop
        // until the bus brings the message back or 5 seconds pass. Waiting here lets the tests
        // check the window or the tree right after request() returns.
        int heard = 0;
        const auto token = TGDistributedNotificationCenter::defaultCenter().addObserver(
            TGArchivistAppRequestNotification, QString(), [&](const TGDistributedNotification &) { ++heard; });
        ASSERT_TRUE(m_center->postNotificationName(TGArchivistAppRequestNotification, QString(), userInfo));
        EXPECT_TRUE(QTest::qWaitFor([&] { return heard > 0; }, 5000));
        TGDistributedNotificationCenter::defaultCenter().removeObserver(token);
    }

private:
    QString m_name;
    QDBusConnection m_connection;
    std::unique_ptr<TGDistributedNotificationCenter> m_center;
};

// controller() asks for the shared window, so the tests write their library before its first call
// and use it as a plain statement where they need no more than its creation.
class ContentControllerTest : public ArchivistTest
{
protected:
    ContentController &controller() { return *ContentController::sharedInstance(); }
    // The search goes through all levels and returns the first match, or null when there is none.
    // Titles therefore have to be unique within a test's library.
    TGActivityNode *nodeTitled(const QString &title) const
    {
        for (TGActivityNode *node : root()->descendants()) {
            if (node->title() == title)
                return node;
        }
        return nullptr;
    }
};

} // namespace

TEST_F(ContentControllerTest, ShowsFourTabsInOrderWithTheLibraryOnTheFirst)
{
    // The activity is on disk before the window is asked for. The outline at the end shows that
    // making the window was enough to read it in.
    addLibraryActivity(QStringLiteral("Solar System"));
    QTabWidget *tabs = controller().archivistTabView();
    ASSERT_EQ(tabs->count(), 4);
    QStringList names;
    for (int i = 0; i < tabs->count(); ++i)
        names << tabs->tabText(i);
    EXPECT_EQ(names, (QStringList { "Activities", "Participants", "Results", "Tanager Online" }));
    EXPECT_EQ(controller().archivistWindow()->windowTitle(), QStringLiteral("Tanager Relay"));
    EXPECT_EQ(controller().loginMenuItemTitle(), QStringLiteral("Log into Tanager Online..."));
    EXPECT_EQ(outline(), QStringLiteral("Solar System"));
}

TEST_F(ContentControllerTest, MenuItemsAreEnabledByTheValidationTable)
{
    const QString k1 = addLibraryActivity(QStringLiteral("k1"), { { QStringLiteral("k1.tgn"), "<A/>" } });
    const QString k2 = addLibraryActivity(QStringLiteral("k2"), { { QStringLiteral("k2.tgn"), "<A/>" } });
    const QString k3 = addLibraryActivity(QStringLiteral("k3"), { { QStringLiteral("k3.tgn"), "<A/>" } });
    const QString a = addLibraryActivity(QStringLiteral("Lesson"));
    const QString d = addLibraryActivity(QStringLiteral("Notes"), { { QStringLiteral("Notes.pdf"), "%PDF" } });
    // The folder Keys has one answer key directly and one in Sub, so it reaches two only when
    // subfolders count, while One has a single key. The folders are written as expanded because
    // selectNode() picks a node by its row. The entries' names end in _1, whereas the cases look
    // nodes up by the plain titles.
    writeDirectoryDocument(
        QStringLiteral("<Topic Name=\"Keys\" Expanded=\"True\"><Topic Name=\"Sub\" Expanded=\"True\">"
                       "<Activity Name=\"k1_1\" ID=\"%1\"/></Topic><Activity Name=\"k2_1\" ID=\"%2\"/></Topic>"
                       "<Topic Name=\"One\" Expanded=\"True\"><Activity Name=\"k3_1\" ID=\"%3\"/></Topic>"
                       "<Activity Name=\"Lesson_1\" ID=\"%4\"/><Activity Name=\"Notes_1\" ID=\"%5\"/>")
            .arg(k1, k2, k3, a, d));
    controller();
    // Each case sets a tab and a selection and asks about one tag. Delete shows the interplay:
    // enabled for Lesson on tab 0, disabled there with nothing selected, and disabled for Lesson
    // on tab 3. Presenting answer keys is enabled for Keys with its two keys, on tab 2 as well,
    // but not for One with its single key. The tag 99 stands for a tag outside the table and must
    // come out disabled.
    const struct
    {
        int tab;
        const char *focus; // nullptr: nothing selected
        int tag;
        bool enabled;
    } cases[] = {
        { 0, nullptr, NewFolderTag, true },
        { 1, nullptr, NewActivityTag, false },
        { 0, nullptr, NewAnswerKeyTag, true },
        { 2, nullptr, ImportActivitiesTag, false },
        { 0, nullptr, ImportDocumentsTag, true },
        { 0, "Lesson", DeleteTag, true },
        { 0, nullptr, DeleteTag, false },
        { 3, "Lesson", DeleteTag, false },
        { 3, "Lesson", ExportTag, false },
        { 0, "Notes", ExportTag, true },
        { 0, "Lesson", PrintTag, true },
        { 0, "k2", PrintTag, false },
        { 0, "k2", OpenTag, true },
        { 0, "Lesson", OpenTag, true },
        { 0, "Notes", OpenTag, false },
        { 0, "Keys", PresentAnswerKeysTag, true },
        { 2, "Keys", PresentAnswerKeysTag, true },
        { 0, "One", PresentAnswerKeysTag, false },
        { 0, "Lesson", PresentAnswerKeysTag, false },
        { 3, nullptr, GlassModeTag, true },
        { 1, nullptr, ToggleLoginTag, true },
        { 2, nullptr, SwitchUserTag, true },
        { 0, nullptr, DownloadsTag, true },
        { 0, nullptr, ImportResultsFileTag, true },
        { 0, nullptr, RemotePreferencesTag, true },
        { 0, nullptr, DistrictManagementTag, false },
        { 0, nullptr, 99, false },
    };
    for (const auto &c : cases) {
        // The selection is made on the library tab and the tab under test is shown afterwards.
        // Starting from tab 0 keeps the tab of the case before out of this one.
        controller().setSelectedContentTabTag(0);
        if (c.focus)
            selectNode(nodeTitled(QString::fromUtf8(c.focus)));
        else
            manager().activityTreeWithFocus()->deselectAll();
        // The selection survives the change of tab: the case with tab 2 and Keys expects an
        // enabled item, which depends on the selected folder.
        controller().setSelectedContentTabTag(c.tab);
        // All cases share this line, so the message has to name the one that failed.
        EXPECT_EQ(controller().validateMenuItem(c.tag), c.enabled)
            << "tab " << c.tab << ", focus " << (c.focus ? c.focus : "none") << ", tag " << c.tag;
    }
}

TEST_F(ContentControllerTest, DeleteAndExportDoNothingOnTheOnlineTab)
{
    addLibraryActivity(QStringLiteral("Lesson"));
    controller();
    // With an activity selected, both actions would have something to work on, so their silence
    // comes from the tab and not from an empty selection.
    selectNode(root()->childAtIndex(0));
    controller().setSelectedContentTabTag(int(ContentTab::Online));
    controller().fileMenuAction(DeleteTag);
    controller().fileMenuAction(ExportTag);
    // No question was asked, and the outline below shows that nothing was deleted without asking
    // either.
    EXPECT_TRUE(TGModal::presentedRequests().isEmpty());
    EXPECT_EQ(outline(), QStringLiteral("Lesson"));
}

TEST_F(ContentControllerTest, OnlyTheFirstHandedOverPackageIsOfferedForImport)
{
    AppController app;
    app.setQuitHandler({});
    // The answer is queued before the call that asks, since the dialog takes it from the queue.
    // Index 1 is the second of the buttons Import and Cancel.
    TGModal::queueAnswer(TGModalAnswer::buttonAt(1)); // Cancel
    // The first path has its extension in capitals and must still count as a package. The question
    // names it without folder and extension, so "Unit Plan.TGX" becomes "Unit Plan".
    app.applicationOpenFiles({ homePath("Unit Plan.TGX"), homePath("b.tgp"), homePath("c.tgp") });
    ASSERT_EQ(TGModal::presentedRequests().size(), 1);
    EXPECT_EQ(TGModal::presentedRequests()[0].title, QStringLiteral("Archivist"));
    EXPECT_EQ(TGModal::presentedRequests()[0].message,
        QStringLiteral("Would you like to import this activity package: \"Unit Plan\"?"));
    EXPECT_EQ(TGModal::presentedRequests()[0].buttons, (QStringList { "Import", "Cancel" }));

    // The record is emptied so that the check below speaks for the second call alone.
    TGModal::clearPresentedRequests();
    // The first path is no package, and the package behind it is not offered in its place.
    app.applicationOpenFiles({ homePath("lesson.axl"), homePath("b.tgp") });
    EXPECT_TRUE(TGModal::presentedRequests().isEmpty());
}

TEST_F(ContentControllerTest, RequestsAreDispatchedAndLibraryChangesComeOnlyFromDraftboard)
{
    const QString kept = addLibraryActivity(QStringLiteral("Kept"));
    controller();
    // The two peers differ in one point: this one owns Draftboard's bus name, the other has no
    // well-known name. The same request from each shows that the sender decides.
    Peer draftboard(QStringLiteral("draftboard-peer"), TGDraftboardBundleIdentifier);
    Peer stranger(QStringLiteral("stranger-peer"), QString());
    // Added after the window was made, this activity is on disk but not in the tree, which leaves
    // the add request something to do.
    const QString created = addLibraryActivity(QStringLiteral("From Draftboard"));

    // Requests that merely change the tab are taken from a sender without a known name.
    stranger.request({ { TGArchivistAppRequestKey, TGShowRelayOnlineInArchivist } });
    EXPECT_EQ(controller().archivistTabView()->currentIndex(), int(ContentTab::Online));
    stranger.request({ { TGArchivistAppRequestKey, TGShowResultsInArchivist } });
    EXPECT_EQ(controller().selectedContentTabTag(), int(ContentTab::Results));
    // Without a request key nothing is dispatched, and the tab from the step before stays.
    stranger.request({ { TGActivityNodeIDKey, kept } }); // no request key
    EXPECT_EQ(controller().selectedContentTabTag(), int(ContentTab::Results));

    TGLogCapture log;
    // The cases build on each other, so their order matters: each outline is the state after that
    // request and the starting point of the next. A refused or incomplete request repeats the
    // outline before it. The node for From Draftboard appears ahead of Kept, and the later rename
    // and deletion both go by the ID of Kept, not by its title.
    const struct
    {
        Peer *sender;
        QVariantMap userInfo;
        const char *outline;
    } cases[] = {
        { &draftboard, { { TGArchivistAppRequestKey, TGAddActivityNodeRequest } }, "Kept" },
        { &stranger, { { TGArchivistAppRequestKey, TGAddActivityNodeRequest }, { TGActivityNodeIDKey, created } },
            "Kept" },
        { &draftboard, { { TGArchivistAppRequestKey, TGAddActivityNodeRequest }, { TGActivityNodeIDKey, created } },
            "From Draftboard Kept" },
        { &stranger,
            { { TGArchivistAppRequestKey, TGRenameActivityRequest }, { TGActivityNodeIDKey, kept },
                { TGActivityNodeNameKey, QStringLiteral("Hijacked") } },
            "From Draftboard Kept" },
        { &draftboard,
            { { TGArchivistAppRequestKey, TGRenameActivityRequest }, { TGActivityNodeIDKey, kept },
                { TGActivityNodeNameKey, QStringLiteral("Renamed_2") } },
            "From Draftboard Renamed_2" },
        { &draftboard,
            { { TGArchivistAppRequestKey, TGRenameActivityRequest },
                { TGActivityNodeIDKey, QStringLiteral("NO-SUCH-ID") },
                { TGActivityNodeNameKey, QStringLiteral("Nobody") } },
            "From Draftboard Renamed_2" },
        { &stranger, { { TGArchivistAppRequestKey, TGDeleteActivityRequest }, { TGActivityNodeIDKey, kept } },
            "From Draftboard Renamed_2" },
        { &draftboard, { { TGArchivistAppRequestKey, TGDeleteActivityRequest } }, "From Draftboard Renamed_2" },
        { &draftboard, { { TGArchivistAppRequestKey, TGDeleteActivityRequest }, { TGActivityNodeIDKey, kept } },
            "From Draftboard" },
    };
    for (const auto &c : cases) {
        c.sender->request(c.userInfo);
        EXPECT_EQ(outline(), QString::fromUtf8(c.outline))
            << c.userInfo.value(TGArchivistAppRequestKey).toString().toStdString();
    }
    // The three are the stranger's add, rename and delete. Draftboard's own requests without an ID
    // or with an unknown one are dropped too, but not with this message.
    EXPECT_EQ(log.count(QStringLiteral("it did not come from Draftboard")), 3);
    EXPECT_TRUE(TGModal::presentedRequests().isEmpty()) << "Draftboard's deletion asks nothing";
    // The deletion takes the activity's folder from the disk as well as its node from the tree.
    EXPECT_FALSE(QFileInfo::exists(folderOf(kept)));
    // The rename was saved: it survives a new start.
    ContentController::releaseSharedInstance();
    controller();
    EXPECT_EQ(outline(), QStringLiteral("From Draftboard"));
}
