// The roster of the ticked assignments, turned into the host's participant list and self-paced
// activity.
#include "AcuityClientFixture.h"
#include "AcuityTestServers.h"

#include "AcuityLink/AcuityRosterConverter.h"

#include "Quizbase/TGActivity.h"
#include "Quizbase/TGAdvancedAnswer.h"
#include "Quizbase/TGAnswer.h"
#include "Quizbase/TGSelfPacedQuestion.h"
#include "Rosterkit/TGParticipant.h"
#include "Rosterkit/TGParticipantList.h"

#include "soapClickerServicePortBindingProxy.h"

namespace {

const QString kUser = QStringLiteral("teacher");
const QString kPassword = QStringLiteral("pw-1");

// What the server answers for test T-9. The tests spell out the results of these entries one by
// one, so an added or reordered entry changes their expectations too.
AcuityScenario rosterScenario()
{
    AcuityScenario scenario;
    scenario.accounts.insert(kUser, { kPassword, 4711 });
    scenario.roster.testId = QStringLiteral("T-9");
    // Each question is its correct answer, its number of choices and its ID. An empty answer and
    // an absent one are both there because they reach the client differently but must convert
    // alike.
    scenario.roster.questions = {
        { QStringLiteral("B"), 4, 1 },
        { QStringLiteral(""), 4, 2 },
        { QString(), 2, 3 },
        { QStringLiteral("F"), 7, 4 },
        { QStringLiteral("Yes"), 2, 5 },
    };
    // The accented name checks that the text survives the trip through the SOAP message. The last
    // student has no values at all and must still become a participant.
    scenario.roster.students = {
        { QStringLiteral("Ada"), QStringLiteral("Byron"), 90017, QStringLiteral("S-1") },
        { QStringLiteral("Émile"), QStringLiteral("Zola"), 90018, QStringLiteral("S-2") },
        { QString(), QString(), 0, QString() },
    };
    return scenario;
}

// Roster tests against a scenario server. The fixture holds the class, subject and assessment as
// the user would have chosen them, and the tests pass pointers to them into the client.
class AcuityRosterTest : public AcuityClientTest
{
protected:
    void SetUp() override
    {
        AcuityClientTest::SetUp();
        schoolClass.setID(20);
        schoolClass.setName(QStringLiteral("Algebra I"));
        subject.setID(30);
        assessment.setTestId(QStringLiteral("T-9"));
        assessment.setTestName(QStringLiteral("Fractions"));
        TGAssignmentList assignments;
        for (const char *id : { "A-1", "A-2", "A-3" }) {
            auto assignment = std::make_shared<TGAssignment>();
            assignment->setAssignmentId(QString::fromLatin1(id));
            assignment->setSelected(true);
            assignments << assignment;
        }
        // Unticks the middle one of three, so the requests must carry A-1 and A-3. A filter that
        // only cut off the end of the list would be noticed.
        assignments[1]->setSelected(false);
        assessment.setAssignments(assignments);
    }

    // Points the client at this server and logs in, so a test can call it again to switch servers.
    // A failed ASSERT leaves only this helper; the calling test goes on.
    void logInTo(const AcuityScenarioServer &server)
    {
        useConnection(connection(server.address(), kUser, kPassword));
        ASSERT_TRUE(client->loginQuietly(true));
    }

    // gSOAP keeps the objects and memory of a received answer in these two lists until they are
    // freed. Both must be empty after each call, or answers would pile up on the service for as
    // long as the client lives.
    void expectAnswerReleased() const
    {
        EXPECT_EQ(client->service()->clist, nullptr);
        EXPECT_EQ(client->service()->alist, nullptr);
    }

    // Leaves out the login, which the server records as well, so the counts are of roster requests
    // alone.
    static QList<AcuityReceivedRequest> rosterRequests(const AcuityScenarioServer &server)
    {
        QList<AcuityReceivedRequest> found;
        for (const AcuityReceivedRequest &request : server.requests()) {
            if (request.operation == QStringLiteral("generateClassRosterForAssignments"))
                found << request;
        }
        return found;
    }

    TGClass schoolClass;
    TGSubject subject;
    TGAssessment assessment;
};

} // namespace

