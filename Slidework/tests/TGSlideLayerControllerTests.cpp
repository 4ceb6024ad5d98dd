/*
 * Exercises the controller that builds a slide's two stacked windows, a background and a content
 * layer above it, and the content view that follows the mouse. The tests hand the controller a
 * look as its data source, create the layers in a frame, and then check geometry, stacking,
 * visibility, release and the background image shared through the media library. The look has to
 * be set before the layers are made if the background is to draw it, because the background view
 * keeps the look it was made with. Fixtures at the top send mouse events to a view and record what
 * its delegate sees while an event is being handled.
 */
#include "Slidework/slide/TGContentView.h"
#include "Slidework/slide/TGSlideLayerController.h"
#include "Slidework/slide/TGSlideLayersDataSource.h"

#include "Medialib/TGMediaManager.h"
#include "Testkit/TGTestSupport.h"

#include <QApplication>
#include <QColor>
#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

void sendMouse(QWidget *view, QEvent::Type type, Qt::MouseButton button, const QPointF &widgetPoint)
{
    // Qt's buttons value is the state after the event, so on a release the button is no longer
    // held.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, widgetPoint, view->mapToGlobal(widgetPoint), button, buttons, Qt::NoModifier);
    // sendEvent delivers at once and takes no ownership, so the event can live on the stack and
    // the caller can check the result on its next line.
    QApplication::sendEvent(view, &event);
}

// Sees the content view's points as they are while it handles a press.
class PressRecorder : public TGViewMouseDelegate, public TGViewContextMenuDelegate
{
public:
    void viewDidReceiveMouseDownEventAtPoint(TGView *view, QMouseEvent *, const QPointF &point) override
    {
        // The cast is unchecked, so this recorder may be set as delegate of a TGContentView and of
        // no other kind of view.
        anchorsSeen.append(static_cast<TGContentView *>(view)->anchorPoint());
        pointsSeen.append(point);
    }
    void viewDidReceiveMouseDraggedEventAtPoint(TGView *, QMouseEvent *, const QPointF &) override { }
    void viewDidReceiveMouseUpEventAtPoint(TGView *view, QMouseEvent *, const QPointF &) override
    {
        // Notes whether the band still exists at this moment; looking after the event would be too
        // late, as it is gone by then.
        bandAtMouseUp = static_cast<TGContentView *>(view)->selectionPath() != nullptr;
    }
    QMenu *contextMenuForEventAtPointInView(QEvent *, const QPointF &, TGView *view) override
    {
        // The point is read from the view during the call, which shows that the view stores it
        // before it asks for a menu.
        rightClickSeen = static_cast<TGContentView *>(view)->rightClickPoint();
        return nullptr;
    }

    QList<QPointF> anchorsSeen;
    QList<QPointF> pointsSeen;
    QPointF rightClickSeen;
    // Starts as false, so the check in the test also fails if the release never reaches the
    // delegate.
    bool bandAtMouseUp = false;
};

// A view type that neither layer uses, for a lookup that must find nothing. Its Q_OBJECT macro
// sits in a .cpp file, which is why the generated .moc file is included at the end.
class OtherView : public TGView
{
    Q_OBJECT
};

// It has no base class, so what the controller needs from an image object is just the methods it
// calls, such as these four.
struct FakeImageObject
{
    QString title() const { return QStringLiteral("Sunset"); }
    QString pathExtension() const { return QStringLiteral("png"); }
    QString fileReference() const { return QStringLiteral("0123456789abcdef0123456789abcdef"); }
    QVariant objectData() const
    {
        QImage image(4, 3, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::blue);
        return image;
    }
};

} // namespace

