/*
 * Gives a widget window behaviour both as a top-level window and embedded in another widget, with
 * a content view that fills it. m_parentWindow decides the mode: while it is set, window flags are
 * left alone and frame() adds the origins of the enclosing key windows. Parent and child key
 * windows know each other, so attaching, detaching and destruction must update both sides.
 */
#include "Widgetry/TGKeyWindow.h"

#include "Widgetry/TGView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPalette>
#include <QResizeEvent>

#include <algorithm>

TGKeyWindow::TGKeyWindow(const QRectF &contentRect, unsigned styleMask)
    : QWidget(nullptr)
    , m_styleMask(styleMask)
{
    // Inside a constructor this reaches only this class's topLevelWindowFlags; a subclass with
    // other flags must apply them itself.
    applyTopLevelWindowFlags();
    setGeometry(contentRect.toRect());
    setContentView(new QWidget);
}

TGKeyWindow::~TGKeyWindow()
{
    // Child windows go with this one, as Qt children do; they must not reach back into it.
    for (const auto &child : std::as_const(m_childWindows)) {
        if (child)
            child->m_parentWindow = nullptr;
    }
    // A parent destroyed first has already cleared m_parentWindow, so only a living parent is
    // touched.
    if (auto *parent = qobject_cast<TGKeyWindow *>(m_parentWindow.data()))
        parent->m_childWindows.removeAll(QPointer<TGKeyWindow>(this));
}

Qt::WindowFlags TGKeyWindow::topLevelWindowFlags() const
{
    Qt::WindowFlags flags = Qt::Window;
    // The texture bit is masked out first, so a borderless window with texture still counts as
    // borderless.
    if ((m_styleMask & ~unsigned(TexturedBackgroundWindowMask)) == BorderlessWindowMask)
        flags |= Qt::FramelessWindowHint;
    if (!m_hasShadow)
        flags |= Qt::NoDropShadowWindowHint;
    if (m_level > 0)
        flags |= Qt::WindowStaysOnTopHint;
    return flags;
}

void TGKeyWindow::applyTopLevelWindowFlags()
{
    // An embedded window must stay a plain widget. Level and shadow changes made meanwhile are not
    // lost, as detaching computes the flags afresh.
    if (m_parentWindow)
        return;
    const bool wasVisible = isVisible();
    const QRect keep = geometry();
    setWindowFlags(topLevelWindowFlags());
    setGeometry(keep);
    // Changing the flags hides a window; give it back to the user as it was.
    if (wasVisible)
        show();
}

QRectF TGKeyWindow::frame() const
{
    QRectF rect(geometry());
    // With the parent's frame at (100, 50) and this geometry at (10, 20), the frame starts at
    // (110, 70). The call recurses through nested key windows; a parent of another class adds
    // nothing.
    if (auto *parent = qobject_cast<TGKeyWindow *>(m_parentWindow.data()))
        rect.translate(parent->frame().topLeft());
    return rect;
}

void TGKeyWindow::setFrameDisplay(const QRectF &frame, bool display)
{
    QRectF local = frame;
    // The reverse of frame(): (110, 70) under a parent at (100, 50) becomes (10, 20).
    if (auto *parent = qobject_cast<TGKeyWindow *>(m_parentWindow.data()))
        local.translate(-parent->frame().topLeft());
    setGeometry(local.toRect());
    // A hidden window hears of its new size only when shown; the content view follows now.
    if (m_contentView)
        m_contentView->setGeometry(rect());
    if (display)
        update();
}

void TGKeyWindow::setFrameOrigin(const QPointF &origin)
{
    setFrameDisplay(QRectF(origin, frame().size()), false);
}

void TGKeyWindow::setContentView(QWidget *view)
{
    // Without this return, setting the same view again would delete it below.
    if (view == m_contentView)
        return;
    QWidget *previous = m_contentView;
    m_contentView = view;
    if (view) {
        view->setParent(this);
        view->setGeometry(rect());
        view->show();
        // Child windows stay above the content.
        for (const auto &child : std::as_const(m_childWindows)) {
            if (child)
                child->raise();
        }
    }
    // Deleted last, when m_contentView already names the new view. The window owns its content, so
    // callers must not keep the old pointer.
    delete previous;
}

QList<TGKeyWindow *> TGKeyWindow::childWindows() const
{
    QList<TGKeyWindow *> windows;
    for (const auto &child : m_childWindows) {
        if (child)
            windows.append(child.data());
    }
    return windows;
}

void TGKeyWindow::addChildWindowOrdered(TGKeyWindow *child, WindowOrderingMode ordered)
{
    if (child && child != this)
        child->setParentWindowOrdered(this, ordered);
}

void TGKeyWindow::removeChildWindow(TGKeyWindow *child)
{
    if (child && child->m_parentWindow == this)
        child->detachFromParentWindow();
}

