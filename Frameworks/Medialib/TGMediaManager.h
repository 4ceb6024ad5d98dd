#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

// The local media library: every picture, movie and linked document that activities, styles and
// templates show lives once in one folder, named by the MD5 digest of its bytes (its reference)
// plus its extension, e.g. "9e107d9d372bb6826bd81d3542a419d6.png". Because files are shared, each
// owner (an activity ID, or a style or template identifier) is counted per file in a small index
// beside them; the counts say which files belong to an owner (for packages) and keep a shared file
// from being removed under another owner.
//
// File names and extensions that come from documents are outside input: anything that is not a
// single safe file-name component is refused (null or false, with a warning), never turned into a
// path. Every operation runs on the main thread.
class TGMediaManager
{
public:
    // The media folder in the support directory, created on demand.
    static QString localMediaDirectory();
    // The path of the named file in the media folder, whether or not it exists yet. Only the last
    // path component of fileName counts, so a stored path works as well as a bare name. Null for
    // an empty or unsafe name.
    static QString localMediaPathForFileName(const QString &fileName);
    static QUrl localMediaURLForFileName(const QString &fileName);

    // Each copies the file (or writes the data) into the media folder unless a file of the same
    // reference and extension is there already, counts one use for the owner, and returns the
    // stored file's full path (its last component is the reference plus extension). Null when the
    // source cannot be read, the extension is missing or unsafe, the owner is empty or writing fails.
    static QString addImageWithPathForActivityID(const QString &path, const QString &activityID);
    static QString addImageWithDataPathExtensionForActivityID(
        const QByteArray &data, const QString &pathExtension, const QString &activityID);
    static QString addMovieWithPathForActivityID(const QString &path, const QString &activityID);
    // Local file URLs only; the stored file takes pathExtension instead of the file's own.
    static QString addMovieWithURLForActivityIDPathExtension(
        const QUrl &url, const QString &activityID, const QString &pathExtension);

    // One more use of each named file for the owner. The first counts any safe name (the file may
    // arrive with a package); the second only names whose file is in the media folder. False when
    // any name was refused or the index could not be written; the accepted names are counted.
    static bool addMediaReferencesWithFileNamesForActivityID(const QStringList &fileNames, const QString &activityID);
    static bool addMediaReferencesForExistingMediaFilesForActivityID(
        const QStringList &fileNames, const QString &activityID);
    // One use fewer of each named file for the owner (once per listed name). The files stay in the
    // folder: a document that was not saved may still show them.
    static bool removeFirstInstancesOfActivityIDFromMediaFileNames(
        const QString &activityID, const QStringList &fileNames);
    // Removes the file and its counts, unless more than one use of it is counted in all (then it is
    // kept for the others and false is returned).
    static bool removeLocalMediaForMediaFileName(const QString &fileName);

    // The file names counted for the owner, sorted; full paths when appendedToLocalMediaPath.
    static QStringList localMediaFilesForActivityIDAppendedToLocalMediaPath(
        const QString &activityID, bool appendedToLocalMediaPath);
    // Copies each file into directory (created when missing) under its own name; a file already
    // there is left as it is. False when any copy failed.
    static bool copyLocalMediaPathsToMediaDirectoryAtPath(const QStringList &paths, const QString &directory);

    // Extensions offered by the media open dialog, in lower and upper case.
    static QStringList mediaFileTypes();
    // Movie extensions accepted when files are dropped, in lower and upper case.
    static QStringList relayMovieFileTypes();

    // Brings the index in line with the folder: counts of files that are gone are dropped and
    // leftovers of interrupted copies removed. A null path is the library's own index; otherwise
    // path names an index file, reconciled with the folder that holds it.
    static bool synchMediaWithMediaDirectoryFileAtPath(const QString &path);
    // Forgets what is held in memory; the next call reads the index from disk again.
    static void wipeOutMediaCache();
};
