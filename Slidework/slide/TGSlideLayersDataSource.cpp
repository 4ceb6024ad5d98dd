/*
 * Holds the look of a slide: shape defaults, shadow, content area, background and text levels,
 * together with their XML form and the painting of the background and the content border. The
 * setters replace invalid colours with defaults, so the painting and writing code can use the
 * fields as they are. The element functions and their setter counterparts share element names and
 * words and have to change in step. The background picture is a cache filled from the media file
 * when first asked for, and the text levels are likewise made on first use, so const calls can
 * change the object's state.
 */
#include "Slidework/slide/TGSlideLayersDataSource.h"

#include "Medialib/TGMediaManager.h"
#include "Slidework/TGSlideworkLog.h"
#include "Slidework/media/TGMovie.h"
#include "Slidework/objects/TGEquation.h"
#include "Slidework/objects/TGImage.h"
#include "Slidework/objects/TGLine.h"
#include "Slidework/objects/TGShape.h"
#include "Slidework/text/TGText.h"
#include "Slidework/text/TGTextNode.h"
#include "Toolbelt/TGColorExtensions.h"
#include "Toolbelt/TGDrawingExtensions.h"
#include "Toolbelt/TGFoundationExtensions.h"
#include "Toolbelt/TGImageExtensions.h"
#include "Toolbelt/TGSafeName.h"
#include "Toolbelt/TGShadow.h"
#include "Toolbelt/TGXMLElement.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>
#include <QStringList>
#include <QTextCharFormat>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// These titles serve as map keys, as sort ranks and as XML element names, which is why the third
// has no space. Changing one would make levels already stored under the old name unreadable.
const QString HeadingTitle = QStringLiteral("Heading");
const QString BodyTitle = QStringLiteral("Body");
const QString AnswerChoicesTitle = QStringLiteral("AnswerChoices");

// Written in exactly this form but compared without regard to case when read.
const QString TrueString = QStringLiteral("True");
const QString FalseString = QStringLiteral("False");

QColor lightGrayColor()
{
    return QColor::fromRgbF(2.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0);
}

QColor grayColor()
{
    return QColor::fromRgbF(0.5, 0.5, 0.5);
}

// An opacity as an alpha value: out of range or not a number is clamped to 0...1.
qreal unitAlpha(float opacity)
{
    // The finite test has to come first, because std::clamp passes NaN through. So 1.7 gives 1 and
    // -0.2 gives 0, but infinity gives 0 as well.
    return std::isfinite(opacity) ? std::clamp(static_cast<qreal>(opacity), 0.0, 1.0) : 0.0;
}

QColor clearWhiteColor()
{
    // Alpha 0 makes this invisible when painted, which is what an unset fill should look like.
    return QColor::fromRgbF(1.0, 1.0, 1.0, 0.0);
}

bool isBlank(const QString &string)
{
    return Toolbelt::isEmptyStringAfterTrimmingWhitespaceAndNewlineCharacters(string);
}

bool equalsIgnoringCase(const QString &string, const QString &word)
{
    return string.compare(word, Qt::CaseInsensitive) == 0;
}

