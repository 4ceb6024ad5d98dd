// The operations that change the activity library: new entries, copies, deletions, question edits
// of the activity in focus, imports and drops.
#include "Archivist/TGArchivistLog.h"
#include "Archivist/library/ActivityManager.h"
#include "Archivist/library/ActivityTree.h"
#include "Archivist/library/ActivityTreeDataSource.h"
#include "Medialib/TGMediaManager.h"
#include "Platform/TGModal.h"
#include "Quizbase/TGActivity.h"
#include "Quizbase/TGActivityFileManager.h"
#include "Quizbase/TGActivityNode.h"
#include "Toolbelt/TGFileManager.h"
#include "Toolbelt/TGSafeName.h"
#include "Toolbelt/TGXMLElement.h"
#include "Widgetry/TGPrompt.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMimeData>

namespace {

// addActivityForType hands one of the three values to the prompt under kCaller, and
// responseToPrompt reads it back to learn what to create. Both sides must use the same strings, or
// an answer is dropped as belonging to nobody.
const QString kCaller = QStringLiteral("caller");
const QString kNewActivity = QStringLiteral("new activity");
const QString kNewAnswerKey = QStringLiteral("new answer key");
const QString kNewTopic = QStringLiteral("new topic");

// The extension is given without its dot and compared, in either case, with what follows the last
// dot: "Key.TGN" matches "tgn", while "key.tgn.txt" does not.
bool hasExtension(const QString &path, const QString &extension)
{
    return QFileInfo(path).suffix().compare(extension, Qt::CaseInsensitive) == 0;
}

// Every use of the owner's media files is released, however many were counted.
void removeAllLocalReferencesOfActivityID(const QString &activityID)
{
    // One removal may leave further uses behind, so the list is read again on each pass until it
    // comes back empty or a removal fails. The limit of 1000 passes keeps the loop finite if the
    // list never empties.
    for (int pass = 0; pass < 1000; ++pass) {
        const QStringList files
            = TGMediaManager::localMediaFilesForActivityIDAppendedToLocalMediaPath(activityID, false);
        if (files.isEmpty() || !TGMediaManager::removeFirstInstancesOfActivityIDFromMediaFileNames(activityID, files))
            return;
    }
}

} // namespace

// --- New entries ------------------------------------------------------------------------------

void ActivityManager::addActivityForType(int type, PromptParent parent)
{
    // Importing documents asks for files, not for a name, so it is finished here and never reaches
    // responseToPrompt. addDocumentsForPaths neither saves the library nor reloads the panes,
    // which is why both follow once for the whole batch.
    if (type == ImportDocuments) {
        const QStringList paths = TGFileManager::filePathsFromOpenFileDialogWithTitleFileTypesCanChooseDirectories(
            QStringLiteral("Document Import"), TGActivityFileManager::nonActivityFileTypes(), false);
        if (paths.isEmpty())
            return;
        addDocumentsForPaths(paths);
        saveActivityDirectoryDocumentForActivityTreeRoot();
        reloadTrees();
        nodeWasSelectedInTree(activityTreeWithFocus());
        return;
    }
    QString message;
    QString caller;
    if (type == NewActivity) {
        message = QStringLiteral("Please choose a name for the new activity.");
        caller = kNewActivity;
    } else if (type == NewAnswerKey) {
        message = QStringLiteral("Please choose a name for the new answer key.");
        caller = kNewAnswerKey;
    } else {
        message = QStringLiteral("Please choose a name for the new folder.");
        caller = kNewTopic;
    }
    // Nothing is created yet: the entry is made when responseToPrompt hears the answer. Empty
    // answers are let through because a blank name gets a default title there.
    TGPrompt::sharedInstance().promptWithMessage(message, TGPrompt::EmptyResponse::Allowed, { { kCaller, caller } },
        parent == PromptParent::MainWindow ? m_promptParentWindow.data() : nullptr);
}

