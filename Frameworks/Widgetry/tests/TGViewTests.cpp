/*
 * Checks how a view translates between widget points and the one-to-one space that its delegates
 * work in. Most cases put an 800 x 600 frame over a 1600 x 1200 slide, so a widget point doubles
 * on its way to the delegate. A recording delegate notes the name and point of what reaches it,
 * and each test sends events and then compares those notes with the expected ones. Delegates are
 * declared before the view or window that uses them, so they are destroyed after it.
 */
#include "Widgetry/TGKeyWindow.h"
#include "Widgetry/TGView.h"

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QSizeF kSlideSize(1600, 1200);

// Records what a view forwards, in one-to-one points.
class RecordingDelegate : public TGViewDrawingDelegate,
                          public TGViewMouseDelegate,
                          public TGViewKeyDelegate,
                          public TGViewDropDelegate,
                          public TGViewContextMenuDelegate,
                          public TGViewToolTipDelegate,
                          public TGViewCursorDelegate
{
public:
    void drawInRectOfView(QPainter *painter, const QRectF &rect, TGView *view) override
    {
        // Only the last drawing is kept, so a second drawing overwrites the rectangle and view of
        // the first.
        drawnRect = rect;
        drawnView = view;
        // The right half of the slide, in slide space.
        painter->fillRect(QRectF(800, 0, 800, 1200), Qt::red);
    }
    void viewDidReceiveMouseDownEventAtPoint(TGView *, QMouseEvent *, const QPointF &point) override
    {
        events.append(QStringLiteral("down"));
        points.append(point);
    }
    void viewDidReceiveMouseDraggedEventAtPoint(TGView *, QMouseEvent *, const QPointF &point) override
    {
        events.append(QStringLiteral("dragged"));
        points.append(point);
    }
    void viewDidReceiveMouseUpEventAtPoint(TGView *, QMouseEvent *, const QPointF &point) override
    {
        events.append(QStringLiteral("up"));
        points.append(point);
    }
    void viewDidReceiveKeyDownEvent(TGView *, QKeyEvent *event) override
    {
        // Keys carry no location, so this adds an event without a point and the two lists stop
        // running in parallel.
        events.append(QStringLiteral("key %1").arg(event->key()));
    }
    bool acceptDropAtPointInView(const QMimeData *pasteboard, const QPointF &point, TGView *) override
    {
        events.append(QStringLiteral("drop"));
        points.append(point);
        // Accepts the thumbnail type alone, so the answer depends on the data and not just on
        // having been asked.
        return pasteboard->hasFormat(QStringLiteral("TGMediaThumbnailPboardType"));
    }
    QMenu *contextMenuForEventAtPointInView(QEvent *, const QPointF &point, TGView *) override
    {
        events.append(QStringLiteral("menu"));
        points.append(point);
        // Without a menu to pop up, the test can check the request and its point alone.
        return nullptr;
    }
    QString viewStringForToolTipPointUserData(
        TGView *, int tag, const QPointF &point, const QVariant &userData) override
    {
        // The tag comes first and then the user data: tag 2 with "b" reads "tooltip 2 b", which
        // shows which rectangle was asked for.
        events.append(QStringLiteral("tooltip %1 %2").arg(tag).arg(userData.toString()));
        points.append(point);
        return QStringLiteral("tip");
    }
    QList<QVariantMap> cursorsWithRectangles() override
    {
        // The rectangle is in slide space; on an 800 x 600 view it covers only the 200 x 200
        // widget points at the origin.
        return { QVariantMap { { TGViewCursorKey, QVariant::fromValue(QCursor(Qt::PointingHandCursor)) },
            { TGViewCursorRectKey, QRectF(0, 0, 400, 400) } } };
    }

    QRectF drawnRect;
    // Kept only to compare addresses; the delegate does not own the view.
    TGView *drawnView = nullptr;
    QStringList events;
    // Clearing events leaves the points in place, so tests that clear in between look at the last
    // point.
    QList<QPointF> points;
};

// Adds the double-click interface to the recorder. The base class stays without it, so the same
// click sequence can be run against a delegate that takes double clicks and one that does not.
class DoubleClickDelegate : public RecordingDelegate, public TGViewDoubleClickDelegate
{
public:
    void viewDidReceiveDoubleClickEventAtPoint(TGView *, QMouseEvent *, const QPointF &point) override
    {
        events.append(QStringLiteral("double"));
        points.append(point);
    }
};

