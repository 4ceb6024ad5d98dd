/*
 * Builds a question's text and its choices from the text objects of a slide. Texts are picked by
 * type, sorted top to bottom and reduced to trimmed plain strings; the question type decides which
 * of them join the question and what separates them. Choices come from bulleted text objects if
 * the slide has any, otherwise from a plain text that looks like a list. The documents handed out
 * are raw pointers obtained from the text objects, so callers do not own them.
 */
#include "Draftboard/canvas/QuestionText.h"

#include "Quizbase/TGQuestionText.h"
#include "Quizbase/TGQuestionTypeDefines.h"
#include "Slidework/slide/TGSlide.h"
#include "Slidework/text/TGBulletedText.h"
#include "Slidework/text/TGText.h"

#include <QStringList>
#include <QTextDocument>

#include <algorithm>

namespace QuestionText {

namespace {

// A body text that looks like a list counts as AnswerChoices and no longer as its own type, so the
// same text cannot end up both in the question and among the choices.
bool isTakenForTextType(const TGText &text, int textType)
{
    const int type = text.typeOfText();
    switch (textType) {
    case TGText::Body1:
    case TGText::Body2:
        return type == textType && !text.looksLikeBulletList();
    case TGText::AnswerChoices:
        return type == TGText::AnswerChoices
            || ((type == TGText::Body1 || type == TGText::Body2) && text.looksLikeBulletList());
    default:
        return type == textType;
    }
}

const QTextDocument *displayText(const TGText &text)
{
    // The QVariant gives a null pointer when it holds no QTextDocument pointer, so null is a
    // possible result.
    return text.objectData().value<QTextDocument *>();
}

// The plain string of a text without surrounding white space (line feeds included).
QString plainString(const QTextDocument *text)
{
    return text ? text->toPlainText().trimmed() : QString();
}

} // namespace

QList<const QTextDocument *> attributedStringsFromTextObjectsOfType(const TGSlide &slide, int textType)
{
    QList<TGText *> taken;
    for (TGText *text : slide.objectsThatAreKindOfClassOnlyIfSelected<TGText>(false)) {
        if (text->containsUserData() && isTakenForTextType(*text, textType))
            taken.append(text);
    }
    // The sort is stable, so texts that compare equal in height keep their slide order.
    std::stable_sort(taken.begin(), taken.end(),
        [](const TGText *a, const TGText *b) { return a->compareYPosOfSlideObject(b) < 0; });
    QList<const QTextDocument *> strings;
    for (const TGText *text : taken) {
        if (const QTextDocument *string = displayText(*text))
            strings.append(string);
    }
    return strings;
}

void setDataFromTextObjectsToQuestionInfo(const TGSlide &slide, int questionType, TGQuestionText &questionInfo)
{
    const bool textEntry = questionType == TGQuestionTypeDefines::TextEntry;
    // The groups are appended one after another and sorted only within themselves: headings, then
    // Body1, then Body2. A Body1 placed below a Body2 still comes before it in the question.
    QList<const QTextDocument *> strings;
    if (!TGQuestionTypeDefines::isBooleanForQuestionType(questionType))
        strings += attributedStringsFromTextObjectsOfType(slide, TGText::Heading);
    if (!textEntry && !TGQuestionTypeDefines::isSequenceForQuestionType(questionType)) {
        strings += attributedStringsFromTextObjectsOfType(slide, TGText::Body1);
        strings += attributedStringsFromTextObjectsOfType(slide, TGText::Body2);
    }
    QStringList parts;
    for (const QTextDocument *string : strings) {
        const QString part = plainString(string);
        if (!part.isEmpty())
            parts.append(part);
    }
    // Parts "Speed" and "Comfort" become two lines for a rating scale and "Speed Comfort" for
    // other types. Blank parts were dropped above, so they leave no doubled separators.
    const QString separator = TGQuestionTypeDefines::isRatingScaleForQuestionType(questionType) ? QStringLiteral("\n")
                                                                                                : QStringLiteral(" ");
    questionInfo.setText(parts.join(separator));
    // Cleared before the early return, so a reused questionInfo carries no choices over from an
    // earlier call, even for text entry.
    questionInfo.setAlternateText({});
    if (textEntry)
        return;

    TGBulletedText::Lines lines;
    const QList<TGBulletedText *> lists = slide.objectsThatAreKindOfClassOnlyIfSelected<TGBulletedText>(false);
    // What counts is whether bulleted objects exist, not whether they are filled in. If all of
    // them still show placeholders, there are no choices and plain texts are not tried.
    if (!lists.isEmpty()) {
        for (const TGBulletedText *list : lists) {
            if (!list->containsUserData())
                continue;
            for (auto &line : list->linesOfBulletedText())
                lines.push_back(std::move(line));
        }
    } else {
        const QList<const QTextDocument *> choices
            = attributedStringsFromTextObjectsOfType(slide, TGText::AnswerChoices);
        // Only the topmost matching text is split into choices; any others are ignored.
        if (!choices.isEmpty() && choices.first())
            lines = TGBulletedText::bulletListFromTextThatLooksLikeBulletList(*choices.first());
    }
    for (const auto &line : lines) {
        const QString choice = plainString(line.get());
        if (!choice.isEmpty())
            questionInfo.addAlternateText(choice);
    }
}

std::unique_ptr<TGQuestionText> questionInfoWithDataFromTextObjects(const TGSlide &slide, int questionType)
{
    auto questionInfo = std::make_unique<TGQuestionText>();
    setDataFromTextObjectsToQuestionInfo(slide, questionType, *questionInfo);
    return questionInfo;
}

const QTextDocument *attributedStringForFirstBodyTextObject(const TGSlide &slide)
{
    for (const TGText *text : slide.objectsThatAreKindOfClassOnlyIfSelected<TGText>(false)) {
        // Unlike the lookup by type, this also accepts placeholders and bodies that look like
        // lists. The first body text ends the search even if its document is null.
        if (text->typeOfText() == TGText::Body1 || text->typeOfText() == TGText::Body2)
            return displayText(*text);
    }
    return nullptr;
}

} // namespace QuestionText
