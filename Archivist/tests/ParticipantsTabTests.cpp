// The participants tab: the local/online switch, the list tree (icons, rename, drops), the table
// of the selected list, the list's menu, deleting and exporting.
#include "ParticipantsFixture.h"

#include "Archivist/participants/ParticipantsTableModel.h"

#include <QAction>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

// Drives the participants tab through its controllers and checks both what it shows and what is
// left in the list files. Lists are written to disk before the first call of tab(), after which
// nodes are looked up by title and changed through the data source or the local controller.
// Dialogs take their answers from a queue that must be filled before the call that asks, and the
// recorded requests show what was asked. The login lives in the shared ContentController, so the
// tests hand logins to it rather than to the tab.
TEST_F(ParticipantsTest, SwitchingToOnlineNeedsALoginAndCancellingItChangesNothing)
{
    ParticipantsController &participants = tab();
    EXPECT_EQ(participants.selectedPageIdentifier(), ParticipantsController::LocalPageIdentifier);
    // The switch's picture shows where it leads, not where the user is: the online picture on the
    // local page, the local one on the online page.
    EXPECT_EQ(participants.participantsViewImage(), QStringLiteral("online group32"));

    // A panel that returns nothing stands for a cancelled login, so the toggle has no credentials
    // to go on with and must leave page, picture and tool tip alone.
    TanagerOnlineLogin::setPanelHandlerForTesting([] { return std::nullopt; });
    participants.toggleLocalAndOnlineParticipantViews();
    EXPECT_EQ(participants.selectedPageIdentifier(), ParticipantsController::LocalPageIdentifier);
    EXPECT_EQ(participants.participantsViewImage(), QStringLiteral("online group32"));
    EXPECT_EQ(participants.participantsViewToolTip(), QStringLiteral("Manage online classes"));
    EXPECT_FALSE(participants.onlineParticipants()->hasCredentials());

    TGLoginResult login;
    login.login = true;
    login.info.username = QStringLiteral("teacher");
    login.info.formattedCredentials = QStringLiteral("&u=teacher");
    login.info.accountID = 41;
    login.info.districtID = 7;
    // The panel handler still returns nothing, so the next toggle can only succeed through the
    // login handed over here.
    ContentController::sharedInstance()->processLoginWithResults(login);
    participants.toggleLocalAndOnlineParticipantViews();
    EXPECT_EQ(participants.selectedPageIdentifier(), ParticipantsController::OnlinePageIdentifier);
    EXPECT_EQ(participants.participantsViewImage(), QStringLiteral("local participants32"));
    EXPECT_EQ(participants.participantsViewToolTip(), QStringLiteral("View local class lists"));
    EXPECT_FALSE(participants.participantListIsSelected());

    // Back to the local page: the current login's online classes are asked for, then nobody's.
    participants.toggleLocalAndOnlineParticipantViews();
    EXPECT_EQ(participants.selectedPageIdentifier(), ParticipantsController::LocalPageIdentifier);
    // The pair is account ID, then district ID, as set in the login above.
    EXPECT_EQ(local().lastOnlineClassesRequest(), std::make_optional(std::make_pair(qint64(41), qint64(7))));
    participants.toggleLocalAndOnlineParticipantViews();
    // Ending the login while the online page is open sends the tab back to the local page without
    // a toggle, and the class request then carries zero for both IDs.
    ContentController::sharedInstance()->processLoginWithResults(std::nullopt);
    EXPECT_EQ(participants.selectedPageIdentifier(), ParticipantsController::LocalPageIdentifier);
    EXPECT_EQ(participants.participantsViewImage(), QStringLiteral("online group32"));
    EXPECT_EQ(local().lastOnlineClassesRequest(), std::make_optional(std::make_pair(qint64(0), qint64(0))));
}

