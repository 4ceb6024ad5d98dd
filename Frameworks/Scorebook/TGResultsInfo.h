#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <memory>

// The summary of one results file: where it is, the activity it holds the results of, when the
// session was held and how many questions it asked. Read from the root of the file's document
// (TGResultsFileManager describes the format).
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

private:
    QString m_path;
    QString m_activityID;
    QString m_activityName;
    quint32 m_testNumber = 0;
    QDateTime m_dateTaken;
    int m_numberOfQuestions = 0;
    QString m_className;
};
