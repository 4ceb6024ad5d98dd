#pragma once

#include "Platform/TGNotificationCenter.h"
#include "Widgetry/TGPopUpButton.h"
#include "Widgetry/TGTargetAction.h"
#include "Widgetry/TGToolbarDataSource.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class TGToolbarItem;

inline const QString toolbarPointerToolIdentifier = QStringLiteral("toolbarPointerToolIdentifier");
inline const QString toolbarTextToolIdentifier = QStringLiteral("toolbarTextToolIdentifier");
inline const QString toolbarPensToolIdentifier = QStringLiteral("toolbarPensToolIdentifier");
inline const QString toolbarLinesToolIdentifier = QStringLiteral("toolbarLinesToolIdentifier");
inline const QString toolbarShapesAndSymbolsToolIdentifier = QStringLiteral("toolbarShapesAndSymbolsToolIdentifier");
inline const QString toolbarEquationToolIdentifier = QStringLiteral("toolbarEquationToolIdentifier");
inline const QString toolbarMediaIdentifier = QStringLiteral("toolbarMediaIdentifier");
inline const QString toolbarColorPaletteIdentifier = QStringLiteral("toolbarColorPaletteIdentifier");
inline const QString toolbarDeleteToolIdentifier = QStringLiteral("toolbarDeleteToolIdentifier");

// Posted by each tab of the tool customisation with a freshly built menu of its presets (the
// object is the posting tab). The user info holds the menu under TGCustomizedMenuKey as a
// TGMenuDescription: every set of editing tools builds its own menu from it. Item 0 is
// "Customize...", item 1 a separator, the presets follow.
inline const QString TGCustomizedTextMenuUpdatedNotification
    = QStringLiteral("TGCustomizedTextMenuUpdatedNotification");
inline const QString TGCustomizedPensMenuUpdatedNotification
    = QStringLiteral("TGCustomizedPensMenuUpdatedNotification");
inline const QString TGCustomizedLinesMenuUpdatedNotification
    = QStringLiteral("TGCustomizedLinesMenuUpdatedNotification");
inline const QString TGCustomizedShapesAndSymbolsMenuUpdatedNotification
    = QStringLiteral("TGCustomizedShapesAndSymbolsMenuUpdatedNotification");
inline const QString TGCustomizedMenuKey = QStringLiteral("menu");

// The editing tools of the main window's toolbar: pointer, text, pens, lines, shapes and symbols,
// equation, media, colour palette and delete. Text, pens, lines and shapes are pop-ups whose
// menus are the user's tool presets, installed from the customisation's notifications; media is
// a pop-up with its own two items. Every item, the image part of every pop-up and the media
// items send the client's action with themselves as the sender; tags are the canvas editor's
// tool numbers.
class EditingTools : public QObject, public TGToolbarDataSource
{
    Q_OBJECT

public:
    enum ItemTag : int {
        SelectToolTag = 100,
        TextToolTag = 101,
        PenToolTag = 102,
        LineToolTag = 103,
        ShapesAndSymbolsToolTag = 104,
        EquationToolTag = 105,
        MediaToolTag = 106,
        DeleteToolTag = 109,
        ColorPaletteToolTag = 111,
    };
    // Tags of the media menu's items.
    enum MediaItemTag : int { AddMediaItemTag = 0, AddDynamicObjectItemTag = 1 };

    explicit EditingTools(const TGTargetAction &clientTargetAction);
    ~EditingTools() override;

    static std::unique_ptr<EditingTools> editingToolsWithTargetAction(const TGTargetAction &clientTargetAction)
    {
        return std::make_unique<EditingTools>(clientTargetAction);
    }

    const void *target() const { return m_clientTargetAction.target(); }
    TGPopUpButton *textStylesPopUp() const { return m_textStylesPopUp; }
    TGPopUpButton *pensPopUp() const { return m_pensPopUp; }
    TGPopUpButton *linesPopUp() const { return m_linesPopUp; }
    TGPopUpButton *shapesAndSymbolsPopUp() const { return m_shapesAndSymbolsPopUp; }
    TGPopUpButton *mediaPopUp() const { return m_mediaPopUp; }

    QStringList toolbarItemIdentifiers() const override;
    TGToolbarItem *toolbarItemForItemIdentifier(const QString &itemIdentifier) override;
    void performToolbarItemAction(QObject *sender) override;

    // Install the posted preset menu in its pop-up.
    void updateTextPopUpMenu(const TGNotification &notification);
    void updatePenPopUpMenu(const TGNotification &notification);
    void updateLinePopUpMenu(const TGNotification &notification);
    void updateShapesAndSymbolsPopUpMenu(const TGNotification &notification);
    void addMediaPopUpItems();

private:
    void observe(const QString &name, void (EditingTools::*handler)(const TGNotification &));
    static void installPresetMenu(TGPopUpButton *popUp, const TGNotification &notification);
    TGPopUpButton *adoptToolPopUp(const QPoint &origin, const QString &imageName, int tag);

    TGTargetAction m_clientTargetAction;
    QPointer<TGPopUpButton> m_textStylesPopUp;
    QPointer<TGPopUpButton> m_pensPopUp;
    QPointer<TGPopUpButton> m_linesPopUp;
    QPointer<TGPopUpButton> m_shapesAndSymbolsPopUp;
    QPointer<TGPopUpButton> m_mediaPopUp;
    QHash<QString, TGToolbarItem *> m_items;
    QList<TGNotificationCenter::Token> m_observerTokens;
};
