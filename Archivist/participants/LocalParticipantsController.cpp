/*
 * Keeps a tree of the participant lists stored on this computer beside a table of the selected
 * list's participants. Selecting a row reads that list's XML file again, fills m_participants with
 * a node per participant and derives the table's columns from the fields that hold data. A node's
 * title is also the key to its file: delete, export and upload take the selected node and hand its
 * title to TGParticipantFileManager. Upload and class download share
 * m_recentlyUploadedParticipantLists, to which a finished upload adds a title and from which a
 * download removes the names it brought down.
 */
#include "Archivist/participants/LocalParticipantsController.h"

#include "Archivist/TGArchivistLog.h"
#include "Archivist/app/ContentController.h"
#include "Archivist/online/OnlineClassesDownload.h"
#include "Archivist/online/ParticipantListUpload.h"
#include "Archivist/participants/OnlineParticipantsController.h"
#include "Archivist/participants/ParticipantNode.h"
#include "Archivist/participants/ParticipantsController.h"
#include "Archivist/participants/ParticipantsTableModel.h"
#include "Archivist/participants/ParticipantsTree.h"
#include "Platform/TGDistributedNotificationNames.h"
#include "Platform/TGModal.h"
#include "Platform/TGWorkspace.h"
#include "Rosterkit/TGParticipant.h"
#include "Rosterkit/TGParticipantFileManager.h"
#include "Rosterkit/TGParticipantList.h"
#include "Toolbelt/TGSafeName.h"
#include "Toolbelt/TGXMLElement.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QSplitter>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kParticipantElement = QStringLiteral("Participant");
const QString kGroupsElement = QStringLiteral("Groups");
const QString kParticipantIDField = QStringLiteral("ParticipantID");
const QString kOnlineIDField = QStringLiteral("OnlineID");

} // namespace

// The data source is given this object as its client, so selections, drops and menu requests in
// the tree arrive at the overrides below.
LocalParticipantsController::LocalParticipantsController()
    : m_tableModel(std::make_unique<ParticipantsTableModel>(m_participants))
    , m_participantListDataSource(std::make_unique<ParticipantsTreeDataSource>(this))
{
    auto &distributed = TGDistributedNotificationCenter::defaultCenter();
    // Only RosterHub itself may say that it saved a list or closed its group manager.
    m_distributedObservers << distributed.addObserver(
        TGUserDidSaveParticipantListNotification, TGRosterHubBundleIdentifier,
        [this](const TGDistributedNotification &notification) { userSavedParticipantList(notification); },
        TGDistributedNotificationCenter::SenderCheck::SenderOwnsObjectName);
    m_distributedObservers << distributed.addObserver(TGGroupManagerClosingNotification, QString(),
        [this](const TGDistributedNotification &notification) { groupManagerHasClosed(notification); });
    // This token is kept apart from the distributed ones because it belongs to the workspace's own
    // notification center, and the destructor must hand it back there.
    m_workspaceObserver
        = TGWorkspace::sharedWorkspace().notificationCenter().addObserver(NSWorkspaceDidLaunchApplicationNotification,
            nullptr, [this](const TGNotification &notification) { applicationHasLaunched(notification); });

    // The view comes first because it creates the tree that loadParticipantLists reloads at its
    // end.
    buildView();
    loadParticipantLists();
}

LocalParticipantsController::~LocalParticipantsController()
{
    // The observers' handlers capture this, so they have to be withdrawn before the object goes; a
    // later notification would otherwise call into a destroyed controller.
    for (const auto token : m_distributedObservers)
        TGDistributedNotificationCenter::defaultCenter().removeObserver(token);
    TGWorkspace::sharedWorkspace().notificationCenter().removeObserver(m_workspaceObserver);
    // The views go before the models they show.
    delete m_participantsView;
}

