/*
 * Copies an assessment's texts out of the service's message; its assignments start empty.
 */
#include "AcuityLink/TGAssessment.h"

#include "AcuityLink/AcuitySoapText.h"

#include "soapStub.h"

TGAssessment::TGAssessment(const ns1__assessmentInfoVO *vo)
    : m_testId(AcuitySoapText::text(vo ? vo->testId : nullptr))
    , m_testName(AcuitySoapText::text(vo ? vo->testName : nullptr))
{
}
