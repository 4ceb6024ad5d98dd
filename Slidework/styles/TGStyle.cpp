/*
 * Carries a slide look between a data source in memory and a style document on disk, and renders
 * the thumbnail stored with it. Documents are written in the Windows layout; applying one
 * rearranges the parsed elements in memory and then hands them to the data source. The identifier
 * names the document to read, so it has to match the file it was saved under. Writing embeds the
 * thumbnail last set, so a changed look needs its thumbnail rendered first.
 */
#include "Slidework/styles/TGStyle.h"

#include "Slidework/TGSlideworkLog.h"
#include "Slidework/slide/TGSlideLayersDataSource.h"
#include "Slidework/styles/TGStylesFileManager.h"
#include "Slidework/text/TGTextNode.h"
#include "Toolbelt/TGImageExtensions.h"
#include "Toolbelt/TGUtilities.h"
#include "Toolbelt/TGXMLElement.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRectF>

namespace {

const QString UntitledTitle = QStringLiteral("untitled");
// The thumbnail code picks levels by index (0 heading, 1 body, 2 answer choices), so the order
// matters as well as the names.
const QStringList TextLevelNames
    = { QStringLiteral("Heading"), QStringLiteral("Body"), QStringLiteral("AnswerChoices") };

// A null parent gives null, so lookups can be chained without a check at each step, as for the
// Content inside a Background that may be missing.
TGXMLElement *firstChild(const TGXMLElement *element, const QString &name)
{
    return element ? element->firstChildElementNamedRecursiveSearch(name, false) : nullptr;
}

// "/x/a.b.style" gives "a.b"; a name whose only dot comes first is kept whole.
QString fileNameWithoutExtension(const QString &path)
{
    const QString fileName = QFileInfo(path).fileName();
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? fileName.left(dot) : fileName;
}

} // namespace

// Only a null identifier is replaced; an empty one that is not null is kept as given.
TGStyle::TGStyle(const QString &identifier)
    : TGThumbnail(identifier.isNull() ? TGUtilities::generatedUUID() : identifier)
{
    setTitle(UntitledTitle);
    setToolTip(title());
}

TGStyle::~TGStyle() = default;

std::shared_ptr<TGStyle> TGStyle::style()
{
    return std::make_shared<TGStyle>();
}

std::unique_ptr<TGStyle> TGStyle::newStyleForDocument(TGXMLDocument *document, const QString &documentPath)
{
    TGXMLElement *root = document ? document->rootElement() : nullptr;
    if (!root)
        return nullptr;
    auto style = std::make_unique<TGStyle>();
    // A Content element directly under the root marks the local layout; in the Windows layout it
    // sits inside Background. The caller's document is changed here, and root is used again below,
    // so the conversion must leave the root element in place.
    if (!firstChild(root, QStringLiteral("Content")))
        TGStylesFileManager::convertWindowsStyleDocumentToLocalFormat(document);

    const QString name = root->stringValueOfAttributeForName(QStringLiteral("Name"));
    // A document without a name keeps the title of a new style rather than showing none.
    if (!name.isNull()) {
        style->setTitle(name);
        style->setToolTip(name);
    }

    QString identifier = root->stringValueOfAttributeForName(QStringLiteral("ID"));
    if (identifier.isEmpty() && !documentPath.isEmpty())
        identifier = fileNameWithoutExtension(documentPath);
    if (identifier.isEmpty()) {
        identifier = TGUtilities::generatedUUID();
        qCWarning(lcSlidework, "Style ID not found. New one generated for style named: \"%s\".",
            qUtf8Printable(style->title()));
    }
    // Replaces the UUID the constructor generated, so reading the same document twice gives the
    // same identifier if it has an ID or a path.
    style->setIdentifier(identifier);
    return style;
}

std::shared_ptr<TGStyle> TGStyle::styleForDocument(TGXMLDocument *document, const QString &documentPath)
{
    return newStyleForDocument(document, documentPath);
}

