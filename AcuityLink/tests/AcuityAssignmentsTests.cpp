// The assignment chooser: the cascade of five lists, completion, the assignments table and Done,
// against the loopback scenario server.
#include "AcuityPanelFixture.h"

#include "AcuityLink/AcuityAssignments.h"
#include "Quizbase/TGActivity.h"
#include "Rosterkit/TGParticipantList.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Drives the assignment chooser against a loopback scenario server and checks both what the
// chooser holds and which requests reached the server. A test describes its data in a scenario,
// starts the server, logs in and only then creates the chooser, because the constructor already
// fetches the districts. A choice on one level sends the chosen IDs to the server and fills the
// next level, ending in the table of assignments. Done turns the ticked rows into a participant
// list and an activity in the shared AcuityDataService, which the tests read back.
AcuityScenario::Assignment assignment(const char *id, const char *name)
{
    return { QString::fromLatin1(id), QString::fromLatin1(name), QStringLiteral("2024-01-08"),
        QStringLiteral("2024-01-12") };
}

// Keeps the order of arrival and any repeats, so comparing the whole list also catches a request
// that was sent twice or out of turn.
QStringList operations(const AcuityScenarioServer &server)
{
    QStringList names;
    for (const AcuityReceivedRequest &request : server.requests())
        names << request.operation;
    return names;
}

// Matches stay in order of arrival: value(0) is the first call of that operation and value(1) the
// second. Reading with value() gives an empty request when there is none, so a missing call shows
// up as a mismatch of arguments.
QList<AcuityReceivedRequest> requestsFor(const AcuityScenarioServer &server, const QString &operation)
{
    QList<AcuityReceivedRequest> found;
    for (const AcuityReceivedRequest &request : server.requests())
        if (request.operation == operation)
            found << request;
    return found;
}

// Holds the scenarios and the shortcuts for acting on a chooser. The IDs and names in the
// scenarios reappear as literals in the expected requests and titles, so a change here has to be
// carried into the tests.
class AcuityAssignmentsTest : public AcuityPanelTest
{
protected:
    // One district, school, class, subject and assessment; two assignments; a roster.
    static AcuityScenario singleScenario()
    {
        AcuityScenario scenario = accountScenario();
        scenario.districts = { { 1, QStringLiteral("North") } };
        scenario.schools = { { 10, QStringLiteral("Elm") } };
        scenario.classes = { { 20, QStringLiteral("Algebra I") } };
        scenario.subjects = { { 30, QStringLiteral("Mathematics") } };
        scenario.assessments = { { QStringLiteral("T-9"), QStringLiteral("Fractions") } };
        scenario.assignments = { assignment("A-1", "Period 1"), assignment("A-2", "Period 2") };
        // The roster belongs to the one assessment, T-9. The Done test counts its two questions
        // and its single student.
        scenario.roster.testId = QStringLiteral("T-9");
        scenario.roster.questions = { { QStringLiteral("B"), 4, 1 }, { QStringLiteral("A"), 2, 2 } };
        scenario.roster.students = { { QStringLiteral("Ada"), QStringLiteral("Byron"), 90017, QStringLiteral("S-1") } };
        return scenario;
    }

    // Two of everything but the roster.
    static AcuityScenario wideScenario()
    {
        AcuityScenario scenario = singleScenario();
        scenario.districts = { { 1, QStringLiteral("North") }, { 2, QStringLiteral("South") } };
        // Two schools begin with "Elm", in this order, so the completion test has a prefix that
        // fits both and can tell that the first one wins.
        scenario.schools
            = { { 10, QStringLiteral("Elm Grove") }, { 11, QStringLiteral("Elmwood") }, { 12, QStringLiteral("Oak") } };
        scenario.classes = { { 20, QStringLiteral("Algebra I") }, { 21, QStringLiteral("Geometry") } };
        scenario.subjects = { { 30, QStringLiteral("Mathematics") }, { 31, QStringLiteral("Physics") } };
        scenario.assessments = { { QStringLiteral("T-9"), QStringLiteral("Fractions") },
            { QStringLiteral("T-10"), QStringLiteral("Decimals") } };
        return scenario;
    }

