#include "Quizbase/TGActivityFileManager.h"

#include "Quizbase/TGActivity.h"
#include "Quizbase/TGActivityThumbnail.h"
#include "Quizbase/TGQuizbaseLog.h"
#include "Toolbelt/TGFileManager.h"
#include "Toolbelt/TGSafeName.h"
#include "Toolbelt/TGUtilities.h"
#include "Toolbelt/TGXMLElement.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QSet>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString kActivitiesFolderName = QStringLiteral("Activities");
const QString kWorkingCopiesFolderName = QStringLiteral("Working Copies");
const QString kThumbnailsFolderName = QStringLiteral("Thumbnails");
const QString kAXLExtension = QStringLiteral("axl");
const QString kThumbnailExtension = QStringLiteral("png");
const QString kLockFileName = QStringLiteral(".lock");

// Names of the folders a commit or deletion passes through. They start with a dot, so no activity
// ID can ever take one of them.
const QString kIncomingPrefix = QStringLiteral(".incoming-");
const QString kPartialSuffix = QStringLiteral(".partial");
const QString kOutgoingPrefix = QStringLiteral(".outgoing-");
const QString kDeletingPrefix = QStringLiteral(".deleting-");

constexpr int kLockTimeoutMilliseconds = 10000;
constexpr int kMaximumTitleLengthInFileName = 100;

TGActivityFileManager::CommitStep g_commitInterruption = TGActivityFileManager::CommitStep::None;

QString joined(const QString &directory, const QString &name)
{
    return directory + QLatin1Char('/') + name;
}

bool isUsableID(const QString &identifier, const char *what)
{
    if (Toolbelt::isSafeFileNameComponent(identifier))
        return true;
    qCWarning(lcQuizbase) << "Refused" << what << identifier;
    return false;
}

// Durability: a file or folder that has been renamed into place must survive a power cut.
bool syncPath(const QString &path, bool directory)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), directory ? (O_RDONLY | O_DIRECTORY) : O_RDONLY);
    if (descriptor < 0)
        return false;
    const bool synced = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return synced;
}

bool renamePath(const QString &from, const QString &to)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        qCWarning(lcQuizbase) << "Could not rename" << from << "to" << to;
        return false;
    }
    syncPath(QFileInfo(to).absolutePath(), true);
    return true;
}

bool removeTree(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

// Copies regular files and folders; symbolic links and special files are not followed or copied.
bool copyDirectoryContents(const QString &from, const QString &to, bool skipTopLevelAXLFiles)
{
    if (!QDir().mkpath(to))
        return false;
    const QFileInfoList entries
        = QDir(from).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink())
            continue;
        const QString target = joined(to, entry.fileName());
        if (entry.isDir()) {
            if (!copyDirectoryContents(entry.filePath(), target, false))
                return false;
        } else if (entry.isFile()) {
            if (skipTopLevelAXLFiles && entry.suffix().compare(kAXLExtension, Qt::CaseInsensitive) == 0)
                continue;
            if (!TGFileManager::copyFileDurably(entry.filePath(), target)) {
                qCWarning(lcQuizbase) << "Could not copy" << entry.filePath() << "to" << target;
                return false;
            }
        }
    }
    syncPath(to, true);
    return true;
}

QStringList axlFilesInDirectory(const QString &directory)
{
    QDir folder(directory);
    folder.setNameFilters({ QStringLiteral("*.") + kAXLExtension });
    folder.setFilter(QDir::Files);
    folder.setSorting(QDir::Time); // newest first: a crash between writing a renamed file and
                                   // removing the old one leaves the newer one in charge
    QStringList paths;
    for (const QString &name : folder.entryList()) {
        if (!name.startsWith(QLatin1Char('.')))
            paths.append(folder.filePath(name));
    }
    return paths;
}

