/*
 * Runs the media library against real files in temporary folders and checks what it returns, what
 * lies on disk and what it logs. The fixture points the library at a fresh support folder through
 * an environment variable and keeps source files in a second folder. The library's functions are
 * static and hold counts in memory between calls, so that memory is wiped around each fixture
 * test, and also inside a test where the index must be read back from disk. A typical test adds
 * bytes for an owner, takes the stored name from the returned path, and then follows that owner's
 * counts through further adds and releases.
 */
#include "Medialib/TGMediaManager.h"
#include "Testkit/TGScopedEnvironment.h"
#include "Testkit/TGTestFiles.h"
#include "Testkit/TGTestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Each test gets its own support folder, so counts never leak from one test into another.
class TGMediaManagerTest : public testing::Test
{
protected:
    // The fatal assertions end the setup early, and the test body is then skipped, if a temporary
    // folder could not be made.
    void SetUp() override
    {
        ASSERT_TRUE(m_support.isValid());
        ASSERT_TRUE(m_sources.isValid());
        // The counts held in memory belong to the whole process, so ones loaded for an earlier
        // folder would otherwise answer for this new one.
        TGMediaManager::wipeOutMediaCache();
    }

    // Runs while the variable still names this test's folder, because members are destroyed after
    // TearDown.
    void TearDown() override { TGMediaManager::wipeOutMediaCache(); }

    // Sources are written outside the support folder, so a listing of that folder shows just what
    // the library put there.
    QString sourceFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_sources.filePath(name);
        TGTestFiles::writeFile(path, bytes);
        return path;
    }

    // Works out the expected reference independently of the library; toHex gives 32 lower-case
    // digits, so the library must use lower case too.
    static QString md5(const QByteArray &bytes)
    {
        return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
    }

    // Returns bare names in sorted order, which lets tests compare the whole list directly.
    static QStringList filesOf(const QString &owner)
    {
        return TGMediaManager::localMediaFilesForActivityIDAppendedToLocalMediaPath(owner, false);
    }

    // Must be declared before m_supportVariable, whose initializer reads its path. Destruction
    // runs in reverse, so the variable is put back before the folder it names is deleted.
    QTemporaryDir m_support;
    QTemporaryDir m_sources;
    // Set before SetUp runs, put back after TearDown.
    TGScopedEnvironment m_supportVariable { "TANAGER_SUPPORT_DIR", QFile::encodeName(m_support.path()) };
};

// The two owners differ in form as well as value: one looks like an activity ID, the other like a
// style identifier, and both are counted the same way.
const QString kActivity = QStringLiteral("7F3C2A10-1111-4222-8333-944445555666");
const QString kStyle = QStringLiteral("STYLE-0001");

} // namespace

TEST_F(TGMediaManagerTest, AddedFileIsNamedByItsDigestAndCountedPerOwner)
{
    const QByteArray bytes("picture bytes");
    const QString source = sourceFile(QStringLiteral("photo.png"), bytes);
    const QString expectedName = md5(bytes) + QStringLiteral(".png");

    const QString first = TGMediaManager::addImageWithPathForActivityID(source, kActivity);
    // The same bytes give the same path and no second file, but the use still counts, so the
    // activity now holds two.
    const QString second = TGMediaManager::addImageWithPathForActivityID(source, kActivity);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first, second);
    EXPECT_EQ(QFileInfo(first).fileName(), expectedName);
    EXPECT_EQ(first, TGMediaManager::localMediaPathForFileName(expectedName));
    EXPECT_EQ(QFileInfo(first).absolutePath(), TGMediaManager::localMediaDirectory());
    QFile stored(first);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), bytes);

    // Counted twice: one release leaves the activity holding it.
    EXPECT_TRUE(TGMediaManager::removeFirstInstancesOfActivityIDFromMediaFileNames(kActivity, { expectedName }));
    EXPECT_EQ(filesOf(kActivity), QStringList { expectedName });
    EXPECT_TRUE(QFileInfo::exists(first));

    // The counts are on disk, not only in memory.
    TGMediaManager::wipeOutMediaCache();
    EXPECT_EQ(filesOf(kActivity), QStringList { expectedName });

    EXPECT_TRUE(TGMediaManager::removeFirstInstancesOfActivityIDFromMediaFileNames(kActivity, { expectedName }));
    EXPECT_TRUE(filesOf(kActivity).isEmpty());
    // Releasing more than was counted reports it and changes nothing.
    EXPECT_FALSE(TGMediaManager::removeFirstInstancesOfActivityIDFromMediaFileNames(kActivity, { expectedName }));
    // An unsaved document may still show the file, so releasing the last use keeps it.
    EXPECT_TRUE(QFileInfo::exists(first));
    EXPECT_EQ(TGMediaManager::localMediaFilesForActivityIDAppendedToLocalMediaPath(kActivity, true), QStringList());
}

