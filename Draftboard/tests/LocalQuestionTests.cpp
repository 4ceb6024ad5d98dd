/*
 * Checks how a question stored as XML is read, edited, copied and written back. Data runs from an
 * XML literal through parse and questionForXMLElement into a LocalQuestion, and questionElement
 * turns that into a fresh tree for comparison. Slide edits are judged by slide order, the index in
 * focus and what a NotificationRecorder collects, so a recorder is made after the set-up it should
 * not see and before the calls it watches. Where a test loads an activity through the manager, the
 * question it works on is a borrowed pointer, not one the test owns.
 */
#include "DraftboardFixture.h"

#include "Quizbase/TGAdvancedAnswer.h"
#include "Quizbase/TGAnswer.h"
#include "Quizbase/TGQuestionText.h"
#include "Quizbase/TGQuestionTypeDefines.h"

namespace {

// A failed parse is reported with the parser's message, yet null is still returned, because
// gtest's ASSERT macros need a function returning void. Most callers dereference the result at
// once, so the XML passed in has to be well formed.
std::unique_ptr<TGXMLElement> parse(const QString &xml)
{
    QString error;
    std::unique_ptr<TGXMLElement> element = TGXMLElement::elementWithXMLString(xml, &error);
    EXPECT_TRUE(element) << error.toStdString();
    return element;
}

// Names of the direct children, repeats included, in the order they stand, so a comparison checks
// the order of writing as well as presence.
QStringList childNames(const TGXMLElement &element)
{
    QStringList names;
    for (const TGXMLElement *child : element.childElements())
        names << child->name();
    return names;
}

// Reads the types from the question's live slides, not from written XML, so a change made by
// setQuestionType shows without a save.
QStringList slideTypeWords(const LocalQuestion &question)
{
    QStringList words;
    for (const TGXMLElement *slide : question.slideElements())
        words << slide->stringValueOfAttributeForName(QStringLiteral("Type"));
    return words;
}

// The slides get the thumbnail IDs S0, S1, S2 and so on, which lets a test follow one slide while
// its index changes. They start as Information whatever the question type, since loading does not
// adapt them.
std::unique_ptr<LocalQuestion> questionWithSlides(const QString &type, int slides)
{
    QString xml = QStringLiteral("<Question ID=\"3\" Type=\"%1\"><Slides>").arg(type);
    for (int i = 0; i < slides; ++i)
        xml += QStringLiteral("<Slide Type=\"Information\"><ThumbnailID>S%1</ThumbnailID></Slide>").arg(i);
    // The parsed tree is a temporary that is destroyed when this statement ends, so the question
    // returned must not point into it.
    return LocalQuestion::questionForXMLElement(*parse(xml + QStringLiteral("</Slides></Question>")));
}

} // namespace

using LocalQuestionTest = DraftboardTest;

// Points are read for each type but written as they were only for types that can score; the others
// are saved with 0. The remaining attributes must come back whatever the type, except the product
// code.
TEST_F(LocalQuestionTest, QuestionElementRoundTripKeepsPointsOnlyForScoringTypes)
{
    const struct
    {
        const char *type;
        int storedPoints;
        // Text, not a number, because it is compared with the attribute exactly as written.
        const char *writtenPoints;
    } rows[] = {
        { "None", 3, "0" }, // no answer: never scores
        { "MultipleChoiceAD", 3, "3" }, // right/wrong
        { "RatingScale", 4, "4" }, // rating scale keeps its points
        { "Opinion", 2, "0" }, // neither
        { "Attendance", 5, "0" },
    };
    for (const auto &row : rows) {
        // The ID is above 2147483647, the largest signed 32-bit number, so reading or writing it
        // as a signed int would show up. The product code is 12 so that the 0 expected below
        // cannot come from a missing attribute.
        const QString xml = QStringLiteral("<Question ID=\"4000000000\" Type=\"%1\" ProductCode=\"12\" Points=\"%2\" "
                                           "TimeLimit=\"45\"><Slides><Slide Type=\"Question\"/></Slides></Question>")
                                .arg(QString::fromLatin1(row.type))
                                .arg(row.storedPoints);
        const std::unique_ptr<LocalQuestion> question = LocalQuestion::questionForXMLElement(*parse(xml));
        EXPECT_EQ(question->questionID(), 4000000000u);
        EXPECT_EQ(question->productCode(), 0) << "a read question's product code is 0";
        EXPECT_EQ(question->timeLimit(), 45u);
        const std::unique_ptr<TGXMLElement> written = question->questionElement();
        EXPECT_EQ(
            written->stringValueOfAttributeForName(QStringLiteral("Points")), QString::fromLatin1(row.writtenPoints))
            << row.type;
        EXPECT_EQ(written->stringValueOfAttributeForName(QStringLiteral("Type")), QString::fromLatin1(row.type));
        EXPECT_EQ(written->stringValueOfAttributeForName(QStringLiteral("ID")), QStringLiteral("4000000000"));
        EXPECT_EQ(written->stringValueOfAttributeForName(QStringLiteral("ProductCode")), QStringLiteral("0"));
        EXPECT_EQ(written->stringValueOfAttributeForName(QStringLiteral("TimeLimit")), QStringLiteral("45"));
        // The one slide goes in as Question under each type, even None, and must still be
        // Question. Only setQuestionType recasts slides; reading a file must leave them alone.
        EXPECT_EQ(slideTypeWords(*question), QStringList { QStringLiteral("Question") }) << "loading keeps slide types";
    }
}

