#pragma once

#include "AcuityLink/TGIDObject.h"
#include "AcuityLink/TGSchool.h"

#include <QList>

#include <memory>

class TGDistrict : public TGIDObject
{
public:
    using TGIDObject::TGIDObject;

    // The schools below this one; callers fill it by replacing the whole list.
    const TGSchoolList &schools() const { return m_schools; }
    void setSchools(const TGSchoolList &schools) { m_schools = schools; }

private:
    TGSchoolList m_schools;
};

using TGDistrictList = QList<std::shared_ptr<TGDistrict>>;