// Puts the tree on the left and the table on the right of a splitter. The splitter becomes the
// parent of both, so deleting m_participantsView in the destructor deletes them too.
void LocalParticipantsController::buildView()
{
    auto *splitter = new QSplitter(Qt::Horizontal);
    splitter->setObjectName(QStringLiteral("localParticipants"));
    splitter->setChildrenCollapsible(false);
    m_participantsView = splitter;

    m_participantTreePlaceholderView = new QWidget;
    auto *placeholderLayout = new QVBoxLayout(m_participantTreePlaceholderView);
    placeholderLayout->setContentsMargins(0, 0, 0, 0);
    placeholderLayout->addWidget(m_participantListDataSource->createAndAddTreeController());
    splitter->addWidget(m_participantTreePlaceholderView);

    m_participantsTable = new QTableView;
    m_participantsTable->setObjectName(QStringLiteral("participantsTable"));
    // A Qt view does not take ownership of its model, so m_tableModel stays the owner and has to
    // outlive the table.
    m_participantsTable->setModel(m_tableModel.get());
    m_participantsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_participantsTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_participantsTable->setAlternatingRowColors(true);
    m_participantsTable->verticalHeader()->hide();
    m_participantsTable->horizontalHeader()->setStretchLastSection(true);
    m_participantsTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    splitter->addWidget(m_participantsTable);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    // The starting widths have the same one to three proportion as the stretch factors.
    splitter->setSizes({ 220, 660 });
    // Nothing is selected yet, so the table starts hidden with its space reserved.
    setTableShown(false);
}

void LocalParticipantsController::setTableShown(bool shown)
{
    // The pointer is a QPointer and turns null when the table is destroyed with its splitter.
    if (!m_participantsTable)
        return;
    // Hidden, the table keeps its place so the tree does not grow over it.
    QSizePolicy policy = m_participantsTable->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    m_participantsTable->setSizePolicy(policy);
    m_participantsTable->setVisible(shown);
}

// The lists are direct children of the root, so the tree's row number is also the child's index.
// Callers must test the result for null before using it.
ParticipantNode *LocalParticipantsController::selectedParticipantListNode() const
{
    return m_participantListDataSource->rootNode()->childAtIndex(m_participantListDataSource->selectedRow());
}

std::unique_ptr<ParticipantNode> LocalParticipantsController::nodeForParticipantListAtPath(const QString &path) const
{
    auto node = std::make_unique<ParticipantNode>();
    node->setDefaultIconImageName(ParticipantNode::ListIconImageName);
    // Only the last suffix is dropped, so a file named "Year 3.B" plus the list extension gets the
    // title "Year 3.B". The title is later turned back into a path, so it must stay in step with
    // the file name.
    node->setTitle(QFileInfo(path).completeBaseName());
    node->setMayHaveChildren(false);
    // A list that can't be read is still shown, as a local list.
    const std::unique_ptr<TGXMLDocument> document = TGParticipantFileManager::participantListDocumentAtPath(path);
    node->setOnlineStatus(TGParticipantFileManager::onlineStatusFromRootElementOfDocument(document.get()));
    node->setToolTip(node->onlineStatus() == TGOnlineStatus::Online
            ? QStringLiteral("%1 is an online class").arg(node->title())
            : node->title());
    return node;
}

// Appends a node for each stored list in the order the file manager gives them. It does not clear
// the tree, so a second call on its own would show every list twice; reloadParticipantLists
// empties the root first.
void LocalParticipantsController::loadParticipantLists()
{
    ParticipantNode *root = m_participantListDataSource->rootNode();
    for (const QString &path : TGParticipantFileManager::participantListPaths())
        root->insertChildAtIndex(nodeForParticipantListAtPath(path), root->childCount());
    m_participantListDataSource->reloadData();
}

// Replaces all the nodes with new ones read from disk. A ParticipantNode pointer taken before this
// call must not be used after it, which matters to callbacks that finish later.
void LocalParticipantsController::reloadParticipantLists()
{
    m_participantListDataSource->rootNode()->removeAllChildren();
    m_participantListDataSource->draggingDidEnd();
    loadParticipantLists();
}

// --- Selection and the table ------------------------------------------------------------------

void LocalParticipantsController::nodeWasSelectedInTree(ParticipantsTree *tree)
{
    // The columns go before the selection is looked at, so those of the previous list do not
    // linger when nothing is selected now.
    m_tableModel->removeAllColumns();
    // A null tree counts as no selection; deleteParticipantsFile passes on whatever firstTreeView
    // returns.
    const int row = tree ? tree->selectedRow() : -1;
    ParticipantNode *node = row >= 0 ? m_participantListDataSource->rootNode()->childAtIndex(row) : nullptr;
    if (node) {
        updateParticipantListNode(node);
        return;
    }
    setTableShown(false);
    // Without a selected list the second argument is still true: having no list does not rule out
    // using RosterHub, while having one that isn't local does.
    Q_EMIT participantListSelectionDidChange(false, true);
}

