/*
 * Builds check-box lists over record models and reads or sets their ticks in bulk. A proxy
 * translates between the view's check state and the number 1 or 0 that a record keeps under
 * StateRole, so a click in the list and the bulk functions change the same value in the source
 * model. A separate helper puts an element into a document in place of an older one of the same
 * name.
 */
#include "Draftboard/styles/RecordCheckList.h"

#include "Draftboard/styles/CategoryController.h"
#include "Toolbelt/TGXMLElement.h"

#include <QIdentityProxyModel>
#include <QListView>

#include <algorithm>

namespace {

constexpr int StateRole = CategoryController::CategoryStateRole;
const QString AllValue = QStringLiteral("All");

// Shows a list of records as check boxes: a record's "state" is the item's check state.
class RecordCheckBoxModel : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // A record without a state reads as 0 and so shows unticked.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::CheckStateRole)
            return QIdentityProxyModel::data(index, StateRole).toInt() == 1 ? Qt::Checked : Qt::Unchecked;
        return QIdentityProxyModel::data(index, role);
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role != Qt::CheckStateRole)
            return false;
        // Only a full check is stored as 1; a partial check becomes 0.
        return QIdentityProxyModel::setData(index, value.toInt() == Qt::Checked ? 1 : 0, StateRole);
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // The editable flag is removed because the source's items may allow text edits; the check
        // box needs only the checkable flag.
        return (QIdentityProxyModel::flags(index) | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable;
    }
};

} // namespace

namespace RecordCheckList {

QListView *newCheckBoxList(QAbstractItemModel *records, QWidget *parent, const QString &name)
{
    auto *list = new QListView(parent);
    list->setObjectName(name);
    // The proxy belongs to the list and goes with it, while the records stay with the caller and
    // must outlive their use here.
    auto *proxy = new RecordCheckBoxModel(list);
    proxy->setSourceModel(records);
    list->setModel(proxy);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    return list;
}

// True for an empty model, as no row speaks against it.
bool everyRecordTicked(const QAbstractItemModel *records)
{
    for (int row = 0; row < records->rowCount(); ++row) {
        if (records->data(records->index(row, 0), StateRole).toInt() != 1)
            return false;
    }
    return true;
}

void tickListedRecords(QAbstractItemModel *records, const QStringList &listed)
{
    const bool all = std::any_of(listed.cbegin(), listed.cend(),
        [](const QString &value) { return value.compare(AllValue, Qt::CaseInsensitive) == 0; });
    for (int row = 0; row < records->rowCount(); ++row) {
        const QModelIndex index = records->index(row, 0);
        // Apart from "All", names must match exactly: listing "maths" does not tick Maths. Rows
        // not listed are set to 0, which clears earlier ticks.
        const bool ticked = all || listed.contains(records->data(index, Qt::DisplayRole).toString());
        records->setData(index, ticked ? 1 : 0, StateRole);
    }
}

void tickAllRecords(QAbstractItemModel *records, bool ticked)
{
    for (int row = 0; row < records->rowCount(); ++row)
        records->setData(records->index(row, 0), ticked ? 1 : 0, StateRole);
}

void replaceOrAppendChild(TGXMLElement *root, std::unique_ptr<TGXMLElement> element)
{
    if (TGXMLElement *old = root->firstChildElementNamedRecursiveSearch(element->name(), false)) {
        // The position is read before the old child is taken out, as it cannot be found
        // afterwards. Replacing B in A, B, C takes index 1, leaves A, C and inserts at 1, so the
        // order of the siblings is kept.
        const int index = root->indexOfChild(old);
        root->takeChild(old);
        root->insertChild(std::move(element), index);
    } else {
        root->appendChild(std::move(element));
    }
}

} // namespace RecordCheckList