// Turns the answer to addActivityForType's question into an entry. Null and blank names differ:
// null stops here, while "" or "   " is a real answer and yields "untitled" for an activity or
// answer key and "folder" for a topic. An unknown caller value creates nothing.
void ActivityManager::responseToPrompt(const TGNotification &notification)
{
    const auto *prompt = static_cast<const TGPrompt *>(notification.object);
    if (!prompt || notification.userInfo.isEmpty())
        return; // another user of the shared prompt
    const QString caller = notification.userInfo.value(kCaller).toString();
    QString name = prompt->userInput();
    // A cancelled prompt creates nothing.
    if (name.isNull() || !m_activityTreeDataSource)
        return;
    // A blank name is kept away from the clean-up so that it is still blank when the default title
    // is chosen below.
    if (!Toolbelt::isSafeFileNameComponent(name) && !name.trimmed().isEmpty())
        name = Toolbelt::safeFileNameComponent(name);
    const bool blank = name.trimmed().isEmpty();

    // Folders take a shorter way than finishNewItem: there is no activity document to write, and
    // addTopicNamed already saves the library and reloads the panes.
    if (caller == kNewTopic) {
        TGActivityNode *folder = blank ? addTopic() : addTopicNamed(name);
        expandParentOf(folder);
        return;
    }
    int type = 0;
    if (caller == kNewActivity)
        type = int(TGActivityType::Activity);
    else if (caller == kNewAnswerKey)
        type = int(TGActivityType::AnswerKey);
    else
        return;
    std::unique_ptr<TGActivityNode> node = TGActivityNode::activityNode();
    node->setTitle(blank ? QStringLiteral("untitled") : name);
    node->setActivityType(type);
    TGActivityNode *added = finishNewItem(std::move(node), type);
    // The parent is opened before the row is selected because ActivityTree numbers only the rows
    // inside expanded folders; rowForItem gives -1 for a hidden entry.
    expandParentOf(added);
    selectRowOfNodeInTreeWithFocus(added);
}

// Inserts the node first, so that a refused insertion leaves no files behind, then writes the
// activity's own document, and lists the entry in the library document only after that. The
// returned pointer is a plain one: ownership has passed on with the insertion.
TGActivityNode *ActivityManager::finishNewItem(std::unique_ptr<TGActivityNode> node, int type)
{
    TGActivityNode *added = addTreeNode(std::move(node));
    if (!added)
        return nullptr;
    TGActivityFileManager::saveActivityDocument(*added->activity()->activityDocument());
    // The answer-key file goes into the folder the document has just made.
    if (type == int(TGActivityType::AnswerKey))
        writeNewAnswerKeyFile(*added);
    saveActivityDirectoryDocumentForActivityTreeRoot();
    reloadTrees();
    nodeWasSelectedInTree(activityTreeWithFocus());
    return added;
}

TGActivityNode *ActivityManager::addTopic()
{
    return addTopicNamed(QStringLiteral("folder"));
}

// The title is used as given; making it fit for a file name is left to the caller, as
// responseToPrompt does. Saving comes after the insertion so that the new folder is part of what
// is written.
TGActivityNode *ActivityManager::addTopicNamed(const QString &title)
{
    std::unique_ptr<TGActivityNode> node = TGActivityNode::topicNode();
    node->setTitle(title);
    TGActivityNode *added = addTreeNode(std::move(node));
    saveActivityDirectoryDocumentForActivityTreeRoot();
    reloadTrees();
    return added;
}

// Decides where every new entry goes, judging by the selection. Null comes back when there is no
// root or no node to insert. Callers save and reload themselves, which lets the batch methods do
// so once.
TGActivityNode *ActivityManager::addTreeNode(std::unique_ptr<TGActivityNode> node)
{
    TGActivityNode *root = activityTreesRootNode();
    if (!root || !node)
        return nullptr;
    TGActivityNode *selected = selectedNode();
    // Without a selection the entry becomes the first one at the top level.
    if (!selected)
        return m_activityTreeDataSource->insertNode(root, std::move(node), 0);
    // A selected folder takes the entry as its last child: with 3 children, the new one gets index
    // 3.
    if (selected->canHaveChildren())
        return m_activityTreeDataSource->insertNode(selected, std::move(node), selected->childCount());
    // Beside any other selection the entry becomes the next sibling: if the selected node has
    // index 2, the new one gets index 3 and later siblings move down.
    return m_activityTreeDataSource->insertNode(selected->parentNode(), std::move(node), selected->nodeIndex() + 1);
}