// Writes the document into the folder under its file name and removes AXL files of other names.
bool writeActivityDocumentInDirectory(const TGXMLDocument &document, const QString &directory)
{
    if (!QDir().mkpath(directory)) {
        qCWarning(lcQuizbase) << "Could not create" << directory;
        return false;
    }
    const QString path = joined(directory, TGActivityFileManager::activityAXLFileNameForDocument(document));
    QString error;
    if (!document.writeToFile(path, &error)) {
        qCWarning(lcQuizbase) << "Could not write the activity document" << path << error;
        return false;
    }
    for (const QString &other : axlFilesInDirectory(directory)) {
        if (QFileInfo(other).fileName() != QFileInfo(path).fileName())
            QFile::remove(other);
    }
    return true;
}

std::unique_ptr<TGXMLDocument> readActivityDocument(const QString &path)
{
    if (path.isEmpty())
        return nullptr;
    QString error;
    std::unique_ptr<TGXMLDocument> document = TGXMLDocument::documentWithContentsOfFile(path, &error);
    if (!document)
        qCWarning(lcQuizbase) << "Could not read the activity document" << path << error;
    return document;
}

QString documentActivityID(const TGXMLDocument &document)
{
    return document.rootElement() ? document.rootElement()->stringValueOfAttributeForName(QStringLiteral("ID"))
                                  : QString();
}

// --- Library folder, lock and recovery ------------------------------------------------------

QString activitiesDirectoryUnchecked()
{
    const QString path = joined(TGFileManager::localTanagerSupportDirectory(), kActivitiesFolderName);
    if (!QDir().mkpath(path))
        qCWarning(lcQuizbase) << "Could not create the activity library" << path;
    return path;
}

// Both applications change the library, so changes take a lock that other processes respect.
class LibraryLock
{
public:
    explicit LibraryLock(const QString &library)
        : m_lock(joined(library, kLockFileName))
    {
        m_locked = m_lock.tryLock(kLockTimeoutMilliseconds);
        if (!m_locked)
            qCWarning(lcQuizbase) << "The activity library is busy; could not lock" << library;
    }
    bool isLocked() const { return m_locked; }

private:
    QLockFile m_lock;
    bool m_locked = false;
};

// Brings one activity's folder to a whole state after an interrupted commit or deletion.
void recoverActivity(const QString &library, const QString &activityID)
{
    const QString live = joined(library, activityID);
    const QString partial = joined(library, kIncomingPrefix + activityID + kPartialSuffix);
    const QString incoming = joined(library, kIncomingPrefix + activityID);
    const QString outgoing = joined(library, kOutgoingPrefix + activityID);
    const QString deleting = joined(library, kDeletingPrefix + activityID);

    // A copy still being written when the process stopped is not trusted.
    removeTree(partial);
    removeTree(deleting);
    if (QFileInfo::exists(incoming)) {
        // The new version was complete: finish the swap.
        qCWarning(lcQuizbase) << "Completing an interrupted commit of activity" << activityID;
        if (QFileInfo::exists(live)) {
            if (QFileInfo::exists(outgoing))
                removeTree(outgoing);
            if (!renamePath(live, outgoing))
                return;
        }
        if (!renamePath(incoming, live)) {
            if (!QFileInfo::exists(live) && QFileInfo::exists(outgoing))
                renamePath(outgoing, live);
            return;
        }
        removeTree(outgoing);
    } else if (QFileInfo::exists(outgoing)) {
        if (QFileInfo::exists(live)) {
            removeTree(outgoing); // the new version is in place
        } else {
            qCWarning(lcQuizbase) << "Restoring activity" << activityID << "after an interrupted commit";
            renamePath(outgoing, live);
        }
    }
}

void recoverLibrary(const QString &library)
{
    QSet<QString> activityIDs;
    const QStringList names = QDir(library).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (QString name : names) {
        for (const QString &prefix : { kIncomingPrefix, kOutgoingPrefix, kDeletingPrefix }) {
            if (!name.startsWith(prefix))
                continue;
            name = name.mid(prefix.size());
            if (name.endsWith(kPartialSuffix))
                name.chop(kPartialSuffix.size());
            if (Toolbelt::isSafeFileNameComponent(name))
                activityIDs.insert(name);
            break;
        }
    }
    for (const QString &activityID : activityIDs)
        recoverActivity(library, activityID);
}

