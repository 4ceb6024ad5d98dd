/*
 * Implements the tree links, status icons and field lookups of a participant node. A parent owns
 * its children through unique_ptr, while a child points back with a plain pointer;
 * insertChildAtIndex and takeChild change both sides together, so they have to stay the way in and
 * out. The participant fields are read on demand from the node's own copy of the XML element, and
 * a node without an element answers with empty results.
 */
#include "Archivist/participants/ParticipantNode.h"

#include "Toolbelt/TGXMLElement.h"

#include <algorithm>

ParticipantNode::ParticipantNode() = default;

ParticipantNode::ParticipantNode(const TGXMLElement &participantElement)
    : m_participantElement(participantElement.copy())
{
}

ParticipantNode::~ParticipantNode() = default;

void ParticipantNode::setDefaultIconImageName(const QString &name)
{
    m_defaultIconImageName = name;
    // Applying the status again refreshes the shown icon: a Local node takes the new default at
    // once, while a Failed one keeps its failure icon.
    setOnlineStatus(m_onlineStatus);
}

void ParticipantNode::setOnlineStatus(TGOnlineStatus status)
{
    m_onlineStatus = status;
    switch (status) {
    case TGOnlineStatus::Pending:
    case TGOnlineStatus::Processing:
        m_iconImageName = WaitingIconImageName;
        break;
    case TGOnlineStatus::Failed:
        m_iconImageName = FailedIconImageName;
        break;
    case TGOnlineStatus::Online:
        m_iconImageName = OnlineIconImageName;
        break;
    case TGOnlineStatus::Local:
    default:
        m_iconImageName = m_defaultIconImageName;
        break;
    }
}

ParticipantNode *ParticipantNode::childAtIndex(int index) const
{
    return index >= 0 && index < childCount() ? m_children[size_t(index)].get() : nullptr;
}

int ParticipantNode::indexOfChild(const ParticipantNode *child) const
{
    for (int i = 0; i < childCount(); ++i) {
        if (m_children[size_t(i)].get() == child)
            return i;
    }
    return -1;
}

ParticipantNode *ParticipantNode::insertChildAtIndex(std::unique_ptr<ParticipantNode> child, int index)
{
    if (!child)
        return nullptr;
    // With three children, index 9 becomes 3 and appends, and -1 becomes 0 and goes in front.
    index = std::clamp(index, 0, childCount());
    child->m_parentNode = this;
    return m_children.insert(m_children.begin() + index, std::move(child))->get();
}

std::unique_ptr<ParticipantNode> ParticipantNode::takeChild(ParticipantNode *child)
{
    const int index = indexOfChild(child);
    if (index < 0)
        return nullptr;
    // Moved out before the erase, which would otherwise destroy the node. The caller owns it from
    // here on, and dropping the result deletes it with its subtree.
    std::unique_ptr<ParticipantNode> taken = std::move(m_children[size_t(index)]);
    m_children.erase(m_children.begin() + index);
    taken->m_parentNode = nullptr;
    return taken;
}

void ParticipantNode::removeAllChildren()
{
    // Destroys the whole subtree, so pointers to these nodes held elsewhere dangle afterwards.
    m_children.clear();
}

bool ParticipantNode::containsNode(const ParticipantNode *node) const
{
    // Climbs from the given node towards the root instead of searching downwards. For a list under
    // the root, root->containsNode(list) is true and list->containsNode(root) is false; null gives
    // false.
    for (; node; node = node->m_parentNode) {
        if (node == this)
            return true;
    }
    return false;
}

QString ParticipantNode::stringValueForParticipantField(const QString &name) const
{
    return m_participantElement ? m_participantElement->stringValueOfFirstChildElementNamedRecursiveSearch(name, false)
                                : QString();
}

QStringList ParticipantNode::participantFields() const
{
    QStringList names;
    if (m_participantElement) {
        for (const TGXMLElement *child : m_participantElement->childElements())
            names << child->name();
    }
    return names;
}

QStringList ParticipantNode::participantFieldsHavingData() const
{
    QStringList names;
    if (m_participantElement) {
        for (const TGXMLElement *child : m_participantElement->childElements()) {
            if (!child->stringValue().isEmpty())
                names << child->name();
        }
    }
    // The group is stored beside the element, not in it, so it has to be added by hand.
    if (!m_groupName.isEmpty())
        names << QStringLiteral("Group");
    return names;
}

quint32 ParticipantNode::participantID() const
{
    // toUInt gives 0 for text that is missing, not a number, negative or too large, so 0 can't be
    // told apart from having no ID: "17" gives 17, "17a" gives 0.
    return stringValueForParticipantField(QStringLiteral("ParticipantID")).trimmed().toUInt();
}