TEST_F(TGMediaManagerTest, OwnersAreCountedApartAndListedWithPaths)
{
    const QString image
        = TGMediaManager::addImageWithDataPathExtensionForActivityID("jpeg bytes", QStringLiteral("jpg"), kActivity);
    const QString movie = TGMediaManager::addMovieWithPathForActivityID(
        sourceFile(QStringLiteral("clip.mov"), "movie bytes"), kActivity);
    // The bytes and extension match the first image, so the stored file is shared while the style
    // gets a count of its own.
    const QString background
        = TGMediaManager::addImageWithDataPathExtensionForActivityID("jpeg bytes", QStringLiteral("jpg"), kStyle);
    ASSERT_FALSE(image.isNull());
    ASSERT_FALSE(movie.isNull());
    EXPECT_EQ(image, background);

    QStringList expected = { QFileInfo(image).fileName(), QFileInfo(movie).fileName() };
    // The order depends on the digests, not on the order of adding, so the expected list is sorted
    // as the library sorts its own.
    expected.sort();
    EXPECT_EQ(filesOf(kActivity), expected);
    EXPECT_EQ(filesOf(kStyle), QStringList { QFileInfo(image).fileName() });
    EXPECT_EQ(
        TGMediaManager::localMediaFilesForActivityIDAppendedToLocalMediaPath(kStyle, true), QStringList { image });

    // Releasing the style's use leaves the activity's.
    EXPECT_TRUE(
        TGMediaManager::removeFirstInstancesOfActivityIDFromMediaFileNames(kStyle, { QFileInfo(image).fileName() }));
    EXPECT_TRUE(filesOf(kStyle).isEmpty());
    EXPECT_EQ(filesOf(kActivity), expected);
}

TEST_F(TGMediaManagerTest, ReferencesCountExtraUsesAndReleaseOncePerListedName)
{
    const QString path
        = TGMediaManager::addImageWithDataPathExtensionForActivityID("abc", QStringLiteral("png"), kActivity);
    const QString name = QFileInfo(path).fileName();
    // Has the shape of a stored name, but this test puts no such file in the folder.
    const QString missing = QStringLiteral("00000000000000000000000000000000.png");

    // A duplicated slide names the file twice more; a stored path counts as its file name.
    EXPECT_TRUE(TGMediaManager::addMediaReferencesWithFileNamesForActivityID({ name, path }, kActivity));
    // Existing files only: the missing one is refused, the existing one still counted.
    EXPECT_FALSE(TGMediaManager::addMediaReferencesForExistingMediaFilesForActivityID({ name, missing }, kActivity));
    // The uses now stand at 1 from the add, 2 from the repeated name and 1 from the accepted
    // existing file, 4 in all, yet the owner's list shows the name once.
    EXPECT_EQ(filesOf(kActivity), QStringList { name });

    // Four uses: three released in one call, one left.
    EXPECT_TRUE(TGMediaManager::removeFirstInstancesOfActivityIDFromMediaFileNames(kActivity, { name, name, name }));
    EXPECT_EQ(filesOf(kActivity), QStringList { name });
    EXPECT_TRUE(TGMediaManager::removeFirstInstancesOfActivityIDFromMediaFileNames(kActivity, { name }));
    EXPECT_TRUE(filesOf(kActivity).isEmpty());

    // Names of files that arrive later (with a package) may be counted ahead.
    EXPECT_TRUE(TGMediaManager::addMediaReferencesWithFileNamesForActivityID({ missing }, kStyle));
    EXPECT_EQ(filesOf(kStyle), QStringList { missing });
}