int intValue(const QString &string)
{
    // Clamped while still 64 bits wide: 3000000000 becomes 2147483647 instead of a wrapped
    // negative number.
    return static_cast<int>(std::clamp<qint64>(
        Toolbelt::integerValueOfString(string), std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

float floatValue(const QString &string)
{
    const double value = Toolbelt::doubleValueOfString(string);
    // A comparison with NaN is false, so NaN ends as 0, and so does a value too large for a float,
    // such as 1e39. Converting such a value directly would be undefined.
    return std::abs(value) <= std::numeric_limits<float>::max() ? static_cast<float>(value) : 0.0f;
}

QString floatString(float value)
{
    // Gives six decimals and a point in any locale, so 0.05 is written as 0.050000 and files can
    // be exchanged between systems.
    return QString::asprintf("%f", static_cast<double>(value));
}

// The extension of a file name's last component ("" when it has none; a leading dot does not
// start an extension).
QString pathExtension(const QString &fileName)
{
    const int slash = fileName.lastIndexOf(QLatin1Char('/'));
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    // Covers three cases at once: no dot (-1), a dot in a folder name as in "a.b/c", and a leading
    // dot as in ".png". In "x.png" the dot is at 1 and the slash counts as -1, so the extension is
    // "png".
    if (dot <= slash + 1)
        return QString(QLatin1String(""));
    return fileName.mid(dot + 1);
}

QString deletingPathExtension(const QString &fileName)
{
    const int slash = fileName.lastIndexOf(QLatin1Char('/'));
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    // The same test as in pathExtension(), so the two always split a name at the same place:
    // "a.tar.gz" gives "a.tar" here and "gz" there.
    if (dot <= slash + 1)
        return fileName;
    return fileName.left(dot);
}

// Applied unless the document says otherwise: a missing Apply, "Yes" and "True" apply.
bool applyValue(const TGXMLElement *element)
{
    if (!element || !element->hasAttribute(QStringLiteral("Apply")))
        return true;
    const QString value = element->stringValueOfAttributeForName(QStringLiteral("Apply"));
    // Once the attribute is present, any word other than these two means not applied, a misspelt
    // one included.
    return equalsIgnoringCase(value, QStringLiteral("Yes")) || equalsIgnoringCase(value, TrueString);
}

QFont defaultTextLevelFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // Store the family that is really used, not an alias such as "Sans Serif".
    font.setFamilies(QStringList { QFontInfo(font).family() });
    font.setPointSizeF(72.0);
    font.setBold(true);
    return font;
}

// The filter painted over an opaque colour, blended by the painter itself so that the one
// colour is the very pixel that painting both gives.
QColor colorOfFilterOverOpaqueColor(const QColor &filter, const QColor &color)
{
    // Premultiplied ARGB is a format the painter can blend in directly. A black filter at half
    // opacity over white, for example, leaves a middle grey in the one pixel.
    QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
    pixel.fill(color);
    QPainter painter(&pixel);
    painter.fillRect(QRect(0, 0, 1, 1), filter);
    // Ended before the pixel is read, so that the fill is certain to have reached the image.
    painter.end();
    return pixel.pixelColor(0, 0);
}

QTextCharFormat defaultTextLevelAttributes()
{
    QTextCharFormat attributes;
    attributes.setFont(defaultTextLevelFont());
    attributes.setForeground(QColor(Qt::black));
    attributes.setFontStrikeOut(false);
    attributes.setUnderlineStyle(QTextCharFormat::NoUnderline);
    return attributes;
}

} // namespace

bool TGTextLevelOrder::operator()(const QString &left, const QString &right) const
{
    // The known titles come first in a fixed order and share no rank; all other titles have rank 3
    // and follow them.
    const auto rank = [](const QString &title) {
        if (title == HeadingTitle)
            return 0;
        if (title == BodyTitle)
            return 1;
        if (title == AnswerChoicesTitle)
            return 2;
        return 3;
    };
    const int leftRank = rank(left);
    const int rightRank = rank(right);
    if (leftRank != rightRank)
        return leftRank < rightRank;
    // Equal ranks below 3 mean the same title, so neither is less and the map sees one key. Other
    // titles sort by text: "Alpha" comes after "AnswerChoices" but before "Notes". The order must
    // stay strict, as the map relies on it.
    return leftRank == 3 && left < right;
}

TGSlideLayersDataSource::TGSlideLayersDataSource()
    : m_foregroundColor(Qt::black)
    , m_fillColor(clearWhiteColor())
    , m_contentFilterColor(Qt::white)
    , m_backgroundColor(Qt::white)
    , m_backgroundImageMD5(QLatin1String(""))
    , m_backgroundFilterColor(Qt::black)
{
    // The default text levels are made when they are first needed (textNodes()): most slides
    // are only read, drawn and written, and their objects never ask for a level.
}

TGSlideLayersDataSource::~TGSlideLayersDataSource() = default;

// Shape defaults and shadow.

void TGSlideLayersDataSource::setLineWidthFromString(const QString &lineWidth)
{
    // A missing or blank width keeps the present one, unlike the colour setters, which fall back
    // to a default.
    if (lineWidth.isNull() || isBlank(lineWidth))
        return;
    m_lineWidth = static_cast<float>(intValue(lineWidth));
}

QString TGSlideLayersDataSource::lineWidthString() const
{
    // Infinity and NaN cannot be converted to an integer, so they are caught before the cast
    // below.
    if (!std::isfinite(m_lineWidth))
        return QStringLiteral("0");
    // The fraction is cut off, not rounded: 2.9 is written as "2". A fractional width set in code
    // therefore does not survive being stored. The clamp keeps the number within what
    // setLineWidthFromString() can read back.
    const double truncated = std::trunc(static_cast<double>(m_lineWidth));
    return QString::number(static_cast<qlonglong>(
        std::clamp(truncated, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max()))));
}

void TGSlideLayersDataSource::setForegroundColor(const QColor &foregroundColor)
{
    // The string variant ends here too, so a text that gives no valid colour also becomes black
    // and the field stays valid.
    m_foregroundColor = foregroundColor.isValid() ? foregroundColor : QColor(Qt::black);
}

void TGSlideLayersDataSource::setFillColor(const QColor &fillColor)
{
    // An invalid fill becomes transparent instead of opaque, so a shape without a usable fill
    // colour does not cover what lies behind it.
    m_fillColor = fillColor.isValid() ? fillColor : clearWhiteColor();
}

void TGSlideLayersDataSource::setForegroundColorFromARGBString(const QString &argbString)
{
    setForegroundColor(Toolbelt::colorForARGBHexString(argbString));
}

void TGSlideLayersDataSource::setFillColorFromARGBString(const QString &argbString)
{
    setFillColor(Toolbelt::colorForARGBHexString(argbString));
}

QString TGSlideLayersDataSource::foregroundColorARGBString() const
{
    return Toolbelt::ARGBHexString(m_foregroundColor);
}

QString TGSlideLayersDataSource::fillColorARGBString() const
{
    return Toolbelt::ARGBHexString(m_fillColor);
}

void TGSlideLayersDataSource::applyShadowForObjectTypeWithIndex(bool applyShadow, int index)
{
    // The indexes form a set, so applying twice is the same as once and removing an absent index
    // does nothing.
    if (applyShadow)
        m_shadowAppliedElementIndexes.insert(index);
    else
        m_shadowAppliedElementIndexes.remove(index);
}

void TGSlideLayersDataSource::setShadowForObjectTypeIndexesFromString(const QString &objectTypes)
{
    // The list replaces the former choice and does not add to it, so a null string leaves no kind
    // marked.
    m_shadowAppliedElementIndexes.clear();
    if (objectTypes.isNull())
        return;
    const QStringList words = objectTypes.split(QLatin1Char(','));
    for (const QString &untrimmed : words) {
        const QString word = untrimmed.trimmed();
        // The words are those stringForObjectTypesWithShadows() writes, and lines go by the word
        // "Arrow". Spaces and case do not matter, so "shape , ARROW" marks shapes and lines.
        // Unknown words are skipped.
        if (equalsIgnoringCase(word, QStringLiteral("Shape")))
            m_shadowAppliedElementIndexes.insert(ShapeObjectTypeIndex);
        else if (equalsIgnoringCase(word, QStringLiteral("Arrow")))
            m_shadowAppliedElementIndexes.insert(LineObjectTypeIndex);
        else if (equalsIgnoringCase(word, QStringLiteral("Image")))
            m_shadowAppliedElementIndexes.insert(ImageObjectTypeIndex);
        else if (equalsIgnoringCase(word, QStringLiteral("Equation")))
            m_shadowAppliedElementIndexes.insert(EquationObjectTypeIndex);
    }
}

