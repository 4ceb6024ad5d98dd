/*
 * Keeps a stack of windows for one slide: m_baseWindow is the root, and windows made while it is
 * set become its children. Views are not stored but found again by asking the stacked windows for
 * a content view of the wanted class, so the order of the stack matters. Layers must exist before
 * geometry and ordering calls have an effect. Scaling sizes the base first and then places the
 * content inside it. Image changes are stored in the look, after which the background view is
 * asked to repaint.
 */
#include "Slidework/slide/TGSlideLayerController.h"

#include "Medialib/TGMediaManager.h"
#include "Slidework/TGSlideworkLog.h"
#include "Slidework/slide/TGSlideLayersDataSource.h"
#include "Toolbelt/TGImageExtensions.h"
#include "Toolbelt/TGSafeName.h"
#include "Toolbelt/TGUtilities.h"

#include <QColor>
#include <QPainter>
#include <QSizeF>

namespace {

// Shared by both views, so a point means the same in either layer whatever the window size. Its
// 4:3 shape matches the 0.75 used in scaleLayersWithFactorWithinFrame().
const QSizeF kSlideSpace(1600, 1200);

} // namespace

TGSlideLayerController::TGSlideLayerController() = default;

TGSlideLayerController::~TGSlideLayerController()
{
    releaseLayers();
}

void TGSlideLayerController::createLayersWithFrameParentWindow(const QRectF &frame, QWidget *parentWindow)
{
    // The old base must be gone first, or the new background window would be stacked on it as a
    // child.
    releaseLayers();

    auto *backgroundView = new TGView(frame, kSlideSpace, { TGColorPboardType });
    // Without a parent the base window stands alone and paints its own background.
    TGKeyWindow *base = createAndStackSlideLayerWithViewTransparentPanel(backgroundView, parentWindow != nullptr);
    // Set between the two stacking calls: the background window finds no base and stays the root,
    // while the content window made below finds this one and becomes its child.
    m_baseWindow = base;
    base->setReleasedWhenClosed(false);
    base->setFrameOrigin(frame.topLeft());

    backgroundView->setIdentifier(QStringLiteral("background"));
    // The look it was made with draws the background layer.
    backgroundView->setDelegate(m_clientDataSourceRef);

    if (parentWindow)
        base->setParentWindowOrdered(parentWindow, TGKeyWindow::WindowAbove);

    auto *contentView = new TGContentView(frame, kSlideSpace, TGContentView::draggedTypes());
    contentView->setIdentifier(QStringLiteral("content"));
    createAndStackSlideLayerWithViewTransparentPanel(contentView, true);
}

TGKeyWindow *TGSlideLayerController::createAndStackSlideLayerWithViewTransparentPanel(
    TGView *view, bool transparentPanel)
{
    auto *window = new TGKeyWindow(view ? view->frame() : QRectF(), TGKeyWindow::BorderlessWindowMask);
    if (view) {
        // The view came with a frame in the parent's coordinates; inside its window it has to fill
        // the window's own area instead.
        view->setFrame(QRectF(window->contentView()->geometry()));
        window->setContentView(view); // which follows the window's size from now on
    }
    window->setHasShadow(false);
    if (transparentPanel) {
        window->setBackgroundColor(Qt::transparent);
        window->setAlphaValue(1.0);
        window->setOpaque(false);
    }
    // Without a base the window is returned unattached, and the caller has to adopt it.
    if (m_baseWindow) {
        window->setFrameOrigin(m_baseWindow->frame().topLeft());
        m_baseWindow->addChildWindowOrdered(window, TGKeyWindow::WindowAbove);
    }
    return window;
}

void TGSlideLayerController::releaseLayers()
{
    if (!m_baseWindow)
        return;
    TGKeyWindow *base = m_baseWindow.data();
    // Cleared before the teardown, so anything that asks for the layers from here on finds none.
    m_baseWindow = nullptr;
    // Nothing may draw through a delegate that is about to go away.
    for (TGKeyWindow *child : base->childWindows()) {
        if (auto *view = qobject_cast<TGView *>(child->contentView()))
            view->setDelegate(nullptr);
    }
    if (auto *view = qobject_cast<TGView *>(base->contentView()))
        view->setDelegate(nullptr);
    base->detachFromParentWindow();
    base->close();
    // Later, because this may run inside an event of one of the layers; the child windows go
    // with the base window.
    base->deleteLater();
}

void TGSlideLayerController::setBackgroundViewDrawingDataSource(TGSlideLayersDataSource *dataSource)
{
    TGView *view = backgroundView();
    if (!view)
        return;
    // Only the view is relinked. Layout and image calls keep using m_clientDataSourceRef.
    view->setDelegate(dataSource);
    view->setNeedsDisplay();
}

QRectF TGSlideLayerController::baseWindowFrame() const
{
    // The QPointer also turns null when the parent widget destroys the window, so this test covers
    // that case too.
    return m_baseWindow ? m_baseWindow->frame() : QRectF();
}

QList<TGKeyWindow *> TGSlideLayerController::layerWindows() const
{
    if (!m_baseWindow)
        return {};
    // The base has to come first: a TGContentView is a TGView as well, so backgroundView() would
    // find the content view if that window were listed earlier.
    QList<TGKeyWindow *> windows { m_baseWindow.data() };
    windows.append(m_baseWindow->childWindows());
    return windows;
}

TGKeyWindow *TGSlideLayerController::windowOfView(const QWidget *view)
{
    // Holds only while the view is a direct child of its window; otherwise the result is nullptr.
    return view ? qobject_cast<TGKeyWindow *>(view->parentWidget()) : nullptr;
}

