/*
 * Stores media files in one folder under the MD5 of their bytes and keeps an XML index there of
 * how many times each owner uses each file. Adding writes the file unless its name is already
 * present, then raises the owner's count and saves the index. Releasing lowers the count but
 * leaves the file, which goes in a separate removal once at most one use is left. The index is
 * held in a cache shared by the whole process and without a lock, so calls must not overlap
 * between threads. File names from callers are cut to their last component and checked before they
 * are used.
 */
#include "Medialib/TGMediaManager.h"

#include "Medialib/TGMedialibLog.h"
#include "Toolbelt/TGFileManager.h"
#include "Toolbelt/TGSafeName.h"
#include "Toolbelt/TGXMLElement.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QUuid>

#include <cstdio>
#include <functional>

namespace {

const QString kMediaFolderName = QStringLiteral("Media");
// Hidden names can never be addressed by a media file name (a safe name has no leading dot).
const QString kIndexFileName = QStringLiteral(".MediaIndex.xml");
// Marks files that are still being written, so that removeInterruptedCopies can find what an
// interrupted write left behind.
const QString kIncomingPrefix = QStringLiteral(".incoming-");

using OwnerCounts = QMap<QString, int>;
using MediaIndex = QMap<QString, OwnerCounts>; // file name -> owner -> uses

// The index in memory together with the file it was read from. The path is kept so that ownIndex
// notices when the support folder has moved.
struct IndexCache
{
    QString indexPath;
    MediaIndex index;
    bool loaded = false;
};

IndexCache &indexCache()
{
    static IndexCache cache;
    return cache;
}

// Asking for the path also creates the media folder, through localMediaDirectory.
QString ownIndexPath()
{
    return TGMediaManager::localMediaDirectory() + QLatin1Char('/') + kIndexFileName;
}

// Gives an empty index both for a missing file and for a damaged one, so callers can't tell the
// two apart; only the damaged one leaves a warning.
MediaIndex readIndexFile(const QString &path)
{
    MediaIndex index;
    if (!QFileInfo::exists(path))
        return index;
    QString error;
    const std::unique_ptr<TGXMLDocument> document = TGXMLDocument::documentWithContentsOfFile(path, &error);
    if (!document || !document->rootElement() || document->rootElement()->name() != QLatin1String("MediaIndex")) {
        // Keep the damaged file for whoever wants to look at it; the media files themselves are untouched.
        const QString aside = QFileInfo(path).absolutePath() + QStringLiteral("/.MediaIndex-damaged-")
            + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".xml");
        // The file has to leave its place here, because the next save writes a new index to the
        // same path.
        QFile::rename(path, aside);
        qCWarning(lcMedialib) << "Unreadable media index" << path << error << "- moved aside to" << aside;
        return index;
    }
    for (const TGXMLElement *media :
        document->rootElement()->childElementsNamedRecursiveSearch(QStringLiteral("Media"), false)) {
        const QString fileName = media->stringValueOfAttributeForName(QStringLiteral("FileName"));
        // Names from the index are later joined to folder paths, so an unsafe one is dropped just
        // as it would be from a caller.
        if (!Toolbelt::isSafeFileNameComponent(fileName))
            continue;
        for (const TGXMLElement *owner : media->childElementsNamedRecursiveSearch(QStringLiteral("Owner"), false)) {
            const QString ownerID = owner->stringValueOfAttributeForName(QStringLiteral("ID"));
            // A missing or unreadable count becomes 0 and the entry is dropped. Repeated entries
            // add up: counts of 2 and 1 for the same file and owner give 3.
            const int count = owner->stringValueOfAttributeForName(QStringLiteral("Count")).toInt();
            if (!ownerID.isEmpty() && count > 0)
                index[fileName][ownerID] += count;
        }
    }
    return index;
}

