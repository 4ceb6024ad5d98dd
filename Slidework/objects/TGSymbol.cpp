/*
 * Shows a library picture by name and keeps two images for it: the picture as loaded and turned,
 * and a tinted version derived from it. Setting the name loads the picture afresh, turns it by the
 * stored angle and rebuilds the tint; changing the colour rebuilds only the tint. Drawing prefers
 * the tinted image and falls back to the plain one when the tinted one is null. Saved elements
 * carry the name and not the pixels, so loading looks the picture up again.
 */
#include "Slidework/objects/TGSymbol.h"

#include "Slidework/objects/TGGeometryElements.h"
#include "Slidework/objects/TGSymbolManager.h"
#include "Slidework/slide/TGSlide.h"
#include "Toolbelt/TGColorExtensions.h"
#include "Toolbelt/TGImageExtensions.h"
#include "Toolbelt/TGShadow.h"
#include "Toolbelt/TGXMLElement.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

const QString kTypeAttribute = QStringLiteral("Type");
const QString kSymbolType = QStringLiteral("Symbol");
const QString kNameElement = QStringLiteral("Name");
const QString kShapeNameElement = QStringLiteral("ShapeName");
const QString kColorElement = QStringLiteral("Color");
const QString kShadowElement = QStringLiteral("Shadow");

// Only the library's own extension is dropped: names may hold dots of their own.
QString symbolNameWithoutExtension(const QString &name)
{
    // "arrow.v2.png" becomes "arrow.v2" and "Star.PNG" becomes "Star", while "arrow.v2" is left
    // whole.
    if (name.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        return name.chopped(4);
    return name.isNull() ? QStringLiteral("") : name;
}

// The registration happens while this constant is initialised, so it must remain below the
// definition of kSymbolType.
[[maybe_unused]] const bool s_symbolRegistered = TGSlide::registerScreenObjectKind<TGSymbol>(kSymbolType);

} // namespace

TGSymbol::TGSymbol(const QString &symbolName, const QPointF &position)
{
    // A clear colour set before the picture is loaded means that loading builds no tinted image.
    setColor(QColor(Qt::transparent));
    setSymbolForNameUseNaturalSymbolSize(symbolName, true);
    setOrigin(position);
    setOpacityLevel(1.0);
}

TGSymbol::~TGSymbol() = default;

std::unique_ptr<TGScreenObject> TGSymbol::copy() const
{
    // Starts without a name, so that angle and colour are in place before the one real load below,
    // which then turns and tints the picture in a single pass.
    auto symbol = std::make_unique<TGSymbol>(QString(), origin());
    symbol->setAngleOfRotation(angleOfRotation());
    symbol->setColor(color());
    // Passing false leaves the frame alone; the size copied on the next line may differ from the
    // picture's natural size.
    symbol->setSymbolForNameUseNaturalSymbolSize(title(), false);
    symbol->setSize(size());
    symbol->setOpacityLevel(opacityLevel());
    symbol->setShadow(shadow());
    return symbol;
}

void TGSymbol::setSymbolForNameUseNaturalSymbolSize(const QString &symbolName, bool useNaturalSymbolSize)
{
    setTitle(symbolNameWithoutExtension(symbolName));
    // An empty size asks the manager for the picture unscaled. Loading it anew also drops any
    // earlier turning, so the rotation below is applied exactly once.
    m_symbolImage = TGSymbolManager::imageForSymbolNameOfDesiredSize(title(), QSizeF(0, 0));
    if (angleOfRotation() != 0)
        rotateAtAngle(angleOfRotation());
    // Needed even though rotateAtAngle() does the same: at angle 0 it was not called, and a tint
    // of the previous picture would otherwise remain.
    updateAlteredImage();
    // The size comes after the rotation and is therefore that of the turned picture. When no
    // picture was found, the frame keeps its size.
    if (useNaturalSymbolSize && !m_symbolImage.isNull())
        setSize(m_symbolImage.size());
}

// Gives an invalid variant when there is no picture, so a caller can test the variant itself. The
// image handed out is the untinted one.
QVariant TGSymbol::objectData() const
{
    if (m_symbolImage.isNull())
        return QVariant();
    return QVariant(m_symbolImage);
}

void TGSymbol::setColor(const QColor &color)
{
    // The base has to store the colour first, because updateAlteredImage() reads it through
    // color().
    TGScreenObject::setColor(color);
    updateAlteredImage();
}

// Always starts from m_symbolImage, so successive tints replace each other instead of piling up. A
// null result is meaningful: it tells drawing to use the plain picture.
void TGSymbol::updateAlteredImage()
{
    m_alteredImage = QImage();
    if (color().alpha() > 0 && !m_symbolImage.isNull())
        m_alteredImage = imageWithAppliedLinearInterpolationOfColor(m_symbolImage, color());
}

void TGSymbol::setOpacityLevel(qreal opacityLevel)
{
    // NaN has to be caught separately because std::clamp would pass it through; it counts as fully
    // opaque. 1.5 becomes 1 and -0.2 becomes 0.
    const qreal level = std::isnan(opacityLevel) ? 1.0 : std::clamp<qreal>(opacityLevel, 0.0, 1.0);
    // The base would also change the colours' alpha; a symbol keeps them.
    setOpacityLevelKeepingColors(level);
}

// Turns the current picture in place, so a second call adds to the first: 30 and then 15 degrees
// leaves it at 45. The stored angle is not touched.
void TGSymbol::rotateAtAngle(qreal degrees)
{
    if (m_symbolImage.isNull())
        return;
    m_symbolImage = Toolbelt::imageRotatedAtAngle(m_symbolImage, degrees);
    // The tint follows the turned picture.
    updateAlteredImage();
}