TEST_F(LocalQuestionTest, QuestionElementChildrenInOrderAndReadBack)
{
    // Stored out of order, with a per-slide style and an extra child that belongs to nobody.
    const QString xml
        = QStringLiteral("<Question ID=\"9\" Type=\"MultipleChoiceAD\" Points=\"2\" TimeLimit=\"30\">"
                         "  <Categories><Category>Math</Category></Categories>"
                         "  <Slides><Slide Type=\"Question\"><Style>old</Style><ThumbnailID>A</ThumbnailID>"
                         "    <ScreenObjects><ScreenObject Type=\"Image\"><Image Reference=\"abc\" "
                         "FileExtension=\"png\"/></ScreenObject></ScreenObjects>"
                         "  </Slide><Slide Type=\"Answer\"><ThumbnailID>B</ThumbnailID></Slide></Slides>"
                         "  <Style>STYLE-1</Style>"
                         "  <Standards><Standard>CCSS.1</Standard></Standards>"
                         "  <Answers><Answer>B</Answer></Answers>"
                         "  <QuestionTextInfo><Text>Largest planet?</Text></QuestionTextInfo>"
                         "</Question>");
    const std::unique_ptr<LocalQuestion> question = LocalQuestion::questionForXMLElement(*parse(xml));
    // These are ASSERTs because the next line dereferences the pointer: a null must end the test
    // here instead of crashing the run.
    ASSERT_TRUE(question->questionText());
    EXPECT_EQ(question->questionText()->text(), QStringLiteral("Largest planet?"));
    ASSERT_TRUE(question->answer());
    EXPECT_EQ(question->answer()->correctAnswer(), QStringLiteral("B"));
    EXPECT_EQ(question->styleID(), QStringLiteral("STYLE-1"));
    ASSERT_EQ(question->numberOfSlides(), 2);
    EXPECT_EQ(question->thumbnailIDAtIndex(1), QStringLiteral("B"));
    // Counted over the whole question: slide A has one ScreenObject and slide B has no
    // ScreenObjects element, giving 1 + 0.
    EXPECT_EQ(question->totalScreenObjects(), 1u);
    ASSERT_TRUE(question->standardsElement());
    ASSERT_TRUE(question->categoriesElement());

    const std::unique_ptr<TGXMLElement> written = question->questionElement();
    // The stored order was Categories, Slides, Style, Standards, Answers, QuestionTextInfo.
    // Writing follows a fixed order of its own and does not keep the order that was read.
    EXPECT_EQ(childNames(*written),
        (QStringList { QStringLiteral("QuestionTextInfo"), QStringLiteral("Answers"), QStringLiteral("Style"),
            QStringLiteral("Slides"), QStringLiteral("Standards"), QStringLiteral("Categories") }));
    // With the recursive search off, only the question's own children count, so the slide's Style
    // with the text "old" cannot be found in place of STYLE-1.
    EXPECT_EQ(written->stringValueOfFirstChildElementNamedRecursiveSearch(QStringLiteral("Style"), false),
        QStringLiteral("STYLE-1"));
    // The reader takes the question's style before the slides, so a slide keeps its own.
    EXPECT_TRUE(
        question->slideElements().first()->firstChildElementNamedRecursiveSearch(QStringLiteral("Style"), false));
    const std::unique_ptr<LocalQuestion> again = LocalQuestion::questionForXMLElement(*written);
    // The comparison is with the first written form, not with the literal above, because the first
    // pass does reorder the children. From then on the text has to be stable.
    EXPECT_EQ(again->questionElement()->XMLString(), written->XMLString()) << "a second round trip changes nothing";

    // Without optional parts only Slides is written, always.
    const std::unique_ptr<LocalQuestion> bare
        = LocalQuestion::questionForXMLElement(*parse(QStringLiteral("<Question ID=\"1\" Type=\"None\"/>")));
    // A missing Slides element is read as zero slides and is no error, although saving then adds
    // an empty one.
    EXPECT_EQ(bare->numberOfSlides(), 0);
    EXPECT_EQ(childNames(*bare->questionElement()), QStringList { QStringLiteral("Slides") });
}

