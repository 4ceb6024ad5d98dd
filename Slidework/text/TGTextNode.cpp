/*
 * Keeps the look of one text level in a sample document instead of in separate font and colour
 * fields: the setters write character formats over the whole sample, and the getters read them
 * back from its first character. An optional second document holds the bullet. It is built from
 * the sample's format at that moment, and later changes of family and colour are written to both.
 * The set of applied attributes changes neither document; it decides what the getters ending in
 * IfApplied hand out. Layout is prepared again right before the sample is measured or drawn.
 */
#include "Slidework/text/TGTextNode.h"

#include "Slidework/TGSlideworkLog.h"
#include "Slidework/text/TGSlideTextLayout.h"
#include "Toolbelt/TGColorExtensions.h"
#include "Toolbelt/TGShadow.h"
#include "Toolbelt/TGUtilities.h"

#include <QFont>
#include <QFontDatabase>
#include <QPainter>
#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace {

// Share of the origin's x by which a bulleted level's frame reaches to the left for its bullet.
constexpr qreal BulletMarginPercentage = 30.0;

std::unique_ptr<QTextDocument> newSlideDocument()
{
    auto document = std::make_unique<QTextDocument>();
    TGSlideTextLayout::prepareDocument(document.get());
    return document;
}

// Gives an empty document for null, so m_styleText is never null and the methods below use it
// unchecked. The clone has no parent, which leaves the unique_ptr as its only owner.
std::unique_ptr<QTextDocument> slideDocumentCopy(const QTextDocument *document)
{
    if (!document)
        return newSlideDocument();
    std::unique_ptr<QTextDocument> copy(document->clone());
    TGSlideTextLayout::prepareDocument(copy.get());
    return copy;
}

int textLength(const QTextDocument *document)
{
    // characterCount() includes the final paragraph separator: "Body" counts 5 and gives 4, an
    // empty document counts 1 and gives 0.
    return document ? document->characterCount() - 1 : 0;
}

// The attributes of the first character; of an empty text, the ones it would type with.
QTextCharFormat firstCharacterFormat(const QTextDocument *document)
{
    if (!document)
        return {};
    // QTextCursor has no const form. The cursor only reads here, so the document stays as it was.
    QTextCursor cursor(const_cast<QTextDocument *>(document));
    // At the start of a paragraph the cursor reports the character after it, and in an empty
    // paragraph the block's character format. Elsewhere it would report the character before it.
    cursor.setPosition(0);
    return cursor.charFormat();
}

// Empty texts keep the attributes in their block, so a later sample typed into them takes them.
void setWholeCharFormat(QTextDocument *document, const QTextCharFormat &format)
{
    // Null is an ordinary argument for these two helpers: a level without a bullet passes its null
    // bullet document along with the sample.
    if (!document)
        return;
    QTextCursor cursor(document);
    cursor.select(QTextCursor::Document);
    cursor.setBlockCharFormat(format);
    cursor.setCharFormat(format);
}

// Changes only the properties that format carries. A merged colour leaves each run its own family
// and size, where setWholeCharFormat() would replace them all.
void mergeWholeCharFormat(QTextDocument *document, const QTextCharFormat &format)
{
    if (!document)
        return;
    QTextCursor cursor(document);
    cursor.select(QTextCursor::Document);
    cursor.mergeBlockCharFormat(format);
    cursor.mergeCharFormat(format);
}

std::unique_ptr<QTextDocument> slideDocumentWithText(const QString &text, const QTextCharFormat &attributes)
{
    auto document = newSlideDocument();
    QTextCursor cursor(document.get());
    // An empty text inserts no characters, so the block is then the only place where the
    // attributes survive for firstCharacterFormat() to find.
    cursor.setBlockCharFormat(attributes);
    cursor.insertText(text, attributes);
    return document;
}

// Limits a stored underline number to the styles Qt can draw: 0 and negative numbers give none, 3
// gives the dotted style, and 9 lies past the last style and gives a single line.
QTextCharFormat::UnderlineStyle underlineStyleForValue(int underlines)
{
    if (underlines <= 0)
        return QTextCharFormat::NoUnderline;
    if (underlines <= QTextCharFormat::SpellCheckUnderline)
        return static_cast<QTextCharFormat::UnderlineStyle>(underlines);
    return QTextCharFormat::SingleUnderline; // thick, double and patterned styles draw as one line
}

} // namespace