    // Puts the connection in place before the login, which is given no address of its own. The
    // ASSERT macros need a function returning void; a failure ends this helper and marks the test
    // as failed, but the caller runs on.
    void logIn(const AcuityScenarioServer &server)
    {
        ASSERT_TRUE(server.isListening());
        useConnection(connection(server.address(), User, Password));
        ASSERT_TRUE(client->loginQuietly(true));
    }

    // Sets the text and then reports the choice explicitly, since changing the edit text from code
    // is not a user's pick. The text may name no item, which one test uses on purpose.
    static void choose(AcuityAssignments &chooser, AcuityAssignments::Tag tag, const QString &text)
    {
        chooser.comboBox(tag)->setEditText(text);
        chooser.selectComboBox(tag);
    }

    // Follows the order of Tags: district, school, class, subject, assessment.
    static QStringList comboTexts(const AcuityAssignments &chooser)
    {
        QStringList texts;
        for (const AcuityAssignments::Tag tag : AcuityAssignments::Tags)
            texts << chooser.comboBox(tag)->currentText();
        return texts;
    }
};

} // namespace

// A list with a single entry is chosen without the user, and that choice fetches the next list.
// Constructing the chooser therefore runs the whole cascade: six fetches after the login, each
// exactly once.
TEST_F(AcuityAssignmentsTest, OneChoiceOnEveryLevelFillsTheWholeChooserAtOnce)
{
    AcuityScenarioServer server(singleScenario());
    logIn(server);
    AcuityAssignments chooser(client.get());

    EXPECT_EQ(comboTexts(chooser), (QStringList { "North", "Elm", "Algebra I", "Mathematics", "Fractions" }));
    // Has to be an ASSERT, because the loop below indexes both rows.
    ASSERT_EQ(chooser.tableAssignments().size(), 2);
    EXPECT_EQ(chooser.assignmentsModel()->rowCount(), 2);
    for (int row = 0; row < 2; ++row) {
        EXPECT_TRUE(chooser.tableAssignments()[row]->isSelected());
        EXPECT_EQ(chooser.assignmentsModel()
                      ->index(row, AcuityAssignmentsTableModel::SelectedColumn)
                      .data(Qt::CheckStateRole)
                      .toInt(),
            Qt::Checked);
    }
    EXPECT_EQ(chooser.assignmentsModel()->index(1, AcuityAssignmentsTableModel::NameColumn).data().toString(),
        QStringLiteral("Period 2"));
    // The table's rows are the assessment's assignments: a tick in one is a tick in the other.
    ASSERT_NE(chooser.selectedAssessment(), nullptr);
    EXPECT_EQ(chooser.selectedAssessment()->assignments(), chooser.tableAssignments());

    EXPECT_EQ(operations(server),
        (QStringList { "authenticate", "getDistrictListByUser", "getSchoolListByUserAndDistrict",
            "getClassListByUserAndSchool", "getSubjectsByUserAndClass", "getAssessmentList", "getAssignmentList" }));
    // The assignments are asked for by class, subject and assessment ID. The user ID, which leads
    // the school, class and subject requests, is not part of it.
    EXPECT_EQ(requestsFor(server, "getAssignmentList").value(0).arguments, (QStringList { "20", "30", "T-9" }));
}