// A file may hold question types and children that this code has no class for. They are kept as
// XML and put back on saving, so opening and saving such a question loses nothing.
TEST_F(LocalQuestionTest, UnknownTypesAndChildrenSurviveALoadAndASave)
{
    const struct
    {
        const char *type;
        QString children;
        // The answer element has to come first, because the check of the duplicate takes
        // carried.first(): Answers for Hotspot and YesNo, AdvancedAnswer for DragAndDrop.
        QStringList carried; // children that come back as they were
    } rows[] = {
        { "Hotspot",
            QStringLiteral("<Answers><Answer>12,40</Answer><Region X=\"1\" Y=\"2\"/></Answers>"
                           "<Slides><Slide Type=\"Question\"/></Slides><Feedback Lang=\"en\">Well done</Feedback>"),
            { QStringLiteral("Answers"), QStringLiteral("Feedback") } },
        { "DragAndDrop", QStringLiteral("<AdvancedAnswer Type=\"Future\" Zones=\"3\"/><Slides/>"),
            { QStringLiteral("AdvancedAnswer") } },
        { "YesNo", QStringLiteral("<Answers><Answer>Y</Answer></Answers><Slides/><Hint>Think of Mars</Hint>"),
            { QStringLiteral("Answers"), QStringLiteral("Hint") } },
    };
    for (const auto &row : rows) {
        // The stored tree is kept in a variable since its children are compared again after the
        // save. The two-argument form of arg fills %1 and %2 in one pass, so a percent sign inside
        // the children would not be taken for a placeholder.
        const std::unique_ptr<TGXMLElement> stored
            = parse(QStringLiteral("<Question ID=\"5\" Type=\"%1\" Points=\"1\" TimeLimit=\"20\">%2</Question>")
                        .arg(QString::fromLatin1(row.type), row.children));
        const std::unique_ptr<LocalQuestion> question = LocalQuestion::questionForXMLElement(*stored);
        const std::unique_ptr<TGXMLElement> written = question->questionElement();
        EXPECT_EQ(written->stringValueOfAttributeForName(QStringLiteral("Type")), QString::fromLatin1(row.type));
        for (const QString &name : row.carried) {
            const TGXMLElement *child = written->firstChildElementNamedRecursiveSearch(name, false);
            ASSERT_TRUE(child) << row.type << " lost " << name.toStdString();
            // Comparing serialised text covers nested elements and attributes too. For Hotspot the
            // Region with X and Y inside Answers must survive, not just the answer text.
            EXPECT_EQ(child->XMLString(), stored->firstChildElementNamedRecursiveSearch(name, false)->XMLString())
                << row.type;
        }
        // A duplicate is a question of the same type with the same answer (like standards and
        // categories, other children stay with the original).
        const std::unique_ptr<TGXMLElement> duplicate = question->copyLocalQuestion()->questionElement();
        EXPECT_EQ(duplicate->stringValueOfAttributeForName(QStringLiteral("Type")), QString::fromLatin1(row.type));
        // Only the answer is looked for here. Hint and Feedback are carried by a save of the
        // original but are not expected in a duplicate.
        const QString answer = row.carried.first();
        ASSERT_TRUE(duplicate->firstChildElementNamedRecursiveSearch(answer, false)) << row.type;
        EXPECT_EQ(duplicate->firstChildElementNamedRecursiveSearch(answer, false)->XMLString(),
            stored->firstChildElementNamedRecursiveSearch(answer, false)->XMLString());
    }

    // Once the user gives the question a type of this version, it is that type, answered anew.
    const std::unique_ptr<LocalQuestion> retyped = LocalQuestion::questionForXMLElement(*parse(QStringLiteral(
        "<Question ID=\"6\" Type=\"Hotspot\"><Answers><Answer>12,40</Answer></Answers><Slides/></Question>")));
    // In memory an unknown type counts as None, while its own word is kept aside for writing. That
    // is why the rows above save as Hotspot although the question reports None.
    EXPECT_EQ(retyped->questionType(), TGQuestionTypeDefines::None);
    // Choosing a known type must drop both the kept word and the kept answer. Otherwise a
    // TrueFalse question would be saved with the answer "12,40", which was made for another type.
    retyped->setQuestionType(TGQuestionTypeDefines::TrueFalse);
    const std::unique_ptr<TGXMLElement> written = retyped->questionElement();
    EXPECT_EQ(written->stringValueOfAttributeForName(QStringLiteral("Type")), QStringLiteral("TrueFalse"));
    EXPECT_FALSE(written->firstChildElementNamedRecursiveSearch(QStringLiteral("Answers"), false));
}

