#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <memory>

class TGXMLElement;

// What a participant answered to one question of a session: the question's ID and the given
// answer's text, null when the participant gave none.
struct TGParticipantResponse
{
    quint32 questionID = 0;
    QString givenAnswer;

    bool operator==(const TGParticipantResponse &other) const = default;
};

// One participant of a class list or of a results file, read from and written to a Participant
// element. The participant's fields are the element's direct children, named by field:
//
//   <Participant>
//       <ParticipantID>S-104</ParticipantID>
//       <RemoteID>3</RemoteID>
//       <FirstName>Ada</FirstName>
//       <LastName>Byron</LastName>
//       <AcuityQueueKey>90017</AcuityQueueKey>
//       <Attendance>1</Attendance>
//       <LoggedIn>True</LoggedIn>
//       <Questions>
//           <Question ID="1"><Answer>B</Answer></Question>
//           <Question ID="2"/>
//       </Questions>
//   </Participant>
//
// Questions (results files only) holds the responses in question order; a Question without an
// Answer text is a question left unanswered. Fields this class does not know are carried
// through unchanged.
class TGParticipant
{
public:
    static inline const QString ParticipantElementName = QStringLiteral("Participant");

    // The name a person reads for a field (an element name such as "FirstName" or "Group"):
    // "First Name"; a field this class does not know is split where its words begin.
    static QString localizedFriendlyNameForFieldName(const QString &fieldName);

    // initWithParticipantElement: missing fields read as empty texts, 0 and NO.
    explicit TGParticipant(const TGXMLElement &participantElement);
    virtual ~TGParticipant();
    TGParticipant(const TGParticipant &) = delete;
    TGParticipant &operator=(const TGParticipant &) = delete;

    virtual std::unique_ptr<TGParticipant> copy() const;

    QString participantID() const { return m_participantID; }
    void setParticipantID(const QString &participantID) { m_participantID = participantID; }
    QString firstName() const { return m_firstName; }
    void setFirstName(const QString &firstName) { m_firstName = firstName; }
    QString lastName() const { return m_lastName; }
    void setLastName(const QString &lastName) { m_lastName = lastName; }
    // The number of the participant's remote; 0 when none is assigned.
    quint16 remoteID() const { return m_remoteID; }
    void setRemoteID(quint16 remoteID) { m_remoteID = remoteID; }
    // The assessment service's key of the student's place in its scoring queue.
    qint64 acuityQueueKey() const { return m_acuityQueueKey; }
    void setAcuityQueueKey(qint64 acuityQueueKey) { m_acuityQueueKey = acuityQueueKey; }
    int attendance() const { return m_attendance; }
    void setAttendance(int attendance) { m_attendance = attendance; }
    bool loggedIn() const { return m_loggedIn; }
    void setLoggedIn(bool loggedIn) { m_loggedIn = loggedIn; }

    // In question order.
    QList<TGParticipantResponse> responses() const { return m_responses; }
    void setResponses(const QList<TGParticipantResponse> &responses) { m_responses = responses; }

    // A new Participant element with the fields above, then the carried ones.
    std::unique_ptr<TGXMLElement> participantElement() const;

protected:
    // Subclasses copy their own state after this.
    void copyParticipantTo(TGParticipant &target) const;

private:
    QString m_participantID;
    QString m_firstName;
    QString m_lastName;
    quint16 m_remoteID = 0;
    qint64 m_acuityQueueKey = 0;
    int m_attendance = 0;
    bool m_loggedIn = false;
    QList<TGParticipantResponse> m_responses;
    std::unique_ptr<TGXMLElement> m_carriedElement; // the element as read, without the fields above
};
