#pragma once

#include "Slidework/slide/TGContentView.h"
#include "Widgetry/TGKeyWindow.h"
#include "Widgetry/TGView.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <memory>

class QWidget;
class TGImage;
class TGSlideLayersDataSource;

// Builds, stacks, sizes, orders and releases the two layers a slide is shown in: a base window
// whose view draws the look's background, and above it, as its child, a transparent window
// whose content view holds the screen objects and takes the mouse. Both views show the
// 1600 x 1200 slide space. The layers are child widgets of the parent window given when they are
// made (a frameless top-level window without one), so they stack and move together; frames are
// in the parent's coordinates (screen coordinates without one), y down. The content window is
// kept inside the base window by the content scale factor and the look's content layout.
class TGSlideLayerController
{
public:
    TGSlideLayerController();
    virtual ~TGSlideLayerController(); // releases the layers
    TGSlideLayerController(const TGSlideLayerController &) = delete;
    TGSlideLayerController &operator=(const TGSlideLayerController &) = delete;

    // The look whose background the base view draws and whose layout places the content
    // window; not owned. Setting it only stores it: the background view keeps drawing the look
    // it was given when the layers were made.
    TGSlideLayersDataSource *clientDataSourceRef() const { return m_clientDataSourceRef; }
    void setClientDataSourceRef(TGSlideLayersDataSource *dataSource) { m_clientDataSourceRef = dataSource; }
    // Makes the background view draw this look from now on (and redraws it); nothing without
    // layers. Controllers that edit the look relink it with this.
    void setBackgroundViewDrawingDataSource(TGSlideLayersDataSource *dataSource);
    // Size of the content window in percent of the base window.
    float contentScaleFactor() const { return m_contentScaleFactor; }
    virtual void setContentScaleFactor(float contentScaleFactor) { m_contentScaleFactor = contentScaleFactor; }

    // Whose use of the background image's media file deleteBackgroundImage() releases: the
    // slide's activity ID, or the identifier of the style being edited. Without one the
    // media library is not touched.
    QString mediaOwnerID() const { return m_mediaOwnerID; }
    void setMediaOwnerID(const QString &ownerID) { m_mediaOwnerID = ownerID; }

    // Making and releasing the layers. Making them releases any old ones first; they stay
    // hidden until ordered front.
    void createLayersWithFrameParentWindow(const QRectF &frame, QWidget *parentWindow);
    // A borderless window holding the view, stacked as a child above the base window when there
    // is one. The window belongs to the layer stack.
    TGKeyWindow *createAndStackSlideLayerWithViewTransparentPanel(TGView *view, bool transparentPanel);
    void releaseLayers();

    TGKeyWindow *baseWindow() const { return m_baseWindow.data(); }
    QRectF baseWindowFrame() const; // zero without layers
    QList<TGKeyWindow *> layerWindows() const; // the base window, then its child windows
    // The base window's view when it is of the kind, else the view of the first child window
    // that is; nullptr without layers.
    template <class ViewKind> ViewKind *viewOfClassType() const
    {
        const QList<TGKeyWindow *> windows = layerWindows();
        for (TGKeyWindow *window : windows) {
            if (auto *view = qobject_cast<ViewKind *>(window->contentView()))
                return view;
        }
        return nullptr;
    }
    TGView *backgroundView() const { return viewOfClassType<TGView>(); }
    TGKeyWindow *backgroundWindow() const { return windowOfView(backgroundView()); }
    TGContentView *contentView() const { return viewOfClassType<TGContentView>(); }
    TGKeyWindow *contentWindow() const { return windowOfView(contentView()); }

    // Geometry.
    void setLayersFrame(const QRectF &frame);
    // The base window at percent of the frame's width, 4:3, no higher than the frame and centred
    // in it; then the content window is placed inside.
    void scaleLayersWithFactorWithinFrame(float percent, const QRectF &frame);
    void positionAndScaleContentLayer();

    // Ordering and redrawing; nothing without layers.
    void orderFrontLayers();
    void orderOutLayers();
    bool layersAreVisible() const;
    void setLayersLevel(qint32 level);
    void updateContentLayer();
    void updateBackgroundLayer();

    // The background image of the look.
    // Reads the look's background image from the media library; false without a look, a name,
    // or a readable file.
    bool loadBackgroundImage();
    // The image object's file and picture become the look's background image. Instantiated
    // where TGImage is known.
    template <class Image = TGImage> void setBackgroundImageWithImageElement(const Image *image)
    {
        if (image) {
            setBackgroundImageWithFileNameExtensionReferenceImage(image->title(), image->pathExtension(),
                image->fileReference(), image->objectData().template value<QImage>());
        } else {
            updateBackgroundLayer();
        }
    }
    // The look forgets its background image and the owner's use of its media file is released.
    void deleteBackgroundImage();

protected:
    void setBackgroundImageWithFileNameExtensionReferenceImage(
        const QString &title, const QString &pathExtension, const QString &fileReference, const QImage &image);

private:
    static TGKeyWindow *windowOfView(const QWidget *view);

    TGSlideLayersDataSource *m_clientDataSourceRef = nullptr;
    QPointer<TGKeyWindow> m_baseWindow;
    // 100 until told otherwise, so that layers made before a scale is set show the content.
    float m_contentScaleFactor = 100.0f;
    QString m_mediaOwnerID;
};
