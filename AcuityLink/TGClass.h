#pragma once

#include "AcuityLink/TGIDObject.h"
#include "AcuityLink/TGSubject.h"

#include <QList>

#include <memory>

class TGClass : public TGIDObject
{
public:
    using TGIDObject::TGIDObject;

    // The subjects below this one; callers fill it by replacing the whole list.
    const TGSubjectList &subjects() const { return m_subjects; }
    void setSubjects(const TGSubjectList &subjects) { m_subjects = subjects; }

private:
    TGSubjectList m_subjects;
};

using TGClassList = QList<std::shared_ptr<TGClass>>;
