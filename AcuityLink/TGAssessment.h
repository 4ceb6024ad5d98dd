#pragma once

#include "AcuityLink/TGAssignment.h"

#include <QList>
#include <QString>

#include <memory>

class ns1__assessmentInfoVO;

// An assessment (test) of the Acuity service and the assignments made of it.
class TGAssessment
{
public:
    TGAssessment() = default;
    // Takes the test ID and name of vo; none gives empty texts.
    explicit TGAssessment(const ns1__assessmentInfoVO *vo);

    QString testId() const { return m_testId; }
    void setTestId(const QString &testId) { m_testId = testId; }
    QString testName() const { return m_testName; }
    void setTestName(const QString &testName) { m_testName = testName; }
    const TGAssignmentList &assignments() const { return m_assignments; }
    void setAssignments(const TGAssignmentList &assignments) { m_assignments = assignments; }

private:
    QString m_testId;
    QString m_testName;
    TGAssignmentList m_assignments;
};

using TGAssessmentList = QList<std::shared_ptr<TGAssessment>>;