QString TGSlideLayersDataSource::stringForObjectTypesWithShadows() const
{
    QString result;
    // Tested kind by kind rather than by walking the set, so the same choice always gives the same
    // text.
    if (m_shadowAppliedElementIndexes.contains(ShapeObjectTypeIndex))
        result += QStringLiteral("Shape, ");
    if (m_shadowAppliedElementIndexes.contains(LineObjectTypeIndex))
        result += QStringLiteral("Arrow, ");
    if (m_shadowAppliedElementIndexes.contains(ImageObjectTypeIndex))
        result += QStringLiteral("Image, ");
    if (m_shadowAppliedElementIndexes.contains(EquationObjectTypeIndex))
        result += QStringLiteral("Equation, ");
    // Takes off the last separator: "Shape, Image, " becomes "Shape, Image". With nothing marked
    // the string is left empty.
    if (result.size() > 2)
        result.chop(2);
    return result;
}

std::optional<TGShadow> TGSlideLayersDataSource::shadowForObjectKind(ShadowObjectKind kind) const
{
    // A marked kind still gets no shadow when the look has none, because m_shadow is itself
    // optional and is returned as it is.
    const auto takes = [this](int index) { return m_shadowAppliedElementIndexes.contains(index); };
    switch (kind) {
    case ShadowObjectKind::Shape:
        return takes(ShapeObjectTypeIndex) ? m_shadow : std::nullopt;
    case ShadowObjectKind::Line:
        return takes(LineObjectTypeIndex) ? m_shadow : std::nullopt;
    case ShadowObjectKind::Image:
        return takes(ImageObjectTypeIndex) ? m_shadow : std::nullopt;
    case ShadowObjectKind::Movie:
        return takes(MovieObjectTypeIndex) ? m_shadow : std::nullopt;
    case ShadowObjectKind::Equation:
        // Either mark is enough, so a look that gives shadows to images gives them to equations
        // without naming them.
        return takes(ImageObjectTypeIndex) || takes(EquationObjectTypeIndex) ? m_shadow : std::nullopt;
    case ShadowObjectKind::Text:
        // Texts take the look's shadow without a mark of their own.
        return m_shadow;
    case ShadowObjectKind::Other:
        break;
    }
    return std::nullopt;
}

std::optional<TGShadow> TGSlideLayersDataSource::shadowForObject(const TGScreenObject *object) const
{
    // The first match wins, so equations must be tested before images for an object that is both.
    // A null object matches no cast, stays Other and gets no shadow.
    ShadowObjectKind kind = ShadowObjectKind::Other;
    if (dynamic_cast<const TGShape *>(object))
        kind = ShadowObjectKind::Shape;
    else if (dynamic_cast<const TGLine *>(object))
        kind = ShadowObjectKind::Line;
    else if (dynamic_cast<const TGEquation *>(object))
        kind = ShadowObjectKind::Equation; // takes the images' shadow as well as its own kind's
    else if (dynamic_cast<const TGImage *>(object))
        kind = ShadowObjectKind::Image;
    else if (dynamic_cast<const TGMovie *>(object)) // QuickTime and Flash kinds alike
        kind = ShadowObjectKind::Movie;
    else if (dynamic_cast<const TGText *>(object)) // bulleted texts included
        kind = ShadowObjectKind::Text;
    return shadowForObjectKind(kind);
}

void TGSlideLayersDataSource::setShadowForObject(TGScreenObject *object) const
{
    // An empty result is passed on too, so an object whose kind is not marked loses the shadow it
    // had. Only the object changes, not the look.
    if (object)
        object->setShadow(shadowForObject(object));
}

// Content area.

void TGSlideLayersDataSource::setContentFilterColorOpacity(const QColor &color, float opacity)
{
    // An invalid colour discards the given opacity as well: both fall back together to a faint
    // light grey. The background filter differs, as it keeps the opacity it was given.
    if (color.isValid()) {
        m_contentFilterColor = color;
        m_contentFilterOpacity = opacity;
    } else {
        m_contentFilterColor = lightGrayColor();
        m_contentFilterOpacity = 0.05f;
    }
}

void TGSlideLayersDataSource::setContentFilterColorFromARGBStringOpacity(const QString &argbString, float opacity)
{
    setContentFilterColorOpacity(Toolbelt::colorForARGBHexString(argbString), opacity);
}

QString TGSlideLayersDataSource::contentFilterColorARGBString() const
{
    return Toolbelt::ARGBHexString(m_contentFilterColor);
}

void TGSlideLayersDataSource::setContentLayoutFromString(const QString &layout)
{
    // A missing layout resets to centred, while an unknown word matches no branch and keeps the
    // present layout.
    if (layout.isNull())
        m_contentLayout = ContentLayoutCentered;
    else if (equalsIgnoringCase(layout, QStringLiteral("Bottom-Center")))
        m_contentLayout = ContentLayoutBottomCenter;
    else if (equalsIgnoringCase(layout, QStringLiteral("Bottom-Right")))
        m_contentLayout = ContentLayoutBottomRight;
    else if (equalsIgnoringCase(layout, QStringLiteral("Center")))
        m_contentLayout = ContentLayoutCentered;
}

QString TGSlideLayersDataSource::contentLayoutString() const
{
    switch (m_contentLayout) {
    case ContentLayoutBottomCenter:
        return QStringLiteral("Bottom-Center");
    case ContentLayoutBottomRight:
        return QStringLiteral("Bottom-Right");
    // Any other value is written as "Center", so the text is one that setContentLayoutFromString()
    // understands.
    default:
        return QStringLiteral("Center");
    }
}

void TGSlideLayersDataSource::setHasBorder(bool hasBorder)
{
    // The optional pen is also the flag: drawContentBorder() paints nothing while it is empty. The
    // pen gets its colour only at drawing time.
    m_contentBorder.reset();
    if (!hasBorder)
        return;
    QPen border = Toolbelt::penWithLineSegmentGapSegment(50.0, 40.0, 15.0);
    border.setJoinStyle(Qt::RoundJoin);
    m_contentBorder = border;
}

