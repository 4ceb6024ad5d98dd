#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

class QPushButton;
class QTreeWidget;
class TGQuestionCategoriesCollection;
class TGQuestionStandardsCollection;

// The activities tab's pane of the standards (or categories) linked to the questions in view:
// one row per file with its entries below, gathered over the questions. The user picks entries
// to detach.
class LinkedEntriesPane : public QWidget
{
    Q_OBJECT

public:
    explicit LinkedEntriesPane(const QString &label, QWidget *parent = nullptr);
    ~LinkedEntriesPane() override;

    QString label() const { return m_label; }
    void clear();
    // Read-only panes offer no detaching.
    void makeReadOnly();
    bool isReadOnly() const { return m_readOnly; }
    // The IDs of the selected entries.
    QStringList selectedEntries() const;
    // File name and entry IDs of what the pane shows, in order ("file: id, id").
    QStringList shownEntries() const;
    int loadCount() const { return m_loadCount; }

Q_SIGNALS:
    void didClickDetach();

protected:
    using Entries = QList<QPair<QString, QStringList>>;
    void loadEntries(const Entries &entries);

private:
    QString m_label;
    QTreeWidget *m_list = nullptr;
    QPushButton *m_detach = nullptr;
    bool m_readOnly = false;
    int m_loadCount = 0;
};

class LinkedStandards : public LinkedEntriesPane
{
    Q_OBJECT

public:
    explicit LinkedStandards(QWidget *parent = nullptr);
    void loadActivityStandards(const std::vector<std::shared_ptr<TGQuestionStandardsCollection>> &collections);
    QStringList selectedStandards() const { return selectedEntries(); }
};

class LinkedCategories : public LinkedEntriesPane
{
    Q_OBJECT

public:
    explicit LinkedCategories(QWidget *parent = nullptr);
    void loadActivityCategories(const std::vector<std::shared_ptr<TGQuestionCategoriesCollection>> &collections);
    QStringList selectedCategories() const { return selectedEntries(); }
};
