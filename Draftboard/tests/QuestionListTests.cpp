// The question list: IDs, creation, duplication, removal, moves, focus and lookups.
#include "DraftboardFixture.h"

#include "Quizbase/TGQuestionTypeDefines.h"

namespace {

// Each test writes a small activity as XML into the library, loads it through the shared question
// manager and then checks the manager's list, focus and posted notifications. Activity loading
// comes first, because IDs, indexes and focus all refer to the loaded list. A recorder is built
// only after the set-up steps, so that their notifications stay out of the expected names.
// Questions made on the stack with IDs such as 99 or 42 stand for questions the list does not
// hold.
class QuestionListTest : public DraftboardTest
{
protected:
    // Opens an activity with questions of the given type words, IDs 1, 2, 3 ...
    void open(const QStringList &types, int slides = 1)
    {
        // The elements are joined without a wrapper. For the types None and TrueFalse this gives
        // question 1 followed by question 2, so an ID is one more than the index.
        QString xml;
        for (int i = 0; i < types.size(); ++i)
            xml += questionXML(quint32(i + 1), types.at(i), slides);
        const QString activityID = addLibraryActivity(QStringLiteral("List"), xml);
        // A fatal assertion returns only from this helper, which therefore has to be void. After a
        // failed load the calling test still goes on and its own checks fail too.
        ASSERT_TRUE(manager().clientActivityLoadedAtPath(pathOf(activityID)));
    }
};

} // namespace

// The next ID comes from the largest one ever read, not from what is still in the list. IDs 3 and
// 7 are loaded and 7 is removed, yet the new questions get 8 and 9. An ID taken from the remaining
// list would give 4 here.
TEST_F(QuestionListTest, NewIDsFollowTheLargestReadEvenAfterItIsDeleted)
{
    const QString activityID = addLibraryActivity(
        QStringLiteral("IDs"), questionXML(3, QStringLiteral("None")) + questionXML(7, QStringLiteral("TrueFalse")));
    ASSERT_TRUE(manager().clientActivityLoadedAtPath(pathOf(activityID)));
    EXPECT_EQ(manager().lastQuestionID(), 7u);
    // Removing by pointer needs the question looked up first, and that pointer is not used again
    // afterwards.
    manager().removeQuestion(manager().questionForID(7));
    const LocalQuestion *created = manager().createAndAddQuestionOfType(TGQuestionTypeDefines::Numeric);
    ASSERT_TRUE(created);
    EXPECT_EQ(created->questionID(), 8u);
    // The counter moves on with each creation, whichever of the two methods makes the question.
    EXPECT_EQ(manager().addNewQuestion()->questionID(), 9u);
}

