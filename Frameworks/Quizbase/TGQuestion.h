#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

class TGAnswer;
class TGQuestionText;

// A question of an activity: its ID, type, points, time limit, product code, question text and
// answer. The editor's question extends it with the question's slides; what a question looks like
// in a document (the Question element) belongs to that extension.
class TGQuestion
{
public:
    explicit TGQuestion(quint32 questionID);
    virtual ~TGQuestion();
    TGQuestion(const TGQuestion &) = delete;
    TGQuestion &operator=(const TGQuestion &) = delete;

    // A copy with the same ID. Subclasses that hand out a fresh ID build their copy themselves and
    // take everything else with copyQuestionPropertiesTo.
    virtual std::unique_ptr<TGQuestion> copy() const;

    quint32 questionID() const { return m_questionID; }
    // A question that had none takes the ID its presentation gave it.
    void setQuestionID(quint32 questionID) { m_questionID = questionID; }

    int questionType() const { return m_questionType; }
    // Also forgets an unknown type word read before.
    virtual void setQuestionType(int questionType);
    // Sets the type named by a stored word (TGQuestionTypeDefines). An unknown word (a type of
    // another version) gives type 0 and a warning, and is kept to be written back.
    void setQuestionTypeWithString(const QString &questionTypeString);
    // The word the type is stored as: the unknown word that was read, until the type is set anew.
    QString questionTypeString() const;
    // The type was read as a word this version does not know; the question counts as type 0.
    bool hasUnknownQuestionType() const { return !m_unknownQuestionTypeString.isNull(); }

    virtual int points() const { return m_points; }
    virtual void setPoints(int points);
    quint32 timeLimit() const { return m_timeLimit; }
    virtual void setTimeLimit(quint32 timeLimit);
    qint16 productCode() const { return m_productCode; }
    void setProductCode(qint16 productCode) { m_productCode = productCode; }

    TGQuestionText *questionText() const { return m_questionText.get(); }
    void setQuestionText(std::unique_ptr<TGQuestionText> questionText);
    TGAnswer *answer() const { return m_answer.get(); }
    void setAnswer(std::unique_ptr<TGAnswer> answer);

protected:
    // Type (an unknown type word too), points, time limit, product code and copies of the text and
    // answer; not the ID.
    void copyQuestionPropertiesTo(TGQuestion &target) const;

private:
    quint32 m_questionID = 0;
    int m_questionType = 0;
    QString m_unknownQuestionTypeString;
    int m_points = 0;
    quint32 m_timeLimit = 0;
    qint16 m_productCode = 0;
    std::unique_ptr<TGQuestionText> m_questionText;
    std::unique_ptr<TGAnswer> m_answer;
};
