/*
 * Exercises the file helpers on temporary folders: where support, version and Flash engine files
 * are looked for, open and save dialogs, whole-file copies and reads with a size limit.
 * Environment variables redirect the folder lookups, and dialogs take answers queued before the
 * call, so no user is needed. A missing folder or version file and a cancelled dialog show as a
 * null string, which is distinct from an empty one.
 */
#include "Toolbelt/TGFileManager.h"

#include "Platform/TGModal.h"
#include "TGToolbeltTestPrinters.h"
#include "Testkit/TGScopedEnvironment.h"
#include "Testkit/TGTestFiles.h"
#include "Testkit/TGTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using TGTestFiles::readFile;
using TGTestFiles::writeFile;

TEST(TGFileManager, SupportFoldersLiveUnderTheTestsOwnHome)
{
    const QString support = TGFileManager::localTanagerSupportDirectory();
    EXPECT_EQ(support, QDir::cleanPath(qEnvironmentVariable("TANAGER_SUPPORT_DIR")));
    EXPECT_TRUE(support.startsWith(tgTestHomeDirectory()));
    EXPECT_TRUE(QFileInfo(support).isDir());
    EXPECT_TRUE(QFileInfo(TGFileManager::tdoDirectory()).isDir());
    EXPECT_TRUE(TGFileManager::tdoDirectory().startsWith(support + QLatin1Char('/')));
    EXPECT_TRUE(QFileInfo(TGFileManager::userTanagerDirectory()).isDir());
    EXPECT_TRUE(TGFileManager::userTanagerDirectory().startsWith(tgTestHomeDirectory()));

    // Without the variable the folder is "Tanager" in the generic data location.
    QTemporaryDir data;
    TGScopedEnvironment noSupport("TANAGER_SUPPORT_DIR", QByteArray());
    // On Linux, Qt's generic data location follows XDG_DATA_HOME, so the lookup lands in the
    // temporary folder and not in the user's own data.
    TGScopedEnvironment xdgData("XDG_DATA_HOME", QFile::encodeName(data.path()));
    EXPECT_EQ(TGFileManager::localTanagerSupportDirectory(), QDir::cleanPath(data.path() + QStringLiteral("/Tanager")));
    // The temporary folder started out empty, so asking for the path must also have created the
    // folder.
    EXPECT_TRUE(QFileInfo(data.path() + QStringLiteral("/Tanager")).isDir());
}

TEST(TGFileManager, SupportFilesFolderIsNullWhenAbsent)
{
    QTemporaryDir shipped;
    {
        // The inner block destroys this object before another one for the same variable is made
        // below.
        TGScopedEnvironment variable("TANAGER_SUPPORT_FILES_DIR", QFile::encodeName(shipped.path()));
        EXPECT_EQ(TGFileManager::supportFilesDirectory(), QDir::cleanPath(shipped.path()));
    }
    TGScopedEnvironment variable(
        "TANAGER_SUPPORT_FILES_DIR", QFile::encodeName(shipped.path() + QStringLiteral("/missing")));
    // Unlike the local support folder, this one is not created on demand; a path that does not
    // exist gives null.
    EXPECT_TRUE(TGFileManager::supportFilesDirectory().isNull());
}

TEST(TGFileManager, VersionFileTextOrNull)
{
    QTemporaryDir dir;
    EXPECT_TRUE(TGFileManager::stringValueOfVersionFileInDirectory(dir.path()).isNull());
    EXPECT_TRUE(TGFileManager::stringValueOfVersionFileInDirectory(QString()).isNull());
    EXPECT_EQ(QFileInfo(TGFileManager::versionPathInDirectory(dir.path())).absolutePath(), QDir::cleanPath(dir.path()));

    // The surrounding space and line break are trimmed, so " 4\n" reads as "4".
    writeFile(TGFileManager::versionPathInDirectory(dir.path()), " 4\n");
    EXPECT_EQ(TGFileManager::stringValueOfVersionFileInDirectory(dir.path()), QStringLiteral("4"));
    writeFile(TGFileManager::versionPathInDirectory(dir.path()), "");
    const QString empty = TGFileManager::stringValueOfVersionFileInDirectory(dir.path());
    // An empty version file gives an empty string that is not null, so a caller can tell it from a
    // folder without a version file.
    EXPECT_FALSE(empty.isNull());
    EXPECT_TRUE(empty.isEmpty());
}

