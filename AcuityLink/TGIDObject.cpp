/*
 * Builds ID-and-name objects from the service's messages; without a message the defaults of the
 * members stand.
 */
#include "AcuityLink/TGIDObject.h"

#include "AcuityLink/AcuitySoapText.h"

#include "soapStub.h"

TGIDObject::TGIDObject(const ns1__nameIdVO *vo)
{
    if (!vo)
        return;
    m_ID = vo->id;
    m_name = AcuitySoapText::text(vo->name);
}

std::unique_ptr<TGIDObject> TGIDObject::copy() const
{
    auto object = std::make_unique<TGIDObject>();
    object->m_ID = m_ID;
    object->m_name = m_name;
    return object;
}