// Lists an activity whose files are already on disk, so unlike finishNewItem it writes no activity
// document. It needs a path for the ID; without one it logs a warning and returns null.
TGActivityNode *ActivityManager::createAndAddActivityNodeOfTypeWithActivityID(int type, const QString &activityID)
{
    const QString path = TGActivityFileManager::activityAXLPathForActivityID(activityID);
    if (path.isNull() || !m_activityTreeDataSource) {
        qCWarning(lcArchivist) << "No activity" << activityID << "to add to the library";
        return nullptr;
    }
    if (activityNodeForActivityID(activityID))
        return activityNodeForActivityID(activityID); // asked twice: one entry is enough
    // The test number is taken from the file name, and so is the name that serves as the title if
    // the document cannot be read.
    const TGActivityFileManager::ActivityFileNameComponents components
        = TGActivityFileManager::componentsOfActivityFileName(QFileInfo(path).fileName());
    auto activity = std::make_unique<TGActivity>(activityID, components.testNumber);
    auto node = std::make_unique<TGActivityNode>(std::move(activity));
    node->setActivityType(type);
    // The file name holds the title made safe; the document holds it as typed.
    const std::unique_ptr<TGActivity> stored = TGActivity::instanceForActivityDocumentAtPath(path);
    node->setTitle(stored ? stored->title() : components.name);
    TGActivityNode *added = addTreeNode(std::move(node));
    saveActivityDirectoryDocumentForActivityTreeRoot();
    reloadTrees();
    nodeWasSelectedInTree(activityTreeWithFocus());
    return added;
}

// Paths that are not answer keys, or whose import fails, are skipped, so the result can be shorter
// than the list given. The caller must save and reload afterwards.
QList<TGActivityNode *> ActivityManager::addScoreslipFilesAtPaths(const QStringList &paths)
{
    QList<TGActivityNode *> added;
    for (const QString &path : paths) {
        if (!hasExtension(path, QStringLiteral("tgn")))
            continue;
        std::unique_ptr<TGActivity> activity = TGActivityFileManager::importScoreslipFileAtPath(path);
        if (!activity)
            continue;
        auto node = std::make_unique<TGActivityNode>(std::move(activity));
        node->setActivityType(int(TGActivityType::AnswerKey));
        added << addTreeNode(std::move(node));
    }
    return added;
}

// Adds each path as a document entry, leaving the save and the reload to the caller.
QList<TGActivityNode *> ActivityManager::addDocumentsForPaths(const QStringList &paths)
{
    QList<TGActivityNode *> added;
    for (const QString &path : paths) {
        // These three types have import routes of their own. A drop hands the same list of paths
        // to all the routes, so without this test an answer key would also be added as a plain
        // document.
        if (hasExtension(path, QStringLiteral("tgp")) || hasExtension(path, QStringLiteral("tgx"))
            || hasExtension(path, QStringLiteral("tgn")))
            continue;
        std::unique_ptr<TGActivityNode> node = TGActivityNode::activityNode();
        node->setActivityType(int(TGActivityType::Document));
        // Only the last extension is cut off: "report.v2.pdf" gets the title "report.v2".
        node->setTitle(QFileInfo(path).completeBaseName());
        node->setIconImageFilePath(path);
        TGActivityNode *inserted = addTreeNode(std::move(node));
        // The entry is already in the tree when its file is brought in, so a failure has to be
        // undone. The removal goes through the data source, as in
        // deleteActivityNodePromptToConfirm, so that the panes hear of it.
        if (inserted && !TGActivityFileManager::addExternalDocumentAtPath(*inserted->activity(), path)) {
            m_activityTreeDataSource->removeNode(inserted, [&] { inserted->removeFromParent(); });
            continue;
        }
        added << inserted;
    }
    return added;
}

// --- Copies and deletions ---------------------------------------------------------------------