// Background.

void TGSlideLayersDataSource::setBackgroundColor(const QColor &backgroundColor)
{
    // The fallback is opaque, which lets drawBackgroundLayerOntoCanvas() use its single fill when
    // there is no picture.
    m_backgroundColor = backgroundColor.isValid() ? backgroundColor : QColor(Qt::white);
}

void TGSlideLayersDataSource::setBackgroundColorFromARGBString(const QString &argbString)
{
    setBackgroundColor(Toolbelt::colorForARGBHexString(argbString));
}

QString TGSlideLayersDataSource::backgroundColorARBGString() const
{
    return Toolbelt::ARGBHexString(m_backgroundColor);
}

void TGSlideLayersDataSource::setBackgroundFilterColorOpacity(const QColor &color, float opacity)
{
    // Only the colour is replaced when invalid; the opacity is kept. A document without a filter
    // thus ends with black at opacity 0, which tints nothing.
    m_backgroundFilterColor = color.isValid() ? color : QColor(Qt::black);
    m_backgroundFilterOpacity = opacity;
}

void TGSlideLayersDataSource::setBackgroundFilterColorFromARGBStringOpacity(const QString &argbString, float opacity)
{
    setBackgroundFilterColorOpacity(Toolbelt::colorForARGBHexString(argbString), opacity);
}

QString TGSlideLayersDataSource::backgroundFilterColorARGBString() const
{
    return Toolbelt::ARGBHexString(m_backgroundFilterColor);
}

void TGSlideLayersDataSource::resetBackground()
{
    // Resets only what belongs to the picture. The background colour, the filter and the border
    // keep their values.
    m_backgroundImageMD5 = QLatin1String("");
    m_backgroundImageFileName = QString();
    m_backgroundImage = QImage();
    m_backgroundImageLayout = BackgroundImageLayoutCenter;
}

void TGSlideLayersDataSource::setBackgroundImageMD5(const QString &reference)
{
    // Without a reference the cached picture has to go too, or backgroundImage() would go on
    // returning it.
    if (reference.isNull() || isBlank(reference)) {
        m_backgroundImageMD5 = QLatin1String("");
        m_backgroundImage = QImage();
        return;
    }
    // The extension is taken off because it is added back from the file name when needed. The
    // cached picture is not touched here, so whoever changes the reference must also set a new
    // picture or a null one.
    m_backgroundImageMD5 = deletingPathExtension(reference);
}

QString TGSlideLayersDataSource::backgroundImageMD5WithPathExtension(bool withPathExtension) const
{
    // The extension comes from the file name and the stem from the reference: "abc" with the file
    // name "Beach.jpg" gives "abc.jpg". If either is blank, the bare reference is returned.
    if (withPathExtension && !m_backgroundImageFileName.isNull() && !isBlank(m_backgroundImageFileName)
        && !isBlank(m_backgroundImageMD5)) {
        const QString extension = pathExtension(m_backgroundImageFileName);
        if (!extension.isEmpty())
            return m_backgroundImageMD5 + QLatin1Char('.') + extension;
    }
    return m_backgroundImageMD5;
}

void TGSlideLayersDataSource::setBackgroundImageNameWithPathExtension(const QString &name, const QString &pathExtension)
{
    // A null name means there is no file name at all, and a given extension is then ignored.
    if (name.isNull()) {
        m_backgroundImageFileName = QString();
        return;
    }
    m_backgroundImageFileName = name;
    // The extension is added even when the name contains a dot, so "v1.2" with "png" becomes
    // "v1.2.png", and removing the extension gives "v1.2" again.
    if (!pathExtension.isEmpty())
        m_backgroundImageFileName += QLatin1Char('.') + pathExtension;
}

QString TGSlideLayersDataSource::backgroundImageNameWithPathExtension(bool withPathExtension) const
{
    // The null test keeps "no name" null for the caller, as backgroundElement() tells the two
    // cases apart.
    if (m_backgroundImageFileName.isNull() || withPathExtension)
        return m_backgroundImageFileName;
    return deletingPathExtension(m_backgroundImageFileName);
}

void TGSlideLayersDataSource::setBackgroundImage(const QImage &backgroundImage)
{
    // Setting a null picture empties the cache, so the next backgroundImage() call reads the media
    // file again.
    m_backgroundImage = backgroundImage;
}

QImage TGSlideLayersDataSource::backgroundImage() const
{
    if (!m_backgroundImage.isNull())
        return m_backgroundImage;
    const QString path = backgroundImageMediaPath();
    if (path.isEmpty())
        return QImage();
    // Kept for later paints. A failed read leaves the cache null, so the next call tries again and
    // a file that turns up later is drawn then.
    m_backgroundImage = Toolbelt::imageForPathFlipped(path, true);
    return m_backgroundImage;
}

QString TGSlideLayersDataSource::backgroundImageMediaPath() const
{
    const QString fileName = backgroundImageMD5WithPathExtension(true);
    if (isBlank(fileName))
        return QString();
    // The reference comes from a document: only a bare file name may become a media path.
    if (!Toolbelt::isSafeFileNameComponent(fileName)) {
        // Painting asks for the path again and again, so the last refused name is remembered and
        // reported once instead of at every paint. A different refused name is reported anew.
        if (m_refusedBackgroundReference != fileName) {
            m_refusedBackgroundReference = fileName;
            qCWarning(lcSlidework, "Background image reference \"%s\" is not a plain file name; no image is drawn.",
                qUtf8Printable(fileName));
        }
        return QString();
    }
    return TGMediaManager::localMediaPathForFileName(fileName);
}

