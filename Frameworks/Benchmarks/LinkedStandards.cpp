/*
 * Shows the standards or categories linked to a set of questions as a two-level tree, files above
 * their entries. The two subclasses flatten their collections into one Entries list through
 * addEntries, and the base class then rebuilds the tree from it. Detaching is left to the receiver
 * of didClickDetach, which can read the selection from the pane.
 */
#include "Benchmarks/LinkedStandards.h"

#include "Benchmarks/TGQuestionCategoriesCollection.h"
#include "Benchmarks/TGQuestionStandardsCollection.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Merges IDs into the row of the same file, keeping first-seen order: "A" with 1, 2 given "A" with
// 2, 3 becomes "A" with 1, 2, 3.
void addEntries(QList<QPair<QString, QStringList>> &into, const QString &file, const QStringList &ids)
{
    for (auto &[name, known] : into) {
        if (name == file) {
            for (const QString &id : ids) {
                if (!known.contains(id))
                    known << id;
            }
            return;
        }
    }
    // A new file takes its list unchecked, which relies on the collections listing each ID once
    // per file.
    into.append({ file, ids });
}

} // namespace

LinkedEntriesPane::LinkedEntriesPane(const QString &label, QWidget *parent)
    : QWidget(parent)
    , m_label(label)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_list = new QTreeWidget;
    m_list->setHeaderHidden(true);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(m_list);
    m_detach = new QPushButton(QStringLiteral("Detach"));
    layout->addWidget(m_detach, 0, Qt::AlignRight);
    connect(m_detach, &QPushButton::clicked, this, &LinkedEntriesPane::didClickDetach);
}

LinkedEntriesPane::~LinkedEntriesPane() = default;

void LinkedEntriesPane::clear()
{
    m_list->clear();
}

void LinkedEntriesPane::makeReadOnly()
{
    m_readOnly = true;
    m_detach->setEnabled(false);
}

QStringList LinkedEntriesPane::selectedEntries() const
{
    QStringList ids;
    for (const QTreeWidgetItem *item : m_list->selectedItems()) {
        // File rows have no parent and are skipped, so selecting just a file row yields no IDs. An
        // ID selected under two files is returned twice, without its file.
        if (item->parent())
            ids << item->text(0);
    }
    return ids;
}

QStringList LinkedEntriesPane::shownEntries() const
{
    QStringList shown;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *file = m_list->topLevelItem(i);
        QStringList ids;
        for (int j = 0; j < file->childCount(); ++j)
            ids << file->child(j)->text(0);
        shown << file->text(0) + QStringLiteral(": ") + ids.join(QStringLiteral(", "));
    }
    return shown;
}

void LinkedEntriesPane::loadEntries(const Entries &entries)
{
    // Counts every load, even one with no entries; clear does not change it.
    ++m_loadCount;
    m_list->clear();
    for (const auto &[file, ids] : entries) {
        // The tree owns the file items and they own their entries, so the clear above deletes the
        // previous rows.
        auto *fileItem = new QTreeWidgetItem(m_list, { file });
        for (const QString &id : ids)
            new QTreeWidgetItem(fileItem, { id });
    }
    // Items start collapsed, so this has to follow once the rows exist.
    m_list->expandAll();
}

LinkedStandards::LinkedStandards(QWidget *parent)
    : LinkedEntriesPane(QStringLiteral("Standards"), parent)
{
}

void LinkedStandards::loadActivityStandards(
    const std::vector<std::shared_ptr<TGQuestionStandardsCollection>> &collections)
{
    Entries entries;
    // Gathers all collections first, because loadEntries replaces what is shown. The pointers are
    // dereferenced directly, so none may be null.
    for (const auto &collection : collections) {
        for (const auto &[file, ids] : collection->standards())
            addEntries(entries, file, ids);
    }
    loadEntries(entries);
}

LinkedCategories::LinkedCategories(QWidget *parent)
    : LinkedEntriesPane(QStringLiteral("Categories"), parent)
{
}

void LinkedCategories::loadActivityCategories(
    const std::vector<std::shared_ptr<TGQuestionCategoriesCollection>> &collections)
{
    Entries entries;
    for (const auto &collection : collections) {
        for (const auto &[file, categories] : collection->categories()) {
            // Reduces the category objects to their ID strings, the form addEntries and the tree
            // work with.
            QStringList ids;
            for (const TGQuestionCategory &category : categories)
                ids << category.categoryID();
            addEntries(entries, file, ids);
        }
    }
    loadEntries(entries);
}