TEST_F(ParticipantsTest, ListsShowTheIconAndToolTipOfTheirOnlineStatus)
{
    struct Case
    {
        int status;
        const char *icon;
        bool online;
    };
    // Statuses 1 and 2 share the waiting picture, 3 has one of its own and only 4 counts as
    // online. Status 9 has no picture of its own and falls back to the plain local one.
    const Case cases[] = {
        { 0, "participants16", false },
        { 1, "online participants waiting16.png", false },
        { 2, "online participants waiting16.png", false },
        { 3, "online participants fail16.png", false },
        { 4, "online particpants16", true },
        { 9, "participants16", false },
    };
    for (const Case &c : cases)
        writeSampleClass(QStringLiteral("Status %1").arg(c.status), c.status);
    // The text breaks off inside its first tag, so it can't be parsed as XML. It is written before
    // tab() so that it is there when the lists are loaded.
    TGTestFiles::writeFile(TGParticipantFileManager::pathForParticipantListNamed(QStringLiteral("Unreadable")), "<Par");
    TGLogCapture log;
    tab();
    for (const Case &c : cases) {
        const QString title = QStringLiteral("Status %1").arg(c.status);
        const ParticipantNode *node = listNamed(title);
        // A missing node has to end the test here, because the lines below dereference it.
        ASSERT_TRUE(node) << c.status;
        EXPECT_EQ(node->iconImageName(), QLatin1String(c.icon)) << c.status;
        EXPECT_EQ(node->toolTip(), c.online ? title + QStringLiteral(" is an online class") : title) << c.status;
        EXPECT_FALSE(node->mayHaveChildren());
        EXPECT_FALSE(dataSource().data(dataSource().indexForNode(node), Qt::DecorationRole).value<QIcon>().isNull());
    }
    // A list that can't be read is still shown, as a local list with an empty table.
    ASSERT_TRUE(listNamed(QStringLiteral("Unreadable")));
    EXPECT_EQ(listNamed(QStringLiteral("Unreadable"))->iconImageName(), QStringLiteral("participants16"));
    selectList(QStringLiteral("Unreadable"));
    EXPECT_TRUE(local().participants().empty());
    EXPECT_TRUE(local().tableColumnIdentifiers().isEmpty());
}

// Tries a refused rename, an accepted one, a name that needs cleaning and a blank one, all on the
// same node, since a rename changes the node in place instead of making a new one.
TEST_F(ParticipantsTest, RenameChangesTheFileAndTheClassNameAndNeverReplacesAnotherList)
{
    const QString oldPath = writeSampleClass(QStringLiteral("Period 1"));
    const QString otherPath = writeList(QStringLiteral("Period 2"), person("2001", "Kurt", QString(), "Goedel"));
    // The bytes are kept to prove that the refused rename didn't even rewrite the other list.
    const QByteArray otherBytes = TGTestFiles::readFile(otherPath);
    tab();
    ParticipantNode *node = listNamed(QStringLiteral("Period 1"));
    ASSERT_TRUE(node);

    // Onto an existing list: refused, both lists as they were.
    TGLogCapture log;
    EXPECT_FALSE(dataSource().setData(dataSource().indexForNode(node), QStringLiteral("Period 2"), Qt::EditRole));
    EXPECT_EQ(node->title(), QStringLiteral("Period 1"));
    EXPECT_TRUE(QFileInfo::exists(oldPath));
    EXPECT_EQ(TGTestFiles::readFile(otherPath), otherBytes);

    ASSERT_TRUE(dataSource().setData(dataSource().indexForNode(node), QStringLiteral("Algebra 1"), Qt::EditRole));
    const QString newPath = TGParticipantFileManager::pathForParticipantListNamed(QStringLiteral("Algebra 1"));
    EXPECT_FALSE(QFileInfo::exists(oldPath));
    EXPECT_EQ(node->title(), QStringLiteral("Algebra 1"));
    const auto document = TGParticipantFileManager::participantListDocumentAtPath(newPath);
    ASSERT_TRUE(document);
    // The class name is stored inside the document as well as in the file name, and both have to
    // change together.
    EXPECT_EQ(
        document->rootElement()->stringValueOfFirstChildElementNamedRecursiveSearch(QStringLiteral("ClassName"), false),
        QStringLiteral("Algebra 1"));
    // The participants must survive the rewriting of the document: the three of the sample class
    // are still there.
    EXPECT_EQ(
        document->rootElement()->childElementsNamedRecursiveSearch(QStringLiteral("Participant"), false).size(), 3);

    // A typed name only ever becomes one name in the same folder.
    ASSERT_TRUE(dataSource().setData(dataSource().indexForNode(node), QStringLiteral("../7/8"), Qt::EditRole));
    // Each dot and each slash becomes an underscore: the "../" of "../7/8" gives three, the later
    // slash one more, hence "___7_8". With no separator left, the name can't lead out of the
    // folder.
    EXPECT_EQ(node->title(), QStringLiteral("___7_8"));
    EXPECT_TRUE(QFileInfo::exists(TGParticipantFileManager::pathForParticipantListNamed(QStringLiteral("___7_8"))));
    // A name made only of blanks is refused, so the list keeps the name from the step before.
    EXPECT_FALSE(dataSource().setData(dataSource().indexForNode(node), QStringLiteral("  "), Qt::EditRole));
    // Two files remain, the renamed list and Period 2: no rename left its old file behind.
    EXPECT_EQ(TGParticipantFileManager::participantListPaths().size(), 2);
}

