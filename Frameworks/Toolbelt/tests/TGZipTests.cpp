/*
 * Runs TGFileManager's zipping and unzipping on real archives inside temporary folders. Round
 * trips start from archives that TGFileManager makes; the refusal tests build theirs with libzip
 * directly, so that they can hold names, links and sizes an ordinary packer would not write. After
 * extraction the tests mostly compare the whole sorted listing of a folder, so an extra path fails
 * a test as surely as a missing one. The helpers use ASSERT macros, which return from the helper
 * alone: a failure there is recorded, but the calling test runs on.
 */
#include "Toolbelt/TGFileManager.h"

#include "TGToolbeltTestPrinters.h"
#include "Testkit/TGTestFiles.h"
#include "Testkit/TGTestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zip.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace {

// The kind comes last and defaults to File, so a plain file needs just a name and content in
// braces. For a SymbolicLink the content is the path the link points to; for a Folder it is
// ignored.
struct Entry
{
    QByteArray name;
    QByteArray content;
    enum Kind { File, Folder, SymbolicLink } kind = File;
};

// Builds an archive exactly as given, names and all, the way a hostile package would hold them.
void makeArchive(const QString &path, const QList<Entry> &entries)
{
    int code = 0;
    // ZIP_TRUNCATE drops whatever the path held before, which lets a test build one archive after
    // another under the same name.
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(archive, nullptr);
    for (const Entry &entry : entries) {
        zip_int64_t index = -1;
        if (entry.kind == Entry::Folder) {
            index = zip_dir_add(archive, entry.name.constData(), ZIP_FL_ENC_RAW);
        } else {
            // The final 0 tells libzip not to free the buffer. It reads the bytes only in
            // zip_close, so the entries must stay alive and unchanged until then.
            zip_source_t *source
                = zip_source_buffer(archive, entry.content.constData(), zip_uint64_t(entry.content.size()), 0);
            ASSERT_NE(source, nullptr);
            index = zip_file_add(archive, entry.name.constData(), source, ZIP_FL_ENC_RAW);
        }
        ASSERT_GE(index, 0) << entry.name.constData() << ": " << zip_strerror(archive);
        if (entry.kind == Entry::SymbolicLink) {
            // With ZIP_OPSYS_UNIX the upper 16 bits of the attributes hold the Unix file mode.
            // S_IFLNK | 0777 is 0xA1FF, stored as 0xA1FF0000; without it the entry would be a
            // plain file holding a path.
            ASSERT_EQ(zip_file_set_external_attributes(
                          archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16),
                0);
        }
    }
    // Nothing reaches the disk before this call, so errors in reading the sources or writing the
    // file show up here.
    ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);
}

using TGTestFiles::readFile;
using TGTestFiles::writeFile;

// A source of that many zero bytes, made as it is read: the data of a zip bomb without holding it.
zip_int64_t zeros(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto *left = static_cast<std::pair<zip_uint64_t, zip_uint64_t> *>(state); // size, position
    switch (command) {
    case ZIP_SOURCE_OPEN:
        // Opening rewinds, so the source can be read from the start more than once.
        left->second = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        // Never hands out more than is left. With a size of 10 and requests of 4, the reads return
        // 4, 4, 2 and then 0, which libzip takes as the end of the data.
        const zip_uint64_t count = std::min(length, left->first - left->second);
        std::memset(data, 0, count);
        left->second += count;
        return zip_int64_t(count);
    }
    case ZIP_SOURCE_STAT: {
        auto *status = static_cast<zip_stat_t *>(data);
        zip_stat_init(status);
        status->size = left->first;
        // Marks the size as the one field that is filled in; libzip ignores fields without their
        // flag.
        status->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return 2 * sizeof(int);
    // There is nothing to release, because the state belongs to the caller.
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // The list of commands has no fixed length, so -1 has to end it. Seeking is not offered,
        // so the data is read from front to back.
        return zip_source_make_command_bitmap(
            ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        return -1;
    }
}

// An archive of small named files and, after them, entries of that many zeros each, compressed as
// hard as deflate can.
void makeCompressibleArchive(
    const QString &path, const QList<Entry> &files, const QList<std::pair<QByteArray, zip_uint64_t>> &zeroEntries)
{
    // This archive is written and closed first, then opened again without ZIP_TRUNCATE, so the
    // zero entries land behind the small files.
    makeArchive(path, files);
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), 0, &code);
    ASSERT_NE(archive, nullptr);
    std::vector<std::pair<zip_uint64_t, zip_uint64_t>> states;
    // libzip keeps a pointer to each state until zip_close. Without this reservation a growing
    // vector would move its elements and leave the earlier pointers dangling.
    states.reserve(zeroEntries.size());
    for (const auto &entry : zeroEntries) {
        states.emplace_back(entry.second, 0);
        zip_source_t *source = zip_source_function(archive, zeros, &states.back());
        ASSERT_NE(source, nullptr);
        const zip_int64_t index = zip_file_add(archive, entry.first.constData(), source, ZIP_FL_ENC_RAW);
        ASSERT_GE(index, 0) << zip_strerror(archive);
        ASSERT_EQ(zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 9), 0);
    }
    // The zeros are produced and compressed during this call, so the states must still exist here.
    ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);
}