// A new level applies family, font style and colour. The accent colour has to be switched on
// through applyToStyleAttributeIndex().
TGTextNode::TGTextNode(int tag, const QTextDocument *sampleText)
    : TGGridCell(tag)
    , m_styleText(slideDocumentCopy(sampleText))
    , m_accentColor(Qt::black)
    , m_appliedStyleAttributes { FontFamilyAttributeIndex, FontStyleAttributeIndex, ColorAttributeIndex }
{
}

// The temporary document lives until the delegated constructor returns, which is long enough
// because that constructor clones it.
TGTextNode::TGTextNode(int tag, const QString &sampleText, const QTextCharFormat &textAttributes)
    : TGTextNode(tag, slideDocumentWithText(sampleText, textAttributes).get())
{
}

TGTextNode::TGTextNode(
    int tag, const QString &textTitle, const QString &sampleText, const QTextCharFormat &textAttributes)
    : TGTextNode(tag, sampleText, textAttributes)
{
    setTitle(textTitle);
}

TGTextNode::~TGTextNode() = default;

std::unique_ptr<TGTextNode> TGTextNode::copy() const
{
    // The constructor clones the sample, so the two levels share no document and can be edited and
    // destroyed independently.
    auto node = std::make_unique<TGTextNode>(tag(), m_styleText.get());
    node->m_shadow = m_shadow;
    // Without a bullet the copy stays at RoundBullet with no cap, whatever type or cap is set
    // here.
    if (usesBullets()) {
        node->m_bulletType = m_bulletType;
        node->m_styleBullet = slideDocumentCopy(m_styleBullet.get());
        node->m_styleBulletCap = m_styleBulletCap;
    }
    return node;
}

// Applied attributes.

void TGTextNode::resetAppliedStyleAttributeIndexes()
{
    // The set starts out with three entries, so a caller that wants exactly its own selection
    // clears it before adding indexes.
    m_appliedStyleAttributes.clear();
}

void TGTextNode::applyToStyleAttributeIndex(bool applyToStyle, int attributeIndex)
{
    if (applyToStyle)
        m_appliedStyleAttributes.insert(attributeIndex);
    else
        m_appliedStyleAttributes.remove(attributeIndex);
}

bool TGTextNode::isAppliedTextAttribute(int attributeIndex) const
{
    return m_appliedStyleAttributes.contains(attributeIndex);
}

bool TGTextNode::isFontStyleApplied() const
{
    return isAppliedTextAttribute(FontStyleAttributeIndex);
}

QString TGTextNode::fontNameIfApplied() const
{
    return isAppliedTextAttribute(FontFamilyAttributeIndex) ? fontName() : QString();
}

QColor TGTextNode::colorIfApplied() const
{
    return isAppliedTextAttribute(ColorAttributeIndex) ? color() : QColor();
}

QColor TGTextNode::accentColorIfApplied() const
{
    return isAppliedTextAttribute(AccentColorAttributeIndex) ? accentColor() : QColor();
}

// Sample text.

void TGTextNode::setStyleText(const QTextDocument *styleText)
{
    m_styleText = slideDocumentCopy(styleText);
}

void TGTextNode::insertAttStringAtIndex(const QTextDocument *attString, int index)
{
    if (!attString)
        return;
    const int length = textLength(m_styleText.get());
    if (index < 0)
        index = 0;
    // With 4 characters, index 9 becomes 3 and the insertion lands before the last character. In
    // an empty sample the index becomes 0, its only valid position.
    if (index >= length)
        index = length > 0 ? length - 1 : 0;
    QTextCursor cursor(m_styleText.get());
    cursor.setPosition(index);
    // The fragment is a copy of the content, so attString stays with its caller unchanged.
    cursor.insertFragment(QTextDocumentFragment(attString));
}

void TGTextNode::appendStyleTextWithAttString(const QTextDocument *attString)
{
    if (!attString)
        return;
    QTextCursor cursor(m_styleText.get());
    cursor.movePosition(QTextCursor::End);
    cursor.insertFragment(QTextDocumentFragment(attString));
}

// The paragraph break goes into a copy; the level's own sample, and with it size(), stays as it
// is.
std::unique_ptr<QTextDocument> TGTextNode::styleTextWithEndOfLine() const
{
    auto text = slideDocumentCopy(m_styleText.get());
    QTextCursor cursor(text.get());
    cursor.movePosition(QTextCursor::End);
    cursor.insertBlock();
    return text;
}