TEST(TGFileManager, OpenAndSaveDialogsGoThroughTheModalLayer)
{
    // Each answer is queued just before the call that uses it. The requests are recorded in call
    // order, which the indexes at the end rely on.
    TGModal::queueAnswer(TGModalAnswer::chosenPaths({ QStringLiteral("/tmp/doc.pdf") }));
    EXPECT_EQ(TGFileManager::filePathFromOpenFileDialogWithTitleFileTypesCanChooseDirectories(
                  QStringLiteral("Browse For Document"), { QStringLiteral("pdf"), QStringLiteral("png") }, false),
        QStringLiteral("/tmp/doc.pdf"));
    TGModal::queueAnswer(TGModalAnswer::cancel());
    EXPECT_TRUE(TGFileManager::filePathFromOpenFileDialogWithTitleFileTypesCanChooseDirectoriesInitialPath(
        QStringLiteral("Open Tanager Dynamic Object"), { QStringLiteral("tdo") }, false, QStringLiteral("/tdo"))
                    .isNull());
    TGModal::queueAnswer(TGModalAnswer::chosenPaths({ QStringLiteral("/media") }));
    EXPECT_EQ(TGFileManager::filePathsFromOpenFileDialogWithTitleFileTypesCanChooseDirectories(
                  QStringLiteral("Where would you like to save media files?"), {}, true),
        QStringList { QStringLiteral("/media") });
    // The chosen path has no extension, so the required type is appended: "/out/Unit 4" becomes
    // "/out/Unit 4.tgp".
    TGModal::queueAnswer(TGModalAnswer::chosenPaths({ QStringLiteral("/out/Unit 4") }));
    EXPECT_EQ(TGFileManager::filePathFromSaveFileDialogWithTitleAllowedFileTypesRequiredFileTypeDefaultFilePath(
                  QStringLiteral("Export Activity"), { QStringLiteral("tgp") }, QStringLiteral("tgp"),
                  QStringLiteral("Unit 4")),
        QStringLiteral("/out/Unit 4.tgp"));
    // The extension is compared without regard to case, so ".TGP" already satisfies "tgp" and the
    // path comes back as chosen, not as "Unit 4.TGP.tgp".
    TGModal::queueAnswer(TGModalAnswer::chosenPaths({ QStringLiteral("/out/Unit 4.TGP") }));
    EXPECT_EQ(TGFileManager::filePathFromSaveFileDialogWithTitleAllowedFileTypesRequiredFileTypeDefaultFilePath(
                  QStringLiteral("Export Activity"), {}, QStringLiteral("tgp"), QString()),
        QStringLiteral("/out/Unit 4.TGP"));

    const QList<TGModalRequest> requests = TGModal::presentedRequests();
    // This has to stop the test on a mismatch, because the checks below index into the list.
    ASSERT_EQ(requests.size(), 5);
    EXPECT_EQ(requests[0].kind, TGModalKind::OpenFile);
    EXPECT_EQ(requests[0].title, QStringLiteral("Browse For Document"));
    EXPECT_EQ(requests[0].fileTypes, (QStringList { QStringLiteral("pdf"), QStringLiteral("png") }));
    EXPECT_FALSE(requests[0].canChooseDirectories);
    EXPECT_EQ(requests[1].directory, QStringLiteral("/tdo"));
    EXPECT_TRUE(requests[2].canChooseDirectories);
    EXPECT_EQ(requests[3].kind, TGModalKind::SaveFile);
    EXPECT_EQ(requests[3].defaultText, QStringLiteral("Unit 4"));
}

