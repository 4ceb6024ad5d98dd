/*
 * Checks the question model from the table of types up to whole questions, answers and texts. Type
 * codes and their words must convert both ways, and the kind of a type decides what may be stored
 * with it. Answers and texts are written to XML, passed through a string as a document would hold
 * them, and read again; elements the classes have no field for must come through unchanged. Bad
 * XML must be refused with an error message, and copies must share nothing with their source.
 */
#include "Quizbase/TGAdvancedAnswer.h"
#include "Quizbase/TGAnswer.h"
#include "Quizbase/TGQuestion.h"
#include "Quizbase/TGQuestionText.h"
#include "Quizbase/TGQuestionTypeDefines.h"
#include "Testkit/TGTestSupport.h"
#include "Toolbelt/TGXMLElement.h"

#include <QSet>

#include <gtest/gtest.h>

using Types = TGQuestionTypeDefines;

// Each row gives a code, its word and the six kind flags expected for it. After the rows come
// checks on the full lists and on codes and words that aren't in them.
TEST(TGQuestionTypeDefines, TableOfTypesAndTheirKinds)
{
    struct Row
    {
        int code;
        const char *string;
        bool rightWrong, rating, sequence, boolean, choice, marks;
    };
    // clang-format off
    const Row rows[] = {
        {0,  "None",             false, false, false, false, false, false},
        {1,  "MultipleChoiceAB", true,  false, false, false, true,  false},
        {3,  "MultipleChoiceAD", true,  false, false, false, true,  false},
        {5,  "MultipleChoiceAF", true,  false, false, false, true,  false},
        {6,  "TrueFalse",        true,  false, false, true,  false, false},
        {7,  "YesNo",            true,  false, false, true,  false, false},
        {8,  "Numeric",          true,  false, false, false, false, false},
        {9,  "MultipleMark",     true,  false, false, false, false, true},
        {10, "Sequence",         true,  false, true,  false, false, false},
        {11, "RatingScale",      false, true,  false, false, false, false},
        {32, "Opinion",          false, false, false, false, false, false},
        {34, "Attendance",       false, false, false, false, false, false},
        {35, "Fraction",         true,  false, false, false, false, false},
        {36, "TextEntry",        true,  false, false, false, false, false},
        {37, "Math",             true,  false, false, false, false, false},
    };
    // clang-format on
    for (const Row &row : rows) {
        // Adds the code to the message of a failure, since the expectations are the same lines for
        // every row.
        SCOPED_TRACE(row.code);
        EXPECT_EQ(Types::stringForQuestionType(row.code), QString::fromLatin1(row.string));
        EXPECT_EQ(Types::questionTypeForString(QString::fromLatin1(row.string)), row.code);
        // Words are matched without regard to case, so a lower-case spelling must give the same
        // code.
        EXPECT_EQ(Types::questionTypeForString(QString::fromLatin1(row.string).toLower()), row.code);
        EXPECT_FALSE(Types::titleForQuestionType(row.code).isEmpty());
        EXPECT_EQ(Types::hasRightWrongAnswerForQuestionType(row.code), row.rightWrong);
        EXPECT_EQ(Types::isRatingScaleForQuestionType(row.code), row.rating);
        EXPECT_EQ(Types::isSequenceForQuestionType(row.code), row.sequence);
        EXPECT_EQ(Types::isBooleanForQuestionType(row.code), row.boolean);
        EXPECT_EQ(Types::isMultipleChoiceForQuestionType(row.code), row.choice);
        EXPECT_EQ(Types::isMultipleMarkForQuestionType(row.code), row.marks);
    }

    // Every listed type has its own word, and the two lists agree.
    const QList<int> codes = Types::questionTypes();
    const QStringList strings = Types::questionTypeStrings();
    // The sizes have to match before the loop below, which uses an index from one list to read the
    // other.
    ASSERT_EQ(codes.size(), strings.size());
    // A set drops duplicates, so equal sizes mean that no two types share a word.
    EXPECT_EQ(QSet<QString>(strings.begin(), strings.end()).size(), strings.size());
    for (int i = 0; i < codes.size(); ++i)
        EXPECT_EQ(Types::stringForQuestionType(codes[i]), strings[i]);
    EXPECT_EQ(codes.first(), 0);

    // Unknown codes and words.
    EXPECT_TRUE(Types::stringForQuestionType(99).isNull());
    EXPECT_TRUE(Types::titleForQuestionType(-1).isNull());
    EXPECT_FALSE(Types::hasRightWrongAnswerForQuestionType(99));
    // An unknown word gives 0, the same value as the word None, so the returned code alone can't
    // tell the two apart.
    EXPECT_EQ(Types::questionTypeForString(QStringLiteral("Essay")), 0);
    EXPECT_EQ(Types::questionTypeForString(QString()), 0);
}