// Starts at the highest byte and shifts down to the lowest: the bytes 50 4B 01 02 give 0x02014B50.
// The cast to quint8 matters because a signed char of 0x80 or more would spread its sign over the
// upper bits.
quint32 littleEndian32(const QByteArray &bytes, qsizetype at)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(bytes.at(at + i));
    return value;
}

// The bytes 34 12 give 0x1234. All of the bytes read must lie inside the array.
quint16 littleEndian16(const QByteArray &bytes, qsizetype at)
{
    return quint16(quint8(bytes.at(at)) | (quint8(bytes.at(at + 1)) << 8));
}

// Overwrites four bytes in place, lowest first. The array keeps its length, so offsets stored
// elsewhere in the archive stay right.
void putLittleEndian32(QByteArray &bytes, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xff);
}

// Rewrites the uncompressed size that the archive's headers (central and local) declare for the
// named entry, the way a crafted archive lies about what it holds.
void declareUncompressedSize(const QString &path, const QByteArray &name, quint32 size)
{
    QByteArray bytes = readFile(path);
    // The record that ends a zip archive comes after everything else, so the search runs from the
    // back; the same four bytes could also turn up by chance in compressed data.
    const qsizetype end = bytes.lastIndexOf(QByteArray("PK\x05\x06", 4));
    ASSERT_GE(end, 0);
    // The end record holds the number of entries at offset 10 and the start of the central
    // directory at offset 16.
    const quint16 entries = littleEndian16(bytes, end + 10);
    qsizetype at = qsizetype(littleEndian32(bytes, end + 16));
    bool found = false;
    for (quint16 i = 0; i < entries; ++i) {
        // Checks for the signature of a central header, so a wrong step stops here instead of
        // patching unrelated bytes.
        ASSERT_EQ(littleEndian32(bytes, at), 0x02014b50u);
        const quint16 nameLength = littleEndian16(bytes, at + 28);
        // A central header is 46 fixed bytes followed by the name, the extra field and the
        // comment. For "Media/liar.bin" with neither of the last two, the next header starts 46 +
        // 14 = 60 bytes on.
        const qsizetype next = at + 46 + nameLength + littleEndian16(bytes, at + 30) + littleEndian16(bytes, at + 32);
        if (bytes.mid(at + 46, nameLength) == name) {
            // The central header points to the entry's local header, where the size sits at offset
            // 22 instead of 24. Both are changed so that the two agree; the compressed data and
            // its checksum stay as they were.
            const qsizetype local = qsizetype(littleEndian32(bytes, at + 42));
            ASSERT_EQ(littleEndian32(bytes, local), 0x04034b50u);
            putLittleEndian32(bytes, at + 24, size);
            putLittleEndian32(bytes, local + 22, size);
            found = true;
        }
        at = next;
    }
    // A misspelt name would otherwise leave the archive unchanged, and the test would run on an
    // honest one.
    ASSERT_TRUE(found) << name.constData();
    writeFile(path, bytes);
}