TEST(TGFileManager, FilesAreCopiedWholeOverWhatWasThere)
{
    using Copy = std::function<bool(const QString &, const QString &)>;
    const struct
    {
        const char *what;
        Copy copy;
    } copies[] = {
        { "durably", [](const QString &from, const QString &to) { return TGFileManager::copyFileDurably(from, to); } },
        { "atomically",
            [](const QString &from, const QString &to) {
                // The lambda is needed because the function has an optional error argument, and
                // std::function cannot supply default arguments.
                return TGFileManager::copyFileReplacingAtomically(from, to);
            } },
    };
    // Larger than one block of the copy, so the loop runs more than once.
    QByteArray content;
    // A period of 251 does not line up with blocks sized in powers of two, so a block that is
    // repeated, dropped or misplaced changes the content. Byte 0 is 0, for example, while byte
    // 65536 is 25.
    for (int i = 0; i < 200000; ++i)
        content.append(char(i % 251));
    for (const auto &testCase : copies) {
        SCOPED_TRACE(testCase.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString source = dir.filePath(QStringLiteral("source.bin"));
        const QString copy = dir.filePath(QStringLiteral("copy.bin"));
        writeFile(source, content);
        writeFile(copy, QByteArray(300000, 'x')); // longer than the source: must not show through

        ASSERT_TRUE(testCase.copy(source, copy));
        EXPECT_EQ(readFile(copy), content);

        const QString empty = dir.filePath(QStringLiteral("empty.bin"));
        writeFile(empty, QByteArray());
        // An empty source is a successful copy of zero bytes; reading nothing must not be taken
        // for a read error.
        EXPECT_TRUE(testCase.copy(empty, dir.filePath(QStringLiteral("empty copy.bin"))));
        EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("empty copy.bin"))).size(), 0);

        // Only the return value is checked for these failures. Whether the old copy survives is
        // checked after the loop, for the atomic copy alone.
        EXPECT_FALSE(testCase.copy(dir.filePath(QStringLiteral("missing")), copy));
        EXPECT_FALSE(testCase.copy(source, dir.filePath(QStringLiteral("no folder/copy.bin"))));
        EXPECT_FALSE(testCase.copy(source, dir.path())); // a folder is no file to write
    }

    // An atomic copy that fails leaves the file it would have replaced whole, and no part file.
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.bin"));
    const QString copy = dir.filePath(QStringLiteral("copy.bin"));
    writeFile(source, content);
    writeFile(copy, "kept");
    QString error;
    EXPECT_FALSE(TGFileManager::copyFileReplacingAtomically(dir.filePath(QStringLiteral("missing")), copy, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("missing")));
    EXPECT_FALSE(TGFileManager::copyFileReplacingAtomically(dir.path(), copy, &error)); // a folder reads as no file
    EXPECT_EQ(readFile(copy), QByteArray("kept"));
    // Only source.bin and copy.bin may remain. Hidden files are listed too, so a leftover part
    // file whose name starts with a dot would be counted.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST(TGFileManager, DocumentsLargerThanTheLimitAreRefusedUnread)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("document.xml"));
    const qint64 limit = 100000;
    // The limit is inclusive: 100000 bytes are read and 100001 are refused. An empty file gives an
    // optional that holds empty data, not an empty optional.
    const struct
    {
        qint64 size;
        bool read;
    } cases[] = { { 0, true }, { 10, true }, { limit, true }, { limit + 1, false } };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.size);
        writeFile(path, QByteArray(testCase.size, 'a'));
        QString error;
        const std::optional<QByteArray> data = TGFileManager::contentsOfFileAtPathWithMaximumSize(path, limit, &error);
        ASSERT_EQ(data.has_value(), testCase.read);
        if (data)
            EXPECT_EQ(data->size(), testCase.size);
        else
            EXPECT_TRUE(error.contains(QStringLiteral("too large"))) << error.toStdString();
    }

    // A document far beyond the suite's limit (sparse on the disk, so the test stays small) is
    // refused, though its start alone would parse.
    QFile huge(path);
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly | QIODevice::Truncate));
    huge.write("<Template ID=\"huge\"/>");
    // The product is computed as int and comes to 314572800, which fits; a factor of 2048 in place
    // of 300 would overflow before the conversion to qint64.
    ASSERT_TRUE(huge.resize(300 * 1024 * 1024));
    huge.close();
    // The capture has to exist before the call below, as it is there to catch the refusal that
    // call logs.
    TGLogCapture log;
    QString error;
    EXPECT_FALSE(
        TGFileManager::contentsOfFileAtPathWithMaximumSize(path, TGFileManager::MaximumDocumentFileSize, &error));
    EXPECT_TRUE(error.contains(path));
    EXPECT_TRUE(log.contains(QStringLiteral("Refused to read")));

    EXPECT_FALSE(
        TGFileManager::contentsOfFileAtPathWithMaximumSize(dir.filePath(QStringLiteral("missing")), limit, &error));
    // A file that cannot be opened gets its own message, which must replace the one left in error
    // by the refusal above.
    EXPECT_TRUE(error.contains(QStringLiteral("Could not open")));
}

TEST(TGFileManager, FlashIsInstalledExactlyWhenTheEngineFilesAreThere)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TGScopedEnvironment engine("TANAGER_FLASH_ENGINE_DIR", QFile::encodeName(dir.path()));
    // An existing folder is not enough: while it lacks the engine files the directory is null, and
    // even a low minimum version is refused.
    EXPECT_TRUE(TGFileManager::flashEngineDirectory().isNull());
    EXPECT_FALSE(TGFileManager::flashPlayerPluginExistsWithMinVersion(8));

    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("ruffle")));
    // These are two of the three files needed, so the engine still counts as absent until
    // ruffle/ruffle.js is written below.
    for (const char *file : { "host.html", "host.js" })
        writeFile(dir.filePath(QLatin1String(file)), "x");
    EXPECT_TRUE(TGFileManager::flashEngineDirectory().isNull()); // the engine itself is missing
    writeFile(dir.filePath(QStringLiteral("ruffle/ruffle.js")), "x");
    // The expected path is canonical, with symbolic links resolved, so the test also holds where
    // the temporary folder is reached through a link.
    EXPECT_EQ(TGFileManager::flashEngineDirectory(), QDir(dir.path()).canonicalPath());
    EXPECT_EQ(TGFileManager::flashEngineFlashPlayerVersion(), QStringLiteral("32.0.0"));
    // The major version is compared as a number, so 32 satisfies a minimum of 8 but not 33.
    // Compared as text, "32" would sort before "8".
    EXPECT_TRUE(TGFileManager::flashPlayerPluginExistsWithMinVersion(8));
    EXPECT_FALSE(TGFileManager::flashPlayerPluginExistsWithMinVersion(33));
    // No trust settings to grant.
    EXPECT_FALSE(TGFileManager::canAccessFlashObjectsForTarget(QStringLiteral("Draftboard")));
    EXPECT_FALSE(TGFileManager::grantAccessToFlashObjectsInDirectoryToTarget(
        TGFileManager::localTanagerSupportDirectory(), QStringLiteral("Tanager Relay")));
}