// Replaces instead of merging: a property missing from attributes is dropped from the sample, and
// runs that differed become alike. The bullet is left alone.
void TGTextNode::setAttributes(const QTextCharFormat &attributes)
{
    setWholeCharFormat(m_styleText.get(), attributes);
}

QTextCharFormat TGTextNode::attributes() const
{
    return firstCharacterFormat(m_styleText.get());
}

// The method is const, yet it may prepare and relayout the document it points to. A text width of
// -1 means no wrapping, so lines end only where the sample breaks them.
QSizeF TGTextNode::size() const
{
    if (m_styleText->isEmpty())
        return QSizeF(0, 0);
    TGSlideTextLayout::prepareDocument(m_styleText.get());
    // The sample is one unwrapped run of lines; setting the width relayouts, so only when needed.
    if (m_styleText->textWidth() >= 0)
        m_styleText->setTextWidth(-1);
    return m_styleText->size();
}

QRectF TGTextNode::frameWithBullet() const
{
    QRectF rect = frame();
    if (usesBullets()) {
        const qreal margin = TGUtilities::pixelValueFromPercentageOfPixels(BulletMarginPercentage, origin().x());
        // setLeft() moves just the left edge. The right edge stays, so the rectangle grows wider
        // by the margin instead of shifting.
        rect.setLeft(rect.left() - margin);
    }
    return rect;
}

void TGTextNode::draw(QPainter *painter) const
{
    if (!painter || m_styleText->isEmpty())
        return;
    TGSlideTextLayout::prepareDocument(m_styleText.get());
    // The lambda draws on the painter it is handed, which need not be the one passed in here. The
    // rectangle bounds what it draws: a sample of 100 by 20 at (10, 10) gives one from (2, 2), 116
    // by 36 in size.
    Toolbelt::drawWithShadow(
        painter, m_shadow,
        [this](QPainter *layer) {
            layer->save();
            layer->translate(origin());
            m_styleText->drawContents(layer);
            layer->restore();
        },
        QRectF(origin(), m_styleText->size()).adjusted(-8, -8, 8, 8)); // room for glyphs that overhang
}

// Font.

QString TGTextNode::fontName() const
{
    return attributes().font().family();
}

qreal TGTextNode::fontSize() const
{
    // Point and pixel sizes are returned alike without conversion, since a point is one slide
    // unit. The default font decides only when the format has neither; its pointSizeF() is -1 when
    // it was sized in pixels.
    const QTextCharFormat format = attributes();
    if (format.hasProperty(QTextFormat::FontPointSize))
        return format.fontPointSize();
    if (format.hasProperty(QTextFormat::FontPixelSize))
        return format.intProperty(QTextFormat::FontPixelSize);
    const QFont defaultFont = m_styleText->defaultFont();
    return defaultFont.pointSizeF() > 0 ? defaultFont.pointSizeF() : defaultFont.pixelSize();
}

// A blank or uninstalled family logs a warning and leaves sample and bullet with the font they
// have.
void TGTextNode::setFontName(const QString &fontName)
{
    if (fontName.trimmed().isEmpty() || !QFontDatabase::hasFamily(fontName)) {
        qCWarning(lcSlidework, "The font \"%s\" was not found! Using default font instead.", qUtf8Printable(fontName));
        return;
    }
    QTextCharFormat font;
    font.setFontFamilies(QStringList { fontName });
    // The size is written together with the family, so the first character's size spreads over the
    // sample and the bullet: runs of 40 and 20 both end up at 40.
    font.setFontPointSize(fontSize());
    mergeWholeCharFormat(m_styleText.get(), font);
    mergeWholeCharFormat(m_styleBullet.get(), font);
}

void TGTextNode::setFontSize(qreal fontSize)
{
    // Written as a negated comparison so that NaN is refused as well; a test for fontSize <= 0
    // would let it through.
    if (!(fontSize > 0))
        return;
    QTextCharFormat font;
    font.setFontFamilies(QStringList { fontName() });
    font.setFontPointSize(fontSize);
    // Only the sample is resized. The bullet keeps its size until setBullet() rebuilds it or
    // setFontName() writes the size to both.
    mergeWholeCharFormat(m_styleText.get(), font);
}

bool TGTextNode::isBold() const
{
    return attributes().font().bold();
}

bool TGTextNode::isItalic() const
{
    return attributes().font().italic();
}

