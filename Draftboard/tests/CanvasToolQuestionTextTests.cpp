// The question text the answer box takes from a slide's texts: which texts count for which
// question type, how they are joined, and where the answer choices come from.
#include "Draftboard/canvas/QuestionText.h"

#include "Quizbase/TGQuestionText.h"
#include "Quizbase/TGQuestionTypeDefines.h"
#include "Slidework/slide/TGSlide.h"
#include "Slidework/text/TGBulletedText.h"
#include "Slidework/text/TGText.h"

#include <QTextDocument>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Type = TGTextTypes::TextType;

// Builds slides from typed texts and checks the question text and answer choices read from them.
// Each text gets a type and a height on the slide, since the type decides whether it counts and
// the height decides its place in the order. The first test runs one slide through several
// question types, and the second compares a body that looks like a list with a real bulleted list.
struct TextRow
{
    Type type;
    qreal y;
    QString string; // null: the text still shows its placeholder
};

void addText(TGSlide &slide, const TextRow &row)
{
    std::unique_ptr<TGText> text;
    // Only a null string means a placeholder. An empty but non-null one would take the other
    // branch and become a text with no words.
    if (row.string.isNull()) {
        text = std::make_unique<TGText>();
    } else {
        QTextDocument words(row.string);
        text = std::make_unique<TGText>(nullptr, &words);
    }
    text->setTextTypeForString(TGText::stringForTextType(row.type));
    text->setOrigin(QPointF(100, row.y));
    text->setSize(QSizeF(1200, 100));
    // The slide takes a pointer to the base class by name, so the text is first moved into one.
    // From here on the text is reached through that pointer only.
    std::unique_ptr<TGScreenObject> object = std::move(text);
    object->setScreenObjectID(slide.uniqueScreenObjectID());
    // A failed ASSERT leaves only this helper. The calling test goes on with a slide that lacks
    // the text.
    ASSERT_TRUE(slide.addObject(object));
}

void addBulletedText(TGSlide &slide, const QString &lines)
{
    auto list = std::make_unique<TGBulletedText>();
    // Set by hand because the list is created without words and gets them in the next step.
    list->setContainsUserData(true);
    list->setAndInsertBulletsIntoText(QTextDocument(lines));
    list->setOrigin(QPointF(100, 700));
    std::unique_ptr<TGScreenObject> object = std::move(list);
    object->setScreenObjectID(slide.uniqueScreenObjectID());
    ASSERT_TRUE(slide.addObject(object));
}

} // namespace

TEST(CanvasToolQuestionText, TheQuestionTypeDecidesWhichTextsAreJoinedAndHow)
{
    // Added out of order: the texts count from the top of the slide down.
    const QList<TextRow> texts {
        { TGText::Body1, 400, QStringLiteral("Pick one.\n") },
        { TGText::Heading, 100, QStringLiteral("  Which gas do plants take in?") },
        { TGText::Body2, 300, QString() },
        { TGText::AnswerHeading, 200, QStringLiteral("Answer") },
    };
    // From the top down the slide reads Heading at 100, AnswerHeading at 200, Body2 at 300 and
    // Body1 at 400. Body2 still shows its placeholder and adds nothing, and "Answer" appears in no
    // expected text. The blanks before the heading and the line feed after the body are trimmed
    // before joining.
    const struct
    {
        const char *name;
        int questionType;
        QString text;
    } rows[] = {
        { "multiple choice: heading and body with spaces", TGQuestionTypeDefines::MultipleChoiceAD,
            QStringLiteral("Which gas do plants take in? Pick one.") },
        { "rating scale: with line feeds", TGQuestionTypeDefines::RatingScale,
            QStringLiteral("Which gas do plants take in?\nPick one.") },
        { "true/false: no heading", TGQuestionTypeDefines::TrueFalse, QStringLiteral("Pick one.") },
        { "sequence: the heading alone", TGQuestionTypeDefines::Sequence,
            QStringLiteral("Which gas do plants take in?") },
        { "text entry: the heading alone", TGQuestionTypeDefines::TextEntry,
            QStringLiteral("Which gas do plants take in?") },
    };
    TGSlide slide;
    for (const TextRow &text : texts)
        addText(slide, text);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TGQuestionText questionInfo;
        // Put in beforehand so that the empty list checked below shows the call clears old
        // choices.
        questionInfo.addAlternateText(QStringLiteral("left from before"));
        QuestionText::setDataFromTextObjectsToQuestionInfo(slide, row.questionType, questionInfo);
        EXPECT_EQ(questionInfo.text(), row.text);
        EXPECT_TRUE(questionInfo.alternateTexts().isEmpty());
    }
}

// Moves from a slide whose body merely looks like a list to one that has both such a body and a
// bulleted list.
TEST(CanvasToolQuestionText, AnswerChoicesComeFromBulletedTextsOrFromABodyThatLooksLikeAList)
{
    TGSlide lookAlike;
    addText(lookAlike, { TGText::Heading, 100, QStringLiteral("Which is a primary colour?") });
    addText(lookAlike, { TGText::Body1, 400, QStringLiteral("A) red\nB) green\nC) purple") });
    std::unique_ptr<TGQuestionText> info
        = QuestionText::questionInfoWithDataFromTextObjects(lookAlike, TGQuestionTypeDefines::MultipleChoiceAC);
    // The list is the choices and is no part of the question.
    EXPECT_EQ(info->text(), QStringLiteral("Which is a primary colour?"));
    // The label is split from its words by a tab and the original blank is kept: "A) red" becomes
    // "A)", a tab, then " red".
    EXPECT_EQ(info->alternateTexts(),
        (QStringList { QStringLiteral("A)\t red"), QStringLiteral("B)\t green"), QStringLiteral("C)\t purple") }));
    // A text-entry question has no choices.
    EXPECT_TRUE(QuestionText::questionInfoWithDataFromTextObjects(lookAlike, TGQuestionTypeDefines::TextEntry)
                    ->alternateTexts()
                    .isEmpty());

    // A bulleted list wins over the look-alike, one choice per line with its bullet.
    TGSlide bulleted;
    addText(bulleted, { TGText::Body1, 400, QStringLiteral("A) not these") });
    addBulletedText(bulleted, QStringLiteral("oxygen\ncarbon dioxide"));
    info = QuestionText::questionInfoWithDataFromTextObjects(bulleted, TGQuestionTypeDefines::MultipleChoiceAB);
    // An ASSERT, because the lines below index the list and must not run on a shorter one.
    ASSERT_EQ(info->alternateTexts().size(), 2);
    EXPECT_TRUE(info->alternateTexts().at(0).endsWith(QStringLiteral("oxygen")));
    EXPECT_TRUE(info->alternateTexts().at(1).endsWith(QStringLiteral("carbon dioxide")));
    // The body is still found as a body, although it was passed over as a source of choices.
    EXPECT_EQ(
        QuestionText::attributedStringForFirstBodyTextObject(bulleted)->toPlainText(), QStringLiteral("A) not these"));
}