// The library folder, recovered once per process before it is first used.
QString library()
{
    static QSet<QString> recovered;
    const QString path = activitiesDirectoryUnchecked();
    if (!recovered.contains(path)) {
        recovered.insert(path);
        LibraryLock lock(path);
        if (lock.isLocked())
            recoverLibrary(path);
    }
    return path;
}

// --- Working copy -----------------------------------------------------------------------------

QString workingCopyRoot()
{
    QString application = Toolbelt::safeFileNameComponent(QCoreApplication::applicationName());
    if (application.isEmpty())
        application = QStringLiteral("Tanager");
    const QString path
        = joined(joined(TGFileManager::localTanagerSupportDirectory(), kWorkingCopiesFolderName), application);
    if (!QDir().mkpath(path))
        qCWarning(lcQuizbase) << "Could not create the working copy folder" << path;
    return path;
}

QString workingCopyDirectoryOfID(const QString &activityID)
{
    return joined(workingCopyRoot(), activityID);
}

// Where an activity's files are read and written: its working copy while one exists, else the library.
QString directoryInUseForActivityID(const QString &activityID)
{
    if (!Toolbelt::isSafeFileNameComponent(activityID))
        return {};
    if (activityID == TGActivityFileManager::activityIDOfActivityRepresentedByWorkingCopy())
        return workingCopyDirectoryOfID(activityID);
    return joined(library(), activityID);
}

QString thumbnailPath(const QString &directory, const QString &thumbnailID)
{
    return joined(joined(directory, kThumbnailsFolderName), thumbnailID + QLatin1Char('.') + kThumbnailExtension);
}

bool interruptedAfter(TGActivityFileManager::CommitStep step)
{
    if (g_commitInterruption != step)
        return false;
    qCWarning(lcQuizbase) << "Commit interrupted for testing";
    return true;
}

} // namespace

// --- Library ----------------------------------------------------------------------------------

QString TGActivityFileManager::activitiesDirectory()
{
    return library();
}

QString TGActivityFileManager::activityDirectoryForActivityID(const QString &activityID)
{
    if (!isUsableID(activityID, "activity ID"))
        return {};
    const QString directory = joined(library(), activityID);
    return activityAXLPathForActivityDirectory(directory).isNull() ? QString() : directory;
}

QString TGActivityFileManager::activityAXLPathForActivityDirectory(const QString &directory)
{
    if (directory.isEmpty())
        return {};
    const QStringList paths = axlFilesInDirectory(directory);
    return paths.isEmpty() ? QString() : paths.first();
}

QString TGActivityFileManager::activityAXLPathForActivityID(const QString &activityID)
{
    if (!isUsableID(activityID, "activity ID"))
        return {};
    return activityAXLPathForActivityDirectory(joined(library(), activityID));
}

QString TGActivityFileManager::activityAXLFileNameForDocument(const TGXMLDocument &document)
{
    const TGXMLElement *root = document.rootElement();
    QString title = root ? root->stringValueOfAttributeForName(QStringLiteral("Name")) : QString();
    title = Toolbelt::safeFileNameComponent(title.left(kMaximumTitleLengthInFileName));
    if (title.isEmpty())
        title = QStringLiteral("untitled");
    const quint32 testNumber = root ? root->stringValueOfAttributeForName(QStringLiteral("TestNumber")).toUInt() : 0;
    return title + QLatin1Char('_') + QString::number(testNumber) + QLatin1Char('.') + kAXLExtension;
}

std::unique_ptr<TGXMLDocument> TGActivityFileManager::activityAXLDocumentForActivity(const TGActivity &activity)
{
    const QString directory = directoryInUseForActivityID(activity.activityID());
    if (directory.isNull()) {
        isUsableID(activity.activityID(), "activity ID");
        return nullptr;
    }
    return readActivityDocument(activityAXLPathForActivityDirectory(directory));
}

