#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QWidget>

class QCloseEvent;
class QMoveEvent;
class QResizeEvent;

// A window that can become key even when it has no border. It also stands for the platform's
// child windows: a window added to another window, or attached to any widget, becomes a child
// widget of it and moves with it. Frames are in one space for a whole stack of windows: a
// window attached to a host widget has its frame in the host's coordinates, a top-level window
// in screen coordinates, and a child window in the same space as the window it was added to
// (not relative to it). All coordinates grow downwards.
class TGKeyWindow : public QWidget
{
    Q_OBJECT

public:
    // Style masks as callers pass them; any bit but the texture one gives a titled window.
    enum StyleMask : unsigned {
        BorderlessWindowMask = 0,
        TitledWindowMask = 1 << 0,
        ClosableWindowMask = 1 << 1,
        MiniaturizableWindowMask = 1 << 2,
        ResizableWindowMask = 1 << 3,
        TexturedBackgroundWindowMask = 1 << 8,
    };

    enum WindowOrderingMode { WindowBelow = -1, WindowOut = 0, WindowAbove = 1 };

    // A new top-level window, hidden, with an empty content view. The backing and deferral of
    // the platform's windows have no counterpart here.
    explicit TGKeyWindow(const QRectF &contentRect = QRectF(), unsigned styleMask = BorderlessWindowMask);
    ~TGKeyWindow() override;

    virtual bool canBecomeKeyWindow() const { return true; }
    unsigned styleMask() const { return m_styleMask; }

    // Geometry in the stack's space (see above). The content rectangle is the frame.
    QRectF frame() const;
    void setFrameDisplay(const QRectF &frame, bool display);
    void setFrameOrigin(const QPointF &origin);

    // The content view fills the window and follows its size. The window takes it (and drops
    // the previous one).
    QWidget *contentView() const { return m_contentView; }
    void setContentView(QWidget *view);

    // Child windows, in the order they were added (the last one on top).
    QList<TGKeyWindow *> childWindows() const;
    void addChildWindowOrdered(TGKeyWindow *child, WindowOrderingMode ordered);
    void removeChildWindow(TGKeyWindow *child);
    // The window or widget this window is attached to; nullptr for a top-level window.
    QWidget *parentWindow() const { return m_parentWindow; }
    // Attaches this window as a child of any widget (a TGKeyWindow keeps it in its child list).
    void setParentWindowOrdered(QWidget *parentWindow, WindowOrderingMode ordered);
    // Back to a hidden top-level window with the same frame numbers.
    void detachFromParentWindow();

    // Every view in the window asks its delegate for its cursor rectangles again.
    void resetCursorRects();

    // Ordering and key state.
    void orderFront();
    void orderOut();
    void makeKeyWindow();
    void makeKeyAndOrderFront();
    bool isKeyWindow() const;

    // Levels of the platform: 0 is normal; a top-level window above 0 stays on top.
    int level() const { return m_level; }
    void setLevel(int level);

    // Appearance.
    bool hasShadow() const { return m_hasShadow; }
    void setHasShadow(bool hasShadow);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color); // transparent or invalid: nothing painted
    qreal alphaValue() const { return m_alphaValue; }
    void setAlphaValue(qreal alphaValue);
    bool isOpaque() const { return m_opaque; }
    void setOpaque(bool opaque);
    // A window released when closed deletes itself on close; the default keeps it.
    bool isReleasedWhenClosed() const { return testAttribute(Qt::WA_DeleteOnClose); }
    void setReleasedWhenClosed(bool released) { setAttribute(Qt::WA_DeleteOnClose, released); }

Q_SIGNALS:
    void windowWillClose();
    void windowDidResize();

protected:
    // The window flags this window has when it stands alone.
    virtual Qt::WindowFlags topLevelWindowFlags() const;
    void applyTopLevelWindowFlags();

    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    unsigned m_styleMask = BorderlessWindowMask;
    QWidget *m_contentView = nullptr;
    QList<QPointer<TGKeyWindow>> m_childWindows;
    QPointer<QWidget> m_parentWindow;
    int m_level = 0;
    bool m_hasShadow = true;
    QColor m_backgroundColor;
    qreal m_alphaValue = 1.0;
    bool m_opaque = true;
};