int TGTextNode::underlines() const
{
    const QTextCharFormat format = attributes();
    const int style = format.underlineStyle();
    // Catches formats that carry only the plain underline flag and no underline style.
    if (style == QTextCharFormat::NoUnderline && format.fontUnderline())
        return QTextCharFormat::SingleUnderline;
    return style;
}

// Starts from the first character's format and writes the result over the whole sample, so runs
// that differed in size, family or colour take the first character's.
void TGTextNode::setBoldItalicUnderlines(bool bold, bool italic, int underlines)
{
    QTextCharFormat format = attributes();
    QFont font = format.font();
    font.setBold(bold);
    font.setItalic(italic);
    format.setFont(font);
    // Has to follow setFont(), which writes the font's own underline flag into the format and
    // would overwrite a style set earlier.
    format.setUnderlineStyle(underlineStyleForValue(underlines));
    setWholeCharFormat(m_styleText.get(), format);
}

// Words that are absent switch their trait off. "Bold, Underline" gives bold, upright and a single
// line, while "Regular" matches no word and clears all three. Case and surrounding spaces don't
// matter.
void TGTextNode::setFontStyleWithString(const QString &fontStyle)
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    const QStringList words = fontStyle.split(QLatin1Char(','));
    for (const QString &untrimmed : words) {
        const QString word = untrimmed.trimmed();
        if (word.compare(QLatin1String("Bold"), Qt::CaseInsensitive) == 0)
            bold = true;
        else if (word.compare(QLatin1String("Italic"), Qt::CaseInsensitive) == 0)
            italic = true;
        else if (word.compare(QLatin1String("Underline"), Qt::CaseInsensitive) == 0)
            underline = true;
    }
    setBoldItalicUnderlines(bold, italic, underline ? 1 : 0);
}

// Writes the form that setFontStyleWithString() reads. Every underline style becomes the one word
// "Underline", so a dotted line comes back from such a string as a single one.
QString TGTextNode::fontStyleString() const
{
    QStringList words;
    if (isBold())
        words << QStringLiteral("Bold");
    if (isItalic())
        words << QStringLiteral("Italic");
    if (underlines() != 0)
        words << QStringLiteral("Underline");
    return words.isEmpty() ? QStringLiteral("Regular") : words.join(QStringLiteral(", "));
}

void TGTextNode::applyFontStyleToTextStorage(QTextDocument *textStorage) const
{
    if (!textStorage)
        return;
    // Merged run by run: a style adds traits but must not flatten the sizes and families that
    // the text object has just given its runs.
    QTextCharFormat style;
    // Only traits that are on enter the format. A regular level therefore takes no bold or italic
    // away from a run, and returns below without editing the document.
    if (isBold())
        style.setFontWeight(QFont::Bold);
    if (isItalic())
        style.setFontItalic(true);
    if (underlines() > 0)
        style.setUnderlineStyle(underlineStyleForValue(underlines()));
    if (style.properties().isEmpty())
        return;
    QTextCursor cursor(textStorage);
    cursor.select(QTextCursor::Document);
    cursor.mergeCharFormat(style);
}

// Colour.

QColor TGTextNode::color() const
{
    const QTextCharFormat format = attributes();
    // Without this test a missing foreground would read as black, the colour of a default brush,
    // and callers could not tell it from a chosen black.
    if (!format.hasProperty(QTextFormat::ForegroundBrush))
        return QColor();
    return format.foreground().color();
}

void TGTextNode::setColor(const QColor &color)
{
    if (!color.isValid())
        return;
    QTextCharFormat foreground;
    foreground.setForeground(color);
    // Merging keeps the fonts of the runs. The colour's alpha is stored with it, and
    // opacityLevel() reads it from there.
    mergeWholeCharFormat(m_styleText.get(), foreground);
    mergeWholeCharFormat(m_styleBullet.get(), foreground);
}

void TGTextNode::setColorFromARBGString(const QString &argbString)
{
    // Only a null string stops here. One that parses to an invalid colour is dropped by
    // setColor().
    if (argbString.isNull())
        return;
    setColor(Toolbelt::colorForARGBHexString(argbString));
}

QString TGTextNode::colorARGBString() const
{
    return Toolbelt::ARGBHexString(color());
}

qreal TGTextNode::opacityLevel() const
{
    const QColor sampleColor = color();
    // A sample without a colour counts as opaque; an alpha of 51 out of 255 gives 0.2.
    return sampleColor.isValid() ? sampleColor.alphaF() : 1.0;
}

