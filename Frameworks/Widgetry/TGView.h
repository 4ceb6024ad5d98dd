#pragma once

#include <QCursor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTransform>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

class QContextMenuEvent;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QEvent;
class QKeyEvent;
class QMenu;
class QMimeData;
class QMouseEvent;
class QPaintEvent;
class QPainter;
class TGView;

// The common root of a view's delegates. A delegate implements any of the interfaces below;
// setDelegate() records which with dynamic_cast and calls only those. Inherited virtually so
// that a delegate of several interfaces is still one delegate.
class TGViewDelegate
{
public:
    virtual ~TGViewDelegate() = default;
};

// Draws the view. The painter is already in one-to-one space; rect is the area to redraw there.
class TGViewDrawingDelegate : public virtual TGViewDelegate
{
public:
    virtual void drawInRectOfView(QPainter *painter, const QRectF &rect, TGView *view) = 0;
};

// Left-button presses, drags and releases, at points in one-to-one space. The editor also calls
// these itself with no view.
class TGViewMouseDelegate : public virtual TGViewDelegate
{
public:
    virtual void viewDidReceiveMouseDownEventAtPoint(TGView *view, QMouseEvent *event, const QPointF &point) = 0;
    virtual void viewDidReceiveMouseDraggedEventAtPoint(TGView *view, QMouseEvent *event, const QPointF &point) = 0;
    virtual void viewDidReceiveMouseUpEventAtPoint(TGView *view, QMouseEvent *event, const QPointF &point) = 0;
};

class TGViewDoubleClickDelegate : public virtual TGViewDelegate
{
public:
    virtual void viewDidReceiveDoubleClickEventAtPoint(TGView *view, QMouseEvent *event, const QPointF &point) = 0;
};

class TGViewKeyDelegate : public virtual TGViewDelegate
{
public:
    virtual void viewDidReceiveKeyDownEvent(TGView *view, QKeyEvent *event) = 0;
};

// Drops of the registered types; answers whether the drop was taken.
class TGViewDropDelegate : public virtual TGViewDelegate
{
public:
    virtual bool acceptDropAtPointInView(const QMimeData *pasteboard, const QPointF &point, TGView *view) = 0;
};

// The menu for a right click or the context-menu key; the delegate keeps the menu (nullptr: none).
class TGViewContextMenuDelegate : public virtual TGViewDelegate
{
public:
    virtual QMenu *contextMenuForEventAtPointInView(QEvent *event, const QPointF &point, TGView *view) = 0;
};

// Texts of the tool-tip rectangles added with addToolTipRectOwnerUserData().
class TGViewToolTipDelegate : public virtual TGViewDelegate
{
public:
    virtual QString viewStringForToolTipPointUserData(
        TGView *view, int tag, const QPointF &point, const QVariant &userData)
        = 0;
};

// Cursor rectangles: each map holds "cursor" (a QCursor) and "rect" (a QRectF in one-to-one
// space). The view asks again on resetCursorRects().
class TGViewCursorDelegate : public virtual TGViewDelegate
{
public:
    virtual QList<QVariantMap> cursorsWithRectangles() = 0;
};

// Keys of the maps that cursorsWithRectangles() answers.
inline const QString TGViewCursorKey = QStringLiteral("cursor");
inline const QString TGViewCursorRectKey = QStringLiteral("rect");

// Drag types as this desktop names them: file names and URLs arrive as a URI list, colours in
// Qt's colour format, file promises as the X direct-save type.
inline const QString TGFilenamesPboardType = QStringLiteral("text/uri-list");
inline const QString TGColorPboardType = QStringLiteral("application/x-color");
inline const QString TGURLPboardType = QStringLiteral("text/uri-list");
inline const QString TGFilesPromisePboardType = QStringLiteral("XdndDirectSave0");

// A view that maps its frame onto a fixed one-to-one size (the slide space, 1600 x 1200) and
// leaves drawing and input to its delegate, in one-to-one coordinates (origin top left, y down).
// The scale factors are the one-to-one width and height that the frame shows; a zero factor
// leaves that axis unscaled (a view of zero one-to-one size works in its own points). The scale
// follows the frame whenever the view is resized.
class TGView : public QWidget
{
    Q_OBJECT

public:
    TGView(const QRectF &frame, const QSizeF &oneToOneSize, const QStringList &draggedTypes, QWidget *parent = nullptr);
    explicit TGView(QWidget *parent = nullptr);
    ~TGView() override;