std::unique_ptr<TGStyle> TGStyle::copy() const
{
    auto style = std::make_unique<TGStyle>();
    style->setTitle(title());
    style->setToolTip(toolTip());
    return style;
}

std::unique_ptr<TGXMLDocument> TGStyle::styleDocumentForDataSource(const TGSlideLayersDataSource *dataSource) const
{
    if (!dataSource)
        return nullptr;
    // The tree is first built in the local layout, with the text levels, Content and Background
    // side by side under the root, and converted as a whole afterwards. A look without a shadow
    // gets no Shadow element.
    auto root = std::make_unique<TGXMLElement>(QStringLiteral("Style"));
    root->setAttributeWithStringValue(QStringLiteral("ID"), identifier());
    root->setAttributeWithStringValue(QStringLiteral("Name"), title());
    for (auto &element : dataSource->attributedTextElements())
        root->appendChild(std::move(element));
    root->appendChild(dataSource->shapesElement());
    if (auto shadow = dataSource->shadowElement())
        root->appendChild(std::move(shadow));
    root->appendChild(dataSource->contentElement());
    root->appendChild(dataSource->backgroundElement());

    auto document = std::make_unique<TGXMLDocument>(std::move(root));
    TGStylesFileManager::convertStyleDocumentToWindowsFormat(document.get());

    // The preview is added after the conversion, to the Background of the finished layout. Nothing
    // is rendered here: without a thumbnail the document simply has no ImagePreview.
    const QImage thumbnail = thumbnailImage();
    if (!thumbnail.isNull()) {
        const QByteArray jpeg = Toolbelt::JPEGDataWithCompressionFactor(thumbnail, 0.5);
        if (TGXMLElement *background = firstChild(document->rootElement(), QStringLiteral("Background")))
            background->createAndAddChildNamedWithStringValue(
                QStringLiteral("ImagePreview"), QString::fromLatin1(jpeg.toBase64()));
    }
    return document;
}

std::optional<QStringList> TGStyle::categories() const
{
    const auto document = TGStylesFileManager::newStyleDocumentForFileName(identifier());
    const TGXMLElement *categories
        = firstChild(document ? document->rootElement() : nullptr, QStringLiteral("Categories"));
    // An absent Categories element gives nullopt, while one without any Category in it still gives
    // a list.
    if (!categories)
        return std::nullopt;
    return categories->stringValuesOfChildrenNamedRecursiveSearch(QStringLiteral("Category"), false);
}

