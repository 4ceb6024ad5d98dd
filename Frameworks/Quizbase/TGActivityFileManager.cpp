#include "Quizbase/TGActivityFileManager.h"

#include "Quizbase/TGActivity.h"
#include "Quizbase/TGActivityThumbnail.h"
#include "Quizbase/TGLibraryLock.h"
#include "Quizbase/TGQuizbaseLog.h"
#include "Quizbase/TGWorkingCopyWriter.h"
#include "Toolbelt/TGFileManager.h"
#include "Toolbelt/TGImageExtensions.h"
#include "Toolbelt/TGSafeName.h"
#include "Toolbelt/TGUtilities.h"
#include "Toolbelt/TGXMLElement.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

const QString kActivitiesFolderName = QStringLiteral("Activities");
const QString kWorkingCopiesFolderName = QStringLiteral("Working Copies");
const QString kThumbnailsFolderName = QStringLiteral("Thumbnails");
const QString kAXLExtension = QStringLiteral("axl");
const QString kThumbnailExtension = QStringLiteral("png");
// Beside a working copy: the copy holds edits the library does not have.
const QString kEditedPrefix = QStringLiteral(".edited-");

// Names of the folders a commit or deletion passes through. They start with a dot, so no activity
// ID can ever take one of them. A folder moved aside or being deleted is ".outgoing-<ID>" or
// ".deleting-<ID>", or, when an earlier one could not be removed, ".outgoing<n>-<ID>" with a
// larger n: the digits come before the dash, so they can't be mistaken for part of an ID.
const QString kIncomingPrefix = QStringLiteral(".incoming-");
const QString kPartialSuffix = QStringLiteral(".partial");
const QString kOutgoingStem = QStringLiteral(".outgoing");
const QString kDeletingStem = QStringLiteral(".deleting");

constexpr int kMaximumTitleLengthInFileName = 100;

TGActivityFileManager::CommitStep g_commitInterruption = TGActivityFileManager::CommitStep::None;

QString joined(const QString &directory, const QString &name)
{
    return directory + QLatin1Char('/') + name;
}

void setError(QString *error, const QString &message)
{
    if (error)
        *error = message;
}

// The system's words for an errno value (thread-safe, unlike strerror).
QString systemErrorText(int code)
{
    return QString::fromStdString(std::error_code(code, std::generic_category()).message());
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

bool renamePath(const QString &from, const QString &to, QString *error = nullptr)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        const QString reason = systemErrorText(errno);
        qCWarning(lcQuizbase).noquote() << "Could not rename" << from << "to" << to << ":" << reason;
        setError(error, QStringLiteral("\"%1\" could not be renamed: %2").arg(from, reason));
        return false;
    }
    syncPath(QFileInfo(to).absolutePath(), true);
    return true;
}

// Removes a file or a whole folder without following symbolic links. It goes on past what it
// can't remove, so that as little as possible is left; error gets the first failure and its
// reason.
bool removeTree(const QString &path, QString *error = nullptr)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat status;
    if (::lstat(encoded.constData(), &status) != 0) {
        if (errno == ENOENT)
            return true;
        setError(error, QStringLiteral("\"%1\" could not be examined: %2").arg(path, systemErrorText(errno)));
        return false;
    }
    bool removed = true;
    if (S_ISDIR(status.st_mode)) {
        const QStringList names
            = QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString &name : names) {
            QString childError;
            if (!removeTree(joined(path, name), &childError)) {
                if (removed)
                    setError(error, childError);
                removed = false;
            }
        }
        if (::rmdir(encoded.constData()) != 0) {
            if (removed)
                setError(error, QStringLiteral("\"%1\" could not be removed: %2").arg(path, systemErrorText(errno)));
            return false;
        }
        return removed;
    }
    if (::unlink(encoded.constData()) != 0) {
        setError(error, QStringLiteral("\"%1\" could not be removed: %2").arg(path, systemErrorText(errno)));
        return false;
    }
    return true;
}

// Removes a leftover; one that stays is logged with the reason and left for a later attempt.
void removeLeftover(const QString &path)
{
    QString error;
    if (!removeTree(path, &error))
        qCWarning(lcQuizbase).noquote() << "Could not remove" << path << ":" << error;
}

