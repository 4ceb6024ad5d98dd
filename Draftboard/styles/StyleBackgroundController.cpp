/*
 * Lets the user choose a style's background colour or image and previews the slide with its
 * content area marked. The buttons write into the current look, which setupControls() supplies,
 * and then ask the preview to repaint. The preview calls back into drawInRectOfView(), which reads
 * everything from that look, so no drawing state is kept here. Without a look the setters do
 * nothing and the preview is white.
 */
#include "Draftboard/styles/StyleBackgroundController.h"

#include "Draftboard/styles/StyleController.h"
#include "Draftboard/styles/StyleFilesController.h"
#include "Medialib/TGMediaManager.h"
#include "Slidework/slide/TGSlideLayersDataSource.h"
#include "Slidework/styles/TGStyle.h"
#include "Toolbelt/TGFileManager.h"

#include <QColorDialog>

#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QImageReader>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The slide's width and height are 4:3 like the preview's 480 by 360, so both directions scale by
// 0.3 and nothing is distorted.
constexpr qreal SlideWidth = 1600.0;
constexpr qreal SlideHeight = 1200.0;

QStringList imageFileTypes()
{
    QStringList types;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        types.append(QString::fromLatin1(format));
    return types;
}

} // namespace

StyleBackgroundController::StyleBackgroundController()
    : m_view(std::make_unique<QWidget>())
{
    m_view->setObjectName(tabIdentifier());
    m_view->setProperty("identifier", tabIdentifier());
    auto *layout = new QVBoxLayout(m_view.get());
    m_preview = new TGView(m_view.get());
    m_preview->setObjectName(QStringLiteral("backgroundPreview"));
    m_preview->setScaleWidthFactorHeightFactor(SlideWidth, SlideHeight);
    // Slide proportions, 4:3.
    m_preview->setFixedSize(480, 360);
    m_preview->setDelegate(this);
    layout->addWidget(m_preview, 1, Qt::AlignHCenter);
    auto *buttons = new QHBoxLayout();
    auto *colorButton = new QPushButton(QObject::tr("Colour..."), m_view.get());
    colorButton->setObjectName(QStringLiteral("backgroundColorWell"));
    auto *imageButton = new QPushButton(QObject::tr("Load Image..."), m_view.get());
    imageButton->setObjectName(QStringLiteral("loadBackgroundImageButton"));
    buttons->addWidget(colorButton);
    buttons->addWidget(imageButton);
    buttons->addStretch();
    layout->addLayout(buttons);
    // The view is the context of the connection, so the lambda and its captured pointer go when
    // this controller's view does.
    QObject::connect(colorButton, &QPushButton::clicked, m_view.get(), [this] {
        const QColor color
            = QColorDialog::getColor(m_look ? m_look->backgroundColor() : QColor(Qt::white), m_view.get());
        // Cancelling the dialog returns an invalid colour, which must not replace the current one.
        if (color.isValid())
            setBackgroundColor(color);
    });
    QObject::connect(imageButton, &QPushButton::clicked, m_view.get(), [this] { loadBackgroundImage(); });
}

StyleBackgroundController::~StyleBackgroundController()
{
    // The view is a member and is destroyed after this body, so the preview must first forget the
    // controller it would call to draw.
    m_preview->setDelegate(nullptr);
}

// The look is not owned: it has to stay alive until another one, or nullptr, is set here.
void StyleBackgroundController::setupControls(TGSlideLayersDataSource *look)
{
    m_look = look;
    m_preview->setNeedsDisplay();
}

void StyleBackgroundController::setupBackgroundLayersAndControlsInView(QWidget *)
{
    setupControls(StyleController::sharedInstance().stylesDataSource());
}

void StyleBackgroundController::setToDefault()
{
    m_preview->setNeedsDisplay();
}

void StyleBackgroundController::setBackgroundColor(const QColor &color)
{
    if (!m_look)
        return;
    m_look->setBackgroundColor(color);
    m_preview->setNeedsDisplay();
}