// With at least two entries on each level nothing is chosen automatically, so the cascade moves
// only when the test chooses. The test walks down to the table, then goes back up to the school to
// see what is emptied.
TEST_F(AcuityAssignmentsTest, ChoosingALevelRefillsTheLevelsBelowIt)
{
    AcuityScenarioServer server(wideScenario());
    logIn(server);
    AcuityAssignments chooser(client.get());
    // Two districts mean no automatic choice, so the combo box offers both but shows no text, and
    // no school is loaded yet.
    EXPECT_EQ(chooser.numberOfItemsInComboBox(AcuityAssignments::DistrictsTag), 2);
    EXPECT_EQ(chooser.comboBox(AcuityAssignments::DistrictsTag)->count(), 2);
    EXPECT_TRUE(chooser.comboBox(AcuityAssignments::DistrictsTag)->currentText().isEmpty()); // none chosen
    EXPECT_TRUE(chooser.schools().isEmpty());

    choose(chooser, AcuityAssignments::DistrictsTag, QStringLiteral("South"));
    ASSERT_EQ(chooser.schools().size(), 3);
    EXPECT_EQ(chooser.comboBox(AcuityAssignments::SchoolsTag)->itemText(2), QStringLiteral("Oak"));
    choose(chooser, AcuityAssignments::SchoolsTag, QStringLiteral("Oak"));
    choose(chooser, AcuityAssignments::ClassesTag, QStringLiteral("Geometry"));
    choose(chooser, AcuityAssignments::SubjectsTag, QStringLiteral("Physics"));
    EXPECT_EQ(
        chooser.comboBoxObjectValueForItemAtIndex(AcuityAssignments::AssessmentsTag, 1), QStringLiteral("Decimals"));
    choose(chooser, AcuityAssignments::AssessmentsTag, QStringLiteral("Decimals"));
    EXPECT_EQ(chooser.tableAssignments().size(), 2);

    // Each request must carry the ID of the entry chosen by name: South is 2, Oak 12, Geometry 21,
    // Physics 31 and Decimals T-10. A wrong mapping from text to item would show here as another
    // entry's ID.
    const QList<QPair<QString, QStringList>> expected = {
        { "getSchoolListByUserAndDistrict", { "4711", "2" } },
        { "getClassListByUserAndSchool", { "4711", "12" } },
        { "getSubjectsByUserAndClass", { "4711", "21" } },
        { "getAssessmentList", { "21", "31" } },
        { "getAssignmentList", { "21", "31", "T-10" } },
    };
    for (const auto &[operation, arguments] : expected)
        EXPECT_EQ(requestsFor(server, operation).value(0).arguments, arguments) << operation.toStdString();

    // Another school empties class, subject and assessment; the table stays until the next
    // assessment is chosen.
    choose(chooser, AcuityAssignments::SchoolsTag, QStringLiteral("Elmwood"));
    // The classes are fetched anew for Elmwood, while the levels further down stay empty until a
    // class is chosen.
    EXPECT_EQ(chooser.classes().size(), 2);
    EXPECT_TRUE(chooser.subjects().isEmpty());
    EXPECT_TRUE(chooser.assessments().isEmpty());
    EXPECT_TRUE(chooser.comboBox(AcuityAssignments::AssessmentsTag)->currentText().isEmpty());
    EXPECT_EQ(chooser.tableAssignments().size(), 2);
    EXPECT_EQ(chooser.selectedAssessment(), nullptr);

    // A text that names no item is no choice: the request goes with ID 0.
    choose(chooser, AcuityAssignments::ClassesTag, QStringLiteral("Chemistry"));
    // Index 1 is the second subject request; the first one came from choosing Geometry.
    EXPECT_EQ(requestsFor(server, "getSubjectsByUserAndClass").value(1).arguments, (QStringList { "4711", "0" }));
}