// Reads the selected list's file again. Without a selection it changes nothing, whereas
// nodeWasSelectedInTree would hide the table.
void LocalParticipantsController::updateSelectedParticipantList()
{
    if (ParticipantNode *node = selectedParticipantListNode())
        updateParticipantListNode(node);
}

// Rebuilds the table for one list: the old columns go, the participants are read, and only then
// can the columns be worked out from them. The order matters because the columns depend on the
// data in m_participants.
void LocalParticipantsController::updateParticipantListNode(ParticipantNode *node)
{
    setTableShown(true);
    m_tableModel->removeAllColumns();
    setParticipantsFromParticipantListAtPath(TGParticipantFileManager::pathForParticipantListNamed(node->title()));
    // The columns are the union of the fields in use. If one participant has data in FirstName and
    // LastName and the next also in RemoteID, the table gets three columns, and a field nobody
    // filled in gets none.
    for (const auto &participant : m_participants)
        setTableColumnsWithFields(participant->participantFieldsHavingData());
    // The second argument is true for the Local status alone, so a list marked Online or Failed
    // reports false.
    Q_EMIT participantListSelectionDidChange(true, node->onlineStatus() == TGOnlineStatus::Local);
    m_tableModel->reloadData();
}

void LocalParticipantsController::setParticipantsFromParticipantListAtPath(const QString &path)
{
    m_tableModel->reloadData();
    // The old participants go before the file is read, so a null path or an unreadable file leaves
    // an empty table and not the previous list's people.
    m_participants.clear();
    const std::unique_ptr<TGXMLDocument> document
        = path.isNull() ? nullptr : TGParticipantFileManager::participantListDocumentAtPath(path);
    const TGXMLElement *root = document ? document->rootElement() : nullptr;
    if (!root) {
        m_tableModel->reloadData();
        return;
    }
    // The groups are optional. Without them, members stays empty and the participants are added
    // with no group name set here.
    const TGXMLElement *groups = root->firstChildElementNamedRecursiveSearch(kGroupsElement, false);
    // Inside the groups the search goes through all levels, because the member entries sit within
    // the individual group elements.
    const QList<TGXMLElement *> members
        = groups ? groups->childElementsNamedRecursiveSearch(kParticipantElement, true) : QList<TGXMLElement *>();
    // This search stays at the root's direct children. The groups hold elements of the same name
    // that only refer to people by ID, and a recursive search would list those as extra
    // participants.
    for (const TGXMLElement *element : root->childElementsNamedRecursiveSearch(kParticipantElement, false)) {
        auto participant = std::make_unique<ParticipantNode>(*element);
        if (groups) {
            const QString id = participant->stringValueForParticipantField(kParticipantIDField);
            for (const TGXMLElement *member : members) {
                // A member's text is a participant's ID, and the element around it carries the
                // group's name. A member with the text 7 inside an element whose Name is "Red"
                // puts participant 7 in "Red". The null test is needed because Qt treats a null
                // string as equal to an empty one, so a participant without an ID would otherwise
                // match an empty member.
                if (!id.isNull() && member->stringValue() == id) {
                    if (const TGXMLElement *group = member->parent())
                        participant->setGroupName(group->stringValueOfAttributeForName(QStringLiteral("Name")));
                    // The first match decides, so someone listed in two groups gets the group that
                    // comes first in the document.
                    break;
                }
            }
        }
        m_participants.push_back(std::move(participant));
    }
    m_tableModel->reloadData();
}

// Runs once for each participant, so most names usually have their column already. The field name
// stays the column's identifier and only the header shows the localized text.
void LocalParticipantsController::setTableColumnsWithFields(const QStringList &names)
{
    for (const QString &name : names) {
        // The online ID stays with the participant but gets no column here.
        if (name == kOnlineIDField)
            continue;
        createAndAddIfNeededTableColumnWithIdentifier(name, TGParticipant::localizedFriendlyNameForFieldName(name));
    }
}

void LocalParticipantsController::createAndAddIfNeededTableColumnWithIdentifier(
    const QString &identifier, const QString &columnHeaderTitle)
{
    // This test is what lets the same field arrive from many participants and still give a single
    // column.
    if (!m_tableModel->hasColumnWithIdentifier(identifier))
        m_tableModel->addColumn(identifier, columnHeaderTitle);
}

