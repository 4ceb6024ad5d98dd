/*
 * Checks key windows and panels: their flags, content view, parent and child windows, focus,
 * closing and level. Attached windows are embedded in their parent widget, yet report frames in
 * the coordinates of the outermost host, so the tests compare frame() with geometry() to keep the
 * two systems apart. Ownership matters throughout: QPointer guards show when a view or window is
 * really destroyed, and a detached window has to be deleted by its holder.
 */
#include "Widgetry/TGKeyPanel.h"
#include "Widgetry/TGKeyWindow.h"

#include <QPointer>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

TEST(TGKeyWindowTests, NewWindowIsHiddenBorderlessAndCanBecomeKey)
{
    TGKeyWindow window(QRectF(10, 20, 300, 200));
    EXPECT_TRUE(window.isHidden());
    EXPECT_TRUE(window.canBecomeKeyWindow());
    // With no style mask given the window has no frame; a title mask, as in the second window,
    // brings the frame back.
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window.frame(), QRectF(10, 20, 300, 200));
    ASSERT_NE(window.contentView(), nullptr);
    EXPECT_EQ(window.contentView()->geometry(), QRect(0, 0, 300, 200));

    TGKeyWindow titled(QRectF(0, 0, 10, 10), TGKeyWindow::TitledWindowMask | TGKeyWindow::ClosableWindowMask);
    EXPECT_FALSE(titled.windowFlags() & Qt::FramelessWindowHint);
}

TEST(TGKeyWindowTests, ContentViewFillsTheWindowAndIsReplaced)
{
    TGKeyWindow window(QRectF(0, 0, 300, 200));
    // QPointer turns null when its object is destroyed, so the check after the replacement proves
    // deletion and not just removal from the window.
    QPointer<QWidget> first = window.contentView();
    auto *view = new QWidget;
    window.setContentView(view);
    EXPECT_TRUE(first.isNull()); // the old one is dropped
    EXPECT_EQ(view->parentWidget(), &window);
    window.setFrameDisplay(QRectF(0, 0, 500, 400), true);
    EXPECT_EQ(view->geometry(), QRect(0, 0, 500, 400));
}

TEST(TGKeyWindowTests, ChildWindowsShareTheParentsSpaceAndMoveWithIt)
{
    QWidget host;
    host.resize(1200, 900);
    // The host is declared first and therefore outlives the base. Deleting the base early is fine,
    // since a QObject leaves its parent's child list when destroyed.
    auto base = std::make_unique<TGKeyWindow>(QRectF(100, 50, 800, 600));
    base->setParentWindowOrdered(&host, TGKeyWindow::WindowAbove);
    EXPECT_EQ(base->parentWindow(), &host);
    EXPECT_EQ(base->frame(), QRectF(100, 50, 800, 600)); // in the host's coordinates
    EXPECT_TRUE(base->isHidden());

    auto *content = new TGKeyWindow(QRectF(100, 50, 800, 600));
    base->addChildWindowOrdered(content, TGKeyWindow::WindowAbove);
    EXPECT_EQ(base->childWindows(), QList<TGKeyWindow *> { content });
    EXPECT_EQ(content->frame(), QRectF(100, 50, 800, 600));
    // The frame is in host coordinates and the geometry is relative to the base: 100 - 100 = 0 and
    // 50 - 50 = 0.
    EXPECT_EQ(content->geometry(), QRect(0, 0, 800, 600));

    content->setFrameDisplay(QRectF(500, 350, 400, 300), true);
    // Against the base's origin of (100, 50) this gives 500 - 100 = 400 and 350 - 50 = 300.
    EXPECT_EQ(content->geometry(), QRect(400, 300, 400, 300));
    base->setFrameOrigin(QPointF(0, 0));
    // Moving the base leaves the child's geometry at (400, 300). With the base now at (0, 0), the
    // frame becomes equal to it.
    EXPECT_EQ(content->frame(), QRectF(400, 300, 400, 300));

    // Shown with the base, hidden with it.
    host.show();
    base->orderFront();
    content->orderFront();
    // A Qt child widget counts as visible only when all its ancestors are shown, hence the host
    // and the base come first.
    EXPECT_TRUE(content->isVisible());
    base->orderOut();
    EXPECT_FALSE(content->isVisible());

    base->removeChildWindow(content);
    EXPECT_TRUE(base->childWindows().isEmpty());
    EXPECT_EQ(content->parentWindow(), nullptr);
    EXPECT_TRUE(content->isWindow());
    // Detaching keeps the last frame, although the window is now top-level and has no parent to
    // delete it.
    EXPECT_EQ(content->frame(), QRectF(400, 300, 400, 300));
    delete content;

    // A base deleted with child windows takes them along.
    QPointer<TGKeyWindow> child = new TGKeyWindow(QRectF(0, 0, 10, 10));
    base->addChildWindowOrdered(child, TGKeyWindow::WindowAbove);
    base.reset();
    EXPECT_TRUE(child.isNull());
}

TEST(TGKeyWindowTests, ADetachedWindowTakesItsFocusAlong)
{
    // A view of an attached window takes the focus; once the window is detached and deleted, the
    // host must not point at that view any more (activating the host would reach it).
    QWidget host;
    host.resize(400, 300);
    host.show();
    auto *window = new TGKeyWindow(QRectF(0, 0, 200, 100));
    window->setParentWindowOrdered(&host, TGKeyWindow::WindowAbove);
    window->contentView()->setFocusPolicy(Qt::StrongFocus);
    window->makeKeyAndOrderFront();
    // An assertion, because the final check would prove nothing if the host had never pointed at
    // this view.
    ASSERT_EQ(host.focusWidget(), window->contentView());
    window->detachFromParentWindow();
    delete window;
    EXPECT_EQ(host.focusWidget(), nullptr);
}

TEST(TGKeyWindowTests, ClosingSignalsAndKeepsTheWindowUnlessReleasedWhenClosed)
{
    auto *window = new TGKeyWindow(QRectF(0, 0, 50, 50));
    QPointer<TGKeyWindow> guard = window;
    QSignalSpy willClose(window, &TGKeyWindow::windowWillClose);
    window->orderFront();
    window->close();
    EXPECT_EQ(willClose.count(), 1);
    // By default closing announces itself once and hides the window, but the object stays usable
    // and can be ordered front again.
    EXPECT_FALSE(guard.isNull());

    window->setReleasedWhenClosed(true);
    window->orderFront();
    window->close();
    // No event loop runs in the test, so posted deferred deletions have to be delivered by hand
    // before the guard is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

TEST(TGKeyWindowTests, LevelAndPanelFlags)
{
    TGKeyWindow window(QRectF(0, 0, 50, 50));
    window.setLevel(3);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    window.setLevel(0);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowStaysOnTopHint);

    TGKeyPanel panel(QRectF(0, 0, 200, 50), TGKeyWindow::TexturedBackgroundWindowMask);
    // The type is compared as a whole value because Qt::Tool shares bits with other window types;
    // testing single bits would also match those.
    EXPECT_EQ(panel.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(panel.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(panel.hidesOnDeactivate());
    panel.setFloatingPanel(true);
    EXPECT_TRUE(panel.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(panel.canBecomeKeyWindow());
}