// An Answers element counts only when it has children; if it is empty or absent, AdvancedAnswer is
// used instead. When neither gives anything the question has no answer object at all.
TEST_F(LocalQuestionTest, AnswersFallBackToAdvancedAnswer)
{
    // The two answers are worth 3 and 5, so the best single answer gives 5 while a sum would give
    // 8. The stored Points value of 1 differs from both, which shows where each number comes from.
    const QString advanced = QStringLiteral(
        "<AdvancedAnswer Type=\"Standard\" QuestionType=\"MultipleMark\" AnswerType=\"7\" SinglePointValue=\"0\">"
        "<AnswerData><Answer Points=\"3\">A</Answer><Answer Points=\"5\">C</Answer></AnswerData></AdvancedAnswer>");
    const struct
    {
        const char *name;
        QString children;
        bool hasAnswer;
        // Has meaning only when hasAnswer is true, because the loop leaves a row early when there
        // is no answer to ask.
        bool hasAdvanced;
    } rows[] = {
        { "empty Answers, then AdvancedAnswer", QStringLiteral("<Answers/>") + advanced, true, true },
        { "Answers wins when it has children", QStringLiteral("<Answers><Answer>AC</Answer></Answers>") + advanced,
            true, false },
        { "only AdvancedAnswer", advanced, true, true },
        { "empty Answers only", QStringLiteral("<Answers></Answers>"), false, false },
        { "neither", QString(), false, false },
    };
    for (const auto &row : rows) {
        const std::unique_ptr<LocalQuestion> question = LocalQuestion::questionForXMLElement(
            *parse(QStringLiteral("<Question ID=\"2\" Type=\"MultipleMark\" Points=\"1\">") + row.children
                + QStringLiteral("</Question>")));
        // The pointer is compared with nullptr to get a bool that can be matched with the expected
        // flag.
        EXPECT_EQ(question->answer() != nullptr, row.hasAnswer) << row.name;
        if (!question->answer())
            continue;
        EXPECT_EQ(question->answer()->advancedAnswer() != nullptr, row.hasAdvanced) << row.name;
        if (row.hasAdvanced) {
            // With an advanced answer the question is worth its best answer; the stored points stay.
            EXPECT_EQ(question->points(), 5) << row.name;
            // points() and the saved attribute differ on purpose here: the first gives 5, worked
            // out from the answers, and the second is still the 1 that was read.
            EXPECT_EQ(question->questionElement()->stringValueOfAttributeForName(QStringLiteral("Points")),
                QStringLiteral("1"));
        }
    }
}

