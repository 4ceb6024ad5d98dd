// Activity packages (tgp, tgx) and answer-key files (tgn).
//
// A package is a zip archive holding a manifest and the folders of its entries:
//
//   ActivityPackage.xml    <ActivityPackage Version="1"><Entries>...</Entries><Media>...</Media></ActivityPackage>
//   Activities/<ID>/...    each activity's folder as the library keeps it
//   Media/<name>           the media files its activities use
//
// Packages come from other machines, so everything in them is outside input: the archive is
// unpacked only through the checked unzip, IDs and media names must be single safe file-name
// components, and an entry is taken only when its folder holds an activity of the same ID.
#include "Medialib/TGMediaManager.h"
#include "Platform/TGNotificationCenter.h"
#include "Quizbase/TGActivity.h"
#include "Quizbase/TGActivityFileManager.h"
#include "Quizbase/TGActivityNode.h"
#include "Quizbase/TGQuizbaseLog.h"
#include "Toolbelt/TGFileManager.h"
#include "Toolbelt/TGSafeName.h"
#include "Toolbelt/TGUtilities.h"
#include "Toolbelt/TGXMLElement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryDir>

namespace {

const QString kManifestName = QStringLiteral("ActivityPackage.xml");
const QString kManifestRoot = QStringLiteral("ActivityPackage");
const QString kEntries = QStringLiteral("Entries");
// Same text as kMediaFolder but another role: this is an element of the manifest, the other a
// folder in the archive.
const QString kMedia = QStringLiteral("Media");
const QString kActivitiesFolder = QStringLiteral("Activities");
const QString kMediaFolder = QStringLiteral("Media");
const QString kID = QStringLiteral("ID");
const QString kTopic = QStringLiteral("Topic");
const QString kPackageExtension = QStringLiteral("tgp");
const QString kAnswerKeyExtension = QStringLiteral("tgn");

QString joined(const QString &directory, const QString &name)
{
    return directory + QLatin1Char('/') + name;
}

// Looks at what follows the last dot, in upper or lower case, so "Unit 1.TGP" counts as tgp.
bool hasExtension(const QString &path, const QString &extension)
{
    return QFileInfo(path).suffix().compare(extension, Qt::CaseInsensitive) == 0;
}

bool copyTree(const QString &from, const QString &to)
{
    // An existing target folder is accepted and added to. On failure the part copied so far stays;
    // the export removes it together with its staging folder.
    if (!QDir().mkpath(to))
        return false;
    for (const QFileInfo &entry : QDir(from).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (entry.isSymLink())
            continue;
        const QString target = joined(to, entry.fileName());
        if (entry.isDir() ? !copyTree(entry.filePath(), target)
                          : entry.isFile() && !TGFileManager::copyFileDurably(entry.filePath(), target))
            return false;
    }
    return true;
}

// The title an entry element gives: the whole title when written by us, else Name up to "_".
QString titleOfEntryElement(const TGXMLElement &element)
{
    const QString title = element.stringValueOfAttributeForName(QStringLiteral("Title"));
    // Tests for null, not for empty, so a Title that is present but empty is used as it is.
    if (!title.isNull())
        return title;
    const QString name = element.stringValueOfAttributeForName(QStringLiteral("Name"));
    // "Cells_12" gives "Cells", and a name without an underscore is taken whole. "Unit_3_7" gives
    // only "Unit", which is why Title comes first.
    return name.section(QLatin1Char('_'), 0, 0);
}

struct ImportedEntry
{
    QString packageFolder; // Activities/<ID> in the unpacked package
    QString activityID; // the ID it takes in the library
    // Holds the activity's full content, with the new ID already set where one was needed, until
    // importUnpackedPackage writes it.
    std::unique_ptr<TGXMLDocument> document;
};

// Reads an unpacked package's entries into nodes; items whose folder is missing or unsafe are
// left out. Nothing is written here.
class PackageReader
{
public:
    PackageReader(const QString &root, const QSet<QString> &libraryIDs)
        : m_root(root)
        , m_libraryIDs(libraryIDs)
    {
    }