void TGTextNode::setAccentColor(const QColor &accentColor)
{
    m_accentColor = accentColor.isValid() ? accentColor : QColor(Qt::black);
}

void TGTextNode::setAccentColorFromARGBString(const QString &argbString)
{
    // An unreadable colour resets the accent to black here, where setColorFromARBGString() would
    // keep the old colour.
    setAccentColor(Toolbelt::colorForARGBHexString(argbString));
}

QString TGTextNode::accentColorARGBString() const
{
    return Toolbelt::ARGBHexString(m_accentColor);
}

// Bullets.

void TGTextNode::setBullet(const QString &bullet)
{
    m_styleBullet.reset();
    // Only a null string turns bullets off; an empty one that is not null still makes a bullet
    // document, and usesBullets() stays true. The bullet takes the sample's present format, so set
    // font and colour first or change them through setters that reach both.
    if (!bullet.isNull())
        m_styleBullet = slideDocumentWithText(bullet, attributes());
}

void TGTextNode::setBulletType(BulletType bulletType)
{
    m_bulletType = bulletType;
    // The type alone does not turn bullets on; setBullet() has to have done so. When it has, the
    // text for the new type replaces the bullet text, including one set by hand.
    if (usesBullets())
        setBullet(bulletTextForBulletType(bulletType));
}

void TGTextNode::setBulletTypeForString(const QString &bulletTypeName)
{
    setBulletType(bulletTypeForString(bulletTypeName));
}

TGTextNode::BulletType TGTextNode::bulletTypeForString(const QString &bulletTypeName)
{
    // Names are matched exactly, including case.
    return static_cast<BulletType>(bulletIndexDict().value(bulletTypeName, RoundBullet));
}

QString TGTextNode::stringForCurrentBulletType() const
{
    return stringForBulletType(m_bulletType);
}

QString TGTextNode::stringForBulletType(BulletType bulletType)
{
    // The table is keyed by name, so the way back is a search through its values.
    const QMap<QString, int> &names = bulletIndexDict();
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        if (it.value() == bulletType)
            return it.key();
    }
    return QString();
}

QString TGTextNode::bulletTextForBulletType(BulletType bulletType)
{
    switch (bulletType) {
    case RoundBullet:
        return QStringLiteral("\u2022");
    case DiamondBullet:
        return QStringLiteral("\u2666");
    case SquareBullet:
        return QStringLiteral("\u25FC");
    case HollowSquareBullet:
        return QStringLiteral("\u2751");
    case FourDiamondsBullet:
        return QStringLiteral("\u2756");
    case ArrowBullet:
        return QStringLiteral("\u27A2");
    case CheckBullet:
        return QStringLiteral("\u2713");
    // The numbered types show the first number or letter of their sequence as the sample.
    case DecimalNumber:
        return QStringLiteral("1");
    case UppercaseAlpha:
        return QStringLiteral("A");
    case LowercaseAlpha:
        return QStringLiteral("a");
    case UppercaseRoman:
        return QStringLiteral("I");
    case LowercaseRoman:
        return QStringLiteral("i");
    // A number outside the enum gets the four diamonds, whereas an unknown name has already become
    // RoundBullet in bulletTypeForString().
    default:
        return QStringLiteral("\u2756");
    }
}

// Built on first use and kept until the program ends, so the returned reference stays valid. A new
// bullet type needs its name here, for the lookups both ways, and its text in
// bulletTextForBulletType().
const QMap<QString, int> &TGTextNode::bulletIndexDict()
{
    static const QMap<QString, int> names {
        { QStringLiteral("RoundBullet"), RoundBullet },
        { QStringLiteral("DiamondBullet"), DiamondBullet },
        { QStringLiteral("SquareBullet"), SquareBullet },
        { QStringLiteral("HollowSquareBullet"), HollowSquareBullet },
        { QStringLiteral("FourDiamondsBullet"), FourDiamondsBullet },
        { QStringLiteral("ArrowBullet"), ArrowBullet },
        { QStringLiteral("CheckBullet"), CheckBullet },
        { QStringLiteral("DecimalNumber"), DecimalNumber },
        { QStringLiteral("UppercaseAlpha"), UppercaseAlpha },
        { QStringLiteral("LowercaseAlpha"), LowercaseAlpha },
        { QStringLiteral("UppercaseRoman"), UppercaseRoman },
        { QStringLiteral("LowercaseRoman"), LowercaseRoman },
    };
    return names;
}
