// The library's tree: the directory document that orders the activity folders into topics, and the
// operations on whole entries (folders, duplicates, imported documents).
#include "Quizbase/TGActivity.h"
#include "Quizbase/TGActivityFileManager.h"
#include "Quizbase/TGActivityNode.h"
#include "Quizbase/TGQuizbaseLog.h"
#include "Toolbelt/TGFileManager.h"
#include "Toolbelt/TGSafeName.h"
#include "Toolbelt/TGXMLElement.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QThreadPool>

#include <atomic>
#include <functional>

namespace {

const QString kDirectoryDocumentName = QStringLiteral("ActivityDirectory.xml");
const QString kRootName = QStringLiteral("ActivityDirectory");
const QString kTopic = QStringLiteral("Topic");
// These names are stored on disk. If one changed, isItemElementName would no longer know the
// entries already written, so collectIDs would miss them and the next sync would append their
// folders a second time.
const QString kActivity = QStringLiteral("Activity");
const QString kCustomDocument = QStringLiteral("CustomDocument");
const QString kScoreslipDocument = QStringLiteral("ScoreslipDocument");
const QString kName = QStringLiteral("Name");
const QString kTitle = QStringLiteral("Title");
const QString kExpanded = QStringLiteral("Expanded");
const QString kID = QStringLiteral("ID");
const QString kAXLExtension = QStringLiteral("axl");

// Joins the parts without checking name, so a string from outside must pass
// isSafeFileNameComponent or safeFileNameComponent before the resulting path is used.
QString joined(const QString &directory, const QString &name)
{
    return directory + QLatin1Char('/') + name;
}

// Tells the elements that carry an ID and stand for a folder from topics, which have neither.
bool isItemElementName(const QString &name)
{
    return name == kActivity || name == kCustomDocument || name == kScoreslipDocument;
}

// --- The writer thread ---------------------------------------------------------------------
// Saving happens after every change of the tree; a library of thousands of entries takes longer to
// write than a frame lasts, so documents are written on one thread of their own, in order.

struct DirectoryWriter
{
    QThreadPool pool;
    // Guards lastQueued only. It is not held while a document is built or written, so a thread
    // that queues a save never waits for the disk here.
    QMutex mutex;
    // Number of the newest queued job. A job that finds a higher number here than its own gives
    // way to the later one.
    quint64 lastQueued = 0;
    // Set on the writer thread, read and cleared on whichever thread waits, hence atomic. A later
    // successful write does not reset it.
    std::atomic_bool failed = false;

    DirectoryWriter() { pool.setMaxThreadCount(1); }
    // Members are destroyed in reverse order, so the mutex and the counter would go before the
    // pool. Waiting here lets the queued jobs finish while everything they use still exists.
    ~DirectoryWriter() { pool.waitForDone(); }
};

DirectoryWriter &writer()
{
    // Built on first use and destroyed at program exit, where the destructor waits for documents
    // still in the queue.
    static DirectoryWriter instance;
    return instance;
}

QString documentPathOrDefault(const QString &path)
{
    return path.isEmpty() ? TGActivityFileManager::activityDirectoryDocumentPath() : path;
}

// Goes through the whole subtree, so an entry deep inside nested topics counts as listed just like
// one at the top level.
void collectIDs(const TGXMLElement &element, QSet<QString> &identifiers)
{
    for (const TGXMLElement *child : element.childElements()) {
        if (isItemElementName(child->name()))
            identifiers.insert(child->stringValueOfAttributeForName(kID));
        collectIDs(*child, identifiers);
    }
}

// Drops item elements whose folder is not among the library's; true when any went.
bool dropMissingEntries(TGXMLElement &element, const QSet<QString> &folders)
{
    bool changed = false;
    for (TGXMLElement *child : element.childElements()) {
        // Topics are not tested against the folders, so a topic stays in the document even when
        // its last entry has gone.
        if (isItemElementName(child->name()) && !folders.contains(child->stringValueOfAttributeForName(kID))) {
            qCWarning(lcQuizbase) << "The library has no activity" << child->stringValueOfAttributeForName(kID)
                                  << "any more; its entry is dropped";
            // The entry goes with everything beneath it, as the continue skips the recursion.
            // Since this runs inside the loop, childElements() must not be the element's live list
            // of children.
            element.takeChild(child);
            changed = true;
            continue;
        }
        // The call stands before changed on purpose. The other way round, || would skip the
        // recursion once something had been dropped, and missing entries in later topics would
        // stay.
        changed = dropMissingEntries(*child, folders) || changed;
    }
    return changed;
}

// Tells the type from the file that shares the activity's title. For the title "Cells", no such
// file gives Activity, Cells.tgn gives AnswerKey and Cells.pdf gives Document. Only the first
// match in name order counts, so with both Cells.pdf and Cells.tgn present the result is Document.
int typeFromFilesOfActivity(const QString &directory, const QString &title)
{
    const QStringList files = TGActivityFileManager::findFilesNamedInDirectoryFullPath(title, directory, false);
    if (files.isEmpty())
        return int(TGActivityType::Activity);
    return QFileInfo(files.first()).suffix().compare(QLatin1String("tgn"), Qt::CaseInsensitive) == 0
        ? int(TGActivityType::AnswerKey)
        : int(TGActivityType::Document);
}

// Regular files and folders only: links are never followed or copied.
bool copyTree(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    // Hidden brings dot files along. Without NoDotAndDotDot the recursion would walk into the
    // folder itself and its parent.
    const QFileInfoList entries = QDir(from).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        // Must come before the tests below, because isDir() and isFile() answer for the target of
        // a link.
        if (entry.isSymLink())
            continue;
        const QString target = joined(to, entry.fileName());
        // A folder is copied by recursion, a regular file directly, and anything else passes
        // without a copy or an error. The first failure stops the walk and leaves a partial copy
        // in place for the caller to remove.
        if (entry.isDir() ? !copyTree(entry.filePath(), target)
                          : entry.isFile() && !TGFileManager::copyFileDurably(entry.filePath(), target))
            return false;
    }
    return true;
}

} // namespace