void TGSlideLayersDataSource::setBackgroundImageLayoutFromString(const QString &layout)
{
    // Unlike the content layout, a missing or unknown word here selects stretching and does not
    // keep the present value.
    if (equalsIgnoringCase(layout, QStringLiteral("Tile")))
        m_backgroundImageLayout = BackgroundImageLayoutTile;
    else if (equalsIgnoringCase(layout, QStringLiteral("Center")))
        m_backgroundImageLayout = BackgroundImageLayoutCenter;
    else
        m_backgroundImageLayout = BackgroundImageLayoutStretch;
}

QString TGSlideLayersDataSource::backgroundImageLayoutString() const
{
    switch (m_backgroundImageLayout) {
    case BackgroundImageLayoutTile:
        return QStringLiteral("Tile");
    case BackgroundImageLayoutStretch:
        return QStringLiteral("Stretch");
    // The fallback word is "Center", also the layout that resetBackground() sets.
    default:
        return QStringLiteral("Center");
    }
}

// Text levels.

void TGSlideLayersDataSource::createDefaultAttributedTextNodes()
{
    // Rebuilds the three levels even if they exist, so changes made to them and levels added since
    // are lost.
    makeDefaultTextNodes();
}

void TGSlideLayersDataSource::makeDefaultTextNodes() const
{
    m_textNodesMade = true;
    // Destroys the present nodes, so pointers handed out earlier by attributedTextNodes() or the
    // lookups are no longer valid after this.
    m_attributedTextNodes.clear();
    const QTextCharFormat attributes = defaultTextLevelAttributes();
    m_attributedTextNodes[HeadingTitle]
        = std::make_unique<TGTextNode>(0, HeadingTitle, QStringLiteral("Heading"), attributes);
    m_attributedTextNodes[BodyTitle] = std::make_unique<TGTextNode>(2, BodyTitle, QStringLiteral("Body"), attributes);
    auto answerChoices
        = std::make_unique<TGTextNode>(5, AnswerChoicesTitle, QStringLiteral("Answer Choices"), attributes);
    // Of the three defaults this one gets a bullet, so the bullet getters and setters act on it
    // until other bulleted levels are added.
    answerChoices->setBullet(QStringLiteral("A"));
    answerChoices->setBulletType(TGTextNode::UppercaseAlpha);
    // The one level with bullets takes the cap.
    answerChoices->setBulletCap(QStringLiteral("."));
    m_attributedTextNodes[AnswerChoicesTitle] = std::move(answerChoices);
}

TGSlideLayersDataSource::TextNodeMap &TGSlideLayersDataSource::textNodes() const
{
    // The flag decides, not an empty map: a look given an empty list of levels stays without
    // levels instead of getting the defaults back. Code that reads the levels should come through
    // here and not use the map directly.
    if (!m_textNodesMade)
        makeDefaultTextNodes();
    return m_attributedTextNodes;
}

QList<TGTextNode *> TGSlideLayersDataSource::attributedTextNodes() const
{
    QList<TGTextNode *> nodes;
    // The list follows the map's order: heading, body, answer choices, then the others by title.
    // The look still owns the nodes, so the pointers last only until a level is replaced or the
    // levels are rebuilt.
    nodes.reserve(static_cast<qsizetype>(textNodes().size()));
    for (const auto &entry : textNodes())
        nodes.append(entry.second.get());
    return nodes;
}

void TGSlideLayersDataSource::setAttributedTextNodes(std::vector<std::unique_ptr<TGTextNode>> textNodes)
{
    // The given levels take the place of the defaults, which need not be made first.
    m_textNodesMade = true;
    // The flag must already be set here. Otherwise addAttributedTextNode() would reach
    // textNodes(), which would make the defaults and mix them with the given levels.
    m_attributedTextNodes.clear();
    for (auto &node : textNodes)
        addAttributedTextNode(std::move(node));
}

void TGSlideLayersDataSource::addAttributedTextNode(std::unique_ptr<TGTextNode> textNode)
{
    if (!textNode)
        return;
    // The key is the title as it is now. A node renamed later stays under its old key and has to
    // be added again to be found by the new title.
    const QString title = textNode->title();
    // A level already stored under this title is destroyed and replaced, so of two given levels
    // with the same title the later one remains.
    textNodes()[title] = std::move(textNode);
}

TGTextNode *TGSlideLayersDataSource::attributedTextNodeWithTitle(const QString &title) const
{
    // Looked up with find() because operator[] would insert a null node for an unknown title, and
    // the loops over the map use the nodes without a null test.
    const auto it = textNodes().find(title);
    return it == textNodes().end() ? nullptr : it->second.get();
}

TGTextNode *TGSlideLayersDataSource::attributedTextNodeForTemplateTextType(TGTextTypes::TextType textType) const
{
    // Several text types share one level. The result is nullptr for a type without a case here,
    // and also when the look has no level of that title, so callers must test it.
    switch (textType) {
    case 0:
    case 5:
        return attributedTextNodeWithTitle(HeadingTitle);
    case 2:
    case 3:
    case 6:
    case 7:
        return attributedTextNodeWithTitle(BodyTitle);
    case 4:
        return attributedTextNodeWithTitle(AnswerChoicesTitle);
    default:
        return nullptr;
    }
}

void TGSlideLayersDataSource::setBulletType(TGBulletTypes::BulletType bulletType)
{
    // Levels without bullets are passed over, so with no bulleted level the call has no effect and
    // the value is not kept for later.
    for (const auto &entry : textNodes()) {
        if (entry.second->usesBullets())
            entry.second->setBulletType(bulletType);
    }
}

void TGSlideLayersDataSource::setBulletTypeFromString(const QString &bulletTypeName)
{
    // The name goes to the node as it is, a null one from a document without bullet data included.
    for (const auto &entry : textNodes()) {
        if (entry.second->usesBullets())
            entry.second->setBulletTypeForString(bulletTypeName);
    }
}

void TGSlideLayersDataSource::setBulletCap(const QString &bulletCap)
{
    for (const auto &entry : textNodes()) {
        if (entry.second->usesBullets())
            entry.second->setBulletCap(bulletCap);
    }
}