TEST_F(ParticipantsTest, DropsAreValidatedByTheFirstFilesExtensionAndNeverOntoAList)
{
    writeSampleClass();
    tab();
    ParticipantNode *list = listNamed(QStringLiteral("Period 1"));
    struct Case
    {
        const char *file; // null: a drag without files
        bool ontoList;
        Qt::DropAction expected;
    };
    // The extension is compared without regard to case, as ROSTER.TXT and roster.CSV show. A drag
    // without files is fine beside the lists, but onto a list even a good file is refused.
    const Case cases[] = {
        { "/in/Period 3.tgl", false, Qt::MoveAction },
        { "/in/ROSTER.TXT", false, Qt::MoveAction },
        { "/in/roster.CSV", false, Qt::MoveAction },
        { "/in/class.pdf", false, Qt::IgnoreAction },
        { "/in/noextension", false, Qt::IgnoreAction },
        { nullptr, false, Qt::MoveAction },
        { "/in/roster.csv", true, Qt::IgnoreAction },
        { nullptr, true, Qt::IgnoreAction },
    };
    for (const Case &c : cases) {
        QMimeData data;
        data.setText(QStringLiteral("Period 1"));
        // A good .tgl always follows as the second file. If validation looked past the first one,
        // the PDF row and the row without an extension would be accepted and fail here.
        if (c.file)
            data.setUrls(
                { QUrl::fromLocalFile(QLatin1String(c.file)), QUrl::fromLocalFile(QStringLiteral("/in/a.tgl")) });
        // A null target means the drop goes to the top level of the tree and not onto a list.
        EXPECT_EQ(dataSource().validateDrop(&data, c.ontoList ? list : nullptr, 0), c.expected)
            << (c.file ? c.file : "no files") << (c.ontoList ? " onto a list" : "");
    }
}

