#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

class TGPosedQuestion;

// The activity as the remote service presents it: its test number, name and ID, and its posed
// questions in question order. The client keeps it for the session and finds questions by ID.
class TGPresentation
{
public:
    // initWithTestNumber:activityName:activityID:
    TGPresentation(quint32 testNumber, const QString &activityName, const QString &activityID);
    ~TGPresentation();
    TGPresentation(const TGPresentation &) = delete;
    TGPresentation &operator=(const TGPresentation &) = delete;

    quint32 testNumber() const { return m_testNumber; }
    QString activityName() const { return m_activityName; }
    QString activityID() const { return m_activityID; }

    void addPosedQuestion(std::unique_ptr<TGPosedQuestion> question);
    // Clamped into the list.
    void insertPosedQuestionAtIndex(std::unique_ptr<TGPosedQuestion> question, int index);
    // Replaces the question of the same ID, keeping how often it was posed; a question of an
    // unknown ID is added at the end.
    void updatePosedQuestion(std::unique_ptr<TGPosedQuestion> question);
    TGPosedQuestion *posedQuestionWithID(quint32 questionID) const;
    int numberOfPosedQuestions() const { return static_cast<int>(m_posedQuestions.size()); }
    TGPosedQuestion *posedQuestionAtIndex(int index) const;
    int indexOfPosedQuestionWithID(quint32 questionID) const; // -1 when absent

private:
    quint32 m_testNumber = 0;
    QString m_activityName;
    QString m_activityID;
    std::vector<std::unique_ptr<TGPosedQuestion>> m_posedQuestions;
};
