#pragma once

#include <QString>
#include <QStringList>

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
    // false, with the destination perhaps partly written, when a step fails.
    static bool copyStream(QIODevice &source, QIODevice &destination);
    static bool syncFile(QFile &file);
    static bool copyFileDurably(const QString &from, const QString &to);

    // Zip archives. A folder is archived with its contents at the archive's top level; a list of
    // paths puts each file or folder at the top level under its own name. Symbolic links are
    // left out (they could reach outside what was asked for). The archive is written to a
    // temporary file and moved into place, so a failure leaves any older archive as it was.
    static bool zipDirectoryAtPathToFile(
        const QString &directoryPath, const QString &zipPath, QString *error = nullptr);
    static bool zipFilesAtPathsToFile(const QStringList &paths, const QString &zipPath, QString *error = nullptr);
    // Extracts every entry inside directoryPath (created when missing). Names written with "\"
    // (archives made on Windows) extract into folders. The archive is checked before anything is
    // written: an entry with an absolute name, a drive letter, a ".." component, control
    // characters, or that is a symbolic link or other special file makes the whole extraction
    // fail with nothing written. Existing symbolic links in the target are never followed.
    static bool unzipFileAtPathToDirectory(
        const QString &zipPath, const QString &directoryPath, QString *error = nullptr);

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