QString TGActivityFileManager::activityDirectoryDocumentPath()
{
    return joined(TGFileManager::localTanagerSupportDirectory(), kDirectoryDocumentName);
}

// Returns null both for a document that does not exist and for one that cannot be read. A caller
// that must tell the two apart checks for the file itself, as the sync does.
std::unique_ptr<TGXMLDocument> TGActivityFileManager::activityDirectoryDocumentAtPath(const QString &path)
{
    // A save may still be in the queue. Reading without this wait could return the document as it
    // was before the latest change.
    waitForActivityDirectoryDocumentWrites();
    const QString file = documentPathOrDefault(path);
    if (!QFileInfo::exists(file))
        return nullptr;
    QString error;
    std::unique_ptr<TGXMLDocument> document = TGXMLDocument::documentWithContentsOfFile(file, &error);
    if (!document || !document->rootElement()) {
        qCWarning(lcQuizbase) << "Could not read the activity directory document" << file << error;
        return nullptr;
    }
    return document;
}

// Builds the element for a node and, by recursion, for all nodes below it, children in tree order.
// A node that is not a topic must hold an activity, since its test number is read without a check.
std::unique_ptr<TGXMLElement> TGActivityFileManager::activityDirectoryElementForActivityNode(const TGActivityNode &node)
{
    std::unique_ptr<TGXMLElement> element;
    if (node.isTopic()) {
        element = std::make_unique<TGXMLElement>(kTopic);
        // Readers of this document take Name up to its first "_"; Title keeps the whole title.
        element->setAttributeWithStringValue(kName, node.title());
        element->setAttributeWithStringValue(kTitle, node.title());
        element->setAttributeWithStringValue(
            kExpanded, node.isExpanded() ? QStringLiteral("True") : QStringLiteral("False"));
    } else {
        const int type = node.activityType();
        // AnswerKey and Document have element names of their own, and every other type value is
        // written as kActivity.
        element = std::make_unique<TGXMLElement>(type == int(TGActivityType::AnswerKey) ? kScoreslipDocument
                : type == int(TGActivityType::Document)                                 ? kCustomDocument
                                                                                        : kActivity);
        // A title "Cells" with the test number string "12" gives the Name "Cells_12". A title with
        // an underscore of its own cannot be recovered by cutting at the first one, which is why
        // Title is written as well.
        element->setAttributeWithStringValue(
            kName, node.title() + QLatin1Char('_') + node.activity()->testNumberString());
        element->setAttributeWithStringValue(kTitle, node.title());
        element->setAttributeWithStringValue(kID, node.activityID());
    }
    for (const TGActivityNode *child : node.children())
        element->appendChild(activityDirectoryElementForActivityNode(*child));
    return element;
}

