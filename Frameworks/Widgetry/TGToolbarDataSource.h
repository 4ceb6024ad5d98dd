#pragma once

#include <QString>
#include <QStringList>

class QObject;
class TGToolbarItem;

// What a toolbar controller asks of each part of its toolbar: the identifiers of its items in
// order (TGToolbarSeparatorItemIdentifier for a separator), the item of an identifier, and what
// happens when one of its items is used. A data source belongs to the controller it was added to.
class TGToolbarDataSource
{
public:
    virtual ~TGToolbarDataSource() = default;

    virtual QStringList toolbarItemIdentifiers() const = 0;
    // The data source keeps the item and hands out the same one each time; nullptr for an
    // identifier it does not know.
    virtual TGToolbarItem *toolbarItemForItemIdentifier(const QString &itemIdentifier) = 0;
    // Sent with the item (or the control of a view item) that was used.
    virtual void performToolbarItemAction(QObject *sender) = 0;
};
