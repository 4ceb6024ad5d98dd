#pragma once

#include <QStringList>

#include <memory>

class QAbstractItemModel;
class QListView;
class QString;
class QWidget;
class TGXMLElement;

// The check-box lists of the style and template inspector pages: records (categories, question
// types) whose "state" (1 ticked, 0 not, under the category records' state role) shows as the
// item's check box, and what ticking them writes into a document.
namespace RecordCheckList {

// The records shown as check boxes, neither editable nor selectable; the list is named for tests.
QListView *newCheckBoxList(QAbstractItemModel *records, QWidget *parent, const QString &name);
bool everyRecordTicked(const QAbstractItemModel *records);
// Ticks the records the document lists; all of them when it lists "All" (any case).
void tickListedRecords(QAbstractItemModel *records, const QStringList &listed);
// Every record takes the state.
void tickAllRecords(QAbstractItemModel *records, bool ticked);
// The element takes the place of the root's child of its name, or is appended when there is none.
void replaceOrAppendChild(TGXMLElement *root, std::unique_ptr<TGXMLElement> element);

} // namespace RecordCheckList