bool TGActivityFileManager::updateActivityAXLDocumentInActivityDirectory(
    const TGXMLDocument &document, const QString &directory)
{
    if (!directory.isNull())
        return writeActivityDocumentInDirectory(document, directory);
    const QString activityID = documentActivityID(document);
    if (!isUsableID(activityID, "activity ID"))
        return false;
    const QString path = library();
    LibraryLock lock(path);
    return lock.isLocked() && writeActivityDocumentInDirectory(document, joined(path, activityID));
}

bool TGActivityFileManager::deleteActivityDirectoryWithID(const QString &activityID)
{
    if (!isUsableID(activityID, "activity ID"))
        return false;
    const QString path = library();
    LibraryLock lock(path);
    if (!lock.isLocked())
        return false;
    const QString live = joined(path, activityID);
    if (!QFileInfo(live).isDir())
        return false;
    // Out of the library in one step, so a half-deleted folder is never taken for an activity.
    const QString deleting = joined(path, kDeletingPrefix + activityID);
    removeTree(deleting);
    if (!renamePath(live, deleting))
        return false;
    if (!removeTree(deleting))
        qCWarning(lcQuizbase) << "Could not remove all of" << deleting;
    return true;
}

// --- Working copy -----------------------------------------------------------------------------

QString TGActivityFileManager::workingCopiesDirectory()
{
    return workingCopyRoot();
}

std::unique_ptr<TGActivity> TGActivityFileManager::createWorkingCopyForActivity(const TGActivity &activity)
{
    const QString activityID = activity.activityID();
    if (!isUsableID(activityID, "activity ID"))
        return nullptr;
    // The document is read before the old working copy goes. A document inside the working copy
    // folder is not a source: the new copy starts from the library.
    const QString root = workingCopyRoot();
    const QString sourcePath = QFileInfo(activity.documentPath()).absoluteFilePath();
    std::unique_ptr<TGXMLDocument> document;
    if (!activity.documentPath().isEmpty() && !sourcePath.startsWith(root + QLatin1Char('/')))
        document = readActivityDocument(activity.documentPath());
    const QString libraryDirectory = joined(library(), activityID);
    if (!document)
        document = readActivityDocument(activityAXLPathForActivityDirectory(libraryDirectory));
    if (!document || documentActivityID(*document) != activityID)
        document = activity.activityDocument();
    activity.applyAttributesToRootElement(*document->rootElement());
    removeWorkingCopy();

    const QString staging = joined(root, kIncomingPrefix + activityID);
    const QString target = joined(root, activityID);
    removeTree(staging);
    const bool copied = (!QFileInfo(libraryDirectory).isDir() || copyDirectoryContents(libraryDirectory, staging, true))
        && writeActivityDocumentInDirectory(*document, staging) && renamePath(staging, target);
    if (!copied) {
        qCWarning(lcQuizbase) << "Could not create a working copy of activity" << activityID;
        removeTree(staging);
        return nullptr;
    }
    const QString path = activityAXLPathForActivityDirectory(target);
    std::unique_ptr<TGActivity> copy = TGActivity::instanceForActivityDocumentAtPath(path);
    return copy;
}

std::unique_ptr<TGXMLDocument> TGActivityFileManager::workingCopyActivityDocument()
{
    const QString activityID = activityIDOfActivityRepresentedByWorkingCopy();
    if (activityID.isNull())
        return nullptr;
    return readActivityDocument(activityAXLPathForActivityDirectory(workingCopyDirectoryOfID(activityID)));
}

QString TGActivityFileManager::activityIDOfActivityRepresentedByWorkingCopy()
{
    const QString root = workingCopyRoot();
    const QStringList names = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        if (Toolbelt::isSafeFileNameComponent(name)
            && !activityAXLPathForActivityDirectory(joined(root, name)).isNull())
            return name;
    }
    return {};
}

bool TGActivityFileManager::updateWorkingCopyWithActivityDocument(const TGXMLDocument &document)
{
    const QString activityID = activityIDOfActivityRepresentedByWorkingCopy();
    if (activityID.isNull()) {
        qCWarning(lcQuizbase) << "There is no working copy to update";
        return false;
    }
    if (documentActivityID(document) != activityID) {
        qCWarning(lcQuizbase) << "The document of activity" << documentActivityID(document)
                              << "does not belong to the working copy of" << activityID;
        return false;
    }
    return writeActivityDocumentInDirectory(document, workingCopyDirectoryOfID(activityID));
}