    // Turns one manifest element and its subtree into nodes. An unknown element or a refused item
    // gives null and its children are not read, while its siblings still are. A topic is kept even
    // if nothing in it could be used.
    std::unique_ptr<TGActivityNode> nodeForElement(const TGXMLElement &element)
    {
        std::unique_ptr<TGActivityNode> node;
        if (element.name() == kTopic) {
            node = TGActivityNode::topicNode();
            // A topic without the attribute comes in collapsed.
            node->setExpanded(element.stringValueOfAttributeForName(QStringLiteral("Expanded"))
                                  .compare(QLatin1String("True"), Qt::CaseInsensitive)
                == 0);
        } else if (element.name() == QLatin1String("Activity") || element.name() == QLatin1String("CustomDocument")
            || element.name() == QLatin1String("ScoreslipDocument")) {
            node = itemNode(element.stringValueOfAttributeForName(kID));
        }
        if (!node)
            return nullptr;
        // Only topics take their title from the manifest. Items get theirs from the activity
        // document in itemNode.
        if (node->isTopic())
            node->setTitle(titleOfEntryElement(element));
        for (const TGXMLElement *child : element.childElements()) {
            if (std::unique_ptr<TGActivityNode> childNode = nodeForElement(*child); childNode && node->isTopic())
                node->addChild(std::move(childNode));
        }
        return node;
    }

    // Filled as nodeForElement runs, so it is complete only after the whole manifest has been
    // read. Not const, because the caller works on the documents.
    std::vector<ImportedEntry> &entries() { return m_entries; }
    // Maps each accepted package ID to its library ID, including those that did not change.
    const QHash<QString, QString> &newIDsByPackageID() const { return m_newIDs; }

private:
    // Checks one item and records it in m_entries and m_newIDs. The ID must pass as a file name
    // before a path is built from it, then the folder must exist, and then its document must name
    // the same ID.
    std::unique_ptr<TGActivityNode> itemNode(const QString &packageID)
    {
        // Each package folder can be moved into the library only once, so a second entry with the
        // same ID is refused.
        if (!Toolbelt::isSafeFileNameComponent(packageID) || m_seen.contains(packageID)) {
            qCWarning(lcQuizbase) << "A package entry with the ID" << packageID << "was left out";
            return nullptr;
        }
        const QString folder = joined(joined(m_root, kActivitiesFolder), packageID);
        const QFileInfo info(folder);
        // isDir() answers for the target of a link, so the link is ruled out separately.
        const QString axl = info.isDir() && !info.isSymLink()
            ? TGActivityFileManager::activityAXLPathForActivityDirectory(folder)
            : QString();
        std::unique_ptr<TGXMLDocument> document
            = axl.isNull() ? nullptr : TGXMLDocument::documentWithContentsOfFile(axl);
        std::unique_ptr<TGActivity> activity = TGActivity::instanceForAXLActivityDocument(document.get());
        if (!activity || activity->activityID() != packageID) {
            qCWarning(lcQuizbase) << "The package holds no activity" << packageID;
            return nullptr;
        }
        m_seen.insert(packageID);
        // An activity the library has already comes in as a copy of its own.
        QString activityID = packageID;
        // If the library already has a folder for this ID, the entry gets a fresh UUID, so the
        // existing activity is not touched. The root element must change with it, because the
        // folder name and the ID in the document have to agree.
        if (m_libraryIDs.contains(activityID)) {
            activityID = TGUtilities::generatedUUID();
            document->rootElement()->setAttributeWithStringValue(kID, activityID);
        }
        m_newIDs.insert(packageID, activityID);
        // This activity carries only what the tree needs: ID, test number and title. The full
        // content stays in the document and is saved from there.
        auto renamed = std::make_unique<TGActivity>(activityID, activity->testNumber());
        renamed->setTitle(activity->title());
        auto node = std::make_unique<TGActivityNode>(std::move(renamed));
        // Looks in the unpacked folder, as nothing has been moved yet. Without a file named after
        // the title the node keeps its initial type.
        const QStringList files
            = TGActivityFileManager::findFilesNamedInDirectoryFullPath(activity->title(), folder, false);
        if (!files.isEmpty())
            node->setActivityType(hasExtension(files.first(), kAnswerKeyExtension) ? int(TGActivityType::AnswerKey)
                                                                                   : int(TGActivityType::Document));
        // The document is moved away here and must not be used after this line.
        m_entries.push_back({ folder, activityID, std::move(document) });
        return node;
    }