// The given node is not written itself; only its children become entries. For the complete
// document the caller therefore has to pass the root of the tree, not the topic that changed.
std::unique_ptr<TGXMLDocument> TGActivityFileManager::activityDirectoryDocumentForActivityNode(
    const TGActivityNode &root)
{
    auto element = std::make_unique<TGXMLElement>(kRootName);
    element->setAttributeWithStringValue(QStringLiteral("Version"), QStringLiteral("1"));
    for (const TGActivityNode *child : root.children())
        element->appendChild(activityDirectoryElementForActivityNode(*child));
    return std::make_unique<TGXMLDocument>(std::move(element));
}

namespace {

// Queues the making and writing of a document on the writer thread.
void queueDirectoryDocumentWrite(std::function<std::unique_ptr<TGXMLDocument>()> makeDocument, const QString &path)
{
    DirectoryWriter &w = writer();
    quint64 generation = 0;
    {
        QMutexLocker lock(&w.mutex);
        // Counting up and taking the number under one lock gives each job a different number, the
        // first being 1.
        generation = ++w.lastQueued;
    }
    // An empty path is resolved here, on the calling thread, so the job carries a finished file
    // name.
    const QString file = documentPathOrDefault(path);
    // Capturing w by reference holds because the instance is static and its destructor waits for
    // the jobs.
    w.pool.start([makeDocument = std::move(makeDocument), file, generation, &w] {
        {
            // The check is made when the job starts, not when it is queued, so a burst of saves
            // shrinks to the last one. If jobs 1, 2 and 3 are waiting, lastQueued is 3: jobs 1 and
            // 2 return before any document is built, and job 3 writes.
            QMutexLocker lock(&w.mutex);
            if (generation < w.lastQueued)
                return; // a newer document follows
        }
        // Runs on the writer thread, so makeDocument may touch only data that no other thread
        // changes, and it must not return null.
        const std::unique_ptr<TGXMLDocument> document = makeDocument();
        QString error;
        if (!document->writeToFile(file, &error)) {
            qCWarning(lcQuizbase) << "Could not save the activity directory document" << file << error;
            w.failed = true;
        }
    });
}

// What the directory document needs of one node, copied so that the tree may change meanwhile.
struct EntrySnapshot
{
    // Level below the node the snapshot began with; that node's own children have depth 0.
    int depth = 0;
    bool topic = false;
    int type = 0;
    QString title;
    QString activityID;
    // Stays empty for a node without an activity.
    QString testNumber;
    bool expanded = false;
};

// Lists the nodes depth first, each parent directly before its subtree, and leaves out the
// starting node. A topic A holding B, followed by C, gives A at depth 0, B at 1 and C at 0.
// documentFromSnapshot rebuilds the nesting from this order alone.
void snapshot(const TGActivityNode &node, int depth, std::vector<EntrySnapshot> &entries)
{
    for (const TGActivityNode *child : node.children()) {
        // The values are matched to the fields of EntrySnapshot by position, so a change of the
        // field order there has to be made here too.
        entries.push_back({ depth, child->isTopic(), child->activityType(), child->title(), child->activityID(),
            child->activity() ? child->activity()->testNumberString() : QString(), child->isExpanded() });
        snapshot(*child, depth + 1, entries);
    }
}

// Must give the same elements and attributes as activityDirectoryDocumentForActivityNode does from
// the live tree. A change to the format in one of them belongs in the other as well.
std::unique_ptr<TGXMLDocument> documentFromSnapshot(const std::vector<EntrySnapshot> &entries)
{
    auto root = std::make_unique<TGXMLElement>(kRootName);
    root->setAttributeWithStringValue(QStringLiteral("Version"), QStringLiteral("1"));
    // The chain of open elements, with the element at index d being the parent for entries of
    // depth d. For A at 0, B at 1 and C at 0 it goes from root to root-A, then root-A-B, and is
    // cut back to root before C is added.
    std::vector<TGXMLElement *> parents { root.get() };
    for (const EntrySnapshot &entry : entries) {
        // Cuts the chain back to this entry's parent. Depth rises by at most one from an entry to
        // the next, so this never lengthens the vector, which would put null parents into it.
        parents.resize(size_t(entry.depth) + 1);
        TGXMLElement *element = nullptr;
        if (entry.topic) {
            element = parents.back()->createAndAddChildNamed(kTopic);
            // Readers of this document take Name up to its first "_"; Title keeps the whole title.
            element->setAttributeWithStringValue(kName, entry.title);
            element->setAttributeWithStringValue(kTitle, entry.title);
            element->setAttributeWithStringValue(
                kExpanded, entry.expanded ? QStringLiteral("True") : QStringLiteral("False"));
        } else {
            element = parents.back()->createAndAddChildNamed(entry.type == int(TGActivityType::AnswerKey)
                    ? kScoreslipDocument
                    : entry.type == int(TGActivityType::Document) ? kCustomDocument
                                                                  : kActivity);
            element->setAttributeWithStringValue(kName, entry.title + QLatin1Char('_') + entry.testNumber);
            element->setAttributeWithStringValue(kTitle, entry.title);
            element->setAttributeWithStringValue(kID, entry.activityID);
        }
        // Items are pushed as well as topics, so nodes found below an item keep their place.
        parents.push_back(element);
    }
    return std::make_unique<TGXMLDocument>(std::move(root));
}

} // namespace