void TGSymbol::drawWithControlKnobs(QPainter *painter, bool withControlKnobs)
{
    if (!painter)
        return;
    const QImage &image = m_alteredImage.isNull() ? m_symbolImage : m_alteredImage;
    if (!image.isNull()) {
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        // The bounds are normalized before they are widened, since a frame of width -10 would
        // otherwise shrink to -6 instead of growing by 2 on each side.
        Toolbelt::drawWithShadow(
            painter, shadow(),
            [this, &image](QPainter *p) {
                p->save();
                // Multiplied with the opacity already on the painter, so a symbol at 0.5 drawn
                // through a painter at 0.8 appears at 0.4.
                p->setOpacity(p->opacity() * opacityLevel());
                p->drawImage(frame(), image, QRectF(image.rect()));
                p->restore();
            },
            frame().normalized().adjusted(-2, -2, 2, 2));
        painter->restore();
    }
    TGScreenObject::drawWithControlKnobs(painter, withControlKnobs);
}

bool TGSymbol::setScreenObjectDataForXMLElement(const TGXMLElement &element)
{
    if (!TGScreenObject::setScreenObjectDataForXMLElement(element))
        return false;
    setOrigin(TGGeometryElements::positionOfElement(element).value_or(QPointF(0, 0)));
    setSize(TGGeometryElements::sizeOfElement(element).value_or(QSizeF(0, 0)));

    QString name = element.stringValueOfFirstChildElementNamedRecursiveSearch(kNameElement, false);
    // ShapeName, the element that saving writes, is consulted only when Name yields a null string.
    if (name.isNull())
        name = element.stringValueOfFirstChildElementNamedRecursiveSearch(kShapeNameElement, false);
    // The stored size was set just above, so the picture must not impose its natural one.
    setSymbolForNameUseNaturalSymbolSize(name, false);

    // Opaque black is how untinted symbols are written; unreadable text tints nothing either.
    const QString colorText = element.stringValueOfFirstChildElementNamedRecursiveSearch(kColorElement, false);
    const QColor storedColor = Toolbelt::colorForARGBHexString(colorText);
    // The comparison ignores case and surrounding spaces. When it excludes the text, setColor() is
    // not called and the symbol's colour stays as it is.
    if (!colorText.isNull() && colorText.trimmed().compare(QStringLiteral("FF000000"), Qt::CaseInsensitive) != 0
        && storedColor.isValid())
        setColor(storedColor);

    setShadowForAttributes(element.attributesOfFirstChildElementNamedRecursiveSearch(kShadowElement, false));
    return true;
}

std::unique_ptr<TGXMLElement> TGSymbol::screenObjectXMLElement() const
{
    std::unique_ptr<TGXMLElement> element = TGScreenObject::screenObjectXMLElement();
    element->setAttributeWithStringValue(kTypeAttribute, kSymbolType);
    TGGeometryElements::appendPositionAndSize(*element, origin(), size());
    element->createAndAddChildNamedWithStringValue(kShapeNameElement, title());
    element->createAndAddChildNamedWithStringValue(kColorElement, Toolbelt::ARGBHexString(color()));
    element->appendChild(shadowXMLElement());
    return element;
}

std::unique_ptr<TGSymbol> TGSymbol::instanceForXMLElement(const TGXMLElement &element)
{
    // Built without a picture; the loading step supplies the name, and a refusal by the base gives
    // a null pointer here.
    auto symbol = std::make_unique<TGSymbol>(QString(), QPointF(0, 0));
    if (!symbol->setScreenObjectDataForXMLElement(element))
        return nullptr;
    return symbol;
}

QImage TGSymbol::imageWithAppliedLinearInterpolationOfColor(const QImage &image, const QColor &color)
{
    if (image.isNull())
        return QImage();
    // Unpremultiplied 32-bit pixels let the loop change the colour channels without regard to
    // alpha, and match the QRgb access below.
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    const float strength = std::clamp(color.alphaF(), 0.0f, 1.0f);
    const float tint[3] = { color.redF(), color.greenF(), color.blueF() };
    for (int y = 0; y < result.height(); ++y) {
        // The non-const scanLine() detaches the data, so the caller's image stays unchanged even
        // when the conversion had nothing to convert.
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const QRgb pixel = line[x];
            const float source[3] = { qRed(pixel) / 255.0f, qGreen(pixel) / 255.0f, qBlue(pixel) / 255.0f };
            // The weights add up to 1, so white has lightness 1 and black 0. Pure blue has 0.114:
            // an opaque red tint turns (0, 0, 255) into (255, 29, 29).
            const float lightness = 0.299f * source[0] + 0.587f * source[1] + 0.114f * source[2];
            int channels[3];
            for (int c = 0; c < 3; ++c) {
                // From the colour at black to white at white, then mixed in by the colour's alpha.
                const float tinted = tint[c] + (1.0f - tint[c]) * lightness;
                // At strength 0.5 a black pixel under red gets 0 + (1 - 0) * 0.5 = 0.5 in its red
                // channel, which is rounded to 128.
                const float mixed = source[c] + (tinted - source[c]) * strength;
                // The clamp matters because qRgba() keeps only the low eight bits, so a 256 would
                // wrap round to 0.
                channels[c] = std::clamp(int(std::lround(mixed * 255.0f)), 0, 255);
            }
            line[x] = qRgba(channels[0], channels[1], channels[2], qAlpha(pixel));
        }
    }
    return result;
}