TGBulletTypes::BulletType TGSlideLayersDataSource::bulletType() const
{
    // The first bulleted level in map order answers for all. That holds after setBulletType(),
    // which makes them alike, but levels edited one by one may differ from it.
    for (const auto &entry : textNodes()) {
        if (entry.second->usesBullets())
            return entry.second->bulletType();
    }
    // The same type the default answer choices have, so a look without bulleted levels reports the
    // usual value.
    return TGTextNode::UppercaseAlpha;
}

QString TGSlideLayersDataSource::stringForBulletType() const
{
    for (const auto &entry : textNodes()) {
        if (entry.second->usesBullets())
            return entry.second->stringForCurrentBulletType();
    }
    // Null means that no level has bullets. attributedTextElements() relies on this to leave the
    // attribute out.
    return QString();
}

QString TGSlideLayersDataSource::bulletCap() const
{
    for (const auto &entry : textNodes()) {
        if (entry.second->usesBullets())
            return entry.second->bulletCap();
    }
    return QString();
}

void TGSlideLayersDataSource::setShadowForAttributedTextNodes(const std::optional<TGShadow> &shadow)
{
    // Given to every level, bulleted or not, and an empty value removes their shadows. It is
    // separate from m_shadow, which serves the screen objects.
    for (const auto &entry : textNodes())
        entry.second->setShadow(shadow);
}

std::optional<TGShadow> TGSlideLayersDataSource::textNodeShadow() const
{
    // Tested before begin() is used, since a look can have been given no levels. The first level
    // speaks for all, because the setter above gives them the same shadow.
    if (textNodes().empty())
        return std::nullopt;
    return textNodes().begin()->second->shadow();
}

// XML parts.

std::unique_ptr<TGXMLElement> TGSlideLayersDataSource::backgroundElement() const
{
    auto element = std::make_unique<TGXMLElement>(QStringLiteral("Background"));
    element->setAttributeWithStringValue(QStringLiteral("Border"), hasBorder() ? TrueString : FalseString);
    element->createAndAddChildNamedWithStringValue(QStringLiteral("Color"), backgroundColorARBGString());
    TGXMLElement *filter = element->createAndAddChildNamed(QStringLiteral("Filter"));
    filter->setAttributeWithStringValue(QStringLiteral("Color"), backgroundFilterColorARGBString());
    filter->setAttributeWithStringValue(QStringLiteral("Opacity"), floatString(m_backgroundFilterOpacity));
    // The reference decides whether there is a picture to store. A leftover file name or layout
    // alone writes no Image element.
    if (!isBlank(m_backgroundImageMD5)) {
        TGXMLElement *image = element->createAndAddChildNamed(QStringLiteral("Image"));
        // Without a file name there is no name or extension to write; reading then drops it too.
        if (!m_backgroundImageFileName.isNull()) {
            // Name and extension are stored apart: "Beach.jpg" becomes Name "Beach" and
            // FileExtension "jpg". setBackgroundDataForElement() joins them again.
            image->setAttributeWithStringValue(QStringLiteral("Name"), backgroundImageNameWithPathExtension(false));
            image->setAttributeWithStringValue(
                QStringLiteral("FileExtension"), pathExtension(m_backgroundImageFileName));
        }
        image->setAttributeWithStringValue(QStringLiteral("Reference"), m_backgroundImageMD5);
        image->setAttributeWithStringValue(QStringLiteral("Layout"), backgroundImageLayoutString());
    }
    return element;
}

void TGSlideLayersDataSource::setBackgroundDataForElement(const TGXMLElement *element)
{
    if (!element)
        return;
    // A missing attribute counts as no border, so reading also removes a border the look had
    // before.
    setHasBorder(equalsIgnoringCase(element->stringValueOfAttributeForName(QStringLiteral("Border")), TrueString));

    // Two element names are accepted, and Filter wins when both are present. backgroundElement()
    // writes only Filter.
    const TGXMLElement *filter = element->firstChildElementNamedRecursiveSearch(QStringLiteral("Filter"), false);
    if (!filter)
        filter = element->firstChildElementNamedRecursiveSearch(QStringLiteral("BackgroundFilter"), false);

    setBackgroundColorFromARGBString(
        element->stringValueOfFirstChildElementNamedRecursiveSearch(QStringLiteral("Color"), false));

    const QString filterColor = filter ? filter->stringValueOfAttributeForName(QStringLiteral("Color")) : QString();
    QString filterOpacity = filter ? filter->stringValueOfAttributeForName(QStringLiteral("Opacity")) : QString();
    // Without an opacity the filter is made invisible, so a document that does not mention one
    // shows its background unchanged.
    if (filterOpacity.isNull())
        filterOpacity = QStringLiteral("0.0");
    setBackgroundFilterColorFromARGBStringOpacity(filterColor, floatValue(filterOpacity));

    const TGXMLElement *image = element->firstChildElementNamedRecursiveSearch(QStringLiteral("Image"), false);
    // Gives a null string when there is no Image element. The setters below can then run in every
    // case and clear what an earlier document left behind.
    const auto imageAttribute
        = [image](const QString &name) { return image ? image->stringValueOfAttributeForName(name) : QString(); };
    setBackgroundImageNameWithPathExtension(
        imageAttribute(QStringLiteral("Name")), imageAttribute(QStringLiteral("FileExtension")));
    setBackgroundImageMD5(imageAttribute(QStringLiteral("Reference")));
    setBackgroundImageLayoutFromString(imageAttribute(QStringLiteral("Layout")));
    // The cached picture may belong to the former reference, and setBackgroundImageMD5() keeps it
    // when the new one is not blank. Dropping it makes the next drawing load the right file.
    setBackgroundImage(QImage());
}