QStringList LocalParticipantsController::tableColumnIdentifiers() const
{
    return m_tableModel->columnIdentifiers();
}

// --- Drops ------------------------------------------------------------------------------------

void LocalParticipantsController::nodeDroppedInTreeWithDraggingDictionary(const ParticipantsDrop &drop)
{
    if (!drop.pboard)
        return;
    ParticipantNode *root = m_participantListDataSource->rootNode();
    for (const QUrl &url : drop.pboard->urls()) {
        // Only files on this computer can be imported; other addresses in the same drop are passed
        // over without stopping the rest.
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        // Lower case makes the comparison independent of spelling, so "CLASS.CSV" is handled like
        // "class.csv".
        const QString extension = QFileInfo(path).suffix().toLower();
        if (extension == TGParticipantFileManager::ParticipantListExtension) {
            // A stored list of that name is replaced only when the user says so.
            const QString storedName = Toolbelt::safeFileNameComponent(QFileInfo(path).completeBaseName());
            const QString storedPath = TGParticipantFileManager::pathForParticipantListNamed(storedName);
            TGExistingListPolicy policy = TGExistingListPolicy::KeepExisting;
            // The question is asked only if a different file already holds the name. Dropping a
            // stored list back onto its own tree compares equal and asks nothing.
            if (!storedPath.isNull() && QFileInfo::exists(storedPath) && QFileInfo(storedPath) != QFileInfo(path)) {
                const int answer = TGModal::runAlert(QStringLiteral("Replace Participant List"),
                    QStringLiteral("A participant list named %1 exists already. Would you like to replace it?")
                        .arg(storedName),
                    { QStringLiteral("Replace"), QStringLiteral("Cancel") });
                // The answer is the index of the button, so 0 is Replace. Anything else skips this
                // file only, and the loop goes on with the next.
                if (answer != 0)
                    continue;
                policy = TGExistingListPolicy::ReplaceExisting;
            }
            const QString imported = TGParticipantFileManager::importParticipantListAtPath(path, policy);
            if (imported.isNull())
                continue;
            const QString name = QFileInfo(imported).completeBaseName();
            // A replaced list has its node already. Names are compared without regard to case, so
            // a list differing only in case does not get a second row.
            bool present = false;
            for (int i = 0; i < root->childCount() && !present; ++i)
                present = root->childAtIndex(i)->title().compare(name, Qt::CaseInsensitive) == 0;
            if (!present)
                m_participantListDataSource->insertNode(nodeForParticipantListAtPath(imported), drop.index);
        } else if (extension == QLatin1String("csv") || extension == QLatin1String("txt")) {
            // The path and the action are set before the call because showParticipantsWizard takes
            // no arguments.
            m_pathToCSVFile = path;
            m_currentRosterHubAction = RosterHubAction::ParticipantWizard;
            showParticipantsWizard();
        }
    }
    m_participantListDataSource->reloadData();
}

// --- The list's menu and actions --------------------------------------------------------------

std::unique_ptr<QMenu> LocalParticipantsController::menuForItem(ParticipantNode *item)
{
    if (!item)
        return nullptr;
    ParticipantsTree *tree = m_participantListDataSource->firstTreeView();
    if (tree) {
        // The menu's actions work on the selected row and not on the item they were opened for, so
        // the item is selected first. The explicit call then brings the table and the selection
        // signal into line.
        tree->selectRow(item->nodeIndex());
        nodeWasSelectedInTree(tree);
    }
    auto menu = std::make_unique<QMenu>();
    // The menu is captured by reference only while it is being filled here. The handler connected
    // to each action copies the tag, so it still works after this function has returned.
    auto addItem = [this, &menu](const QString &title, int tag) {
        QAction *action = menu->addAction(title);
        action->setData(tag);
        action->setShortcut(QKeySequence());
        connect(action, &QAction::triggered, this, [this, tag] { performParticipantsAction(tag); });
    };
    const TGOnlineStatus status = item->onlineStatus();
    // The login state is asked for only when a ContentController exists; without one the user
    // counts as logged out.
    const bool loggedIn = ContentController::hasSharedInstance() && ContentController::sharedInstance()->isLoggedIn();
    // Upload needs a login and a list that is not online yet. A Failed list is offered again so
    // that the upload can be retried.
    if (loggedIn && (status == TGOnlineStatus::Local || status == TGOnlineStatus::Failed)) {
        addItem(QStringLiteral("Upload"), UploadParticipantListTag);
        menu->addSeparator();
    }
    addItem(QStringLiteral("Delete"), DeleteParticipantListTag);
    addItem(QStringLiteral("Print"), PrintParticipantListTag);
    addItem(QStringLiteral("Export..."), ExportParticipantListTag);
    return menu;
}