// The base layer is the largest 4:3 rectangle that fits the given frame, centred in it. In 1000 x
// 1000 it is 1000 x 750, with (1000 - 750) / 2 = 125 left above; in 1000 x 600 it is 800 x 600,
// with 100 left at either side.
TEST(TGSlideLayerControllerTests, LayerGeometry)
{
    struct Case
    {
        const char *name;
        float contentScale;
        int layout;
        QRectF within;
        QRectF base;
        QRectF content;
    };
    // Content is placed relative to the base layer. At 50 percent of 800 x 600 it measures 400 x
    // 300: layout 2 puts it at x 100 + 800 - 400 = 500 and y 600 - 300 = 300, layout 1 at x 100 +
    // (800 - 400) / 2 = 300 with the same y, and layout 0 centres it both ways at (300, 150).
    const Case cases[] = {
        { "wide frame, full content", 100, 0, QRectF(0, 0, 1000, 1000), QRectF(0, 125, 1000, 750),
            QRectF(0, 125, 1000, 750) },
        { "low frame", 100, 0, QRectF(0, 0, 1000, 600), QRectF(100, 0, 800, 600), QRectF(100, 0, 800, 600) },
        { "half, lower right", 50, 2, QRectF(0, 0, 1000, 600), QRectF(100, 0, 800, 600), QRectF(500, 300, 400, 300) },
        { "half, bottom centre", 50, 1, QRectF(0, 0, 1000, 600), QRectF(100, 0, 800, 600), QRectF(300, 300, 400, 300) },
        { "half, centred", 50, 0, QRectF(0, 0, 1000, 600), QRectF(100, 0, 800, 600), QRectF(300, 150, 400, 300) },
        { "unknown layout centres", 50, 7, QRectF(0, 0, 1000, 600), QRectF(100, 0, 800, 600),
            QRectF(300, 150, 400, 300) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TGSlideLayersDataSource look;
        look.setContentLayout(c.layout);
        TGSlideLayerController controller;
        // The factor is a percentage, and full size is the default.
        EXPECT_FLOAT_EQ(controller.contentScaleFactor(), 100);
        controller.setClientDataSourceRef(&look);
        controller.setContentScaleFactor(c.contentScale);
        // The layers start in a frame that differs from the expected results, so the scaling call
        // below has to do the work.
        controller.createLayersWithFrameParentWindow(QRectF(0, 0, 400, 300), nullptr);
        controller.scaleLayersWithFactorWithinFrame(100, c.within);
        EXPECT_EQ(controller.baseWindowFrame(), c.base);
        ASSERT_NE(controller.contentWindow(), nullptr);
        EXPECT_EQ(controller.contentWindow()->frame(), c.content);
        // The views follow their windows and keep showing the slide space.
        EXPECT_EQ(controller.contentView()->frame().size(), c.content.size());
        // The bounds stay at 1600 x 1200 whatever the window's size, so a smaller layer shows the
        // whole slide scaled down. In a window 400 wide, one pixel stands for 4 slide units.
        EXPECT_EQ(controller.contentView()->bounds(), QRectF(0, 0, 1600, 1200));
    }
}

TEST(TGSlideLayerControllerTests, MakesStacksAndOrdersTheLayersInItsParent)
{
    QWidget host;
    host.resize(1200, 900);
    // The host is shown first, so that layers found hidden below are hidden by themselves and not
    // through a hidden parent.
    host.show();
    TGSlideLayersDataSource look;
    TGSlideLayerController controller;
    controller.setClientDataSourceRef(&look);
    controller.createLayersWithFrameParentWindow(QRectF(100, 50, 800, 600), &host);

    TGKeyWindow *base = controller.baseWindow();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->parentWindow(), &host);
    EXPECT_EQ(controller.baseWindowFrame(), QRectF(100, 50, 800, 600));
    const QList<TGKeyWindow *> windows = controller.layerWindows();
    // The list runs from bottom to top: the background comes first and the content second. The
    // size is asserted because the next lines index into it.
    ASSERT_EQ(windows.size(), 2);
    EXPECT_EQ(windows[0], base);
    EXPECT_EQ(windows[1], controller.contentWindow());
    EXPECT_EQ(controller.contentWindow()->frame(), QRectF(100, 50, 800, 600));
    EXPECT_EQ(controller.backgroundWindow(), base);
    // The content window has to let the background window beneath it show through.
    EXPECT_FALSE(controller.contentWindow()->isOpaque());

    EXPECT_EQ(controller.backgroundView()->identifier(), QStringLiteral("background"));
    // The background takes dropped colours and nothing else, whereas the content view also takes
    // files, links, thumbnails and image data.
    EXPECT_EQ(controller.backgroundView()->registeredDraggedTypes(), QStringList { TGColorPboardType });
    EXPECT_EQ(controller.contentView()->identifier(), QStringLiteral("content"));
    EXPECT_EQ(controller.contentView()->registeredDraggedTypes(),
        QStringList({ TGFilenamesPboardType, TGColorPboardType, TGURLPboardType, TGFilesPromisePboardType,
            "TGMediaThumbnailPboardType", "TGStyleThumbnailPboardType", "TGTemplateThumbnailPboardType", "image/png",
            "image/jpeg", "image/gif", "image/tiff", "application/x-qt-image" }));
    // The content view is a TGView as well, yet asking for the base type must give the background
    // view.
    EXPECT_EQ(controller.viewOfClassType<TGView>(), controller.backgroundView());
    EXPECT_EQ(controller.viewOfClassType<TGContentView>(), controller.contentView());
    EXPECT_EQ(controller.viewOfClassType<OtherView>(), nullptr);

    EXPECT_FALSE(controller.layersAreVisible()); // hidden until ordered front
    controller.orderFrontLayers();
    EXPECT_TRUE(controller.layersAreVisible());
    EXPECT_TRUE(controller.contentWindow()->isVisible());
    controller.orderOutLayers();
    EXPECT_FALSE(controller.layersAreVisible());

    // Level and frame are set through the controller for both windows together, so the two layers
    // can't drift apart.
    controller.setLayersLevel(3);
    EXPECT_EQ(base->level(), 3);
    EXPECT_EQ(controller.contentWindow()->level(), 3);
    controller.setLayersFrame(QRectF(0, 0, 400, 300));
    EXPECT_EQ(controller.baseWindowFrame(), QRectF(0, 0, 400, 300));
    // Content is at its default of 100 percent, so it fills the base layer exactly.
    EXPECT_EQ(controller.contentWindow()->frame(), QRectF(0, 0, 400, 300));
}

