/*
 * Copies an assignment's texts out of the service's message, so the object does not depend on the
 * message's lifetime. It starts unselected.
 */
#include "AcuityLink/TGAssignment.h"

#include "AcuityLink/AcuitySoapText.h"

#include "soapStub.h"

TGAssignment::TGAssignment(const ns1__assignmentInfoVO *vo)
    : m_assignmentId(AcuitySoapText::text(vo ? vo->assignmentId : nullptr))
    , m_endDate(AcuitySoapText::text(vo ? vo->endDate : nullptr))
    , m_name(AcuitySoapText::text(vo ? vo->name : nullptr))
    , m_startDate(AcuitySoapText::text(vo ? vo->startDate : nullptr))
{
}
