// The question set-up panel: filling it from a question writes nothing, type changes keep or
// clear the answer, and the answer interface builds advanced answers by type.
#include "DraftboardFixture.h"

#include "Draftboard/panels/AnswerInterface.h"
#include "Draftboard/panels/QuestionSetup.h"
#include "Quizbase/TGAdvancedAnswer.h"
#include "Quizbase/TGAnswer.h"
#include "Quizbase/TGQuestionTypeDefines.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>

namespace {

// These tests put a question panel in front of one focused question and check which changes reach
// the question and which stay in the panel. The helper loads the activity, focuses its question
// and clears the modified flag, and only then is a panel filled. From there a test acts through a
// field, a menu tag, a notification or a dialog, and reads the result from the question and the
// flag. The slide controller holding that flag is shared, so a test clears it again after its own
// preparations.
class QuestionSetupTest : public DraftboardTest
{
protected:
    // Opens a one-question activity of the type and focuses the question, with no edits.
    LocalQuestion *openQuestionOfType(const QString &type)
    {
        // A test may call this helper several times, once for each table row, and each load should
        // start without the working copy of the one before.
        TGActivityFileManager::removeWorkingCopy();
        const QString activityID = addLibraryActivity(QStringLiteral("Setup"), questionXML(1, type));
        // A fatal assertion cannot be used in a function that returns a value. Callers check the
        // returned pointer instead, which is null if no question got the focus.
        EXPECT_TRUE(manager().clientActivityLoadedAtPath(pathOf(activityID)));
        manager().setFocusToFirstQuestion();
        // Cleared last, so that loading and focusing cannot count as an edit.
        slideController().setSlideHasBeenModified(false);
        return manager().questionInFocus();
    }
};

// Filling sets the same fields a user edits, so the panel must tell the two apart. The
// initializing flag does that: while it is on, new values stay in the panel, and once it is off a
// field change goes on to the question.
TEST_F(QuestionSetupTest, fillingThePanelWritesNothingAndKeepsTheActivityUnmodified)
{
    LocalQuestion *question = openQuestionOfType(QStringLiteral("MultipleChoiceAD"));
    ASSERT_TRUE(question);
    question->setPoints(3);
    question->setTimeLimit(45);
    // Cleared after the two setters, so that a set flag below could come only from filling the
    // panel.
    slideController().setSlideHasBeenModified(false);

    QuestionSetup panel;
    panel.setQuestion(question);
    EXPECT_FALSE(slideController().slideHasBeenModified());
    EXPECT_EQ(panel.property("points").toInt(), 3);
    EXPECT_EQ(panel.pointsField()->value(), 3);
    EXPECT_EQ(panel.property("timeLimit").toUInt(), 45u);
    EXPECT_TRUE(panel.property("questionTypeIsAnswerable").toBool());
    EXPECT_EQ(panel.questionTypePopUp()->text(), TGQuestionTypeDefines::titleForQuestionType(3));

    // Points set while the panel is being filled stay in the panel.
    panel.setInitializingUI(true);
    // The panel now shows 9 points while the question keeps its time limit of 45, so panel and
    // question differ on purpose here.
    panel.setPointsAndTimeLimit(9, 10);
    panel.setInitializingUI(false);
    EXPECT_EQ(question->timeLimit(), 45u);
    EXPECT_EQ(panel.property("points").toInt(), 9);
    EXPECT_FALSE(slideController().slideHasBeenModified());

    // The user's edit reaches the question.
    panel.timeLimitField()->setValue(30);
    EXPECT_EQ(question->timeLimit(), 30u);

    // No question is a valid state: the points go to 0, the type is not answerable and the type
    // button loses its title.
    panel.setQuestion(nullptr);
    EXPECT_EQ(panel.property("points").toInt(), 0);
    EXPECT_FALSE(panel.property("questionTypeIsAnswerable").toBool());
    EXPECT_TRUE(panel.questionTypePopUp()->text().isEmpty());
}

// An answer of B survives the change from None to MultipleChoiceAD but is cleared when
// MultipleChoiceAD becomes TrueFalse or None. Every one of these changes marks the activity as
// modified.
TEST_F(QuestionSetupTest, typeChangesKeepOrClearTheAnswer)
{
    struct Row
    {
        // The type word as the activity XML spells it, whereas the target below is the type's
        // number.
        const char *from;
        int to;
        bool answerKept;
    };
    const Row rows[] = {
        { "None", TGQuestionTypeDefines::MultipleChoiceAD, true },
        { "MultipleChoiceAD", TGQuestionTypeDefines::TrueFalse, false },
        { "MultipleChoiceAD", TGQuestionTypeDefines::None, false },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.from);
        LocalQuestion *question = openQuestionOfType(QString::fromLatin1(row.from));
        ASSERT_TRUE(question);
        // The question takes over the answer. The None question gets one as well, since the first
        // row checks that it is kept.
        question->setAnswer(std::make_unique<TGAnswer>(QStringLiteral("B")));
        QuestionSetup panel;
        panel.setQuestion(question);
        // Must hold before the type change, or the modified flag checked after it would prove
        // nothing.
        ASSERT_FALSE(slideController().slideHasBeenModified());

        // The menu item's tag is the type number itself, so this takes the same path as choosing
        // the item.
        panel.performActionForItemWithTag(row.to);
        EXPECT_EQ(question->questionType(), row.to);
        EXPECT_TRUE(slideController().slideHasBeenModified());
        // A cleared answer is an answer object with an empty string, not a null pointer.
        ASSERT_TRUE(question->answer());
        EXPECT_EQ(question->answer()->correctAnswer(), row.answerKept ? QStringLiteral("B") : QString());
    }
}