// Takes one file name through a first import, a declined replacement and an accepted one, then
// tries a file that is no list. The first names Ada and Emmy in the stored bytes tell which
// version is kept.
TEST_F(ParticipantsTest, DroppedListsAreImportedAndAStoredListIsReplacedOnlyWhenTheUserSaysSo)
{
    writeSampleClass(QStringLiteral("Period 1"));
    tab();
    QTemporaryDir outside;
    const QString dropped = outside.filePath(QStringLiteral("Period 3.tgl"));
    // The content comes from a scratch list written into the store and read back. That scratch
    // file is removed right after, so that it can't turn up as a list of its own.
    TGTestFiles::writeFile(dropped, TGTestFiles::readFile(writeSampleClass(QStringLiteral("Scratch"))));
    QDir(TGParticipantFileManager::participantListDirectory()).remove(QStringLiteral("Scratch.tgl"));
    const QString pdf = outside.filePath(QStringLiteral("notes.pdf"));
    TGTestFiles::writeFile(pdf, "%PDF");

    QMimeData data;
    // The PDF comes first, yet the list behind it is imported: accepting a drop passes over files
    // it can't use, whereas validation judges by the first file alone.
    data.setUrls({ QUrl::fromLocalFile(pdf), QUrl::fromLocalFile(dropped) });
    ASSERT_TRUE(dataSource().acceptDrop(&data, &tree(), nullptr, 0));
    // The drop was made at index 0, so the new list stands before Period 1 despite its name.
    EXPECT_EQ(listTitles(), (QStringList { "Period 3", "Period 1" }));
    const QString stored = TGParticipantFileManager::pathForParticipantListNamed(QStringLiteral("Period 3"));
    EXPECT_TRUE(TGTestFiles::readFile(stored).contains("Ada"));

    // The same name again: asked about, kept on Cancel, replaced on Replace, never a second node.
    TGTestFiles::writeFile(
        dropped, TGTestFiles::readFile(writeList(QStringLiteral("Scratch"), person("9", "Emmy", "", "Noether"))));
    // Button 1 cancels and button 0 replaces. The answer is queued before the drop because the
    // question comes while acceptDrop runs.
    TGModal::queueAnswer(TGModalAnswer::buttonAt(1));
    dataSource().acceptDrop(&data, &tree(), nullptr, -1);
    ASSERT_EQ(TGModal::presentedRequests().size(), 1);
    EXPECT_TRUE(TGModal::presentedRequests()[0].message.contains(QStringLiteral("Period 3")));
    EXPECT_TRUE(TGTestFiles::readFile(stored).contains("Ada"));
    TGModal::queueAnswer(TGModalAnswer::buttonAt(0));
    dataSource().acceptDrop(&data, &tree(), nullptr, -1);
    EXPECT_TRUE(TGTestFiles::readFile(stored).contains("Emmy"));
    // The replaced list keeps its place at the top, although this drop gave -1 and not a position.
    EXPECT_EQ(listTitles(), (QStringList { "Period 3", "Period 1" }));

    // Something that is no list adds nothing.
    const QString broken = outside.filePath(QStringLiteral("Broken.tgl"));
    // The extension is right but the XML is cut off, so the file gets past a check of its name and
    // fails only when it is read.
    TGTestFiles::writeFile(broken, "<ParticipantList><Class");
    QMimeData brokenData;
    brokenData.setUrls({ QUrl::fromLocalFile(broken) });
    TGLogCapture log;
    dataSource().acceptDrop(&brokenData, &tree(), nullptr, 0);
    EXPECT_EQ(listTitles().size(), 2);
    // Either a null path or a path with no file behind it proves that nothing was stored.
    EXPECT_TRUE(TGParticipantFileManager::pathForParticipantListNamed(QStringLiteral("Broken")).isNull()
        || !QFileInfo::exists(TGParticipantFileManager::pathForParticipantListNamed(QStringLiteral("Broken"))));
}

// Selects a list with groups, then one without, then nothing, so each step also shows that columns
// and button states of the previous selection are gone.
TEST_F(ParticipantsTest, ColumnsFollowFirstAppearanceWithoutOnlineIDAndGroupsComeFromBelowGroups)
{
    writeSampleClass(QStringLiteral("Period 1"), 4);
    writeList(QStringLiteral("No Groups"), person("1", "A", "B", "C") + person("2", "D", QString(), "E"));
    ParticipantsController &participants = tab();
    // isVisibleTo tells whether the table would show if the tab did, so the check works without an
    // open window.
    EXPECT_FALSE(local().participantsTable()->isVisibleTo(participants.participantsTabViewItem()));

    selectList(QStringLiteral("Period 1"));
    EXPECT_TRUE(local().participantsTable()->isVisibleTo(participants.participantsTabViewItem()));
    // Group comes last and is there only for a list that has groups; the second list below has
    // neither Group nor Grade.
    EXPECT_EQ(local().tableColumnIdentifiers(),
        (QStringList { "ParticipantID", "RemoteID", "FirstName", "MiddleName", "LastName", "Grade", "Group" }));
    QAbstractItemModel *model = local().participantsTable()->model();
    EXPECT_EQ(model->rowCount(), 3);
    // The header is spaced for reading while the identifier stays FirstName; column 2 is the third
    // identifier above.
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("First Name"));
    // The first participant is in no group, which gives an empty cell in a column that exists for
    // the others.
    EXPECT_EQ(cell(0, QStringLiteral("Group")), QString());
    EXPECT_EQ(cell(1, QStringLiteral("Group")), QStringLiteral("Red Team"));
    EXPECT_EQ(cell(2, QStringLiteral("Group")), QStringLiteral("Blue Team"));
    EXPECT_EQ(cell(1, QStringLiteral("Grade")), QStringLiteral("7"));
    EXPECT_EQ(cell(0, QStringLiteral("LastName")), QStringLiteral("Lovelace"));
    EXPECT_TRUE(participants.participantListIsSelected());
    EXPECT_FALSE(participants.canUseRosterHub()) << "an online class is not RosterHub's";
    EXPECT_FALSE(participants.participantWizardButton()->isEnabled());

    selectList(QStringLiteral("No Groups"));
    EXPECT_EQ(local().tableColumnIdentifiers(),
        (QStringList { "ParticipantID", "RemoteID", "FirstName", "MiddleName", "LastName" }));
    EXPECT_TRUE(participants.canUseRosterHub());

    tree().selectRow(-1);
    EXPECT_FALSE(participants.participantListIsSelected());
    // Having no selection doesn't shut RosterHub out; of the selections made here only the online
    // class does.
    EXPECT_TRUE(participants.canUseRosterHub());
    EXPECT_FALSE(local().participantsTable()->isVisibleTo(participants.participantsTabViewItem()));
}