enum class TopLevelAXLFiles { Copy, Skip };

// Copies regular files and folders; symbolic links and special files are not followed or copied.
bool copyDirectoryContents(const QString &from, const QString &to, TopLevelAXLFiles axlFiles, QString *error)
{
    if (!QDir().mkpath(to)) {
        setError(error, QStringLiteral("The folder \"%1\" could not be created.").arg(to));
        return false;
    }
    const QFileInfoList entries
        = QDir(from).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink())
            continue;
        const QString target = joined(to, entry.fileName());
        if (entry.isDir()) {
            if (!copyDirectoryContents(entry.filePath(), target, TopLevelAXLFiles::Copy, error))
                return false;
        } else if (entry.isFile()) {
            if (axlFiles == TopLevelAXLFiles::Skip && entry.suffix().compare(kAXLExtension, Qt::CaseInsensitive) == 0)
                continue;
            if (!TGFileManager::copyFileDurably(entry.filePath(), target, error))
                return false;
        }
    }
    syncPath(to, true);
    return true;
}

// The AXL documents of a folder, newest first: a crash between writing a renamed document and
// removing the old one leaves the newer one in charge. Ties go by name, so every reader picks the
// same one.
QStringList axlFilesInDirectory(const QString &directory)
{
    struct Candidate
    {
        QString path;
        qint64 seconds;
        qint64 nanoseconds;
    };
    QDir folder(directory);
    folder.setNameFilters({ QStringLiteral("*.") + kAXLExtension });
    folder.setFilter(QDir::Files);
    std::vector<Candidate> candidates;
    // The working copy's writer puts a renamed document in place before it removes the old one, so
    // a listing whose every file went meanwhile was taken before the new one came: list again.
    for (int attempt = 0; attempt < 8 && candidates.empty(); ++attempt) {
        bool vanished = false;
        folder.refresh();
        for (const QString &name : folder.entryList()) {
            if (name.startsWith(QLatin1Char('.')))
                continue;
            const QString path = folder.filePath(name);
            struct stat status;
            if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
                vanished = true;
                continue;
            }
            candidates.push_back({ path, qint64(status.st_mtim.tv_sec), qint64(status.st_mtim.tv_nsec) });
        }
        if (!vanished)
            break;
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate &a, const Candidate &b) {
        if (a.seconds != b.seconds)
            return a.seconds > b.seconds;
        if (a.nanoseconds != b.nanoseconds)
            return a.nanoseconds > b.nanoseconds;
        return a.path < b.path;
    });
    QStringList paths;
    for (const Candidate &candidate : candidates)
        paths.append(candidate.path);
    return paths;
}