// Covers the two ways of using a combo box by hand: picking an entry with the keyboard, and typing
// with completion, first through the completion method and then through real key strokes.
TEST_F(AcuityAssignmentsTest, PickingFromTheListActsOnceAndTypingCompletesInAnyCase)
{
    AcuityScenarioServer server(wideScenario());
    logIn(server);
    AcuityAssignments chooser(client.get());

    QComboBox *districts = chooser.comboBox(AcuityAssignments::DistrictsTag);
    // Down picks an entry and Return then confirms it in the edit field. Both can report a choice,
    // yet only one school request may go out.
    QTest::keyClick(districts, Qt::Key_Down);
    QTest::keyClick(districts->lineEdit(), Qt::Key_Return);
    // Runs whatever is still waiting in the event queue, so that a delayed second fetch would be
    // counted too.
    QCoreApplication::processEvents();
    EXPECT_EQ(requestsFor(server, "getSchoolListByUserAndDistrict").size(), 1);
    EXPECT_EQ(chooser.schools().size(), 3);

    struct Row
    {
        const char *typed;
        const char *completed;
    };
    // "elmw" passes over Elm Grove and reaches Elmwood; "EL" fits both and takes the first in list
    // order. The result has the item's spelling, not the typed one, and "x", which fits nothing,
    // comes back unchanged.
    for (const Row &row :
        { Row { "elmw", "Elmwood" }, Row { "EL", "Elm Grove" }, Row { "oak", "Oak" }, Row { "x", "x" } })
        EXPECT_EQ(chooser.comboBoxCompletedString(AcuityAssignments::SchoolsTag, QString::fromLatin1(row.typed)),
            QString::fromLatin1(row.completed))
            << row.typed;
    // The scenario has an assessment called Decimals, but no subject has been chosen, so the list
    // is still empty and there is nothing to complete from.
    EXPECT_EQ(
        chooser.comboBoxCompletedString(AcuityAssignments::AssessmentsTag, QStringLiteral("dec")), QString("dec"));

    QLineEdit *school = chooser.comboBox(AcuityAssignments::SchoolsTag)->lineEdit();
    school->setFocus();
    QTest::keyClicks(school, QStringLiteral("elm"));
    EXPECT_EQ(school->text(), QStringLiteral("Elm Grove"));
    EXPECT_EQ(school->selectedText(), QStringLiteral(" Grove")); // typing on replaces the completion
    // The W replaces the selected " Grove", which leaves "Elmw", and that now completes to Elmwood
    // with "ood" selected.
    QTest::keyClick(school, Qt::Key_W);
    EXPECT_EQ(school->text(), QStringLiteral("Elmwood"));
    // The first Backspace removes the selected "ood"; the next two take one letter each, from
    // "Elmw" to "El". If deleting completed again, the removed ending would return at once.
    QTest::keyClick(school, Qt::Key_Backspace); // deleting never completes again
    EXPECT_EQ(school->text(), QStringLiteral("Elmw"));
    QTest::keyClick(school, Qt::Key_Backspace);
    QTest::keyClick(school, Qt::Key_Backspace);
    EXPECT_EQ(school->text(), QStringLiteral("El"));
}

// Both assignments start ticked, so unticking A-1 leaves A-2 as the only one the roster may be
// built from.
TEST_F(AcuityAssignmentsTest, DoneBuildsTheRosterOfTheTickedAssignmentsForTheHost)
{
    AcuityScenarioServer server(singleScenario());
    logIn(server);
    AcuityAssignments chooser(client.get());
    ASSERT_EQ(chooser.tableAssignments().size(), 2);
    // Unticks through the model, as the table's check box does, and then looks at the assignment
    // object to see that the change arrived there.
    EXPECT_TRUE(chooser.assignmentsModel()->setData(
        chooser.assignmentsModel()->index(0, AcuityAssignmentsTableModel::SelectedColumn), Qt::Unchecked,
        Qt::CheckStateRole));
    EXPECT_FALSE(chooser.tableAssignments()[0]->isSelected());

    chooser.doneButton()->click();
    const QList<AcuityReceivedRequest> rosters = requestsFor(server, "generateClassRosterForAssignments");
    ASSERT_EQ(rosters.size(), 2); // one for the list, one for the activity
    // Class, subject and the ticked assignment; A-1 must not appear.
    EXPECT_EQ(rosters[0].arguments, (QStringList { "20", "30", "A-2" }));

    const AcuityDataService &data = AcuityDataService::sharedInstance();
    ASSERT_NE(data.participantList(), nullptr);
    // The list's title is made of the class name and the test ID, the activity's title below of
    // the test ID and the assessment name.
    EXPECT_EQ(data.participantList()->title(), QStringLiteral("Acuity_Algebra I_T-9"));
    EXPECT_EQ(data.participantList()->participants().size(), 1u);
    ASSERT_NE(data.activity(), nullptr);
    EXPECT_EQ(data.activity()->title(), QStringLiteral("Acuity_T-9-Fractions"));
    EXPECT_EQ(data.activity()->questions().size(), 2u);
}