std::unique_ptr<TGXMLElement> TGSlideLayersDataSource::contentElement() const
{
    auto element = std::make_unique<TGXMLElement>(QStringLiteral("ContentArea"));
    // Written as a decimal number of percent, so 75 becomes "75.000000", and read back with
    // floatValue().
    element->setAttributeWithStringValue(QStringLiteral("Percentage"), floatString(m_contentScaleFactor));
    element->setAttributeWithStringValue(QStringLiteral("Layout"), contentLayoutString());
    TGXMLElement *filter = element->createAndAddChildNamed(QStringLiteral("Filter"));
    filter->setAttributeWithStringValue(QStringLiteral("Opacity"), floatString(m_contentFilterOpacity));
    filter->setAttributeWithStringValue(QStringLiteral("Color"), contentFilterColorARGBString());
    return element;
}

void TGSlideLayersDataSource::setContentDataForElement(const TGXMLElement *element)
{
    if (!element)
        return;
    const QString percentage = element->stringValueOfAttributeForName(QStringLiteral("Percentage"));
    // A document without a percentage shows the content at full size. This sets the look's own
    // factor; the layer controller keeps a separate one for its windows.
    setContentScaleFactor(percentage.isNull() ? 100.0f : floatValue(percentage));
    setContentLayoutFromString(element->stringValueOfAttributeForName(QStringLiteral("Layout")));

    const TGXMLElement *filter = element->firstChildElementNamedRecursiveSearch(QStringLiteral("Filter"), false);
    const QString opacity = filter ? filter->stringValueOfAttributeForName(QStringLiteral("Opacity")) : QString();
    const QString color = filter ? filter->stringValueOfAttributeForName(QStringLiteral("Color")) : QString();
    // The default opacity equals the one setContentFilterColorOpacity() falls back to. An opacity
    // in the document counts only together with a valid colour.
    setContentFilterColorFromARGBStringOpacity(color, opacity.isNull() ? 0.05f : floatValue(opacity));
}

std::unique_ptr<TGXMLElement> TGSlideLayersDataSource::shapesElement() const
{
    auto element = std::make_unique<TGXMLElement>(QStringLiteral("Shapes"));
    element->createAndAddChildNamedWithStringValue(QStringLiteral("Width"), lineWidthString());
    // BorderColor holds the foreground colour and Color the fill. setShapesForElement() makes the
    // same pairing, so swapping one side alone would exchange the two on reading.
    element->createAndAddChildNamedWithStringValue(QStringLiteral("BorderColor"), foregroundColorARGBString());
    element->createAndAddChildNamedWithStringValue(QStringLiteral("Color"), fillColorARGBString());
    return element;
}

void TGSlideLayersDataSource::setShapesForElement(const TGXMLElement *element)
{
    if (!element)
        return;
    // Without a Width the present line width stays, so reading into a used look can keep its
    // former width.
    setLineWidthFromString(element->stringValueOfFirstChildElementNamedRecursiveSearch(QStringLiteral("Width"), false));
    setForegroundColorFromARGBString(
        element->stringValueOfFirstChildElementNamedRecursiveSearch(QStringLiteral("BorderColor"), false));
    setFillColorFromARGBString(
        element->stringValueOfFirstChildElementNamedRecursiveSearch(QStringLiteral("Color"), false));
}

std::unique_ptr<TGXMLElement> TGSlideLayersDataSource::shadowElement() const
{
    // Callers must expect nullptr. Having no element stands for having no shadow, and
    // setShadowForElement() reads it that way.
    if (!m_shadow)
        return nullptr;
    auto element = std::make_unique<TGXMLElement>(QStringLiteral("Shadow"));
    element->setAttributesAsDictionary(Toolbelt::shadowAttributes(*m_shadow));
    element->createAndAddChildNamedWithStringValue(QStringLiteral("ApplyTo"), stringForObjectTypesWithShadows());
    return element;
}

void TGSlideLayersDataSource::setShadowForElement(const TGXMLElement *element)
{
    if (!element) {
        // The marked kinds are left as they were. They have no effect while there is no shadow,
        // but count again once one is set.
        setShadow(std::nullopt);
        return;
    }
    setShadow(Toolbelt::shadowForAttributes(element->attributesDictionary()));
    // Read after the shadow itself; a missing ApplyTo clears the marks, so only texts would then
    // take the shadow.
    setShadowForObjectTypeIndexesFromString(
        element->stringValueOfFirstChildElementNamedRecursiveSearch(QStringLiteral("ApplyTo"), false));
}

std::vector<std::unique_ptr<TGXMLElement>> TGSlideLayersDataSource::attributedTextElements() const
{
    std::vector<std::unique_ptr<TGXMLElement>> elements;

    // The attributes end at the first missing value: no type, no cap either.
    auto bullet = std::make_unique<TGXMLElement>(QStringLiteral("Bullet"));
    const QString typeName = stringForBulletType();
    if (!typeName.isNull()) {
        bullet->setAttributeWithStringValue(QStringLiteral("Type"), typeName);
        const QString cap = bulletCap();
        if (!cap.isNull())
            bullet->setAttributeWithStringValue(QStringLiteral("Cap"), cap);
    }
    // Added first and even without attributes, so the list has at least this element and the
    // levels follow it.
    elements.push_back(std::move(bullet));

    for (const auto &entry : textNodes()) {
        const TGTextNode *node = entry.second.get();
        // A level without a title has no element name, so it cannot be stored.
        if (node->title().isEmpty())
            continue;
        auto level = std::make_unique<TGXMLElement>(node->title());
        // Pairs each value with its Apply flag. The value is written even when it is not applied,
        // so switching it on again after reading brings back the same font or colour.
        const auto addChild = [&level, node](const QString &name, int attributeIndex, const QString &text) {
            TGXMLElement *child = level->createAndAddChildNamedWithStringValue(name, text);
            child->setAttributeWithStringValue(
                QStringLiteral("Apply"), node->isAppliedTextAttribute(attributeIndex) ? TrueString : FalseString);
        };
        addChild(QStringLiteral("Family"), TGTextNode::FontFamilyAttributeIndex, node->fontName());
        addChild(QStringLiteral("Style"), TGTextNode::FontStyleAttributeIndex, node->fontStyleString());
        addChild(QStringLiteral("Color"), TGTextNode::ColorAttributeIndex, node->colorARGBString());
        addChild(QStringLiteral("AccentColor"), TGTextNode::AccentColorAttributeIndex, node->accentColorARGBString());
        elements.push_back(std::move(level));
    }
    return elements;
}

