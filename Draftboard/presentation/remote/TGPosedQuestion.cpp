/*
 * Builds a posed question from the editor's values, keeping its own copy of the answer.
 */
#include "Draftboard/presentation/remote/TGPosedQuestion.h"

#include "Quizbase/TGAnswer.h"

#include <atomic>

namespace {

// IDs handed to questions that came without one; far above what an activity numbers itself.
quint32 nextGeneratedQuestionID()
{
    // Atomic, so questions constructed on two threads at once can't draw the same ID.
    static std::atomic<quint32> next { 0x7f000000u };
    return next++;
}

} // namespace

TGPosedQuestion::TGPosedQuestion(quint32 questionID, int questionType, const QString &posedAs, const TGAnswer *answer,
    const QString &questionText, int pointValue, quint32 timeLimit, const QString &standardsXMLString,
    const QString &speakerNotesXML, const QImage &image)
    : m_questionID(questionID != 0 ? questionID : nextGeneratedQuestionID())
    , m_questionType(questionType)
    , m_posedAs(posedAs)
    , m_answer(answer ? answer->copy() : nullptr)
    , m_questionText(questionText)
    , m_pointValue(pointValue)
    , m_timeLimit(timeLimit)
    , m_standardsXMLString(standardsXMLString)
    , m_speakerNotesXML(speakerNotesXML)
    , m_image(image)
{
}

// Defined here, where TGAnswer is a complete type, because destroying the unique_ptr member has to
// delete one.
TGPosedQuestion::~TGPosedQuestion() = default;