// Type menus announce a choice through the shared notification centre, so the panel also hears of
// choices made in menus that are not its own. It has to compare the menu in the user info with its
// own before it changes the question.
TEST_F(QuestionSetupTest, typeNotificationsOfOtherMenusAreIgnored)
{
    LocalQuestion *question = openQuestionOfType(QStringLiteral("YesNo"));
    ASSERT_TRUE(question);
    QuestionSetup panel;
    panel.setQuestion(question);
    QMenu otherMenu;
    // The menu is cast to QObject pointer before it goes into the variant, as a variant is read
    // back by the type it was stored with.
    TGNotificationCenter::defaultCenter().postNotificationName(TGSetQuestionTypeNotification, &otherMenu,
        { { TGSetQuestionTypeNotificationMenuKey, QVariant::fromValue(static_cast<QObject *>(&otherMenu)) },
            { QStringLiteral("question type"), int(TGQuestionTypeDefines::Numeric) } });
    EXPECT_EQ(question->questionType(), int(TGQuestionTypeDefines::YesNo));
    EXPECT_FALSE(slideController().slideHasBeenModified());
}

// The type passed in decides what is built, not the type of the question, so a Numeric question's
// panel also yields a MultipleMark answer. Each accepted item gets the question's points.
TEST_F(QuestionSetupTest, defaultAdvancedAnswersByType)
{
    LocalQuestion *question = openQuestionOfType(QStringLiteral("Numeric"));
    ASSERT_TRUE(question);
    // Set before the panel takes the question, since the 2 points turn up in every answer item
    // below.
    question->setPoints(2);
    QuestionSetup panel;
    panel.setQuestion(question);
    AnswerInterface &answers = *panel.answerInterface();

    answers.numericAnswerField()->setText(QStringLiteral("42"));
    // The whole text of the field becomes one item, 42 worth 2 points.
    std::unique_ptr<TGAdvancedAnswer> numeric = answers.advancedAnswerForQuestionType(TGQuestionTypeDefines::Numeric);
    EXPECT_EQ(numeric->answerType(), 2);
    EXPECT_EQ(numeric->answers(), (QList<TGAdvancedAnswerItem> { { QStringLiteral("42"), 2 } }));

    // Each letter becomes an item of its own: ACD gives A, C and D. Each is worth the full 2
    // points; the points are not divided among them.
    answers.multipleMarkAnswerField()->setText(QStringLiteral("ACD"));
    std::unique_ptr<TGAdvancedAnswer> marks
        = answers.advancedAnswerForQuestionType(TGQuestionTypeDefines::MultipleMark);
    EXPECT_EQ(marks->answerType(), 7);
    EXPECT_EQ(marks->questionType(), int(TGQuestionTypeDefines::MultipleMark));
    EXPECT_EQ(marks->answers(),
        (QList<TGAdvancedAnswerItem> {
            { QStringLiteral("A"), 2 }, { QStringLiteral("C"), 2 }, { QStringLiteral("D"), 2 } }));
    EXPECT_EQ(marks->singlePointValue(), 2);
}

// The dialog runs twice on the same question, first cancelled and then accepted. Only the accepted
// run may store an advanced answer, set the modified flag and emit the change signal.
TEST_F(QuestionSetupTest, acceptedAnswerDialogStoresTheAnswerAndACancelledOneKeepsTheOld)
{
    LocalQuestion *question = openQuestionOfType(QStringLiteral("MultipleChoiceAD"));
    ASSERT_TRUE(question);
    question->setAnswer(std::make_unique<TGAnswer>(QStringLiteral("C")));
    QuestionSetup panel;
    panel.setQuestion(question);
    slideController().setSlideHasBeenModified(false);

    // The reply has to be queued before the dialog is opened, because the call returns only once
    // it is answered.
    TGModal::queueAnswer(TGModalAnswer::cancel());
    panel.answerInterface()->setAdvancedAnswer();
    EXPECT_FALSE(question->answer()->advancedAnswer());
    EXPECT_FALSE(slideController().slideHasBeenModified());

    // Counting starts after the cancelled run, so the expected 1 belongs to the accepted one
    // alone.
    int announced = 0;
    QObject::connect(panel.answerInterface(), &TGAnswerController::answerChanged, [&announced] { ++announced; });
    TGModal::queueAnswer(TGModalAnswer::buttonAt(0));
    panel.answerInterface()->setAdvancedAnswer();
    ASSERT_TRUE(question->answer()->advancedAnswer());
    EXPECT_EQ(question->answer()->advancedAnswer()->questionType(), int(TGQuestionTypeDefines::MultipleChoiceAD));
    EXPECT_EQ(question->answer()->advancedAnswer()->answerType(), 7);
    // The dialog starts from the plain answer, so accepting it untouched carries C over into the
    // advanced one.
    EXPECT_EQ(question->answer()->advancedAnswer()->answerString(), QStringLiteral("C"));
    EXPECT_TRUE(slideController().slideHasBeenModified());
    EXPECT_EQ(announced, 1);
}

} // namespace