// The same answer is asked for its element twice. Type None gives null although an answer is set,
// while a multiple choice type gives an element, so it is the type passed in that decides.
TEST(TGQuestionTypeDefines, TypeZeroQuestionsHaveNoAnswer)
{
    TGAnswer answer(QStringLiteral("A"));
    EXPECT_FALSE(answer.answerElementForQuestionType(Types::None));
    EXPECT_TRUE(answer.answerElementForQuestionType(Types::MultipleChoiceAD));
}

TEST(TGQuestion, UnknownTypeWordIsReadAsTypeZeroWithAWarning)
{
    TGQuestion question(4);
    // Starting from a real type makes the later fall back to None a visible change and not just
    // the default value.
    question.setQuestionTypeWithString(QStringLiteral("numeric"));
    EXPECT_EQ(question.questionType(), Types::Numeric);
    // The capture starts after the valid word was set, so the message it holds can only come from
    // the unknown one, which it must quote.
    TGLogCapture log;
    question.setQuestionTypeWithString(QStringLiteral("Essay"));
    EXPECT_EQ(question.questionType(), Types::None);
    EXPECT_TRUE(log.contains(QStringLiteral("Essay")));
}

// The source is changed only after copying. If the copy shared the text or answer object, it would
// show "changed" or "D" instead of the values it was made with.
TEST(TGQuestion, CopyIsDeep)
{
    TGQuestion question(12);
    question.setQuestionType(Types::MultipleChoiceAD);
    question.setPoints(3);
    question.setTimeLimit(45);
    // A negative value checks that the sign is kept, next to the unsigned ID and time limit.
    question.setProductCode(-2);
    auto text = std::make_unique<TGQuestionText>();
    text->setText(QStringLiteral("Pick one"));
    question.setQuestionText(std::move(text));
    question.setAnswer(std::make_unique<TGAnswer>(QStringLiteral("C")));

    const std::unique_ptr<TGQuestion> copy = question.copy();
    question.questionText()->setText(QStringLiteral("changed"));
    question.answer()->setCorrectAnswer(QStringLiteral("D"));
    EXPECT_EQ(copy->questionID(), 12u);
    EXPECT_EQ(copy->questionType(), Types::MultipleChoiceAD);
    EXPECT_EQ(copy->points(), 3);
    EXPECT_EQ(copy->timeLimit(), 45u);
    EXPECT_EQ(copy->productCode(), -2);
    EXPECT_EQ(copy->questionText()->text(), QStringLiteral("Pick one"));
    EXPECT_EQ(copy->answer()->answerString(), QStringLiteral("C"));
}