TEST_F(TGMediaManagerTest, SharedFileIsNotRemovedUnderAnotherOwner)
{
    const QString path
        = TGMediaManager::addImageWithDataPathExtensionForActivityID("shared", QStringLiteral("png"), kActivity);
    const QString name = QFileInfo(path).fileName();
    TGMediaManager::addImageWithDataPathExtensionForActivityID("shared", QStringLiteral("png"), kStyle);

    // One use for the activity and one for the style make two, so removal is refused whichever
    // owner asks.
    EXPECT_FALSE(TGMediaManager::removeLocalMediaForMediaFileName(name));
    EXPECT_TRUE(QFileInfo::exists(path));

    TGMediaManager::removeFirstInstancesOfActivityIDFromMediaFileNames(kStyle, { name });
    // The activity still holds one use here. Removal is refused above one use, not above zero, so
    // it goes ahead and takes that last count with the file.
    EXPECT_TRUE(TGMediaManager::removeLocalMediaForMediaFileName(name));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(filesOf(kActivity).isEmpty());
}

TEST_F(TGMediaManagerTest, HostileNamesAndExtensionsAreRefused)
{
    struct Case
    {
        const char *fileName;
        const char *resolvesTo; // nullptr: refused
    };
    // The refused names cover an empty last component ("media/" has nothing after its slash), dot
    // components, a leading dot, a backslash and a control character. In "abc\x01.png" the dot
    // ends the hex escape, so the name holds the single byte 1 followed by ".png".
    const Case cases[] = {
        { "", nullptr },
        { "..", nullptr },
        { ".", nullptr },
        { "x/..", nullptr },
        { "media/", nullptr },
        { ".MediaIndex.xml", nullptr },
        { "a\\..\\b.png", nullptr },
        { "abc\x01.png", nullptr },
        { "../../etc/passwd", "passwd" }, // only the last component counts, inside the media folder
        { "/Users/teacher/Media/abc.pdf", "abc.pdf" },
        { "abc.png", "abc.png" },
    };
    for (const Case &c : cases) {
        const QString path = TGMediaManager::localMediaPathForFileName(QString::fromUtf8(c.fileName));
        if (!c.resolvesTo) {
            // Refusal is a null string, so an empty but non-null result would fail here.
            EXPECT_TRUE(path.isNull()) << c.fileName;
        } else {
            EXPECT_EQ(path, TGMediaManager::localMediaDirectory() + QLatin1Char('/') + QString::fromUtf8(c.resolvesTo))
                << c.fileName;
        }
    }

    // The extension is given without its dot, which the library adds itself, so ".png" is refused
    // along with separators, an empty string and a trailing newline.
    for (const char *extension : { "", "../png", ".png", "p/ng", "png\n" }) {
        EXPECT_TRUE(
            TGMediaManager::addImageWithDataPathExtensionForActivityID("x", QString::fromUtf8(extension), kActivity)
                .isNull())
            << extension;
    }
    EXPECT_TRUE(TGMediaManager::addImageWithPathForActivityID(sourceFile(QStringLiteral("noextension"), "x"), kActivity)
                    .isNull());
    // A directory is passed in place of a file.
    EXPECT_TRUE(TGMediaManager::addImageWithPathForActivityID(m_sources.path(), kActivity).isNull());
    EXPECT_TRUE(
        TGMediaManager::addImageWithDataPathExtensionForActivityID("x", QStringLiteral("png"), QString()).isNull());
    EXPECT_FALSE(TGMediaManager::addMediaReferencesWithFileNamesForActivityID({ QStringLiteral("..") }, kActivity));
    // None of the refused calls above may leave a count behind for the activity.
    EXPECT_TRUE(filesOf(kActivity).isEmpty());

    // The index itself can't be named, so it can't be removed through the library.
    TGMediaManager::addImageWithDataPathExtensionForActivityID("x", QStringLiteral("png"), kActivity);
    // The successful add just above has written the index, so the removal below is tried against a
    // file that really exists.
    const QString index = TGMediaManager::localMediaDirectory() + QStringLiteral("/.MediaIndex.xml");
    ASSERT_TRUE(QFileInfo::exists(index));
    EXPECT_FALSE(TGMediaManager::removeLocalMediaForMediaFileName(QStringLiteral(".MediaIndex.xml")));
    EXPECT_TRUE(QFileInfo::exists(index));
    // Nothing was written outside the media folder.
    EXPECT_EQ(QDir(m_support.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList { QStringLiteral("Media") });
}

TEST_F(TGMediaManagerTest, MoviesFromURLsTakeTheGivenExtensionAndOnlyLocalFiles)
{
    const QString source = sourceFile(QStringLiteral("download.bin"), "flash object");
    const QString stored = TGMediaManager::addMovieWithURLForActivityIDPathExtension(
        QUrl::fromLocalFile(source), kActivity, QStringLiteral("tdo"));
    // The digest comes from the source's bytes, while the given "tdo" replaces the source's own
    // "bin".
    EXPECT_EQ(QFileInfo(stored).fileName(), md5("flash object") + QStringLiteral(".tdo"));

    // Must exist before the call whose warning it is to catch.
    TGLogCapture log;
    EXPECT_TRUE(TGMediaManager::addMovieWithURLForActivityIDPathExtension(
        QUrl(QStringLiteral("http://example.com/a.mov")), kActivity, QStringLiteral("mov"))
                    .isNull());
    EXPECT_TRUE(log.contains(QStringLiteral("Only local movie files can be added")));
}

TEST_F(TGMediaManagerTest, CopiesMediaIntoAPackageFolderWithoutOverwriting)
{
    const QString a = TGMediaManager::addImageWithDataPathExtensionForActivityID("a", QStringLiteral("png"), kActivity);
    const QString b = TGMediaManager::addImageWithDataPathExtensionForActivityID("b", QStringLiteral("png"), kActivity);
    const QString package = m_sources.filePath(QStringLiteral("Package/Media"));
    QDir().mkpath(package);
    // Takes the name that b will be copied to but holds other bytes, so an overwrite would show in
    // the content.
    QFile existing(package + QLatin1Char('/') + QFileInfo(b).fileName());
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("kept");
    // Closing flushes the bytes before the copy runs and lets the same object be reopened for
    // reading below.
    existing.close();

    // A file that is already there counts as success, so the result is true although just one of
    // the two is copied.
    EXPECT_TRUE(TGMediaManager::copyLocalMediaPathsToMediaDirectoryAtPath(
        TGMediaManager::localMediaFilesForActivityIDAppendedToLocalMediaPath(kActivity, true), package));
    QFile copied(package + QLatin1Char('/') + QFileInfo(a).fileName());
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), QByteArray("a"));
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), QByteArray("kept"));
    // Hidden files are listed as well, so a temporary file left by the copy would raise the count
    // above 2.
    EXPECT_EQ(QDir(package).entryList(QDir::Files | QDir::Hidden).size(), 2);

    EXPECT_FALSE(TGMediaManager::copyLocalMediaPathsToMediaDirectoryAtPath(
        { m_sources.filePath(QStringLiteral("gone.png")) }, package));
}

