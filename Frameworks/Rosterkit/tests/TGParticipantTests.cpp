// Participants and participant lists: their elements and documents, and the list store.
#include "Rosterkit/TGParticipant.h"
#include "Rosterkit/TGParticipantFileManager.h"
#include "Rosterkit/TGParticipantList.h"
#include "Testkit/TGTestFiles.h"
#include "Testkit/TGTestXML.h"
#include "Toolbelt/TGFileManager.h"
#include "Toolbelt/TGXMLElement.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Mixes what the class reads with what it carries: the Group attribute and MiddleName are not
// among its fields, and MiddleName stands first so that a change of order shows. Questions 2 and 3
// are the two forms of an unanswered question, without an Answer and with an empty one. LoggedIn
// holds "Yes", where the header's example has "True".
const char *kParticipantXML = R"(<Participant Group="Red">
    <MiddleName>Ann</MiddleName>
    <ParticipantID>S-104</ParticipantID>
    <RemoteID>3</RemoteID>
    <FirstName>Ada</FirstName>
    <LastName>Byron</LastName>
    <AcuityQueueKey>9000000001</AcuityQueueKey>
    <Attendance>1</Attendance>
    <LoggedIn>Yes</LoggedIn>
    <Questions>
        <Question ID="1"><Answer>B</Answer></Question>
        <Question ID="2"/>
        <Question ID="3"><Answer></Answer></Question>
        <Question ID="4"><Answer>AC</Answer></Question>
    </Questions>
</Participant>)";

// The constructor needs an element, so an empty Participant is read first and the two fields are
// set afterwards; the others keep their empty values.
std::unique_ptr<TGParticipant> participantNamed(const QString &id, quint16 remoteID)
{
    auto participant = std::make_unique<TGParticipant>(TGXMLElement(TGParticipant::ParticipantElementName));
    participant->setParticipantID(id);
    participant->setRemoteID(remoteID);
    return participant;
}

} // namespace

// Follows one participant from XML to fields, back to XML, and through a second reading and a
// copy.
TEST(TGParticipant, ReadsItsFieldsAndResponsesAndWritesThemBackWithWhatItCarries)
{
    const auto element = TGTestXML::parsed(QString::fromUtf8(kParticipantXML));
    const TGParticipant participant(*element);
    EXPECT_EQ(participant.participantID(), QStringLiteral("S-104"));
    EXPECT_EQ(participant.remoteID(), 3);
    EXPECT_EQ(participant.firstName(), QStringLiteral("Ada"));
    EXPECT_EQ(participant.lastName(), QStringLiteral("Byron"));
    // Larger than 4294967295, the highest unsigned 32-bit number, so a key cut down to 32 bits
    // anywhere on the way would fail here.
    EXPECT_EQ(participant.acuityQueueKey(), Q_INT64_C(9000000001));
    EXPECT_EQ(participant.attendance(), 1);
    EXPECT_TRUE(participant.loggedIn());
    // Questions 2 and 3 stay in the list although unanswered, so the responses keep their places.
    // QString compares a null and an empty text as equal, so this check accepts either for them.
    const QList<TGParticipantResponse> expected
        = { { 1, QStringLiteral("B") }, { 2, QString() }, { 3, QString() }, { 4, QStringLiteral("AC") } };
    EXPECT_EQ(participant.responses(), expected);

    const std::unique_ptr<TGXMLElement> written = participant.participantElement();
    // Attributes of the element are carried too, not just its unknown children.
    EXPECT_EQ(written->stringValueOfAttributeForName(QStringLiteral("Group")), QStringLiteral("Red"));
    // The eight known elements come in a fixed order whatever order they were read in. MiddleName
    // was first in the input and is last here, because carried elements follow the known ones.
    EXPECT_EQ(TGTestXML::childNames(*written),
        (QStringList { "ParticipantID", "RemoteID", "FirstName", "LastName", "AcuityQueueKey", "Attendance", "LoggedIn",
            "Questions", "MiddleName" }));
    const TGParticipant reread(*written);
    EXPECT_EQ(reread.responses(), expected);
    EXPECT_EQ(reread.acuityQueueKey(), participant.acuityQueueKey());
    // Compared with the first written text and not with the input, whose order differs. Once
    // written, an element must come out the same after any further reading, and a copy must bring
    // the carried parts along.
    EXPECT_EQ(reread.participantElement()->XMLString(), written->XMLString());
    EXPECT_EQ(participant.copy()->participantElement()->XMLString(), written->XMLString());
}