bool TGStyle::applyStyleToDataSource(TGSlideLayersDataSource *dataSource) const
{
    if (!dataSource)
        return false;
    QString error;
    // The stored (Windows) layout, read afresh: the look always shows what is on disk.
    const auto document = TGStylesFileManager::newStyleDocumentForFileName(identifier(), &error);
    if (!document) {
        // Nothing of the look is touched, not even the shadow a missing element would clear.
        qCWarning(lcSlidework, "Bad style file: %s.", qUtf8Printable(identifier() + QStringLiteral(".style")));
        qCWarning(lcSlidework).noquote() << error;
        return false;
    }
    // The changes below touch only this parsed document, which is dropped on return; the file
    // stays as it is.
    TGXMLElement *root = document->rootElement();

    // Stored styles keep their levels at the root; the look reads them from one container. The
    // Bullet element written beside them goes in too, so the bullet type and cap come back.
    TGXMLElement *text = firstChild(root, QStringLiteral("Text"));
    // A document that already has a Text container is used as it stands. Otherwise one is filled
    // with copies, since the originals still belong to the root and appendChild takes ownership of
    // what it is given.
    if (!text) {
        text = root->createAndAddChildNamed(QStringLiteral("Text"));
        if (const TGXMLElement *bullet = firstChild(root, QStringLiteral("Bullet")))
            text->appendChild(bullet->copy());
        for (const QString &level : TextLevelNames) {
            if (const TGXMLElement *element = firstChild(root, level))
                text->appendChild(element->copy());
        }
    }
    dataSource->setAttributedTextNodesForElement(text);
    dataSource->setShapesForElement(firstChild(root, QStringLiteral("Shapes")));
    dataSource->setShadowForElement(firstChild(root, QStringLiteral("Shadow")));

    // Both spellings of the element are accepted, Background first.
    TGXMLElement *background = firstChild(root, QStringLiteral("Background"));
    if (!background)
        background = firstChild(root, QStringLiteral("BackGround"));
    TGXMLElement *content = firstChild(background, QStringLiteral("Content"));
    // The local layout keeps Content beside the Background instead of inside it.
    if (!content)
        content = firstChild(root, QStringLiteral("Content"));

    // In the Windows layout the Background's Filter is the content area's; a Background of the
    // local layout (no Content or BackgroundFilter inside) keeps its own filter.
    const bool windowsBackground = firstChild(background, QStringLiteral("Content"))
        || firstChild(background, QStringLiteral("BackgroundFilter"));
    // With Content, Filter and BackgroundFilter inside Background, Filter moves into Content and
    // only BackgroundFilter stays. This has to happen before the two setters below, or the content
    // area's filter would be read as the background's. With no Content anywhere, the detached
    // Filter is dropped.
    if (windowsBackground) {
        if (TGXMLElement *filter = firstChild(background, QStringLiteral("Filter"))) {
            auto detached = filter->detach();
            if (content)
                content->appendChild(std::move(detached));
        }
    }
    // An existing Layout wins; otherwise Style="2" is repeated as Layout="2", with Style left in
    // place.
    if (content && !content->hasAttribute(QStringLiteral("Layout")) && content->hasAttribute(QStringLiteral("Style")))
        content->setAttributeWithStringValue(
            QStringLiteral("Layout"), content->stringValueOfAttributeForName(QStringLiteral("Style")));

    dataSource->setContentDataForElement(content);
    dataSource->setBackgroundDataForElement(background);
    return true;
}

void TGStyle::updateThumbnailImageWithDataSourceDrawOnlyBackground(
    TGSlideLayersDataSource *dataSource, bool drawOnlyBackground)
{
    if (!dataSource)
        return;
    const QSize canvasSize = thumbnailCanvasSize();
    const QRectF canvas(QPointF(0, 0), QSizeF(canvasSize));

    // Stays empty when only the background is wanted, so no level is moved or drawn then.
    QList<TGTextNode *> levels;
    if (!drawOnlyBackground) {
        TGTextNode *heading = dataSource->attributedTextNodeWithTitle(TextLevelNames.at(0));
        TGTextNode *body = dataSource->attributedTextNodeWithTitle(TextLevelNames.at(1));
        TGTextNode *answerChoices = dataSource->attributedTextNodeWithTitle(TextLevelNames.at(2));
        // Centring uses the heading's current size: one 500 wide on the 800 canvas starts at x
        // 150. Body and answer choices start at 30 and 60 percent of the height, which is y 180
        // and 360 of 600.
        if (heading)
            heading->setOrigin(
                QPointF(TGUtilities::xOriginOfRectCenteredHorizontallyInRect(heading->size(), canvas), 10.0));
        if (body)
            body->setOrigin(QPointF(10.0, TGUtilities::pixelValueFromPercentageOfPixels(30.0, canvas.height())));
        if (answerChoices)
            answerChoices->setOrigin(
                QPointF(10.0, TGUtilities::pixelValueFromPercentageOfPixels(60.0, canvas.height())));
        for (TGTextNode *level : { heading, body, answerChoices }) {
            if (level)
                levels.append(level);
        }
    }

    QImage image(canvasSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before anything is blended onto it.
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is read below; an image should not be
        // copied or scaled while a painter is active on it.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The background goes first, since later drawing covers earlier drawing and the text has
        // to end up on top.
        dataSource->drawBackgroundLayerOntoCanvas(&painter, canvas);
        for (const TGTextNode *level : std::as_const(levels))
            level->draw(&painter);
    }
    setThumbnailImage(TGThumbnail::newThumbnailImageBasedOnImage(image));
}
