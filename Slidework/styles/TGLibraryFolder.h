#pragma once

#include <QString>
#include <QStringList>

// What the style and the template library share: a folder of documents named by identifier
// with one extension, and the version file of the default packages installed into it
// (TGFileManager::versionPathInDirectory names it). The folder of shipped default packages holds
// a version file too, so that each shipped version is installed once.
//
// Names come from documents and packages: one that is not a single safe file-name component
// never becomes a path.
class TGLibraryFolder
{
public:
    // The name with its last extension (if any) replaced; a leading dot starts a name.
    static QString nameWithExtension(const QString &name, const QString &extension);
    // The folder joined with the name, its extension replaced; null, with a warning naming the
    // kind of file ("style", "template"), for an unsafe name.
    static QString safePathForName(
        const QString &directory, const QString &name, const QString &extension, const QString &kind);
    // The folder's files of the extension (any case), by name; names or full paths.
    static QStringList filesWithExtension(const QString &directory, const QString &extension, bool fullPaths);
    // Whether one of those files is the name with its extension replaced, without regard to case.
    static bool containsFileNamed(const QString &directory, const QString &name, const QString &extension);

    // The integer the folder's version file holds; 0 when it has none.
    static int versionNumberInDirectory(const QString &directory);
    // The same read as an unsigned 32-bit number (so "-1" is the highest version).
    static quint32 unsignedVersionNumberInDirectory(const QString &directory);
    // The first folder of that name (any case) below root, nearer ones first, by name; symbolic
    // links are not followed. Null when there is none.
    static QString firstDirectoryNamedFoundAtPath(const QString &name, const QString &root);
    // Whether the shipped folder names a higher version than the library holds.
    static bool isShippedVersionNewer(const QString &shippedDirectory, const QString &libraryDirectory);
    // Copies the shipped version file over the library's, whole or not at all. False, with the
    // reason in *error, when that fails (the packages are then installed again next time).
    static bool installVersionFileFromDirectory(
        const QString &shippedDirectory, const QString &libraryDirectory, QString *error = nullptr);

private:
    TGLibraryFolder() = delete;
};