TEST(TGSlideLayerControllerTests, ReleasingTwiceIsHarmlessAndRemakingReplacesTheLayers)
{
    QWidget host;
    TGSlideLayerController controller;
    controller.createLayersWithFrameParentWindow(QRectF(0, 0, 400, 300), &host);
    // A QPointer turns null when its object is deleted, so the test can watch for the deletion
    // without touching freed memory.
    QPointer<TGKeyWindow> first = controller.baseWindow();
    QPointer<TGKeyWindow> firstContent = controller.contentWindow();
    // Creating layers again without a release in between must replace the first pair, not add to
    // it.
    controller.createLayersWithFrameParentWindow(QRectF(0, 0, 400, 300), &host);
    EXPECT_NE(controller.baseWindow(), first.data());

    controller.releaseLayers();
    // The second call finds nothing left to release and must cope with that.
    controller.releaseLayers();
    // Deletions put off with deleteLater wait for an event loop, and none runs here, so they are
    // carried out by hand before the pointers are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(firstContent.isNull());
    EXPECT_EQ(controller.baseWindow(), nullptr);
    EXPECT_TRUE(controller.layerWindows().isEmpty());
    // With no layers the getters give empty values: a null rectangle, null pointers and an empty
    // list.
    EXPECT_EQ(controller.baseWindowFrame(), QRectF());
    EXPECT_EQ(controller.contentView(), nullptr);
    EXPECT_EQ(controller.viewOfClassType<TGView>(), nullptr);
    EXPECT_FALSE(controller.layersAreVisible());
    // Everything else is quietly nothing.
    controller.orderFrontLayers();
    controller.orderOutLayers();
    controller.setLayersFrame(QRectF(0, 0, 10, 10));
    controller.scaleLayersWithFactorWithinFrame(100, QRectF(0, 0, 10, 10));
    controller.updateContentLayer();
    controller.updateBackgroundLayer();
}

TEST(TGSlideLayerControllerTests, BackgroundViewDrawsTheLookItWasMadeWith)
{
    TGSlideLayersDataSource red;
    red.setBackgroundColor(Qt::red);
    TGSlideLayersDataSource green;
    green.setBackgroundColor(Qt::green);
    TGSlideLayerController controller;
    controller.setClientDataSourceRef(&red);
    controller.createLayersWithFrameParentWindow(QRectF(0, 0, 160, 120), nullptr);
    // Changing the client's look after the layers exist does not reach the background view, so the
    // image below must still be red.
    controller.setClientDataSourceRef(&green);
    const QImage image = controller.backgroundView()->newImage();
    // The image has the view's size in pixels, not the slide's 1600 x 1200, so (80, 60) is its
    // centre. The size is asserted before that pixel is read.
    ASSERT_EQ(image.size(), QSize(160, 120));
    EXPECT_EQ(image.pixelColor(80, 60), QColor(Qt::red));

    // This call is what hands the existing view another look.
    controller.setBackgroundViewDrawingDataSource(&green);
    EXPECT_EQ(controller.backgroundView()->newImage().pixelColor(80, 60), QColor(Qt::green));
}

