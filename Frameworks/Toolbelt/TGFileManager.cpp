/*
 * Finds and creates the application's folders, wraps the file dialogs, copies and reads files
 * under stated guarantees, and writes and extracts zip archives. Zipping queues entries in a
 * libzip handle and writes the file only when that handle is closed. Unzipping plans first: it
 * checks the names, kinds and declared sizes of the entries and touches the disk only when all
 * pass. An Extraction then writes temporary files, renames them at the end, and rolls back if
 * destroyed unfinished. Failures come back as false, null or empty results, often with a message
 * for the caller.
 */
#include "Toolbelt/TGFileManager.h"

#include "Platform/TGModal.h"
#include "Toolbelt/TGToolbeltLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>

#include <zip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <system_error>

namespace {

// Returns the cleaned path even when creation failed, which is only logged, so a caller learns of
// the failure when it uses the folder.
QString createdDirectory(const QString &path)
{
    const QString cleaned = QDir::cleanPath(path);
    if (!QDir().mkpath(cleaned))
        qCWarning(lcToolbelt) << "Could not create the folder" << cleaned;
    return cleaned;
}

void setError(QString *error, const QString &message)
{
    if (error)
        *error = message;
}

// ---- Zip ----------------------------------------------------------------------------------

struct ZipArchiveCloser
{
    // Discarding drops the queued changes without writing, so an early return while zipping leaves
    // no half-made archive. closeArchive() must release the pointer once zip_close() has freed the
    // handle.
    void operator()(zip_t *archive) const
    {
        if (archive)
            zip_discard(archive);
    }
};
using ZipArchive = std::unique_ptr<zip_t, ZipArchiveCloser>;

// Serves failures of zip_open(), where there is no archive handle to ask, just a code.
QString zipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

QString zipErrorText(zip_t *archive)
{
    return QString::fromUtf8(zip_strerror(archive));
}

// Queues the file; its bytes are read only when the archive is closed, so the file must stay in
// place until closeArchive() returns.
bool addFile(zip_t *archive, const QString &path, const QString &entryName, QString *error)
{
    zip_error_t sourceError;
    zip_error_init(&sourceError);
    zip_source_t *source = zip_source_file_create(QFile::encodeName(path).constData(), 0, -1, &sourceError);
    if (!source) {
        setError(error,
            QStringLiteral("The file \"%1\" could not be read: %2")
                .arg(path, QString::fromUtf8(zip_error_strerror(&sourceError))));
        zip_error_fini(&sourceError);
        return false;
    }
    zip_error_fini(&sourceError);
    // On success the archive owns the source, so it may be freed here only on failure.
    // ZIP_FL_OVERWRITE lets a later entry of the same name replace the earlier one.
    if (zip_file_add(archive, entryName.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
        zip_source_free(source);
        setError(error,
            QStringLiteral("The file \"%1\" could not be added to the archive: %2").arg(path, zipErrorText(archive)));
        return false;
    }
    return true;
}

// Folders get entries of their own, so that empty ones survive the round trip.
bool addDirectoryEntry(zip_t *archive, const QString &entryName, QString *error)
{
    if (zip_dir_add(archive, entryName.toUtf8().constData(), ZIP_FL_ENC_UTF_8) < 0) {
        setError(error,
            QStringLiteral("The folder \"%1\" could not be added to the archive: %2")
                .arg(entryName, zipErrorText(archive)));
        return false;
    }
    return true;
}

// Adds what directoryPath holds, each entry named prefix + its relative path.
bool addDirectoryContents(
    zip_t *archive, const QString &directoryPath, const QString &prefix, const QString &excludedPath, QString *error)
{
    const QDir root(directoryPath);
    QStringList paths;
    // Hidden and system files are asked for because the other filters would leave them out.
    // Without FollowSymlinks the walk does not descend into linked folders.
    QDirIterator it(directoryPath, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.append(it.next());
    // Sorting fixes the order, since the iterator promises none, and puts a folder before what it
    // holds: "a" sorts before "a/b".
    std::sort(paths.begin(), paths.end());
    for (const QString &path : std::as_const(paths)) {
        const QFileInfo info(path);
        // Tested first, because isDir() and isFile() answer for the target of a link.
        if (info.isSymLink()) {
            qCWarning(lcToolbelt) << "Left the symbolic link" << path << "out of the archive";
            continue;
        }
        // The archive being written may lie inside the folder and must not take itself in.
        // excludedPath has to be absolute to match.
        if (!excludedPath.isEmpty() && info.absoluteFilePath() == excludedPath)
            continue;
        // With prefix "Art/" and root "/tmp/Art", the path "/tmp/Art/a/b.png" becomes
        // "Art/a/b.png".
        const QString name = prefix + root.relativeFilePath(path);
        // Sockets, pipes and other special files match neither test and are passed over.
        if (info.isDir()) {
            if (!addDirectoryEntry(archive, name + QLatin1Char('/'), error))
                return false;
        } else if (info.isFile()) {
            if (!addFile(archive, path, name, error))
                return false;
        }
    }
    return true;
}

// ZIP_TRUNCATE starts from an empty archive, yet a file already at zipPath is left alone until the
// archive is closed. Returns an empty pointer on failure, with the error set.
ZipArchive createArchive(const QString &zipPath, QString *error)
{
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        setError(error, QStringLiteral("The archive \"%1\" could not be created: %2").arg(zipPath, zipErrorText(code)));
    return ZipArchive(archive);
}

// Takes the archive by value, so the handle is gone when this returns, whether through zip_close()
// or through the closer.
bool closeArchive(ZipArchive archive, const QString &zipPath, QString *error)
{
    if (zip_get_num_entries(archive.get(), 0) == 0) {
        // libzip writes no file for an empty archive; an empty archive is still an answer.
        archive.reset();
        // The initialiser names four bytes; the other 18 are zero by the rules of the language.
        static const char emptyArchive[22] = { 'P', 'K', 5, 6 };
        QFile file(zipPath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(emptyArchive, sizeof emptyArchive) != sizeof emptyArchive) {
            setError(
                error, QStringLiteral("The archive \"%1\" could not be written: %2").arg(zipPath, file.errorString()));
            return false;
        }
        return true;
    }
    if (zip_close(archive.get()) < 0) {
        setError(error,
            QStringLiteral("The archive \"%1\" could not be written: %2").arg(zipPath, zipErrorText(archive.get())));
        return false;
    }
    // zip_close() has freed the handle here; after a failure it has not, and the closer still
    // discards it.
    archive.release();
    return true;
}

// ---- Unzip --------------------------------------------------------------------------------

struct PlannedEntry
{
    zip_uint64_t index = 0;
    // The path below the target, without "." and empty parts. refusalForEntry() lets no file
    // through with an empty list, which extractEntry() relies on.
    QStringList components;
    bool isDirectory = false;
    zip_uint64_t size = 0; // the uncompressed size the archive declares
};

qint64 wholeMegabytes(quint64 bytes)
{
    return qint64(bytes / (1024 * 1024));
}

bool isDriveLetter(const QString &component)
{
    return component.size() >= 2 && component.at(1) == QLatin1Char(':') && component.at(0).isLetter();
}

// Why an entry may not be extracted, or an empty string when it may.
QString refusalForEntry(const QString &rawName, zip_uint8_t opsys, zip_uint32_t attributes, PlannedEntry *entry)
{
    if (rawName.isEmpty())
        return QStringLiteral("it has no name");
    // Backslashes count as separators, so "..\x" is caught by the same tests as "../x".
    QString name = rawName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.startsWith(QLatin1Char('/')))
        return QStringLiteral("its name is absolute");
    bool isDirectory = name.endsWith(QLatin1Char('/'));
    // With Unix as the maker, the upper 16 bits hold the file mode: 0xA1FF0000 gives 0xA1FF, whose
    // type bits 0xA000 mark a symbolic link. Type 0 says nothing about the kind, so the name
    // decides.
    if (opsys == ZIP_OPSYS_UNIX) {
        const zip_uint32_t type = (attributes >> 16) & S_IFMT;
        if (type == S_IFLNK)
            return QStringLiteral("it is a symbolic link");
        if (type != 0 && type != S_IFREG && type != S_IFDIR)
            return QStringLiteral("it is not a plain file or folder");
        if (type == S_IFDIR)
            isDirectory = true;
    }
    QStringList components;
    const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (part == QLatin1String("."))
            continue;
        // Refused wherever it stands, even in "a/../b", which would stay inside the target.
        if (part == QLatin1String(".."))
            return QStringLiteral("its name climbs out of the folder");
        for (const QChar c : part) {
            if (c.category() == QChar::Other_Control)
                return QStringLiteral("its name holds control characters");
        }
        // The limit counts UTF-8 bytes, as file systems commonly do: 128 letters "é" make 256
        // bytes and are refused.
        if (part.toUtf8().size() > 255)
            return QStringLiteral("its name is too long");
        components.append(part);
    }
    // Tested on the cleaned components, so "./C:/x" is caught as well as "C:/x".
    if (!components.isEmpty() && isDriveLetter(components.first()))
        return QStringLiteral("its name starts with a drive letter");
    // A file named "." has nothing left to be written to. "./" passes as a folder without
    // components, which the planning loop then skips.
    if (components.isEmpty() && !isDirectory)
        return QStringLiteral("it has no name");
    entry->components = components;
    entry->isDirectory = isDirectory;
    return QString();
}

// Why a file entry's declared size may not be extracted, or an empty string when it may. The
// running total of the archive's declared sizes grows by the entry's.
QString refusalForSize(
    zip_t *archive, const TGFileManager::UnzipLimits &limits, PlannedEntry *entry, quint64 *declaredTotal)
{
    zip_stat_t status;
    zip_stat_init(&status);
    // A size the archive does not state cannot be held to a limit, so it is a refusal.
    if (zip_stat_index(archive, entry->index, 0, &status) != 0 || !(status.valid & ZIP_STAT_SIZE))
        return QStringLiteral("its size cannot be read");
    if (status.size > quint64(limits.maximumEntrySize))
        return QStringLiteral("it expands to %1 MB, more than the %2 MB an entry may hold")
            .arg(wholeMegabytes(status.size))
            .arg(wholeMegabytes(quint64(limits.maximumEntrySize)));
    entry->size = status.size;
    *declaredTotal += status.size;
    return QString();
}

// One extraction and what it has put on the disk so far, so that a failure takes all of it back.
// Files are written under temporary names beside their own and take their names only once every
// entry is whole, so a file of the target that an entry would replace stays as it was until then.
class Extraction
{
public:
    // plannedFiles: the files the archive will write, relative to the target.
    Extraction(const QString &zipPath, const QSet<QString> &plannedFiles)
        : m_zipPath(zipPath)
        , m_plannedFiles(plannedFiles)
    {
    }
    // An exit before finish() has succeeded, early returns included, ends here and is rolled back.
    ~Extraction()
    {
        if (!m_finished)
            rollBack();
    }
    Extraction(const Extraction &) = delete;
    Extraction &operator=(const Extraction &) = delete;

