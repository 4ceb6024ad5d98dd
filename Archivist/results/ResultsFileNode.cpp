/*
 * Implements a tree in which each node owns its children and points back at its parent. Giving a
 * node a result or a markup derives its title, icons, status and tool tip, with one branch for
 * folders and one for files. The file searches filter the flat list that fileNodes gathers from
 * the whole subtree, while the class and markup folder searches look at direct children.
 * directoryNodeElement walks the same tree to turn it into XML.
 */
#include "Archivist/results/ResultsFileNode.h"

#include "Toolbelt/TGXMLElement.h"

#include <QFileInfo>

ResultsFileNode::ResultsFileNode(Children children)
    : m_canHaveChildren(children == Children::CanHaveChildren)
{
}

std::unique_ptr<ResultsFileNode> ResultsFileNode::copy() const
{
    // The fields are copied one by one instead of through setResult or setMarkup, which would
    // derive title, icons and tool tip again and lose later changes. The copy has no parent.
    auto node = std::make_unique<ResultsFileNode>(m_canHaveChildren ? Children::CanHaveChildren : Children::NoChildren);
    node->m_title = m_title;
    node->m_toolTip = m_toolTip;
    node->m_iconName = m_iconName;
    node->m_alternateIconName = m_alternateIconName;
    node->m_defaultIconName = m_defaultIconName;
    node->m_expanded = m_expanded;
    node->m_onlineStatus = m_onlineStatus;
    node->m_result = m_result;
    node->m_markup = m_markup ? m_markup->copy() : nullptr;
    return node;
}

void ResultsFileNode::setToolTip(const QString &text)
{
    // The text is extended from m_result, so the result must be in place before this call. "Quiz"
    // with the date text "May 1" becomes "Quiz", a blank line, "May 1". Passing in a finished tool
    // tip would add the extras a second time.
    QString tip = text;
    if (m_result) {
        const QString date = m_result->dateTakenText();
        if (!date.isEmpty())
            tip += QStringLiteral("\n\n") + date;
        if (!m_result->isOnlineEnabled())
            tip += QStringLiteral("\n\n(This result file is not applicable for upload)");
    }
    m_toolTip = tip;
}

void ResultsFileNode::setOnlineStatus(TGResultsOnlineStatus status)
{
    if (m_canHaveChildren)
        return;
    // The status is kept twice, here and in the node's own summary, and both are set together so
    // that they agree.
    m_onlineStatus = status;
    if (m_result)
        m_result->setOnlineStatus(status);
}

void ResultsFileNode::setResult(const TGResultsInfo &result)
{
    m_result = result;
    // Dropping the other payload keeps the rule that a node holds a result or a markup, not both.
    m_markup.reset();
    if (m_canHaveChildren) {
        // The trimmed name decides only whether there is a name: a class of blanks becomes
        // "untitled", while " Math " keeps its blanks in the title.
        const QString className = result.className().trimmed();
        m_title = className.isEmpty() ? QStringLiteral("untitled") : result.className();
        m_iconName = QStringLiteral("folder closed");
        m_alternateIconName = QStringLiteral("folder open");
    } else {
        m_title = result.activityName();
        m_defaultIconName
            = result.isOnlineEnabled() ? QStringLiteral("online reports16") : QStringLiteral("report finals16");
        m_iconName = m_defaultIconName;
        m_onlineStatus = result.onlineStatus();
    }
    // This comes last because setToolTip reads both the new title and m_result.
    setToolTip(m_title);
}

void ResultsFileNode::setMarkup(const Markup &markup)
{
    m_markup = markup.copy();
    // The result must go before setToolTip runs, or the old date and upload note would end up in
    // the markup's tool tip.
    m_result.reset();
    if (m_canHaveChildren) {
        m_title = QStringLiteral("Markup");
        m_iconName = QStringLiteral("folder closed");
        m_alternateIconName = QStringLiteral("folder open");
    } else {
        m_title = markup.activityName();
        m_defaultIconName = QStringLiteral("results16");
        m_iconName = m_defaultIconName;
    }
    m_onlineStatus = TGResultsOnlineStatus::Local;
    setToolTip(m_title);
}

QString ResultsFileNode::path() const
{
    // A node with neither payload, such as a plain root, gives an empty path.
    if (m_result)
        return m_result->path();
    return m_markup ? m_markup->path() : QString();
}

ResultsFileNode *ResultsFileNode::childAtIndex(int index) const
{
    // The range check comes before the cast to size_t, which would turn -1 into a huge index. Out
    // of range gives null.
    return index >= 0 && index < childCount() ? m_children[size_t(index)].get() : nullptr;
}

int ResultsFileNode::nodeIndex() const
{
    // A node without a parent reports 0, the same as a first child, so the number alone does not
    // identify the root.
    if (!m_parent)
        return 0;
    for (int i = 0; i < m_parent->childCount(); ++i) {
        if (m_parent->m_children[size_t(i)].get() == this)
            return i;
    }
    return 0;
}

