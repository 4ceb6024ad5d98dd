#pragma once

#include "AcuityLink/TGClass.h"
#include "AcuityLink/TGIDObject.h"

#include <QList>

#include <memory>

class TGSchool : public TGIDObject
{
public:
    using TGIDObject::TGIDObject;

    // The classes below this one; callers fill it by replacing the whole list.
    const TGClassList &classes() const { return m_classes; }
    void setClasses(const TGClassList &classes) { m_classes = classes; }

private:
    TGClassList m_classes;
};

using TGSchoolList = QList<std::shared_ptr<TGSchool>>;
