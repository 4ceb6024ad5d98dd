#pragma once

#include "Rosterkit/TGParticipant.h"
#include "Scorebook/TGResultsQuestion.h"

#include <QString>

#include <memory>
#include <vector>

// One cell of the markup and regrade grid: a participant's mark for one question. A question
// without a correct answer can't be answered wrongly, so such a cell never holds Incorrect.
class MarkedUpAnswer
{
public:
    MarkedUpAnswer(
        const QString &identifier, quint32 questionID, TGAnswerMark markedAnswer, bool questionHasCorrectAnswer);

    QString identifier() const { return m_identifier; }
    quint32 questionID() const { return m_questionID; }
    bool questionHasCorrectAnswer() const { return m_questionHasCorrectAnswer; }
    TGAnswerMark markedAnswer() const { return m_markedAnswer; }
    void setMarkedAnswer(TGAnswerMark mark);

    // Not marked, then correct, then incorrect, then not marked again.
    static TGAnswerMark nextMark(TGAnswerMark mark);

private:
    QString m_identifier;
    quint32 m_questionID = 0;
    bool m_questionHasCorrectAnswer = false;
    TGAnswerMark m_markedAnswer = TGAnswerMark::NotMarked;
};

// What a mark operation applies: a mark, or each cell's next state.
enum class TGMarkStep { SetMark, NextState };

// One row of the grid: a participant with its marks.
class MarkedUpParticipant : public TGParticipant
{
public:
    explicit MarkedUpParticipant(const TGXMLElement &participantElement);

    std::vector<MarkedUpAnswer> &markedUpAnswers() { return m_markedUpAnswers; }
    const std::vector<MarkedUpAnswer> &markedUpAnswers() const { return m_markedUpAnswers; }
    MarkedUpAnswer *markedUpAnswerForIdentifier(const QString &identifier);
    MarkedUpAnswer *markedUpAnswerForQuestionID(quint32 questionID);
    void addMarkedAnswerWithIdentifierForQuestionWithIDQuestionHasCorrectAnswer(
        TGAnswerMark mark, const QString &identifier, quint32 questionID, bool questionHasCorrectAnswer);
    // NextState: the first cell's next state, applied to every cell. Returns the mark applied.
    TGAnswerMark markAllAnswersAs(TGMarkStep step, TGAnswerMark mark = TGAnswerMark::NotMarked);
    void markAnswerAsWithIdentifier(TGMarkStep step, TGAnswerMark mark, const QString &identifier);
    float percentCorrect() const;
    QString percentCorrectString() const;

    quint32 testNumber() const { return m_testNumber; }
    void setTestNumber(quint32 testNumber) { m_testNumber = testNumber; }
    QString testNumberString() const { return QString::number(m_testNumber); }
    QString name() const;

    // Rounded to nearest, halves away from zero, as "%" and the number.
    static QString percentString(float percent);

private:
    std::vector<MarkedUpAnswer> m_markedUpAnswers;
    quint32 m_testNumber = 0;
};