bool TGActivityFileManager::updateWorkingCopyWithAttributesOfActivity(const TGActivity &activity)
{
    const QString activityID = activityIDOfActivityRepresentedByWorkingCopy();
    if (activityID.isNull() || activityID != activity.activityID()) {
        qCWarning(lcQuizbase) << "There is no working copy of activity" << activity.activityID();
        return false;
    }
    std::unique_ptr<TGXMLDocument> document = workingCopyActivityDocument();
    if (!document || !document->rootElement())
        return false;
    activity.applyAttributesToRootElement(*document->rootElement());
    return writeActivityDocumentInDirectory(*document, workingCopyDirectoryOfID(activityID));
}

bool TGActivityFileManager::commitWorkingCopy()
{
    const QString activityID = activityIDOfActivityRepresentedByWorkingCopy();
    if (activityID.isNull()) {
        qCWarning(lcQuizbase) << "There is no working copy to commit";
        return false;
    }
    const QString path = library();
    LibraryLock lock(path);
    if (!lock.isLocked())
        return false;
    recoverActivity(path, activityID);

    const QString live = joined(path, activityID);
    const QString partial = joined(path, kIncomingPrefix + activityID + kPartialSuffix);
    const QString incoming = joined(path, kIncomingPrefix + activityID);
    const QString outgoing = joined(path, kOutgoingPrefix + activityID);

    // 1. The new version, written whole beside the old one. Only a complete copy is renamed from
    //    ".partial", so recovery can tell the two apart.
    removeTree(partial);
    if (!copyDirectoryContents(workingCopyDirectoryOfID(activityID), partial, false)
        || !renamePath(partial, incoming)) {
        qCWarning(lcQuizbase) << "Could not write activity" << activityID << "into the library";
        removeTree(partial);
        return false;
    }
    if (interruptedAfter(CommitStep::NewCopyWritten))
        return false;

    // 2. The old version aside, 3. the new one in, 4. the old one gone.
    const bool hadOldVersion = QFileInfo::exists(live);
    if (hadOldVersion && !renamePath(live, outgoing)) {
        removeTree(incoming);
        return false;
    }
    if (interruptedAfter(CommitStep::OldMovedAside))
        return false;
    if (!renamePath(incoming, live)) {
        if (hadOldVersion)
            renamePath(outgoing, live);
        removeTree(incoming);
        return false;
    }
    if (interruptedAfter(CommitStep::NewMovedIn))
        return false;
    if (hadOldVersion && !removeTree(outgoing))
        qCWarning(lcQuizbase) << "Could not remove the old version of activity" << activityID;
    return true;
}

bool TGActivityFileManager::removeWorkingCopy()
{
    const QString root = workingCopyRoot();
    bool removed = true;
    for (const QString &name : QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        removed = removeTree(joined(root, name)) && removed;
    if (!removed)
        qCWarning(lcQuizbase) << "Could not remove the working copy in" << root;
    return removed;
}

// --- Thumbnails -------------------------------------------------------------------------------

bool TGActivityFileManager::saveThumbnailForActivity(const TGActivityThumbnail &thumbnail, const TGActivity &activity)
{
    if (thumbnail.thumbnailImage().isNull() || !isUsableID(thumbnail.identifier(), "thumbnail ID"))
        return false;
    const QString directory = directoryInUseForActivityID(activity.activityID());
    if (directory.isNull() || !QFileInfo(directory).isDir()) {
        qCWarning(lcQuizbase) << "No folder for the thumbnails of activity" << activity.activityID();
        return false;
    }
    const QString path = thumbnailPath(directory, thumbnail.identifier());
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !thumbnail.thumbnailImage().save(&file, "PNG") || !file.commit()) {
        qCWarning(lcQuizbase) << "Could not save the thumbnail" << path;
        return false;
    }
    return true;
}