void TGSlideLayersDataSource::setAttributedTextNodesForElement(const TGXMLElement *element)
{
    if (!element)
        return;
    setShadowForAttributedTextNodes(Toolbelt::shadowForAttributes(
        element->attributesOfFirstChildElementNamedRecursiveSearch(QStringLiteral("Shadow"), false)));

    // Without a Bullet element both calls below still run, with null strings. What a null string
    // means for a level is left to the node.
    const TGXMLElement *bullet = element->firstChildElementNamedRecursiveSearch(QStringLiteral("Bullet"), false);
    setBulletTypeFromString(bullet ? bullet->stringValueOfAttributeForName(QStringLiteral("Type")) : QString());
    setBulletCap(bullet ? bullet->stringValueOfAttributeForName(QStringLiteral("Cap")) : QString());

    // Goes through the levels the look already has. An element with an unknown title creates no
    // level, so further levels must be added before this is called.
    for (const auto &entry : textNodes()) {
        TGTextNode *node = entry.second.get();
        if (node->title().isEmpty())
            continue;
        const TGXMLElement *level = element->firstChildElementNamedRecursiveSearch(node->title(), false);
        // A level the document does not mention keeps its font and colours, though the shadow and
        // the bullet settings above have already been changed.
        if (!level)
            continue;
        const auto child
            = [level](const QString &name) { return level->firstChildElementNamedRecursiveSearch(name, false); };
        // Turns a missing child into a null string, so the setters below can be called without a
        // test for each child.
        const auto text = [](const TGXMLElement *child) { return child ? child->stringValue() : QString(); };
        const TGXMLElement *family = child(QStringLiteral("Family"));
        const TGXMLElement *style = child(QStringLiteral("Style"));
        const TGXMLElement *color = child(QStringLiteral("Color"));
        const TGXMLElement *accentColor = child(QStringLiteral("AccentColor"));

        // Cleared first, so the flags depend only on the four calls below and not on an earlier
        // document. A missing child counts as applied, as applyValue() accepts a null element.
        node->resetAppliedStyleAttributeIndexes();
        node->setFontName(text(family));
        node->applyToStyleAttributeIndex(applyValue(family), TGTextNode::FontFamilyAttributeIndex);
        node->setFontStyleWithString(text(style));
        node->applyToStyleAttributeIndex(applyValue(style), TGTextNode::FontStyleAttributeIndex);
        node->setColorFromARBGString(text(color));
        node->applyToStyleAttributeIndex(applyValue(color), TGTextNode::ColorAttributeIndex);
        node->setAccentColorFromARGBString(text(accentColor));
        node->applyToStyleAttributeIndex(applyValue(accentColor), TGTextNode::AccentColorAttributeIndex);
    }
}

// Drawing.

void TGSlideLayersDataSource::drawBackgroundLayerOntoCanvas(QPainter *painter, const QRectF &canvasBounds) const
{
    if (!painter)
        return;
    const QRectF bounds = canvasBounds;
    // Paired with restore() at the end, so the pen and brush set for the frame do not leak into
    // what the caller paints next.
    painter->save();
    QColor filter = m_backgroundFilterColor;
    // The opacity replaces the alpha of the filter colour and is not multiplied with it. A
    // half-transparent filter colour at opacity 0.4 is painted with 0.4.
    filter.setAlphaF(unitAlpha(m_backgroundFilterOpacity));
    // May read the media file during the first paint; later paints get the cached picture.
    const QImage image = backgroundImage();
    // Both conditions are needed. A picture has to lie between the colour and the filter, and
    // through a translucent colour the canvas would show, which the single blended colour cannot
    // reproduce.
    if (image.isNull() && m_backgroundColor.alpha() == 255) {
        // An opaque colour under the filter gives one colour: filled once instead of twice.
        painter->fillRect(bounds, colorOfFilterOverOpaqueColor(filter, m_backgroundColor));
    } else {
        painter->fillRect(bounds, m_backgroundColor);
        if (!image.isNull()) {
            // The look and the drawing helper have separate layout values, so they are matched by
            // name. A new layout needs a branch here or it is drawn centred.
            const int layout = m_backgroundImageLayout == BackgroundImageLayoutStretch ? Toolbelt::ImageLayoutStretched
                : m_backgroundImageLayout == BackgroundImageLayoutTile                 ? Toolbelt::ImageLayoutTiled
                                                                                       : Toolbelt::ImageLayoutCentered;
            Toolbelt::drawWithinBoundsUsingLayout(painter, image, bounds, layout);
        }
        // Painted last so that it tints the picture as well as the colour.
        painter->fillRect(bounds, filter);
    }

    QPen frame(grayColor());
    // The painter centres a pen on the edge, so 2.5 units fall inside the bounds and 2.5 outside,
    // where a canvas that ends at the bounds cuts them off.
    frame.setWidthF(5.0);
    frame.setJoinStyle(Qt::MiterJoin);
    painter->setPen(frame);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(bounds);
    painter->restore();
}

void TGSlideLayersDataSource::drawContentBorder(QPainter *painter, const QRectF &rect) const
{
    if (!painter || !m_contentBorder)
        return;
    // A copy, so the stored pen keeps its dashes and joins unchanged while the colour is added for
    // this drawing.
    QPen border = *m_contentBorder;
    QColor color = lightGrayColor();
    // Half transparent, so what lies under the border still shows through it.
    color.setAlphaF(0.5);
    border.setColor(color);
    painter->save();
    painter->setPen(border);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(rect);
    painter->restore();
}