    // Creates the target folder and any missing folders above it.
    bool createRoot(const QString &directoryPath, QString *error);
    // Needs createRoot() first, which sets m_root; finish() comes after the last entry.
    bool extractEntry(zip_t *archive, const PlannedEntry &entry, QString *error);
    // Gives every extracted file its own name.
    bool finish(QString *error);

private:
    struct PendingFile
    {
        QString temporaryPath;
        QString path;
        // Set when a regular file stood at path beforehand; of the files already renamed,
        // rollBack() deletes only those that are new.
        bool replacesExistingFile = false;
        bool isInPlace = false;
    };

    bool ensureDirectories(const QStringList &components, QString *path, QString *error);
    bool extractFile(zip_t *archive, const PlannedEntry &entry, const QString &path, QString *error);
    int createTemporaryFileInDirectory(const QString &directory, QString *temporaryPath);
    void rollBack();

    QString m_zipPath;
    QSet<QString> m_plannedFiles;
    QString m_root; // canonical
    QStringList m_createdDirectories; // outermost first
    QList<PendingFile> m_files;
    bool m_finished = false;
};

bool Extraction::createRoot(const QString &directoryPath, QString *error)
{
    const QString target = QDir::cleanPath(QFileInfo(directoryPath).absoluteFilePath());
    QStringList missing;
    // Notes what is missing before mkpath() creates it. For "/a/b/c" with only "/a" there, missing
    // becomes "/a/b", "/a/b/c". A parent equal to its child means the top was reached.
    for (QString current = target; !QFileInfo::exists(current);) {
        missing.prepend(current);
        const QString parent = QFileInfo(current).absolutePath();
        if (parent == current)
            break;
        current = parent;
    }
    if (!QDir().mkpath(target)) {
        setError(error, QStringLiteral("The folder \"%1\" could not be created.").arg(directoryPath));
        return false;
    }
    m_createdDirectories = missing;
    // The target itself may be reached through links; resolving them once gives
    // ensureDirectories() a real path to build on.
    m_root = QFileInfo(target).canonicalFilePath();
    return true;
}

bool Extraction::extractEntry(zip_t *archive, const PlannedEntry &entry, QString *error)
{
    QString folder;
    // A file's last component is its name, so only those before it are folders: "a/b/c.txt" needs
    // "a" and "a/b".
    const QStringList folderComponents
        = entry.isDirectory ? entry.components : entry.components.mid(0, entry.components.size() - 1);
    if (!ensureDirectories(folderComponents, &folder, error))
        return false;
    return entry.isDirectory || extractFile(archive, entry, folder + QLatin1Char('/') + entry.components.last(), error);
}

// Creates each folder of the path below the root without following symbolic links: a link where
// a folder belongs is replaced by a real folder.
bool Extraction::ensureDirectories(const QStringList &components, QString *path, QString *error)
{
    QString current = m_root;
    for (const QString &component : components) {
        current += QLatin1Char('/') + component;
        struct stat status;
        // lstat() reports the link itself, so a link to a folder is not taken for a folder.
        if (::lstat(QFile::encodeName(current).constData(), &status) == 0) {
            if (S_ISDIR(status.st_mode))
                continue;
            if (S_ISLNK(status.st_mode)) {
                // Keeping the link would let files be written through it, outside the target. Only
                // the link goes, not what it points at.
                if (::unlink(QFile::encodeName(current).constData()) != 0) {
                    setError(error, QStringLiteral("The link \"%1\" could not be replaced by a folder.").arg(current));
                    return false;
                }
            } else {
                setError(error, QStringLiteral("\"%1\" is in the way of a folder of the archive.").arg(current));
                return false;
            }
        }
        if (::mkdir(QFile::encodeName(current).constData(), 0777) == 0) {
            // Recorded only when made here, so rollBack() leaves folders that were there before.
            m_createdDirectories.append(current);
        } else if (errno != EEXIST) {
            setError(error, QStringLiteral("The folder \"%1\" could not be created.").arg(current));
            return false;
        }
    }
    *path = current;
    return true;
}

// Returns an open descriptor that the caller must close, or -1. The file sits in the folder of its
// final path, so the later rename() stays within one file system.
int Extraction::createTemporaryFileInDirectory(const QString &directory, QString *temporaryPath)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString candidate
            = directory + QStringLiteral("/.tgunzip-") + QString::number(QRandomGenerator::global()->generate64(), 16);
        // Never a name that an entry of the archive will take.
        if (m_plannedFiles.contains(candidate.mid(m_root.size() + 1)))
            continue;
        // O_EXCL makes the call fail if the name exists, so nothing already there is opened or
        // overwritten.
        const int fd = ::open(
            QFile::encodeName(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        // Only a taken name is worth another try; for other errors the -1 is returned at once.
        if (fd >= 0 || errno != EEXIST) {
            *temporaryPath = candidate;
            return fd;
        }
    }
    return -1;
}

bool Extraction::extractFile(zip_t *archive, const PlannedEntry &entry, const QString &path, QString *error)
{
    const QByteArray encodedPath = QFile::encodeName(path);
    struct stat status;
    // Looks at the path itself, not at a link's target. A folder there is an error, while a file
    // or link is left for rename() to replace in finish().
    const bool exists = ::lstat(encodedPath.constData(), &status) == 0;
    if (exists && S_ISDIR(status.st_mode)) {
        setError(error, QStringLiteral("The folder \"%1\" is in the way of a file of the archive.").arg(path));
        return false;
    }
    zip_file_t *file = zip_fopen_index(archive, entry.index, 0);
    if (!file) {
        setError(error, QStringLiteral("The entry for \"%1\" could not be read: %2").arg(path, zipErrorText(archive)));
        return false;
    }
    QString temporaryPath;
    const int fd = createTemporaryFileInDirectory(QFileInfo(path).path(), &temporaryPath);
    if (fd < 0) {
        zip_fclose(file);
        setError(error, QStringLiteral("The file \"%1\" could not be created.").arg(path));
        return false;
    }
    // Registered before the first byte is written, so rollBack() also removes a partly written
    // temporary file.
    m_files.append({ temporaryPath, path, exists && S_ISREG(status.st_mode) });

    bool ok = true;
    zip_uint64_t extracted = 0;
    char buffer[65536];
    for (;;) {
        const zip_int64_t count = zip_fread(file, buffer, sizeof buffer);
        if (count < 0) {
            setError(error,
                QStringLiteral("The entry for \"%1\" is damaged: %2")
                    .arg(path, QString::fromUtf8(zip_file_strerror(file))));
            ok = false;
            break;
        }
        if (count == 0)
            break;
        // The declared sizes passed the limits; holding each entry to its own keeps the whole
        // extraction within them, whatever the compressed data really expands to.
        extracted += zip_uint64_t(count);
        // Checked before writing: with a declared size of 100, a block that brings extracted to
        // 101 does not reach the disk.
        if (extracted > entry.size) {
            setError(error,
                QStringLiteral("The archive \"%1\" was not extracted: its entry for \"%2\" expands to more than "
                               "the %3 bytes it declares.")
                    .arg(m_zipPath, path)
                    .arg(entry.size));
            qCWarning(lcToolbelt) << "Refused to extract" << m_zipPath << "because the entry for" << path
                                  << "expands beyond its declared size";
            ok = false;
            break;
        }
        zip_int64_t written = 0;
        // write() may take fewer bytes than asked or be interrupted by a signal, so the loop goes
        // on from where it stopped.
        while (written < count) {
            const ssize_t n = ::write(fd, buffer + written, size_t(count - written));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                setError(error, QStringLiteral("The file \"%1\" could not be written.").arg(path));
                ok = false;
                break;
            }
            written += n;
        }
        if (!ok)
            break;
    }
    // Both handles are closed even after a failure; testing ok as well keeps the first error
    // message from being replaced.
    if (zip_fclose(file) != 0 && ok) {
        setError(error, QStringLiteral("The entry for \"%1\" is damaged.").arg(path));
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        setError(error, QStringLiteral("The file \"%1\" could not be written.").arg(path));
        ok = false;
    }
    return ok;
}