ResultsFileNode *ResultsFileNode::appendChild(std::unique_ptr<ResultsFileNode> child)
{
    child->m_parent = this;
    m_children.push_back(std::move(child));
    // The returned pointer survives later appends, since a growing vector moves the owning
    // pointers and not the nodes.
    return m_children.back().get();
}

QList<ResultsFileNode *> ResultsFileNode::children() const
{
    QList<ResultsFileNode *> list;
    for (const auto &child : m_children)
        list << child.get();
    return list;
}

QStringList ResultsFileNode::childrenPaths() const
{
    QStringList paths;
    for (const auto &child : m_children)
        paths << child->path();
    return paths;
}

QList<ResultsFileNode *> ResultsFileNode::fileNodes() const
{
    QList<ResultsFileNode *> list;
    // Depth first in child order. Folders are replaced by their files, an empty folder adds
    // nothing, and a file asked for its own files returns an empty list.
    for (const auto &child : m_children) {
        if (child->canHaveChildren())
            list << child->fileNodes();
        else
            list << child.get();
    }
    return list;
}

QList<ResultsFileNode *> ResultsFileNode::resultsFileNodes() const
{
    QList<ResultsFileNode *> list;
    for (ResultsFileNode *node : fileNodes()) {
        if (node->result())
            list << node;
    }
    return list;
}

QList<ResultsFileNode *> ResultsFileNode::markupFileNodes() const
{
    QList<ResultsFileNode *> list;
    for (ResultsFileNode *node : fileNodes()) {
        if (node->markup())
            list << node;
    }
    return list;
}

QList<ResultsFileNode *> ResultsFileNode::resultsFileNodesNamed(const QString &name) const
{
    QList<ResultsFileNode *> list;
    for (ResultsFileNode *node : fileNodes()) {
        // This filters all files, so a markup file with a matching title is found too.
        if (node->title().compare(name, Qt::CaseInsensitive) == 0)
            list << node;
    }
    return list;
}

QList<ResultsFileNode *> ResultsFileNode::resultsFileNodesWithFileName(const QString &fileName) const
{
    // Folder and last suffix are ignored: "/a/Quiz.1.tgr" and "Quiz.1.tgr" both compare as
    // "Quiz.1". Unlike the title search, letter case matters.
    const QString baseName = QFileInfo(fileName).completeBaseName();
    QList<ResultsFileNode *> list;
    for (ResultsFileNode *node : resultsFileNodes()) {
        if (QFileInfo(node->path()).completeBaseName() == baseName)
            list << node;
    }
    return list;
}

QList<ResultsFileNode *> ResultsFileNode::classNodes() const
{
    QList<ResultsFileNode *> list;
    for (const auto &child : m_children) {
        // The Markup folder counts as a folder here and is included.
        if (child->canHaveChildren())
            list << child.get();
    }
    return list;
}

QList<ResultsFileNode *> ResultsFileNode::nodesWithClassNameTopicsOnly(const QString &className, bool topicsOnly) const
{
    QList<ResultsFileNode *> list;
    for (const auto &child : m_children) {
        // Compares the summary's class name, not the title, so a folder shown as "untitled" is not
        // found under that word. Nodes with a markup have no result and drop out.
        if ((!topicsOnly || child->canHaveChildren()) && child->result()
            && child->result()->className().compare(className, Qt::CaseInsensitive) == 0)
            list << child.get();
    }
    return list;
}

QList<ResultsFileNode *> ResultsFileNode::nodesWithClassIDTopicsOnly(const QString &classID, bool topicsOnly) const
{
    QList<ResultsFileNode *> list;
    for (const auto &child : m_children) {
        // IDs must match exactly, whereas class names are compared in any letter case.
        if ((!topicsOnly || child->canHaveChildren()) && child->result() && child->result()->classID() == classID)
            list << child.get();
    }
    return list;
}

ResultsFileNode *ResultsFileNode::markupTopicNode() const
{
    for (const auto &child : m_children) {
        if (child->canHaveChildren() && child->markup())
            return child.get();
    }
    return nullptr;
}

std::unique_ptr<TGXMLElement> ResultsFileNode::directoryNodeElement() const
{
    // Files end the recursion. An expanded folder "Math" holding "Quiz" becomes a ClassName
    // element with Title "Math" and Expanded "True" around one Results element with the text
    // "Quiz".
    if (!m_canHaveChildren) {
        auto element = std::make_unique<TGXMLElement>(QStringLiteral("Results"));
        element->setStringValue(m_title);
        return element;
    }
    auto element = std::make_unique<TGXMLElement>(QStringLiteral("ClassName"));
    element->setAttributesAsDictionary({ { QStringLiteral("Title"), m_title },
        { QStringLiteral("Expanded"), m_expanded ? QStringLiteral("True") : QStringLiteral("False") } });
    for (const auto &child : m_children)
        element->appendChild(child->directoryNodeElement());
    return element;
}