TEST_F(AcuityRosterTest, StudentsBecomeParticipantsNumberedAsRemotesInRosterOrder)
{
    AcuityScenarioServer server(rosterScenario());
    logInTo(server);

    const std::unique_ptr<TGParticipantList> list
        = client->participantListForClassSubjectAndAssessment(&schoolClass, &subject, &assessment);
    // Checked before the list is read: what follows can then only come from the participants' own
    // copies, not from the freed answer.
    expectAnswerReleased();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->listType(), 0);
    // "Acuity_", the class name, an underscore and the test ID. The activity's title is built
    // differently, from the test ID and the test name.
    EXPECT_EQ(list->title(), QStringLiteral("Acuity_Algebra I_T-9"));
    ASSERT_EQ(list->participants().size(), 3u);
    const TGParticipant &first = *list->participants()[0];
    EXPECT_EQ(first.participantID(), QStringLiteral("S-1"));
    EXPECT_EQ(first.firstName(), QStringLiteral("Ada"));
    EXPECT_EQ(first.lastName(), QStringLiteral("Byron"));
    EXPECT_EQ(first.acuityQueueKey(), 90017);
    EXPECT_EQ(list->participants()[1]->firstName(), QStringLiteral("Émile"));
    EXPECT_EQ(list->participants()[2]->participantID(), QStringLiteral("")); // absent: empty
    // The remote ID is the position in the roster plus one, so the students get 1, 2 and 3. Even
    // the student without values is numbered and marked as present.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list->participants()[size_t(i)]->remoteID(), i + 1);
        EXPECT_TRUE(list->participants()[size_t(i)]->loggedIn());
        EXPECT_EQ(list->participants()[size_t(i)]->attendance(), 1);
    }

    // Only the ticked assignments, in list order, for the class and subject.
    const QList<AcuityReceivedRequest> requests = rosterRequests(server);
    ASSERT_EQ(requests.size(), 1);
    // Class ID, subject ID, then the assignment IDs.
    EXPECT_EQ(requests[0].arguments, (QStringList { "20", "30", "A-1", "A-3" }));
}

TEST_F(AcuityRosterTest, QuestionsBecomeAnAnswerKeyWithTheirCorrectAnswers)
{
    AcuityScenarioServer server(rosterScenario());
    logInTo(server);

    const std::unique_ptr<TGActivity> activity
        = client->activityForClassSubjectAndAssessment(&schoolClass, &subject, &assessment);
    expectAnswerReleased();
    ASSERT_TRUE(activity);
    EXPECT_EQ(activity->activityType(), 2);
    EXPECT_EQ(activity->title(), QStringLiteral("Acuity_T-9-Fractions"));
    EXPECT_FALSE(activity->activityID().isEmpty());

    struct Expected
    {
        quint32 id;
        int type;
        int points;
        const char *correctAnswer;
        bool advanced;
    };
    // With a correct answer the type follows the number of choices: 4 gives 3, 2 gives 1, and 7
    // falls back to 3. Without one the choices do not matter: type 0, no points, "-" as the answer
    // and no advanced answer.
    const QList<Expected> expected = {
        { 1, 3, 1, "B", true },
        { 2, 0, 0, "-", false }, // empty correct answer
        { 3, 0, 0, "-", false }, // absent correct answer
        { 4, 3, 1, "F", true }, // seven choices
        { 5, 1, 1, "Yes", true },
    };
    ASSERT_EQ(activity->questions().size(), size_t(expected.size()));
    for (int i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const TGQuestion *question = activity->questions()[size_t(i)].get();
        EXPECT_NE(dynamic_cast<const TGSelfPacedQuestion *>(question), nullptr);
        EXPECT_EQ(question->questionID(), expected[i].id);
        EXPECT_EQ(question->questionType(), expected[i].type);
        EXPECT_EQ(question->points(), expected[i].points);
        ASSERT_TRUE(question->answer());
        EXPECT_EQ(question->answer()->correctAnswer(), QString::fromLatin1(expected[i].correctAnswer));
        // Asserted, so that the branch below never dereferences a missing advanced answer.
        ASSERT_EQ(question->answer()->advancedAnswer() != nullptr, expected[i].advanced);
        if (expected[i].advanced) {
            const QList<TGAdvancedAnswerItem> answers = question->answer()->advancedAnswer()->answers();
            ASSERT_EQ(answers.size(), 1);
            EXPECT_EQ(answers[0].text, QString::fromLatin1(expected[i].correctAnswer));
            EXPECT_EQ(answers[0].points, 1);
        }
    }

    // The copy the host may take carries the questions too.
    const std::unique_ptr<TGActivity> copy = activity->copy();
    EXPECT_EQ(copy->activityType(), 2);
    ASSERT_EQ(copy->questions().size(), expected.size());
    // The copy must keep the derived type of each question; copying through the base class would
    // lose it. Index 3 is the question with ID 4 and the answer "F".
    EXPECT_NE(dynamic_cast<const TGSelfPacedQuestion *>(copy->questions()[3].get()), nullptr);
    EXPECT_EQ(copy->questions()[3]->answer()->correctAnswer(), QStringLiteral("F"));
}

