// The store's documents: online status, import of dropped lists, and the names of fields.
#include "Rosterkit/TGParticipant.h"
#include "Rosterkit/TGParticipantFileManager.h"
#include "Testkit/TGTestFiles.h"
#include "Testkit/TGTestSupport.h"
#include "Toolbelt/TGFileManager.h"
#include "Toolbelt/TGXMLElement.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds a small list with one participant. Both texts are put in unescaped: statusElement has to
// be a whole element or nothing, and className must not hold characters such as "&" or "<".
QByteArray listXML(const QString &className, const QString &statusElement = QString())
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ParticipantList ListType=\"0\"><ClassName>")
        + className + QStringLiteral("</ClassName>") + statusElement
        + QStringLiteral("<Participant><ParticipantID>7</ParticipantID></Participant></ParticipantList>"))
        .toUtf8();
}

// Starts each test with an empty store and a temporary folder outside it, where files to import
// are placed.
class TGParticipantListDocuments : public testing::Test
{
protected:
    void SetUp() override
    {
        // Removes the folder along with its contents; the store creates it again the next time a
        // path is asked for.
        QDir(TGParticipantFileManager::participantListDirectory()).removeRecursively();
        // A fatal failure in SetUp() keeps the test body from running, so no test goes on without
        // its folder.
        ASSERT_TRUE(m_outside.isValid());
    }
    // Returns the full path, ready to be imported or read. Using a name again within a test
    // replaces the content, as the status cases do with "a.tgl".
    QString outsideFile(const QString &name, const QByteArray &content)
    {
        const QString path = m_outside.filePath(name);
        TGTestFiles::writeFile(path, content);
        return path;
    }
    // Deletes the folder with its files when the fixture is destroyed, after each test.
    QTemporaryDir m_outside;
};

} // namespace

// Reads each status through a real file, then removes it and reads it again from the same
// document.
TEST_F(TGParticipantListDocuments, OnlineStatusIsReadFromTheRootAndRemovable)
{
    struct Case
    {
        const char *statusElement;
        TGOnlineStatus expected;
    };
    // The first and last cases reach Local by the same way, as a missing text and "nonsense" both
    // convert to 0. The third shows that spaces around the number do no harm.
    const Case cases[] = {
        { "", TGOnlineStatus::Local },
        { "<OnlineStatus>3</OnlineStatus>", TGOnlineStatus::Failed },
        { "<OnlineStatus> 4 </OnlineStatus>", TGOnlineStatus::Online },
        { "<OnlineStatus>nonsense</OnlineStatus>", TGOnlineStatus::Local },
    };
    for (const Case &c : cases) {
        const QString path
            = outsideFile(QStringLiteral("a.tgl"), listXML(QStringLiteral("A"), QLatin1String(c.statusElement)));
        std::unique_ptr<TGXMLDocument> document = TGParticipantFileManager::participantListDocumentAtPath(path);
        // Fatal, because the lines below use the document's root; the streamed text tells which
        // case failed.
        ASSERT_TRUE(document) << c.statusElement;
        EXPECT_EQ(TGParticipantFileManager::onlineStatusFromRootElementOfDocument(document.get()), c.expected)
            << c.statusElement;
        TGParticipantFileManager::removeOnlineStatusFromParticipantsDocument(document.get());
        // With the element gone the status falls back to Local. The Participant must still be
        // there, which shows that the removal took out the named element and not its neighbours.
        EXPECT_EQ(
            TGParticipantFileManager::onlineStatusFromRootElementOfDocument(document.get()), TGOnlineStatus::Local);
        EXPECT_TRUE(
            document->rootElement()->firstChildElementNamedRecursiveSearch(QStringLiteral("Participant"), false));
    }
    EXPECT_EQ(TGParticipantFileManager::onlineStatusFromRootElementOfDocument(nullptr), TGOnlineStatus::Local);
}

