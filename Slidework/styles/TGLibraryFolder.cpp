/*
 * Maps document names to paths in a library folder, finds files and subfolders there, and decides
 * by version files whether shipped packages are newer. Building a path and looking a file up both
 * go through nameWithExtension, so one name leads to the same file name in either. The class keeps
 * no state.
 */
#include "Slidework/styles/TGLibraryFolder.h"

#include "Slidework/TGSlideworkLog.h"
#include "Toolbelt/TGFileManager.h"
#include "Toolbelt/TGFoundationExtensions.h"
#include "Toolbelt/TGSafeName.h"

#include <QDir>

#include <algorithm>

QString TGLibraryFolder::nameWithExtension(const QString &name, const QString &extension)
{
    // Only the last dot counts, and not one at index 0: with "xml", "a.b.style" gives "a.b.xml"
    // and ".style" gives ".style.xml".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return (dot > 0 ? name.left(dot) : name) + QLatin1Char('.') + extension;
}

QString TGLibraryFolder::safePathForName(
    const QString &directory, const QString &name, const QString &extension, const QString &kind)
{
    const QString fileName = nameWithExtension(name, extension);
    // The name is checked as well as the result, because replacing the extension can cut off the
    // telling part: "a./b" becomes "a.style".
    if (!Toolbelt::isSafeFileNameComponent(name) || !Toolbelt::isSafeFileNameComponent(fileName)) {
        if (!name.isEmpty())
            qCWarning(lcSlidework).noquote() << QStringLiteral("Refused the %1 file name \"%2\"").arg(kind, name);
        return QString();
    }
    return QDir(directory).filePath(fileName);
}

QStringList TGLibraryFolder::filesWithExtension(const QString &directory, const QString &extension, bool fullPaths)
{
    return fullPaths ? Toolbelt::pathsWithExtensionInDirectory(extension, directory)
                     : Toolbelt::fileNamesAtPathWithExtension(directory, extension);
}

bool TGLibraryFolder::containsFileNamed(const QString &directory, const QString &name, const QString &extension)
{
    if (name.isEmpty())
        return false;
    const QString wanted = nameWithExtension(name, extension);
    // Listing and comparing finds a file in other letter case even where the file system tells
    // cases apart.
    const QStringList files = Toolbelt::fileNamesAtPathWithExtension(directory, extension);
    return std::any_of(files.cbegin(), files.cend(),
        [&wanted](const QString &file) { return file.compare(wanted, Qt::CaseInsensitive) == 0; });
}

int TGLibraryFolder::versionNumberInDirectory(const QString &directory)
{
    const QString version = TGFileManager::stringValueOfVersionFileInDirectory(directory);
    return version.isNull() ? 0 : int(Toolbelt::integerValueOfString(version));
}

quint32 TGLibraryFolder::unsignedVersionNumberInDirectory(const QString &directory)
{
    const QString version = TGFileManager::stringValueOfVersionFileInDirectory(directory);
    return version.isNull() ? 0u : quint32(Toolbelt::integerValueOfString(version));
}

QString TGLibraryFolder::firstDirectoryNamedFoundAtPath(const QString &name, const QString &root)
{
    // Breadth first: level holds the folders of one depth, so root/Z/Styles is found before
    // root/A/B/Styles. The root itself is not compared.
    QStringList level { root };
    while (!level.isEmpty()) {
        QStringList next;
        for (const QString &directory : std::as_const(level)) {
            // Without NoSymLinks, a link to a parent folder could keep the search going round.
            const QStringList children
                = QDir(directory).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
            for (const QString &child : children) {
                const QString path = QDir(directory).filePath(child);
                if (child.compare(name, Qt::CaseInsensitive) == 0)
                    return path;
                next.append(path);
            }
        }
        level = next;
    }
    return QString();
}

bool TGLibraryFolder::isShippedVersionNewer(const QString &shippedDirectory, const QString &libraryDirectory)
{
    // Equal versions are not newer, and a library without a version file counts as 0, so shipped
    // version 1 is installed there.
    return versionNumberInDirectory(shippedDirectory) > versionNumberInDirectory(libraryDirectory);
}

// Once this succeeds, isShippedVersionNewer returns false, so it belongs after the packages are in
// place; a package that failed later would not be tried again.
bool TGLibraryFolder::installVersionFileFromDirectory(
    const QString &shippedDirectory, const QString &libraryDirectory, QString *error)
{
    return TGFileManager::copyFileReplacingAtomically(TGFileManager::versionPathInDirectory(shippedDirectory),
        TGFileManager::versionPathInDirectory(libraryDirectory), error);
}