// Gives the chosen path and the stored image's MD5, or an empty map when no style is selected, the
// dialog is cancelled or the image cannot be stored. Callers need only test for an empty map.
QVariantMap StyleBackgroundController::resultOfBackgroundImagePrompt()
{
    // Without a style to hold it the image would belong to nobody: no dialog then.
    const std::shared_ptr<TGStyle> style = StyleController::sharedInstance().filesController().selectedStyle();
    if (!style)
        return {};
    const QString path = TGFileManager::filePathFromOpenFileDialogWithTitleFileTypesCanChooseDirectories(
        QStringLiteral("Load Background Image Style"), imageFileTypes(), false);
    if (path.isEmpty())
        return {};
    // The image is filed under the style's identifier, which is why a selected style is required
    // before the dialog opens.
    const QString stored = TGMediaManager::addImageWithPathForActivityID(path, style->identifier());
    if (stored.isNull())
        return {};
    // The MD5 is not computed here; it is taken from the stored file's name without its last
    // extension.
    return { { QStringLiteral("path"), path }, { QStringLiteral("MD5"), QFileInfo(stored).completeBaseName() } };
}

bool StyleBackgroundController::loadBackgroundImage()
{
    const QVariantMap result = resultOfBackgroundImagePrompt();
    if (result.isEmpty() || !m_look)
        return false;
    const QFileInfo chosen(result.value(QStringLiteral("path")).toString());
    // The display name comes from the file the user chose, not from the stored one.
    // "Sunset.Beach.PNG" gives the name "Sunset.Beach" and the extension "png".
    m_look->setBackgroundImageNameWithPathExtension(chosen.completeBaseName(), chosen.suffix().toLower());
    m_look->setBackgroundImageMD5(result.value(QStringLiteral("MD5")).toString());
    m_preview->setNeedsDisplay();
    return true;
}

// Scales the bounds by the look's percentage and places the result by its layout. For 1600 by 1200
// at 50 per cent the area is 800 by 600, with its corner at (400, 600) for bottom centre, (800,
// 600) for bottom right and (400, 300) for any other layout, which is centred. A null look gives
// the full bounds.
QRectF StyleBackgroundController::contentAreaRectInBounds(const TGSlideLayersDataSource *look, const QRectF &bounds)
{
    if (!look)
        return bounds;
    const qreal scale = look->contentScaleFactor();
    // Outside 0 to 100 per cent the content fills the slide.
    if (scale <= 0.0 || scale > 100.0)
        return bounds;
    const QSizeF size = bounds.size() * (scale / 100.0);
    QPointF origin;
    switch (look->contentLayout()) {
    case TGSlideLayersDataSource::ContentLayoutBottomCenter:
        origin = QPointF(bounds.left() + (bounds.width() - size.width()) / 2.0, bounds.bottom() - size.height());
        break;
    case TGSlideLayersDataSource::ContentLayoutBottomRight:
        origin = QPointF(bounds.right() - size.width(), bounds.bottom() - size.height());
        break;
    default:
        origin = QPointF(bounds.left() + (bounds.width() - size.width()) / 2.0,
            bounds.top() + (bounds.height() - size.height()) / 2.0);
        break;
    }
    return QRectF(origin, size);
}

// Paints from back to front: background, cyan wash, the look's filter colour, label, border. The
// order matters because the wash and filter are laid over what is already there, and the label and
// border must stay on top of them.
void StyleBackgroundController::drawInRectOfView(QPainter *painter, const QRectF &, TGView *view)
{
    const QRectF bounds = view->bounds();
    painter->setRenderHint(QPainter::Antialiasing);
    if (!m_look) {
        painter->fillRect(bounds, Qt::white);
        return;
    }
    m_look->drawBackgroundLayerOntoCanvas(painter, bounds);
    const QRectF content = contentAreaRectInBounds(m_look, bounds);
    QColor wash(Qt::cyan);
    wash.setAlphaF(0.4f);
    painter->fillRect(content, wash);
    QColor filter = m_look->contentFilterColor();
    // The clamp keeps the opacity within the 0 to 1 that setAlphaF() accepts; a value of 1.5
    // paints the filter fully opaque.
    filter.setAlphaF(std::clamp(qreal(m_look->contentFilterOpacity()), 0.0, 1.0));
    painter->fillRect(content, filter);
    QFont font;
    font.setBold(true);
    font.setPixelSize(96);
    painter->setFont(font);
    painter->setPen(Qt::white);
    painter->drawText(content, Qt::AlignCenter, QStringLiteral("Content Area"));
    m_look->drawContentBorder(painter, content);
}