// Builds an answer with two marked choices, adds an element the class doesn't know, and follows it
// through text, reading, copying and writing again.
TEST(TGAnswer, AnswersElementRoundTripsAndCarriesWhatItDoesNotKnow)
{
    auto advanced = TGAdvancedAnswer::advancedAnswerForQuestionTypeOptionalAnswerString(Types::MultipleMark, QString());
    advanced->setAnswerType(7);
    advanced->setSinglePointValue(2);
    advanced->addNewAnswerWithTextPoints(QStringLiteral("A"), 2);
    advanced->addNewAnswerWithTextPoints(QStringLiteral("C"), 2);
    TGAnswer answer(QStringLiteral("AC"));
    // The answer takes ownership here, so the local pointer is null from now on and the details
    // are reached only through advancedAnswer().
    answer.setAdvancedAnswer(std::move(advanced));

    std::unique_ptr<TGXMLElement> element = answer.answerElementForQuestionType(Types::MultipleMark);
    ASSERT_TRUE(element);
    EXPECT_EQ(element->name(), QStringLiteral("Answers"));
    // Stands for content that has no field in the class. It is added to the written element and
    // not to the answer, so only reading can bring it in.
    element->createAndAddChildNamedWithStringValue(QStringLiteral("Rubric"), QStringLiteral("keep me"));

    // Through text, as a document stores it.
    const std::unique_ptr<TGXMLElement> stored = TGXMLElement::elementWithXMLString(element->XMLString());
    ASSERT_TRUE(stored);
    const TGAnswer read(*stored);
    EXPECT_EQ(read.correctAnswer(), QStringLiteral("AC"));
    ASSERT_TRUE(read.advancedAnswer());
    EXPECT_EQ(read.advancedAnswer()->questionType(), Types::MultipleMark);
    EXPECT_EQ(read.advancedAnswer()->answerType(), 7);
    EXPECT_EQ(read.advancedAnswer()->singlePointValue(), 2);
    // The order of the items counts too: A and then C, two points each, as they were added.
    const QList<TGAdvancedAnswerItem> expected = { { QStringLiteral("A"), 2 }, { QStringLiteral("C"), 2 } };
    EXPECT_EQ(read.advancedAnswer()->answers(), expected);

    const std::unique_ptr<TGXMLElement> again = read.copy()->answerElementForQuestionType(Types::MultipleMark);
    EXPECT_EQ(again->stringValueOfFirstChildElementNamedRecursiveSearch(QStringLiteral("Rubric"), false),
        QStringLiteral("keep me"));
    // Comparing the whole text is stricter than the checks on single fields, as a changed order, a
    // lost attribute or a doubled element would also show.
    EXPECT_EQ(again->XMLString(), stored->XMLString());

    // Clearing must drop the unknown content as well: if the Rubric element were still held and
    // written, the last line would get an element instead of null.
    TGAnswer cleared(*stored);
    cleared.clear();
    EXPECT_TRUE(cleared.isEmpty());
    EXPECT_TRUE(cleared.answerString().isNull());
    EXPECT_FALSE(cleared.answerElementForQuestionType(Types::MultipleMark));
}

// One object is filled, changed and written, and then given bad input, so the last checks can show
// that a refused document leaves the earlier data in place.
TEST(TGAdvancedAnswer, KeepsUnknownDataAndRefusesBadXML)
{
    TGAdvancedAnswer answer;
    ASSERT_TRUE(answer.setXmlData(
        QStringLiteral("<AdvancedAnswer Type=\"NumericRange\" QuestionType=\"Numeric\" AnswerType=\"2\" Low=\"1\">"
                       "<AnswerData><Answer Points=\"4\">1-5</Answer></AnswerData><Tolerance>0.5</Tolerance>"
                       "</AdvancedAnswer>")));
    EXPECT_EQ(answer.questionType(), Types::Numeric);
    EXPECT_EQ(answer.answerString(), QStringLiteral("1-5"));
    EXPECT_EQ(answer.maxPoints(), 4);
    // The new value must reach the single answer item, whose Points attribute goes from 4 to 6 in
    // the element written below.
    answer.setPoints(6);
    EXPECT_EQ(answer.maxPoints(), 6);

    const std::unique_ptr<TGXMLElement> element = answer.advancedAnswerElement();
    EXPECT_EQ(element->stringValueOfAttributeForName(QStringLiteral("Type")), QStringLiteral("NumericRange"));
    EXPECT_EQ(element->stringValueOfAttributeForName(QStringLiteral("Low")), QStringLiteral("1"));
    EXPECT_EQ(element->stringValueOfFirstChildElementNamedRecursiveSearch(QStringLiteral("Tolerance"), false),
        QStringLiteral("0.5"));
    // The answer data comes ahead of the carried Tolerance element, as it did in the source.
    EXPECT_EQ(element->childElements().first()->name(), QStringLiteral("AnswerData"));
    // The search has to be recursive because Answer sits inside AnswerData and not directly under
    // the root.
    EXPECT_EQ(element->attributesOfFirstChildElementNamedRecursiveSearch(QStringLiteral("Answer"), true)
                  ->value(QStringLiteral("Points")),
        QStringLiteral("6"));

    TGLogCapture log;
    QString error;
    // Three ways to fail: XML cut off in the middle, well-formed XML with the wrong root element,
    // and text that isn't XML at all.
    for (const char *bad : { "<AdvancedAnswer><AnswerData>", "<Answers/>", "not xml" }) {
        EXPECT_FALSE(answer.setXmlData(QString::fromLatin1(bad), &error)) << bad;
        EXPECT_FALSE(error.isEmpty());
    }
    // Still the values from the first document, so a failed call must not clear or partly
    // overwrite the object.
    EXPECT_EQ(answer.answerString(), QStringLiteral("1-5"));
    EXPECT_EQ(answer.questionType(), Types::Numeric);

    // With no items the maximum is 0 and the answer string is null, not merely empty.
    TGAdvancedAnswer empty;
    EXPECT_EQ(empty.maxPoints(), 0);
    EXPECT_TRUE(empty.answerString().isNull());
}