bool writeIndexFile(const QString &path, const MediaIndex &index)
{
    auto root = std::make_unique<TGXMLElement>(QStringLiteral("MediaIndex"));
    root->setAttributeWithStringValue(QStringLiteral("Version"), QStringLiteral("1"));
    // QMap keeps its keys sorted, so the same index is written in the same order each time.
    for (auto media = index.cbegin(); media != index.cend(); ++media) {
        // A file without owners gets no element, so after the next read it is simply unknown to
        // the index.
        if (media.value().isEmpty())
            continue;
        TGXMLElement *mediaElement = root->createAndAddChildNamed(QStringLiteral("Media"));
        mediaElement->setAttributeWithStringValue(QStringLiteral("FileName"), media.key());
        for (auto owner = media.value().cbegin(); owner != media.value().cend(); ++owner) {
            TGXMLElement *ownerElement = mediaElement->createAndAddChildNamed(QStringLiteral("Owner"));
            ownerElement->setAttributeWithStringValue(QStringLiteral("ID"), owner.key());
            ownerElement->setAttributeWithStringValue(QStringLiteral("Count"), QString::number(owner.value()));
        }
    }
    QString error;
    if (!TGXMLDocument(std::move(root)).writeToFile(path, &error)) {
        qCWarning(lcMedialib) << "Could not write the media index" << path << error;
        return false;
    }
    return true;
}

// The library's own index, read from disk on first use (and again when the support folder moves).
MediaIndex &ownIndex()
{
    IndexCache &cache = indexCache();
    const QString path = ownIndexPath();
    if (!cache.loaded || cache.indexPath != path) {
        cache.index = readIndexFile(path);
        cache.indexPath = path;
        cache.loaded = true;
    }
    // The reference leads into the cache: changes made through it are what saveOwnIndex writes,
    // and they are lost if the cache is reloaded before that.
    return cache.index;
}

bool saveOwnIndex()
{
    // Both arguments refer to the cache itself, so whichever is evaluated first, the path is the
    // one that ownIndex settles on.
    return writeIndexFile(indexCache().indexPath, ownIndex());
}

// A media file name from outside: its last path component, which must be one safe component.
QString mediaFileNameFromOutside(const QString &fileName)
{
    // An empty name is turned away without a warning. Callers recognise a refusal by the null
    // string.
    if (fileName.isEmpty())
        return {};
    // Folders in front are dropped rather than refused: "a/b/pic.png" becomes "pic.png".
    const QString name = QFileInfo(fileName).fileName();
    if (!Toolbelt::isSafeFileNameComponent(name)) {
        qCWarning(lcMedialib) << "Refused unsafe media file name" << fileName;
        return {};
    }
    return name;
}

bool isUsableOwner(const QString &activityID)
{
    // Trimming serves the check alone. The identifier is counted as given, so "a" and "a " are
    // different owners.
    if (activityID.trimmed().isEmpty()) {
        qCWarning(lcMedialib) << "Media can only be counted for an activity, style or template identifier";
        return false;
    }
    return true;
}

// The extension is checked by itself because it is appended to the reference to form a path; a
// separator in it would lead out of the media folder.
bool isUsableExtension(const QString &pathExtension)
{
    if (!Toolbelt::isSafeFileNameComponent(pathExtension)) {
        qCWarning(lcMedialib) << "Refused media file extension" << pathExtension;
        return false;
    }
    return true;
}

// Writes the bytes under a hidden temporary name in the folder, then renames them into place, so
// that a file under its final name is always complete.
bool writeFileAtomically(const QString &directory, const QString &fileName, const std::function<bool(QFile &)> &write)
{
    const QString target = directory + QLatin1Char('/') + fileName;
    // The temporary file lies in the target folder because a rename can't cross file systems, and
    // the random part keeps simultaneous writers apart.
    const QString temporary
        = directory + QLatin1Char('/') + kIncomingPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcMedialib) << "Could not write in" << directory << file.errorString();
        return false;
    }
    // Syncing comes before the rename, so the final name isn't given to bytes that haven't been
    // synced. After a failed write the sync is not tried.
    const bool written = write(file) && TGFileManager::syncFile(file);
    file.close();
    if (!written) {
        qCWarning(lcMedialib) << "Could not write" << target << file.errorString();
        QFile::remove(temporary);
        return false;
    }
    // The system's rename replaces an existing target in one step, while QFile::rename refuses
    // when the target exists.
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0) {
        qCWarning(lcMedialib) << "Could not move a new media file into place:" << target;
        QFile::remove(temporary);
        return false;
    }
    return true;
}