TGActivityNode *ActivityManager::addCopyOfActivityNode(TGActivityNode *source)
{
    // A node without a parent, such as the root, cannot be copied, because the copy is placed as
    // the next sibling of its source.
    if (!source || !source->parentNode() || !m_activityTreeDataSource)
        return nullptr;
    std::unique_ptr<TGActivityNode> copy = source->copy();
    TGActivityNode *added
        = m_activityTreeDataSource->insertNode(source->parentNode(), std::move(copy), source->nodeIndex() + 1);
    saveActivityDirectoryDocumentForActivityTreeRoot();
    reloadTrees();

    // Source and copy are walked side by side, so entry i of one list must correspond to entry i
    // of the other; this relies on copy() keeping the order of children. The copy is a sibling of
    // the source, not a descendant, so it does not turn up in the source's own list.
    QList<TGActivityNode *> sources = source->descendants();
    sources.prepend(source);
    QList<TGActivityNode *> copies = added->descendants();
    copies.prepend(added);
    for (qsizetype i = 0; i < sources.size() && i < copies.size(); ++i) {
        const TGActivityNode *from = sources[i];
        TGActivityNode *to = copies[i];
        if (from->isTopic())
            continue;
        // Folders were skipped above since they have no activity to duplicate; each remaining
        // entry gets its files copied under the identity of its own copy.
        TGActivityFileManager::duplicateActivityDirectoryForActivityUsingDuplicateActivity(
            *from->activity(), *to->activity());
        if (to->activityType() == int(TGActivityType::Document))
            to->setIconImageFilePath(from->iconImageFilePath());
        // The copy is entered as a further user of the source's media files. Deleting an entry
        // releases media by activity ID, so each of the two needs its own references.
        if (to->activityType() == int(TGActivityType::Activity))
            TGMediaManager::addMediaReferencesWithFileNamesForActivityID(
                TGMediaManager::localMediaFilesForActivityIDAppendedToLocalMediaPath(from->activityID(), false),
                to->activityID());
    }
    selectRowOfNodeInTreeWithFocus(added);
    notifyOfActivitySetToFocus();
    return added;
}

TGActivityNode *ActivityManager::addCopyOfSelectedActivityNode()
{
    return addCopyOfActivityNode(selectedNode());
}

// Only an empty folder goes without a question; a folder with children, or any other entry, is
// confirmed first.
void ActivityManager::deleteActivityNode(TGActivityNode *node)
{
    if (!node)
        return;
    const bool emptyFolder = node->isTopic() && node->childCount() == 0;
    deleteActivityNodePromptToConfirm(node, emptyFolder ? Confirmation::DontAsk : Confirmation::Ask);
}

// Deletes the entry with its files and media references, after a question if one is wanted. The
// root is refused because it has no parent.
void ActivityManager::deleteActivityNodePromptToConfirm(TGActivityNode *node, Confirmation confirmation)
{
    if (!node || !node->parentNode() || !m_activityTreeDataSource)
        return;
    if (confirmation == Confirmation::Ask) {
        QString verb = QStringLiteral("delete the activity");
        if (node->isTopic())
            verb = QStringLiteral("delete the topic");
        else if (node->activityType() == int(TGActivityType::Document))
            verb = QStringLiteral("remove the file");
        else if (node->activityType() == int(TGActivityType::AnswerKey))
            verb = QStringLiteral("delete the answer key");
        // One substitution pass: whatever the title holds ("%", "%1") is shown as typed.
        const QString message
            = QStringLiteral("Are you sure that you would like to %1 \"%2\"?").arg(verb, node->title());
        // The answer is the index of the button: 0 is Delete, and any other result leaves
        // everything as it was.
        if (TGModal::runAlert(
                QCoreApplication::applicationName(), message, { QStringLiteral("Delete"), QStringLiteral("Cancel") })
            != 0)
            return;
    }

    // Media is released while the node still exists, since the IDs are read from it. For a folder,
    // only descendants of type Activity are visited, the same type for which addCopyOfActivityNode
    // registers media.
    if (node->isTopic()) {
        for (const QString &activityID : node->activityIDsOfDescendedActivitiesOfType(int(TGActivityType::Activity)))
            removeAllLocalReferencesOfActivityID(activityID);
    } else {
        removeAllLocalReferencesOfActivityID(node->activityID());
    }

    // The panes hear of the removal as it happens, so an entry deleted above the selection leaves
    // the same entry selected, and a selection deleted with its entry is gone.
    ActivityTree *tree = activityTreeWithFocus();
    // Worked out before the removal: afterwards the selected node may be gone, and its pointer
    // could no longer be compared or asked for its ancestors.
    const TGActivityNode *selected = selectedNode();
    const bool selectedGoesToo = selected && (selected == node || selected->isDescendantOf(node));
    // The files are deleted inside the callback, so that the data source can frame the change for
    // the views.
    m_activityTreeDataSource->removeNode(
        node, [&] { TGActivityFileManager::deleteActivityFilesForActivityNode(node); });
    saveActivityDirectoryDocumentForActivityTreeRoot();
    reloadTrees();
    nodeWasSelectedInTree(tree);
    // When the selected entry went too, a reload may still leave some row selected, so the change
    // of focus is announced explicitly, as it is when no row is left selected.
    if (!tree || tree->selectedRow() < 0 || selectedGoesToo)
        notifyOfActivitySetToFocus();
}

