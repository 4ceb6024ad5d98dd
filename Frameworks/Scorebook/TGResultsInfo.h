#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <memory>

#include "Scorebook/TGResultsOnlineStatus.h"

// The summary of one results file: where it is, the activity it holds the results of, when the
// session was held, the class, its online status and how many questions it asked. Read from the
// file's document (TGResultsFileManager describes the format). A plain value: copies are
// independent.
class TGResultsInfo
{
public:
    TGResultsInfo() = default;
    virtual ~TGResultsInfo() = default;

    // The summary of the results file at path; nullptr (and a warning) when it can't be read
    // or is no results file.
    static std::unique_ptr<TGResultsInfo> resultsInfoForResultsFilePath(const QString &path);

    QString path() const { return m_path; }
    QString activityID() const { return m_activityID; }
    QString activityName() const { return m_activityName; }
    quint32 testNumber() const { return m_testNumber; }
    QString testNumberString() const { return QString::number(m_testNumber); }
    // Invalid when the file does not say.
    QDateTime dateTaken() const { return m_dateTaken; }
    int numberOfQuestions() const { return m_numberOfQuestions; }
    QString className() const { return m_className; }
    void setClassName(const QString &className) { m_className = className; }
    QString classID() const { return m_classID; }
    void setClassID(const QString &classID) { m_classID = classID; }
    void setPath(const QString &path) { m_path = path; }
    void setActivityID(const QString &activityID) { m_activityID = activityID; }
    void setActivityName(const QString &activityName) { m_activityName = activityName; }
    void setTestNumber(quint32 testNumber) { m_testNumber = testNumber; }
    void setDateTaken(const QDateTime &dateTaken) { m_dateTaken = dateTaken; }
    // The date taken as the tree's tool tips show it; empty without a date.
    QString dateTakenText() const;
    // A file that belongs to an online class can be uploaded.
    bool isOnlineEnabled() const { return m_onlineEnabled; }
    void setOnlineEnabled(bool onlineEnabled) { m_onlineEnabled = onlineEnabled; }
    TGResultsOnlineStatus onlineStatus() const { return m_onlineStatus; }
    void setOnlineStatus(TGResultsOnlineStatus onlineStatus) { m_onlineStatus = onlineStatus; }

private:
    QString m_path;
    QString m_activityID;
    QString m_activityName;
    quint32 m_testNumber = 0;
    QDateTime m_dateTaken;
    int m_numberOfQuestions = 0;
    QString m_className;
    QString m_classID;
    bool m_onlineEnabled = false;
    TGResultsOnlineStatus m_onlineStatus = TGResultsOnlineStatus::Local;
};
