#pragma once

#include "Widgetry/TGView.h"

#include <QString>
#include <QVariantMap>

#include <memory>

class QWidget;
class TGSlideLayersDataSource;

// The "Background" tab of the style editor: the shared look's background (colour and image)
// drawn in slide space with the content area over it, and the prompt that loads a background
// image into the media library under the selected style's identifier.
class StyleBackgroundController : public TGViewDrawingDelegate
{
public:
    StyleBackgroundController();
    ~StyleBackgroundController() override;

    // The tab's page; identifier "background", label "Background".
    QWidget *backgroundStyleTabViewItem() const { return m_view.get(); }
    static QString tabIdentifier() { return QStringLiteral("background"); }
    static QString tabLabel() { return QStringLiteral("Background"); }
    TGView *backgroundPreview() const { return m_preview; }

    // The look the tab shows (nullptr: none); the preview redraws.
    void setupControls(TGSlideLayersDataSource *look);
    void setupBackgroundLayersAndControlsInView(QWidget *view);
    void setToDefault();
    void setBackgroundColor(const QColor &color);

    // Asks for an image file ("Load Background Image Style") and adds it to the media library
    // under the selected style's identifier: {"path", "MD5"}, or empty when no style is selected,
    // the dialog is cancelled or the library refuses the file.
    QVariantMap resultOfBackgroundImagePrompt();
    // The prompt, then the image becomes the look's background image. False when nothing changed.
    bool loadBackgroundImage();

    // The background layer, then the content area: a cyan wash, the content filter, the words
    // "Content Area" and the content border.
    void drawInRectOfView(QPainter *painter, const QRectF &rect, TGView *view) override;
    // Where the content area lies for the look's scale and layout.
    static QRectF contentAreaRectInBounds(const TGSlideLayersDataSource *look, const QRectF &bounds);

private:
    std::unique_ptr<QWidget> m_view;
    TGView *m_preview = nullptr;
    TGSlideLayersDataSource *m_look = nullptr;
};
