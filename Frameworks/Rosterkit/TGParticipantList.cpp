/*
 * Converts between XML documents and an ordered list that owns its participants. The two readers
 * differ in where they find the title and type, then share addParticipantsOfRoot() for the
 * participants themselves. Writing goes the other way and asks each participant for its own
 * element. The documents are not kept: a list and the document it came from can change or go away
 * independently.
 */
#include "Rosterkit/TGParticipantList.h"

#include "Rosterkit/TGParticipant.h"
#include "Toolbelt/TGXMLElement.h"

namespace {

const QString kRootName = QStringLiteral("ParticipantList");
const QString kListType = QStringLiteral("ListType");
// A results file names its class in an attribute of its root.
const QString kResultsClassNameAttribute = QStringLiteral("ClassName");

// Takes the root's direct Participant children, without searching deeper; each one is read into a
// participant of its own.
void addParticipantsOfRoot(TGParticipantList &list, const TGXMLElement &root)
{
    for (const TGXMLElement *element :
        root.childElementsNamedRecursiveSearch(TGParticipant::ParticipantElementName, false))
        list.addParticipant(std::make_unique<TGParticipant>(*element));
}

} // namespace

TGParticipantList::TGParticipantList(int listType)
    : m_listType(listType)
{
}

// Defined here, where TGParticipant is a complete type: the header merely declares it, and
// destroying the unique_ptr members needs the full class.
TGParticipantList::~TGParticipantList() = default;

std::unique_ptr<TGParticipantList> TGParticipantList::participantListWithParticipantListDocument(
    const TGXMLDocument *document)
{
    const TGXMLElement *root = document ? document->rootElement() : nullptr;
    if (!root)
        return nullptr;
    // A missing or unreadable ListType reads as 0, a plain class list.
    auto list = std::make_unique<TGParticipantList>(root->stringValueOfAttributeForName(kListType).toInt());
    const QString title = root->stringValueOfFirstChildElementNamedRecursiveSearch(ClassNameElementName, false);
    // A list read from a document has an empty title, not a null one, when the class name is
    // missing. A list fresh from the constructor still has a null title.
    list->setTitle(title.isNull() ? QString(QLatin1String("")) : title);
    addParticipantsOfRoot(*list, *root);
    return list;
}

std::unique_ptr<TGParticipantList> TGParticipantList::participantListFromResultsDocument(const TGXMLDocument *document)
{
    const TGXMLElement *root = document ? document->rootElement() : nullptr;
    if (!root)
        return nullptr;
    // No type is read from a results file, so its list counts as a plain class list.
    auto list = std::make_unique<TGParticipantList>(0);
    const QString title = root->stringValueOfAttributeForName(kResultsClassNameAttribute);
    list->setTitle(title.isNull() ? QString(QLatin1String("")) : title);
    addParticipantsOfRoot(*list, *root);
    return list;
}

std::unique_ptr<TGParticipantList> TGParticipantList::copy() const
{
    auto list = std::make_unique<TGParticipantList>(m_listType);
    list->m_title = m_title;
    // Goes through the participant's virtual copy(), so a subclass can keep its own type and
    // state. The copied list shares no participant with this one.
    for (const auto &participant : m_participants)
        list->m_participants.push_back(participant->copy());
    return list;
}

void TGParticipantList::addParticipant(std::unique_ptr<TGParticipant> participant)
{
    // A null participant is dropped here, because copy() and participantListDocument() use the
    // entries without a check.
    if (participant)
        m_participants.push_back(std::move(participant));
}

std::unique_ptr<TGXMLDocument> TGParticipantList::participantListDocument() const
{
    auto root = std::make_unique<TGXMLElement>(kRootName);
    root->setAttributeWithStringValue(kListType, QString::number(m_listType));
    root->createAndAddChildNamedWithStringValue(ClassNameElementName, m_title);
    for (const auto &participant : m_participants)
        root->appendChild(participant->participantElement());
    return std::make_unique<TGXMLDocument>(std::move(root));
}
