/*
 * Reads the standards and categories of a set of question elements on a background thread. The
 * constructor takes over the elements, and run() fills the two result lists one after the other
 * under a shared cancel flag. No lock guards those lists, so other threads must wait for the
 * finish.
 */
#include "Archivist/activities/StandardsWorker.h"

#include "Archivist/activities/ActivityStandards.h"
#include "Benchmarks/TGQuestionCategoriesCollection.h"
#include "Benchmarks/TGQuestionStandardsCollection.h"
#include "Toolbelt/TGXMLElement.h"

StandardsWorker::StandardsWorker(std::vector<std::unique_ptr<TGXMLElement>> questionElements,
    QList<quint32> questionIDs, bool standards, bool categories, QObject *parent)
    : QThread(parent)
    , m_questionElements(std::move(questionElements))
    , m_questionIDs(std::move(questionIDs))
    , m_readsStandards(standards)
    , m_readsCategories(categories)
{
    setObjectName(QStringLiteral("standards and categories update"));
}

StandardsWorker::~StandardsWorker()
{
    // Only destroyed once finished (deleteLater after finished); the wait is not on the UI path.
    wait();
}

void StandardsWorker::run()
{
    if (m_readsStandards)
        m_standards = ActivityStandards::standardsForSlideIDs(m_questionElements, m_questionIDs, &m_cancelled);
    // Cancelling during the first read skips this one entirely, and m_standards may then be
    // incomplete.
    if (m_readsCategories && !m_cancelled)
        m_categories = ActivityStandards::categoriesForSlideIDs(m_questionElements, m_questionIDs, &m_cancelled);
}