void TGActivityFileManager::saveActivityDirectoryDocumentAtPath(
    std::unique_ptr<TGXMLDocument> document, const QString &path)
{
    if (!document)
        return;
    // A std::function must be copyable, which a lambda holding a unique_ptr is not; the shared_ptr
    // gets round that.
    std::shared_ptr<TGXMLDocument> shared(std::move(document));
    // The copy is made inside the job, so a save overtaken by a newer one costs no copying.
    queueDirectoryDocumentWrite([shared] { return shared->copy(); }, path);
}

void TGActivityFileManager::saveActivityDirectoryDocumentForActivityNodeAtPath(
    const TGActivityNode &root, const QString &path)
{
    auto entries = std::make_shared<std::vector<EntrySnapshot>>();
    // Only spares regrowth of the vector; a larger library still fits.
    entries->reserve(4096);
    // Taken before returning, on the calling thread. From here on the job works on the copied
    // entries, and the caller is free to change or delete nodes.
    snapshot(root, 0, *entries);
    queueDirectoryDocumentWrite([entries] { return documentFromSnapshot(*entries); }, path);
}

// Blocks until the queue is empty, whatever paths the documents go to. It must not be called from
// within a queued job, which would then wait for itself.
bool TGActivityFileManager::waitForActivityDirectoryDocumentWrites()
{
    DirectoryWriter &w = writer();
    w.pool.waitForDone();
    // Reads and clears the flag in one step, so a failed write is reported to the first caller
    // that waits after it and to no later one.
    return !w.failed.exchange(false);
}

// Brings the document into line with the folders on disk: entries without a folder go, folders
// without an entry are appended at the top level, and the rest keeps its order and topics. Returns
// false only when a changed document could not be saved.
bool TGActivityFileManager::syncActivitiesWithActivityDirectoryFileAtPath(const QString &path)
{
    std::unique_ptr<TGXMLDocument> document = activityDirectoryDocumentAtPath(path);
    // A missing document does not count as a change by itself. With no activity folders either,
    // nothing is written.
    bool changed = false;
    if (!document) {
        auto root = std::make_unique<TGXMLElement>(kRootName);
        root->setAttributeWithStringValue(QStringLiteral("Version"), QStringLiteral("1"));
        document = std::make_unique<TGXMLDocument>(std::move(root));
        // An unreadable document is kept aside, never overwritten by an empty one.
        const QString file = documentPathOrDefault(path);
        if (QFileInfo::exists(file)) {
            const QString aside = file + QStringLiteral(".unreadable");
            // QFile::rename does not replace an existing file, so the one set aside earlier has to
            // go first. Only the latest unreadable document is kept.
            QFile::remove(aside);
            QFile::rename(file, aside);
        }
    }
    TGXMLElement *root = document->rootElement();

    const QString library = activitiesDirectory();
    QSet<QString> folders;
    // Hidden folders are not asked for. On Unix-like systems this keeps out the dot-named folders
    // in which duplicates are built.
    for (const QString &name : QDir(library).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (Toolbelt::isSafeFileNameComponent(name))
            folders.insert(name);
    }
    changed = dropMissingEntries(*root, folders) || changed;

    QSet<QString> listed;
    collectIDs(*root, listed);
    QStringList unlisted;
    for (const QString &folder : folders) {
        if (!listed.contains(folder))
            unlisted.append(folder);
    }
    // A QSet has no fixed order. Sorting makes new entries appear in the same order on every run.
    unlisted.sort();
    for (const QString &activityID : unlisted) {
        const QString directory = joined(library, activityID);
        const QString axl = activityAXLPathForActivityDirectory(directory);
        std::unique_ptr<TGActivity> activity
            = axl.isNull() ? nullptr : TGActivity::instanceForActivityDocumentAtPath(axl);
        // The entry leads back to its folder through the ID alone, so a folder whose activity
        // names another ID is not listed. It stays on disk and is looked at again at the next
        // sync.
        if (!activity || activity->activityID() != activityID)
            continue;
        // Has to be set before the element is made, since the type chooses the element's name.
        activity->setActivityType(typeFromFilesOfActivity(directory, activity->title()));
        // A node outside any tree, made only to reuse the code that writes entries.
        TGActivityNode node(std::move(activity));
        root->appendChild(activityDirectoryElementForActivityNode(node));
        changed = true;
    }
    if (changed) {
        saveActivityDirectoryDocumentAtPath(std::move(document), path);
        // Waiting turns the queued save into a result that can be returned.
        return waitForActivityDirectoryDocumentWrites();
    }
    return true;
}

