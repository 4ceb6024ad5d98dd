#pragma once

#include "AcuityLink/TGAssessment.h"
#include "AcuityLink/TGIDObject.h"

#include <QList>

#include <memory>

class TGSubject : public TGIDObject
{
public:
    using TGIDObject::TGIDObject;

    // The assessments of this subject; callers fill it by replacing the whole list.
    const TGAssessmentList &assessments() const { return m_assessments; }
    void setAssessments(const TGAssessmentList &assessments) { m_assessments = assessments; }

private:
    TGAssessmentList m_assessments;
};

using TGSubjectList = QList<std::shared_ptr<TGSubject>>;