// IDs are 32-bit unsigned numbers, so 4294967295 is the largest. The activity starts one below it,
// which leaves room for exactly one more question. After that the creating and duplicating calls
// must fail without changing the list or wrapping the counter to 0.
TEST_F(QuestionListTest, AtTheLastIDNothingMoreIsMadeAndEveryCallerCopes)
{
    const QString activityID
        = addLibraryActivity(QStringLiteral("Limit"), questionXML(4294967294u, QStringLiteral("MultipleChoiceAB")));
    ASSERT_TRUE(manager().clientActivityLoadedAtPath(pathOf(activityID)));
    // A focus is needed for the duplication of the focused question further down; without one that
    // call would fail for another reason than the limit.
    manager().setFocusToFirstQuestion();

    // 4294967294 + 1 is still a valid ID, so this creation succeeds and uses up the last one.
    const LocalQuestion *last = manager().createAndAddQuestionOfType(TGQuestionTypeDefines::MultipleChoiceAB);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->questionID(), 4294967295u);
    EXPECT_EQ(manager().numberOfQuestions(), 2);

    // Set up after the last successful creation, so that an empty record proves the refused calls
    // posted neither notification.
    NotificationRecorder recorder({ TGQuestionWasCreatedNotification, TGQuestionsWereDuplicatedNotification });
    // One answer for each of the four refused calls below, queued beforehand because every refusal
    // presents an alert that waits for a button.
    for (int i = 0; i < 4; ++i)
        TGModal::queueAnswer(TGModalAnswer::buttonAt(0));
    EXPECT_EQ(manager().createAndAddQuestionOfType(TGQuestionTypeDefines::Numeric), nullptr);
    EXPECT_EQ(manager().addNewQuestion(), nullptr);
    EXPECT_EQ(manager().addDuplicateOfQuestion(manager().firstQuestion()), nullptr);
    // This variant reports failure with false, where the three calls above return a null question.
    EXPECT_FALSE(manager().addDuplicateOfQuestionInFocusAndSetToFocus(true));
    EXPECT_EQ(manager().numberOfQuestions(), 2);
    EXPECT_TRUE(recorder.notifications().isEmpty());
    // The counter rests at its maximum; a wrap would give 0 and let later questions reuse IDs
    // already in the list.
    EXPECT_EQ(manager().lastQuestionID(), 4294967295u);

    const QList<TGModalRequest> alerts = TGModal::presentedRequests();
    ASSERT_EQ(alerts.size(), 4);
    EXPECT_EQ(alerts.first().title, QStringLiteral("Please Note"));
    EXPECT_EQ(alerts.first().message,
        QStringLiteral("You have already reached the maximum number of questions allowed for a single activity.You may "
                       "want to consider breaking your activity into smaller activities."));
    EXPECT_EQ(alerts.first().buttons, QStringList { QStringLiteral("OK") });
    // What is there is still saved whole.
    EXPECT_TRUE(manager().save());
}

// Where a new question lands depends on the focus at the time of the call: index 0 with no focus,
// otherwise one after the focused question. The three creations land at 0, 1 and 2, since the
// first two also take the focus and the third follows the second. The default slide, points and
// time limit depend on the question type.
TEST_F(QuestionListTest, CreatingPlacesTheQuestionAfterTheFocusWithItsFirstSlide)
{
    open({ QStringLiteral("None"), QStringLiteral("None") });
    NotificationRecorder recorder({ TGSlideElementsWereCreatedNotification, TGQuestionWasCreatedNotification,
        TGQuestionWasSetToFocusNotification });

    // No focus: at the front, not at the end.
    LocalQuestion *first = manager().createAndAddQuestionOfType(TGQuestionTypeDefines::MultipleChoiceAF);
    ASSERT_TRUE(first);
    EXPECT_EQ(manager().indexOfQuestion(first), 0);
    // The order is part of the contract: when listeners hear of the question its slide elements
    // already exist, and the focus moves last.
    EXPECT_EQ(recorder.names(),
        (QStringList { TGSlideElementsWereCreatedNotification, TGQuestionWasCreatedNotification,
            TGQuestionWasSetToFocusNotification }));
    EXPECT_EQ(recorder.notifications().at(1).object, first);
    EXPECT_EQ(first->numberOfSlides(), 1);
    // An answerable type starts with a slide of type 1, while the question of type None further
    // down starts with a slide of type 0 and no time limit.
    EXPECT_EQ(LocalQuestion::slideTypeForSlideElement(first->primarySlideElement()), 1);
    EXPECT_EQ(first->points(), 1);
    EXPECT_EQ(first->timeLimit(), 20u);
    EXPECT_EQ(first->createdStatus(), LocalQuestion::CreatedInEditor);
    EXPECT_TRUE(first->isInFocus());
    // The session controller is a shared instance, so this shows that creating a question reaches
    // beyond the list itself.
    EXPECT_TRUE(RemoteSessionController::sharedInstance().presentationNeedsToStartForPosing());

    // With focus: right after the focused question; type 0 gets an information slide.
    LocalQuestion *info = manager().createAndAddQuestionOfType(TGQuestionTypeDefines::None);
    EXPECT_EQ(manager().indexOfQuestion(info), 1);
    EXPECT_EQ(LocalQuestion::slideTypeForSlideElement(info->primarySlideElement()), 0);
    EXPECT_EQ(info->timeLimit(), 0u);

    // Without focus requested the focus stays.
    LocalQuestion *quiet
        = manager().createAndAddQuestionOfTypeWithAnswerSetToFocus(TGQuestionTypeDefines::Opinion, nullptr, false);
    EXPECT_EQ(manager().indexOfQuestion(quiet), 2);
    EXPECT_EQ(manager().questionInFocus(), info);
    // The focus is still on the None question although the newest one is an Opinion question, so
    // taking the type from the newest would give a different result.
    EXPECT_EQ(manager().addNewQuestion()->questionType(), TGQuestionTypeDefines::None) << "the focused question's type";
}

