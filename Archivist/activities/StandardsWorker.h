#pragma once

#include <QList>
#include <QString>
#include <QThread>
#include <QtGlobal>

#include <atomic>
#include <memory>
#include <vector>

class TGQuestionCategoriesCollection;
class TGQuestionStandardsCollection;
class TGXMLElement;

// One refresh of the standards and categories panes: reads the collections of a snapshot of the
// activity's questions (copies taken on the main thread), so it never touches what the main
// thread edits. Cancelling is a flag it checks between questions; its results are then dropped.
class StandardsWorker : public QThread
{
    Q_OBJECT

public:
    StandardsWorker(std::vector<std::unique_ptr<TGXMLElement>> questionElements, QList<quint32> questionIDs,
        bool standards, bool categories, QObject *parent = nullptr);
    ~StandardsWorker() override;

    void cancel() { m_cancelled = true; }
    bool isCancelled() const { return m_cancelled; }
    bool readsStandards() const { return m_readsStandards; }
    bool readsCategories() const { return m_readsCategories; }
    // Valid once finished.
    const std::vector<std::shared_ptr<TGQuestionStandardsCollection>> &standards() const { return m_standards; }
    const std::vector<std::shared_ptr<TGQuestionCategoriesCollection>> &categories() const { return m_categories; }

protected:
    void run() override;

private:
    std::vector<std::unique_ptr<TGXMLElement>> m_questionElements;
    QList<quint32> m_questionIDs;
    bool m_readsStandards = true;
    bool m_readsCategories = true;
    std::atomic_bool m_cancelled = false;
    std::vector<std::shared_ptr<TGQuestionStandardsCollection>> m_standards;
    std::vector<std::shared_ptr<TGQuestionCategoriesCollection>> m_categories;
};