// An element without children or attributes is valid input, and each field then has a defined
// value.
TEST(TGParticipant, AnEmptyElementGivesEmptyFields)
{
    // The element is a temporary that is gone after this statement, so the checks below also rely
    // on the participant keeping no reference to it.
    const TGParticipant participant(TGXMLElement(QStringLiteral("Participant")));
    EXPECT_EQ(participant.participantID(), QStringLiteral(""));
    // Needed beside the comparison above, which a null text would pass as well, since QString
    // treats null and empty as equal.
    EXPECT_FALSE(participant.participantID().isNull());
    EXPECT_EQ(participant.remoteID(), 0);
    EXPECT_EQ(participant.acuityQueueKey(), 0);
    EXPECT_FALSE(participant.loggedIn());
    EXPECT_TRUE(participant.responses().isEmpty());
}

// Covers both kinds of document a list can be read from, with the title in a child element in one
// and in an attribute in the other.
TEST(TGParticipantList, DocumentsOfListsAndOfResultsFiles)
{
    TGParticipantList list(0);
    list.setTitle(QStringLiteral("Algebra I"));
    list.addParticipant(participantNamed(QStringLiteral("S-1"), 1));
    list.addParticipant(participantNamed(QStringLiteral("S-2"), 2));
    const std::unique_ptr<TGXMLDocument> document = list.participantListDocument();
    EXPECT_EQ(
        document->rootElement()->stringValueOfFirstChildElementNamedRecursiveSearch(QStringLiteral("ClassName"), false),
        QStringLiteral("Algebra I"));
    // Reads the list back from the document in memory, so no file or store takes part.
    const auto reread = TGParticipantList::participantListWithParticipantListDocument(document.get());
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->title(), QStringLiteral("Algebra I"));
    // Fatal on a wrong count, as the next line indexes the vector, which does not check its range.
    // The second participant is looked at to show that the order is kept.
    ASSERT_EQ(reread->participants().size(), 2u);
    EXPECT_EQ(reread->participants()[1]->participantID(), QStringLiteral("S-2"));

    // The class name is an attribute of the root here, and QuestionList stands beside the
    // participant to show that other children are passed over.
    const auto results = TGTestXML::parsed(QStringLiteral(
        "<ParticipantResultList ClassName=\"Acuity_Algebra I_T-9\"><QuestionList/>"
        "<Participant><ParticipantID>S-7</ParticipantID><Questions><Question ID=\"1\"><Answer>C</Answer></Question>"
        "</Questions></Participant></ParticipantResultList>"));
    // A document takes over its root element, so it is given a copy and the parsed element stays
    // with the test.
    const TGXMLDocument resultsDocument(results->copy());
    const auto fromResults = TGParticipantList::participantListFromResultsDocument(&resultsDocument);
    ASSERT_TRUE(fromResults);
    EXPECT_EQ(fromResults->title(), QStringLiteral("Acuity_Algebra I_T-9"));
    ASSERT_EQ(fromResults->participants().size(), 1u);
    // value(0) gives a default response when the list is empty, so missing responses fail the
    // comparison instead of reading out of range.
    EXPECT_EQ(fromResults->participants()[0]->responses().value(0).givenAnswer, QStringLiteral("C"));
    EXPECT_FALSE(TGParticipantList::participantListFromResultsDocument(nullptr));
}

