#pragma once

#include <QString>

#include <memory>
#include <vector>

class TGParticipant;
class TGXMLDocument;

// An ordered list of participants under a title (the class name). Stored as a participant-list
// document:
//
//   <ParticipantList ListType="0">
//       <ClassName>Algebra I</ClassName>
//       <Participant>...</Participant>
//   </ParticipantList>
class TGParticipantList
{
public:
    static inline const QString ClassNameElementName = QStringLiteral("ClassName");

    // initWithListType: an empty, untitled list. Type 0 is a plain class list.
    explicit TGParticipantList(int listType);
    ~TGParticipantList();
    TGParticipantList(const TGParticipantList &) = delete;
    TGParticipantList &operator=(const TGParticipantList &) = delete;

    // The list of a participant-list document; nullptr when the document has no root.
    static std::unique_ptr<TGParticipantList> participantListWithParticipantListDocument(const TGXMLDocument *document);
    // The participants of a results file's document (its root's Participant children, with their
    // responses), titled with the file's class name; nullptr when the document has no root.
    static std::unique_ptr<TGParticipantList> participantListFromResultsDocument(const TGXMLDocument *document);

    std::unique_ptr<TGParticipantList> copy() const;

    int listType() const { return m_listType; }
    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }

    void addParticipant(std::unique_ptr<TGParticipant> participant);
    const std::vector<std::unique_ptr<TGParticipant>> &participants() const { return m_participants; }

    // A new participant-list document of the list.
    std::unique_ptr<TGXMLDocument> participantListDocument() const;

private:
    int m_listType = 0;
    QString m_title;
    std::vector<std::unique_ptr<TGParticipant>> m_participants;
};