// A move without buttons, as the desktop sends it while tracking.
void hover(QWidget *view, const QPointF &point)
{
    // Both the button and the held buttons are empty; a held button would make this a drag instead
    // of a hover.
    QMouseEvent event(QEvent::MouseMove, point, view->mapToGlobal(point), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &event);
}

// Drop events straight to the view: outside a real drag the application would not pass them on.
void deliver(QWidget *view, QEvent *event)
{
    // QWidget::event is protected but QObject::event is public, so the cast makes the call
    // compile. The function is virtual, so the view's own handler still runs.
    static_cast<QObject *>(view)->event(event);
}

// A view of 800 x 600 showing the slide space, on screen.
std::unique_ptr<TGView> shownHalfSizeView(TGViewDelegate *delegate)
{
    // Half the slide size each way gives a factor of 2. The two registered types are what the drop
    // test relies on.
    auto view = std::make_unique<TGView>(QRectF(0, 0, 800, 600), kSlideSize,
        QStringList { QStringLiteral("TGMediaThumbnailPboardType"), TGColorPboardType });
    view->setDelegate(delegate);
    view->show();
    return view;
}

} // namespace

TEST(TGViewTests, FrameMapsOntoTheOneToOneSize)
{
    // The frame's origin (10, 20) does not enter the conversion: 1600 / 800 = 2, so widget point
    // (400, 300) is slide point (800, 600).
    TGView view(QRectF(10, 20, 800, 600), kSlideSize, {});
    EXPECT_EQ(view.frame(), QRectF(10, 20, 800, 600));
    EXPECT_EQ(view.bounds(), QRectF(0, 0, 1600, 1200));
    EXPECT_EQ(view.convertPointFromWidget(QPointF(400, 300)), QPointF(800, 600));
    EXPECT_EQ(view.convertRectToWidget(QRectF(0, 0, 1600, 1200)), QRectF(0, 0, 800, 600));

    // The scale follows the frame.
    view.setFrame(QRectF(0, 0, 400, 300));
    // The frame is now a quarter of the slide, 1600 / 400 = 4, so (100, 150) becomes (400, 600)
    // while the bounds stay as they were.
    EXPECT_EQ(view.convertPointFromWidget(QPointF(100, 150)), QPointF(400, 600));
    EXPECT_EQ(view.bounds(), QRectF(0, 0, 1600, 1200));

    // New factors change what the frame shows.
    view.setScaleWidthFactorHeightFactor(800, 600);
    // 800 units across a 400 point frame give a factor of 2, so the same widget point now lands on
    // (200, 300).
    EXPECT_EQ(view.convertPointFromWidget(QPointF(100, 150)), QPointF(200, 300));

    // A zero one-to-one size works in the view's own points.
    TGView plain(QRectF(0, 0, 300, 50), QSizeF(0, 0), {});
    EXPECT_EQ(plain.bounds(), QRectF(0, 0, 300, 50));
    EXPECT_EQ(plain.convertPointFromWidget(QPointF(7, 9)), QPointF(7, 9));
    // An empty list of types leaves the view closed to drops.
    EXPECT_FALSE(plain.acceptDrops());
}

TEST(TGViewTests, NewImageDrawsThroughTheDelegateInOneToOneSpace)
{
    RecordingDelegate delegate;
    TGView view(QRectF(0, 0, 400, 300), kSlideSize, {});
    view.setIdentifier(QStringLiteral("content"));
    EXPECT_TRUE(view.newImage().pixelColor(300, 150) == QColor(Qt::transparent)); // no delegate yet

    view.setDelegate(&delegate);
    const QImage image = view.newImage();
    // Stops the test here on a wrong size, since the pixel checks below would otherwise read
    // outside the image.
    ASSERT_EQ(image.size(), QSize(400, 300));
    EXPECT_EQ(delegate.drawnView, &view);
    EXPECT_EQ(delegate.drawnRect, QRectF(0, 0, 1600, 1200));
    // The image is 400 wide for 1600 units, so the red half that starts at 800 begins at pixel
    // 200: x = 300 is red and x = 100 stays transparent.
    EXPECT_EQ(image.pixelColor(300, 150), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(100, 150).alpha(), 0);

    // With no width there is nothing to draw into, so the result is a null image even though a
    // delegate is set.
    TGView empty(QRectF(0, 0, 0, 300), kSlideSize, {});
    empty.setDelegate(&delegate);
    EXPECT_TRUE(empty.newImage().isNull());
}

