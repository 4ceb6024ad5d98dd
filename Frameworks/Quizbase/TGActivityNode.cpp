/*
 * Keeps the library as a tree in which each node either wraps a TGActivity or, without one, holds
 * just a title of its own. A parent owns its children through unique_ptr, and each child points
 * back with a plain m_parent that insertChildAtIndex() sets and takeChild() clears. Positions are
 * not stored but found in the parent's list. Searches run depth first, a node before its children,
 * and return pointers that the tree still owns. The HTML summary combines the node's own data with
 * questions read from the activity's AXL document.
 */
#include "Quizbase/TGActivityNode.h"

#include "Quizbase/TGActivity.h"
#include "Quizbase/TGActivityFileManager.h"
#include "Quizbase/TGQuestionTypeDefines.h"
#include "Toolbelt/TGUtilities.h"
#include "Toolbelt/TGXMLElement.h"

#include <QFileInfo>
#include <QtGlobal>

#include <algorithm>

TGActivityNode::TGActivityNode() = default;

TGActivityNode::TGActivityNode(std::unique_ptr<TGActivity> activity)
    : m_activity(std::move(activity))
{
    // Without an activity the node acts as a container; with one, m_canHaveChildren keeps its
    // default.
    if (!m_activity)
        m_canHaveChildren = true;
}

TGActivityNode::~TGActivityNode() = default;

std::unique_ptr<TGActivityNode> TGActivityNode::topicNode()
{
    std::unique_ptr<TGActivityNode> node(new TGActivityNode());
    node->m_canHaveChildren = true;
    node->m_title = QLatin1String("");
    return node;
}

std::unique_ptr<TGActivityNode> TGActivityNode::activityNode()
{
    return std::make_unique<TGActivityNode>(TGActivity::activity());
}

// Copies the whole subtree and returns it without a parent, ready to be inserted. Each copied
// activity gets a new ID but keeps its test number, so activityNodeForActivityID() can tell copy
// and source apart. Only the fields set here carry over: the focus flag does not, and a field
// added to the class needs a line here too.
std::unique_ptr<TGActivityNode> TGActivityNode::copy() const
{
    std::unique_ptr<TGActivityNode> node;
    if (m_activity) {
        auto activity = std::make_unique<TGActivity>(TGUtilities::generatedUUID(), m_activity->testNumber());
        activity->setTitle(m_activity->title());
        activity->setStyleID(m_activity->styleID());
        activity->setActivityType(m_activity->activityType());
        node = std::make_unique<TGActivityNode>(std::move(activity));
    } else {
        node = topicNode();
        node->m_title = m_title;
    }
    // Overrides what the constructor or topicNode() chose, so the copy matches its source.
    node->m_canHaveChildren = m_canHaveChildren;
    node->m_expanded = m_expanded;
    node->m_iconImageFilePath = m_iconImageFilePath;
    for (const auto &child : m_children)
        node->addChild(child->copy());
    return node;
}

// A null activity is ignored, so a node cannot lose its activity this way. Otherwise the previous
// activity is destroyed, and title() then reads from the new one instead of m_title.
void TGActivityNode::setActivity(std::unique_ptr<TGActivity> activity)
{
    if (activity)
        m_activity = std::move(activity);
}

QString TGActivityNode::activityID() const
{
    return m_activity ? m_activity->activityID() : QString();
}

QString TGActivityNode::title() const
{
    return m_activity ? m_activity->title() : m_title;
}

// Writes to the same place title() reads from; m_title is left alone while there is an activity.
void TGActivityNode::setTitle(const QString &title)
{
    if (m_activity)
        m_activity->setTitle(title);
    else
        m_title = title;
}

// Gives 0 for a node without an activity, for which setActivityType() in turn does nothing.
int TGActivityNode::activityType() const
{
    return m_activity ? m_activity->activityType() : 0;
}

void TGActivityNode::setActivityType(int activityType)
{
    if (m_activity)
        m_activity->setActivityType(activityType);
}

bool TGActivityNode::isPresentable() const
{
    const int type = activityType();
    return type == int(TGActivityType::Activity) || type == int(TGActivityType::AnswerKey);
}

// Searches the parent's list, so the cost grows with the number of siblings, but the result needs
// no upkeep when nodes move. A root gives -1.
int TGActivityNode::nodeIndex() const
{
    if (!m_parent)
        return -1;
    const auto &siblings = m_parent->m_children;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this)
            return static_cast<int>(i);
    }
    return -1;
}

// Any index outside the list, negative ones included, gives null.
TGActivityNode *TGActivityNode::childAtIndex(int index) const
{
    return index >= 0 && index < childCount() ? m_children[size_t(index)].get() : nullptr;
}

