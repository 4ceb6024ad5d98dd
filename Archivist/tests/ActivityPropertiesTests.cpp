// The activity pane of the inspector: its fields, keywords and game settings, and the library's
// Properties action that opens the right pane for the selected entry.
#include "ArchivistFixture.h"
#include "NodePaneDelegate.h"

#include "Archivist/activities/ActivityController.h"
#include "Archivist/inspectors/ActivityFolderProperties.h"
#include "Archivist/inspectors/ActivityProperties.h"
#include "Quizbase/RiddlewoodSettings.h"
#include "Quizbase/RiddlewoodSettingsController.h"
#include "Widgetry/TGInspector.h"

#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

#include <optional>

namespace {

// An activity node in memory, shown in a pane.
struct ShownActivity
{
    // Members are destroyed in reverse order: the pane goes first, then the delegate it points to,
    // then the node the delegate points to. Reordering them would leave a pointer to a dead object
    // for a moment.
    std::unique_ptr<TGActivityNode> node = TGActivityNode::activityNode();
    NodePaneDelegate delegate;
    ActivityProperties pane;

    // The record is filled in before the pane is given its delegate, so the pane's first refresh
    // already shows these values. Tests then count saves through delegate.updates, starting from
    // 0.
    explicit ShownActivity(const QStringList &keywords = {})
    {
        node->activity()->setTitle(QStringLiteral("Fractions"));
        node->activity()->setTestNumber(77);
        node->activity()->setKeywords(keywords);
        delegate.node = node.get();
        pane.setDelegate(&delegate);
        pane.updatePropertiesWithDelegate();
    }
    TGActivity &activity() { return *node->activity(); }
};

// Answers the game-settings dialog for one test.
struct DialogAnswer
{
    // The runner takes the place of the dialog's own loop: it gets the dialog, may change its
    // fields, and returns true to accept or false to cancel.
    explicit DialogAnswer(RiddlewoodSettingsController::DialogRunner runner)
    {
        RiddlewoodSettingsController::setDialogRunnerForTesting(std::move(runner));
    }
    // Removing the runner here covers a test that leaves early on a failed ASSERT. It would
    // otherwise stay installed with references to locals that are gone. The destructor clears
    // whatever runner is set, so answers should not overlap.
    ~DialogAnswer() { RiddlewoodSettingsController::setDialogRunnerForTesting(nullptr); }
};

// setText emits neither textEdited nor editingFinished, so both are sent by hand, in the order a
// user's typing would cause them.
void endEditing(QLineEdit *field, const QString &text)
{
    field->setText(text);
    Q_EMIT field->textEdited(text);
    Q_EMIT field->editingFinished();
}

} // namespace

TEST_F(ArchivistTest, PropertiesShowsTheFolderOrTheEntryPaneForTheSelection)
{
    const QString activityID = addLibraryActivity(QStringLiteral("Solar System"));
    // The new folder asks for its name in a modal, so the answer has to be queued before
    // addActivityForType is called below.
    TGModal::queueAnswer(TGModalAnswer::typed(QStringLiteral("Unit 1")));
    attachLibrary();
    manager().addActivityForType(ActivityManager::NewFolder);
    TGActivityNode *folder = root()->childAtIndex(0);
    ASSERT_TRUE(folder && folder->isTopic());
    // Three children give the folder pane something to count in its description.
    for (int i = 0; i < 3; ++i)
        folder->addChild(TGActivityNode::topicNode());
    ActivityController controller;

    selectNode(folder);
    controller.performActivityAction(ActivityAction::Properties);
    TGInspector *inspector = TGInspector::inspectorRef();
    ASSERT_TRUE(inspector);
    EXPECT_TRUE(inspector->isVisible());
    // The cast gives null for a pane of another type, so the check after it shows which pane was
    // chosen as well as that there is one.
    auto *folderPane = dynamic_cast<ActivityFolderProperties *>(inspector->inspectorProperties());
    ASSERT_TRUE(folderPane);
    EXPECT_EQ(inspector->inspectorTitle(), QStringLiteral("Unit 1"));
    EXPECT_EQ(folderPane->description(), QStringLiteral("This folder contains 3 items."));

    // A new selection refreshes the panel with the entry's own pane.
    selectNode(manager().activityNodeForActivityID(activityID));
    // The pane is fetched again after each change of selection. The inspector now holds another
    // one, so folderPane must not be used from here on.
    auto *pane = dynamic_cast<ActivityProperties *>(inspector->inspectorProperties());
    ASSERT_TRUE(pane);
    EXPECT_EQ(inspector->inspectorTitle(), QStringLiteral("Solar System"));
    EXPECT_EQ(pane->title(), QStringLiteral("Solar System"));
    EXPECT_TRUE(pane->activityIsInFocus());

    manager().activityTreeWithFocus()->deselectAll();
    // The tree's selection is cleared on its own first; this call lets the manager take notice,
    // and the inspector then drops its pane and title.
    manager().updateWhichNodeIsSelected();
    EXPECT_FALSE(inspector->inspectorProperties());
    EXPECT_EQ(inspector->inspectorTitle(), QString());
}