// Every path below root (symbolic links not followed), relative, sorted; folders end in "/".
QStringList tree(const QString &root)
{
    QStringList paths;
    // Hidden brings in dot files, and System brings in links whose target does not exist. Without
    // them such leftovers would go unnoticed.
    QDirIterator it(
        root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        // isDir() follows links, so a link to a folder needs the second check to be listed without
        // a slash.
        paths << QDir(root).relativeFilePath(path)
                + (info.isDir() && !info.isSymLink() ? QStringLiteral("/") : QString());
    }
    // The order is by character code, with capitals before small letters: "Thumbnails/" comes
    // before "one.lyt". Expected lists must be written in that order.
    paths.sort();
    return paths;
}

// As 7 and 256 share no factor, every 256 bytes run through all byte values once, 16 times over.
// Zero bytes and line breaks are among them, so any treatment as text would show.
QByteArray binaryContent()
{
    QByteArray bytes;
    for (int i = 0; i < 4096; ++i)
        bytes.append(char(i * 7 % 256));
    return bytes;
}

} // namespace

TEST(TGZip, FolderRoundTripKeepsContentsAtTheTopLevel)
{
    QTemporaryDir work;
    const QString source = work.filePath(QStringLiteral("Package"));
    writeFile(source + QStringLiteral("/Categories.xml"), "<Categories/>");
    writeFile(source + QStringLiteral("/Styles/A.style"), "<Style ID=\"A\"/>");
    writeFile(source + QStringLiteral("/Media/b.png"), binaryContent());
    writeFile(source + QString::fromUtf8("/Media/Ünïcødé name.txt"), "text");
    writeFile(source + QStringLiteral("/.hidden"), "h");
    // No file stands for this folder, so it survives the round trip only if the archive has an
    // entry for the folder itself.
    QDir().mkpath(source + QStringLiteral("/Empty"));
    const QString outside = work.filePath(QStringLiteral("secret.txt"));
    writeFile(outside, "secret");
    // The link leads out of the packed folder; following it would put the text of secret.txt into
    // the archive.
    ASSERT_TRUE(QFile::link(outside, source + QStringLiteral("/Media/link.txt")));

    const QString zipPath = work.filePath(QStringLiteral("Package.tgs"));
    QString error;
    ASSERT_TRUE(TGFileManager::zipDirectoryAtPathToFile(source, zipPath, &error)) << error.toStdString();

    const QString target = work.filePath(QStringLiteral("temp folder"));
    ASSERT_TRUE(TGFileManager::unzipFileAtPathToDirectory(zipPath, target, &error)) << error.toStdString();
    // The paths start with the contents of "Package", not with the folder's own name.
    const QStringList expected { QStringLiteral(".hidden"), QStringLiteral("Categories.xml"), QStringLiteral("Empty/"),
        QStringLiteral("Media/"), QStringLiteral("Media/b.png"), QString::fromUtf8("Media/Ünïcødé name.txt"),
        QStringLiteral("Styles/"), QStringLiteral("Styles/A.style") };
    EXPECT_EQ(tree(target), expected); // the link stayed out
    EXPECT_EQ(readFile(target + QStringLiteral("/Media/b.png")), binaryContent());
    EXPECT_EQ(readFile(target + QStringLiteral("/Styles/A.style")), QByteArray("<Style ID=\"A\"/>"));
}