TEST(TGSlideLayerControllerTests, BackgroundImageFromTheMediaLibrary)
{
    TGSlideLayerController controller;
    EXPECT_FALSE(controller.loadBackgroundImage()); // no look
    TGSlideLayersDataSource look;
    controller.setClientDataSourceRef(&look);
    EXPECT_FALSE(controller.loadBackgroundImage()); // no name

    QTemporaryDir source;
    const QString picture = source.filePath(QStringLiteral("sunset.png"));
    QImage image(8, 6, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(picture));
    // The picture is stored under the owner A1, and the path of the stored file comes back; a null
    // path means it could not be stored.
    const QString stored = TGMediaManager::addImageWithPathForActivityID(picture, QStringLiteral("A1"));
    ASSERT_FALSE(stored.isNull());
    // A second owner shares the file.
    ASSERT_FALSE(TGMediaManager::addImageWithPathForActivityID(picture, QStringLiteral("A2")).isNull());
    const QFileInfo storedInfo(stored);

    look.setBackgroundImageNameWithPathExtension(QStringLiteral("sunset"), QStringLiteral("png"));
    // The stored file's base name serves as the reference. Together with the extension set above
    // it names the file to load.
    look.setBackgroundImageMD5(storedInfo.completeBaseName());
    // The look's image is cleared first, so the blue pixel below can come from nowhere but the
    // load.
    look.setBackgroundImage(QImage());
    EXPECT_TRUE(controller.loadBackgroundImage());
    EXPECT_EQ(look.backgroundImage().pixelColor(0, 0), QColor(Qt::blue));

    // Deleting releases this owner's use only; the other owner keeps the file.
    controller.setMediaOwnerID(QStringLiteral("A1"));
    // The owner must be set before this call, because it decides whose use of the file is given
    // up. The look loses both its reference and its image.
    controller.deleteBackgroundImage();
    EXPECT_TRUE(look.backgroundImageMD5().isEmpty());
    EXPECT_TRUE(look.backgroundImage().isNull());
    EXPECT_TRUE(
        TGMediaManager::localMediaFilesForActivityIDAppendedToLocalMediaPath(QStringLiteral("A1"), false).isEmpty());
    // A2 was added with the same picture and still lists the same file name, so the file on disk
    // has to survive.
    EXPECT_EQ(TGMediaManager::localMediaFilesForActivityIDAppendedToLocalMediaPath(QStringLiteral("A2"), false),
        QStringList { storedInfo.fileName() });
    EXPECT_TRUE(QFileInfo::exists(stored));

    // A file that isn't there gives no image.
    look.setBackgroundImageMD5(QStringLiteral("ffffffffffffffffffffffffffffffff"));
    EXPECT_FALSE(controller.loadBackgroundImage());
    // A reference that is not a plain file name reads nothing, not even the stored file beside it.
    look.setBackgroundImageMD5(
        QStringLiteral("../") + storedInfo.dir().dirName() + QStringLiteral("/") + storedInfo.completeBaseName());
    // The path built here leads back to the existing stored file, so simply joining it to the
    // folder would succeed. The load has to fail because of the form of the reference.
    EXPECT_FALSE(controller.loadBackgroundImage());

    // An image object's file becomes the look's background image.
    const FakeImageObject object;
    // The picture has to come from the object's own data, since this test stored no file under
    // that reference.
    controller.setBackgroundImageWithImageElement(&object);
    EXPECT_EQ(look.backgroundImageMD5(), QStringLiteral("0123456789abcdef0123456789abcdef"));
    // The extension is taken over from the object along with the reference, giving the full file
    // name.
    EXPECT_EQ(look.backgroundImageMD5WithPathExtension(true), QStringLiteral("0123456789abcdef0123456789abcdef.png"));
    EXPECT_EQ(look.backgroundImage().pixelColor(0, 0), QColor(Qt::blue));
}

TEST(TGSlideLayerControllerTests, DeletingABackgroundImageWithAPathForANameIsRefused)
{
    TGSlideLayersDataSource look;
    look.setBackgroundImageNameWithPathExtension(QStringLiteral("x"), QStringLiteral("png"));
    // The reference climbs out of its folder, so it must not be used to find a file to release.
    look.setBackgroundImageMD5(QStringLiteral("../../escape"));
    TGSlideLayerController controller;
    controller.setClientDataSourceRef(&look);
    controller.setMediaOwnerID(QStringLiteral("A1"));
    // The capture has to exist before the call whose message it should catch.
    TGLogCapture log;
    controller.deleteBackgroundImage();
    EXPECT_TRUE(log.contains(QStringLiteral("Refused to release background image")));
    // The refusal concerns the file alone; the look's reference is cleared all the same.
    EXPECT_TRUE(look.backgroundImageMD5().isEmpty());
}