// Takes two lists through the store: saved, listed, read back, saved again and deleted.
TEST(TGParticipantFileManager, ListsAreStoredByTitleListedAndDeletedByName)
{
    // The folder outlives a single test, so lists left by an earlier one would upset the counts
    // below.
    QDir(TGParticipantFileManager::participantListDirectory()).removeRecursively();
    TGParticipantList list(0);
    list.setTitle(QStringLiteral("Acuity_5/6 Math_T-1"));
    list.addParticipant(participantNamed(QStringLiteral("S-1"), 1));
    ASSERT_TRUE(TGParticipantFileManager::saveParticipantList(list));
    TGParticipantList other(0);
    other.setTitle(QStringLiteral("Biology"));
    ASSERT_TRUE(TGParticipantFileManager::saveParticipantList(other));
    // A file with another extension in the same folder must not show up as a list.
    TGTestFiles::writeFile(QDir(TGParticipantFileManager::participantListDirectory()).filePath("notes.txt"), "x");

    const QStringList paths = TGParticipantFileManager::participantListPaths();
    ASSERT_EQ(paths.size(), 2);
    // The "/" of the title has become "_", so "5/6" reads "5_6". The fixed positions also check
    // the sorting by file name, with "Acuity" before "Biology".
    EXPECT_EQ(QFileInfo(paths[0]).fileName(), QStringLiteral("Acuity_5_6 Math_T-1.tgl"));
    EXPECT_EQ(QFileInfo(paths[1]).fileName(), QStringLiteral("Biology.tgl"));
    EXPECT_TRUE(QFileInfo(paths[0]).absolutePath().startsWith(TGFileManager::localTanagerSupportDirectory()));
    QString error;
    const auto stored = TGXMLDocument::documentWithContentsOfFile(paths[0], &error);
    ASSERT_TRUE(stored) << error.toStdString();
    EXPECT_EQ(TGParticipantList::participantListWithParticipantListDocument(stored.get())->participants().size(), 1u);

    // Saved again under the same title: replaced.
    list.addParticipant(participantNamed(QStringLiteral("S-2"), 2));
    ASSERT_TRUE(TGParticipantFileManager::saveParticipantList(list));
    // Still two: the same title leads to the same file name, so the second save replaces the file
    // and adds none.
    EXPECT_EQ(TGParticipantFileManager::participantListPaths().size(), 2);

    // Deletion goes by the stored name, "5_6", and not by the title with its "/". The second call
    // finds no file and returns false.
    EXPECT_TRUE(TGParticipantFileManager::deleteParticipantListNamed(QStringLiteral("Acuity_5_6 Math_T-1")));
    EXPECT_FALSE(TGParticipantFileManager::deleteParticipantListNamed(QStringLiteral("Acuity_5_6 Math_T-1")));
    EXPECT_EQ(TGParticipantFileManager::participantListPaths().size(), 1);
}

// Tries to reach a file beside the store's folder, first by deleting and then by saving.
TEST(TGParticipantFileManager, NamesNeverLeaveTheStore)
{
    QDir(TGParticipantFileManager::participantListDirectory()).removeRecursively();
    // Lies one level above the store, exactly where "../x" with the extension added would lead, so
    // a name used without a check would hit this file.
    const QString outside = QDir(TGFileManager::localTanagerSupportDirectory()).filePath(QStringLiteral("x.tgl"));
    TGTestFiles::writeFile(outside, "keep");
    // A path to the parent, an empty name, a hidden file and a path into a subfolder. Deletion
    // returns false for each and does not turn it into some other list's name.
    for (const char *name : { "../x", "", ".hidden", "a/b" })
        EXPECT_FALSE(TGParticipantFileManager::deleteParticipantListNamed(QString::fromLatin1(name))) << name;
    EXPECT_EQ(TGTestFiles::readFile(outside), QByteArray("keep"));

    TGParticipantList list(0);
    list.setTitle(QStringLiteral("../x"));
    // Saving makes the title safe where deletion refuses the name: the two dots and the slash of
    // "../x" each become "_", which gives "___x" inside the store.
    ASSERT_TRUE(TGParticipantFileManager::saveParticipantList(list));
    EXPECT_EQ(TGTestFiles::readFile(outside), QByteArray("keep"));
    EXPECT_EQ(
        QFileInfo(TGParticipantFileManager::participantListPaths().value(0)).fileName(), QStringLiteral("___x.tgl"));

    // A title of nothing but spaces leaves no usable name, so here saving fails too.
    list.setTitle(QStringLiteral("   "));
    EXPECT_FALSE(TGParticipantFileManager::saveParticipantList(list));
}
