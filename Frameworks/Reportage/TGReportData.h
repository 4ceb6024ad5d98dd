#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// The scores of one session, read from its results file: per question the share of the
// participants who answered it correctly, per participant the share of questions answered
// correctly. Information slides and attendance questions are not scored.
struct TGReportQuestionScore
{
    QString label; // "Q1"
    QString correctAnswer;
    int percentCorrect = 0;
};

struct TGReportParticipantScore
{
    QString participantID;
    QString name;
    int correct = 0;
    int percentCorrect = 0;
};

class TGReportData
{
public:
    // initWithResultsFileAtPath:; isValid() is false when the file can't be read.
    explicit TGReportData(const QString &resultsFilePath);

    bool isValid() const { return m_valid; }
    QString path() const { return m_path; }
    QString activityName() const { return m_activityName; }
    QString className() const { return m_className; }
    QDateTime dateTaken() const { return m_dateTaken; }
    const QList<TGReportQuestionScore> &questionScores() const { return m_questionScores; }
    const QList<TGReportParticipantScore> &participantScores() const { return m_participantScores; }
    // The mean of the participants' scores, rounded; 0 without participants.
    int classAverage() const;

private:
    bool m_valid = false;
    QString m_path;
    QString m_activityName;
    QString m_className;
    QDateTime m_dateTaken;
    QList<TGReportQuestionScore> m_questionScores;
    QList<TGReportParticipantScore> m_participantScores;
};