TEST_F(TGMediaManagerTest, SynchDropsCountsOfVanishedFilesAndInterruptedCopies)
{
    const QString kept
        = TGMediaManager::addImageWithDataPathExtensionForActivityID("kept", QStringLiteral("png"), kActivity);
    const QString gone
        = TGMediaManager::addImageWithDataPathExtensionForActivityID("gone", QStringLiteral("png"), kActivity);
    // Deleted behind the library's back, so its count stays in the index until the synch.
    QFile::remove(gone);
    const QString leftover = TGMediaManager::localMediaDirectory() + QStringLiteral("/.incoming-1234");
    TGTestFiles::writeFile(leftover, QByteArray());

    EXPECT_TRUE(TGMediaManager::synchMediaWithMediaDirectoryFileAtPath(QString()));
    EXPECT_EQ(filesOf(kActivity), QStringList { QFileInfo(kept).fileName() });
    EXPECT_FALSE(QFileInfo::exists(leftover));
    // Reading the index again shows that the dropped count was also written to disk, not just
    // forgotten in memory.
    TGMediaManager::wipeOutMediaCache();
    EXPECT_EQ(filesOf(kActivity), QStringList { QFileInfo(kept).fileName() });
}

TEST_F(TGMediaManagerTest, DamagedIndexIsSetAsideAndTheLibraryGoesOn)
{
    const QString path
        = TGMediaManager::addImageWithDataPathExtensionForActivityID("a", QStringLiteral("png"), kActivity);
    const QString index = TGMediaManager::localMediaDirectory() + QStringLiteral("/.MediaIndex.xml");
    // The XML breaks off in the middle of an attribute, so it cannot be parsed.
    TGTestFiles::writeFile(index, "<MediaIndex><Media FileName=");
    // Without this the counts in memory would answer and the damaged index would not be read.
    TGMediaManager::wipeOutMediaCache();

    TGLogCapture log;
    // This call is the first to read the damaged index, so the warning and the setting aside
    // happen here; the owner's counts are lost and the list is empty.
    EXPECT_TRUE(filesOf(kActivity).isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("Unreadable media index")));
    EXPECT_TRUE(QFileInfo::exists(path));
    // The name starts with a dot, so the Hidden filter is needed to find it.
    EXPECT_EQ(QDir(TGMediaManager::localMediaDirectory())
                  .entryList({ QStringLiteral(".MediaIndex-damaged-*") }, QDir::Files | QDir::Hidden)
                  .size(),
        1);

    // The stored file outlived its index, so its use can be counted again in a fresh one.
    EXPECT_TRUE(TGMediaManager::addMediaReferencesForExistingMediaFilesForActivityID(
        { QFileInfo(path).fileName() }, kActivity));
    // The new index has to be readable from disk, not merely correct in memory.
    TGMediaManager::wipeOutMediaCache();
    EXPECT_EQ(filesOf(kActivity), QStringList { QFileInfo(path).fileName() });
}

// Needs no fixture, since these lists are compared without touching the media folder.
TEST(TGMediaManagerTypes, MovieTypesAreMediaTypesInBothCases)
{
    const QStringList media = TGMediaManager::mediaFileTypes();
    const QStringList movies = TGMediaManager::relayMovieFileTypes();
    for (const char *type : { "png", "jpg", "mov", "swf", "tdo", "TDO", "PNG" })
        EXPECT_TRUE(media.contains(QString::fromLatin1(type))) << type;
    // Every movie type must also be a media type; the check for "png" below shows that the reverse
    // does not hold.
    for (const QString &movie : movies)
        EXPECT_TRUE(media.contains(movie)) << movie.toStdString();
    EXPECT_FALSE(movies.contains(QStringLiteral("png")));
    EXPECT_TRUE(movies.contains(QStringLiteral("MOV")));
}