    QString m_root;
    QSet<QString> m_libraryIDs;
    QSet<QString> m_seen;
    std::vector<ImportedEntry> m_entries;
    QHash<QString, QString> m_newIDs;
};

QSet<QString> libraryActivityIDs()
{
    // Counts folders, not entries of the directory document, so an activity that is not listed
    // there still blocks its ID.
    const QStringList names
        = QDir(TGActivityFileManager::activitiesDirectory()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return QSet<QString>(names.cbegin(), names.cend());
}

// Moves the checked entries of one unpacked package into the library; returns the top-level nodes.
std::vector<std::unique_ptr<TGActivityNode>> importUnpackedPackage(const QString &root)
{
    // Runs in two phases. First the manifest is read into nodes and entries without writing; then
    // media files, media references and activity folders go into the library, in that order.
    std::vector<std::unique_ptr<TGActivityNode>> nodes;
    const std::unique_ptr<TGXMLDocument> manifest
        = TGXMLDocument::documentWithContentsOfFile(joined(root, kManifestName));
    // Asks for a direct child of the root only. Getting past the check below also means that
    // manifest and its root element are not null, which the media part relies on.
    const TGXMLElement *entriesElement
        = manifest && manifest->rootElement() && manifest->rootElement()->name() == kManifestRoot
        ? manifest->rootElement()->firstChildElementNamedRecursiveSearch(kEntries, false)
        : nullptr;
    if (!entriesElement) {
        qCWarning(lcQuizbase) << "The package has no readable manifest";
        return nodes;
    }
    // The IDs are read anew for each package. Folders moved in from an earlier package of the same
    // import are therefore seen, and a repeated activity gets a new ID.
    PackageReader reader(root, libraryActivityIDs());
    for (const TGXMLElement *element : entriesElement->childElements()) {
        if (std::unique_ptr<TGActivityNode> node = reader.nodeForElement(*element))
            nodes.push_back(std::move(node));
    }

    // Media first, so that an activity never stands in the library without its pictures.
    const QString mediaFolder = joined(root, kMediaFolder);
    for (const QFileInfo &file : QDir(mediaFolder).entryInfoList(QDir::Files | QDir::Hidden)) {
        const QString target = TGMediaManager::localMediaPathForFileName(file.fileName());
        if (file.isSymLink() || !Toolbelt::isSafeFileNameComponent(file.fileName()) || target.isNull())
            continue;
        // A media file the library already has under that name is kept and not replaced. A failed
        // copy is logged, and the import goes on.
        if (!QFileInfo::exists(target) && !TGFileManager::copyFileDurably(file.filePath(), target))
            qCWarning(lcQuizbase) << "Could not copy the package's media file" << file.fileName();
    }
    if (const TGXMLElement *media = manifest->rootElement()->firstChildElementNamedRecursiveSearch(kMedia, false)) {
        for (const TGXMLElement *owner : media->childElements()) {
            // The manifest lists media under package IDs, so they are translated to library IDs.
            // An owner whose entry was left out gives an empty string and gets no references.
            const QString activityID = reader.newIDsByPackageID().value(owner->stringValueOfAttributeForName(kID));
            if (!activityID.isEmpty())
                TGMediaManager::addMediaReferencesForExistingMediaFilesForActivityID(
                    owner->stringValuesOfChildrenNamedRecursiveSearch(QStringLiteral("File"), false), activityID);
        }
    }

    const QString library = TGActivityFileManager::activitiesDirectory();
    for (ImportedEntry &entry : reader.entries()) {
        // The document is written while the folder is still in the unpacked package, so a changed
        // ID is in place before the folder shows up in the library. The rename then moves the
        // whole folder at once; it works only within one file system.
        if (!TGActivityFileManager::updateActivityAXLDocumentInActivityDirectory(*entry.document, entry.packageFolder)
            || !QDir().rename(entry.packageFolder, joined(library, entry.activityID)))
            qCWarning(lcQuizbase) << "Could not move the package's activity" << entry.activityID << "into the library";
    }
    return nodes;
}

// For "Cells" it tries Cells.tgp, then "Cells 2.tgp", "Cells 3.tgp" and so on until a name is
// free.
QString unusedPath(const QString &directory, const QString &name, const QString &extension)
{
    QString path = joined(directory, name + QLatin1Char('.') + extension);
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = joined(directory, name + QStringLiteral(" %1.").arg(n) + extension);
    return path;
}

} // namespace

// Gathers the folders, media files and manifest in a staging folder and zips it as the last step.
// Returns the path of the package, or a null string on failure.
QString TGActivityFileManager::createActivityPackageForActivityNodeAtPathPackageName(
    const TGActivityNode &node, const QString &directory, const QString &packageName, ExistingFiles existingFiles)
{
    QString name = Toolbelt::safeFileNameComponent(packageName.isEmpty() ? node.title() : packageName);
    if (name.isEmpty())
        name = QStringLiteral("untitled");
    // The X's are replaced to make a unique name. The folder is deleted when staging goes out of
    // scope, so every return below cleans up after itself.
    QTemporaryDir staging(
        joined(TGFileManager::localTanagerSupportDirectory(), QStringLiteral(".Package Export-XXXXXX")));
    if (!staging.isValid() || directory.isEmpty())
        return {};

    auto root = std::make_unique<TGXMLElement>(kManifestRoot);
    root->setAttributeWithStringValue(QStringLiteral("Version"), QStringLiteral("1"));
    // Here the node itself becomes an entry with its subtree, so exporting a topic keeps the
    // topic. The directory document, in contrast, leaves out the node it is given.
    root->createAndAddChildNamed(kEntries)->appendChild(activityDirectoryElementForActivityNode(node));
    TGXMLElement *media = root->createAndAddChildNamed(kMedia);
    QStringList mediaPaths;
    const QString library = activitiesDirectory();
    QList<TGActivityNode *> items = node.descendants();
    // descendants() is a list of non-const pointers, hence the cast. The loop only reads from the
    // nodes.
    items.prepend(const_cast<TGActivityNode *>(&node));
    for (const TGActivityNode *item : items) {
        const QString activityID = item->activityID();
        if (item->isTopic() || !Toolbelt::isSafeFileNameComponent(activityID))
            continue;
        // One activity that cannot be copied ends the export, as the manifest already lists it.
        if (!copyTree(joined(library, activityID), joined(joined(staging.path(), kActivitiesFolder), activityID))) {
            qCWarning(lcQuizbase) << "Could not put activity" << activityID << "into the package";
            return {};
        }
        // File names without a path, since the importing library works out its own path for each
        // name.
        const QStringList files
            = TGMediaManager::localMediaFilesForActivityIDAppendedToLocalMediaPath(activityID, false);
        if (files.isEmpty())
            continue;
        TGXMLElement *owner = media->createAndAddChildNamed(QStringLiteral("Activity"));
        owner->setAttributeWithStringValue(kID, activityID);
        for (const QString &file : files) {
            owner->createAndAddChildNamedWithStringValue(QStringLiteral("File"), file);
            mediaPaths << TGMediaManager::localMediaPathForFileName(file);
        }
    }
    // Missing media do not stop the export: the failure is logged and the package is still made.
    if (!mediaPaths.isEmpty()
        && !TGMediaManager::copyLocalMediaPathsToMediaDirectoryAtPath(mediaPaths, joined(staging.path(), kMediaFolder)))
        qCWarning(lcQuizbase) << "Some media files could not be put into the package";
    QString error;
    if (!TGXMLDocument(std::move(root)).writeToFile(joined(staging.path(), kManifestName), &error))
        return {};

    const QString target = existingFiles == ExistingFiles::Overwrite
        ? joined(directory, name + QLatin1Char('.') + kPackageExtension)
        : unusedPath(directory, name, kPackageExtension);
    if (!TGFileManager::zipDirectoryAtPathToFile(staging.path(), target, &error)) {
        qCWarning(lcQuizbase) << "Could not write the package" << target << error;
        return {};
    }
    return target;
}

// Each path is handled on its own, so a refused package does not stop the ones after it. Returns
// the number of top-level nodes added, not of activities: a package with one topic holding ten
// activities counts as 1.
int TGActivityFileManager::addActivityPackagesAtPathsUnderTopic(const QStringList &paths, TGActivityNode *topic)
{
    std::vector<std::unique_ptr<TGActivityNode>> added;
    for (const QString &path : paths) {
        if (!hasExtension(path, QStringLiteral("tgp")) && !hasExtension(path, QStringLiteral("tgx")))
            continue;
        // Declared inside the loop, so each package's folder is removed before the next one is
        // unpacked, along with whatever was not moved into the library.
        QTemporaryDir unpacked(
            joined(TGFileManager::localTanagerSupportDirectory(), QStringLiteral(".Package Import-XXXXXX")));
        QString error;
        if (!unpacked.isValid() || !TGFileManager::unzipFileAtPathToDirectory(path, unpacked.path(), &error)) {
            qCWarning(lcQuizbase) << "Refused the activity package" << path << error;
            continue;
        }
        for (auto &node : importUnpackedPackage(unpacked.path()))
            added.push_back(std::move(node));
    }

    if (!added.empty()) {
        // With a topic, the nodes join the live tree, which is then saved as a whole from its
        // root. Without one, no tree is at hand, so the entries are appended to the stored
        // document instead.
        if (topic && topic->isTopic()) {
            for (auto &node : added)
                topic->addChild(std::move(node));
            saveActivityDirectoryDocumentAtPath(
                activityDirectoryDocumentForActivityNode(*topic->rootNode()), QString());
        } else {
            std::unique_ptr<TGXMLDocument> document = activityDirectoryDocumentAtPath(QString());
            if (!document) {
                // A node without children yields a document with just the root element.
                TGActivityNode empty(nullptr);
                document = activityDirectoryDocumentForActivityNode(empty);
            }
            for (const auto &node : added)
                document->rootElement()->appendChild(activityDirectoryElementForActivityNode(*node));
            saveActivityDirectoryDocumentAtPath(std::move(document), QString());
        }
        // The document is written before the notification goes out, so observers can read it from
        // disk.
        waitForActivityDirectoryDocumentWrites();
    }
    // The nodes may have been moved into the topic by now, but the vector keeps its length.
    const int count = static_cast<int>(added.size());
    // Sent even when nothing was added, so an observer waiting for the end of an import gets an
    // answer with a count of 0.
    TGNotificationCenter::defaultCenter().postNotificationName(
        TGActivityPackageImportFinishedNotification, nullptr, { { QStringLiteral("count"), count } });
    return count;
}

std::unique_ptr<TGActivity> TGActivityFileManager::importScoreslipFileAtPath(const QString &path)
{
    return importAnswerKeyFileAtPath(path);
}

// Makes a new activity for the key file, with a folder, an activity document and a rewritten copy
// of the key. The ID is new each time, so importing the same file twice gives two activities.
std::unique_ptr<TGActivity> TGActivityFileManager::importAnswerKeyFileAtPath(const QString &path)
{
    QString error;
    const std::unique_ptr<TGXMLDocument> document = TGXMLDocument::documentWithContentsOfFile(path, &error);
    TGXMLElement *activityElement = document && document->rootElement()
        ? document->rootElement()->firstChildElementNamedRecursiveSearch(QStringLiteral("Activity"), true)
        : nullptr;
    if (!activityElement) {
        qCWarning(lcQuizbase) << "Not an answer-key file:" << path << error;
        return nullptr;
    }
    const TGXMLElement *properties
        = activityElement->firstChildElementNamedRecursiveSearch(QStringLiteral("Properties"), false);
    QString title = properties
        ? properties->stringValueOfFirstChildElementNamedRecursiveSearch(QStringLiteral("Name"), false)
        : QString();
    // A name that is missing or only blanks is replaced by the file's name without its last
    // extension.
    if (title.trimmed().isEmpty())
        title = QFileInfo(path).completeBaseName();
    // toUInt gives 0 for missing text, for text that is no number and for values out of range. 0
    // is taken as no number, and a random one is used below.
    const quint32 testNumber = properties
        ? properties->stringValueOfFirstChildElementNamedRecursiveSearch(QStringLiteral("TestNumber"), false).toUInt()
        : 0;

    auto activity = std::make_unique<TGActivity>(
        TGUtilities::generatedUUID(), testNumber ? testNumber : TGUtilities::randomTestNumber());
    activity->setTitle(title.trimmed());
    activity->setActivityType(int(TGActivityType::AnswerKey));
    // Replaces the ID in the key document too, so the file agrees with the folder it is stored in.
    activityElement->setAttributeWithStringValue(kID, activity->activityID());
    // Naming the file after the title lets answerKeyFilePathForActivity and
    // typeFromFilesOfActivity find it again.
    QString fileName = Toolbelt::safeFileNameComponent(activity->title());
    if (fileName.isEmpty())
        fileName = QStringLiteral("untitled");
    const QString directory = activityDirectoryForActivity(*activity);
    // The activity document is written before the key file, and the first failure skips what
    // follows.
    if (directory.isNull() || !saveActivityDocument(*activity->activityDocument())
        || !document->writeToFile(joined(directory, fileName + QLatin1Char('.') + kAnswerKeyExtension), &error)) {
        qCWarning(lcQuizbase) << "Could not import the answer key" << path << error;
        return nullptr;
    }
    return activity;
}

// Prefers the key file named after the title and otherwise takes the first tgn file in the folder,
// which still finds a key whose name no longer matches the title. Gives a null string if there is
// none or the ID is refused.
QString TGActivityFileManager::answerKeyFilePathForActivity(const TGActivity &activity)
{
    if (!Toolbelt::isSafeFileNameComponent(activity.activityID()))
        return {};
    const QString directory = joined(activitiesDirectory(), activity.activityID());
    for (const QString &path : findFilesNamedInDirectoryFullPath(activity.title(), directory, true)) {
        if (hasExtension(path, kAnswerKeyExtension))
            return path;
    }
    const QStringList others
        = QDir(directory).entryList({ QStringLiteral("*.tgn"), QStringLiteral("*.TGN") }, QDir::Files, QDir::Name);
    return others.isEmpty() ? QString() : joined(directory, others.first());
}

bool TGActivityFileManager::exportScoreslipToPath(const TGActivityNode &node, const QString &path)
{
    // A node without an activity, such as a topic, leaves source null, and the export returns
    // false.
    const QString source = node.activity() ? answerKeyFilePathForActivity(*node.activity()) : QString();
    QFile in(source);
    if (source.isNull() || !in.open(QIODevice::ReadOnly))
        return false;
    // QSaveFile writes to a temporary file and replaces path only on commit(). If copying fails, a
    // file already at path stays as it was.
    QSaveFile out(path);
    return out.open(QIODevice::WriteOnly) && TGFileManager::copyStream(in, out) && out.commit();
}

std::vector<std::unique_ptr<TGXMLElement>> TGActivityFileManager::questionElementsFromScoreslipDocumentForActivity(
    const TGActivity &activity)
{
    std::vector<std::unique_ptr<TGXMLElement>> elements;
    const QString path = answerKeyFilePathForActivity(activity);
    const std::unique_ptr<TGXMLDocument> document
        = path.isNull() ? nullptr : TGXMLDocument::documentWithContentsOfFile(path);
    if (document && document->rootElement()) {
        // Searches all levels, so questions inside sections or other groups are found too.
        for (const TGXMLElement *question :
            document->rootElement()->childElementsNamedRecursiveSearch(QStringLiteral("Question"), true))
            elements.push_back(question->copy());
    }
    return elements;
}