// The copy goes directly after its original, not at the end, and takes the next free ID. IDs 1 and
// 2 become 1, 3, 2. The copy keeps type and slide count and gets the focus.
TEST_F(QuestionListTest, DuplicatingCopiesAfterTheOriginalWithANewIDAndCountsMedia)
{
    open({ QStringLiteral("MultipleChoiceAD"), QStringLiteral("TrueFalse") }, 2);
    LocalQuestion *original = manager().firstQuestion();
    // Puts a movie on the first slide directly in the XML tree. Reference and FileExtension
    // together form the media file name, abc.mov.
    original->slideElements()
        .first()
        ->createAndAddChildNamed(QStringLiteral("ScreenObjects"))
        ->createAndAddChildNamedWithAttributes(QStringLiteral("Movie"),
            { { QStringLiteral("Reference"), QStringLiteral("abc") },
                { QStringLiteral("FileExtension"), QStringLiteral("mov") } });
    NotificationRecorder recorder({ TGQuestionsWereDuplicatedNotification, TGQuestionWasSetToFocusNotification });
    LocalQuestion *copy = manager().addDuplicateOfQuestion(original);
    ASSERT_TRUE(copy);
    EXPECT_EQ(questionIDs(), (QStringList { QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("2") }));
    EXPECT_EQ(copy->numberOfSlides(), 2);
    EXPECT_EQ(copy->questionType(), TGQuestionTypeDefines::MultipleChoiceAD);
    EXPECT_EQ(manager().questionInFocus(), copy);
    // The duplication is announced before the focus moves to the copy.
    ASSERT_EQ(
        recorder.names(), (QStringList { TGQuestionsWereDuplicatedNotification, TGQuestionWasSetToFocusNotification }));
    // The notification carries a list even for a single copy, so a listener must read it as a list
    // of questions.
    EXPECT_EQ(recorder.notifications().first().userInfo.value(TGDuplicatedQuestionsKey).value<QList<LocalQuestion *>>(),
        QList<LocalQuestion *> { copy });
    // The movie is listed once although the question that names it has been copied. With false the
    // entry is the bare file name without a folder.
    EXPECT_EQ(TGMediaManager::localMediaFilesForActivityIDAppendedToLocalMediaPath(
                  manager().clientActivity()->activityID(), false),
        QStringList { QStringLiteral("abc.mov") });

    // A question that is not in the list has no place to put a copy after, so the result is null.
    LocalQuestion stranger(99);
    EXPECT_EQ(manager().addDuplicateOfQuestion(&stranger), nullptr);
}