TEST_F(ArchivistTest, ActivityPaneEditsAreWrittenToTheDocumentAndReadBack)
{
    // The activity starts with two questions so that the test can show that editing its properties
    // leaves them in the document.
    const QString activityID = addLibraryActivity(QStringLiteral("Planets"), {}, questionXML(4) + questionXML(9));
    attachLibrary();
    selectNode(manager().activityNodeForActivityID(activityID));
    manager().showInspector();
    auto *pane = dynamic_cast<ActivityProperties *>(TGInspector::inspectorRef()->inspectorProperties());
    ASSERT_TRUE(pane);

    // Given in UTC so that the comparison after saving and reading back does not depend on the
    // machine's time zone.
    const QDateTime created(QDate(2024, 9, 2), QTime(8, 15), Qt::UTC);
    endEditing(pane->testNumberField(), QStringLiteral("4321"));
    pane->setCreationDate(created);
    // Tells the pane that editing has ended, as leaving a field would.
    pane->fieldDidEndEditing();
    pane->setAuthor(QStringLiteral("Ms. Ortiz"));
    pane->setModifiedBy(QStringLiteral("Mr. Lee"));
    pane->setDesignation(int(TGActivityDesignation::Quiz));
    // The ampersand has to be escaped in the XML and the line break has to survive it; both are
    // checked after reading back.
    pane->descriptionTextView()->setPlainText(QStringLiteral("Inner & outer planets\nsecond line"));
    pane->textDidEndEditing();
    // With no keywords yet, the added one is named keyword1.
    pane->addKeyword(ActivityProperties::KeywordAction::Add);
    // The title goes in last, after the test number, and both end up in the file name. It holds a
    // parent-folder step and a slash to show that neither acts as a path.
    endEditing(pane->titleField(), QStringLiteral("../Planets/Review"));

    // Read afresh from disk, so the checks below see what was written and not what the node or the
    // pane holds in memory.
    const std::unique_ptr<TGActivity> saved = TGActivity::instanceForActivityDocumentAtPath(
        TGActivityFileManager::activityAXLPathForActivityID(activityID));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->title(), QStringLiteral("../Planets/Review"));
    // The title names the document's file only as one safe name inside the activity's folder.
    const QFileInfo file(saved->documentPath());
    EXPECT_EQ(file.absolutePath(), QFileInfo(folderOf(activityID)).absoluteFilePath());
    // Each dot and slash becomes an underscore: the leading ../ turns into three, the later slash
    // into one, and the test number follows.
    EXPECT_EQ(file.fileName(), QStringLiteral("___Planets_Review_4321.axl"));
    // A changed title or number changes the file name, so this also shows that the file under the
    // old name is gone.
    EXPECT_EQ(QDir(folderOf(activityID)).entryList({ "*.axl" }), QStringList { file.fileName() });
    EXPECT_EQ(saved->testNumber(), 4321u);
    EXPECT_EQ(saved->designation(), int(TGActivityDesignation::Quiz));
    EXPECT_EQ(saved->author(), QStringLiteral("Ms. Ortiz"));
    EXPECT_EQ(saved->modifiedBy(), QStringLiteral("Mr. Lee"));
    EXPECT_EQ(saved->creationDate(), created);
    // The test sets a modifier but no modified date, and saving does not fill one in.
    EXPECT_FALSE(saved->modifiedDate().isValid());
    EXPECT_EQ(saved->description(), QStringLiteral("Inner & outer planets\nsecond line"));
    EXPECT_EQ(saved->keywords(), QStringList { "keyword1" });
    EXPECT_EQ(questionIDsOf(activityID), (QStringList { "4", "9" })); // the questions stay
    EXPECT_EQ(manager().activityNodeForActivityID(activityID)->title(), QStringLiteral("../Planets/Review"));
    EXPECT_TRUE(directoryDocumentBytes().contains("../Planets/Review")); // listed under its new title

    // A fresh pane, as after selecting the entry again, shows what was saved.
    manager().showInspector();
    // Asked for again, since showInspector may have put a new pane in place of the one used above.
    pane = dynamic_cast<ActivityProperties *>(TGInspector::inspectorRef()->inspectorProperties());
    ASSERT_TRUE(pane);
    EXPECT_EQ(pane->testNumberString(), QStringLiteral("4321"));
    EXPECT_EQ(pane->author(), QStringLiteral("Ms. Ortiz"));
    EXPECT_EQ(pane->creationDate(), created);
    EXPECT_EQ(pane->descriptionText(), QStringLiteral("Inner & outer planets\nsecond line"));
    EXPECT_EQ(pane->keywords(), QStringList { "keyword1" });
}