// Changing the type also adapts the slides and fills in points and a time limit where they are
// zero. Values that are already set must survive the change.
TEST_F(LocalQuestionTest, SettingTheTypeNormalisesSlidesPointsAndTimeLimit)
{
    std::unique_ptr<LocalQuestion> question = questionWithSlides(QStringLiteral("None"), 3);
    // Both are set to zero explicitly because zero is what makes a later type change supply a
    // default.
    question->setPoints(0);
    question->setTimeLimit(0);

    // Setting None on a question that is None already must not bring in a default, so the time
    // limit stays 0.
    question->setQuestionType(TGQuestionTypeDefines::None);
    EXPECT_EQ(slideTypeWords(*question),
        (QStringList { QStringLiteral("Information"), QStringLiteral("Information"), QStringLiteral("Information") }));
    EXPECT_EQ(question->timeLimit(), 0u);

    // The first slide becomes Question and the ones after it Answer, so three Information slides
    // turn into Question, Answer, Answer. The zeros become 1 point and a limit of 20.
    question->setQuestionType(TGQuestionTypeDefines::MultipleChoiceAD);
    EXPECT_EQ(slideTypeWords(*question),
        (QStringList { QStringLiteral("Question"), QStringLiteral("Answer"), QStringLiteral("Answer") }));
    EXPECT_EQ(question->points(), 1);
    EXPECT_EQ(question->timeLimit(), 20u);

    // Set values stay; a type without a right answer gets no point.
    question->setPointsAndTimeLimit(4, 90);
    question->setQuestionType(TGQuestionTypeDefines::TrueFalse);
    EXPECT_EQ(question->points(), 4);
    EXPECT_EQ(question->timeLimit(), 90u);
    std::unique_ptr<LocalQuestion> opinion = questionWithSlides(QStringLiteral("None"), 1);
    // Starting from zero matters: if Opinion were treated as a scoring type, the default would
    // raise this to 1.
    opinion->setPoints(0);
    opinion->setQuestionType(TGQuestionTypeDefines::Opinion);
    EXPECT_EQ(opinion->points(), 0);
}

TEST_F(LocalQuestionTest, PropertyChangesPostOnceEach)
{
    std::unique_ptr<LocalQuestion> question = questionWithSlides(QStringLiteral("Numeric"), 1);
    // Created after the question, so nothing posted while it was being built is counted.
    NotificationRecorder recorder({ TGQuestionPropertiesDidChangeNotification });
    question->setPoints(2);
    question->setTimeLimit(10);
    // Changes two values but must post a single notification. The total is therefore 1 + 1 + 1 =
    // 3, where two separate setters would have made it 4.
    question->setPointsAndTimeLimit(3, 11);
    EXPECT_EQ(recorder.notifications().size(), 3);
    // Listeners can tell which question changed by the object pointer, so it has to be the
    // question itself.
    EXPECT_EQ(recorder.notifications().first().object, question.get());
}

// Runs on a loaded activity because duplicating a slide also updates the media list, which is
// looked up by the activity's ID.
TEST_F(LocalQuestionTest, DuplicatingASlideInsertsAnUnnamedCopyAfterItAndCountsItsMedia)
{
    const QString activityID
        = addLibraryActivity(QStringLiteral("Media"), questionXML(1, QStringLiteral("MultipleChoiceAD"), 3));
    ASSERT_TRUE(manager().clientActivityLoadedAtPath(pathOf(activityID)));
    LocalQuestion *question = manager().firstQuestion();
    TGXMLElement *second = question->slideElements().at(1);
    // Gives the slide an image before it is copied, so that there is a media file for the
    // duplication to account for.
    second->createAndAddChildNamed(QStringLiteral("ScreenObjects"))
        ->createAndAddChildNamedWithAttributes(QStringLiteral("Image"),
            { { QStringLiteral("Reference"), QStringLiteral("0cc175b9c0f1b6a831c399e269772661") },
                { QStringLiteral("FileExtension"), QStringLiteral("png") } });
    // The question must have the focus, since slide focus notifications are not posted otherwise.
    // This and the slide focus are set before the recorder exists, which keeps their own
    // notifications out of the expected list.
    manager().setFocusForQuestion(question);
    question->setFocusToSlideElementAtIndex(1);

    NotificationRecorder recorder({ TGSlideElementsWereCreatedNotification, TGSlideElementWillLoseFocusNotification,
        TGSlideElementSetToFocusNotification });
    TGXMLElement *copy = question->addDuplicateOfSlideElementSetToHaveFocus(second, true);
    ASSERT_TRUE(copy);
    // The original is at index 1, so its copy belongs at 2 and the former third slide moves to 3,
    // making four slides.
    EXPECT_EQ(question->indexOfSlideElement(copy), 2);
    EXPECT_EQ(question->numberOfSlides(), 4);
    // The copy does not carry the original's thumbnail ID; the slides tab gives it one of its own.
    EXPECT_NE(LocalQuestion::thumbnailIDForSlideElement(copy), LocalQuestion::thumbnailIDForSlideElement(second));
    EXPECT_EQ(question->indexOfSlideElementInFocus(), 2);
    EXPECT_EQ(question->slideElementWithFocus(), copy);
    // The new slide is announced before the focus moves to it. A listener that handles the focus
    // change can then already know the slide.
    EXPECT_EQ(recorder.names(),
        (QStringList { TGSlideElementsWereCreatedNotification, TGSlideElementWillLoseFocusNotification,
            TGSlideElementSetToFocusNotification }));
    // The file name is the Reference and the FileExtension joined by a dot. It is listed once
    // although two slides now refer to it.
    EXPECT_EQ(TGMediaManager::localMediaFilesForActivityIDAppendedToLocalMediaPath(
                  manager().clientActivity()->activityID(), false),
        QStringList { QStringLiteral("0cc175b9c0f1b6a831c399e269772661.png") });

    // An element that is not one of the question's slides gives null and inserts nothing, even
    // when it is a Slide by name.
    TGXMLElement stranger(QStringLiteral("Slide"));
    EXPECT_EQ(question->addDuplicateOfSlideElementSetToHaveFocus(&stranger, true), nullptr);
    EXPECT_EQ(question->numberOfSlides(), 4);
}