TEST_F(AcuityRosterTest, NumberOfChoicesGivesTheQuestionType)
{
    // From 2 to 6 choices the type is the number less one, so 5 gives 4. Everything outside that
    // range, from 0 up to the largest 32-bit value, gets 3, the type for four choices.
    const QList<QPair<unsigned, int>> rows
        = { { 0, 3 }, { 1, 3 }, { 2, 1 }, { 3, 2 }, { 4, 3 }, { 5, 4 }, { 6, 5 }, { 7, 3 }, { 4294967295u, 3 } };
    for (const auto &[choices, type] : rows)
        EXPECT_EQ(AcuityRosterConverter::questionTypeForNumberOfChoices(choices), type) << choices;
}

TEST_F(AcuityRosterTest, NoRosterWithoutAssessmentTickOrAnswer)
{
    AcuityScenario scenario = rosterScenario();
    // Only the roster operation fails, so the login to this server still works.
    scenario.faults.insert(QStringLiteral("generateClassRosterForAssignments"), { true, QStringLiteral("down"), {} });
    AcuityScenarioServer failing(scenario);
    AcuityScenarioServer server(rosterScenario());
    logInTo(server);

    // No assessment, or nothing ticked: nothing is asked.
    EXPECT_FALSE(client->participantListForClassSubjectAndAssessment(&schoolClass, &subject, nullptr));
    // The assessment shares its assignments through pointers, so unticking them here changes what
    // the client sees.
    for (const auto &assignment : assessment.assignments())
        assignment->setSelected(false);
    EXPECT_FALSE(client->participantListForClassSubjectAndAssessment(&schoolClass, &subject, &assessment));
    EXPECT_FALSE(client->activityForClassSubjectAndAssessment(&schoolClass, &subject, &assessment));
    EXPECT_TRUE(rosterRequests(server).isEmpty());

    // A fault: nothing, and no alert (none is queued, so one would fail the test).
    assessment.assignments()[0]->setSelected(true);
    logInTo(failing);
    EXPECT_FALSE(client->participantListForClassSubjectAndAssessment(&schoolClass, &subject, &assessment));
    EXPECT_FALSE(client->activityForClassSubjectAndAssessment(&schoolClass, &subject, &assessment));
    // The answer must be released after a fault too, not only after a roster was converted.
    expectAnswerReleased();
    // One request for each of the two calls: a failed roster is asked for again and not
    // remembered.
    EXPECT_EQ(rosterRequests(failing).size(), 2);
    EXPECT_TRUE(TGModal::presentedRequests().isEmpty());
}

TEST_F(AcuityRosterTest, ChoicesNotMadeAreSentAsZero)
{
    AcuityScenarioServer server(rosterScenario());
    logInTo(server);
    // Unlike the assessment, the class and the subject may be null. Their IDs are then sent as 0,
    // and the missing class name leaves two underscores side by side in the title.
    const std::unique_ptr<TGParticipantList> list
        = client->participantListForClassSubjectAndAssessment(nullptr, nullptr, &assessment);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->title(), QStringLiteral("Acuity__T-9"));
    ASSERT_EQ(rosterRequests(server).size(), 1);
    EXPECT_EQ(rosterRequests(server)[0].arguments, (QStringList { "0", "0", "A-1", "A-3" }));
}