// Hashes from the device's current position to its end and leaves it there, so a caller that wants
// the bytes again must seek back. A failed read gives a null string.
QString md5Reference(QIODevice &device)
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!hash.addData(&device))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

// Missing entries for the file and the owner start at zero. The count changes in memory only; the
// caller saves, so that several uses can share one write.
void countUse(const QString &fileName, const QString &activityID)
{
    ownIndex()[fileName][activityID] += 1;
}

// Stores the file at sourcePath under its reference and the extension, counts one use, and
// returns the stored file's path.
QString storeFileForOwner(const QString &sourcePath, const QString &pathExtension, const QString &activityID)
{
    if (!isUsableOwner(activityID) || !isUsableExtension(pathExtension))
        return {};
    const QFileInfo sourceInfo(sourcePath);
    if (sourcePath.isEmpty() || !sourceInfo.isFile()) {
        qCWarning(lcMedialib) << "No media file at" << sourcePath;
        return {};
    }
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly)) {
        qCWarning(lcMedialib) << "Could not read" << sourcePath << source.errorString();
        return {};
    }
    const QString reference = md5Reference(source);
    if (reference.isEmpty()) {
        qCWarning(lcMedialib) << "Could not read" << sourcePath << source.errorString();
        return {};
    }
    // The extension is part of the name, so equal bytes added as "png" and as "PNG" are stored as
    // two files with separate counts.
    const QString fileName = reference + QLatin1Char('.') + pathExtension;
    const QString directory = TGMediaManager::localMediaDirectory();
    const QString target = directory + QLatin1Char('/') + fileName;
    // The name comes from the contents, so an existing file is taken to hold the same bytes and
    // isn't copied again.
    if (!QFileInfo::exists(target)) {
        // Hashing has read the source to its end; without going back the copy would start there
        // and be empty.
        if (!source.seek(0))
            return {};
        const auto copySource = [&source](QFile &file) { return TGFileManager::copyStream(source, file); };
        if (!writeFileAtomically(directory, fileName, copySource))
            return {};
    }
    // Counted only once the file is in place, so a failed copy leaves no use behind.
    countUse(fileName, activityID);
    saveOwnIndex();
    return target;
}

// Adds the all-capitals forms after the lower-case ones: mov and mp4 give mov, mp4, MOV, MP4.
// Mixed forms such as Mov are not in the list.
QStringList withUpperCaseVariants(const QStringList &lowerCase)
{
    QStringList types = lowerCase;
    for (const QString &type : lowerCase)
        types.append(type.toUpper());
    return types;
}

// Sound and Flash files are listed along with video, so both public type lists offer them too.
const QStringList &movieExtensions()
{
    static const QStringList extensions = {
        QStringLiteral("mov"),
        QStringLiteral("mp4"),
        QStringLiteral("m4v"),
        QStringLiteral("avi"),
        QStringLiteral("mpg"),
        QStringLiteral("mpeg"),
        QStringLiteral("3gp"),
        QStringLiteral("dv"),
        QStringLiteral("mp3"),
        QStringLiteral("m4a"),
        QStringLiteral("wav"),
        QStringLiteral("aif"),
        QStringLiteral("aiff"),
        QStringLiteral("swf"),
        QStringLiteral("flv"),
        QStringLiteral("tdo"),
    };
    return extensions;
}