// Imports one outside file three times: into an empty store, then with changed content under each
// of the two policies.
TEST_F(TGParticipantListDocuments, ImportStoresListsUnderTheirFileNameAndKeepsAStoredOneUnlessTold)
{
    // The capital extension shows that the stored name is built anew from the base name: "Period
    // 2.TGL" ends up as "Period 2.tgl".
    const QString dropped = outsideFile(QStringLiteral("Period 2.TGL"), listXML(QStringLiteral("Period 2")));
    const QString stored
        = TGParticipantFileManager::importParticipantListAtPath(dropped, TGExistingListPolicy::KeepExisting);
    EXPECT_EQ(stored, TGParticipantFileManager::pathForParticipantListNamed(QStringLiteral("Period 2")));
    EXPECT_TRUE(TGParticipantFileManager::participantListDocumentAtPath(stored));

    // A second list of the same name: kept unless the caller says replace.
    TGTestFiles::writeFile(dropped, listXML(QStringLiteral("Second")));
    TGLogCapture log;
    EXPECT_TRUE(
        TGParticipantFileManager::importParticipantListAtPath(dropped, TGExistingListPolicy::KeepExisting).isNull());
    // The refused import must leave the older content in place, not just return null.
    EXPECT_TRUE(TGTestFiles::readFile(stored).contains("Period 2"));
    EXPECT_EQ(
        TGParticipantFileManager::importParticipantListAtPath(dropped, TGExistingListPolicy::ReplaceExisting), stored);
    EXPECT_TRUE(TGTestFiles::readFile(stored).contains("Second"));
}

// Covers both ways an import can go wrong: content that is no participant list, and a file name
// that is not fit for the store.
TEST_F(TGParticipantListDocuments, ImportRefusesWhatIsNoListAndNamesThatLeaveTheStore)
{
    TGLogCapture log;
    // Each file fails for a reason of its own: XML that breaks off inside a tag, well-formed XML
    // with another root, and no content at all.
    const char *broken[][2] = {
        { "truncated.tgl", "<ParticipantList><ClassName>A</Class" },
        { "other.tgl", "<ActivityDirectory/>" },
        { "empty.tgl", "" },
    };
    for (const auto &file : broken) {
        const QString path = outsideFile(QLatin1String(file[0]), QByteArray(file[1]));
        // ReplaceExisting rules out the policy as the cause of the null path, so the refusal must
        // come from the content.
        EXPECT_TRUE(
            TGParticipantFileManager::importParticipantListAtPath(path, TGExistingListPolicy::ReplaceExisting).isNull())
            << file[0];
    }
    // Shows that a refused file leaves nothing behind in the store.
    EXPECT_TRUE(TGParticipantFileManager::participantListPaths().isEmpty());

    // A hidden file's name becomes a plain name inside the store.
    const QString hidden = outsideFile(QStringLiteral("..tgl"), listXML(QStringLiteral("H")));
    // The base name of "..tgl" is ".", which stands for the folder itself. The import has to turn
    // it into an ordinary name, and the checks below ask for the right folder and no leading dot
    // without fixing the exact name.
    const QString stored
        = TGParticipantFileManager::importParticipantListAtPath(hidden, TGExistingListPolicy::KeepExisting);
    EXPECT_EQ(
        QFileInfo(stored).absolutePath(), QDir(TGParticipantFileManager::participantListDirectory()).absolutePath());
    EXPECT_FALSE(QFileInfo(stored).fileName().startsWith(QLatin1Char('.')));
}

// The first six names are found in the table; the last three are not and go through the splitting,
// with "Grade" as the case where nothing is split.
TEST(TGParticipant, FieldNamesReadAsWords)
{
    const char *cases[][2] = {
        { "ParticipantID", "Participant ID" },
        { "RemoteID", "Remote ID" },
        { "FirstName", "First Name" },
        { "MiddleName", "Middle Name" },
        { "LastName", "Last Name" },
        { "Group", "Group" },
        { "AcuityQueueKey", "Acuity Queue Key" },
        { "StudentIDNumber", "Student ID Number" },
        { "Grade", "Grade" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(TGParticipant::localizedFriendlyNameForFieldName(QLatin1String(c[0])), QLatin1String(c[1])) << c[0];
}