TEST(TGZip, ListOfPathsAndEmptyFolders)
{
    QTemporaryDir work;
    writeFile(work.filePath(QStringLiteral("one.lyt")), "1");
    writeFile(work.filePath(QStringLiteral("Thumbnails/one.jpg")), "jpg");
    const QString zipPath = work.filePath(QStringLiteral("out.zip"));
    QString error;
    // Here each path goes in under its own last name, so the Thumbnails folder itself appears in
    // the archive, unlike the folder given to zipDirectoryAtPathToFile.
    ASSERT_TRUE(TGFileManager::zipFilesAtPathsToFile(
        { work.filePath(QStringLiteral("one.lyt")), work.filePath(QStringLiteral("Thumbnails")) }, zipPath, &error))
        << error.toStdString();
    const QString target = work.filePath(QStringLiteral("x"));
    ASSERT_TRUE(TGFileManager::unzipFileAtPathToDirectory(zipPath, target, &error)) << error.toStdString();
    EXPECT_EQ(tree(target),
        (QStringList {
            QStringLiteral("Thumbnails/"), QStringLiteral("Thumbnails/one.jpg"), QStringLiteral("one.lyt") }));

    writeFile(work.filePath(QStringLiteral("other/one.lyt")), "2");
    // Both files would be stored as "one.lyt" at the top level, so the call has to fail and name
    // the clash. It aims at the archive made above, which must survive.
    EXPECT_FALSE(TGFileManager::zipFilesAtPathsToFile(
        { work.filePath(QStringLiteral("one.lyt")), work.filePath(QStringLiteral("other/one.lyt")) }, zipPath, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("one.lyt")));
    // The failed attempt left the earlier archive whole.
    const QString again = work.filePath(QStringLiteral("again"));
    EXPECT_TRUE(TGFileManager::unzipFileAtPathToDirectory(zipPath, again, &error)) << error.toStdString();
    EXPECT_EQ(tree(again).size(), 3);

    QDir().mkpath(work.filePath(QStringLiteral("empty")));
    const QString emptyZip = work.filePath(QStringLiteral("empty.zip"));
    // libzip by itself leaves no file behind for an archive without entries, so an empty folder is
    // a case of its own: it has to give an archive that can be opened again.
    ASSERT_TRUE(TGFileManager::zipDirectoryAtPathToFile(work.filePath(QStringLiteral("empty")), emptyZip, &error))
        << error.toStdString();
    EXPECT_TRUE(TGFileManager::unzipFileAtPathToDirectory(emptyZip, work.filePath(QStringLiteral("e")), &error))
        << error.toStdString();
    EXPECT_TRUE(tree(work.filePath(QStringLiteral("e"))).isEmpty());

    // A missing folder is an error and must not pass for an empty one.
    EXPECT_FALSE(TGFileManager::zipDirectoryAtPathToFile(work.filePath(QStringLiteral("missing")), emptyZip, &error));
}

