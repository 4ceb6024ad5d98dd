#pragma once

#include "Widgetry/TGTargetAction.h"

#include <QFont>
#include <QIcon>
#include <QList>
#include <QMetaType>
#include <QString>

#include <memory>
#include <optional>

class QMenu;

// A menu as a value: its items with their titles, tags, images, tool tips and targets. A menu
// that is handed to several receivers (a notification's user info) travels in this form, and
// each receiver builds a QMenu of its own from it, since a QMenu belongs to one owner.
struct TGMenuDescription
{
    struct Item
    {
        QString title;
        int tag = 0;
        QIcon image;
        QString toolTip;
        // The title's own font (a text preset shows in its family); none: the menu's.
        std::optional<QFont> font;
        bool isSeparator = false;
        bool isEnabled = true;
        TGTargetAction targetAction;
    };

    static Item separatorItem(int tag = 0);

    QString title;
    QList<Item> items;

    // A new menu with the items in order, each tagged and calling its target and action.
    std::unique_ptr<QMenu> newMenu() const;
};

Q_DECLARE_METATYPE(TGMenuDescription)