// The wizard and the group manager share one entry point and differ only in
// m_currentRosterHubAction, so that must be set before the call. Unknown tags do nothing.
void LocalParticipantsController::performParticipantsAction(int tag)
{
    switch (tag) {
    case ParticipantWizardTag:
        m_currentRosterHubAction = RosterHubAction::ParticipantWizard;
        showParticipantsWizard();
        break;
    case GroupManagerTag:
        m_currentRosterHubAction = RosterHubAction::GroupManager;
        showParticipantsWizard();
        break;
    case DeleteParticipantListTag:
        deleteParticipantsFile();
        break;
    case PrintParticipantListTag:
        printParticipants();
        break;
    case ExportParticipantListTag:
        exportParticipantsFile();
        break;
    case UploadParticipantListTag:
        uploadSelectedParticipantsList();
        break;
    default:
        break;
    }
}

void LocalParticipantsController::deleteParticipantsFile()
{
    ParticipantNode *node = selectedParticipantListNode();
    if (!node)
        return;
    const int answer = TGModal::runAlert(QStringLiteral("Confirm Delete"),
        QStringLiteral("Are you sure you want to delete %1?").arg(node->title()),
        { QStringLiteral("Delete"), QStringLiteral("Cancel") });
    if (answer != 0)
        return;
    // The title is needed here, so the file is deleted while the node still exists; after
    // removeNode the pointer must not be used.
    TGParticipantFileManager::deleteParticipantListNamed(node->title());
    ParticipantsTree *tree = m_participantListDataSource->firstTreeView();
    // Removing the row also ends an editing of it.
    m_participantListDataSource->removeNode(node);
    m_participantListDataSource->reloadData();
    // The selected row has changed or gone, so the table is brought up to date through the same
    // path as a user's selection, which also emits the signal.
    nodeWasSelectedInTree(tree);
}

void LocalParticipantsController::exportParticipantsFile()
{
    ParticipantNode *node = selectedParticipantListNode();
    if (!node)
        return;
    const QString extension = TGParticipantFileManager::ParticipantListExtension;
    const QString suggestedName = QStringLiteral("%1.%2").arg(node->title(), extension);
    const QString chosen
        = TGModal::saveFilePath(QStringLiteral("Export Participant List"), suggestedName, { extension });
    // A null path means that the user cancelled the dialog.
    if (chosen.isNull())
        return;
    const QString source = TGParticipantFileManager::pathForParticipantListNamed(node->title());
    // The source is checked before the target is touched, so a missing list does not cost the user
    // an earlier export.
    if (source.isNull() || !QFileInfo::exists(source)) {
        TGModal::runAlert(QStringLiteral("Source does not exist"),
            QStringLiteral("The selected participant file could not be found."), { QStringLiteral("OK") });
        return;
    }
    // The list is written under its own name into the chosen folder, so that is the file the
    // question is about.
    const QString folder = QFileInfo(chosen).absolutePath();
    const QString target = QDir(folder).filePath(suggestedName);
    if (QFileInfo::exists(target)) {
        const int answer = TGModal::runAlert(QStringLiteral("Confirm overwrite"),
            QStringLiteral("A file with the name %1 already exists. Would you like to overwrite it?")
                .arg(suggestedName),
            { QStringLiteral("Overwrite"), QStringLiteral("Cancel") });
        if (answer != 0)
            return;
        if (!QFile::remove(target)) {
            TGModal::runAlert(QStringLiteral("Participant List Export"),
                QStringLiteral("Could not replace existing file"), { QStringLiteral("Ok") });
            return;
        }
    }
    if (!exportParticipantListNamedToPath(node->title(), folder))
        TGModal::runAlert(QStringLiteral("Participant List Export"),
            QStringLiteral("The participant list could not be written."), { QStringLiteral("Ok") });
}