TEST(TGZip, HostileEntriesAreRefusedAndNothingIsWritten)
{
    QTemporaryDir work;
    const QByteArray workPath = QFile::encodeName(work.path());
    // Each archive begins with a harmless entry. If extraction wrote files while still checking
    // names, good.txt would be left behind and the listing below would differ.
    const QList<QList<Entry>> archives = {
        { { "good.txt", "ok" }, { "../escaped.txt", "x" } },
        { { "good.txt", "ok" }, { "a/../../escaped.txt", "x" } },
        { { "good.txt", "ok" }, { "..\\escaped.txt", "x" } },
        { { "good.txt", "ok" }, { "a\\..\\..\\..\\escaped.txt", "x" } },
        { { "good.txt", "ok" }, { workPath + "/level1/absolute.txt", "x" } },
        { { "good.txt", "ok" }, { "\\\\server\\share\\escaped.txt", "x" } },
        { { "good.txt", "ok" }, { "C:\\escaped.txt", "x" } },
        { { "good.txt", "ok" }, { "C:escaped.txt", "x" } },
        { { "good.txt", "ok" }, { "link", workPath, Entry::SymbolicLink }, { "link/escaped.txt", "x" } },
        { { "good.txt", "ok" }, { "passwd", "/etc/passwd", Entry::SymbolicLink } },
        { { "good.txt", "ok" }, { "up", "..", Entry::SymbolicLink } },
        { { "good.txt", "ok" }, { "line\nbreak.txt", "x" } },
        { { "good.txt", "ok" }, { "tab\there.txt", "x" } },
        { { "good.txt", "ok" }, { "x", "file" }, { "x/y.txt", "inside a file" } },
    };
    // The target lies two folders deep so that escapes stay within the listed tree:
    // "../escaped.txt" would land in level2, and the name that climbs furthest, in level1.
    const QString level2 = work.filePath(QStringLiteral("level1/level2"));
    const QString target = level2 + QStringLiteral("/target");
    const QString zipPath = work.filePath(QStringLiteral("hostile.zip"));
    for (qsizetype i = 0; i < archives.size(); ++i) {
        SCOPED_TRACE(archives[i].last().name.constData());
        ASSERT_TRUE(QDir().mkpath(level2));
        makeArchive(zipPath, archives[i]);
        // The capture has to exist before the call whose messages it is to hold.
        TGLogCapture log;
        QString error;
        EXPECT_FALSE(TGFileManager::unzipFileAtPathToDirectory(zipPath, target, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(log.contains(QStringLiteral("Refused to extract")));
        // Not even the target folder may have been created.
        EXPECT_EQ(tree(work.path()),
            (QStringList {
                QStringLiteral("hostile.zip"), QStringLiteral("level1/"), QStringLiteral("level1/level2/") }));
        // Clears what a failed case may have left, so that it cannot make the next one fail too.
        QDir(work.filePath(QStringLiteral("level1"))).removeRecursively();
    }
}

TEST(TGZip, WindowsNamesBecomeFoldersAndLinksInTheTargetAreNotFollowed)
{
    QTemporaryDir work;
    const QString zipPath = work.filePath(QStringLiteral("windows.tgs"));
    // Backslashes count as folder separators, and a leading "./" is dropped.
    makeArchive(zipPath, { { "Styles\\A.style", "style" }, { "Media\\x.png", "png" }, { "./Categories.xml", "c" } });

    const QString target = work.filePath(QStringLiteral("target"));
    const QString outside = work.filePath(QStringLiteral("outside"));
    QDir().mkpath(target);
    QDir().mkpath(outside);
    // Writing Media/x.png through this link would put the file into the outside folder.
    ASSERT_TRUE(QFile::link(outside, target + QStringLiteral("/Media")));
    // This link points to a file that does not exist; opening it for writing would create c.xml
    // outside the target.
    ASSERT_TRUE(
        QFile::link(work.filePath(QStringLiteral("outside/c.xml")), target + QStringLiteral("/Categories.xml")));

    QString error;
    ASSERT_TRUE(TGFileManager::unzipFileAtPathToDirectory(zipPath, target, &error)) << error.toStdString();
    EXPECT_EQ(tree(target),
        (QStringList { QStringLiteral("Categories.xml"), QStringLiteral("Media/"), QStringLiteral("Media/x.png"),
            QStringLiteral("Styles/"), QStringLiteral("Styles/A.style") }));
    // The links must have given way to a real folder and a real file.
    EXPECT_FALSE(QFileInfo(target + QStringLiteral("/Media")).isSymLink());
    EXPECT_FALSE(QFileInfo(target + QStringLiteral("/Categories.xml")).isSymLink());
    EXPECT_EQ(readFile(target + QStringLiteral("/Styles/A.style")), QByteArray("style"));
    EXPECT_TRUE(tree(outside).isEmpty());
}

TEST(TGZip, DamagedOrMissingArchivesFailClearly)
{
    QTemporaryDir work;
    const QString garbage = work.filePath(QStringLiteral("garbage.tgt"));
    writeFile(garbage, "this is not a zip archive at all");
    QString error;
    TGLogCapture log;
    EXPECT_FALSE(TGFileManager::unzipFileAtPathToDirectory(garbage, work.filePath(QStringLiteral("t")), &error));
    EXPECT_TRUE(error.contains(garbage));
    EXPECT_FALSE(TGFileManager::unzipFileAtPathToDirectory(
        work.filePath(QStringLiteral("missing.zip")), work.filePath(QStringLiteral("t")), &error));
    // Neither failure may leave the target folder behind.
    EXPECT_FALSE(QFileInfo::exists(work.filePath(QStringLiteral("t"))));

    // A valid archive cut short.
    QTemporaryDir source;
    writeFile(source.filePath(QStringLiteral("big.bin")), binaryContent().repeated(16));
    const QString whole = work.filePath(QStringLiteral("whole.zip"));
    ASSERT_TRUE(TGFileManager::zipDirectoryAtPathToFile(source.path(), whole, &error)) << error.toStdString();
    const QString cut = work.filePath(QStringLiteral("cut.zip"));
    // The index of a zip archive stands at its end, so the first half alone has lost the record
    // needed to find the entries.
    writeFile(cut, readFile(whole).left(readFile(whole).size() / 2));
    EXPECT_FALSE(TGFileManager::unzipFileAtPathToDirectory(cut, work.filePath(QStringLiteral("c")), &error));
}

TEST(TGZip, ArchivesThatExpandTooFarAreRefusedAndLeaveNothingBehind)
{
    constexpr zip_uint64_t MB = 1024 * 1024;
    const TGFileManager::UnzipLimits small { 8 * MB, 16 * MB };
    // These ordinary files come before the oversized entry, so there may already be output to undo
    // when the limit is hit. The name keep.txt is also used by the user's own file below.
    const QList<Entry> before { { "keep.txt", "from the archive" }, { "Media/first.png", binaryContent() } };
    const struct
    {
        const char *what;
        std::function<void(const QString &)> make;
        TGFileManager::UnzipLimits limits;
        const char *reason; // in the error
    } cases[] = {
        { "one entry beyond its limit",
            [&](const QString &path) {
                // 9 MB in one entry exceeds the 8 MB limit while staying below the 16 MB total.
                makeCompressibleArchive(path, before, { { "Media/bomb.bin", 9 * MB } });
            },
            small, "more than the 8 MB an entry may hold" },
        { "entries beyond the total",
            [&](const QString &path) {
                // Each entry is within 8 MB, and two make 12 MB; only the third, at 18 MB, passes
                // the total of 16.
                makeCompressibleArchive(
                    path, before, { { "Media/a.bin", 6 * MB }, { "Media/b.bin", 6 * MB }, { "Media/c.bin", 6 * MB } });
            },
            small, "more than the 16 MB an archive may hold" },
        { "a declared size beyond the suite's own limit",
            [&](const QString &path) {
                // The entry really holds 1024 bytes but declares 0xF0000000, which is 3840 MB, so
                // the declared size alone must lead to the refusal under the default limits.
                makeCompressibleArchive(path, before, { { "Media/huge.bin", 1024 } });
                declareUncompressedSize(path, "Media/huge.bin", 0xF0000000u);
            },
            TGFileManager::UnzipLimits(), "MB an entry may hold" },
        { "data longer than its header says",
            [&](const QString &path) {
                // The header claims 1000 bytes for 4 MB of data, so checking declared sizes cannot
                // catch it; the count has to be kept while the data is expanded.
                makeCompressibleArchive(path, before, { { "Media/liar.bin", 4 * MB }, { "Media/late.bin", 10 } });
                declareUncompressedSize(path, "Media/liar.bin", 1000);
            },
            TGFileManager::UnzipLimits(), "expands to more than the 1000 bytes it declares" },
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.what);
        QTemporaryDir work;
        const QString zipPath = work.filePath(QStringLiteral("package.zip"));
        testCase.make(zipPath);
        // Into a new folder: no folder of it stays.
        const QString fresh = work.filePath(QStringLiteral("level1/target"));
        TGLogCapture log;
        QString error;
        EXPECT_FALSE(TGFileManager::unzipFileAtPathToDirectoryWithLimits(zipPath, fresh, testCase.limits, &error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(testCase.reason))) << error.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("Refused to extract")));
        EXPECT_EQ(tree(work.path()), QStringList { QStringLiteral("package.zip") });

        // Into a folder with files of its own: they stay as they were, and nothing is added.
        const QString existing = work.filePath(QStringLiteral("existing"));
        // The archive has an entry of the same name, so this also shows that a refused extraction
        // does not overwrite the file.
        writeFile(existing + QStringLiteral("/keep.txt"), "the user's own");
        EXPECT_FALSE(TGFileManager::unzipFileAtPathToDirectoryWithLimits(zipPath, existing, testCase.limits, &error));
        EXPECT_EQ(tree(existing), QStringList { QStringLiteral("keep.txt") });
        EXPECT_EQ(readFile(existing + QStringLiteral("/keep.txt")), QByteArray("the user's own"));
    }

    // Within the limits the same kind of archive extracts whole.
    QTemporaryDir work;
    const QString zipPath = work.filePath(QStringLiteral("fits.zip"));
    // Exactly 8 MB, which shows that the entry limit itself is still allowed; the small files keep
    // the total well below 16 MB.
    makeCompressibleArchive(zipPath, before, { { "Media/zeros.bin", 8 * MB } });
    const QString target = work.filePath(QStringLiteral("target"));
    QString error;
    ASSERT_TRUE(TGFileManager::unzipFileAtPathToDirectoryWithLimits(zipPath, target, small, &error))
        << error.toStdString();
    EXPECT_EQ(QFileInfo(target + QStringLiteral("/Media/zeros.bin")).size(), qint64(8 * MB));
    EXPECT_EQ(tree(target),
        (QStringList { QStringLiteral("Media/"), QStringLiteral("Media/first.png"), QStringLiteral("Media/zeros.bin"),
            QStringLiteral("keep.txt") }));
}
