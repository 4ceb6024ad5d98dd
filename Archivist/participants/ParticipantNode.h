#pragma once

#include "Rosterkit/TGParticipantFileManager.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>
#include <vector>

class TGXMLElement;

// A node of the participants tab. It plays one of two roles: a list node of the list tree (no
// element; its title is the list's name) or a participant row of the table (a copy of the
// participant's element and the name of its group). The tree's nodes carry what a status node
// of the online service shows: title, tool tip, icon names, whether it may have children and
// the online status.
class ParticipantNode
{
public:
    static inline const QString ListIconImageName = QStringLiteral("participants16");
    static inline const QString WaitingIconImageName = QStringLiteral("online participants waiting16.png");
    static inline const QString FailedIconImageName = QStringLiteral("online participants fail16.png");
    static inline const QString OnlineIconImageName = QStringLiteral("online particpants16");

    ParticipantNode();
    // initWithParticipantElement: holds a copy of the element.
    explicit ParticipantNode(const TGXMLElement &participantElement);
    ~ParticipantNode();
    ParticipantNode(const ParticipantNode &) = delete;
    ParticipantNode &operator=(const ParticipantNode &) = delete;

    // The status node's part.
    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    QString toolTip() const { return m_toolTip; }
    void setToolTip(const QString &toolTip) { m_toolTip = toolTip; }
    QString iconImageName() const { return m_iconImageName; }
    QString alternateIconImageName() const { return m_alternateIconImageName; }
    void setAlternateIconImageName(const QString &name) { m_alternateIconImageName = name; }
    QString defaultIconImageName() const { return m_defaultIconImageName; }
    // Also the icon until a status says otherwise.
    void setDefaultIconImageName(const QString &name);
    bool mayHaveChildren() const { return m_mayHaveChildren; }
    void setMayHaveChildren(bool mayHaveChildren) { m_mayHaveChildren = mayHaveChildren; }
    TGOnlineStatus onlineStatus() const { return m_onlineStatus; }
    // Stores the status and shows its icon; an unknown status shows the default icon.
    void setOnlineStatus(TGOnlineStatus status);

    // Children (the list tree's root holds the list nodes).
    ParticipantNode *parentNode() const { return m_parentNode; }
    int childCount() const { return int(m_children.size()); }
    ParticipantNode *childAtIndex(int index) const;
    int indexOfChild(const ParticipantNode *child) const; // -1 when not a child
    int nodeIndex() const { return m_parentNode ? m_parentNode->indexOfChild(this) : -1; }
    // Inserts at the index, clamped; returns the node.
    ParticipantNode *insertChildAtIndex(std::unique_ptr<ParticipantNode> child, int index);
    std::unique_ptr<ParticipantNode> takeChild(ParticipantNode *child);
    void removeAllChildren();
    // This node or a descendant of it.
    bool containsNode(const ParticipantNode *node) const;

    // The participant's part.
    const TGXMLElement *participantElement() const { return m_participantElement.get(); }
    QString groupName() const { return m_groupName; }
    void setGroupName(const QString &groupName) { m_groupName = groupName; }
    // Text of the element's first direct child of that name; null without one.
    QString stringValueForParticipantField(const QString &name) const;
    // Names of the direct children, in document order.
    QStringList participantFields() const;
    // Names of the direct children whose text is not empty, then "Group" when in a group.
    QStringList participantFieldsHavingData() const;
    quint32 participantID() const;

private:
    QString m_title;
    QString m_toolTip;
    QString m_iconImageName;
    QString m_alternateIconImageName;
    QString m_defaultIconImageName;
    bool m_mayHaveChildren = false;
    TGOnlineStatus m_onlineStatus = TGOnlineStatus::Local;
    ParticipantNode *m_parentNode = nullptr;
    std::vector<std::unique_ptr<ParticipantNode>> m_children;
    std::unique_ptr<const TGXMLElement> m_participantElement;
    QString m_groupName;
};