void TGKeyWindow::setParentWindowOrdered(QWidget *parentWindow, WindowOrderingMode ordered)
{
    // Refusing a descendant as parent prevents a cycle, in which frame() would recurse without
    // end.
    if (!parentWindow || parentWindow == this || isAncestorOf(parentWindow))
        return;
    if (m_parentWindow)
        detachFromParentWindow();
    // The frame keeps its numbers in the new space.
    const QRectF keep = frame();
    // setParent hides a widget, so the state is read before it and applied at the end. isHidden
    // looks at this widget's own state, not at whether its parent is on screen.
    const bool wasHidden = isHidden();
    // Set before setFrameDisplay, which needs the new parent to turn the frame into local
    // coordinates.
    m_parentWindow = parentWindow;
    setParent(parentWindow, Qt::Widget);
    if (auto *parent = qobject_cast<TGKeyWindow *>(parentWindow))
        parent->m_childWindows.append(QPointer<TGKeyWindow>(this));
    setFrameDisplay(keep, false);
    if (ordered == WindowBelow)
        lower();
    else
        raise();
    setVisible(!wasHidden);
}

void TGKeyWindow::detachFromParentWindow()
{
    if (!m_parentWindow)
        return;
    // Taken while the parent is still known; afterwards frame() would return only the local
    // position.
    const QRectF keep = frame();
    if (auto *parent = qobject_cast<TGKeyWindow *>(m_parentWindow.data()))
        parent->m_childWindows.removeAll(QPointer<TGKeyWindow>(this));
    // The window left behind must not remember a focus inside this one: it would still point at
    // it once this window is gone, and activating that window would reach a deleted view.
    if (QWidget *focus = window()->focusWidget(); focus && (focus == this || isAncestorOf(focus)))
        focus->clearFocus();
    m_parentWindow = nullptr;
    setParent(nullptr, topLevelWindowFlags());
    setGeometry(keep.toRect());
    // A detached window stays off screen until someone shows it, for example with orderFront.
    hide();
}

void TGKeyWindow::resetCursorRects()
{
    // The search is recursive, so views inside embedded child windows are reset too.
    for (TGView *view : findChildren<TGView *>())
        view->resetCursorRects();
}

void TGKeyWindow::orderFront()
{
    show();
    raise();
}

void TGKeyWindow::orderOut()
{
    hide();
}

void TGKeyWindow::makeKeyWindow()
{
    if (!canBecomeKeyWindow())
        return;
    // An embedded window cannot be activated by itself; the focus set below is what makes it key.
    if (isWindow())
        activateWindow();
    QWidget *target = m_contentView ? m_contentView : this;
    target->setFocus(Qt::OtherFocusReason);
}

void TGKeyWindow::makeKeyAndOrderFront()
{
    // Shown first, because a hidden widget does not take the focus right away.
    orderFront();
    makeKeyWindow();
}

bool TGKeyWindow::isKeyWindow() const
{
    // Key status follows the keyboard focus, not activation. With no focused widget in the
    // application, no window is key.
    const QWidget *focus = QApplication::focusWidget();
    if (!focus || !(focus == this || isAncestorOf(focus)))
        return false;
    // Focus inside one of the child windows makes that one key, not this one.
    for (const auto &child : m_childWindows) {
        if (child && (focus == child || child->isAncestorOf(focus)))
            return false;
    }
    return true;
}

void TGKeyWindow::setLevel(int level)
{
    if (level == m_level)
        return;
    m_level = level;
    applyTopLevelWindowFlags();
}

void TGKeyWindow::setHasShadow(bool hasShadow)
{
    if (hasShadow == m_hasShadow)
        return;
    m_hasShadow = hasShadow;
    applyTopLevelWindowFlags();
}

void TGKeyWindow::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    // An invalid or fully transparent colour switches the filling off and leaves the palette as it
    // was.
    const bool paints = color.isValid() && color.alpha() > 0;
    if (paints) {
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, color);
        setPalette(palette);
    }
    setAutoFillBackground(paints);
}

void TGKeyWindow::setAlphaValue(qreal alphaValue)
{
    m_alphaValue = std::clamp(alphaValue, 0.0, 1.0);
    // Only a window of its own can be translucent as a whole.
    if (isWindow())
        setWindowOpacity(m_alphaValue);
}

void TGKeyWindow::setOpaque(bool opaque)
{
    m_opaque = opaque;
    setAttribute(Qt::WA_TranslucentBackground, !opaque);
}

void TGKeyWindow::closeEvent(QCloseEvent *event)
{
    // Sent before the base class handles the event, so listeners still find the window open.
    Q_EMIT windowWillClose();
    QWidget::closeEvent(event);
}

void TGKeyWindow::resizeEvent(QResizeEvent *event)
{
    // The content is resized before windowDidResize goes out, so listeners can rely on its new
    // size.
    if (m_contentView)
        m_contentView->setGeometry(rect());
    QWidget::resizeEvent(event);
    Q_EMIT windowDidResize();
}
