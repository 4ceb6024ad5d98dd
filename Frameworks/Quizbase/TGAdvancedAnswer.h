#pragma once

#include <QList>
#include <QString>

#include <memory>

class TGXMLElement;

// One accepted answer of an advanced answer, with the points it earns.
struct TGAdvancedAnswerItem
{
    QString text;
    int points = 0;

    bool operator==(const TGAdvancedAnswerItem &other) const = default;
};

// The graded form of a question's answer: the accepted answers with their points, the question
// type they were made for and an answer type that tells the answer interfaces how to edit them.
// Stored as an AdvancedAnswer element:
//
//   <AdvancedAnswer Type="Standard" QuestionType="MultipleChoiceAD" AnswerType="7" SinglePointValue="0">
//       <AnswerData>
//           <Answer Points="1">B</Answer>
//       </AnswerData>
//   </AdvancedAnswer>
//
// Type names the kind of advanced answer ("Standard" for this class; kinds with more data, such
// as numeric ranges, keep it in further attributes and children). What this class does not know
// is carried through unchanged when it writes the element again.
class TGAdvancedAnswer
{
public:
    TGAdvancedAnswer();
    virtual ~TGAdvancedAnswer();
    TGAdvancedAnswer(const TGAdvancedAnswer &) = delete;
    TGAdvancedAnswer &operator=(const TGAdvancedAnswer &) = delete;

    // A new advanced answer for the question type, without answers: the caller adds them
    // (addNewAnswerWithTextPoints). Kinds that read their answers from a string use answerString.
    static std::unique_ptr<TGAdvancedAnswer> advancedAnswerForQuestionTypeOptionalAnswerString(
        int questionType, const QString &answerString);

    virtual std::unique_ptr<TGAdvancedAnswer> copy() const;

    int questionType() const { return m_questionType; }
    void setQuestionType(int questionType) { m_questionType = questionType; }
    int answerType() const { return m_answerType; }
    void setAnswerType(int answerType) { m_answerType = answerType; }
    int singlePointValue() const { return m_singlePointValue; }
    void setSinglePointValue(int singlePointValue) { m_singlePointValue = singlePointValue; }

    QList<TGAdvancedAnswerItem> answers() const { return m_answers; }
    void addNewAnswerWithTextPoints(const QString &text, int points);
    void removeAllAnswers() { m_answers.clear(); }
    // The most that one response can earn: the largest points of the accepted answers.
    int maxPoints() const;
    // Every accepted answer becomes worth the points.
    void setPoints(int points);
    // The first accepted answer's text; null without answers.
    QString answerString() const;

    // Reads an AdvancedAnswer element from its XML; false (and *error, nothing changed) when the
    // XML is malformed or another element.
    bool setXmlData(const QString &xml, QString *error = nullptr);
    bool setAdvancedAnswerElement(const TGXMLElement &element, QString *error = nullptr);
    QString xmlData() const;
    std::unique_ptr<TGXMLElement> advancedAnswerElement() const;

protected:
    // Subclasses copy their own state after this.
    void copyAdvancedAnswerTo(TGAdvancedAnswer &target) const;

private:
    int m_questionType = 0;
    int m_answerType = 0;
    int m_singlePointValue = 0;
    QList<TGAdvancedAnswerItem> m_answers;
    std::unique_ptr<TGXMLElement> m_storedElement; // as last read, for what this class does not know
};