// Creates the folder when needed. A refused ID gives a null string, which callers must test. A
// folder that could not be created is only logged, and the path is still returned, so that failure
// shows at the next write.
QString TGActivityFileManager::activityDirectoryForActivity(const TGActivity &activity)
{
    if (!Toolbelt::isSafeFileNameComponent(activity.activityID())) {
        qCWarning(lcQuizbase) << "Refused activity ID" << activity.activityID();
        return {};
    }
    const QString directory = joined(activitiesDirectory(), activity.activityID());
    if (!QDir().mkpath(directory))
        qCWarning(lcQuizbase) << "Could not create" << directory;
    return directory;
}

bool TGActivityFileManager::saveActivityDocument(const TGXMLDocument &document)
{
    return updateActivityAXLDocumentInActivityDirectory(document, QString());
}

// Splits "Cells_12.axl" into the name "Cells" and the number 12. Without a usable number the whole
// base is the name and testNumber keeps its default.
TGActivityFileManager::ActivityFileNameComponents TGActivityFileManager::componentsOfActivityFileName(
    const QString &fileName)
{
    QString base = QFileInfo(fileName).fileName();
    // Only the axl ending is removed. "Cells_12.pdf" keeps its ending, so "12.pdf" is no number
    // and the whole file name becomes the name.
    if (base.endsWith(QLatin1Char('.') + kAXLExtension, Qt::CaseInsensitive))
        base.chop(kAXLExtension.size() + 1);
    ActivityFileNameComponents components;
    // The last underscore counts, as titles may contain some: "Unit_3_7" gives "Unit_3" and 7,
    // while "Unit_3_Review" stays whole.
    const qsizetype underscore = base.lastIndexOf(QLatin1Char('_'));
    bool numeric = false;
    // toUInt also fails on an empty string and on numbers above 4294967295, so "Cells_" and
    // "Cells_4294967296" stay whole too.
    const quint32 number = underscore >= 0 ? base.mid(underscore + 1).toUInt(&numeric) : 0;
    if (numeric) {
        components.name = base.left(underscore);
        components.testNumber = number;
    } else {
        components.name = base;
    }
    return components;
}

// Finds files whose name without the last extension equals the title, in upper or lower case. The
// result is in name order, so callers that take the first match get the same one each time.
QStringList TGActivityFileManager::findFilesNamedInDirectoryFullPath(
    const QString &title, const QString &directory, bool fullPath)
{
    QStringList found;
    // QDir takes an empty path for the current directory, which would be searched instead.
    if (directory.isEmpty())
        return found;
    const QString safeTitle = Toolbelt::safeFileNameComponent(title);
    const QDir folder(directory);
    for (const QString &name : folder.entryList(QDir::Files, QDir::Name)) {
        if (name.startsWith(QLatin1Char('.')))
            continue;
        // completeBaseName cuts only the last extension, so "Unit 1.2.pdf" matches the title "Unit
        // 1.2". The title is also compared in its cleaned form, because files may be stored under
        // that.
        const QString base = QFileInfo(name).completeBaseName();
        if (base.compare(title, Qt::CaseInsensitive) == 0 || base.compare(safeTitle, Qt::CaseInsensitive) == 0)
            found.append(fullPath ? folder.filePath(name) : name);
    }
    return found;
}