QImage TGActivityFileManager::thumbnailImageForThumbnailIDForActivity(
    const QString &thumbnailID, const TGActivity &activity)
{
    if (!isUsableID(thumbnailID, "thumbnail ID"))
        return {};
    const QString directory = directoryInUseForActivityID(activity.activityID());
    if (directory.isNull())
        return {};
    const QString path = thumbnailPath(directory, thumbnailID);
    return QFileInfo::exists(path) ? QImage(path) : QImage();
}

QList<TGXMLElement *> TGActivityFileManager::duplicateAndReplaceThumbnailsForSlideElementsOfActivity(
    const QList<TGXMLElement *> &slideElements, const TGActivity &activity)
{
    const QString directory = directoryInUseForActivityID(activity.activityID());
    for (TGXMLElement *slide : slideElements) {
        if (!slide)
            continue;
        TGXMLElement *thumbnailElement
            = slide->firstChildElementNamedRecursiveSearch(QStringLiteral("ThumbnailID"), false);
        const QString oldID = thumbnailElement ? thumbnailElement->stringValue().trimmed() : QString();
        const QString newID = TGUtilities::generatedUUID();
        if (!directory.isNull() && Toolbelt::isSafeFileNameComponent(oldID)) {
            const QString oldPath = thumbnailPath(directory, oldID);
            if (QFileInfo(oldPath).isFile()
                && !TGFileManager::copyFileDurably(oldPath, thumbnailPath(directory, newID)))
                qCWarning(lcQuizbase) << "Could not copy the thumbnail" << oldPath;
        }
        if (!thumbnailElement)
            thumbnailElement = slide->createAndAddChildNamed(QStringLiteral("ThumbnailID"));
        thumbnailElement->setStringValue(newID);
    }
    return slideElements;
}

std::vector<std::unique_ptr<TGXMLElement>> TGActivityFileManager::linkedItemElementsFromActivityDirectoryDocument()
{
    std::vector<std::unique_ptr<TGXMLElement>> items;
    const std::unique_ptr<TGXMLDocument> document = workingCopyActivityDocument();
    const TGXMLElement *questions = document && document->rootElement()
        ? document->rootElement()->firstChildElementNamedRecursiveSearch(QStringLiteral("Questions"), false)
        : nullptr;
    if (!questions)
        return items;
    QSet<QString> seen;
    for (const TGXMLElement *link : questions->childElementsNamedRecursiveSearch(QStringLiteral("Link"), true)) {
        const QString reference = link->stringValueOfAttributeForName(QStringLiteral("Reference")).trimmed();
        if (reference.isEmpty())
            continue;
        const QString type = link->stringValueOfAttributeForName(QStringLiteral("Type"));
        const bool isDocument = type.isNull() || type.compare(QLatin1String("Document"), Qt::CaseInsensitive) == 0;
        const QString friendlyName = link->stringValueOfAttributeForName(QStringLiteral("FriendlyName"));
        TGXMLElement::AttributeDictionary attributes;
        if (isDocument) {
            const QString extension = QFileInfo(friendlyName).suffix();
            attributes.insert(
                QStringLiteral("FileName"), extension.isEmpty() ? reference : reference + QLatin1Char('.') + extension);
            if (!friendlyName.isEmpty())
                attributes.insert(QStringLiteral("FriendlyName"), friendlyName);
        } else {
            attributes.insert(QStringLiteral("FileName"), reference);
        }
        const QString key = attributes.value(QStringLiteral("FileName")) + QChar(0)
            + attributes.value(QStringLiteral("FriendlyName"));
        if (seen.contains(key))
            continue;
        seen.insert(key);
        auto item = std::make_unique<TGXMLElement>(QStringLiteral("LinkedItem"));
        item->setAttributesAsDictionary(attributes);
        items.push_back(std::move(item));
    }
    return items;
}

void TGActivityFileManager::recoverInterruptedCommits()
{
    const QString path = activitiesDirectoryUnchecked();
    LibraryLock lock(path);
    if (lock.isLocked())
        recoverLibrary(path);
}

void TGActivityFileManager::setCommitInterruptionForTesting(CommitStep step)
{
    g_commitInterruption = step;
}