TEST(TGViewTests, ForwardsMouseAndKeysInOneToOnePoints)
{
    RecordingDelegate delegate;
    auto view = shownHalfSizeView(&delegate);

    // Each point doubles on its way to the delegate: (10, 20) arrives as (20, 40) and (30, 40) as
    // (60, 80).
    QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 20));
    QTest::mouseMove(view.get(), QPoint(30, 40));
    QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 40));
    view->setFocus();
    QTest::keyClick(view.get(), Qt::Key_Escape);

    EXPECT_EQ(
        delegate.events, QStringList({ "down", "dragged", "up", QStringLiteral("key %1").arg(int(Qt::Key_Escape)) }));
    // Four events but three points, because the key adds none. The assertion also guards the
    // indexing below.
    ASSERT_EQ(delegate.points.size(), 3);
    EXPECT_EQ(delegate.points[0], QPointF(20, 40));
    EXPECT_EQ(delegate.points[1], QPointF(60, 80));
    EXPECT_EQ(delegate.points[2], QPointF(60, 80));

    // A move without the button is no drag.
    delegate.events.clear();
    // The button was released above, so this move carries none and must leave the list empty.
    QTest::mouseMove(view.get(), QPoint(50, 50));
    EXPECT_TRUE(delegate.events.isEmpty());
}