TEST_F(ParticipantsTest, TheMenuOfAListFollowsItsStatusAndTheLogin)
{
    struct Case
    {
        int status;
        bool loggedIn;
        QStringList items;
    };
    const QStringList plain { "Delete", "Print", "Export..." };
    // The empty text is the separator, since a separator is an action without text.
    const QStringList withUpload { "Upload", "", "Delete", "Print", "Export..." };
    // Upload needs both a login and a status of 0 or 3. Status 4 and status 1 get the plain menu
    // even when logged in.
    const Case cases[] = {
        { 0, false, plain },
        { 0, true, withUpload },
        { 3, true, withUpload },
        { 3, false, plain },
        { 4, true, plain },
        { 1, true, plain },
    };
    // Statuses 0 and 3 occur twice and share a list name, so six cases need only four lists.
    for (const Case &c : cases)
        writeSampleClass(QStringLiteral("Status %1").arg(c.status), c.status);
    tab();
    for (const Case &c : cases) {
        TGLoginResult login;
        login.login = c.loggedIn;
        // The login is set anew on each pass, so that no case inherits the state of the one
        // before.
        ContentController::sharedInstance()->processLoginWithResults(login);
        ParticipantNode *node = listNamed(QStringLiteral("Status %1").arg(c.status));
        // The caller owns the menu it gets, and asking for it also moves the selection to the
        // node, as checked below.
        const std::unique_ptr<QMenu> menu = local().menuForItem(node);
        ASSERT_TRUE(menu);
        QStringList items;
        for (const QAction *action : menu->actions()) {
            items << action->text();
            EXPECT_TRUE(action->shortcut().isEmpty());
        }
        EXPECT_EQ(items, c.items) << "status " << c.status << (c.loggedIn ? " logged in" : "");
        EXPECT_EQ(local().selectedParticipantListNode(), node) << "the menu selects its list";
    }
    EXPECT_FALSE(local().menuForItem(nullptr));
}

// Declines the question through the file menu and confirms it through the list's own action, so
// both ways to a delete are covered.
TEST_F(ParticipantsTest, DeleteAsksFirstAndTheFileMenuWorksOnTheSelectedList)
{
    const QString path = writeSampleClass(QStringLiteral("Period 1"));
    writeSampleClass(QStringLiteral("Period 2"));
    ContentController &content = *ContentController::sharedInstance();
    // The file menu works for the tab in front, so this has to be set before its entries are
    // validated.
    content.setSelectedContentTabTag(int(ContentTab::Participants));
    tab();
    EXPECT_FALSE(content.validateMenuItem(DeleteTag));
    selectList(QStringLiteral("Period 1"));
    EXPECT_TRUE(content.validateMenuItem(DeleteTag));
    EXPECT_TRUE(content.validateMenuItem(ExportTag));
    EXPECT_FALSE(content.validateMenuItem(DuplicateTag)) << "duplicating is for the library's entries";

    // Button 1 declines and button 0 confirms; after the first the file must still be there, after
    // the second both file and node are gone.
    TGModal::queueAnswer(TGModalAnswer::buttonAt(1));
    content.fileMenuAction(DeleteTag);
    ASSERT_EQ(TGModal::presentedRequests().size(), 1);
    EXPECT_EQ(TGModal::presentedRequests()[0].title, QStringLiteral("Confirm Delete"));
    EXPECT_EQ(TGModal::presentedRequests()[0].message, QStringLiteral("Are you sure you want to delete Period 1?"));
    EXPECT_TRUE(QFileInfo::exists(path));

    TGModal::queueAnswer(TGModalAnswer::buttonAt(0));
    local().performParticipantsAction(DeleteParticipantListTag);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(listTitles(), QStringList { "Period 2" });
}