QList<TGActivityNode *> TGActivityNode::children() const
{
    QList<TGActivityNode *> list;
    list.reserve(childCount());
    for (const auto &child : m_children)
        list.append(child.get());
    return list;
}

TGActivityNode *TGActivityNode::addChild(std::unique_ptr<TGActivityNode> child)
{
    return insertChildAtIndex(std::move(child), childCount());
}

// Takes ownership and returns a plain pointer for further use, or null if child is null. A node
// already in a tree must first be released with removeFromParent().
TGActivityNode *TGActivityNode::insertChildAtIndex(std::unique_ptr<TGActivityNode> child, int index)
{
    if (!child)
        return nullptr;
    Q_ASSERT_X(!child->m_parent, "TGActivityNode", "a node owned by the caller has no parent");
    // Out-of-range positions are moved to the nearest end: with three children, 10 becomes 3 and
    // -1 becomes 0.
    index = std::clamp(index, 0, childCount());
    child->m_parent = this;
    // Fetched before the move below, which leaves child empty.
    TGActivityNode *raw = child.get();
    m_children.insert(m_children.begin() + index, std::move(child));
    return raw;
}

// Looks at direct children only and gives null if child is not one of them. The caller becomes the
// owner.
std::unique_ptr<TGActivityNode> TGActivityNode::takeChild(TGActivityNode *child)
{
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
        if (it->get() == child) {
            // Moved out before the erase, which would otherwise destroy the node along with its
            // slot.
            std::unique_ptr<TGActivityNode> taken = std::move(*it);
            m_children.erase(it);
            taken->m_parent = nullptr;
            return taken;
        }
    }
    return nullptr;
}

// The result owns this node, so dropping it destroys the node and its subtree. A root gives null,
// as it is not owned by a parent.
std::unique_ptr<TGActivityNode> TGActivityNode::removeFromParent()
{
    return m_parent ? m_parent->takeChild(this) : nullptr;
}

// Destroys the old children first, so pointers to them or their descendants become invalid. Null
// entries are skipped by insertChildAtIndex().
void TGActivityNode::setChildren(std::vector<std::unique_ptr<TGActivityNode>> children)
{
    m_children.clear();
    for (auto &child : children)
        addChild(std::move(child));
}

void TGActivityNode::removeAllChildren()
{
    m_children.clear();
}

void TGActivityNode::reorderChildrenByIndex()
{
    // Positions are the indexes: nothing moves, and nothing else keeps an index to refresh.
}

// Starts at the parent, so a node is not its own descendant.
bool TGActivityNode::isDescendantOf(const TGActivityNode *ancestor) const
{
    for (const TGActivityNode *node = m_parent; node; node = node->m_parent) {
        if (node == ancestor)
            return true;
    }
    return false;
}

TGActivityNode *TGActivityNode::rootNode()
{
    TGActivityNode *node = this;
    while (node->m_parent)
        node = node->m_parent;
    return node;
}

namespace {

// Visits a child, then everything below it, then the next child; the starting node is left out.
// For A with the children B and D, and C below B, the order is B, C, D.
template <typename Visit> void visitDescendants(const TGActivityNode &node, Visit &&visit)
{
    for (TGActivityNode *child : node.children()) {
        visit(child);
        visitDescendants(*child, visit);
    }
}

} // namespace

QList<TGActivityNode *> TGActivityNode::descendants() const
{
    QList<TGActivityNode *> list;
    visitDescendants(*this, [&](TGActivityNode *node) { list.append(node); });
    return list;
}

QList<TGActivityNode *> TGActivityNode::activitiesOfType(int activityType) const
{
    QList<TGActivityNode *> list;
    // Unlike descendants(), the result may include this node, in first place. The topic test is
    // needed because a node without an activity reports type 0 and could otherwise match a search
    // for 0.
    if (!isTopic() && this->activityType() == activityType)
        list.append(const_cast<TGActivityNode *>(this));
    visitDescendants(*this, [&](TGActivityNode *node) {
        if (!node->isTopic() && node->activityType() == activityType)
            list.append(node);
    });
    return list;
}

QStringList TGActivityNode::activityIDsOfDescendedActivitiesOfType(int activityType) const
{
    QStringList identifiers;
    for (const TGActivityNode *node : activitiesOfType(activityType))
        identifiers.append(node->activityID());
    return identifiers;
}