// The focus is stored as an index but has to stay with the slide, so removals and moves must
// adjust it. Removing the focused slide itself leaves no focus instead of passing it to a
// neighbour.
TEST_F(LocalQuestionTest, RemovingAndMovingSlidesKeepTheFocusOnItsSlide)
{
    const struct
    {
        const char *name;
        int focused;
        int removed;
        // With focus on 2, removing 0 shifts the focused slide to 1. Removing 2 while 0 has the
        // focus changes nothing, and neither does an index outside the three slides.
        int focusedAfter;
    } removals[] = {
        { "the focused slide", 1, 1, LocalQuestion::NoSlideIndex },
        { "a slide before it", 2, 0, 1 },
        { "a slide after it", 0, 2, 0 },
        { "an index outside", 1, 7, 1 },
    };
    for (const auto &row : removals) {
        std::unique_ptr<LocalQuestion> question = questionWithSlides(QStringLiteral("MultipleChoiceAB"), 3);
        question->setFocusToSlideElementAtIndex(row.focused);
        // Taken before the removal, so the check below can prove that the new index still means
        // the same slide, such as S2 now found at 1.
        const QString focusedID = question->thumbnailIDAtIndex(row.focused);
        NotificationRecorder recorder({ TGSlideElementsWereRemovedNotification });
        question->removeSlideElementAtIndex(row.removed);
        EXPECT_EQ(question->indexOfSlideElementInFocus(), row.focusedAfter) << row.name;
        // Rows with an index below 3 remove a real slide and post once; index 7 must stay silent.
        if (row.removed < 3) {
            ASSERT_EQ(recorder.notifications().size(), 1) << row.name;
            const QVariantMap info = recorder.notifications().first().userInfo;
            EXPECT_EQ(
                info.value(TGThumbnailIDsKey).toStringList(), QStringList { QStringLiteral("S%1").arg(row.removed) });
            // The indexes sent are those from before the removal. Listeners need them to find the
            // entries they have to drop.
            EXPECT_EQ(info.value(TGIndexesKey).value<QList<int>>(), QList<int> { row.removed });
        } else {
            EXPECT_TRUE(recorder.notifications().isEmpty()) << row.name;
        }
        // NoSlideIndex names no slide, so there is no thumbnail ID to look up in that row.
        if (row.focusedAfter != LocalQuestion::NoSlideIndex) {
            EXPECT_EQ(question->thumbnailIDAtIndex(row.focusedAfter), focusedID) << row.name;
        }
    }

    std::unique_ptr<LocalQuestion> question = questionWithSlides(QStringLiteral("MultipleChoiceAB"), 4);
    question->setFocusToSlideElementAtIndex(1); // S1
    NotificationRecorder recorder({ TGSlideElementsWereMovedNotification });
    // The target is the index the slide has after the move: S0 ends at 3 and the others move down
    // one. S1 thereby goes from 1 to 0 and takes the focus along.
    question->moveSlideElementWithThumbnailIDToIndex(QStringLiteral("S0"), 3);
    EXPECT_EQ(LocalQuestion::thumbnailIDsForSlideElements(question->slideElements()),
        (QStringList { QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3"), QStringLiteral("S0") }));
    EXPECT_EQ(question->indexOfSlideElementInFocus(), 0);
    // A new slide goes right after the focused one; an edited slide replaces its namesake.
    TGXMLElement *inserted = question->createAndInsertNewSlideWithFocus(false);
    // The focus is on index 0, so the new slide lands at 1. It is not the first slide, hence its
    // type is Answer.
    EXPECT_EQ(question->indexOfSlideElement(inserted), 1);
    EXPECT_EQ(inserted->stringValueOfAttributeForName(QStringLiteral("Type")), QStringLiteral("Answer"));
    question->removeSlideElement(inserted);
    // A separate tree with the same ThumbnailID as an existing slide. That ID, not the position or
    // the pointer, decides which slide is replaced, and the test keeps ownership of this element.
    const std::unique_ptr<TGXMLElement> edited = parse(
        QStringLiteral("<Slide Type=\"Answer\"><ThumbnailID>S2</ThumbnailID><Narration>new</Narration></Slide>"));
    question->replaceSlideElementWithCorrespondingSlideElement(edited.get());
    EXPECT_EQ(question->slideElementForThumbnailID(QStringLiteral("S2"))
                  ->stringValueOfFirstChildElementNamedRecursiveSearch(QStringLiteral("Narration"), false),
        QStringLiteral("new"));
    EXPECT_EQ(question->numberOfSlides(), 4);
    // Forgets the successful move above, so an empty list speaks only for the two refused moves
    // that follow.
    recorder.clear();
    // Four slides allow targets 0 to 3, so 4 is one past the end and is ignored, not cut back to
    // 3.
    question->moveSlideElementWithThumbnailIDToIndex(QStringLiteral("S2"), 4); // outside: nothing
    question->moveSlideElementWithThumbnailIDToIndex(QStringLiteral("missing"), 0);
    EXPECT_TRUE(recorder.notifications().isEmpty());
}

TEST_F(LocalQuestionTest, MediaReferencesSkipBlankImagesButKeepBlankMovies)
{
    // Covers a blank image reference made of white space, a movie with an empty reference, one
    // with no reference at all, an image nested deeper in an object, and an image outside
    // ScreenObjects.
    const std::unique_ptr<TGXMLElement> slide = parse(QStringLiteral(
        "<Slide><ScreenObjects>"
        "<ScreenObject Type=\"Image\"><Image Reference=\"aaa\" FileExtension=\"png\"/></ScreenObject>"
        "<ScreenObject Type=\"Image\"><Image Reference=\" \n\" FileExtension=\"png\"/></ScreenObject>"
        "<ScreenObject Type=\"Movie\"><Movie Reference=\"\" FileExtension=\"mov\"/><Movie "
        "FileExtension=\"mov\"/></ScreenObject>"
        "<ScreenObject Type=\"Text\"><Deep><Image Reference=\"bbb\" FileExtension=\"jpg\"/></Deep></ScreenObject>"
        "<ScreenObject Type=\"Movie\"><Movie Reference=\"ccc\" FileExtension=\"mp4\"/></ScreenObject>"
        "</ScreenObjects><Image Reference=\"outside\" FileExtension=\"png\"/></Slide>"));
    // Images are collected first and movies after them, so bbb.jpg comes before .mov although it
    // stands later in the XML. The two movies without a reference yield a single ".mov", and the
    // image outside ScreenObjects is left out.
    EXPECT_EQ(LocalQuestion::mediaReferencesForSlideElement(slide.get()),
        (QStringList {
            QStringLiteral("aaa.png"), QStringLiteral("bbb.jpg"), QStringLiteral(".mov"), QStringLiteral("ccc.mp4") }));
}

TEST_F(LocalQuestionTest, FocusNoticesOnlyWhileTheQuestionHasFocus)
{
    std::unique_ptr<LocalQuestion> question = questionWithSlides(QStringLiteral("MultipleChoiceAB"), 2);
    NotificationRecorder recorder({ TGSlideElementSetToFocusNotification, TGSlideElementWillLoseFocusNotification });
    // The index is stored although the question has no focus; only the notification is held back.
    question->setFocusToSlideElementAtIndex(1);
    EXPECT_TRUE(recorder.notifications().isEmpty());

    question->setFocusToSlideElementAtIndex(-1); // no focused slide
    // Gaining the focus announces the current slide even when there is none, in which case a null
    // element is sent.
    question->setFocus(true);
    ASSERT_EQ(recorder.notifications().size(), 1);
    const TGNotification &first = recorder.notifications().first();
    EXPECT_EQ(first.name, TGSlideElementSetToFocusNotification);
    // The key is checked on its own because value() would also give a null pointer if the key were
    // missing.
    EXPECT_TRUE(first.userInfo.contains(TGSlideElementKey));
    EXPECT_EQ(first.userInfo.value(TGSlideElementKey).value<TGXMLElement *>(), nullptr);

    question->setFocus(true); // unchanged: nothing
    // Moving on needs a starting slide: from no focus it stays at none and does not jump to the
    // first.
    question->setFocusToNextSlideElement(); // from none: none
    EXPECT_EQ(question->indexOfSlideElementInFocus(), LocalQuestion::NoSlideIndex);
    question->setFocusToSlideElementAtIndex(0);
    question->setFocusToNextSlideElement();
    EXPECT_EQ(question->indexOfSlideElementInFocus(), 1);
    // Looks at the last three names only, since earlier notifications are in the list too. They
    // are the focus on slide 0, then the loss and gain for the step from 0 to 1.
    EXPECT_EQ(recorder.names().mid(recorder.names().size() - 3),
        (QStringList { TGSlideElementSetToFocusNotification, TGSlideElementWillLoseFocusNotification,
            TGSlideElementSetToFocusNotification }));
}

TEST_F(LocalQuestionTest, CopyTakesANewIDSlidesAndStyleButNoStandards)
{
    const QString activityID
        = addLibraryActivity(QStringLiteral("Copy"), questionXML(5, QStringLiteral("MultipleChoiceAC"), 2));
    ASSERT_TRUE(manager().clientActivityLoadedAtPath(pathOf(activityID)));
    LocalQuestion *question = manager().firstQuestion();
    // The parsed element is destroyed at the end of this statement, so the question has to keep a
    // copy of its own.
    question->setStandardsElement(parse(QStringLiteral("<Standards><Standard>X</Standard></Standards>")).get());
    question->slideElements().first()->createAndAddChildNamedWithStringValue(
        QStringLiteral("Style"), QStringLiteral("own"));
    // One slide style is added before this call and another after it. The later one makes sure
    // that the slide still has a style of its own when the question is copied.
    question->setStyleID(QStringLiteral("Q-STYLE"));
    question->slideElements().first()->createAndAddChildNamedWithStringValue(
        QStringLiteral("Style"), QStringLiteral("later"));
    // Set to 1 so that the copy's focus on 0 cannot simply have been taken over from the original.
    question->setFocusToSlideElementAtIndex(1);

    const std::unique_ptr<LocalQuestion> copy = question->copyLocalQuestion();
    ASSERT_TRUE(copy);
    // The loaded question has ID 5 and the copy gets 6, so the two can be told apart within the
    // activity.
    EXPECT_EQ(copy->questionID(), 6u);
    EXPECT_EQ(copy->createdStatus(), LocalQuestion::LoadedFromActivity);
    EXPECT_EQ(copy->styleID(), QStringLiteral("Q-STYLE"));
    EXPECT_EQ(copy->numberOfSlides(), 2);
    // The copy's slides lose their own styles and follow the question's. The original slide must
    // keep its Style, which shows that the removal works on copied elements.
    EXPECT_FALSE(copy->slideElements().first()->firstChildElementNamedRecursiveSearch(QStringLiteral("Style"), false));
    EXPECT_TRUE(
        question->slideElements().first()->firstChildElementNamedRecursiveSearch(QStringLiteral("Style"), false));
    EXPECT_FALSE(copy->standardsElement());
    EXPECT_EQ(copy->indexOfSlideElementInFocus(), 0);
    // Different pointers mean the slides were copied, so editing one question cannot change the
    // other.
    EXPECT_NE(copy->slideElements().first(), question->slideElements().first());
}