// An ID without an entry in the library is passed over silently.
void ActivityManager::deleteActivityWithIDPromptToConfirm(const QString &activityID, Confirmation confirmation)
{
    if (TGActivityNode *node = activityNodeForActivityID(activityID))
        deleteActivityNodePromptToConfirm(node, confirmation);
}

void ActivityManager::deleteSelectedActivityNode()
{
    deleteActivityNode(selectedNode());
}

// --- Questions of the activity in focus -------------------------------------------------------

void ActivityManager::createNewQuestionAtIndex(int index)
{
    if (const TGActivityNode *node = activityNodeInFocus(); node && node->activity())
        TGActivityFileManager::insertNewQuestionElementAtIndexForActivity(index, *node->activity());
}

// Edits the activity's stored questions and then has the tree read again, so that the selected
// node matches what is now stored.
void ActivityManager::deleteQuestionsWithIDs(const QList<quint32> &questionIDs)
{
    const TGActivityNode *node = activityNodeInFocus();
    if (!node || !node->activity())
        return;
    TGActivityFileManager::deleteQuestionElementsWithQuestionIDsFromActivity(questionIDs, *node->activity());
    reloadActivityRootNodeAndUpdateSelectedNode();
}

void ActivityManager::copyQuestionsWithIDs(const QList<quint32> &questionIDs)
{
    const TGActivityNode *node = activityNodeInFocus();
    if (!node || !node->activity())
        return;
    TGActivityFileManager::setQuestionPasteboardWithQuestionElementsFromActivity(
        TGActivityFileManager::questionElementsForIDsFromActivity(questionIDs, *node->activity()), *node->activity());
}

// The copy has to come first: it fetches the questions from the activity by ID, and after the
// deletion they could no longer be found there.
void ActivityManager::cutQuestionsWithIDs(const QList<quint32> &questionIDs)
{
    if (!activityNodeInFocus())
        return;
    copyQuestionsWithIDs(questionIDs);
    deleteQuestionsWithIDs(questionIDs);
}

void ActivityManager::pasteQuestionsFromPasteboardAtIndex(int index)
{
    const TGActivityNode *node = activityNodeInFocus();
    if (!node || !node->activity())
        return;
    std::vector<std::unique_ptr<TGXMLElement>> questions
        = TGActivityFileManager::questionElementsOnQuestionPasteboard();
    if (questions.empty())
        return;
    // Thumbnails are renewed before the insertion, while the elements are still held here; the
    // move below gives them away, so no slide element may be looked up from this list afterwards.
    TGActivityFileManager::duplicateAndReplaceThumbnailsForPastedSlideElementsOfActivity(
        TGActivityFileManager::slideElementsFromQuestionElements(questions), *node->activity());
    TGActivityFileManager::insertQuestionElementsAtIndexForActivity(std::move(questions), index, *node->activity());
}

// Null means that no activity is in focus or that the lookup found nothing; otherwise the caller
// owns the element returned.
std::unique_ptr<TGXMLElement> ActivityManager::questionElementFromActivityInFocusForQuestionID(quint32 questionID)
{
    const TGActivityNode *node = activityNodeInFocus();
    return node && node->activity()
        ? TGActivityFileManager::questionElementWithIDFromActivity(questionID, *node->activity())
        : nullptr;
}

// --- Import and drops -------------------------------------------------------------------------

