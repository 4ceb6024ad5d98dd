/*
 * Keeps one participant's marks for a set of questions, changes them singly or as a whole row, and
 * turns them into a rounded percentage. Cells sit in a vector in the order they were added and are
 * found by a linear search on identifier or question ID. Both marking methods store through
 * setMarkedAnswer(), which may adjust the mark it is given.
 */
#include "Archivist/results/MarkedUpParticipant.h"

#include "Toolbelt/TGXMLElement.h"

#include <cmath>

MarkedUpAnswer::MarkedUpAnswer(
    const QString &identifier, quint32 questionID, TGAnswerMark markedAnswer, bool questionHasCorrectAnswer)
    : m_identifier(identifier)
    , m_questionID(questionID)
    , m_questionHasCorrectAnswer(questionHasCorrectAnswer)
    , m_markedAnswer(markedAnswer)
{
}

// Incorrect becomes Correct when the question has no correct answer, so read markedAnswer()
// afterwards to learn what was stored.
void MarkedUpAnswer::setMarkedAnswer(TGAnswerMark mark)
{
    m_markedAnswer = mark == TGAnswerMark::Incorrect && !m_questionHasCorrectAnswer ? TGAnswerMark::Correct : mark;
}

TGAnswerMark MarkedUpAnswer::nextMark(TGAnswerMark mark)
{
    switch (mark) {
    case TGAnswerMark::NotMarked:
        return TGAnswerMark::Correct;
    case TGAnswerMark::Correct:
        return TGAnswerMark::Incorrect;
    // Incorrect and any unexpected value both go back to not marked.
    default:
        return TGAnswerMark::NotMarked;
    }
}

// A missing or unreadable number gives 0: " 12 " becomes 12, while "abc" and "-3" become 0.
MarkedUpParticipant::MarkedUpParticipant(const TGXMLElement &participantElement)
    : TGParticipant(participantElement)
    , m_testNumber(participantElement.stringValueOfAttributeForName(QStringLiteral("TestNumber")).trimmed().toUInt())
{
}

// Returns the first match, or null. The pointer leads into the vector, so adding another cell can
// invalidate it.
MarkedUpAnswer *MarkedUpParticipant::markedUpAnswerForIdentifier(const QString &identifier)
{
    for (MarkedUpAnswer &answer : m_markedUpAnswers) {
        if (answer.identifier() == identifier)
            return &answer;
    }
    return nullptr;
}

MarkedUpAnswer *MarkedUpParticipant::markedUpAnswerForQuestionID(quint32 questionID)
{
    for (MarkedUpAnswer &answer : m_markedUpAnswers) {
        if (answer.questionID() == questionID)
            return &answer;
    }
    return nullptr;
}

// Does not look for duplicates: a second cell with the same identifier is never found by
// identifier, yet still counts in percentCorrect().
void MarkedUpParticipant::addMarkedAnswerWithIdentifierForQuestionWithIDQuestionHasCorrectAnswer(
    TGAnswerMark mark, const QString &identifier, quint32 questionID, bool questionHasCorrectAnswer)
{
    m_markedUpAnswers.emplace_back(identifier, questionID, mark, questionHasCorrectAnswer);
}

TGAnswerMark MarkedUpParticipant::markAllAnswersAs(TGMarkStep step, TGAnswerMark mark)
{
    // The next state is worked out once, before the loop changes the first cell. If the first cell
    // is Correct, Incorrect is applied to the whole row, whatever the other cells held.
    if (step == TGMarkStep::NextState)
        mark = m_markedUpAnswers.empty() ? TGAnswerMark::NotMarked
                                         : MarkedUpAnswer::nextMark(m_markedUpAnswers.front().markedAnswer());
    for (MarkedUpAnswer &answer : m_markedUpAnswers)
        answer.setMarkedAnswer(mark);
    return mark;
}

// An unknown identifier changes nothing, and with NextState the mark argument is ignored.
void MarkedUpParticipant::markAnswerAsWithIdentifier(TGMarkStep step, TGAnswerMark mark, const QString &identifier)
{
    if (MarkedUpAnswer *answer = markedUpAnswerForIdentifier(identifier))
        answer->setMarkedAnswer(
            step == TGMarkStep::NextState ? MarkedUpAnswer::nextMark(answer->markedAnswer()) : mark);
}

float MarkedUpParticipant::percentCorrect() const
{
    // Avoids dividing zero by zero for a participant without cells.
    if (m_markedUpAnswers.empty())
        return 0.0f;
    int correct = 0;
    for (const MarkedUpAnswer &answer : m_markedUpAnswers)
        correct += answer.markedAnswer() == TGAnswerMark::Correct ? 1 : 0;
    // Cells not yet marked count in the total, so 2 correct out of 3 gives 66.67, rounded to 67.
    return std::round(float(correct) / float(m_markedUpAnswers.size()) * 100.0f);
}

QString MarkedUpParticipant::percentString(float percent)
{
    return QStringLiteral("%") + QString::number(int(std::round(percent)));
}

QString MarkedUpParticipant::percentCorrectString() const
{
    return percentString(percentCorrect());
}

QString MarkedUpParticipant::name() const
{
    // Trimming drops the joining space when either name is empty.
    return QStringList { firstName(), lastName() }.join(QLatin1Char(' ')).trimmed();
}