// Deletes the folders of the node and of all items below it, then takes the node out of the tree.
// The directory document is not saved here; that is left to the caller.
bool TGActivityFileManager::deleteActivityFilesForActivityNode(TGActivityNode *node)
{
    if (!node)
        return false;
    bool removed = true;
    QList<TGActivityNode *> items = node->descendants();
    items.prepend(node);
    for (const TGActivityNode *item : items) {
        if (item->isTopic())
            continue;
        const QString directory = joined(activitiesDirectory(), item->activityID());
        // A folder that is already gone counts as deleted, not as a failure.
        if (Toolbelt::isSafeFileNameComponent(item->activityID()) && QFileInfo(directory).isDir())
            removed = deleteActivityDirectoryWithID(item->activityID()) && removed;
    }
    // Happens even if a folder could not be deleted. Such a folder can come back as a top-level
    // entry at a later sync.
    node->removeFromParent();
    return removed;
}

bool TGActivityFileManager::duplicateActivityDirectoryForActivityUsingDuplicateActivity(
    const TGActivity &source, const TGActivity &duplicate)
{
    if (!Toolbelt::isSafeFileNameComponent(source.activityID())
        || !Toolbelt::isSafeFileNameComponent(duplicate.activityID())) {
        qCWarning(lcQuizbase) << "Refused to duplicate" << source.activityID() << "as" << duplicate.activityID();
        return false;
    }
    const QString library = activitiesDirectory();
    const QString from = joined(library, source.activityID());
    const QString to = joined(library, duplicate.activityID());
    // An existing folder is neither merged with nor replaced.
    if (QFileInfo::exists(to))
        return false;
    // Built under a hidden name and renamed into place, so a half copy is never an activity.
    const QString staging = joined(library, QStringLiteral(".duplicate-") + duplicate.activityID());
    // Clears what an interrupted earlier attempt may have left under the same name.
    QDir(staging).removeRecursively();
    std::unique_ptr<TGXMLDocument> document;
    const QString axl = activityAXLPathForActivityDirectory(from);
    if (!axl.isNull())
        document = TGXMLDocument::documentWithContentsOfFile(axl);
    // The source's own document is preferred because it holds the content. Without a readable one,
    // the duplicate's document is the starting point.
    if (!document || !document->rootElement())
        document = duplicate.activityDocument();
    duplicate.applyAttributesToRootElement(*document->rootElement());
    // The order matters. The tree is copied first, so the updated document is written after the
    // source's and not before it. The mkpath serves a source without a folder, and the rename
    // comes last, when the folder is complete. The first step that fails skips the rest.
    const bool copied = (!QFileInfo(from).isDir() || copyTree(from, staging)) && QDir().mkpath(staging)
        && updateActivityAXLDocumentInActivityDirectory(*document, staging) && QDir().rename(staging, to);
    if (!copied) {
        qCWarning(lcQuizbase) << "Could not duplicate activity" << source.activityID();
        QDir(staging).removeRecursively();
    }
    return copied;
}

bool TGActivityFileManager::addExternalDocumentAtPath(const TGActivity &activity, const QString &path)
{
    const QString name = Toolbelt::safeFileNameComponent(QFileInfo(path).fileName());
    if (name.isEmpty() || !QFileInfo(path).isFile()) {
        qCWarning(lcQuizbase) << "Could not add the document" << path;
        return false;
    }
    // The activity is saved before the file is copied. If the copy fails, the activity's folder
    // remains without the file.
    const std::unique_ptr<TGXMLDocument> document = activity.activityDocument();
    const QString directory = activityDirectoryForActivity(activity);
    if (directory.isNull() || !saveActivityDocument(*document))
        return false;
    // The copy keeps the cleaned name of the original file. findFilesNamedInDirectoryFullPath will
    // find it by title only if the activity's title matches that name.
    if (!TGFileManager::copyFileDurably(path, joined(directory, name))) {
        qCWarning(lcQuizbase) << "Could not copy the document" << path << "into the library";
        return false;
    }
    return true;
}

QStringList TGActivityFileManager::activityFileTypes()
{
    return { QStringLiteral("tgp"), QStringLiteral("tgx"), QStringLiteral("tgn") };
}

QStringList TGActivityFileManager::allFileTypes()
{
    return activityFileTypes();
}

QStringList TGActivityFileManager::nonActivityFileTypes()
{
    return { QStringLiteral("pdf"), QStringLiteral("doc"), QStringLiteral("docx"), QStringLiteral("odt"),
        QStringLiteral("rtf"), QStringLiteral("txt"), QStringLiteral("ppt"), QStringLiteral("pptx"),
        QStringLiteral("odp"), QStringLiteral("xls"), QStringLiteral("xlsx"), QStringLiteral("ods"),
        QStringLiteral("csv"), QStringLiteral("html"), QStringLiteral("htm"), QStringLiteral("png"),
        QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("gif") };
}