TEST(TGSlideLayerControllerTests, ContentViewBandAndPoints)
{
    PressRecorder recorder;
    // Half size: widget points are half the slide points.
    TGContentView view(QRectF(0, 0, 800, 600), QSizeF(1600, 1200), TGContentView::draggedTypes());
    view.setDelegate(&recorder);
    view.show();
    EXPECT_TRUE(view.acceptsFirstMouse(nullptr));

    EXPECT_EQ(view.selectionPath(), nullptr);
    // The invalid colour asks for the default, a medium grey, and the two numbers become the dash
    // pattern of 4 drawn and 2 blank.
    view.createSelectionRectangleWithColorLineSegmentWidthBlankSegmentWidth(QColor(), 4, 2);
    ASSERT_NE(view.selectionPath(), nullptr);
    EXPECT_EQ(view.selectionPathBorderColor(), QColor::fromRgbF(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(view.selectionPath()->lineWidth(), 2.0);
    EXPECT_EQ(view.selectionPath()->lineDash(), QList<qreal>({ 4, 2 }));

    // The view is 800 wide and shows 1600 slide units, so points double: (5, 5) sets the anchor at
    // (10, 10), and the move to (2, 15) becomes (4, 30).
    sendMouse(&view, QEvent::MouseButtonPress, Qt::LeftButton, QPointF(5, 5));
    sendMouse(&view, QEvent::MouseMove, Qt::LeftButton, QPointF(2, 15));
    // From the anchor (10, 10) to (4, 30): origin (10, 10), size (-6, 20).
    const QPainterPath &band = view.selectionPath()->painterPath();
    // A rectangle in a QPainterPath has five elements: the start point, three further corners and
    // the line back to the start.
    ASSERT_EQ(band.elementCount(), 5);
    EXPECT_EQ(QPointF(band.elementAt(0)), QPointF(10, 10));
    EXPECT_EQ(QPointF(band.elementAt(1)), QPointF(4, 10));
    EXPECT_EQ(QPointF(band.elementAt(2)), QPointF(4, 30));
    // The path itself keeps the negative width of a drag to the left, while its bounds are put in
    // order: left 4, top 10, width 6, height 20.
    EXPECT_EQ(view.selectionPath()->bounds(), QRectF(4, 10, 6, 20));
    EXPECT_EQ(view.previousCursorPoint(), QPointF(4, 30));

    // The band is drawn over the content: its fill inside, nothing outside.
    const QImage picture = view.newImage();
    // The picture is in widget pixels, where the band covers x 2 to 5 and y 5 to 15. Pixel (3, 10)
    // is inside it, and (100, 100) is far outside.
    EXPECT_GT(picture.pixelColor(3, 10).alpha(), 0);
    EXPECT_EQ(picture.pixelColor(100, 100).alpha(), 0);

    sendMouse(&view, QEvent::MouseButtonRelease, Qt::LeftButton, QPointF(3, 16));
    EXPECT_TRUE(recorder.bandAtMouseUp); // the delegate handles the release before the band goes
    EXPECT_EQ(view.selectionPath(), nullptr);
    // The release updates the cursor point as well: (3, 16) doubled is (6, 32).
    EXPECT_EQ(view.previousCursorPoint(), QPointF(6, 32));

    // During a press the delegate still sees the previous anchor.
    sendMouse(&view, QEvent::MouseButtonPress, Qt::LeftButton, QPointF(50, 60));
    sendMouse(&view, QEvent::MouseButtonRelease, Qt::LeftButton, QPointF(50, 60));
    // The first press saw the initial (0, 0) and the second saw (10, 10) from the first press, so
    // the view must store its new anchor after the delegate returns. Moving that step earlier
    // would break delegates that need the old anchor.
    EXPECT_EQ(recorder.anchorsSeen, QList<QPointF>({ QPointF(0, 0), QPointF(10, 10) }));
    EXPECT_EQ(view.anchorPoint(), QPointF(100, 120));

    sendMouse(&view, QEvent::MouseButtonPress, Qt::RightButton, QPointF(20, 30));
    EXPECT_EQ(view.rightClickPoint(), QPointF(40, 60));
    // A right click works the other way round from the anchor: the new point is already in place
    // when the delegate is asked for a menu.
    EXPECT_EQ(recorder.rightClickSeen, QPointF(40, 60));
    EXPECT_EQ(view.anchorPoint(), QPointF(100, 120)); // a right click is no anchor

    // The scale follows a new frame.
    view.setFrame(QRectF(0, 0, 400, 300));
    // At 400 wide for 1600 slide units the factor is 4, so (100, 100) becomes (400, 400); a factor
    // kept from the old size would give (200, 200).
    EXPECT_EQ(view.convertPointFromWidget(QPointF(100, 100)), QPointF(400, 400));
}

#include "TGSlideLayerControllerTests.moc"