// Here an assessment is chosen but no roster comes of it. Done then drops the earlier activity and
// participant list instead of leaving old ones in place, and shows no alert.
TEST_F(AcuityAssignmentsTest, DoneWithNothingTickedOrNoRosterClearsTheChoice)
{
    struct Row
    {
        const char *what;
        bool untickAll;
        bool rosterFault;
        // With nothing ticked Done sends no roster request at all. With a failing server it sends
        // both, so the first failure does not hold back the second request.
        int rosterRequests;
    };
    for (const Row &row : { Row { "nothing ticked", true, false, 0 }, Row { "no roster", false, true, 2 } }) {
        AcuityScenario scenario = singleScenario();
        if (row.rosterFault)
            scenario.faults.insert(QStringLiteral("generateClassRosterForAssignments"), { true, "down", {} });
        AcuityScenarioServer server(scenario);
        logIn(server);
        // Fills both places beforehand; otherwise the null checks below would pass even if Done
        // had cleared nothing.
        AcuityDataService::sharedInstance().setActivity(std::shared_ptr<TGActivity>(TGActivity::activity()));
        AcuityDataService::sharedInstance().setParticipantList(std::make_shared<TGParticipantList>(0));

        AcuityAssignments chooser(client.get());
        if (row.untickAll)
            for (const auto &assignment : chooser.tableAssignments())
                assignment->setSelected(false);
        chooser.done();
        EXPECT_EQ(requestsFor(server, "generateClassRosterForAssignments").size(), row.rosterRequests) << row.what;
        EXPECT_EQ(AcuityDataService::sharedInstance().activity(), nullptr) << row.what;
        EXPECT_EQ(AcuityDataService::sharedInstance().participantList(), nullptr) << row.what;
        EXPECT_TRUE(TGModal::presentedRequests().isEmpty()) << row.what;
    }
}

// The counterpart of the test before: without a chosen assessment Done sends nothing and the
// earlier activity survives.
TEST_F(AcuityAssignmentsTest, DoneWithoutAnAssessmentOnlyCloses)
{
    AcuityScenarioServer server(wideScenario());
    logIn(server);
    const std::shared_ptr<TGActivity> earlier(TGActivity::activity());
    AcuityDataService::sharedInstance().setActivity(earlier);

    bool closed = false;
    // Has to be set before the panel is shown, because it runs while showPanelForControllerNamed
    // is still at work. That is also why it can capture local variables by reference.
    AcuityUnwiredController::setPanelScriptForTesting([&](AcuityUnwiredController &host) {
        auto *chooser = dynamic_cast<AcuityAssignments *>(host.dialogController());
        // Leaves only the lambda when it fails; closed then stays false and the check after the
        // panel fails as well.
        ASSERT_NE(chooser, nullptr);
        chooser->doneButton()->click();
        closed = !host.acuityUnwiredPanel()->isVisible();
    });
    // The panel's chooser uses the shared client.
    logInShared(server);
    AcuityUnwiredController::showPanelForControllerNamed(AcuityUnwiredController::AcuityAssignmentsName);
    EXPECT_TRUE(closed);
    EXPECT_EQ(AcuityDataService::sharedInstance().activity(), earlier);
    EXPECT_TRUE(requestsFor(server, "generateClassRosterForAssignments").isEmpty());
}