// Returns the first flagged node, so a flag higher up hides those below it. Clear old flags with
// setActivitiesToNotHaveFocus() before setting a new one.
TGActivityNode *TGActivityNode::activityNodeInFocus() const
{
    if (m_inFocus)
        return const_cast<TGActivityNode *>(this);
    for (const auto &child : m_children) {
        if (TGActivityNode *found = child->activityNodeInFocus())
            return found;
    }
    return nullptr;
}

TGActivityNode *TGActivityNode::activityNodeForActivityID(const QString &activityID) const
{
    // An empty ID is what activityID() gives for nodes without an activity, so it identifies
    // nothing.
    if (activityID.isEmpty())
        return nullptr;
    if (m_activity && m_activity->activityID() == activityID)
        return const_cast<TGActivityNode *>(this);
    for (const auto &child : m_children) {
        if (TGActivityNode *found = child->activityNodeForActivityID(activityID))
            return found;
    }
    return nullptr;
}

// Reaches only this node and what lies below it; start at rootNode() to clear the whole tree.
void TGActivityNode::setActivitiesToNotHaveFocus()
{
    m_inFocus = false;
    for (const auto &child : m_children)
        child->setActivitiesToNotHaveFocus();
}

QString TGActivityNode::activityInfoHTML() const
{
    // The value is escaped here, so pass plain text; escaping it beforehand would show the
    // entities. The label goes in as it is and must be valid HTML.
    auto row = [](const QString &label, const QString &value) {
        return QStringLiteral("<tr><th align=\"left\">%1</th><td>%2</td></tr>").arg(label, value.toHtmlEscaped());
    };
    QString kind;
    QString rows;
    if (isTopic()) {
        kind = QStringLiteral("Folder");
        rows += row(QStringLiteral("Entries"), QString::number(descendants().size()));
    } else {
        switch (TGActivityType(activityType())) {
        case TGActivityType::AnswerKey:
            kind = QStringLiteral("Answer key");
            break;
        case TGActivityType::Document:
            kind = QStringLiteral("Document");
            break;
        // A type not listed is labelled as an activity, yet it gets no question list, because the
        // test further down asks for the exact type.
        case TGActivityType::Activity:
        default:
            kind = QStringLiteral("Activity");
            break;
        }
        if (activityType() == int(TGActivityType::Document))
            rows += row(QStringLiteral("File"), QFileInfo(m_iconImageFilePath).fileName());
        else
            rows += row(QStringLiteral("Test number"), m_activity->testNumberString());
        // An answer key counts the questions held by its TGActivity, while an activity counts the
        // elements in its AXL document.
        if (activityType() == int(TGActivityType::AnswerKey))
            rows += row(QStringLiteral("Questions"), QString::number(m_activity->questions().size()));
    }
    // An activity lists its questions: number, type and text.
    QString questions;
    if (activityType() == int(TGActivityType::Activity)) {
        // Goes to the document on each call, so the summary shows what was last written. If there
        // is no document, the count is 0 and the table is left out.
        const auto elements = TGActivityFileManager::questionElementsForActivity(*m_activity);
        rows += row(QStringLiteral("Questions"), QString::number(elements.size()));
        for (const auto &element : elements) {
            const QString type
                = TGQuestionTypeDefines::titleForQuestionType(TGQuestionTypeDefines::questionTypeForString(
                    element->stringValueOfAttributeForName(QStringLiteral("Type"))));
            // The plain text the remotes show; a slide's own Text elements hold rich text.
            const TGXMLElement *info
                = element->firstChildElementNamedRecursiveSearch(QStringLiteral("QuestionTextInfo"), false);
            // A question without this element still gets a row, with its text cell empty.
            const QString text
                = info ? info->stringValueOfFirstChildElementNamedRecursiveSearch(QStringLiteral("Text"), false)
                       : QString();
            questions += QStringLiteral("<tr><td>%1</td><td style=\"color:#666\">%2</td><td>%3</td></tr>")
                             .arg(element->stringValueOfAttributeForName(QStringLiteral("ID")).toHtmlEscaped(),
                                 type.toHtmlEscaped(), text.trimmed().toHtmlEscaped());
        }
        if (!questions.isEmpty())
            questions = QStringLiteral("<h3>Questions</h3><table cellspacing=\"6\">") + questions
                + QStringLiteral("</table>");
    }
    const QString shownTitle = title().isEmpty() ? QStringLiteral("untitled") : title();
    // All four values go into one arg() call, which replaces the markers in a single pass. With
    // chained calls, a title containing "%2" would have the next value put inside it.
    return QStringLiteral("<html><body><h2>%1</h2><p>%2</p><table cellspacing=\"6\">%3</table>%4</body></html>")
        .arg(shownTitle.toHtmlEscaped(), kind, rows, questions);
}
