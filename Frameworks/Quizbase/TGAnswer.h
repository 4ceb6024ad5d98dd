#pragma once

#include <QString>

#include <memory>

class TGAdvancedAnswer;
class TGXMLElement;

// A question's answer: the correct answer as text and, when the answer is graded in detail, an
// advanced answer. Stored in the Question element as an Answers element:
//
//   <Answers>
//       <Answer>B</Answer>
//       <AdvancedAnswer .../>
//   </Answers>
//
// Either child may be missing. Other children are carried through unchanged.
class TGAnswer
{
public:
    TGAnswer();
    explicit TGAnswer(const QString &correctAnswer);
    explicit TGAnswer(std::unique_ptr<TGAdvancedAnswer> advancedAnswer);
    // Reads an Answers element; missing or unreadable parts are left empty.
    explicit TGAnswer(const TGXMLElement &answersElement);
    ~TGAnswer();
    TGAnswer(const TGAnswer &) = delete;
    TGAnswer &operator=(const TGAnswer &) = delete;

    std::unique_ptr<TGAnswer> copy() const;

    QString correctAnswer() const { return m_correctAnswer; }
    void setCorrectAnswer(const QString &correctAnswer) { m_correctAnswer = correctAnswer; }
    // The correct answer, else the advanced answer's first answer; null when neither has one.
    QString answerString() const;

    TGAdvancedAnswer *advancedAnswer() const { return m_advancedAnswer.get(); }
    void setAdvancedAnswer(std::unique_ptr<TGAdvancedAnswer> advancedAnswer);

    // Forgets the correct answer and the advanced answer.
    void clear();
    bool isEmpty() const;

    // The Answers element for a question of the type; nullptr for type 0, whose questions have no
    // answer, and for an empty answer.
    std::unique_ptr<TGXMLElement> answerElementForQuestionType(int questionType) const;

private:
    QString m_correctAnswer;
    std::unique_ptr<TGAdvancedAnswer> m_advancedAnswer;
    std::unique_ptr<TGXMLElement> m_storedElement; // as read, for what this class does not know
};