TEST(TGViewTests, DoubleClickKeepsPressesAndReleasesPaired)
{
    struct Case
    {
        const char *name;
        bool withDoubleClickDelegate;
        QStringList expected;
    };
    // With the interface, the second press becomes "double" and its release is not reported, so
    // the one "down" has one "up". Without it, the second press counts as another "down" and its
    // release as another "up".
    const Case cases[] = {
        { "double-click delegate", true, { "down", "up", "double" } },
        { "no double-click delegate", false, { "down", "up", "down", "up" } },
    };
    for (const Case &c : cases) {
        // Adds the case's name to a failure message, as both cases run through the same lines.
        SCOPED_TRACE(c.name);
        DoubleClickDelegate withDouble;
        RecordingDelegate plain;
        // Both recorders are used through their common base, so the checks below are the same for
        // either case.
        RecordingDelegate &delegate = c.withDoubleClickDelegate ? static_cast<RecordingDelegate &>(withDouble) : plain;
        auto view = shownHalfSizeView(&delegate);
        // What the desktop sends for a double click: the second press arrives as a double click.
        const QEvent::Type sequence[] = { QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
            QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease };
        for (QEvent::Type type : sequence) {
            // The held buttons describe the state after the event, so a release reports none while
            // a press reports the left one.
            const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent event(
                type, QPointF(5, 5), view->mapToGlobal(QPointF(5, 5)), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(view.get(), &event);
        }
        EXPECT_EQ(delegate.events, c.expected);
        EXPECT_EQ(delegate.points.last(), QPointF(10, 10));
    }
}

TEST(TGViewTests, OffersOnlyRegisteredDropsToTheDelegate)
{
    RecordingDelegate delegate;
    auto view = shownHalfSizeView(&delegate);

    QMimeData media;
    // The content is irrelevant; only the format name decides whether the view passes the drop on.
    media.setData(QStringLiteral("TGMediaThumbnailPboardType"), "x");
    QDropEvent drop(QPointF(100, 50), Qt::CopyAction, &media, Qt::LeftButton, Qt::NoModifier);
    deliver(view.get(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(delegate.events, QStringList { "drop" });
    // The drop at (100, 50) reaches the delegate in slide space, doubled to (200, 100).
    EXPECT_EQ(delegate.points.last(), QPointF(200, 100));

    delegate.events.clear();
    // Plain text is not among the registered types, so the view has to refuse it without asking
    // the delegate. The empty list proves that, as a refusal by the delegate would have left a
    // "drop".
    QMimeData text;
    text.setText(QStringLiteral("plain"));
    QDropEvent refused(QPointF(100, 50), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    deliver(view.get(), &refused);
    EXPECT_FALSE(refused.isAccepted());
    EXPECT_TRUE(delegate.events.isEmpty());

    // The same data must be turned away as soon as the drag enters, not only at the drop.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    deliver(view.get(), &enter);
    EXPECT_FALSE(enter.isAccepted());
}

TEST(TGViewTests, RightClickAsksForTheContextMenu)
{
    RecordingDelegate delegate;
    auto view = shownHalfSizeView(&delegate);
    QTest::mousePress(view.get(), Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
    // The whole list is compared, so a right press must not be reported as an ordinary "down" as
    // well.
    EXPECT_EQ(delegate.events, QStringList { "menu" });
    EXPECT_EQ(delegate.points.last(), QPointF(200, 200));
}

TEST(TGViewTests, ToolTipsComeFromTheOwnerOfTheRectangleUnderThePoint)
{
    RecordingDelegate owner;
    // The view has no delegate here, so the question can only reach the owner named with the
    // rectangle.
    auto view = shownHalfSizeView(nullptr);
    view->addToolTipRectOwnerUserData(QRectF(0, 0, 100, 100), &owner, QStringLiteral("a"));
    // Both rectangles are in slide space and contain the tested point: widget (25, 25) is (50,
    // 50). The returned tag tells which of them answered.
    const int second = view->addToolTipRectOwnerUserData(QRectF(0, 0, 400, 400), &owner, QStringLiteral("b"));

    QHelpEvent help(QEvent::ToolTip, QPoint(25, 25), view->mapToGlobal(QPoint(25, 25)));
    QApplication::sendEvent(view.get(), &help);
    EXPECT_EQ(owner.events, QStringList { QStringLiteral("tooltip %1 b").arg(second) }); // the last one added is on top
    EXPECT_EQ(owner.points.last(), QPointF(50, 50));

    owner.events.clear();
    view->removeAllToolTips();
    // The same event is sent again, so the only difference is that the rectangles are gone.
    QApplication::sendEvent(view.get(), &help);
    EXPECT_TRUE(owner.events.isEmpty());
}

TEST(TGViewTests, CursorImageAndCursorRectangles)
{
    RecordingDelegate delegate;
    auto view = shownHalfSizeView(&delegate);
    QImage pen(24, 24, QImage::Format_ARGB32_Premultiplied);
    pen.fill(Qt::black);
    // The hot spot is in image pixels, and (3, 23) lies on the bottom row of the 24 x 24 image.
    view->setMouseCursorImageWithHotSpotAt(pen, QPointF(3, 23));
    EXPECT_EQ(view->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(view->cursor().hotSpot(), QPoint(3, 23));

    // The delegate's rectangle covers (0, 0, 400, 400) in slide space: (0, 0, 200, 200) here.
    view->resetCursorRects();
    // Widget (100, 100) is slide (200, 200), inside the rectangle. The later (500, 500) is (1000,
    // 1000), outside it, where the image cursor has to come back.
    hover(view.get(), QPointF(100, 100));
    EXPECT_EQ(view->cursor().shape(), Qt::PointingHandCursor);
    hover(view.get(), QPointF(500, 500));
    EXPECT_EQ(view->cursor().shape(), Qt::BitmapCursor);

    // A null image takes the custom cursor away and leaves the arrow.
    view->setMouseCursorImageWithHotSpotAt(QImage(), QPointF());
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
}

TEST(TGViewTests, WindowResetsTheCursorRectanglesOfItsViews)
{
    RecordingDelegate delegate;
    TGKeyWindow window(QRectF(0, 0, 800, 600));
    auto *view = new TGView(QRectF(0, 0, 800, 600), kSlideSize, {});
    view->setDelegate(&delegate);
    window.setContentView(view);
    window.orderFront();
    // Qt sends moves without a button only to widgets that track the mouse, so cursor rectangles
    // need tracking on. The flag is checked by itself because hover() sends its event directly and
    // would arrive without it.
    EXPECT_FALSE(view->hasMouseTracking());
    window.resetCursorRects();
    EXPECT_TRUE(view->hasMouseTracking());
    hover(view, QPointF(10, 10));
    EXPECT_EQ(view->cursor().shape(), Qt::PointingHandCursor);
}