void ActivityManager::importActivities()
{
    const QStringList paths = TGFileManager::filePathsFromOpenFileDialogWithTitleFileTypesCanChooseDirectories(
        QStringLiteral("Import Tanager Activities"), TGActivityFileManager::activityFileTypes(), false);
    if (paths.isEmpty())
        return;
    // The full list goes to both routes: this one picks out the answer keys, and the package
    // import below receives all the paths.
    if (!addScoreslipFilesAtPaths(paths).isEmpty()) {
        // Saved before the packages go in: their import re-reads the document.
        saveActivityDirectoryDocumentForActivityTreeRoot();
        reloadTrees();
    }
    importActivitiesAtPathsUnderSelectedTopic(paths);
}

// Packages go into the selected folder or, if an entry is selected, into the folder that holds it.
void ActivityManager::importActivitiesAtPathsUnderSelectedTopic(const QStringList &paths)
{
    TGActivityNode *selected = selectedNode();
    TGActivityNode *topic = nullptr;
    if (selected)
        topic = selected->isTopic() ? selected : selected->parentNode();
    // The top level is expressed as null, so an entry directly under the root gives the same
    // result as no selection at all.
    if (topic == activityTreesRootNode())
        topic = nullptr;
    // The import ends by announcing itself, on which the tree is read anew.
    TGActivityFileManager::addActivityPackagesAtPathsUnderTopic(paths, topic);
}

// Handles three kinds of drop, tried in this order: a question thumbnail, files from outside, and
// an entry moved within the tree. False means that the drop was refused and nothing was changed.
bool ActivityManager::nodeDroppedInTreeWithDraggingDictionary(const ActivityTreeDrop &drop)
{
    if (!m_activityTreeDataSource)
        return false;
    if (drop.pasteboard && drop.pasteboard->hasFormat(TGThumbnailViewPboardType)) {
        const QString sourceID = QString::fromUtf8(drop.pasteboard->data(TGThumbnailViewPboardType)).trimmed();
        const TGActivityNode *target = drop.item;
        const TGActivityNode *source = activityNodeForActivityID(sourceID);
        // The pasteboard carries only the ID of the source activity; which question is meant has
        // to be asked of the drag source. The optional keeps "no question" apart from a question
        // whose ID is 0.
        const std::optional<quint32> questionID
            = drop.dragSource ? drop.dragSource->selectedThumbnailQuestionID() : std::nullopt;
        // A question can only land on another entry of type Activity: folders, documents, answer
        // keys and the source itself are refused.
        if (!target || target->isTopic() || target->activityID() == sourceID || !source || !questionID
            || target->activityType() != int(TGActivityType::Activity))
            return false;
        std::unique_ptr<TGXMLElement> question
            = TGActivityFileManager::questionElementWithIDFromActivity(*questionID, *source->activity());
        if (!question)
            return false;
        std::vector<std::unique_ptr<TGXMLElement>> questions;
        questions.push_back(std::move(question));
        TGActivityFileManager::copyQuestionsFromActivityToActivity(questions, *source->activity(), *target->activity());
        // Runs after the copying, because a number can only clash once the new question stands
        // among those of the target.
        TGActivityFileManager::resolveDuplicateQuestionNumbersInActivity(*target->activity());
        return true;
    }
    // Each route filters the paths for itself. The library is saved before the packages go in, as
    // in importActivities, or the entries just added would be missing when the document is read
    // again.
    if (!drop.paths.isEmpty()) {
        addDocumentsForPaths(drop.paths);
        addScoreslipFilesAtPaths(drop.paths);
        saveActivityDirectoryDocumentForActivityTreeRoot();
        reloadTrees();
        TGActivityFileManager::addActivityPackagesAtPathsUnderTopic(
            drop.paths, drop.item && drop.item->isTopic() ? drop.item : nullptr);
        return true;
    }
    // Nothing is moved here; what remains for an entry dragged within the tree is to save the new
    // arrangement, reload, and select the dropped node again.
    saveActivityDirectoryDocumentForActivityTreeRoot();
    reloadTrees();
    selectRowOfNodeInTreeWithFocus(drop.childNode);
    notifyOfActivitySetToFocus();
    return true;
}
