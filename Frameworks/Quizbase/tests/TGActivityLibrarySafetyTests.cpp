// What the library and the working copy leave on disk when a process dies, the disk fills up or
// an old version can't be removed: every state found at a start is brought back to one whole
// activity, and every failure is logged with the system's own reason.
#include "Quizbase/TGActivity.h"
#include "Quizbase/TGActivityFileManager.h"
#include "Testkit/TGScopedEnvironment.h"
#include "Testkit/TGTestFiles.h"
#include "Testkit/TGTestSupport.h"
#include "Toolbelt/TGXMLElement.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <functional>

namespace {

// A file that this process can't remove, for as long as the object lives: immutable for root
// (which permissions don't stop), inside a folder without write permission for anyone else.
// isActive() is false where the file system offers neither.
class UndeletableFile
{
public:
    explicit UndeletableFile(const QString &path)
        : m_path(path)
    {
        TGTestFiles::writeFile(path, "stuck");
        if (::geteuid() == 0)
            m_active = setImmutable(true);
        else
            m_active = QFile::setPermissions(folder(), QFile::ReadOwner | QFile::ExeOwner);
        if (m_active && ::access(QFile::encodeName(path).constData(), F_OK) == 0) {
            // Only a removal that really fails counts.
            m_active = ::unlink(QFile::encodeName(path).constData()) != 0;
        }
    }
    ~UndeletableFile() { release(); }
    bool isActive() const { return m_active; }
    void release()
    {
        if (!m_active)
            return;
        if (::geteuid() == 0)
            setImmutable(false);
        else
            QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_active = false;
    }

private:
    QString folder() const { return QFileInfo(m_path).absolutePath(); }
    bool setImmutable(bool immutable)
    {
        const int descriptor = ::open(QFile::encodeName(m_path).constData(), O_RDONLY);
        if (descriptor < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
        flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = done && ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(descriptor);
        return done;
    }

    QString m_path;
    bool m_active = false;
};

// A small file system of its own under a temporary folder, where the system allows mounting one
// (the full-disk and read-only cases need a real one). isMounted() is false elsewhere.
class ScratchFileSystem
{
public:
    explicit ScratchFileSystem(const QString &path, const char *options)
        : m_path(path)
    {
        m_mounted = ::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", 0, options) == 0;
    }
    ~ScratchFileSystem()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    }
    bool isMounted() const { return m_mounted; }
    bool remountReadOnly()
    {
        return ::mount(nullptr, QFile::encodeName(m_path).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    // Writes until nothing more fits.
    void fill()
    {
        QFile file(m_path + QStringLiteral("/filler"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        while (file.write(block) == block.size()) { }
    }

private:
    QString m_path;
    bool m_mounted = false;
};

class TGActivityLibrarySafetyTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_support.isValid()); }

    QString library() const { return TGActivityFileManager::activitiesDirectory(); }
    QString folder(const QString &name) const { return library() + QLatin1Char('/') + name; }

    // The activity's document, with one question whose ID is the version number.
    static std::unique_ptr<TGXMLDocument> version(const TGActivity &activity, int number)
    {
        std::unique_ptr<TGXMLDocument> document = activity.activityDocument();
        document->rootElement()
            ->createAndAddChildNamed(QStringLiteral("Questions"))
            ->createAndAddChildNamed(QStringLiteral("Question"))
            ->setAttributeWithStringValue(QStringLiteral("ID"), QString::number(number));
        return document;
    }
    // A whole activity folder of the given version, as a commit writes one.
    static void writeVersion(const QString &directory, const TGActivity &activity, int number)
    {
        ASSERT_TRUE(
            TGActivityFileManager::updateActivityAXLDocumentInActivityDirectory(*version(activity, number), directory));
        TGTestFiles::writeFile(directory + QStringLiteral("/Thumbnails/T.png"), "png");
    }
    // The version the library reads for the activity; 0 when it has none.
    static int libraryVersion(const QString &activityID)
    {
        const QString path = TGActivityFileManager::activityAXLPathForActivityID(activityID);
        const std::unique_ptr<TGXMLDocument> document
            = path.isNull() ? nullptr : TGXMLDocument::documentWithContentsOfFile(path);
        const TGXMLElement *question = document
            ? document->rootElement()->firstChildElementNamedRecursiveSearch(QStringLiteral("Question"), true)
            : nullptr;
        return question ? question->stringValueOfAttributeForName(QStringLiteral("ID")).toInt() : 0;
    }
    QStringList libraryEntries() const
    {
        QStringList entries = QDir(library()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        entries.removeAll(QStringLiteral(".lock"));
        entries.sort();
        return entries;
    }
    QStringList axlFiles(const QString &directory) const
    {
        return QDir(directory).entryList({ QStringLiteral("*.axl") }, QDir::Files);
    }

    QTemporaryDir m_support;
    TGScopedEnvironment m_supportVariable { "TANAGER_SUPPORT_DIR", QFile::encodeName(m_support.path()) };
};

} // namespace

// Each row is what a process killed at one point of a commit or deletion leaves in the library
// (the live folder, the new copy, old versions moved aside), with and without an older version
// aside that can't be removed. The next start brings back one whole activity, and the next
// commits go through whatever stays behind.
TEST_F(TGActivityLibrarySafetyTest, EveryKillPointOfACommitIsRecoveredAndNeverBlocksTheNext)
{
    // In the names, %1 is the activity ID and %2, %3 number the old versions aside, after the
    // stuck one when there is one.
    const struct
    {
        const char *name;
        std::vector<std::pair<const char *, int>> folders; // name, version
        int recovered; // 0: the activity is gone
    } rows[] = {
        { "killed while the new copy was written", { { "%1", 1 }, { ".incoming-%1.partial", 2 } }, 1 },
        { "killed with the new copy whole", { { "%1", 1 }, { ".incoming-%1", 2 } }, 2 },
        { "killed with the old version aside", { { ".incoming-%1", 2 }, { ".outgoing%2-%1", 1 } }, 2 },
        { "killed with the new version in", { { "%1", 2 }, { ".outgoing%2-%1", 1 } }, 2 },
        { "killed with only the old version aside", { { ".outgoing%2-%1", 1 } }, 1 },
        { "several old versions aside, none live", { { ".outgoing%2-%1", 1 }, { ".outgoing%3-%1", 3 } }, 3 },
        { "killed while deleting", { { ".deleting-%1", 1 }, { ".outgoing%2-%1", 4 } }, 0 },
    };
    for (const bool withStuckAside : { false, true }) {
        for (const auto &row : rows) {
            const std::string trace = std::string(row.name) + (withStuckAside ? ", a stuck old version aside" : "");
            SCOPED_TRACE(trace);
            // A library of its own for every row.
            QTemporaryDir support;
            ASSERT_TRUE(support.isValid());
            TGScopedEnvironment supportVariable("TANAGER_SUPPORT_DIR", QFile::encodeName(support.path()));
            std::unique_ptr<TGActivity> activity = TGActivity::activity();
            activity->setTitle(QStringLiteral("Kill"));
            const QString activityID = activity->activityID();
            const QString stuckName = QStringLiteral(".outgoing-") + activityID;
            std::unique_ptr<UndeletableFile> stuck;
            if (withStuckAside) {
                writeVersion(folder(stuckName), *activity, 9);
                stuck = std::make_unique<UndeletableFile>(folder(stuckName) + QStringLiteral("/Thumbnails/stuck.png"));
                if (!stuck->isActive())
                    GTEST_SKIP() << "this file system can't keep a file from being removed";
            }
            for (const auto &[pattern, number] : row.folders) {
                const QString name = QString::fromLatin1(pattern).arg(
                    activityID, withStuckAside ? QStringLiteral("1") : QString(), QStringLiteral("2"));
                writeVersion(folder(name), *activity, number);
            }

            TGLogCapture log;
            TGActivityFileManager::recoverInterruptedCommits();
            EXPECT_EQ(libraryVersion(activityID), row.recovered);
            const QStringList stuckEntries = withStuckAside ? QStringList { stuckName } : QStringList();
            QStringList expected = stuckEntries;
            if (row.recovered)
                expected << activityID;
            expected.sort();
            EXPECT_EQ(libraryEntries(), expected);
            if (withStuckAside) {
                EXPECT_TRUE(log.contains(QStringLiteral("Could not remove ") + folder(stuckName)));
                EXPECT_TRUE(log.contains(QStringLiteral("Operation not permitted"))
                    || log.contains(QStringLiteral("Permission denied")));
            }

            // The next commits go through, and each leaves the library one whole activity.
            for (int next = 10; next < 12; ++next) {
                const std::unique_ptr<TGActivity> copy = TGActivityFileManager::createWorkingCopyForActivity(*activity);
                ASSERT_TRUE(copy);
                ASSERT_TRUE(TGActivityFileManager::updateWorkingCopyWithActivityDocument(*version(*copy, next)));
                QString error;
                EXPECT_TRUE(TGActivityFileManager::commitWorkingCopy(&error)) << error.toStdString();
                EXPECT_EQ(libraryVersion(activityID), next);
                EXPECT_EQ(axlFiles(folder(activityID)).size(), 1);
                expected = stuckEntries + QStringList { activityID };
                expected.sort();
                EXPECT_EQ(libraryEntries(), expected);
            }
            TGActivityFileManager::removeWorkingCopy();
        }
    }
}

TEST_F(TGActivityLibrarySafetyTest, AFolderBeingDeletedThatCantBeRemovedDoesNotStopTheNextDeletion)
{
    std::unique_ptr<TGActivity> activity = TGActivity::activity();
    const QString activityID = activity->activityID();
    writeVersion(folder(QStringLiteral(".deleting-") + activityID), *activity, 1);
    UndeletableFile stuck(folder(QStringLiteral(".deleting-") + activityID) + QStringLiteral("/Thumbnails/stuck.png"));
    if (!stuck.isActive())
        GTEST_SKIP() << "this file system can't keep a file from being removed";
    writeVersion(folder(activityID), *activity, 2);

    EXPECT_TRUE(TGActivityFileManager::deleteActivityDirectoryWithID(activityID));
    EXPECT_TRUE(TGActivityFileManager::activityDirectoryForActivityID(activityID).isNull());
    EXPECT_EQ(libraryEntries(), QStringList { QStringLiteral(".deleting-") + activityID });
}

// A kill between writing a renamed document and removing the old one leaves two in the working
// copy. The newer one is what the copy reads, and it is the only one a commit carries, even when
// the older one's name sorts after it.
TEST_F(TGActivityLibrarySafetyTest, ACommitCarriesExactlyTheDocumentTheWorkingCopyReads)
{
    std::unique_ptr<TGActivity> activity = TGActivity::activity();
    activity->setTitle(QStringLiteral("Alpha"));
    writeVersion(folder(activity->activityID()), *activity, 1);
    const std::unique_ptr<TGActivity> copy = TGActivityFileManager::createWorkingCopyForActivity(*activity);
    ASSERT_TRUE(copy);
    const QString copyFolder = TGActivityFileManager::workingCopiesDirectory() + QLatin1Char('/') + copy->activityID();

    // The old name, written a minute earlier; the renamed document, newer.
    copy->setTitle(QStringLiteral("Zulu"));
    std::unique_ptr<TGXMLDocument> old = version(*copy, 1);
    const QString oldPath = copyFolder + QLatin1Char('/') + TGActivityFileManager::activityAXLFileNameForDocument(*old);
    ASSERT_TRUE(old->writeToFile(oldPath));
    QFile oldFile(oldPath);
    ASSERT_TRUE(oldFile.open(QIODevice::ReadWrite));
    ASSERT_TRUE(oldFile.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    oldFile.close();
    copy->setTitle(QStringLiteral("Alpha"));
    ASSERT_EQ(axlFiles(copyFolder).size(), 2);
    const std::unique_ptr<TGXMLDocument> read = TGActivityFileManager::workingCopyActivityDocument();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->rootElement()->stringValueOfAttributeForName(QStringLiteral("Name")), QStringLiteral("Alpha"));

    ASSERT_TRUE(TGActivityFileManager::commitWorkingCopy());
    EXPECT_EQ(
        axlFiles(folder(copy->activityID())), QStringList { QStringLiteral("Alpha_%1.axl").arg(copy->testNumber()) });

    // A save in the copy leaves one document there too.
    ASSERT_TRUE(TGActivityFileManager::updateWorkingCopyWithActivityDocument(*version(*copy, 2)));
    EXPECT_EQ(axlFiles(copyFolder).size(), 1);
}

// The library refused a change: the log and the caller get the system's reason, not a guess
// ("busy") or Qt's "Unknown error". The cases that need a file system of their own run where
// the system lets the test mount one.
TEST_F(TGActivityLibrarySafetyTest, AFailedCommitSaysWhatReallyFailed)
{
    const struct
    {
        const char *name;
        const char *reason;
        // Breaks the library after the working copy is made; false when it can't here.
        std::function<bool(ScratchFileSystem &, const QString &library)> breakLibrary;
        bool editAfterwards;
    } rows[] = {
        { "a library that is not a folder", "Not a directory",
            [](ScratchFileSystem &, const QString &library) {
                return QDir(library).removeRecursively() && QFile(library).open(QIODevice::WriteOnly);
            },
            false },
        { "a library without write permission", "Permission denied",
            [](ScratchFileSystem &, const QString &library) {
                return ::geteuid() != 0 && QFile::setPermissions(library, QFile::ReadOwner | QFile::ExeOwner);
            },
            false },
        { "a read-only file system", "Read-only file system",
            [](ScratchFileSystem &disk, const QString &) { return disk.isMounted() && disk.remountReadOnly(); },
            false },
        { "a full disk", "No space left on device",
            [](ScratchFileSystem &disk, const QString &) {
                if (!disk.isMounted())
                    return false;
                disk.fill();
                return true;
            },
            false },
        { "a full disk under the latest edit", "No space left on device",
            [](ScratchFileSystem &disk, const QString &) {
                if (!disk.isMounted())
                    return false;
                disk.fill();
                return true;
            },
            true },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir mountPoint;
        ASSERT_TRUE(mountPoint.isValid());
        ScratchFileSystem disk(mountPoint.path(), "size=1m");
        TGScopedEnvironment support("TANAGER_SUPPORT_DIR", QFile::encodeName(mountPoint.path()));
        std::unique_ptr<TGActivity> activity = TGActivity::activity();
        activity->setTitle(QStringLiteral("Refused"));
        writeVersion(folder(activity->activityID()), *activity, 1);
        const std::unique_ptr<TGActivity> copy = TGActivityFileManager::createWorkingCopyForActivity(*activity);
        ASSERT_TRUE(copy);
        ASSERT_TRUE(TGActivityFileManager::updateWorkingCopyWithActivityDocument(*version(*copy, 2)));
        if (!row.breakLibrary(disk, library())) {
            TGActivityFileManager::removeWorkingCopy();
            continue; // not possible here
        }

        TGLogCapture log;
        if (row.editAfterwards) {
            ASSERT_TRUE(TGActivityFileManager::scheduleWorkingCopyUpdateWithActivityDocument(version(*copy, 3)));
        }
        QString error;
        EXPECT_FALSE(TGActivityFileManager::commitWorkingCopy(&error));
        EXPECT_TRUE(error.contains(QString::fromLatin1(row.reason))) << error.toStdString();
        EXPECT_TRUE(log.contains(QString::fromLatin1(row.reason)));
        EXPECT_FALSE(log.contains(QStringLiteral("busy")));
        EXPECT_FALSE(log.contains(QStringLiteral("Unknown error")));
        // Whatever failed, the working copy still reads a whole document.
        const std::unique_ptr<TGXMLDocument> kept = TGActivityFileManager::workingCopyActivityDocument();
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->rootElement()
                      ->firstChildElementNamedRecursiveSearch(QStringLiteral("Question"), true)
                      ->stringValueOfAttributeForName(QStringLiteral("ID")),
            QStringLiteral("2"));
        QFile::setPermissions(library(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Nothing queued for this folder may reach the next one.
        TGActivityFileManager::removeWorkingCopy();
    }
}

// Updates handed to the background writer reach the disk in order and each read sees the newest;
// only a copy holding edits the library lacks is offered after a crash.
TEST_F(TGActivityLibrarySafetyTest, BackgroundUpdatesArriveInOrderAndMarkTheCopyEdited)
{
    std::unique_ptr<TGActivity> activity = TGActivity::activity();
    activity->setTitle(QStringLiteral("Order"));
    writeVersion(folder(activity->activityID()), *activity, 1);
    const std::unique_ptr<TGActivity> copy = TGActivityFileManager::createWorkingCopyForActivity(*activity);
    ASSERT_TRUE(copy);
    EXPECT_FALSE(TGActivityFileManager::workingCopyDocument()) << "a fresh copy holds nothing new";

    for (int number = 2; number <= 60; ++number) {
        // Renaming on the way: every title is a new file name, so an update overtaken by an older
        // one would show as the wrong document or as two.
        copy->setTitle(QStringLiteral("Order %1").arg(number % 7));
        ASSERT_TRUE(TGActivityFileManager::scheduleWorkingCopyUpdateWithActivityDocument(version(*copy, number)));
    }
    const std::unique_ptr<TGXMLDocument> edited = TGActivityFileManager::workingCopyDocument();
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->rootElement()
                  ->firstChildElementNamedRecursiveSearch(QStringLiteral("Question"), true)
                  ->stringValueOfAttributeForName(QStringLiteral("ID")),
        QStringLiteral("60"));
    EXPECT_EQ(
        axlFiles(TGActivityFileManager::workingCopiesDirectory() + QLatin1Char('/') + copy->activityID()).size(), 1);
    EXPECT_FALSE(
        TGActivityFileManager::scheduleWorkingCopyUpdateWithActivityDocument(version(*TGActivity::activity(), 99)))
        << "another activity's document";

    ASSERT_TRUE(TGActivityFileManager::commitWorkingCopy());
    EXPECT_EQ(libraryVersion(copy->activityID()), 60);
    EXPECT_FALSE(TGActivityFileManager::workingCopyDocument()) << "everything is committed";
    ASSERT_TRUE(TGActivityFileManager::workingCopyActivityDocument());

    // Removing the copy drops what is still queued.
    ASSERT_TRUE(TGActivityFileManager::scheduleWorkingCopyUpdateWithActivityDocument(version(*copy, 61)));
    ASSERT_TRUE(TGActivityFileManager::removeWorkingCopy());
    EXPECT_TRUE(TGActivityFileManager::activityIDOfActivityRepresentedByWorkingCopy().isNull());
    EXPECT_TRUE(QDir(TGActivityFileManager::workingCopiesDirectory())
                    .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}
