#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

class TGXMLElement;

// How a participant's answer to a question is marked by hand or by grading.
enum class TGAnswerMark : int { NotMarked = 0, Correct = 1, Incorrect = 2 };

// One question of a results file's (or markup file's) QuestionList:
//
//   <Question ID="2" Type="Numeric" SlideNumber="3" Points="1">
//       <AdvancedAnswer Type="NumericRange"><AnswerData><Answer>3-5</Answer></AnswerData></AdvancedAnswer>
//       <Answer>3-5</Answer>
//   </Question>
//
// Answer is the correct answer as text ("None" or missing: the question has none). The
// optional AdvancedAnswer grades in detail: "NumericRange" accepts numbers from its low to its
// high end; "Math" holds the equation's description Base64-encoded (UTF-8); other kinds accept
// the texts of their AnswerData/Answer children.
class TGResultsQuestion
{
public:
    // questionForTGRQuestionElement:isSpontaneous:; spontaneous questions are asked outside
    // the activity and carry no correct answer.
    static std::unique_ptr<TGResultsQuestion> questionForTGRQuestionElementIsSpontaneous(
        const TGXMLElement &questionElement, bool isSpontaneous);
    ~TGResultsQuestion();

    quint32 questionID() const { return m_questionID; }
    int questionType() const { return m_questionType; }
    // Whether the question has a correct answer at all.
    bool hasCorrectAnswer() const { return !correctAnswerText().isEmpty(); }
    // The correct answer as results files write a correct response: the Answer text, the
    // numeric range's text for a numeric question, the decoded equation for a math question;
    // empty when there is none.
    QString correctAnswerText() const;
    // The Answer text as written; null without one.
    QString answerString() const { return m_answerString; }
    bool hasAdvancedAnswer() const { return m_advancedAnswer != nullptr; }
    QString advancedAnswerType() const;
    // Grades a participant's answer text: NotMarked for a null or empty answer, Correct for any
    // answer when the question has no correct answer, else Correct or Incorrect.
    TGAnswerMark gradeAnswer(const QString &givenAnswer) const;

    // The encoded text of a math answer, decoded; the text itself when it is no Base64.
    static QString decodedMathAnswer(const QString &base64);

private:
    TGResultsQuestion() = default;
    bool advancedAnswerAccepts(const QString &givenAnswer) const;

    quint32 m_questionID = 0;
    int m_questionType = 0;
    QString m_answerString;
    std::unique_ptr<TGXMLElement> m_advancedAnswer;
};