// Writes data to path through a temporary file renamed into place. The buffer is flushed before
// the rename, so a full disk is reported as such and never leaves a cut-short file in place.
bool writeFileAtomically(const QString &path, const QByteArray &data, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, QStringLiteral("\"%1\" could not be written: %2").arg(path, file.errorString()));
        return false;
    }
    if (file.write(data) != data.size() || !file.flush()) {
        setError(error, QStringLiteral("\"%1\" could not be written: %2").arg(path, file.errorString()));
        file.cancelWriting();
        return false;
    }
    if (::fsync(file.handle()) != 0) {
        setError(error, QStringLiteral("\"%1\" could not be written: %2").arg(path, systemErrorText(errno)));
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        setError(error, QStringLiteral("\"%1\" could not be written: %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

// Writes the document into the folder under its file name and removes AXL files of other names.
bool writeActivityDocumentInDirectory(const TGXMLDocument &document, const QString &directory, QString *error = nullptr)
{
    QString failure;
    bool written = false;
    const QString path = joined(directory, TGActivityFileManager::activityAXLFileNameForDocument(document));
    if (!document.rootElement())
        failure = QStringLiteral("The activity document has no root element.");
    else if (!QDir().mkpath(directory))
        failure = QStringLiteral("The folder \"%1\" could not be created.").arg(directory);
    else
        written = writeFileAtomically(path, document.XMLData(), &failure);
    if (!written) {
        qCWarning(lcQuizbase).noquote() << "Could not write the activity document" << path << ":" << failure;
        setError(error, failure);
        return false;
    }
    for (const QString &other : axlFilesInDirectory(directory)) {
        if (QFileInfo(other).fileName() == QFileInfo(path).fileName())
            continue;
        // The new document is the newest, so readers take it even while the old one stays.
        QString reason;
        if (!removeTree(other, &reason))
            qCWarning(lcQuizbase).noquote() << "Could not remove the replaced activity document:" << reason;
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

// The number in a name of the form <stem>[<n>]-<ID>; nullopt when the name is not of that form.
std::optional<qint64> leftoverNumber(const QString &name, const QString &stem, const QString &activityID)
{
    const QString tail = QLatin1Char('-') + activityID;
    if (!name.startsWith(stem) || !name.endsWith(tail) || name.size() < stem.size() + tail.size())
        return std::nullopt;
    const QString digits = name.mid(stem.size(), name.size() - stem.size() - tail.size());
    if (digits.isEmpty())
        return 0;
    if (digits.size() > 15 || digits.at(0) == QLatin1Char('0'))
        return std::nullopt;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    return digits.toLongLong();
}

// The folders named <stem>[<n>]-<ID> for one ID, by n (none counts as 0), oldest first.
QStringList numberedLeftovers(const QString &library, const QString &stem, const QString &activityID)
{
    QList<std::pair<qint64, QString>> found;
    const QStringList names
        = QDir(library).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        if (const std::optional<qint64> n = leftoverNumber(name, stem, activityID))
            found.append({ *n, joined(library, name) });
    }
    std::sort(found.begin(), found.end());
    QStringList paths;
    for (const auto &entry : std::as_const(found))
        paths.append(entry.second);
    return paths;
}

// A name of the form <stem>[<n>]-<ID> that nothing holds, numbered after every one that exists.
QString freshLeftoverName(const QString &library, const QString &stem, const QString &activityID)
{
    const QStringList existing = numberedLeftovers(library, stem, activityID);
    if (existing.isEmpty())
        return joined(library, stem + QLatin1Char('-') + activityID);
    const qint64 last = leftoverNumber(QFileInfo(existing.last()).fileName(), stem, activityID).value_or(0);
    return joined(library, stem + QString::number(last + 1) + QLatin1Char('-') + activityID);
}

// The ID a leftover's name belongs to; null for a name that is not one.
QString activityIDOfLeftover(const QString &name)
{
    QString rest;
    if (name.startsWith(kIncomingPrefix)) {
        rest = name.mid(kIncomingPrefix.size());
        if (rest.endsWith(kPartialSuffix))
            rest.chop(kPartialSuffix.size());
    } else {
        for (const QString &stem : { kOutgoingStem, kDeletingStem }) {
            if (!name.startsWith(stem))
                continue;
            qsizetype position = stem.size();
            while (position < name.size() && name.at(position).isDigit() && name.at(position).unicode() < 128)
                ++position;
            if (position < name.size() && name.at(position) == QLatin1Char('-'))
                rest = name.mid(position + 1);
            break;
        }
    }
    return Toolbelt::isSafeFileNameComponent(rest) ? rest : QString();
}

bool holdsActivityDocument(const QString &directory)
{
    const QString path = TGActivityFileManager::activityAXLPathForActivityDirectory(directory);
    return !path.isNull() && TGXMLDocument::documentWithContentsOfFile(path) != nullptr;
}

// Brings one activity's folder to a whole state after an interrupted commit or deletion. Old
// versions that can't be removed are logged and left where they are; they never stop this or a
// later commit.
void recoverActivity(const QString &library, const QString &activityID)
{
    const QString live = joined(library, activityID);
    const QString partial = joined(library, kIncomingPrefix + activityID + kPartialSuffix);
    const QString incoming = joined(library, kIncomingPrefix + activityID);

    // A copy still being written when the process stopped is not trusted; a deletion is finished.
    removeLeftover(partial);
    const QStringList deletions = numberedLeftovers(library, kDeletingStem, activityID);
    for (const QString &deleting : deletions)
        removeLeftover(deleting);
    if (QFileInfo::exists(incoming)) {
        // The new version was complete: finish the swap.
        qCWarning(lcQuizbase) << "Completing an interrupted commit of activity" << activityID;
        if (QFileInfo::exists(live) && !renamePath(live, freshLeftoverName(library, kOutgoingStem, activityID)))
            return;
        if (!renamePath(incoming, live))
            return; // the newest old version is put back below, the new one is kept for the next try
    }
    QStringList asides = numberedLeftovers(library, kOutgoingStem, activityID);
    const bool deleted = !deletions.isEmpty() && !QFileInfo::exists(live);
    if (!QFileInfo::exists(live) && !deleted) {
        // Interrupted with the old version aside and no new one: the newest old version that is
        // whole goes back.
        for (qsizetype i = asides.size() - 1; i >= 0; --i) {
            if (!holdsActivityDocument(asides.at(i)))
                continue;
            qCWarning(lcQuizbase) << "Restoring activity" << activityID << "after an interrupted commit";
            if (renamePath(asides.at(i), live))
                asides.removeAt(i);
            break;
        }
    }
    if (QFileInfo::exists(live) || deleted) {
        for (const QString &aside : std::as_const(asides))
            removeLeftover(aside);
    }
}

void recoverLibrary(const QString &library)
{
    QSet<QString> activityIDs;
    const QStringList names = QDir(library).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const QString activityID = activityIDOfLeftover(name);
        if (!activityID.isNull())
            activityIDs.insert(activityID);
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
        TGLibraryLock lock(path);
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

// --- Background updates of the working copy -----------------------------------------------

QString editedMarkerPath(const QString &root, const QString &activityID)
{
    return joined(root, kEditedPrefix + activityID);
}

bool markWorkingCopyEdited(const QString &root, const QString &activityID, QString *error)
{
    const QString marker = editedMarkerPath(root, activityID);
    if (QFileInfo::exists(marker))
        return true;
    QFile file(marker);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, QStringLiteral("\"%1\" could not be written: %2").arg(marker, file.errorString()));
        return false;
    }
    file.close();
    syncPath(root, true);
    return true;
}

// Marked first: a crash between the two steps leaves a copy that is offered to the user although
// it may hold nothing new, never new edits that are not offered.
bool writeWorkingCopyDocument(
    const TGXMLDocument &document, const QString &root, const QString &activityID, QString *error)
{
    return markWorkingCopyEdited(root, activityID, error)
        && writeActivityDocumentInDirectory(document, joined(root, activityID), error);
}

// Operations that read or replace the working copy see every update handed over before them.
void waitForWorkingCopyUpdates()
{
    TGWorkingCopyWriter::sharedWriter().flush(nullptr);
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
    if (directory == workingCopyDirectoryOfID(activity.activityID()))
        waitForWorkingCopyUpdates();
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
    TGLibraryLock lock(path);
    return lock.isLocked() && writeActivityDocumentInDirectory(document, joined(path, activityID));
}

bool TGActivityFileManager::deleteActivityDirectoryWithID(const QString &activityID)
{
    if (!isUsableID(activityID, "activity ID"))
        return false;
    const QString path = library();
    TGLibraryLock lock(path);
    if (!lock.isLocked())
        return false;
    const QString live = joined(path, activityID);
    if (!QFileInfo(live).isDir())
        return false;
    // Out of the library in one step, so a half-deleted folder is never taken for an activity;
    // under a fresh name, so an earlier one that could not be removed is not in the way.
    const QString deleting = freshLeftoverName(path, kDeletingStem, activityID);
    if (!renamePath(live, deleting))
        return false;
    // Old versions that earlier commits could not remove go with it.
    for (const QString &leftover :
        numberedLeftovers(path, kDeletingStem, activityID) + numberedLeftovers(path, kOutgoingStem, activityID))
        removeLeftover(leftover);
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
    return createWorkingCopyForActivityWithDocument(activity, *document);
}

std::unique_ptr<TGActivity> TGActivityFileManager::createWorkingCopyForActivityWithDocument(
    const TGActivity &activity, TGXMLDocument &document)
{
    const QString activityID = activity.activityID();
    if (!isUsableID(activityID, "activity ID") || !document.rootElement())
        return nullptr;
    const QString root = workingCopyRoot();
    const QString libraryDirectory = joined(library(), activityID);
    activity.applyAttributesToRootElement(*document.rootElement());
    removeWorkingCopy();

    const QString staging = joined(root, kIncomingPrefix + activityID);
    const QString target = joined(root, activityID);
    removeTree(staging);
    QString failure;
    const bool copied = (!QFileInfo(libraryDirectory).isDir()
                            || copyDirectoryContents(libraryDirectory, staging, TopLevelAXLFiles::Skip, &failure))
        && writeActivityDocumentInDirectory(document, staging, &failure) && renamePath(staging, target, &failure);
    if (!copied) {
        qCWarning(lcQuizbase).noquote() << "Could not create a working copy of activity" << activityID << ":"
                                        << failure;
        removeTree(staging);
        return nullptr;
    }
    return TGActivity::instanceForAXLActivityDocumentAtPath(
        &document, joined(target, activityAXLFileNameForDocument(document)));
}

std::unique_ptr<TGXMLDocument> TGActivityFileManager::workingCopyActivityDocument()
{
    waitForWorkingCopyUpdates();
    const QString activityID = activityIDOfActivityRepresentedByWorkingCopy();
    if (activityID.isNull())
        return nullptr;
    return readActivityDocument(activityAXLPathForActivityDirectory(workingCopyDirectoryOfID(activityID)));
}

std::unique_ptr<TGXMLDocument> TGActivityFileManager::workingCopyDocument()
{
    waitForWorkingCopyUpdates();
    const QString activityID = activityIDOfActivityRepresentedByWorkingCopy();
    if (activityID.isNull() || !QFileInfo::exists(editedMarkerPath(workingCopyRoot(), activityID)))
        return nullptr;
    return workingCopyActivityDocument();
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

namespace {

// The working copy a document may go into: its activity's, when that is the one on disk.
QString workingCopyIDForDocument(const TGXMLDocument &document)
{
    const QString activityID = TGActivityFileManager::activityIDOfActivityRepresentedByWorkingCopy();
    if (activityID.isNull()) {
        qCWarning(lcQuizbase) << "There is no working copy to update";
        return {};
    }
    if (documentActivityID(document) != activityID) {
        qCWarning(lcQuizbase) << "The document of activity" << documentActivityID(document)
                              << "does not belong to the working copy of" << activityID;
        return {};
    }
    return activityID;
}

} // namespace

bool TGActivityFileManager::updateWorkingCopyWithActivityDocument(const TGXMLDocument &document)
{
    const QString activityID = workingCopyIDForDocument(document);
    if (activityID.isNull())
        return false;
    TGWorkingCopyWriter::sharedWriter().discardWaiting();
    return writeWorkingCopyDocument(document, workingCopyRoot(), activityID, nullptr);
}

bool TGActivityFileManager::scheduleWorkingCopyUpdateWithActivityDocument(std::unique_ptr<TGXMLDocument> document)
{
    if (!document)
        return false;
    const QString activityID = workingCopyIDForDocument(*document);
    if (activityID.isNull())
        return false;
    // Shared with the job only: nothing else holds the document any more.
    const std::shared_ptr<const TGXMLDocument> update(std::move(document));
    const QString root = workingCopyRoot();
    TGWorkingCopyWriter::sharedWriter().schedule([update, root, activityID](QString *error) {
        return writeWorkingCopyDocument(*update, root, activityID, error);
    });
    return true;
}

bool TGActivityFileManager::flushWorkingCopyUpdates(QString *error)
{
    return TGWorkingCopyWriter::sharedWriter().flush(error);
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
    return updateWorkingCopyWithActivityDocument(*document);
}

bool TGActivityFileManager::commitWorkingCopy(QString *error)
{
    QString failure;
    const auto fail = [&](const QString &message) {
        qCWarning(lcQuizbase).noquote() << "Could not commit the working copy:" << message;
        setError(error, message);
        return false;
    };
    if (!flushWorkingCopyUpdates(&failure))
        return fail(QStringLiteral("The latest changes could not be written: %1").arg(failure));
    const QString activityID = activityIDOfActivityRepresentedByWorkingCopy();
    if (activityID.isNull())
        return fail(QStringLiteral("There is no working copy to save."));
    const QString path = library();
    TGLibraryLock lock(path);
    if (!lock.isLocked())
        return fail(lock.failure());
    recoverActivity(path, activityID);

    const QString source = workingCopyDirectoryOfID(activityID);
    const QString document = activityAXLPathForActivityDirectory(source);
    const QString live = joined(path, activityID);
    const QString partial = joined(path, kIncomingPrefix + activityID + kPartialSuffix);
    const QString incoming = joined(path, kIncomingPrefix + activityID);

    // 1. The new version, written whole beside the old one. Only a complete copy is renamed from
    //    ".partial", so recovery can tell the two apart. Of the copy's AXL documents only the one
    //    it reads goes: a crash while it was renamed may have left an older one beside it.
    //    Whatever is still in the way from an earlier attempt is older than this version.
    if (!removeTree(partial, &failure) || !removeTree(incoming, &failure))
        return fail(QStringLiteral("An unfinished earlier save is in the way: %1").arg(failure));
    const bool written = copyDirectoryContents(source, partial, TopLevelAXLFiles::Skip, &failure)
        && TGFileManager::copyFileDurably(document, joined(partial, QFileInfo(document).fileName()), &failure)
        && renamePath(partial, incoming, &failure);
    if (!written) {
        removeTree(partial);
        return fail(QStringLiteral("The activity could not be written into the library: %1").arg(failure));
    }
    if (interruptedAfter(CommitStep::NewCopyWritten))
        return false;

    // 2. The old version aside, 3. the new one in, 4. the old one gone.
    const bool hadOldVersion = QFileInfo::exists(live);
    const QString aside = freshLeftoverName(path, kOutgoingStem, activityID);
    if (hadOldVersion && !renamePath(live, aside, &failure)) {
        removeTree(incoming);
        return fail(QStringLiteral("The old version of the activity could not be replaced: %1").arg(failure));
    }
    if (interruptedAfter(CommitStep::OldMovedAside))
        return false;
    if (!renamePath(incoming, live, &failure)) {
        if (hadOldVersion)
            renamePath(aside, live);
        removeTree(incoming);
        return fail(QStringLiteral("The new version of the activity could not be put in place: %1").arg(failure));
    }
    if (interruptedAfter(CommitStep::NewMovedIn))
        return false;
    QFile::remove(editedMarkerPath(workingCopyRoot(), activityID));
    if (hadOldVersion)
        removeLeftover(aside);
    return true;
}

bool TGActivityFileManager::removeWorkingCopy()
{
    TGWorkingCopyWriter::sharedWriter().discardWaiting();
    const QString root = workingCopyRoot();
    bool removed = true;
    QString failure;
    for (const QString &name : QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        removed = removeTree(joined(root, name), removed ? &failure : nullptr) && removed;
    if (!removed)
        qCWarning(lcQuizbase).noquote() << "Could not remove the working copy in" << root << ":" << failure;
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
    // Thumbnails are written in numbers (every slide of an activity): fast to write beats small.
    const QByteArray data = Toolbelt::quicklyEncodedPNGData(thumbnail.thumbnailImage());
    QSaveFile file(path);
    if (data.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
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
            QString failure;
            if (QFileInfo(oldPath).isFile()
                && !TGFileManager::copyFileDurably(oldPath, thumbnailPath(directory, newID), &failure))
                qCWarning(lcQuizbase).noquote() << "Could not copy the thumbnail:" << failure;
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
    TGLibraryLock lock(path);
    if (lock.isLocked())
        recoverLibrary(path);
}

void TGActivityFileManager::setCommitInterruptionForTesting(CommitStep step)
{
    g_commitInterruption = step;
}
