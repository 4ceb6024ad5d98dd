/*
 * Joins two tool buttons into one control: an image part that acts and a narrow arrow part that
 * opens a menu. The outer widget owns the menu, while the arrow part only refers to it and tracks
 * the selected item. Choices by the user and by code both end in selectItem(), which keeps the
 * check mark and the selected tag in step.
 */
#include "Widgetry/TGPopUpButton.h"

#include "Widgetry/TGMenuItemExtensions.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QSize>

#include <algorithm>

namespace {

// The arrow part's width; the image part takes the rest of the frame.
constexpr int kArrowWidth = 10;

} // namespace

TGPopUpMenuButton::TGPopUpMenuButton(QWidget *parent)
    : QToolButton(parent)
{
    setAutoRaise(true);
    setArrowType(Qt::DownArrow);
    setPopupMode(QToolButton::InstantPopup);
    setFocusPolicy(Qt::NoFocus);
    // The arrow is the whole face; the style's extra menu indicator would only crowd it.
    setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
}

void TGPopUpMenuButton::setPopUpMenu(QMenu *menu)
{
    // The menu belongs to someone else and may live on, so its connection is cut here. This also
    // keeps setting the same menu twice from connecting it twice.
    if (m_menu)
        disconnect(m_menu, nullptr, this, nullptr);
    m_menu = menu;
    m_selectedItem = nullptr;
    setMenu(menu);
    if (menu)
        connect(menu, &QMenu::triggered, this, &TGPopUpMenuButton::selectItem);
}

bool TGPopUpMenuButton::selectItemWithTag(int tag)
{
    QAction *item = Widgetry::itemWithTag(m_menu, tag);
    if (!item || item->isSeparator())
        return false;
    selectItem(item);
    return true;
}

void TGPopUpMenuButton::selectItem(QAction *item)
{
    // QMenu also reports triggers from its submenus. Those items are not among this menu's own
    // actions, so they leave the selection alone.
    if (!item || !m_menu || !m_menu->actions().contains(item) || item->isSeparator() || item->menu())
        return;
    if (m_selectedItem && m_selectedItem != item)
        m_selectedItem->setChecked(false);
    m_selectedItem = item;
    item->setCheckable(true);
    // Clicking an item that is already checkable and checked toggles it off before this runs, so
    // choosing the same item again needs its check mark put back.
    item->setChecked(true);
}

int TGPopUpMenuButton::selectedTag() const
{
    // A selected item without a tag gives 0, which differs from the -1 for no selection.
    return m_selectedItem ? Widgetry::tag(m_selectedItem) : -1;
}

int TGPopUpMenuButton::indexOfSelectedItem() const
{
    // Separators count in this index. An item since taken out of the menu also gives -1.
    return m_selectedItem && m_menu ? int(m_menu->actions().indexOf(m_selectedItem)) : -1;
}

TGPopUpButton::TGPopUpButton(const QRect &frame, int proportionateButtonSize, QWidget *parent)
    : QWidget(parent)
    , m_proportionateButtonSize(proportionateButtonSize)
{
    setGeometry(frame);
    setFixedSize(frame.size());
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_button = new QToolButton(this);
    m_button->setAutoRaise(true);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setIconSize(QSize(proportionateButtonSize, proportionateButtonSize));
    // The two widths add up to the frame: 42 gives 32 for the image and 10 for the arrow, while 6
    // gives 0 and 6.
    m_button->setFixedSize(std::max(frame.width() - kArrowWidth, 0), frame.height());
    m_popUpButton = new TGPopUpMenuButton(this);
    m_popUpButton->setFixedSize(std::min(kArrowWidth, frame.width()), frame.height());
    layout->addWidget(m_button);
    layout->addWidget(m_popUpButton);
    connect(m_button, &QToolButton::clicked, this, &TGPopUpButton::buttonWasClicked);
}

TGPopUpButton::~TGPopUpButton()
{
    // The menu goes first, while the arrow that shows it still exists.
    m_popUpButton->setPopUpMenu(nullptr);
}

QIcon TGPopUpButton::image() const
{
    return m_button->icon();
}

void TGPopUpButton::setImage(const QIcon &image)
{
    m_button->setIcon(image);
}

void TGPopUpButton::setMenu(std::unique_ptr<QMenu> menu)
{
    // The arrow part moves to the new menu first, because the assignment below deletes the old
    // one.
    m_popUpButton->setPopUpMenu(menu.get());
    m_menu = std::move(menu);
}

void TGPopUpButton::setAllMenuItemsTargetMenuItemsAction(const TGTargetAction &targetAction)
{
    Widgetry::setAllMenuItemsTargetAction(m_menu.get(), targetAction);
}

void TGPopUpButton::setAllMenuItemsFromIndexToItemTargetItemAction(int index, const TGTargetAction &targetAction)
{
    Widgetry::setMenuItemsFromIndexTargetAction(m_menu.get(), index, targetAction);
}

void TGPopUpButton::buttonWasClicked()
{
    // A valid action wins over the default item. Once a QObject target is destroyed the pair is no
    // longer valid, and clicks fall through to the menu.
    if (m_buttonTargetAction.isValid()) {
        m_buttonTargetAction.perform(this);
        return;
    }
    if (m_defaultItemTag) {
        if (QAction *item = Widgetry::itemWithTag(m_menu.get(), *m_defaultItemTag)) {
            // Triggering the action also makes the menu emit its own triggered signal, so the
            // arrow part selects this item as if the user had picked it.
            item->trigger();
            return;
        }
    }
    if (m_menu && !m_menu->isEmpty())
        m_popUpButton->showMenu();
}