    QString identifier() const { return m_identifier; }
    void setIdentifier(const QString &identifier) { m_identifier = identifier; }

    // Not owned. Only the interfaces the delegate implements are called.
    TGViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(TGViewDelegate *delegate);

    // Geometry. The frame is the widget's geometry in its parent; bounds are the one-to-one
    // rectangle it shows (the frame's own size on an unscaled axis).
    QRectF frame() const { return QRectF(geometry()); }
    virtual void setFrame(const QRectF &frame);
    QRectF bounds() const;
    QSizeF oneToOneSize() const { return m_oneToOneSize; }
    qreal widthFactor() const { return m_oneToOneSize.width(); }
    qreal heightFactor() const { return m_oneToOneSize.height(); }
    void setScaleWidthFactorHeightFactor(qreal widthFactor, qreal heightFactor);
    // From one-to-one space to the widget's pixels.
    QTransform transform() const;
    QPointF convertPointFromWidget(const QPointF &widgetPoint) const;
    QRectF convertRectToWidget(const QRectF &rect) const;

    void setNeedsDisplay() { update(); }
    void setNeedsDisplayInRect(const QRectF &rect);

    // Drops are offered to the delegate only for these types.
    QStringList registeredDraggedTypes() const { return m_registeredDraggedTypes; }
    void registerForDraggedTypes(const QStringList &types);

    // The view drawn through drawRect() into a new transparent image of the frame's size; null
    // for an empty frame.
    QImage newImage();

    // The cursor over the view; a null image restores the standard arrow. The hot spot is in the
    // image's pixels from its top left.
    void setMouseCursorImageWithHotSpotAt(const QImage &image, const QPointF &hotSpot);
    // One of the desktop's own cursors (crosshair, closed hand) over the view.
    void setMouseCursor(const QCursor &cursor);
    // Asks the cursor delegate for its rectangles again.
    void resetCursorRects();
    // Tool-tip rectangles in one-to-one space; the owner answers their texts. Answers the tag.
    int addToolTipRectOwnerUserData(const QRectF &rect, TGViewToolTipDelegate *owner, const QVariant &userData);
    void removeAllToolTips();

    // Whether a click into an inactive window acts at once (every click does on this desktop;
    // kept for the views that say so).
    virtual bool acceptsFirstMouse(QMouseEvent *event) const { return false; }

protected:
    // Draws in one-to-one space through the drawing delegate; subclasses draw over it.
    virtual void drawRect(QPainter *painter, const QRectF &rect);

    // The input steps, each forwarding to the delegate; subclasses extend them.
    virtual void mouseDown(QMouseEvent *event);
    virtual void mouseDragged(QMouseEvent *event);
    virtual void mouseUp(QMouseEvent *event);
    virtual void rightMouseDown(QMouseEvent *event);
    virtual void mouseDoubleClicked(QMouseEvent *event);
    virtual void keyDown(QKeyEvent *event);

    // The event's position in one-to-one space.
    QPointF locationOfEvent(const QMouseEvent *event) const;

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct ToolTipRect
    {
        int tag;
        QRectF rect;
        TGViewToolTipDelegate *owner;
        QVariant userData;
    };

    bool offersRegisteredType(const QMimeData *mimeData) const;
    void showContextMenu(QEvent *event, const QPointF &point, const QPoint &globalPosition);
    void updateCursorForPoint(const QPointF &point);

    QString m_identifier;
    TGViewDelegate *m_delegate = nullptr;
    TGViewDrawingDelegate *m_drawingDelegate = nullptr;
    TGViewMouseDelegate *m_mouseDelegate = nullptr;
    TGViewDoubleClickDelegate *m_doubleClickDelegate = nullptr;
    TGViewKeyDelegate *m_keyDelegate = nullptr;
    TGViewDropDelegate *m_dropDelegate = nullptr;
    TGViewContextMenuDelegate *m_contextMenuDelegate = nullptr;
    TGViewCursorDelegate *m_cursorDelegate = nullptr;
    QSizeF m_oneToOneSize { 0, 0 };
    QStringList m_registeredDraggedTypes;
    QCursor m_mouseCursor;
    QList<QVariantMap> m_cursorRects;
    QList<ToolTipRect> m_toolTipRects;
    int m_nextToolTipTag = 1;
    bool m_swallowNextRelease = false;
    bool m_leftButtonDown = false;
};