TEST(ActivityProperties, ShowingARecordOrNoneNeverWritesBack)
{
    ShownActivity shown({ "Math" });
    // Filling the fields from the record changes them too, and those changes must not be taken for
    // edits and saved.
    EXPECT_EQ(shown.delegate.updates, 0);
    EXPECT_TRUE(shown.pane.activityIsInFocus());
    EXPECT_EQ(shown.pane.title(), QStringLiteral("Fractions"));
    EXPECT_EQ(shown.pane.testNumberString(), QStringLiteral("77"));

    // The delegate now has no record to offer. The refresh has to empty the fields and the keyword
    // table, or the last activity's values would stay in view.
    shown.delegate.node = nullptr;
    shown.pane.updatePropertiesWithDelegate();
    EXPECT_FALSE(shown.pane.activityIsInFocus());
    EXPECT_FALSE(shown.pane.propertiesView()->isEnabled());
    EXPECT_EQ(shown.pane.title(), QString(""));
    EXPECT_EQ(shown.pane.testNumberString(), QString(""));
    EXPECT_EQ(shown.pane.author(), QString(""));
    EXPECT_EQ(shown.pane.designation(), 0);
    EXPECT_TRUE(shown.pane.keywords().isEmpty());
    EXPECT_EQ(shown.pane.keywordsTable()->model()->rowCount(), 0);
    EXPECT_FALSE(shown.pane.keywordRowIsSelected());
    // Nothing shown: a field set now is not saved anywhere.
    shown.pane.setAuthor(QStringLiteral("Someone"));
    EXPECT_EQ(shown.delegate.updates, 0);
}

TEST(ActivityProperties, ObservedFieldsSaveAtOnceTheTestNumberAtTheEndOfItsEditing)
{
    ShownActivity shown;
    shown.pane.setTitle(QStringLiteral("Fractions")); // same value: nothing to save
    EXPECT_EQ(shown.delegate.updates, 0);
    shown.pane.setTitle(QStringLiteral("Decimals"));
    shown.pane.setDesignation(int(TGActivityDesignation::Homework));
    // One save for each changed field, the title and the designation; setting the title to its
    // present value added none.
    EXPECT_EQ(shown.delegate.updates, 2);
    EXPECT_EQ(shown.activity().title(), QStringLiteral("Decimals"));
    EXPECT_EQ(shown.activity().designation(), int(TGActivityDesignation::Homework));

    // A number is incomplete while it is being typed, so the text stays in the pane and the record
    // keeps 77 until editing ends.
    shown.pane.setTestNumberString(QStringLiteral("500"));
    EXPECT_EQ(shown.delegate.updates, 2);
    EXPECT_EQ(shown.activity().testNumber(), 77u);
    shown.pane.fieldDidEndEditing();
    EXPECT_EQ(shown.activity().testNumber(), 500u);
}

