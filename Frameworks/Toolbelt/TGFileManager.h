#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class QFile;
class QIODevice;

// The suite's folders on disk and the file operations every application shares. Folders are
// created on demand (with the user's umask); a failure to create one is logged and the path is
// still answered, so the caller's own file operation reports the problem.
class TGFileManager
{
public:
    // $TANAGER_SUPPORT_DIR when set, else a "Tanager" folder under the generic data location.
    // Parent of "Styles", "Templates" and "Symbols".
    static QString localTanagerSupportDirectory();
    // The support files shipped with the suite (default template and style packages):
    // $TANAGER_SUPPORT_FILES_DIR when set, else "share/tanager/Support Files" beside the
    // program's folder. Null when that folder does not exist.
    static QString supportFilesDirectory();
    // The folder of dynamic objects and their configuration files ("Dynamic Objects" in the
    // support folder).
    static QString tdoDirectory();
    // The user's own folder of the suite: "Tanager" in the documents location.
    static QString userTanagerDirectory();

    // Version files: one small text file ("version.txt") per folder, holding an integer.
    static QString versionPathInDirectory(const QString &directory);
    // The file's text without surrounding white space; null when there is no readable file.
    static QString stringValueOfVersionFileInDirectory(const QString &directory);

    // Open and save dialogs, through the modal layer. File types are extensions without a dot;
    // an empty list allows every file. Null (or empty lists) when cancelled.
    static QString filePathFromOpenFileDialogWithTitleFileTypesCanChooseDirectories(
        const QString &title, const QStringList &fileTypes, bool canChooseDirectories);
    static QString filePathFromOpenFileDialogWithTitleFileTypesCanChooseDirectoriesInitialPath(
        const QString &title, const QStringList &fileTypes, bool canChooseDirectories, const QString &initialPath);
    static QStringList filePathsFromOpenFileDialogWithTitleFileTypesCanChooseDirectories(
        const QString &title, const QStringList &fileTypes, bool canChooseDirectories);
    // requiredFileType (an extension without a dot, or empty) is appended when the chosen name
    // lacks it; defaultFilePath gives the starting folder and the suggested name.
    static QString filePathFromSaveFileDialogWithTitleAllowedFileTypesRequiredFileTypeDefaultFilePath(
        const QString &title, const QStringList &allowedFileTypes, const QString &requiredFileType,
        const QString &defaultFilePath);

    // Copying. copyStream copies what is left of an open source into an open destination;
    // false when a read or a write fails. syncFile writes out the file's buffers and has the
    // system put them on the disk (fsync), so a file renamed into place afterwards survives a
    // power cut. copyFileDurably does both for two paths, replacing any file at the destination;
    // false, with the destination perhaps partly written and the system's reason in error, when a
    // step fails.
    static bool copyStream(QIODevice &source, QIODevice &destination);
    static bool syncFile(QFile &file);
    static bool copyFileDurably(const QString &from, const QString &to, QString *error = nullptr);
    // Copies the file through a fixed buffer into a new file that replaces the destination only
    // once it is complete, so an existing file is never left half written. False, with the
    // reason in *error, when a step fails.
    static bool copyFileReplacingAtomically(const QString &from, const QString &to, QString *error = nullptr);

    // Documents of the suite (activities, styles, templates) are read whole and parsed into a tree
    // several times their size; none comes near this size, so a larger file is refused unread.
    static constexpr qint64 MaximumDocumentFileSize = 64 * 1024 * 1024;
    // The whole file when it holds at most maximumSize bytes. Its size is checked before anything
    // is read, and the reading stops should it have grown since. nullopt, with the reason in
    // *error, for a missing, unreadable or larger file.
    static std::optional<QByteArray> contentsOfFileAtPathWithMaximumSize(
        const QString &path, qint64 maximumSize, QString *error = nullptr);

    // Zip archives. A folder is archived with its contents at the archive's top level; a list of
    // paths puts each file or folder at the top level under its own name. Symbolic links are
    // left out (they could reach outside what was asked for). The archive is written to a
    // temporary file and moved into place, so a failure leaves any older archive as it was.
    static bool zipDirectoryAtPathToFile(
        const QString &directoryPath, const QString &zipPath, QString *error = nullptr);
    static bool zipFilesAtPathsToFile(const QStringList &paths, const QString &zipPath, QString *error = nullptr);
    // What an extraction may write. The suite's packages (styles, templates, activities and media
    // with their movies) stay well below these; an archive that expands beyond them is refused.
    static constexpr qint64 MaximumUnzippedEntrySize = 200 * 1024 * 1024;
    static constexpr qint64 MaximumUnzippedTotalSize = 500 * 1024 * 1024;
    struct UnzipLimits
    {
        qint64 maximumEntrySize = MaximumUnzippedEntrySize;
        qint64 maximumTotalSize = MaximumUnzippedTotalSize;
    };
    // Extracts every entry inside directoryPath (created when missing). Names written with "\"
    // (archives made on Windows) extract into folders. The archive is checked before anything is
    // written: an entry with an absolute name, a drive letter, a ".." component, control
    // characters, or that is a symbolic link or other special file, and sizes declared beyond the
    // limits, make the whole extraction fail with nothing written. An entry whose data turns out
    // longer than declared, or any other failure while extracting, removes what this extraction
    // wrote (files it would have replaced stay as they were). Existing symbolic links in the
    // target are never followed.
    static bool unzipFileAtPathToDirectory(
        const QString &zipPath, const QString &directoryPath, QString *error = nullptr);
    // The same within other limits.
    static bool unzipFileAtPathToDirectoryWithLimits(
        const QString &zipPath, const QString &directoryPath, const UnzipLimits &limits, QString *error = nullptr);

    // The online service's addresses, by element name ("ClientAPIURL", "LoginURL", ...), from the
    // suite's online configuration file: "OnlineConfiguration.xml" in the support folder, a root
    // element whose children each hold one address. Null when the file or the element is missing
    // or empty. (TGFileManagerOnline.cpp)
    static QString onlineConfigurationFilePath();
    static QString URLStringFromMeridianConfigFileForElementNamed(const QString &elementName);

    // The Flash engine's files (the page that hosts the engine, and the engine itself):
    // $TANAGER_FLASH_ENGINE_DIR when set, else "flash-engine" beside the program. Null when that
    // folder does not hold them.
    static QString flashEngineDirectory();
    // The Flash Player version the engine stands in for ("32.0.0"); null without the engine.
    static QString flashEngineFlashPlayerVersion();
    // Flash plays through the engine: "installed" with its version when its files are there.
    // Trust settings are a plug-in matter the engine doesn't have: none is granted.
    static bool flashPlayerPluginExistsWithMinVersion(int minimumMajorVersion);
    static bool canAccessFlashObjectsForTarget(const QString &target);
    static bool grantAccessToFlashObjectsInDirectoryToTarget(const QString &directory, const QString &target);
};