// Starts from a text without alternates and with an unknown Hint element, adds two alternates, and
// checks that all of it survives being written and read again.
TEST(TGQuestionText, ReadsWritesAndEditsAlternateTexts)
{
    auto text = TGQuestionText::questionTextWithXML(QStringLiteral("<QuestionTextInfo><Text>Largest planet?</Text>"
                                                                   "<Hint>gas</Hint></QuestionTextInfo>"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), QStringLiteral("Largest planet?"));
    EXPECT_FALSE(text->hasAlternateTexts());
    text->addAlternateText(QStringLiteral("Mars"));
    text->addAlternateText(QStringLiteral("Jupiter"));
    EXPECT_EQ(text->alternateTexts(), (QStringList { QStringLiteral("Mars"), QStringLiteral("Jupiter") }));

    // The caller may take the document's root away; the text keeps its own.
    std::unique_ptr<TGXMLDocument> document = text->xmlDoc();
    // Taking the root moves it out of the document. If that document were shared with the text
    // object, the alternates counted below would be gone.
    std::unique_ptr<TGXMLElement> root = document->takeRootElement();
    EXPECT_EQ(root->name(), QStringLiteral("QuestionTextInfo"));
    EXPECT_EQ(text->alternateTexts().size(), 2);

    const std::unique_ptr<TGQuestionText> reread = TGQuestionText::questionTextWithXML(root->XMLString());
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->text(), QStringLiteral("Largest planet?"));
    EXPECT_EQ(reread->alternateTexts(), text->alternateTexts());
    EXPECT_EQ(reread->xmlDoc()->rootElement()->stringValueOfFirstChildElementNamedRecursiveSearch(
                  QStringLiteral("Hint"), false),
        QStringLiteral("gas"));
    // An empty list removes the alternates, and the next call must replace and not append, leaving
    // exactly one entry.
    reread->setAlternateText({});
    EXPECT_FALSE(reread->hasAlternateTexts());
    reread->setAlternateText({ QStringLiteral("Yes") });
    EXPECT_EQ(reread->alternateTexts(), QStringList { QStringLiteral("Yes") });

    TGQuestionText fresh;
    // QString treats null and empty as equal, so this accepts either for a text that was never
    // set.
    EXPECT_EQ(fresh.text(), QString(QLatin1String("")));
    // Characters outside ASCII must come back the same after being written to XML and parsed.
    fresh.setText(QStringLiteral("Ünïcode ✓"));
    EXPECT_EQ(TGQuestionText::questionTextWithXML(fresh.xmlDoc()->rootElement()->XMLString())->text(),
        QStringLiteral("Ünïcode ✓"));

    QString error;
    EXPECT_FALSE(TGQuestionText::questionTextWithXML(QStringLiteral("<QuestionTextInfo><Text>"), &error));
    EXPECT_FALSE(error.isEmpty());
    // This XML is well formed, so the refusal comes from the name of the root element and not from
    // the parser.
    EXPECT_FALSE(TGQuestionText::questionTextWithXML(QStringLiteral("<Question/>"), &error));
}