// Each case types a number and then sets the author, which saves at once. That save also takes the
// pending number, so an accepted one reaches the record without fieldDidEndEditing. A refused one
// must not hold back the author.
TEST(ActivityProperties, TestNumbersThatDoNotFit32BitsAreRefusedAndNothingElseIsLost)
{
    const struct
    {
        const char *typed;
        // An optional keeps a stored 0 apart from a refusal; both could not be told by a plain
        // number.
        std::optional<quint32> stored; // nullopt: refused, the record keeps 77
    } cases[] = {
        { "4294967295", 4294967295u },
        { " 42 ", 42u },
        { "0", 0u },
        { "4294967297", std::nullopt }, // 2^32 + 1 is not taken as 1
        { "18446744073709551617", std::nullopt },
        { "-1", std::nullopt },
        { "12a", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        ShownActivity shown;
        shown.pane.setTestNumberString(QString::fromLatin1(c.typed));
        shown.pane.setAuthor(QStringLiteral("Ms. Ortiz"));
        EXPECT_EQ(shown.activity().author(), QStringLiteral("Ms. Ortiz"));
        EXPECT_EQ(shown.activity().testNumber(), c.stored.value_or(77u));
        // The error is empty exactly when the number was taken, so an accepted number must leave
        // no message behind.
        EXPECT_EQ(shown.pane.testNumberError().isEmpty(), c.stored.has_value());
        if (!c.stored) {
            // The message names the largest number that is allowed.
            EXPECT_TRUE(shown.pane.testNumberError().contains(QStringLiteral("4294967295")));
            EXPECT_EQ(shown.pane.testNumberString(), QString::fromLatin1(c.typed)); // kept to be put right
        }
    }
}

// Adding and renaming compare differently. A new name is checked with exact case, so keyword1 may
// stand beside Keyword1. A rename ignores case: math for Math changes nothing and raises no alert,
// while Science is refused because science is in another row.
TEST(ActivityProperties, KeywordsAddRemoveAndRenameWithoutDuplicatesIgnoringCase)
{
    enum class Step { Add, RemoveRow0, Rename0 };
    const struct
    {
        const char *name;
        QStringList before;
        Step step;
        QString text;
        QStringList after;
        bool alert;
        // The number of saves expected; an edit that is refused or changes nothing must cause
        // none.
        int updates;
    } cases[] = {
        { "add after keyword1 and keyword2", { "keyword1", "keyword2" }, Step::Add, {},
            { "keyword1", "keyword2", "keyword3" }, false, 1 },
        { "add beside Keyword1 is exact", { "Keyword1" }, Step::Add, {}, { "Keyword1", "keyword1" }, false, 1 },
        { "remove the selected row", { "Math", "Science" }, Step::RemoveRow0, {}, { "Science" }, false, 1 },
        { "rename only the case", { "Math" }, Step::Rename0, "math", { "Math" }, false, 0 },
        { "rename onto another ignoring case", { "Math", "science" }, Step::Rename0, "Science", { "Math", "science" },
            true, 0 },
        { "rename", { "Math", "science" }, Step::Rename0, "Algebra", { "Algebra", "science" }, false, 1 },
    };
    // Alerts are answered from the queue and recorded, so no window waits for a user.
    TGModal::setScripted(true);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Requests are recorded across cases, so the list is emptied for each one to count its own
        // alerts.
        TGModal::clearPresentedRequests();
        ShownActivity shown(c.before);
        QTableView *table = shown.pane.keywordsTable();
        switch (c.step) {
        case Step::Add:
            shown.pane.addKeyword(ActivityProperties::KeywordAction::Add);
            break;
        case Step::RemoveRow0:
            table->selectRow(0);
            EXPECT_TRUE(shown.pane.keywordRowIsSelected());
            shown.pane.addKeyword(ActivityProperties::KeywordAction::Remove);
            // Science has moved up into row 0, but the selection must not pass to it, or a second
            // Remove would delete a keyword nobody chose.
            EXPECT_FALSE(shown.pane.keywordRowIsSelected());
            break;
        case Step::Rename0:
            // Queued for every rename, though only one of them raises an alert; the others leave
            // the answer unused.
            TGModal::queueAnswer(TGModalAnswer::buttonAt(0));
            // Goes through the model with the edit role, as a cell editor in the table does.
            table->model()->setData(table->model()->index(0, 0), c.text, Qt::EditRole);
            break;
        }
        // The pane, the table's model and the record each have to show the same list, so all three
        // are compared.
        EXPECT_EQ(shown.pane.keywords(), c.after);
        EXPECT_EQ(table->model()->rowCount(), c.after.size());
        EXPECT_EQ(table->model()->index(0, 0).data().toString(), c.after.value(0));
        EXPECT_EQ(shown.delegate.updates, c.updates);
        EXPECT_EQ(shown.activity().keywords(), c.after); // refused edits leave the record as it was
        const QList<TGModalRequest> alerts = TGModal::presentedRequests();
        ASSERT_EQ(alerts.size(), c.alert ? 1 : 0);
        if (c.alert) {
            EXPECT_EQ(alerts[0].title, QStringLiteral("Please Note"));
            // The message quotes the name as typed, Science, not the science already in the list.
            EXPECT_EQ(
                alerts[0].message, QStringLiteral("The keyword \"Science\" already exists in this list of keywords."));
            EXPECT_EQ(alerts[0].buttons, QStringList { "OK" });
            EXPECT_EQ(alerts[0].alertStyle, TGModalAlertStyle::Informational);
        }
        // Drops an answer no alert has used, which would otherwise be given to the next case.
        TGModal::clearQueuedAnswers();
    }
    TGModal::clearPresentedRequests();
}