// Call it once every entry is written. Entries with the same path are renamed in archive order, so
// the last one stays.
bool Extraction::finish(QString *error)
{
    for (PendingFile &file : m_files) {
        // rename() replaces a symbolic link at the path itself, never what it points at.
        if (::rename(QFile::encodeName(file.temporaryPath).constData(), QFile::encodeName(file.path).constData())
            != 0) {
            setError(error, QStringLiteral("The file \"%1\" could not be put in place.").arg(file.path));
            return false;
        }
        file.isInPlace = true;
    }
    m_finished = true;
    return true;
}

// Removes files before folders, and folders innermost first, because rmdir() takes only empty
// ones. A folder that meanwhile holds something else therefore stays. Results are ignored, so one
// failed removal does not stop the rest.
void Extraction::rollBack()
{
    for (const PendingFile &file : std::as_const(m_files)) {
        if (!file.isInPlace)
            ::unlink(QFile::encodeName(file.temporaryPath).constData());
        else if (!file.replacesExistingFile)
            ::unlink(QFile::encodeName(file.path).constData());
    }
    for (auto it = m_createdDirectories.crbegin(); it != m_createdDirectories.crend(); ++it)
        ::rmdir(QFile::encodeName(*it).constData());
}

} // namespace

// The environment variable overrides the default; an empty value counts as unset.
QString TGFileManager::localTanagerSupportDirectory()
{
    QString path = qEnvironmentVariable("TANAGER_SUPPORT_DIR");
    if (path.isEmpty())
        path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Tanager");
    return createdDirectory(path);
}