// Must not run while a file is being written to the folder, since it can't tell an active
// temporary file from an abandoned one.
void removeInterruptedCopies(const QString &directory)
{
    const QDir folder(directory);
    // The names start with a dot, so without QDir::Hidden the listing would leave them out.
    const QStringList leftovers = folder.entryList({ kIncomingPrefix + QLatin1Char('*') }, QDir::Files | QDir::Hidden);
    for (const QString &leftover : leftovers)
        QFile::remove(folder.filePath(leftover));
}

// Drops index entries whose file is gone from the folder; files without an entry are left alone.
// The result says whether the index needs saving, and removed leftovers don't count towards it.
bool reconcile(MediaIndex &index, const QString &directory)
{
    bool changed = false;
    // The loop has no step of its own, because erase already returns the entry after the removed
    // one.
    for (auto media = index.begin(); media != index.end();) {
        if (!QFileInfo::exists(directory + QLatin1Char('/') + media.key())) {
            media = index.erase(media);
            changed = true;
        } else {
            ++media;
        }
    }
    removeInterruptedCopies(directory);
    return changed;
}

} // namespace

QString TGMediaManager::localMediaDirectory()
{
    const QString path = TGFileManager::localTanagerSupportDirectory() + QLatin1Char('/') + kMediaFolderName;
    // mkpath also succeeds when the folder exists, so this can run on every call. After a failure
    // the path is still returned, and later file operations report their own errors.
    if (!QDir().mkpath(path))
        qCWarning(lcMedialib) << "Could not create the media folder" << path;
    return path;
}

// Builds the path without looking whether the file exists; null means that the name was empty or
// refused.
QString TGMediaManager::localMediaPathForFileName(const QString &fileName)
{
    const QString name = mediaFileNameFromOutside(fileName);
    if (name.isNull())
        return {};
    return localMediaDirectory() + QLatin1Char('/') + name;
}

QUrl TGMediaManager::localMediaURLForFileName(const QString &fileName)
{
    const QString path = localMediaPathForFileName(fileName);
    // The null check matters because a refused name should give an empty URL, not one made from an
    // empty path.
    return path.isNull() ? QUrl() : QUrl::fromLocalFile(path);
}

QString TGMediaManager::addImageWithPathForActivityID(const QString &path, const QString &activityID)
{
    // Only the last suffix is kept, so "a.tar.gz" is stored as a gz file; the rest of the original
    // name is not recorded.
    return storeFileForOwner(path, QFileInfo(path).suffix(), activityID);
}

QString TGMediaManager::addImageWithDataPathExtensionForActivityID(
    const QByteArray &data, const QString &pathExtension, const QString &activityID)
{
    if (!isUsableOwner(activityID) || !isUsableExtension(pathExtension))
        return {};
    if (data.isEmpty()) {
        qCWarning(lcMedialib) << "No image data to add";
        return {};
    }
    // Hashing the bytes directly gives the same reference as storeFileForOwner gives for a file
    // with these contents, so both ways of adding share one stored file.
    const QString reference = QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());
    const QString fileName = reference + QLatin1Char('.') + pathExtension;
    const QString directory = localMediaDirectory();
    const QString target = directory + QLatin1Char('/') + fileName;
    // A short write counts as failure: write returns the number of bytes it took, or -1 on an
    // error, and it must equal the full size.
    if (!QFileInfo::exists(target)
        && !writeFileAtomically(directory, fileName, [&data](QFile &file) { return file.write(data) == data.size(); }))
        return {};
    countUse(fileName, activityID);
    saveOwnIndex();
    return target;
}

QString TGMediaManager::addMovieWithPathForActivityID(const QString &path, const QString &activityID)
{
    return storeFileForOwner(path, QFileInfo(path).suffix(), activityID);
}