// Out-of-range indexes and questions from outside the list are ignored without a notification.
// Valid moves and removals then show which index each notification carries.
TEST_F(QuestionListTest, RemovingAndMovingOutsideTheListChangeNothing)
{
    open({ QStringLiteral("None"), QStringLiteral("TrueFalse"), QStringLiteral("YesNo") });
    NotificationRecorder recorder({ TGQuestionsWereRemovedNotification, TGQuestionsWereMovedNotification });
    LocalQuestion stranger(42);
    // With three questions the valid indexes are 0 to 2, so 3 is just past the end.
    manager().removeQuestionAtIndex(3);
    manager().removeQuestionAtIndex(-1);
    manager().removeQuestion(&stranger);
    manager().moveQuestionToIndexWithNotification(&stranger, 0, true);
    // The question is in the list here, but 3 is no valid target: the target is the index the
    // question has after the move, at most 2.
    manager().moveQuestionToIndexWithNotification(manager().firstQuestion(), 3, true);
    EXPECT_EQ(questionIDs(), (QStringList { QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3") }));
    EXPECT_TRUE(recorder.notifications().isEmpty());

    // Question 1 goes from index 0 to 2 and the others close up, turning 1, 2, 3 into 2, 3, 1.
    manager().moveQuestionToIndexWithNotification(manager().firstQuestion(), 2, true);
    EXPECT_EQ(questionIDs(), (QStringList { QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("1") }));
    // The caller owns this element, and it has to stay alive while the loop reads its children.
    const std::unique_ptr<TGXMLElement> questions = manager().questionsElement();
    QStringList written;
    for (const TGXMLElement *question : questions->childElements())
        written << question->stringValueOfAttributeForName(QStringLiteral("ID"));
    EXPECT_EQ(written, questionIDs()) << "the Questions element lists them in the new order";

    // From 2, 3, 1 this drops question 3 and leaves 2, 1. The move below then gives 1, 2, and
    // because its last argument is false it must add nothing to the record.
    manager().removeQuestionAtIndex(1);
    manager().moveQuestionToIndexWithNotification(manager().firstQuestion(), 1, false);
    ASSERT_EQ(recorder.names(), (QStringList { TGQuestionsWereMovedNotification, TGQuestionsWereRemovedNotification }));
    // A move reports the new index, 2, and not the old one, 0. A removal, checked below, reports
    // the index the question had before it went.
    EXPECT_EQ(recorder.notifications().at(0).userInfo.value(TGIndexesKey).value<QList<int>>(), QList<int> { 2 });
    EXPECT_EQ(recorder.notifications().at(0).userInfo.value(TGQuestionsKey).value<QList<LocalQuestion *>>().size(), 1);
    EXPECT_EQ(recorder.notifications().at(1).userInfo.value(TGIndexesKey).value<QList<int>>(), QList<int> { 1 });
    EXPECT_EQ(questionIDs(), (QStringList { QStringLiteral("1"), QStringLiteral("2") }));
}

// An index outside the list is brought to the nearest end, so 10 of 3 focuses index 2 and -5
// focuses index 0. Stepping past either end stays on the end question. With no focus, both next
// and previous go to index 0.
TEST_F(QuestionListTest, FocusByIndexIsClamped)
{
    open({ QStringLiteral("None"), QStringLiteral("TrueFalse"), QStringLiteral("YesNo") });
    const struct
    {
        const char *name;
        // The steps run in table order and each starts from the focus the row before it left, so
        // rows cannot be reordered or removed on their own.
        std::function<void()> step;
        // The value -1 means that no question has the focus.
        int focused;
        // One more than the focused index but never above the last, so focus 1 gives 2 and focus 2
        // also gives 2. Without a focus it is 0.
        int nextIndex;
    } rows[] = {
        { "next with none focused", [&] { manager().setFocusToNextQuestion(); }, 0, 1 },
        { "index 10 of 3", [&] { manager().setFocusForQuestionAtIndex(10); }, 2, 2 },
        { "next at the end", [&] { manager().setFocusToNextQuestion(); }, 2, 2 },
        { "index -5", [&] { manager().setFocusForQuestionAtIndex(-5); }, 0, 1 },
        { "previous at the start", [&] { manager().setFocusToPreviousQuestion(); }, 0, 1 },
        { "last", [&] { manager().setFocusToLastQuestion(); }, 2, 2 },
        { "previous", [&] { manager().setFocusToPreviousQuestion(); }, 1, 2 },
        { "cleared", [&] { manager().setFocusForQuestion(nullptr); }, -1, 0 },
        { "previous with none focused", [&] { manager().setFocusToPreviousQuestion(); }, 0, 1 },
    };
    EXPECT_EQ(manager().nextQuestionIndex(), 0);
    for (const auto &row : rows) {
        row.step();
        EXPECT_EQ(manager().indexOfQuestionInFocus(), row.focused) << row.name;
        EXPECT_EQ(manager().nextQuestionIndex(), row.nextIndex) << row.name;
        // Each question carries a focus flag of its own beside the manager's index. Counting the
        // flags finds a previous question that was not switched off.
        int focusedCount = 0;
        for (const LocalQuestion *question : manager().questions())
            focusedCount += question->isInFocus() ? 1 : 0;
        EXPECT_EQ(focusedCount, row.focused < 0 ? 0 : 1) << row.name;
    }
    manager().setFocusToLastQuestion();
    EXPECT_TRUE(manager().isLastQuestionInFocus());
}

// When the focus goes from one question to another, the notices come in a fixed order: the old
// slide will lose focus, the new slide has it, the new question has it. The old question returns
// to its first slide only after its notice has gone out.
TEST_F(QuestionListTest, MovingTheFocusPostsTheOldSlidesNoticeFirstAndResetsIt)
{
    open({ QStringLiteral("MultipleChoiceAB"), QStringLiteral("MultipleChoiceAB") }, 3);
    LocalQuestion *a = manager().questionAtIndex(0);
    LocalQuestion *b = manager().questionAtIndex(1);
    manager().setFocusForQuestion(a);
    // Each question remembers its own slide in focus, also while the question itself is not
    // focused. Index 2 and index 1 differ from 0 so that a reset can be seen.
    a->setFocusToSlideElementAtIndex(2);
    b->setFocusToSlideElementAtIndex(1);
    // Set to true first, since a save or a reset of the flag during the focus change would then
    // show.
    slideController().setSlideHasBeenModified(true);

    NotificationRecorder recorder({ TGSlideElementWillLoseFocusNotification, TGSlideElementSetToFocusNotification,
        TGQuestionWasSetToFocusNotification });
    manager().setFocusForQuestion(b);
    ASSERT_EQ(recorder.names(),
        (QStringList { TGSlideElementWillLoseFocusNotification, TGSlideElementSetToFocusNotification,
            TGQuestionWasSetToFocusNotification }));
    EXPECT_EQ(recorder.notifications().at(0).object, a);
    // The notice still names slide 2 of the old question, so the reset to slide 0 must come later.
    EXPECT_EQ(recorder.notifications().at(0).userInfo.value(TGSlideElementKey).value<TGXMLElement *>(),
        a->slideElements().at(2));
    EXPECT_EQ(recorder.notifications().at(1).object, b);
    // The new question opens on the slide it had been set to, index 1, not on its first.
    EXPECT_EQ(recorder.notifications().at(1).userInfo.value(TGSlideElementKey).value<TGXMLElement *>(),
        b->slideElements().at(1));
    EXPECT_EQ(recorder.notifications().at(2).userInfo.value(TGQuestionKey).value<LocalQuestion *>(), b);
    EXPECT_EQ(a->indexOfSlideElementInFocus(), 0) << "a question shows its first slide when focused again";
    EXPECT_TRUE(slideController().slideHasBeenModified()) << "moving the focus is not an edit, nor does it save";

    // Focusing the focused question again posts nothing but silently goes back to its first slide.
    recorder.clear();
    manager().setFocusForQuestion(b);
    EXPECT_TRUE(recorder.notifications().isEmpty());
    EXPECT_EQ(b->indexOfSlideElementInFocus(), 0);
    // Allowing a refocus runs the whole change for the same question, so all three notices come
    // again.
    manager().setFocusForQuestionAllowRefocus(b, true);
    EXPECT_EQ(recorder.names().size(), 3);

    recorder.clear();
    // Clearing the focus has no new slide to announce, so the middle notice is left out and the
    // question notice has no question in its user info.
    manager().setFocusForQuestion(nullptr);
    ASSERT_EQ(recorder.names(),
        (QStringList { TGSlideElementWillLoseFocusNotification, TGQuestionWasSetToFocusNotification }));
    EXPECT_TRUE(recorder.notifications().at(1).userInfo.isEmpty());
    EXPECT_EQ(manager().questionInFocus(), nullptr);
}

// A slide ID from the fixture has the question's ID and the slide's zero-based index, so T2-2 is
// the third slide of question 2, which sits at index 1.
TEST_F(QuestionListTest, SelectingBySlideIDFocusesItsQuestionOnThatSlide)
{
    open({ QStringLiteral("MultipleChoiceAB"), QStringLiteral("MultipleChoiceAB") }, 3);
    NotificationRecorder recorder({ TGSlideElementSetToFocusNotification, TGQuestionWasSetToFocusNotification });
    manager().selectSlideWithThumbnailID(QStringLiteral("T2-2"));
    EXPECT_EQ(manager().indexOfQuestionInFocus(), 1);
    EXPECT_EQ(manager().indexOfSlideElementInFocusFromQuestionInFocus(), 2);
    // No question had the focus before, so there is no notice of a slide losing it.
    EXPECT_EQ(
        recorder.names(), (QStringList { TGSlideElementSetToFocusNotification, TGQuestionWasSetToFocusNotification }));

    recorder.clear();
    manager().selectSlideWithThumbnailID(QStringLiteral("T2-1")); // same question: only the slide moves
    EXPECT_EQ(manager().slideElementInFocusFromQuestionInFocus(),
        manager().slideElementForThumbnailID(QStringLiteral("T2-1")));
    EXPECT_EQ(recorder.names(), QStringList { TGSlideElementSetToFocusNotification });

    // An unknown ID does not keep the old selection but clears the focus.
    manager().selectSlideWithThumbnailID(QStringLiteral("nobody"));
    EXPECT_EQ(manager().questionInFocus(), nullptr);
    EXPECT_EQ(manager().questionForThumbnailID(QStringLiteral("T1-0")), manager().firstQuestion());
    // One ID for each question, that of its slide at index 0.
    EXPECT_EQ(QuestionManager::thumbnailIDsForQuestions(manager().questions()),
        (QStringList { QStringLiteral("T1-0"), QStringLiteral("T2-0") }));
}

// Questions of type None get number 0 and do not use up a number, so the three questions are
// numbered 0, 1 and 2.
TEST_F(QuestionListTest, PosableNumbersCountOnlyAnsweredQuestions)
{
    open({ QStringLiteral("None"), QStringLiteral("MultipleChoiceAF"), QStringLiteral("MultipleChoiceAF") });
    EXPECT_EQ(manager().posableNumberOfQuestion(manager().questionAtIndex(0)), 0);
    EXPECT_EQ(manager().posableNumberOfQuestion(manager().questionAtIndex(1)), 1);
    EXPECT_EQ(manager().posableNumberOfQuestion(manager().questionAtIndex(2)), 2);
    LocalQuestion stranger(50);
    // It needs an answerable type, as a question of type None would give 0 for that reason alone.
    stranger.setQuestionType(TGQuestionTypeDefines::TrueFalse);
    // For a question outside the list the result is the count of the posable questions in it, here
    // 2.
    EXPECT_EQ(manager().posableNumberOfQuestion(&stranger), 2);
    EXPECT_EQ(manager().totalPointsFromAllQuestions(), 3);
    // IDs start at 1 and indexes at 0, so ID 3 is at index 2, and both ID 4 and index 3 find
    // nothing.
    EXPECT_EQ(manager().questionForID(3), manager().questionAtIndex(2));
    EXPECT_EQ(manager().questionForID(4), nullptr);
    EXPECT_EQ(manager().questionAtIndex(3), nullptr);
    EXPECT_EQ(manager().indexOfQuestion(&stranger), QuestionManager::NotFoundIndex);
}