// Not created when missing: the result is null instead, which callers must check for.
QString TGFileManager::supportFilesDirectory()
{
    QString path = qEnvironmentVariable("TANAGER_SUPPORT_FILES_DIR");
    if (path.isEmpty())
        path = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/tanager/Support Files");
    const QFileInfo info(path);
    if (!info.isDir())
        return QString();
    return QDir::cleanPath(info.absoluteFilePath());
}

QString TGFileManager::tdoDirectory()
{
    return createdDirectory(localTanagerSupportDirectory() + QStringLiteral("/Dynamic Objects"));
}

QString TGFileManager::userTanagerDirectory()
{
    return createdDirectory(
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Tanager"));
}

QString TGFileManager::versionPathInDirectory(const QString &directory)
{
    return QDir::cleanPath(directory + QStringLiteral("/version.txt"));
}

// Null means that no version file could be read; an empty but non-null string means that the file
// holds nothing but white space.
QString TGFileManager::stringValueOfVersionFileInDirectory(const QString &directory)
{
    if (directory.isEmpty())
        return QString();
    QFile file(versionPathInDirectory(directory));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // A version file is a number; anything longer is not one of ours.
    const QString text = QString::fromUtf8(file.read(4096)).trimmed();
    // An empty file can give a null string here, which would read as a missing file.
    return text.isNull() ? QStringLiteral("") : text;
}

QString TGFileManager::filePathFromOpenFileDialogWithTitleFileTypesCanChooseDirectories(
    const QString &title, const QStringList &fileTypes, bool canChooseDirectories)
{
    return filePathFromOpenFileDialogWithTitleFileTypesCanChooseDirectoriesInitialPath(
        title, fileTypes, canChooseDirectories, QString());
}

QString TGFileManager::filePathFromOpenFileDialogWithTitleFileTypesCanChooseDirectoriesInitialPath(
    const QString &title, const QStringList &fileTypes, bool canChooseDirectories, const QString &initialPath)
{
    const QString path = TGModal::openFilePath(title, fileTypes, canChooseDirectories, initialPath);
    // Folds an empty path into a null one, so callers may test for either.
    return path.isEmpty() ? QString() : path;
}

QStringList TGFileManager::filePathsFromOpenFileDialogWithTitleFileTypesCanChooseDirectories(
    const QString &title, const QStringList &fileTypes, bool canChooseDirectories)
{
    // Folders are picked through the single-path dialog, so this choice gives one path at most.
    if (canChooseDirectories) {
        const QString path = TGModal::openFilePath(title, fileTypes, canChooseDirectories);
        return path.isEmpty() ? QStringList() : QStringList { path };
    }
    QStringList paths = TGModal::openFilePaths(title, fileTypes);
    paths.removeAll(QString());
    return paths;
}

QString TGFileManager::filePathFromSaveFileDialogWithTitleAllowedFileTypesRequiredFileTypeDefaultFilePath(
    const QString &title, const QStringList &allowedFileTypes, const QString &requiredFileType,
    const QString &defaultFilePath)
{
    QString directory;
    QString suggestedName;
    if (!defaultFilePath.isEmpty()) {
        const QFileInfo info(defaultFilePath);
        suggestedName = info.fileName();
        // A bare name has no folder; absolutePath() would give the current working directory
        // instead.
        if (defaultFilePath.contains(QLatin1Char('/')))
            directory = info.absolutePath();
    }
    QString path = TGModal::saveFilePath(title, suggestedName, allowedFileTypes, directory);
    if (path.isEmpty())
        return QString();
    // With "txt" required, "notes.TXT" stays as it is and "notes.md" becomes "notes.md.txt".
    // requiredFileType must come without a dot.
    if (!requiredFileType.isEmpty() && QFileInfo(path).suffix().compare(requiredFileType, Qt::CaseInsensitive) != 0)
        path += QLatin1Char('.') + requiredFileType;
    return path;
}

// Copies from the present positions until read() gives 0, which is taken as the end, so source
// must be a device that gives 0 only there. A short write counts as a failure.
bool TGFileManager::copyStream(QIODevice &source, QIODevice &destination)
{
    char buffer[64 * 1024];
    for (;;) {
        const qint64 read = source.read(buffer, sizeof buffer);
        if (read < 0)
            return false;
        if (read == 0)
            return true;
        if (destination.write(buffer, read) != read)
            return false;
    }
}

// flush() hands Qt's buffer to the system and fsync() then asks for it to reach the disk; the
// other order would miss buffered bytes. The file must be open.
bool TGFileManager::syncFile(QFile &file)
{
    return file.flush() && ::fsync(file.handle()) == 0;
}

// Writes into the destination itself, so its old contents are gone as soon as it is opened. True
// means that the new contents have also been synced.
bool TGFileManager::copyFileDurably(const QString &from, const QString &to, QString *error)
{
    QFile source(from);
    QFile destination(to);
    if (!source.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("\"%1\" could not be read: %2").arg(from, source.errorString()));
        return false;
    }
    if (!destination.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        setError(error, QStringLiteral("\"%1\" could not be written: %2").arg(to, destination.errorString()));
        return false;
    }
    if (!copyStream(source, destination)) {
        // Whichever side failed holds the reason.
        const QString reason
            = source.error() != QFileDevice::NoError ? source.errorString() : destination.errorString();
        setError(error, QStringLiteral("\"%1\" could not be copied to \"%2\": %3").arg(from, to, reason));
        return false;
    }
    if (!syncFile(destination)) {
        // A failed fsync() leaves no error in the QFile, so the reason then comes from errno.
        const QString reason = destination.error() != QFileDevice::NoError
            ? destination.errorString()
            : QString::fromStdString(std::error_code(errno, std::generic_category()).message());
        setError(error, QStringLiteral("\"%1\" could not be written: %2").arg(to, reason));
        return false;
    }
    return true;
}

