/*
 * Declares the node type from which the results tree is built, combining display data, an optional
 * payload and tree links. Ownership runs downwards through m_children, so destroying or emptying a
 * node destroys everything below it. Pointers handed out by the accessors and searches are
 * borrowed and last no longer than the nodes they point to.
 */
#pragma once

#include "Archivist/results/Markup.h"
#include "Scorebook/TGResultsInfo.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class TGXMLElement;

// A node of the results tree: the invisible root, a class folder, a results file, the Markup
// folder or a markup file. A node holds a results summary or a markup (never both); folders can
// have children, files cannot.
class ResultsFileNode
{
public:
    // Chosen once at construction; it decides which branch setResult and setMarkup take.
    enum class Children { CanHaveChildren, NoChildren };

    explicit ResultsFileNode(Children children);
    // Children are uniquely owned and point back at their parent's address, so plain copying is
    // ruled out; copy() gives a detached node instead.
    ResultsFileNode(const ResultsFileNode &) = delete;
    ResultsFileNode &operator=(const ResultsFileNode &) = delete;

    std::unique_ptr<ResultsFileNode> copy() const; // the node alone, without children

    bool canHaveChildren() const { return m_canHaveChildren; }
    QString title() const { return m_title; }
    // Changes the title alone; the tool tip keeps the text derived from the earlier one.
    void setTitle(const QString &title) { m_title = title; }
    QString toolTip() const { return m_toolTip; }
    void setToolTip(const QString &text);
    QString iconName() const { return m_iconName; }
    QString alternateIconName() const { return m_alternateIconName; }
    QString defaultIconName() const { return m_defaultIconName; }
    // Sets the remembered default and leaves the current iconName as it is.
    void setDefaultIconName(const QString &name) { m_defaultIconName = name; }
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded) { m_expanded = expanded; }
    TGResultsOnlineStatus onlineStatus() const { return m_onlineStatus; }
    void setOnlineStatus(TGResultsOnlineStatus status);

    void setResult(const TGResultsInfo &result);
    void setMarkup(const Markup &markup);
    // Null without a result. The pointer leads into this node, so it must not be kept across
    // setResult or setMarkup.
    const TGResultsInfo *result() const { return m_result ? &*m_result : nullptr; }
    const Markup *markup() const { return m_markup.get(); }
    QString path() const;
    // False for a markup node or a bare root, as they have no result.
    bool onlineEnabled() const { return m_result && m_result->isOnlineEnabled(); }

    ResultsFileNode *parentNode() const { return m_parent; }
    int childCount() const { return int(m_children.size()); }
    ResultsFileNode *childAtIndex(int index) const;
    int nodeIndex() const;
    ResultsFileNode *appendChild(std::unique_ptr<ResultsFileNode> child);
    // Destroys the whole subtree, so node pointers taken from it earlier become invalid.
    void removeAllChildren() { m_children.clear(); }
    QList<ResultsFileNode *> children() const;
    QStringList childrenPaths() const;

    QList<ResultsFileNode *> fileNodes() const;
    QList<ResultsFileNode *> resultsFileNodes() const;
    QList<ResultsFileNode *> markupFileNodes() const;
    QList<ResultsFileNode *> resultsFileNodesNamed(const QString &name) const;
    QList<ResultsFileNode *> resultsFileNodesWithFileName(const QString &fileName) const;
    QList<ResultsFileNode *> classNodes() const;
    QList<ResultsFileNode *> nodesWithClassNameTopicsOnly(const QString &className, bool topicsOnly) const;
    QList<ResultsFileNode *> nodesWithClassIDTopicsOnly(const QString &classID, bool topicsOnly) const;
    ResultsFileNode *markupTopicNode() const;
    std::unique_ptr<TGXMLElement> directoryNodeElement() const;

private:
    bool m_canHaveChildren = false;
    QString m_title;
    QString m_toolTip;
    QString m_iconName;
    QString m_alternateIconName;
    QString m_defaultIconName;
    bool m_expanded = false;
    TGResultsOnlineStatus m_onlineStatus = TGResultsOnlineStatus::Local;
    // Held by value: a status set through setOnlineStatus reaches this node's summary.
    std::optional<TGResultsInfo> m_result;
    std::unique_ptr<Markup> m_markup;
    // Not owned; set by appendChild, null for a root or a detached copy.
    ResultsFileNode *m_parent = nullptr;
    std::vector<std::unique_ptr<ResultsFileNode>> m_children;
};
