/*
 * Builds advanced answers for the question in focus and runs the dialog in which the user edits
 * them. Both paths work on a copy or a new object, so the question's own answer stays untouched
 * until the user accepts the dialog. The question type decides the answer-type code and, in
 * advancedAnswerForQuestionType(), which answer field is read.
 */
#include "Draftboard/panels/AnswerInterface.h"

#include "Draftboard/document/LocalQuestion.h"
#include "Draftboard/document/QuestionManager.h"
#include "Draftboard/document/SlideController.h"
#include "Quizbase/AnswerControllerDialog.h"
#include "Quizbase/TGAdvancedAnswer.h"
#include "Quizbase/TGAnswer.h"
#include "Quizbase/TGQuestionText.h"
#include "Quizbase/TGQuestionTypeDefines.h"

#include <QLineEdit>

namespace {

// The answer-type codes the answer interfaces edit by.
enum AnswerType : int {
    MathAnswerType = 1,
    NumericAnswerType = 2,
    SequenceAnswerType = 4,
    FractionAnswerType = 5,
    TextEntryAnswerType = 6,
    ChoiceAnswerType = 7,
};

// The multiple-choice, multiple-mark and sequence families are tested first because their
// predicates may cover several type codes; the switch then handles single codes. A type that
// matches nothing gives 0.
int advancedAnswerTypeForQuestionType(int questionType)
{
    if (TGQuestionTypeDefines::isMultipleChoiceForQuestionType(questionType)
        || TGQuestionTypeDefines::isMultipleMarkForQuestionType(questionType))
        return ChoiceAnswerType;
    if (TGQuestionTypeDefines::isSequenceForQuestionType(questionType))
        return SequenceAnswerType;
    switch (questionType) {
    case TGQuestionTypeDefines::Numeric:
        return NumericAnswerType;
    case TGQuestionTypeDefines::Fraction:
        return FractionAnswerType;
    case TGQuestionTypeDefines::TextEntry:
        return TextEntryAnswerType;
    case TGQuestionTypeDefines::Math:
        return MathAnswerType;
    default:
        return 0;
    }
}

} // namespace

int AnswerInterface::questionType() const
{
    return QuestionManager::sharedInstance().questionTypeOfQuestionInFocus();
}

std::unique_ptr<TGAdvancedAnswer> AnswerInterface::advancedAnswerForQuestionType(int questionType)
{
    const LocalQuestion *question = QuestionManager::sharedInstance().questionInFocus();
    std::unique_ptr<TGAdvancedAnswer> answer;
    if (question && question->answer() && question->answer()->advancedAnswer())
        answer = question->answer()->advancedAnswer()->copy();
    else
        answer = std::make_unique<TGAdvancedAnswer>();
    answer->setQuestionType(questionType);
    // With no question in focus the answers are still built, worth 0 points.
    const int points = question ? question->points() : 0;
    switch (questionType) {
    case TGQuestionTypeDefines::Numeric:
        answer->setAnswerType(NumericAnswerType);
        // The copied answers are replaced by the field's text, so repeated calls don't pile up
        // entries. Fraction, text entry and math below only set the type and keep whatever answers
        // the copy brought along.
        answer->removeAllAnswers();
        answer->addNewAnswerWithTextPoints(numericAnswerField()->text(), points);
        break;
    case TGQuestionTypeDefines::Fraction:
        answer->setAnswerType(FractionAnswerType);
        break;
    case TGQuestionTypeDefines::TextEntry:
        answer->setAnswerType(TextEntryAnswerType);
        break;
    case TGQuestionTypeDefines::Math:
        answer->setAnswerType(MathAnswerType);
        break;
    default:
        break;
    }
    if (TGQuestionTypeDefines::isMultipleChoiceForQuestionType(questionType)) {
        answer->setAnswerType(ChoiceAnswerType);
        answer->removeAllAnswers();
        answer->addNewAnswerWithTextPoints(multipleChoiceAnswerString(), points);
    } else if (TGQuestionTypeDefines::isMultipleMarkForQuestionType(questionType)) {
        answer->setAnswerType(ChoiceAnswerType);
        answer->removeAllAnswers();
        // Each mark becomes an answer of its own: "AC" on a 2-point question adds "A" and "C",
        // each with 2 points.
        for (const QChar mark : multipleMarkAnswerString())
            answer->addNewAnswerWithTextPoints(QString(mark), points);
        // A single point value that is already set is kept; only a zero is filled in from the
        // question's points.
        if (answer->singlePointValue() == 0 && points > 0)
            answer->setSinglePointValue(points);
    } else if (TGQuestionTypeDefines::isSequenceForQuestionType(questionType)) {
        answer->setAnswerType(SequenceAnswerType);
        answer->removeAllAnswers();
        answer->addNewAnswerWithTextPoints(sequenceAnswerField()->text(), points);
    }
    return answer;
}

void AnswerInterface::setAdvancedAnswer()
{
    LocalQuestion *question = QuestionManager::sharedInstance().questionInFocus();
    SlideController *controller = SlideController::existingInstance();
    if (question) {
        const int type = question->questionType();
        const TGAnswer *old = question->answer();
        std::unique_ptr<TGAnswer> answer;
        // An advanced answer made for another question type can't be edited as this one, so it is
        // rebuilt from the old answer string.
        if (!old || !old->advancedAnswer() || old->advancedAnswer()->questionType() != type) {
            QString text = old ? old->answerString() : QString();
            // Only a null string falls back to the sequence field; an answer string that is empty
            // but not null is kept as it is.
            if (text.isNull() && TGQuestionTypeDefines::isSequenceForQuestionType(type))
                text = sequenceAnswerField()->text();
            std::unique_ptr<TGAdvancedAnswer> advanced
                = TGAdvancedAnswer::advancedAnswerForQuestionTypeOptionalAnswerString(type, text);
            advanced->setQuestionType(type);
            // Gives the dialog at least one answer to start from, even if the text is empty.
            if (advanced->answers().isEmpty())
                advanced->addNewAnswerWithTextPoints(text, question->points());
            advanced->setAnswerType(advancedAnswerTypeForQuestionType(type));
            answer = std::make_unique<TGAnswer>(std::move(advanced));
        } else {
            // The dialog works on this copy, so dismissing it leaves the question's answer as it
            // was.
            answer = old->copy();
        }
        // Only a true result hands the edited answer to the question; otherwise it is discarded
        // when it goes out of scope.
        if (AnswerControllerDialog::showDialogForAdvancedAnswerAndQuestionText(
                *answer->advancedAnswer(), question->questionText())) {
            question->setAnswer(std::move(answer));
            // The local pointer was moved from above, so the answer is read back from the
            // question.
            selectAnswerInterfaceForQuestionTypeWithAnswer(type, question->answer());
            if (controller)
                controller->setSlideHasBeenModified(true);
            notifyOfChangedAnswer();
        }
    }
    // The toolbar is refreshed even when no question is in focus or the dialog was not accepted.
    if (controller)
        controller->updateToolbarItems();
}