bool LocalParticipantsController::exportParticipantListNamedToPath(const QString &name, const QString &folder)
{
    // A list's name may hold dots of its own: only the list extension is dropped.
    const QString suffix = QLatin1Char('.') + TGParticipantFileManager::ParticipantListExtension;
    // For a list titled "Year 3.B" nothing is cut, while the same title followed by the list
    // extension, in upper or lower case, is shortened to "Year 3.B".
    const QString baseName = name.endsWith(suffix, Qt::CaseInsensitive) ? name.chopped(suffix.size()) : name;
    const QString source = TGParticipantFileManager::pathForParticipantListNamed(baseName);
    const std::unique_ptr<TGXMLDocument> document
        = source.isNull() ? nullptr : TGParticipantFileManager::participantListDocumentAtPath(source);
    if (!document)
        return false;
    // An exported list is always a local list.
    TGParticipantFileManager::removeOnlineStatusFromParticipantsDocument(document.get());
    // The file name comes from the stored file, so the export gets the list extension whether or
    // not the name passed in had it.
    return TGParticipantFileManager::exportParticipantListWithDocumentToPath(
        *document, QDir(folder).filePath(QFileInfo(source).fileName()));
}

// Exports without asking about an existing file. It returns false when no list is selected or the
// export fails.
bool LocalParticipantsController::exportSelectedParticipantListToPath(const QString &folder)
{
    const ParticipantNode *node = selectedParticipantListNode();
    return node && exportParticipantListNamedToPath(node->title(), folder);
}

void LocalParticipantsController::downloadOnlineClassesForAcountIDInDistrictWithID(qint64 accountID, qint64 districtID)
{
    // The request is noted before the download starts, so lastOnlineClassesRequest tells what was
    // asked for and not what succeeded.
    m_lastOnlineClassesRequest = std::make_pair(accountID, districtID);
    if (!m_classesDownload)
        m_classesDownload = std::make_unique<OnlineClassesDownload>();
    m_classesDownload->downloadOnlineClassesForAccountIDInDistrictWithID(
        accountID, districtID, m_recentlyUploadedParticipantLists, [this](const OnlineClassesDownload::Result &result) {
            // A class that has come down no longer needs its exemption from the conflict check, so
            // its name leaves the list. Names that were not downloaded stay for the next time.
            for (const QString &name : result.downloadedClassNames)
                m_recentlyUploadedParticipantLists.removeIf(
                    [&name](const QString &uploaded) { return uploaded.compare(name, Qt::CaseInsensitive) == 0; });
            reloadParticipantLists();
        });
}

void LocalParticipantsController::uploadSelectedParticipantsList()
{
    const ParticipantNode *node = selectedParticipantListNode();
    ParticipantsController *participants = ParticipantsController::sharedInstance();
    if (!node || !participants)
        return;
    // The title is copied because the upload ends later, and by then a reload may have replaced
    // the node.
    const QString title = node->title();
    const auto document = TGParticipantFileManager::participantListDocumentAtPath(
        TGParticipantFileManager::pathForParticipantListNamed(title));
    if (!document)
        return;
    // The uploader is a member because it has to live on after this function returns, until the
    // outcome arrives.
    if (!m_listUpload)
        m_listUpload = std::make_unique<ParticipantListUpload>();
    OnlineParticipantsController *online = participants->onlineParticipants();
    m_listUpload->uploadParticipantsDocument(*document, online->addFileURLString(), online->uploadClassURLString(),
        this, [this, title](ParticipantListUpload::Outcome outcome, const QUrl &page) {
            if (outcome != ParticipantListUpload::Outcome::Uploaded)
                return;
            // The comparison ignores case, as the removal after a download does, so uploading a
            // list twice leaves one entry.
            if (!m_recentlyUploadedParticipantLists.contains(title, Qt::CaseInsensitive))
                m_recentlyUploadedParticipantLists.append(title);
            // The controller is fetched again and not captured, since it may be gone by the time
            // the upload ends.
            ParticipantsController *participants = ParticipantsController::sharedInstance();
            if (!participants)
                return;
            // The address is set first, so that the reload at the end loads the page the upload
            // returned.
            participants->onlineParticipants()->setCurrentURLWithString(page.toString(QUrl::FullyEncoded));
            participants->toggleLocalAndOnlineParticipantViews();
            participants->onlineParticipants()->reloadWebService();
        });
}
