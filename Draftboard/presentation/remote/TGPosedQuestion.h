#pragma once

#include <QImage>
#include <QString>
#include <QtGlobal>

#include <memory>

class TGAnswer;

// One question as the remote service poses it: what the remotes and the response displays need
// of an editor question, and how often it has been opened for answers in this presentation.
class TGPosedQuestion
{
public:
    // initWithQuestionID:questionType:posedAs:answer:questionText:pointValue:timeLimit:
    // standardsXMLString:speakerNotesXML:image:. A question ID of 0 gets a new one.
    TGPosedQuestion(quint32 questionID, int questionType, const QString &posedAs, const TGAnswer *answer,
        const QString &questionText, int pointValue, quint32 timeLimit, const QString &standardsXMLString,
        const QString &speakerNotesXML, const QImage &image);
    ~TGPosedQuestion();
    TGPosedQuestion(const TGPosedQuestion &) = delete;
    TGPosedQuestion &operator=(const TGPosedQuestion &) = delete;

    quint32 questionID() const { return m_questionID; }
    int questionType() const { return m_questionType; }
    QString posedAs() const { return m_posedAs; }
    const TGAnswer *answer() const { return m_answer.get(); }
    QString questionText() const { return m_questionText; }
    int pointValue() const { return m_pointValue; }
    quint32 timeLimit() const { return m_timeLimit; }
    QString standardsXMLString() const { return m_standardsXMLString; }
    QString speakerNotesXML() const { return m_speakerNotesXML; }
    QImage image() const { return m_image; }

    int numberOfTimesPosed() const { return m_numberOfTimesPosed; }
    void setNumberOfTimesPosed(int times) { m_numberOfTimesPosed = times; }

private:
    quint32 m_questionID = 0;
    int m_questionType = 0;
    QString m_posedAs;
    std::unique_ptr<TGAnswer> m_answer;
    QString m_questionText;
    int m_pointValue = 0;
    quint32 m_timeLimit = 0;
    QString m_standardsXMLString;
    QString m_speakerNotesXML;
    QImage m_image;
    int m_numberOfTimesPosed = 0;
};
