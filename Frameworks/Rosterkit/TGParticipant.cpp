/*
 * Converts a participant between its XML element and typed fields without losing XML it has no
 * field for. The constructor reads the known fields into members and keeps a copy of the element
 * with those fields removed. Writing goes the other way: participantElement() creates the known
 * fields from the members, then appends the children that were left over. Unknown children thus
 * survive a round trip, though they end up after the known ones.
 */
#include "Rosterkit/TGParticipant.h"

#include "Toolbelt/TGFoundationExtensions.h"
#include "Toolbelt/TGXMLElement.h"

namespace {

const QString kParticipantID = QStringLiteral("ParticipantID");
const QString kRemoteID = QStringLiteral("RemoteID");
const QString kFirstName = QStringLiteral("FirstName");
const QString kLastName = QStringLiteral("LastName");
const QString kAcuityQueueKey = QStringLiteral("AcuityQueueKey");
const QString kAttendance = QStringLiteral("Attendance");
const QString kLoggedIn = QStringLiteral("LoggedIn");
const QString kQuestions = QStringLiteral("Questions");
const QString kQuestion = QStringLiteral("Question");
const QString kAnswer = QStringLiteral("Answer");
// An attribute of a Question, unlike the names above, which are child elements.
const QString kID = QStringLiteral("ID");

// The children that the class reads into members and writes itself. A field added to both of those
// has to be listed here too, or it would also stay in the carried element and be written twice.
const QStringList &ownFields()
{
    static const QStringList fields
        = { kParticipantID, kRemoteID, kFirstName, kLastName, kAcuityQueueKey, kAttendance, kLoggedIn, kQuestions };
    return fields;
}

QString textOfChild(const TGXMLElement &element, const QString &name)
{
    const QString value = element.stringValueOfFirstChildElementNamedRecursiveSearch(name, false);
    // Makes a missing child read the same as an empty one: an empty string that is not null.
    return value.isNull() ? QString(QLatin1String("")) : value;
}

} // namespace

// Numbers that are missing or unreadable become 0, since the Qt conversions return 0 on failure.
// For the remote ID that includes values beyond 16 bits: 70000 is read as 0.
TGParticipant::TGParticipant(const TGXMLElement &participantElement)
    : m_participantID(textOfChild(participantElement, kParticipantID))
    , m_firstName(textOfChild(participantElement, kFirstName))
    , m_lastName(textOfChild(participantElement, kLastName))
    , m_remoteID(textOfChild(participantElement, kRemoteID).trimmed().toUShort())
    , m_acuityQueueKey(textOfChild(participantElement, kAcuityQueueKey).trimmed().toLongLong())
    , m_attendance(textOfChild(participantElement, kAttendance).trimmed().toInt())
    , m_loggedIn(Toolbelt::boolValueOfString(textOfChild(participantElement, kLoggedIn)))
    , m_carriedElement(participantElement.copy())
{
    if (const TGXMLElement *questions = participantElement.firstChildElementNamedRecursiveSearch(kQuestions, false)) {
        for (const TGXMLElement *question : questions->childElementsNamedRecursiveSearch(kQuestion, false)) {
            // A question without an answer still gets a response, so that its ID is written back
            // later.
            TGParticipantResponse response;
            response.questionID = question->stringValueOfAttributeForName(kID).trimmed().toUInt();
            // An empty answer is no answer.
            const QString answer = question->stringValueOfFirstChildElementNamedRecursiveSearch(kAnswer, false);
            if (!answer.isEmpty())
                response.givenAnswer = answer;
            m_responses.append(response);
        }
    }
    // Strips the copy, not the caller's element. What remains is the part that
    // participantElement() has to carry over.
    for (const QString &field : ownFields())
        m_carriedElement->removeChildElementsNamedRecursively(field, false);
}

TGParticipant::~TGParticipant() = default;

std::unique_ptr<TGParticipant> TGParticipant::copy() const
{
    // Starts from a bare element, which gives empty text and zeros; copyParticipantTo() then
    // overwrites every field.
    auto participant = std::make_unique<TGParticipant>(TGXMLElement(ParticipantElementName));
    copyParticipantTo(*participant);
    return participant;
}

void TGParticipant::copyParticipantTo(TGParticipant &target) const
{
    target.m_participantID = m_participantID;
    target.m_firstName = m_firstName;
    target.m_lastName = m_lastName;
    target.m_remoteID = m_remoteID;
    target.m_acuityQueueKey = m_acuityQueueKey;
    target.m_attendance = m_attendance;
    target.m_loggedIn = m_loggedIn;
    target.m_responses = m_responses;
    // The target gets a carried element of its own, replacing the one it held, so neither
    // participant depends on the other's lifetime.
    target.m_carriedElement = m_carriedElement->copy();
}

std::unique_ptr<TGXMLElement> TGParticipant::participantElement() const
{
    // Builds a new element on each call and hands it to the caller; changing it does not touch the
    // participant.
    auto element = std::make_unique<TGXMLElement>(m_carriedElement->name());
    element->setAttributesAsDictionary(m_carriedElement->attributesDictionary());
    element->createAndAddChildNamedWithStringValue(kParticipantID, m_participantID);
    element->createAndAddChildNamedWithStringValue(kRemoteID, QString::number(m_remoteID));
    element->createAndAddChildNamedWithStringValue(kFirstName, m_firstName);
    element->createAndAddChildNamedWithStringValue(kLastName, m_lastName);
    element->createAndAddChildNamedWithStringValue(kAcuityQueueKey, QString::number(m_acuityQueueKey));
    element->createAndAddChildNamedWithStringValue(kAttendance, QString::number(m_attendance));
    element->createAndAddChildNamedWithStringValue(
        kLoggedIn, m_loggedIn ? QStringLiteral("True") : QStringLiteral("False"));
    // Without responses no Questions element is written, even if the source had an empty one.
    if (!m_responses.isEmpty()) {
        TGXMLElement *questions = element->createAndAddChildNamed(kQuestions);
        for (const TGParticipantResponse &response : m_responses) {
            TGXMLElement *question = questions->createAndAddChildNamed(kQuestion);
            question->setAttributeWithStringValue(kID, QString::number(response.questionID));
            // Mirrors the constructor, which treats an empty answer as none: a response to
            // question 7 without an answer becomes a Question with just its ID.
            if (!response.givenAnswer.isEmpty())
                question->createAndAddChildNamedWithStringValue(kAnswer, response.givenAnswer);
        }
    }
    // Appends copies, because the carried element needs its children again for the next call and
    // for copyParticipantTo().
    for (const TGXMLElement *child : m_carriedElement->childElements())
        element->appendChild(child->copy());
    return element;
}