QString TGMediaManager::addMovieWithURLForActivityIDPathExtension(
    const QUrl &url, const QString &activityID, const QString &pathExtension)
{
    if (!url.isLocalFile()) {
        qCWarning(lcMedialib) << "Only local movie files can be added:" << url.toString();
        return {};
    }
    const QString path = url.toLocalFile();
    // An extension given by the caller wins over the one in the file's own name.
    return storeFileForOwner(path, pathExtension.isEmpty() ? QFileInfo(path).suffix() : pathExtension, activityID);
}

// Counts uses without asking whether the files exist. A refused name makes the result false, but
// the other names are still counted and saved.
bool TGMediaManager::addMediaReferencesWithFileNamesForActivityID(
    const QStringList &fileNames, const QString &activityID)
{
    if (!isUsableOwner(activityID))
        return false;
    bool allCounted = true;
    bool counted = false;
    for (const QString &fileName : fileNames) {
        const QString name = mediaFileNameFromOutside(fileName);
        if (name.isNull()) {
            allCounted = false;
            continue;
        }
        // A name that is listed twice is counted twice.
        countUse(name, activityID);
        counted = true;
    }
    // One save covers the whole list, and it is left out when no name was accepted.
    if (counted && !saveOwnIndex())
        return false;
    return allCounted;
}

bool TGMediaManager::addMediaReferencesForExistingMediaFilesForActivityID(
    const QStringList &fileNames, const QString &activityID)
{
    if (!isUsableOwner(activityID))
        return false;
    QStringList existing;
    bool allExist = true;
    for (const QString &fileName : fileNames) {
        const QString path = localMediaPathForFileName(fileName);
        if (!path.isNull() && QFileInfo(path).isFile()) {
            existing.append(fileName);
        } else {
            // For a refused name the path is null and the refusal was logged where it happened, so
            // only a missing file is reported here.
            if (!path.isNull())
                qCWarning(lcMedialib) << "No media file named" << fileName;
            allExist = false;
        }
    }
    // The counting call stands first on purpose: the other way round, one missing file would make
    // && skip counting the files that do exist.
    return addMediaReferencesWithFileNamesForActivityID(existing, activityID) && allExist;
}

// Takes one use off for each listed name. With a count of 2 the owner stays with 1; at 1 the owner
// is removed, and with the last owner the file's whole entry. The file on disk is not touched.
bool TGMediaManager::removeFirstInstancesOfActivityIDFromMediaFileNames(
    const QString &activityID, const QStringList &fileNames)
{
    if (!isUsableOwner(activityID))
        return false;
    MediaIndex &index = ownIndex();
    bool changed = false;
    bool allReleased = true;
    for (const QString &fileName : fileNames) {
        const QString name = mediaFileNameFromOutside(fileName);
        auto media = index.find(name);
        // Nothing to release for this name makes the result false, but the remaining names are
        // still worked through.
        if (name.isNull() || media == index.end() || !media->contains(activityID)) {
            allReleased = false;
            continue;
        }
        int &count = (*media)[activityID];
        if (--count <= 0)
            media->remove(activityID);
        if (media->isEmpty())
            index.erase(media);
        changed = true;
    }
    if (changed && !saveOwnIndex())
        return false;
    return allReleased;
}

// Deletes the file when at most one use is counted, taking that last use to be the one the caller
// is giving up.
bool TGMediaManager::removeLocalMediaForMediaFileName(const QString &fileName)
{
    const QString name = mediaFileNameFromOutside(fileName);
    if (name.isNull())
        return false;
    MediaIndex &index = ownIndex();
    int uses = 0;
    // Uses are summed over the owners, so two owners with one use each make 2 and keep the file.
    // Reading with value avoids creating an entry for an unknown name.
    for (const int count : index.value(name))
        uses += count;
    if (uses > 1) {
        qCInfo(lcMedialib) << "Kept media file" << name << "that is still in use elsewhere";
        return false;
    }
    const QString path = localMediaDirectory() + QLatin1Char('/') + name;
    // A file that is already gone is no failure, so its leftover index entry can still be dropped
    // below.
    if (QFileInfo::exists(path) && !QFile::remove(path)) {
        qCWarning(lcMedialib) << "Could not remove media file" << path;
        return false;
    }
    // The entry goes after the file, so a failed deletion leaves the counts as they were.
    if (index.remove(name) > 0)
        saveOwnIndex();
    return true;
}