TEST(ActivityProperties, GameSettingsAreStoredOnlyWhenTheirXMLDiffers)
{
    // Unchanged or cancelled: nothing stored, nothing saved, with or without settings in the record.
    for (const bool accept : { true, false }) {
        ShownActivity shown;
        const DialogAnswer answer([&](QDialog &dialog) {
            // Only the cancelled run changes a field, which shows that cancelling discards the
            // change. The accepted run leaves the dialog as it opened.
            if (!accept)
                dialog.findChild<QSpinBox *>(QStringLiteral("teams"))->setValue(6);
            return accept;
        });
        shown.pane.editRiddlewoodSettings();
        EXPECT_EQ(shown.delegate.updates, 0);
        EXPECT_FALSE(shown.activity().riddlewoodSettingsElement());
    }

    ShownActivity shown;
    // The record names a level and a board but no number of teams, so the checks can tell a value
    // added by the dialog from one that was there.
    shown.activity().setRiddlewoodSettingsElement(
        TGXMLElement::elementWithXMLString(QStringLiteral("<RiddlewoodSettings Level=\"2\" Board=\"forest\"/>")));
    int level = 0;
    {
        // Lives only in this block, so its runner is removed before the next answer is installed.
        const DialogAnswer unchanged([&](QDialog &dialog) {
            // The editor starts from the record's settings.
            level = dialog.findChild<QComboBox *>(QStringLiteral("level"))->currentData().toInt();
            return true;
        });
        shown.pane.editRiddlewoodSettings();
    }
    EXPECT_EQ(level, int(RiddlewoodLevel::Medium));
    EXPECT_EQ(shown.delegate.updates, 0);
    // Accepting the dialog untouched must leave the text exactly as it was, without adding
    // attributes for settings the record did not name.
    EXPECT_EQ(shown.activity().riddlewoodSettingsElement()->compactXMLString(),
        QStringLiteral("<RiddlewoodSettings Level=\"2\" Board=\"forest\"/>"));

    const DialogAnswer changed([](QDialog &dialog) {
        dialog.findChild<QSpinBox *>(QStringLiteral("teams"))->setValue(4);
        return true;
    });
    shown.pane.editRiddlewoodSettings();
    EXPECT_EQ(shown.delegate.updates, 1);
    // Fetched again after the edit, since the record may hold a new element by now.
    const TGXMLElement *stored = shown.activity().riddlewoodSettingsElement();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->stringValueOfAttributeForName(QStringLiteral("Teams")), QStringLiteral("4"));
    // Changing the teams must not lose the level the record already had.
    EXPECT_EQ(stored->stringValueOfAttributeForName(QStringLiteral("Level")), QStringLiteral("2"));
    EXPECT_EQ(stored->stringValueOfAttributeForName(QStringLiteral("Board")), QStringLiteral("forest")); // carried
}

TEST_F(ArchivistTest, InspectorWithAnActivityPicture)
{
    std::unique_ptr<TGActivity> activity = TGActivity::activity();
    activity->setTitle(QStringLiteral("Solar System"));
    activity->setTestNumber(1001);
    activity->setDesignation(int(TGActivityDesignation::Quiz));
    activity->setAuthor(QStringLiteral("Ms. Ortiz"));
    activity->setCreationDate(QDateTime(QDate(2024, 9, 2), QTime(8, 15)));
    activity->setDescription(QStringLiteral("The eight planets, their order and their moons."));
    activity->setKeywords({ "planets", "astronomy", "grade 5" });
    // Written to disk before attachLibrary, so that the library finds the activity when it is
    // read.
    ASSERT_TRUE(
        TGActivityFileManager::updateActivityAXLDocumentInActivityDirectory(*activity->activityDocument(), QString()));
    attachLibrary();
    selectNode(manager().activityNodeForActivityID(activity->activityID()));
    manager().showInspector();
    TGInspector *inspector = TGInspector::inspectorRef();
    ASSERT_TRUE(inspector && dynamic_cast<ActivityProperties *>(inspector->inspectorProperties()));
    // The line above has already confirmed the type, so a static cast is enough here.
    auto *pane = static_cast<ActivityProperties *>(inspector->inspectorProperties());
    // This is 2^32 + 1, one of the numbers the pane refuses.
    pane->setTestNumberString(QStringLiteral("4294967297"));
    pane->fieldDidEndEditing(); // the refusal shows under its field
    inspector->resize(340, 620);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(inspector));
    // Gives the event loop a moment to finish layout and painting after the resize, so the picture
    // does not catch the window halfway.
    QTest::qWait(50);

    const QImage picture = inspector->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    const QString folder = QStringLiteral(TG_SCREENSHOT_DIR);
    // QImage::save does not create missing folders.
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(picture.save(folder + QStringLiteral("/ActivityInspector.png")));
}