TEST_F(AcuityAssignmentsTest, AFailedDistrictFetchLeavesEverythingEmptyWithoutAMessage)
{
    AcuityScenario scenario = wideScenario();
    scenario.faults.insert(QStringLiteral("getDistrictListByUser"), { true, "down", {} });
    // Prepares the second half of the test, where the school request succeeds but brings back no
    // entries.
    scenario.schools.clear();
    AcuityScenarioServer server(scenario);
    logIn(server);
    AcuityAssignments chooser(client.get());
    for (const AcuityAssignments::Tag tag : AcuityAssignments::Tags)
        EXPECT_EQ(chooser.numberOfItemsInComboBox(tag), 0) << tag;
    EXPECT_TRUE(TGModal::presentedRequests().isEmpty());

    // The other levels tell the user: an empty school list alerts and stays empty.
    expectAlerts(1);
    // The answer to the alert is queued beforehand, because the alert comes up inside this call.
    chooser.updateSchools();
    EXPECT_EQ(alertTitles(), QStringList { AcuityServiceAlerts::ErrorTitle });
    EXPECT_TRUE(chooser.schools().isEmpty());
}

// Runs the five levels twice, once with empty answers and once with faults. An empty answer gets a
// message of its own level, a fault the general network message.
TEST_F(AcuityAssignmentsTest, EveryLevelBelowTheDistrictsTellsAnEmptyAnswerFromAFailedOne)
{
    // In the same order as the update calls below, so that message i belongs to alert i.
    const QStringList levelMessages
        = { AcuityServiceAlerts::emptyListMessage(AcuityServiceAlerts::ChooserLevel::Schools),
              AcuityServiceAlerts::emptyListMessage(AcuityServiceAlerts::ChooserLevel::Classes),
              AcuityServiceAlerts::emptyListMessage(AcuityServiceAlerts::ChooserLevel::Subjects),
              AcuityServiceAlerts::emptyListMessage(AcuityServiceAlerts::ChooserLevel::Assessments),
              AcuityServiceAlerts::emptyListMessage(AcuityServiceAlerts::ChooserLevel::Assignments) };
    for (const bool failing : { false, true }) {
        SCOPED_TRACE(failing ? "faults" : "empty answers");
        AcuityScenario scenario = accountScenario(); // no data at all
        if (failing) {
            for (const char *operation : { "getSchoolListByUserAndDistrict", "getClassListByUserAndSchool",
                     "getSubjectsByUserAndClass", "getAssessmentList", "getAssignmentList" })
                scenario.faults.insert(QString::fromLatin1(operation), { true, QStringLiteral("offline"), {} });
        }
        AcuityScenarioServer server(scenario);
        logIn(server);
        AcuityAssignments chooser(client.get()); // no districts: quietly empty
        EXPECT_TRUE(TGModal::presentedRequests().isEmpty());

        expectAlerts(5);
        // The levels are updated by hand, since empty lists offer nothing to choose and the
        // cascade would not get past the districts. Each call shows exactly one alert, which uses
        // up one of the five queued answers.
        chooser.updateSchools();
        chooser.updateClasses();
        chooser.updateSubjects();
        chooser.updateAssessments();
        chooser.updateAssignments();
        const QList<TGModalRequest> alerts = TGModal::presentedRequests();
        ASSERT_EQ(alerts.size(), 5);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(alerts[i].title, AcuityServiceAlerts::ErrorTitle);
            EXPECT_EQ(alerts[i].message, failing ? AcuityServiceAlerts::NetworkProblemMessage : levelMessages[i]);
            EXPECT_EQ(alerts[i].buttons, QStringList { QStringLiteral("OK") });
        }
        EXPECT_TRUE(chooser.schools().isEmpty());
        EXPECT_TRUE(chooser.tableAssignments().isEmpty());
        // Without this the alerts of the first round would still be there in the second and spoil
        // both its check for none and its count of five.
        TGModal::clearPresentedRequests();
    }
    // Spells out one message in full, because the loop compares the alerts only with the function
    // that supplies the texts.
    EXPECT_EQ(levelMessages[0],
        QStringLiteral("There are no schools matching your selected criteria. Please contact your Acuity "
                       "representative to correct this condition before proceeding."));
}