QStringList TGMediaManager::localMediaFilesForActivityIDAppendedToLocalMediaPath(
    const QString &activityID, bool appendedToLocalMediaPath)
{
    QStringList files;
    const MediaIndex &index = ownIndex();
    // Looked up once before the loop, since each call goes to the disk to make sure the folder
    // exists.
    const QString directory = appendedToLocalMediaPath ? localMediaDirectory() : QString();
    for (auto media = index.cbegin(); media != index.cend(); ++media) {
        if (media.value().contains(activityID))
            files.append(appendedToLocalMediaPath ? directory + QLatin1Char('/') + media.key() : media.key());
    }
    return files;
}

// Copies files out without changing the index. A failure for one path is logged and the rest are
// still copied; the result is true only if none failed.
bool TGMediaManager::copyLocalMediaPathsToMediaDirectoryAtPath(const QStringList &paths, const QString &directory)
{
    if (directory.isEmpty() || !QDir().mkpath(directory)) {
        qCWarning(lcMedialib) << "Could not create the folder" << directory;
        return false;
    }
    bool allCopied = true;
    for (const QString &path : paths) {
        const QString name = QFileInfo(path).fileName();
        if (!Toolbelt::isSafeFileNameComponent(name) || !QFileInfo(path).isFile()) {
            qCWarning(lcMedialib) << "Could not copy media file" << path;
            allCopied = false;
            continue;
        }
        // A file of the same name is left as it is and counts as copied, without comparing
        // contents.
        if (QFileInfo::exists(directory + QLatin1Char('/') + name))
            continue;
        QFile source(path);
        const auto copySource = [&source](QFile &file) { return TGFileManager::copyStream(source, file); };
        if (!source.open(QIODevice::ReadOnly) || !writeFileAtomically(directory, name, copySource)) {
            qCWarning(lcMedialib) << "Could not copy media file" << path << "to" << directory;
            allCopied = false;
        }
    }
    return allCopied;
}

QStringList TGMediaManager::mediaFileTypes()
{
    // Built once, on the first call. The image types come first, then the movie types, and the
    // upper-case forms of both follow.
    static const QStringList types = [] {
        QStringList lowerCase = { QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
            QStringLiteral("gif"), QStringLiteral("bmp"), QStringLiteral("tif"), QStringLiteral("tiff") };
        lowerCase.append(movieExtensions());
        return withUpperCaseVariants(lowerCase);
    }();
    return types;
}

QStringList TGMediaManager::relayMovieFileTypes()
{
    static const QStringList types = withUpperCaseVariants(movieExtensions());
    return types;
}

bool TGMediaManager::synchMediaWithMediaDirectoryFileAtPath(const QString &path)
{
    // The library's own index must go through the cache. If it were read and written separately,
    // the next save from the cache would bring the dropped entries back.
    if (path.isNull() || QFileInfo(path).absoluteFilePath() == QFileInfo(ownIndexPath()).absoluteFilePath()) {
        MediaIndex &index = ownIndex();
        if (reconcile(index, localMediaDirectory()))
            return saveOwnIndex();
        return true;
    }
    MediaIndex index = readIndexFile(path);
    // Another index is checked against the folder it lies in and written back only when entries
    // were dropped; with nothing to write the result is true.
    if (reconcile(index, QFileInfo(path).absolutePath()))
        return writeIndexFile(path, index);
    return true;
}

// Forgets the index in memory and leaves the files alone, so the next use reads it from disk
// again. Counts that were not saved are lost with it.
void TGMediaManager::wipeOutMediaCache()
{
    IndexCache &cache = indexCache();
    cache.index.clear();
    cache.indexPath.clear();
    cache.loaded = false;
}