void TGSlideLayerController::setLayersFrame(const QRectF &frame)
{
    if (!m_baseWindow)
        return;
    // Child windows move with the base window, so it goes first and they land on the frame.
    m_baseWindow->setFrameDisplay(frame, true);
    // Children get the whole frame, so the content scale has no effect again until
    // positionAndScaleContentLayer() runs.
    for (TGKeyWindow *child : m_baseWindow->childWindows())
        child->setFrameDisplay(frame, true);
}

void TGSlideLayerController::scaleLayersWithFactorWithinFrame(float percent, const QRectF &frame)
{
    // In a 1600 x 900 frame, 50 percent gives 800 x 600, which fits. 100 percent gives 1600 x
    // 1200, which is too high, so the height becomes 900 and the width about 1200.
    qreal width = TGUtilities::pixelValueFromPercentageOfPixels(percent, frame.width());
    qreal height = 0.75 * width;
    if (height > frame.height()) {
        width = 1.3333334f * frame.height();
        height = frame.height();
    }
    const QSizeF size(width, height);
    if (TGKeyWindow *background = backgroundWindow())
        background->setFrameDisplay(QRectF(TGUtilities::originOfRectCenteredInRect(size, frame), size), true);
    // Must follow the resize, because it reads the base window's new frame.
    positionAndScaleContentLayer();
}

void TGSlideLayerController::positionAndScaleContentLayer()
{
    TGKeyWindow *background = backgroundWindow();
    const QRectF bounds = background ? background->frame() : QRectF();
    // The scale is this controller's own; only the layout is read from the look. At 50 percent an
    // 800 x 600 base gives a 400 x 300 content window.
    const QRectF rect(0, 0, TGUtilities::pixelValueFromPercentageOfPixels(m_contentScaleFactor, bounds.width()),
        TGUtilities::pixelValueFromPercentageOfPixels(m_contentScaleFactor, bounds.height()));
    const int layout = m_clientDataSourceRef ? m_clientDataSourceRef->contentLayout()
                                             : TGSlideLayersDataSource::ContentLayoutCentered;
    QPointF origin;
    // Frames grow downwards here, so the bottom edge is the far one.
    if (layout == TGSlideLayersDataSource::ContentLayoutBottomRight)
        origin = TGUtilities::originOfRectInLowerRightCornerOfRectFlipped(rect, bounds, true);
    else if (layout == TGSlideLayersDataSource::ContentLayoutBottomCenter)
        origin = TGUtilities::originOfRectCenteredAtBottomOfRectFlipped(rect, bounds, true);
    else
        origin = TGUtilities::originOfRectCenteredInRect(rect, bounds);
    if (TGKeyWindow *content = contentWindow())
        content->setFrameDisplay(QRectF(origin, rect.size()), true);
}

void TGSlideLayerController::orderFrontLayers()
{
    if (!m_baseWindow)
        return;
    m_baseWindow->orderFront();
    // Comes after the base, so that the content window ends up in front and as the key window.
    if (TGKeyWindow *content = contentWindow())
        content->makeKeyAndOrderFront();
    updateContentLayer();
}

void TGSlideLayerController::orderOutLayers()
{
    if (m_baseWindow)
        m_baseWindow->orderOut();
}

bool TGSlideLayerController::layersAreVisible() const
{
    return m_baseWindow && m_baseWindow->isVisible();
}

void TGSlideLayerController::setLayersLevel(qint32 level)
{
    for (TGKeyWindow *window : layerWindows())
        window->setLevel(level);
}

void TGSlideLayerController::updateContentLayer()
{
    if (TGContentView *view = contentView())
        view->setNeedsDisplay();
}

void TGSlideLayerController::updateBackgroundLayer()
{
    if (TGView *view = backgroundView())
        view->setNeedsDisplay();
}

bool TGSlideLayerController::loadBackgroundImage()
{
    if (!m_clientDataSourceRef)
        return false;
    const QString path = m_clientDataSourceRef->backgroundImageMediaPath();
    if (path.isEmpty())
        return false;
    const QImage image = Toolbelt::imageForPathFlipped(path, true);
    // A failed read leaves the look's present picture in place.
    if (image.isNull())
        return false;
    m_clientDataSourceRef->setBackgroundImage(image);
    updateBackgroundLayer();
    return true;
}

void TGSlideLayerController::setBackgroundImageWithFileNameExtensionReferenceImage(
    const QString &title, const QString &pathExtension, const QString &fileReference, const QImage &image)
{
    if (m_clientDataSourceRef) {
        m_clientDataSourceRef->setBackgroundImageNameWithPathExtension(title, pathExtension);
        m_clientDataSourceRef->setBackgroundImageMD5(fileReference);
        // Has to be last: setBackgroundImageMD5() throws the picture away when the reference is
        // blank.
        m_clientDataSourceRef->setBackgroundImage(image);
    }
    updateBackgroundLayer();
}

void TGSlideLayerController::deleteBackgroundImage()
{
    if (m_clientDataSourceRef) {
        // Read before the reference is cleared below, since the media file name is built from it.
        const QString name = m_clientDataSourceRef->backgroundImageMD5WithPathExtension(true);
        // The file may still serve other slides and styles, or this document after an undo:
        // only this owner's use of it is released, and only for a bare media file name.
        if (!name.isEmpty() && !Toolbelt::isSafeFileNameComponent(name)) {
            qCWarning(lcSlidework) << "Refused to release background image:" << name;
        } else if (!name.isEmpty() && !m_mediaOwnerID.isEmpty()) {
            TGMediaManager::removeFirstInstancesOfActivityIDFromMediaFileNames(m_mediaOwnerID, { name });
        }
        // Done even when no use was released. An empty reference also drops the picture held by
        // the look.
        m_clientDataSourceRef->setBackgroundImageMD5(QString());
    }
    updateBackgroundLayer();
}