// QSaveFile writes to a temporary file and renames it on commit(), so the old file stays whole
// until the new one is complete, and a failed copy leaves it untouched.
bool TGFileManager::copyFileReplacingAtomically(const QString &from, const QString &to, QString *error)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("Could not open \"%1\": %2").arg(from, source.errorString()));
        return false;
    }
    QSaveFile destination(to);
    if (!destination.open(QIODevice::WriteOnly)) {
        setError(error, QStringLiteral("Could not write \"%1\": %2").arg(to, destination.errorString()));
        return false;
    }
    if (!copyStream(source, destination)) {
        setError(error,
            QStringLiteral("Could not copy \"%1\" to \"%2\": %3")
                .arg(from, to,
                    source.error() != QFileDevice::NoError ? source.errorString() : destination.errorString()));
        destination.cancelWriting();
        return false;
    }
    if (!destination.commit()) {
        setError(error, QStringLiteral("Could not write \"%1\": %2").arg(to, destination.errorString()));
        return false;
    }
    return true;
}

// An empty file gives an empty QByteArray, not nullopt. A file of exactly maximumSize bytes is
// accepted.
std::optional<QByteArray> TGFileManager::contentsOfFileAtPathWithMaximumSize(
    const QString &path, qint64 maximumSize, QString *error)
{
    const auto tooLarge = [&] {
        setError(error,
            QStringLiteral("\"%1\" is too large to be a document: it holds more than %2 bytes.")
                .arg(path)
                .arg(maximumSize));
        qCWarning(lcToolbelt) << "Refused to read" << path << "(larger than" << maximumSize << "bytes)";
        return std::nullopt;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("Could not open \"%1\": %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    if (file.size() > maximumSize)
        return tooLarge();
    // Read in blocks, so that a file that has grown since is still held to the limit.
    QByteArray data;
    // Comes after the size check, so a huge file cannot demand a huge buffer.
    data.reserve(qsizetype(file.size()));
    char buffer[64 * 1024];
    for (;;) {
        const qint64 count = file.read(buffer, sizeof buffer);
        if (count < 0) {
            setError(error, QStringLiteral("Could not read \"%1\": %2").arg(path, file.errorString()));
            return std::nullopt;
        }
        if (count == 0)
            break;
        // With a limit of 100000, blocks of 65536 and 34464 bytes fit; one byte more is refused
        // before it is appended.
        if (data.size() + count > maximumSize)
            return tooLarge();
        data.append(buffer, qsizetype(count));
    }
    return data;
}

// Entries are named relative to the folder, without its own name; zipFilesAtPathsToFile() puts a
// folder's name in front.
bool TGFileManager::zipDirectoryAtPathToFile(const QString &directoryPath, const QString &zipPath, QString *error)
{
    const QFileInfo directory(directoryPath);
    if (!directory.isDir()) {
        setError(error, QStringLiteral("The folder \"%1\" does not exist.").arg(directoryPath));
        return false;
    }
    ZipArchive archive = createArchive(zipPath, error);
    if (!archive)
        return false;
    if (!addDirectoryContents(
            archive.get(), directory.absoluteFilePath(), QString(), QFileInfo(zipPath).absoluteFilePath(), error))
        return false;
    return closeArchive(std::move(archive), zipPath, error);
}

bool TGFileManager::zipFilesAtPathsToFile(const QStringList &paths, const QString &zipPath, QString *error)
{
    ZipArchive archive = createArchive(zipPath, error);
    if (!archive)
        return false;
    QSet<QString> names;
    const QString excluded = QFileInfo(zipPath).absoluteFilePath();
    for (const QString &path : paths) {
        const QFileInfo info(path);
        // Comes before exists(), which follows links, so a dangling link is skipped rather than
        // reported as missing.
        if (info.isSymLink()) {
            qCWarning(lcToolbelt) << "Left the symbolic link" << path << "out of the archive";
            continue;
        }
        if (!info.exists()) {
            setError(error, QStringLiteral("The file \"%1\" does not exist.").arg(path));
            return false;
        }
        const QString name = info.fileName();
        // Files from different folders land side by side: "/a/x.txt" and "/b/x.txt" would both be
        // "x.txt", and the second would replace the first entry.
        if (names.contains(name)) {
            setError(error, QStringLiteral("Two of the files to archive are named \"%1\".").arg(name));
            return false;
        }
        names.insert(name);
        if (info.isDir()) {
            if (!addDirectoryEntry(archive.get(), name + QLatin1Char('/'), error)
                || !addDirectoryContents(
                    archive.get(), info.absoluteFilePath(), name + QLatin1Char('/'), excluded, error))
                return false;
        } else if (!addFile(archive.get(), info.absoluteFilePath(), name, error)) {
            return false;
        }
    }
    return closeArchive(std::move(archive), zipPath, error);
}

bool TGFileManager::unzipFileAtPathToDirectory(const QString &zipPath, const QString &directoryPath, QString *error)
{
    return unzipFileAtPathToDirectoryWithLimits(zipPath, directoryPath, UnzipLimits(), error);
}

bool TGFileManager::unzipFileAtPathToDirectoryWithLimits(
    const QString &zipPath, const QString &directoryPath, const UnzipLimits &limits, QString *error)
{
    int code = 0;
    ZipArchive archive(zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &code));
    if (!archive) {
        setError(error, QStringLiteral("The archive \"%1\" could not be opened: %2").arg(zipPath, zipErrorText(code)));
        qCWarning(lcToolbelt) << "Could not open the archive" << zipPath;
        return false;
    }
    const auto refuse = [&](const QString &reason) {
        setError(error, QStringLiteral("The archive \"%1\" was not extracted: %2.").arg(zipPath, reason));
        qCWarning(lcToolbelt).noquote() << QStringLiteral("Refused to extract \"%1\": %2").arg(zipPath, reason);
        return false;
    };

    // Check every entry, names and sizes, before writing anything.
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    QList<PlannedEntry> plan;
    QSet<QString> files;
    QSet<QString> folders;
    quint64 declaredTotal = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *rawName = zip_get_name(archive.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        const QString name = rawName ? QString::fromUtf8(rawName) : QString();
        zip_uint8_t opsys = ZIP_OPSYS_DEFAULT;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(archive.get(), zip_uint64_t(i), 0, &opsys, &attributes);
        PlannedEntry entry;
        entry.index = zip_uint64_t(i);
        QString refusal = refusalForEntry(name, opsys, attributes, &entry);
        // Folders hold no data, so only files count towards the sizes.
        if (refusal.isEmpty() && !entry.isDirectory)
            refusal = refusalForSize(archive.get(), limits, &entry, &declaredTotal);
        if (!refusal.isEmpty())
            return refuse(QStringLiteral("its entry \"%1\" is refused because %2").arg(name, refusal));
        // Tested after each entry rather than at the end, so the total cannot grow far past the
        // limit or wrap round.
        if (declaredTotal > quint64(limits.maximumTotalSize)) {
            return refuse(QStringLiteral("it expands to more than the %1 MB an archive may hold")
                              .arg(wholeMegabytes(quint64(limits.maximumTotalSize))));
        }
        if (entry.components.isEmpty())
            continue;
        // Parents count as folders even without entries of their own: "a/b/c.txt" adds "a" and
        // "a/b" to folders.
        for (qsizetype k = 1; k < entry.components.size(); ++k)
            folders.insert(entry.components.mid(0, k).join(QLatin1Char('/')));
        (entry.isDirectory ? folders : files).insert(entry.components.join(QLatin1Char('/')));
        plan.append(entry);
    }
    // Catches an archive with both a file "a" and an entry "a/b", which needs "a" to be a folder.
    for (const QString &file : std::as_const(files)) {
        if (folders.contains(file))
            return refuse(QStringLiteral("\"%1\" is both a file and a folder in it").arg(file));
    }

    // From here on an early return also destroys extraction, whose destructor rolls back what was
    // written.
    Extraction extraction(zipPath, files);
    if (!extraction.createRoot(directoryPath, error))
        return false;
    for (const PlannedEntry &entry : std::as_const(plan)) {
        if (!extraction.extractEntry(archive.get(), entry, error))
            return false;
    }
    return extraction.finish(error);
}

// Returns null unless the three files are present, so a partial engine folder counts as none.
QString TGFileManager::flashEngineDirectory()
{
    QString path = qEnvironmentVariable("TANAGER_FLASH_ENGINE_DIR");
    if (path.isEmpty())
        path = QCoreApplication::applicationDirPath() + QStringLiteral("/flash-engine");
    const QDir folder(path);
    for (const char *file : { "host.html", "host.js", "ruffle/ruffle.js" }) {
        if (!QFileInfo(folder.filePath(QLatin1String(file))).isFile())
            return QString();
    }
    return QDir::cleanPath(folder.absolutePath());
}

QString TGFileManager::flashEngineFlashPlayerVersion()
{
    // The engine answers the movies' version checks as this Flash Player does.
    return flashEngineDirectory().isNull() ? QString() : QStringLiteral("32.0.0");
}

// Compares the major number only: "32.0.0" gives 32, so a minimum of 32 passes and 33 does not.
// Without an engine the answer is false.
bool TGFileManager::flashPlayerPluginExistsWithMinVersion(int minimumMajorVersion)
{
    const QString version = flashEngineFlashPlayerVersion();
    return !version.isNull() && version.section(QLatin1Char('.'), 0, 0).toInt() >= minimumMajorVersion;
}

bool TGFileManager::canAccessFlashObjectsForTarget(const QString &)
{
    return false;
}

bool TGFileManager::grantAccessToFlashObjectsInDirectoryToTarget(const QString &, const QString &)
{
    return false;
}
