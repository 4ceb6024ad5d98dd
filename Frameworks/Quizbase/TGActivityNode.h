#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TGActivity;

// The kinds of library entries. Folders are nodes without an activity.
enum class TGActivityType : int { Activity = 1, AnswerKey = 2, Document = 3 };

// One entry of the activity library's tree: a folder (topic) with children, or an item holding an
// activity of some kind. A node owns its children; a child knows its parent. The tree is what the
// directory document orders; it is kept and changed on the main thread only.
class TGActivityNode
{
public:
    // initWithActivity: an item for the activity, of the activity's type.
    explicit TGActivityNode(std::unique_ptr<TGActivity> activity);
    ~TGActivityNode();
    TGActivityNode(const TGActivityNode &) = delete;
    TGActivityNode &operator=(const TGActivityNode &) = delete;

    // A new folder (it can have children).
    static std::unique_ptr<TGActivityNode> topicNode();
    // A new item of type 1 holding a new empty activity (new ID, random test number).
    static std::unique_ptr<TGActivityNode> activityNode();

    // The subtree with new activity IDs (same titles, test numbers, types, icon paths and
    // expansion), not attached to any parent, nothing in focus.
    std::unique_ptr<TGActivityNode> copy() const;

    TGActivity *activity() const { return m_activity.get(); }
    // Replaces the item's activity (a fuller one read from its document); the node takes its type.
    void setActivity(std::unique_ptr<TGActivity> activity);
    QString activityID() const; // null for a folder
    // An item's title is its activity's.
    QString title() const;
    void setTitle(const QString &title);
    int activityType() const; // 0 for a folder
    void setActivityType(int activityType);
    bool isTopic() const { return !m_activity; }
    // Activities and answer keys can be opened in the suite's applications.
    bool isPresentable() const;

    bool canHaveChildren() const { return m_canHaveChildren; }
    void setCanHaveChildren(bool canHaveChildren) { m_canHaveChildren = canHaveChildren; }
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded) { m_expanded = expanded; }
    // Documents: the imported file, whose icon stands for the entry.
    QString iconImageFilePath() const { return m_iconImageFilePath; }
    void setIconImageFilePath(const QString &path) { m_iconImageFilePath = path; }
    bool isInFocus() const { return m_inFocus; }
    void setIsInFocus(bool inFocus) { m_inFocus = inFocus; }

    // The tree.
    TGActivityNode *parentNode() const { return m_parent; }
    int nodeIndex() const; // index among the parent's children; -1 without a parent
    int childCount() const { return static_cast<int>(m_children.size()); }
    TGActivityNode *childAtIndex(int index) const; // nullptr out of range
    QList<TGActivityNode *> children() const;
    TGActivityNode *addChild(std::unique_ptr<TGActivityNode> child);
    // The index is clamped to 0 ... childCount().
    TGActivityNode *insertChildAtIndex(std::unique_ptr<TGActivityNode> child, int index);
    std::unique_ptr<TGActivityNode> takeChild(TGActivityNode *child); // nullptr when not a child
    // Takes the node out of its parent; nullptr without a parent.
    std::unique_ptr<TGActivityNode> removeFromParent();
    void setChildren(std::vector<std::unique_ptr<TGActivityNode>> children);
    void removeAllChildren();
    // Keeps the children in the order they were added; each child's index is its position.
    void reorderChildrenByIndex();
    bool isDescendantOf(const TGActivityNode *ancestor) const;
    TGActivityNode *rootNode();

    // Searches, depth first in document order.
    QList<TGActivityNode *> descendants() const; // not the node itself
    // The node itself and its descendants that are items of the type.
    QList<TGActivityNode *> activitiesOfType(int activityType) const;
    QStringList activityIDsOfDescendedActivitiesOfType(int activityType) const;
    TGActivityNode *activityNodeInFocus() const; // the node itself or a descendant
    TGActivityNode *activityNodeForActivityID(const QString &activityID) const;
    void setActivitiesToNotHaveFocus(); // the node and every descendant

    // A short HTML page about the entry for the information pane. Text from documents is escaped.
    QString activityInfoHTML() const;

private:
    TGActivityNode();

    QString m_title; // folders; items keep theirs in the activity
    std::unique_ptr<TGActivity> m_activity;
    bool m_canHaveChildren = false;
    bool m_expanded = false;
    bool m_inFocus = false;
    QString m_iconImageFilePath;
    TGActivityNode *m_parent = nullptr;
    std::vector<std::unique_ptr<TGActivityNode>> m_children;
};
