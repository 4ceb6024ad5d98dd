/*
 * Holds item widgets for subclasses to place, and calls arrangeSubviews when the items, the parent
 * or the parent's size change. Items are kept as guarded pointers, so one deleted elsewhere turns
 * null and gridSubviews leaves it out. Parent resizes arrive through an event filter, which
 * watchHost moves along when the grid gets another parent.
 */
#include "Widgetry/TGGridView.h"

#include <QEvent>
#include <QPainter>

TGGridView::TGGridView(QWidget *parent)
    : QWidget(parent)
{
}

TGGridView::~TGGridView() = default;

void TGGridView::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color.isValid() ? color : QColor(Qt::white);
    update();
}

QList<QWidget *> TGGridView::gridSubviews() const
{
    QList<QWidget *> views;
    for (const auto &view : m_subviews) {
        if (view)
            views << view;
    }
    return views;
}

void TGGridView::setGridSubviews(const QList<QWidget *> &views)
{
    // This schedules the old items for deletion, so the new list must not contain any of them. It
    // also runs arrangeSubviews on an empty grid, which overrides have to cope with.
    resetGrid();
    for (QWidget *view : views) {
        view->setParent(this);
        // setParent hides a widget, so it has to be shown again.
        view->show();
        m_subviews << view;
    }
    arrangeSubviews();
    update();
}

QWidget *TGGridView::subviewAtPoint(const QPointF &point) const
{
    for (QWidget *view : gridSubviews()) {
        if (QRectF(view->geometry()).contains(point))
            return view;
    }
    return nullptr;
}

void TGGridView::resetGrid()
{
    // Copied before the clear, so the grid already counts as empty while the old items are being
    // hidden.
    const QList<QWidget *> views = gridSubviews();
    m_subviews.clear();
    // Deleted later: a view may be in the middle of handling the event that refills the grid.
    for (QWidget *view : views) {
        view->hide();
        view->setParent(nullptr);
        view->deleteLater();
    }
    arrangeSubviews();
}

QWidget *TGGridView::layoutHost() const
{
    QWidget *parent = parentWidget();
    if (!parent)
        return nullptr;
    // Inside a scroll area the grid's parent is the area's viewport, which is what the user sees.
    return parent;
}

void TGGridView::watchHost()
{
    QWidget *host = layoutHost();
    if (host == m_watchedHost)
        return;
    // Only one host may drive the layout; a host that was deleted has turned null and needs no
    // removal.
    if (m_watchedHost)
        m_watchedHost->removeEventFilter(this);
    m_watchedHost = host;
    if (host)
        host->installEventFilter(this);
}

bool TGGridView::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange) {
        watchHost();
        arrangeSubviews();
    }
    return QWidget::event(event);
}

bool TGGridView::eventFilter(QObject *watched, QEvent *event)
{
    // The host's event is passed on, not swallowed, and its geometry is already the new one here.
    if (watched == m_watchedHost && event->type() == QEvent::Resize)
        arrangeSubviews();
    return QWidget::eventFilter(watched, event);
}

void TGGridView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_backgroundColor);
}
