/*
 * Keeps a toolbar item's view in step with the item: the tool tip and size limits are pushed to
 * the view whenever either side is set, and each push tolerates an absent view.
 */
#include "Widgetry/TGToolbarItem.h"

#include "Widgetry/TGMenuItemExtensions.h"

#include <QWidget>

TGToolbarItem::TGToolbarItem(const QString &itemIdentifier, QObject *parent)
    : QWidgetAction(parent)
    , m_itemIdentifier(itemIdentifier)
{
    setObjectName(itemIdentifier);
    // A view shows the item's tool tip as its own.
    connect(this, &QAction::changed, this, [this] {
        if (m_view)
            m_view->setToolTip(toolTip());
    });
}

TGToolbarItem::~TGToolbarItem() = default;

int TGToolbarItem::tag() const
{
    return Widgetry::tag(this);
}

void TGToolbarItem::setTag(int tag)
{
    Widgetry::setTag(this, tag);
}

void TGToolbarItem::setView(QWidget *view)
{
    m_view = view;
    setDefaultWidget(view);
    if (view)
        view->setToolTip(toolTip());
    applySizesToView();
}

void TGToolbarItem::setMinSize(const QSize &size)
{
    m_minSize = size;
    applySizesToView();
}

void TGToolbarItem::setMaxSize(const QSize &size)
{
    m_maxSize = size;
    applySizesToView();
}

void TGToolbarItem::applySizesToView()
{
    if (!m_view)
        return;
    m_view->setMinimumSize(m_minSize);
    // A maximum of 0 by 0, the default, is not passed on, as it would squash the view to nothing;
    // both sides must be above zero.
    if (m_maxSize.isValid() && !m_maxSize.isEmpty())
        m_view->setMaximumSize(m_maxSize);
}