// Exports the same list three times: with the overwrite declined, with it accepted, and with the
// stored file gone.
TEST_F(ParticipantsTest, ExportAsksAboutTheFileItWritesAndWritesALocalList)
{
    writeSampleClass(QStringLiteral("Period 1"), 4);
    tab();
    selectList(QStringLiteral("Period 1"));
    QTemporaryDir outside;
    const QString target = outside.filePath(QStringLiteral("Period 1.tgl"));

    // The panel's typed name differs; the list goes out under its own name, and that file is asked about.
    TGTestFiles::writeFile(target, "keep me");
    // Only the folder of the chosen path is used: choosing Other.tgl still leads to Period 1.tgl
    // beside it, which is why that file is in the way.
    TGModal::queueAnswer(TGModalAnswer::chosenPaths({ outside.filePath(QStringLiteral("Other.tgl")) }));
    TGModal::queueAnswer(TGModalAnswer::buttonAt(1));
    local().exportParticipantsFile();
    // Two requests: the panel that asks for the place, then the overwrite question.
    ASSERT_EQ(TGModal::presentedRequests().size(), 2);
    EXPECT_EQ(TGModal::presentedRequests()[0].defaultText, QStringLiteral("Period 1.tgl"));
    EXPECT_EQ(TGModal::presentedRequests()[1].title, QStringLiteral("Confirm overwrite"));
    EXPECT_EQ(TGModal::presentedRequests()[1].message,
        QStringLiteral("A file with the name Period 1.tgl already exists. Would you like to overwrite it?"));
    EXPECT_EQ(TGTestFiles::readFile(target), QByteArray("keep me"));

    TGModal::queueAnswer(TGModalAnswer::chosenPaths({ outside.filePath(QStringLiteral("Other.tgl")) }));
    TGModal::queueAnswer(TGModalAnswer::buttonAt(0));
    local().exportParticipantsFile();
    const auto exported = TGParticipantFileManager::participantListDocumentAtPath(target);
    ASSERT_TRUE(exported);
    // The list was stored with status 4, but the copy has to come out as a local list.
    EXPECT_EQ(TGParticipantFileManager::onlineStatusFromRootElementOfDocument(exported.get()), TGOnlineStatus::Local);
    EXPECT_FALSE(QFileInfo::exists(outside.filePath(QStringLiteral("Other.tgl"))));
    // The stored list keeps its status.
    EXPECT_EQ(listNamed(QStringLiteral("Period 1"))->onlineStatus(), TGOnlineStatus::Online);

    // The stored file went away meanwhile.
    QFile::remove(TGParticipantFileManager::pathForParticipantListNamed(QStringLiteral("Period 1")));
    // The requests so far are dropped, so the count of two below covers this export alone.
    TGModal::clearPresentedRequests();
    TGModal::queueAnswer(TGModalAnswer::chosenPaths({ target }));
    TGModal::queueAnswer(TGModalAnswer::buttonAt(0));
    local().exportParticipantsFile();
    ASSERT_EQ(TGModal::presentedRequests().size(), 2);
    // The target is still there from the export before, yet no overwrite question comes: the
    // missing source is noticed first.
    EXPECT_EQ(TGModal::presentedRequests()[1].title, QStringLiteral("Source does not exist"));
}
