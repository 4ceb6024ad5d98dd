/*
 * Draws slides through TGSlideRenderer and reads back image sizes, single pixels and draw counts
 * to pin down where content lands, which objects are left out and how thumbnails relate to
 * full-size images. The simple test objects paint their frame in one flat colour and count their
 * draws, so a pixel gives the position and a counter tells whether an object was skipped. Tests
 * hand ownership of an object to the slide and keep a raw pointer to read its counters afterwards.
 * Content-layer pictures are a tenth of slide size, so slide point (300, 150) is pixel (30, 15).
 * Later tests build fuller slides and compare whole images, allowing for small differences in
 * blending and edges.
 */
#include "Slidework/objects/TGImage.h"
#include "Slidework/objects/TGLine.h"
#include "Slidework/objects/TGPen.h"
#include "Slidework/objects/TGShape.h"
#include "Slidework/objects/TGTemplateObject.h"
#include "Slidework/slide/TGContentView.h"
#include "Slidework/slide/TGSlide.h"
#include "Slidework/slide/TGSlideLayersDataSource.h"
#include "Slidework/slide/TGSlideRenderer.h"
#include "Slidework/text/TGBulletedText.h"
#include "Slidework/text/TGText.h"

#include "Testkit/TGTestSupport.h"
#include "Toolbelt/TGShadow.h"
#include "Toolbelt/TGThumbnail.h"
#include "Toolbelt/TGXMLElement.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

// Fills its frame with its fill colour and counts how often it is drawn.
class FillKind : public TGScreenObject
{
public:
    // The graphicTemplate flag is what isGraphicTemplate() reports. Together with the object's
    // lock and the slide's canDrawTemplates setting it decides whether the content layer draws the
    // object.
    FillKind(const QRectF &frame, const QColor &fill, bool graphicTemplate = false)
        : m_graphicTemplate(graphicTemplate)
    {
        setFrame(frame);
        setFillColor(fill);
    }
    void drawWithControlKnobs(QPainter *painter, bool withControlKnobs) override
    {
        // Counted on entry, so a count of 0 proves that the renderer passed the object over, which
        // a pixel hidden under something else could not prove.
        ++drawCount;
        // Holds the value of the latest draw alone. A test that changes the slide's control
        // setting must draw again before reading it.
        knobsAsked = withControlKnobs;
        painter->fillRect(frame(), fillColor());
        TGScreenObject::drawWithControlKnobs(painter, withControlKnobs);
    }
    bool isGraphicTemplate() const override { return m_graphicTemplate; }

    int drawCount = 0;
    bool knobsAsked = false;

private:
    bool m_graphicTemplate;
};

// A text that shows where it is drawn.
class FilledText : public TGText
{
public:
    explicit FilledText(const QRectF &frame)
    {
        setFrame(frame);
        setFillColor(Qt::green);
    }
    void drawWithControlKnobs(QPainter *painter, bool withControlKnobs) override
    {
        ++drawCount;
        painter->fillRect(frame(), fillColor());
        // Only the base step: the pixels show where the text was drawn, not its glyphs.
        TGScreenObject::drawWithControlKnobs(painter, withControlKnobs);
    }
    int drawCount = 0;
};

// Gives the object to the slide and returns a raw pointer to it, valid only while the slide keeps
// the object. The pointer has to be read before the move, which leaves the parameter null.
template <class Kind> Kind *put(TGSlide &slide, std::unique_ptr<Kind> object)
{
    Kind *raw = object.get();
    // A unique_ptr to a derived class cannot be bound to a reference to a unique_ptr of the base,
    // so ownership first moves into a variable of the base type.
    std::unique_ptr<TGScreenObject> owned = std::move(object);
    // EXPECT rather than ASSERT, because the fatal assertions of GoogleTest return without a value
    // and so compile only in void functions.
    EXPECT_TRUE(slide.addObject(owned));
    return raw;
}

// Builds a text of the category placeholder type. Its wording decides how it is treated: the tests
// use "categories" and "Categories" as empty templates and "Fractions" as real content, so
// changing those strings changes what gets drawn.
std::unique_ptr<FilledText> dynamicTextReading(const QString &string)
{
    auto text = std::make_unique<FilledText>(QRectF(100, 100, 600, 100));
    text->setTextType(TGText::CategoryPlaceholder);
    QTextDocument document(string);
    text->setCustomAttributedText(&document);
    return text;
}

// Leaves the text type as constructed and sets wording of its own, which is enough for the text to
// be drawn even when it is locked and templates are hidden.
std::unique_ptr<FilledText> textWithUserText()
{
    auto text = std::make_unique<FilledText>(QRectF(100, 100, 600, 100));
    QTextDocument document(QStringLiteral("What is 2 + 2?"));
    text->setCustomAttributedText(&document);
    return text;
}

// A slide whose pixels say where things went: a blue background, no content filter.
void useTestLook(TGSlide &slide)
{
    // With the filter at opacity 0 an opaque object keeps its exact colour, so pixels can be
    // compared for equality. The faint white wash of the content layer remains and shows wherever
    // no object covers it.
    slide.slideDataSource()->setBackgroundColor(Qt::blue);
    slide.slideDataSource()->setContentFilterColorOpacity(Qt::black, 0);
}

QImage transparentImage(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A QImage made from a size starts with undefined pixels. Without this fill the checks for
    // alpha 0 and for the bare wash would read leftovers from memory.
    image.fill(Qt::transparent);
    return image;
}

// The content layer of the slide onto a 160 x 120 image (slide space through the transform).
QImage contentLayer(TGSlide &slide, bool canvasIsContentView, bool asTemplate = false)
{
    QImage image = transparentImage(QSize(160, 120));
    QPainter painter(&image);
    // Maps the 1600 x 1200 slide onto the 160 x 120 image, so the slide rectangle passed below
    // stays in slide units.
    painter.scale(0.1, 0.1);
    TGSlideRenderer::drawSlideContentsOntoCanvasAsTemplate(
        &slide, &painter, QRectF(0, 0, 1600, 1200), canvasIsContentView, asTemplate);
    // The painter has to let go of the image before it is returned, since its destructor would run
    // only after the return value has been made.
    painter.end();
    return image;
}

// Compares the four channels, alpha included, each within an inclusive tolerance that absorbs
// blending and rounding. With the default of 3, an expected red of 13 accepts 10 to 16.
bool near(const QColor &actual, const QColor &expected, int tolerance = 3)
{
    return std::abs(actual.red() - expected.red()) <= tolerance
        && std::abs(actual.green() - expected.green()) <= tolerance
        && std::abs(actual.blue() - expected.blue()) <= tolerance
        && std::abs(actual.alpha() - expected.alpha()) <= tolerance;
}

// Where a reviewer finds the pictures the tests render.
QString testOutputDirectory()
{
    const QString directory = QStringLiteral(QT_TESTCASE_BUILDDIR "/test-output");
    // Also succeeds when the directory is already there, so repeated runs write into the same
    // place.
    QDir().mkpath(directory);
    return directory;
}

} // namespace

// Checks the placement arithmetic directly and then through a finished image. Scales of 0 and
// below, and of 100 and above, give the whole canvas whatever the layout. At 50 the content is 800
// x 600: layout 1 centres it on the bottom edge at x = (1600 - 800) / 2 = 400, y = 1200 - 600 =
// 600, layout 2 puts it in the lower right at (800, 600), and layout 0 as well as the unlisted 7
// centre it at (400, 300).
TEST(TGSlideRendererTests, ContentPlacementByScaleAndLayout)
{
    struct Case
    {
        float scale;
        qint32 layout;
        QRectF content;
    };
    const QRectF full(0, 0, 1600, 1200);
    const Case cases[] = {
        { 100, 0, full },
        { 0, 1, full },
        { 150, 2, full },
        { -5, 0, full },
        { 50, 1, QRectF(400, 600, 800, 600) },
        { 50, 2, QRectF(800, 600, 800, 600) },
        { 50, 0, QRectF(400, 300, 800, 600) },
        { 50, 7, QRectF(400, 300, 800, 600) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " layout " << c.layout);
        EXPECT_EQ(TGSlideRenderer::contentRectForCanvasBoundsLayoutScaleFactor(full, c.layout, c.scale), c.content);

        // The composite puts the content layer there: a red object over the whole slide.
        TGSlide slide;
        useTestLook(slide);
        // newImageDerivedFromSlide takes no placement arguments and reads layout and scale from
        // the slide's data source, so both must be set before the image is made.
        slide.slideDataSource()->setContentLayout(c.layout);
        slide.slideDataSource()->setContentScaleFactor(c.scale);
        put(slide, std::make_unique<FillKind>(full, Qt::red));
        const QImage image = TGSlideRenderer::newImageDerivedFromSlide(&slide);
        ASSERT_EQ(image.size(), QSize(1600, 1200));
        const QPointF inside = c.content.center();
        EXPECT_EQ(image.pixelColor(inside.toPoint()), QColor(Qt::red));
        // Full-size content has no outside to sample: 20 pixels beyond its corner would be (-20,
        // -20), which is off the image.
        if (c.content != full) {
            // The two samples lie 20 pixels on either side of the content's top-left corner. For
            // layout 2 at scale 50 they are (780, 580), still background, and (820, 620), already
            // red, so an offset larger than that fails.
            EXPECT_EQ(
                image.pixelColor(QPoint(int(c.content.left()) - 20, int(c.content.top()) - 20)), QColor(Qt::blue));
            EXPECT_EQ(image.pixelColor(QPoint(int(c.content.left()) + 20, int(c.content.top()) + 20)), QColor(Qt::red));
        }
    }
}

// Passes size, layout and scale as arguments instead of setting them on the slide. On a 400 x 300
// canvas, layout 2 at scale 50 puts the content at (200, 150) with size 200 x 150. The red object
// then fills x 200 to 300, y 150 to 225, and the green one x 300 to 400, y 225 to 300.
TEST(TGSlideRendererTests, CompositeAtACanvasSizeAndItsThumbnails)
{
    TGSlide slide;
    useTestLook(slide);
    // A red square in the top-left quarter of the slide, a green one in the bottom-right.
    put(slide, std::make_unique<FillKind>(QRectF(0, 0, 800, 600), Qt::red));
    put(slide, std::make_unique<FillKind>(QRectF(800, 600, 800, 600), Qt::green));

    // Scale 50, lower right: the content layer covers the canvas's lower-right quarter.
    const QImage canvas = TGSlideRenderer::newImageDerivedFromSlideWithCanvasSizeCanvasLayoutScaleFactor(
        &slide, QSizeF(400, 300), 2, 50);
    ASSERT_EQ(canvas.size(), QSize(400, 300));
    EXPECT_EQ(canvas.pixelColor(100, 75), QColor(Qt::blue)); // outside the content layer
    EXPECT_EQ(canvas.pixelColor(250, 190), QColor(Qt::red)); // its top-left quarter
    EXPECT_EQ(canvas.pixelColor(350, 265), QColor(Qt::green)); // its bottom-right quarter
    // This point is inside the content layer but under neither object. A white wash of about 5
    // percent over pure blue raises red and green to 0.05 * 255, about 13, and leaves blue at 255.
    const QColor washed = canvas.pixelColor(350, 190); // the wash over the background
    EXPECT_TRUE(near(washed, QColor(13, 13, 255))) << washed.name().toStdString();

    // A thumbnail is the canvas image reduced, keeping its proportions.
    const QImage thumbnail
        = TGSlideRenderer::newThumbnailImageDerivedFromSlideWithCanvasSizeCanvasLayoutScaleFactorScaleThumbnailSize(
            &slide, QSizeF(400, 300), 2, 50, QSizeF(200, 200));
    // The smaller ratio wins, so the picture fits without distortion: min(200 / 400, 200 / 300) =
    // 0.5 gives 200 x 150, not the 200 x 200 asked for.
    ASSERT_EQ(thumbnail.size(), QSize(200, 150));
    const QImage reduced = TGThumbnail::newThumbnailImageBasedOnImageScaleToSize(canvas, QSizeF(200, 200));
    // The points fall in the background, the red object, the green object and the bare wash, in
    // that order. They stay away from colour edges, where smoothing may differ between the two
    // ways of making the thumbnail.
    for (const QPoint &point : { QPoint(50, 40), QPoint(125, 95), QPoint(175, 132), QPoint(175, 95) })
        EXPECT_TRUE(near(thumbnail.pixelColor(point), reduced.pixelColor(point), 6)) << point.x() << "," << point.y();

    // With no thumbnail size given, the default of 160 x 120 applies. A 1600 x 1000 canvas is
    // reduced by min(0.1, 0.12) = 0.1 and so comes out 100 high.
    EXPECT_EQ(TGSlideRenderer::thumbnailImageDerivedFromSlideWithCanvasSizeCanvasLayoutScaleFactor(
                  &slide, QSizeF(1600, 1000), 0, 100)
                  .size(),
        QSize(160, 100));
    const QImage fromFull = TGSlideRenderer::thumbnailImageDerivedFromSlideScaleThumbnailSize(&slide, QSizeF(512, 384));
    ASSERT_EQ(fromFull.size(), QSize(512, 384));
    EXPECT_EQ(fromFull.pixelColor(128, 96), QColor(Qt::red));
    EXPECT_EQ(fromFull.pixelColor(384, 288), QColor(Qt::green));
}

// A null slide, an empty canvas size, an empty thumbnail size and a null element each give a null
// QImage, which callers can test with isNull().
TEST(TGSlideRendererTests, NoSlideOrNoSizeGivesNoImage)
{
    TGSlide slide;
    const QSizeF thumbnail(160, 120);
    EXPECT_TRUE(TGSlideRenderer::newImageDerivedFromSlide(nullptr).isNull());
    EXPECT_TRUE(TGSlideRenderer::imageDerivedFromSlideWithCanvasSizeCanvasLayoutScaleFactor(nullptr, thumbnail, 0, 100)
                    .isNull());
    EXPECT_TRUE(
        TGSlideRenderer::imageDerivedFromSlideWithCanvasSizeCanvasLayoutScaleFactor(&slide, QSizeF(0, 0), 0, 100)
            .isNull());
    EXPECT_TRUE(TGSlideRenderer::thumbnailImageDerivedFromSlideWithCanvasSizeCanvasLayoutScaleFactor(
        &slide, QSizeF(0, 0), 0, 100)
                    .isNull());
    EXPECT_TRUE(TGSlideRenderer::thumbnailImageDerivedFromSlideScaleThumbnailSize(nullptr, thumbnail).isNull());
    EXPECT_TRUE(TGSlideRenderer::thumbnailImageDerivedFromSlideScaleThumbnailSize(&slide, QSizeF(0, 0)).isNull());
    EXPECT_TRUE(TGSlideRenderer::thumbnailImageForSlideElementScaleThumbnailSize(nullptr, thumbnail).isNull());

    // An element that is no Slide element gives none either, and says so.
    TGLogCapture log;
    TGXMLElement notASlide(QStringLiteral("Question"));
    EXPECT_TRUE(TGSlideRenderer::thumbnailImageForSlideElementScaleThumbnailSize(&notASlide, thumbnail).isNull());
    EXPECT_TRUE(log.contains(QStringLiteral("No thumbnail for a slide element")));
}

// Goes the long way round: a slide is written to its XML element, and the thumbnail is drawn from
// that element alone. Background, filter setting and shape must therefore survive the round trip
// for the colours to match.
TEST(TGSlideRendererTests, ThumbnailOfASlideElement)
{
    TGSlide source;
    source.slideDataSource()->setBackgroundColor(Qt::yellow);
    source.slideDataSource()->setContentFilterColorOpacity(Qt::black, 0);
    // Declared with the base type because addObject takes a reference to a unique_ptr of
    // TGScreenObject.
    std::unique_ptr<TGScreenObject> shape
        = std::make_unique<TGShape>(TGShape::RectangleShapeType, QPointF(0, 0), 1.0f, Qt::black, Qt::red);
    shape->setSize(QSizeF(800, 600));
    ASSERT_TRUE(source.addObject(shape));
    const std::unique_ptr<TGXMLElement> element = source.slideElement();

    const QImage image
        = TGSlideRenderer::thumbnailImageForSlideElementScaleThumbnailSize(element.get(), QSizeF(160, 120));
    ASSERT_EQ(image.size(), QSize(160, 120));
    // The 800 x 600 shape covers pixels 0 to 80 by 0 to 60 at a tenth of slide size. The sample is
    // its middle, well clear of the black outline.
    EXPECT_EQ(image.pixelColor(40, 30), QColor(Qt::red));
    EXPECT_TRUE(near(image.pixelColor(120, 90), QColor(255, 255, 13))); // yellow under the wash
    const QImage atCanvas
        = TGSlideRenderer::thumbnailImageForSlideElementWithCanvasSizeCanvasLayoutScaleFactorScaleThumbnailSize(
            element.get(), QSizeF(1600, 1200), 0, 50, QSizeF(160, 120));
    ASSERT_EQ(atCanvas.size(), QSize(160, 120));
    EXPECT_EQ(atCanvas.pixelColor(10, 10), QColor(Qt::yellow)); // outside the half-size content
    // At scale 50 with layout 0 the content occupies (40, 30) to (120, 90) of the thumbnail, and
    // the shape the top-left quarter of that, up to (80, 60). Its centre is therefore (60, 45).
    EXPECT_EQ(atCanvas.pixelColor(60, 45), QColor(Qt::red));
}

// An object is left out only if three things hold together: it is a graphic template, it is
// locked, and the slide may not draw templates. Changing one of the three, as the other cases do,
// brings it back.
TEST(TGSlideRendererTests, LockedPlaceholdersShowOnlyWhereTemplatesMay)
{
    struct Case
    {
        const char *name;
        bool graphicTemplate;
        bool locked;
        bool canDrawTemplates;
        bool drawn;
    };
    const Case cases[] = {
        { "locked template object, templates shown", true, true, true, true },
        { "locked template object, templates hidden", true, true, false, false },
        { "unlocked template object, templates hidden", true, false, false, true },
        { "locked plain object, templates hidden", false, true, false, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TGSlide slide;
        FillKind *object = put(slide, std::make_unique<FillKind>(QRectF(0, 0, 100, 100), Qt::red, c.graphicTemplate));
        object->setLocked(c.locked);
        slide.setCanDrawTemplates(c.canDrawTemplates);
        // The picture is thrown away; drawing is needed only to move the object's counter.
        contentLayer(slide, false);
        EXPECT_EQ(object->drawCount, c.drawn ? 1 : 0);
    }

    // A locked empty placeholder text goes the same way; one with the user's text stays.
    TGSlide slide;
    FilledText *placeholder = put(slide, std::make_unique<FilledText>(QRectF(0, 0, 600, 100)));
    FilledText *typed = put(slide, textWithUserText());
    placeholder->setLocked(true);
    typed->setLocked(true);
    slide.setCanDrawTemplates(false);
    contentLayer(slide, true);
    EXPECT_EQ(placeholder->drawCount, 0);
    EXPECT_EQ(typed->drawCount, 1);
    slide.setCanDrawTemplates(true);
    // Drawing the same slide again after allowing templates shows that the setting is consulted
    // for each drawing and that the placeholder was skipped, not removed.
    contentLayer(slide, true);
    EXPECT_EQ(placeholder->drawCount, 1);
}

// An empty category text is a prompt for whoever edits the slide, so it belongs on the content
// view but not in pictures. Its draw count goes to 1 on the view and must still be 1 after the
// other canvas and the image.
TEST(TGSlideRendererTests, EmptyDynamicTextShowsOnTheContentViewButNotInImages)
{
    TGSlide slide;
    useTestLook(slide);
    FilledText *empty = put(slide, dynamicTextReading(QStringLiteral("categories")));
    FilledText *filled = put(slide, dynamicTextReading(QStringLiteral("Fractions")));
    filled->setFrame(QRectF(100, 800, 600, 100));

    // The content view, drawn through the slide as its delegate.
    TGContentView view(QRectF(0, 0, 160, 120), QSizeF(1600, 1200), {});
    view.setIdentifier(QStringLiteral("content"));
    view.setDelegate(&slide);
    const QImage onView = view.newImage();
    // Pixel (30, 15) is slide point (300, 150), inside the empty text's frame, which runs from
    // (100, 100) to (700, 200).
    EXPECT_EQ(onView.pixelColor(30, 15), QColor(Qt::green));
    EXPECT_EQ(empty->drawCount, 1);

    // Any other canvas, and every image, leaves it out.
    EXPECT_EQ(contentLayer(slide, false).pixelColor(30, 15).alpha(), 13); // the wash alone
    const QImage image = TGSlideRenderer::newImageDerivedFromSlide(&slide);
    // The composite has slide size, so the same spot is now read at (300, 150) without scaling.
    EXPECT_NE(image.pixelColor(300, 150), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(300, 850), QColor(Qt::green)); // a dynamic text with content is drawn
    EXPECT_EQ(empty->drawCount, 1);
}

// The slide acts as delegate for several views and picks the layer from the view's identifier:
// "background" and "content" get one layer apiece, while another or an empty name leaves the view
// transparent. The background view shows blue although a red object covers the slide, so the
// layers do not mix.
TEST(TGSlideRendererTests, ViewsDrawTheirLayerByIdentifier)
{
    TGSlide slide;
    useTestLook(slide);
    put(slide, std::make_unique<FillKind>(QRectF(0, 0, 1600, 1200), Qt::red));
    struct Case
    {
        const char *identifier;
        QColor centre;
    };
    const Case cases[] = {
        { "background", QColor(Qt::blue) },
        { "content", QColor(Qt::red) },
        { "canvas", QColor(Qt::transparent) },
        { "", QColor(Qt::transparent) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.identifier);
        TGView view(QRectF(0, 0, 160, 120), QSizeF(1600, 1200), {});
        view.setIdentifier(QString::fromLatin1(c.identifier));
        view.setDelegate(&slide);
        EXPECT_EQ(view.newImage().pixelColor(80, 60), c.centre);
    }
    // Without a delegate nothing is drawn.
    TGView view(QRectF(0, 0, 16, 12), QSizeF(1600, 1200), {});
    // The identifier is one that would draw the content, so the missing delegate is the sole
    // reason for the empty picture.
    view.setIdentifier(QStringLiteral("content"));
    EXPECT_EQ(view.newImage().pixelColor(8, 6).alpha(), 0);
}

// The content layer is built from the bottom up as white wash, objects, then colour filter. The
// object covers the left half, so one sample is taken over it and one beside it.
TEST(TGSlideRendererTests, NormalModeWashesFiltersAndBordersTheContent)
{
    TGSlide slide;
    FillKind *object = put(slide, std::make_unique<FillKind>(QRectF(0, 0, 800, 1200), Qt::blue));
    // Half-opaque red over opaque blue gives (128, 0, 127). Were the filter painted under the
    // object, that sample would stay pure blue.
    slide.slideDataSource()->setContentFilterColorOpacity(Qt::red, 0.5f);
    slide.setControlsCanBeDrawn(false);
    const QImage layer = contentLayer(slide, true);
    EXPECT_FALSE(object->knobsAsked);
    // The filter lies over the objects.
    EXPECT_TRUE(near(layer.pixelColor(40, 60), QColor(128, 0, 127)));
    // Elsewhere the white wash under the red filter.
    const QColor empty = layer.pixelColor(120, 60);
    // The filter covers half, and the wash contributes 5 percent of what is left: 0.5 + 0.5 * 0.05
    // = 0.525, and 0.525 * 255 is about 134. Red stays near 255 because both layers contain it in
    // full.
    EXPECT_NEAR(empty.alpha(), 134, 3);
    EXPECT_GT(empty.red(), 240);

    // Both passes draw onto the content view, so the slide's setting is the one thing that can
    // change whether knobs are asked for.
    slide.setControlsCanBeDrawn(true);
    contentLayer(slide, true);
    EXPECT_TRUE(object->knobsAsked);
}

// In template mode placeholders become flat areas, light blue for the graphic one and light grey
// for texts. Whether the object itself is drawn on top differs: the graphic one is not, the plain
// placeholder text is, and the empty category text is only on the content view.
TEST(TGSlideRendererTests, TemplateModeShowsPlaceholdersAsSolidAreas)
{
    TGSlide slide;
    // A filter at full opacity would turn the whole layer red, so any trace of it in template mode
    // would show in every sample below.
    slide.slideDataSource()->setContentFilterColorOpacity(Qt::red, 1.0f);
    FillKind *graphic = put(slide, std::make_unique<FillKind>(QRectF(0, 0, 400, 400), Qt::red, true));
    graphic->setLocked(true);
    slide.setCanDrawTemplates(false); // template mode draws every object, locked or not
    FilledText *placeholder = put(slide, std::make_unique<FilledText>(QRectF(800, 0, 400, 400)));
    // Replaces the green from the constructor. Painting with a transparent colour leaves the
    // pixels as they are, so the grey area stays visible even though the text is drawn over it.
    placeholder->setFillColor(Qt::transparent);
    FilledText *empty = put(slide, dynamicTextReading(QStringLiteral("Categories")));
    empty->setFrame(QRectF(0, 800, 400, 400));
    empty->setFillColor(Qt::transparent);

    const QImage layer = contentLayer(slide, false, true);
    EXPECT_EQ(graphic->drawCount, 0); // only its area
    EXPECT_TRUE(near(layer.pixelColor(20, 20), QColor::fromRgbF(0.46f, 0.8f, 1.0f)));
    EXPECT_EQ(placeholder->drawCount, 1); // its area, then the placeholder over it
    EXPECT_TRUE(near(layer.pixelColor(100, 20), QColor::fromRgbF(0.8f, 0.8f, 0.8f)));
    // A dynamic text with an empty template: its area, but off the content view not itself.
    EXPECT_TRUE(near(layer.pixelColor(20, 100), QColor::fromRgbF(0.8f, 0.8f, 0.8f)));
    EXPECT_EQ(empty->drawCount, 0);
    // No wash, filter or border.
    EXPECT_EQ(layer.pixelColor(150, 110).alpha(), 0);

    contentLayer(slide, true, true);
    EXPECT_EQ(empty->drawCount, 1);
}

namespace {

// Supplies what generatePosters needs from its type argument: a poster that is null until reload()
// has run, and a count of the reloads.
class FakeFlashMovie : public TGScreenObject
{
public:
    QImage posterImage() const { return m_poster; }
    void reload()
    {
        ++reloads;
        // Any non-null image counts as a poster, so the pixels need not be filled. If this were
        // left out, the second call to generatePosters would reload the movie again and the count
        // would be 2.
        m_poster = QImage(1, 1, QImage::Format_ARGB32);
    }
    int reloads = 0;

private:
    QImage m_poster;
};

} // namespace

// The first call reloads the movie, the second finds a poster and leaves it alone, and the call
// with a null slide does nothing, so the count ends at 1. The FillKind beside it has no reload()
// and must simply be passed over.
TEST(TGSlideRendererTests, GeneratePostersReloadsOnlyMoviesWithoutOne)
{
    TGSlide slide;
    FakeFlashMovie *movie = put(slide, std::make_unique<FakeFlashMovie>());
    put(slide, std::make_unique<FillKind>(QRectF(0, 0, 1, 1), Qt::red));
    TGSlideRenderer::generatePosters<FakeFlashMovie>(&slide);
    TGSlideRenderer::generatePosters<FakeFlashMovie>(&slide);
    TGSlideRenderer::generatePosters<FakeFlashMovie>(nullptr);
    EXPECT_EQ(movie->reloads, 1);
}

// Renders a typical slide for a person to look at: test-output/typical-slide.png and its
// thumbnail beside the test binary.
TEST(TGSlideRendererTests, ScreenshotOfATypicalSlide)
{
    TGSlide slide;
    TGSlideLayersDataSource *look = slide.slideDataSource();
    look->setBackgroundColor(QColor(30, 80, 160));
    look->setBackgroundFilterColorOpacity(Qt::white, 0.15f);
    look->setHasBorder(true);
    // At 90 percent on the bottom edge the content is 1440 x 1080 and starts at x = (1600 - 1440)
    // / 2 = 80, y = 1200 - 1080 = 120. The pixel check at the end relies on this offset.
    look->setContentScaleFactor(90);
    look->setContentLayout(TGSlideLayersDataSource::ContentLayoutBottomCenter);

    std::unique_ptr<TGScreenObject> object = std::make_unique<TGShape>(
        TGShape::RectangleShapeType, QPointF(120, 140), 6.0f, Qt::black, QColor(250, 200, 60));
    object->setSize(QSizeF(520, 320));
    object->setShadow(TGShadow(QSizeF(8, -8), 6, TGShadow::defaultShadowColor()));
    ASSERT_TRUE(slide.addObject(object));
    // The same variable carries one object after another to addObject, so an object must be fully
    // set up and added before the next is assigned.
    object = std::make_unique<TGShape>(
        TGShape::EllipseShapeType, QPointF(820, 160), 4.0f, Qt::darkRed, QColor(230, 90, 80));
    object->setSize(QSizeF(560, 380));
    ASSERT_TRUE(slide.addObject(object));
    object = std::make_unique<TGShape>(
        TGShape::RectangleShapeType, QPointF(1040, 680), 3.0f, Qt::white, QColor(90, 190, 120));
    object->setSize(QSizeF(360, 300));
    object->rotateAtAngle(20);
    ASSERT_TRUE(slide.addObject(object));

    // Kept under its own type until the line-specific setters have been called. The move into the
    // base-type variable afterwards leaves this pointer null.
    auto dashed = std::make_unique<TGLine>(Qt::white, 8.0f, QPointF(140, 620));
    dashed->setEndPoint(QPointF(900, 620));
    dashed->setLineDashStyle(TGDrawingObject::DashLineDashStyle);
    object = std::move(dashed);
    ASSERT_TRUE(slide.addObject(object));
    auto arrow = std::make_unique<TGLine>(Qt::yellow, 10.0f, QPointF(200, 1050));
    arrow->setEndPoint(QPointF(900, 760));
    arrow->setAnchorStyleEndCapStyle(TGLine::FlatLineCapStyle, TGLine::ArrowAnchorLineCapStyle);
    object = std::move(arrow);
    ASSERT_TRUE(slide.addObject(object));

    auto pen = std::make_unique<TGPen>(QColor(255, 255, 255), 12.0f, QPointF(980, 1080));
    for (int step = 1; step <= 24; ++step)
        pen->lineToPoint(QPointF(980 + step * 22, 1080 - 60 * std::sin(step / 3.0)));
    // Comes after the last lineToPoint, because it turns the path as collected so far into the
    // stroke's image.
    pen->transformPathIntoImage();
    object = std::move(pen);
    ASSERT_TRUE(slide.addObject(object));

    const QImage image = TGSlideRenderer::newImageDerivedFromSlide(&slide);
    ASSERT_EQ(image.size(), QSize(1600, 1200));
    const QString directory = testOutputDirectory();
    ASSERT_TRUE(image.save(directory + QStringLiteral("/typical-slide.png")));
    const QImage thumbnail = TGSlideRenderer::thumbnailImageDerivedFromSlideScaleThumbnailSize(
        &slide, QSizeF(TGThumbnail::defaultThumbnailSize()));
    ASSERT_EQ(thumbnail.size(), QSize(160, 120));
    ASSERT_TRUE(thumbnail.save(directory + QStringLiteral("/typical-slide-thumbnail.png")));
    // The content layer rests on the bottom edge at 90 percent: the ellipse's fill is in place.
    const QColor ellipse = image.pixelColor(int(80 + 1100 * 0.9), int(120 + 350 * 0.9));
    // The ellipse spans 560 x 380 from (820, 160), so its centre is (1100, 350), which lands at
    // (80 + 990, 120 + 315) = (1070, 435). Its fill has a red of 230 and the blue background one
    // of 30, so a bound of 180 tells them apart without demanding an exact colour.
    EXPECT_GT(ellipse.red(), 180) << ellipse.name().toStdString();
}

namespace {

// Names one font family and a point size, so the text does not depend on the application's default
// font. The caller owns the document.
std::unique_ptr<QTextDocument> pinnedText(const QString &string, qreal size, bool bold, const QColor &color)
{
    QTextCharFormat format;
    format.setFontFamilies({ QStringLiteral("Liberation Sans") });
    format.setFontPointSize(size);
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    format.setForeground(color);
    auto text = std::make_unique<QTextDocument>();
    QTextCursor cursor(text.get());
    // Sets the format of the paragraph itself; insertText below then gives the same format to the
    // characters.
    cursor.setBlockCharFormat(format);
    cursor.insertText(string, format);
    return text;
}

// Taking the pointer by value converts any derived unique_ptr to the base type, so callers can
// move in a shape, line or text directly. A failed assertion ends this function, not the test that
// called it.
void add(TGSlide &slide, std::unique_ptr<TGScreenObject> object)
{
    ASSERT_TRUE(slide.addObject(object));
}

// A pen stroke of the given width, kept as an image as every finished stroke is.
std::unique_ptr<TGPen> penStroke(const QColor &color, float width, const QPointF &start, int steps)
{
    auto pen = std::make_unique<TGPen>(color, width, start);
    for (int step = 1; step <= steps; ++step)
        pen->lineToPoint(QPointF(start.x() + step * 14, start.y() + 70 * std::sin(step / 3.0) - step * 2));
    pen->transformPathIntoImage();
    return pen;
}

// A question as teachers build them: heading, answers, a shadowed card, an arrow and a tick.
void fillQuizSlide(TGSlide &slide)
{
    slide.slideDataSource()->setBackgroundColor(QColor(30, 80, 160));
    slide.slideDataSource()->setBackgroundFilterColorOpacity(Qt::white, 0.1f);
    auto card = std::make_unique<TGShape>(
        TGShape::RectangleShapeType, QPointF(90, 300), 4.0f, Qt::white, QColor(255, 255, 255, 40));
    card->setSize(QSizeF(900, 760));
    card->setShadow(TGShadow(QSizeF(10, -10), 8, TGShadow::defaultShadowColor()));
    add(slide, std::move(card));
    auto arrow = std::make_unique<TGLine>(Qt::yellow, 10.0f, QPointF(1300, 1000));
    arrow->setEndPoint(QPointF(1040, 800));
    arrow->setAnchorStyleEndCapStyle(TGLine::FlatLineCapStyle, TGLine::ArrowAnchorLineCapStyle);
    add(slide, std::move(arrow));
    add(slide, penStroke(QColor(230, 40, 40), 9.0f, QPointF(1100, 700), 28));
    // The temporary document returned by pinnedText is destroyed at the end of this statement, so
    // the pointer can be used only while the text is being constructed.
    auto heading = std::make_unique<TGText>(
        nullptr, pinnedText(QStringLiteral("Which of these fractions is the largest?"), 60, true, Qt::white).get());
    heading->setTextType(TGText::Heading);
    heading->setFrame(QRectF(100, 60, 1400, 170));
    heading->setContainsUserData(true);
    add(slide, std::move(heading));
    auto choices = std::make_unique<TGBulletedText>();
    choices->setFrame(QRectF(140, 340, 820, 680));
    TGBulletedText::Lines answers;
    for (const QString &answer : { QStringLiteral("one half"), QStringLiteral("two thirds"),
             QStringLiteral("three quarters"), QStringLiteral("five sixths") })
        answers.push_back(pinnedText(answer, 48, false, Qt::white));
    choices->setBulletsFromDataSourceRandomlyChoose(answers, false);
    choices->setContainsUserData(true);
    add(slide, std::move(choices));
}

// Thin and thick strokes in several colours on white: what a straight small drawing breaks up.
void fillPenSlide(TGSlide &slide)
{
    add(slide, penStroke(Qt::black, 6.0f, QPointF(100, 200), 90));
    add(slide, penStroke(QColor(0, 90, 200), 12.0f, QPointF(100, 550), 90));
    add(slide, penStroke(QColor(210, 30, 30, 160), 24.0f, QPointF(100, 900), 90));
}

// Shadows on an image, a turned text and a shape, over a background filter and a border.
void fillShadowSlide(TGSlide &slide)
{
    TGSlideLayersDataSource *look = slide.slideDataSource();
    look->setBackgroundColor(QColor(250, 246, 232));
    look->setHasBorder(true);
    QImage picture(480, 320, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    QLinearGradient sky(0, 0, 0, 320);
    sky.setColorAt(0, QColor(90, 150, 230));
    sky.setColorAt(1, QColor(250, 220, 160));
    // The image starts with undefined pixels. The opaque gradient covers the whole rectangle and
    // so overwrites them all.
    painter.fillRect(picture.rect(), sky);
    // Ends painting before the picture is handed to TGImage, while nothing is still drawing into
    // it.
    painter.end();
    const TGShadow shadow(QSizeF(12, -12), 10, QColor(0, 0, 0, 120));
    auto image = std::make_unique<TGImage>(picture, QPointF(120, 140));
    image->setShadow(shadow);
    add(slide, std::move(image));
    auto text = std::make_unique<TGText>(
        nullptr, pinnedText(QStringLiteral("Label the parts of the flower"), 54, false, QColor(40, 40, 60)).get());
    text->setFrame(QRectF(760, 160, 700, 200));
    text->setAngleOfRotation(-6);
    text->setContainsUserData(true);
    text->setShadow(shadow);
    add(slide, std::move(text));
    auto shape = std::make_unique<TGShape>(
        TGShape::EllipseShapeType, QPointF(800, 600), 6.0f, QColor(120, 40, 90), QColor(250, 200, 60));
    shape->setSize(QSizeF(600, 420));
    shape->setShadow(shadow);
    add(slide, std::move(shape));
}

// The share of pixels of which some channel differs by more than 16 levels.
double shareOfDifferingPixels(const QImage &left, const QImage &right)
{
    // Different sizes count as wholly different, which fails every bound used here. Returning
    // early also keeps the loops from reading outside the smaller image.
    if (left.size() != right.size())
        return 1.0;
    int differing = 0;
    for (int y = 0; y < left.height(); ++y) {
        for (int x = 0; x < left.width(); ++x) {
            const QRgb a = left.pixel(x, y);
            const QRgb b = right.pixel(x, y);
            const int worst = std::max({ std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b)) });
            if (worst > 16)
                ++differing;
        }
    }
    return double(differing) / double(left.width() * left.height());
}

} // namespace

// A thumbnail is drawn at a small size and reduced, not reduced from the whole canvas image; it
// must still be that reduction, give or take a few edge pixels.
TEST(TGSlideRendererTests, ThumbnailsAreTheReducedCanvasImage)
{
    // Pairs a label for failure messages with a function that fills a fresh slide, so a new kind
    // of content needs just one more row.
    const struct
    {
        const char *name;
        void (*fill)(TGSlide &);
    } fixtures[] = {
        { "quiz", fillQuizSlide },
        { "pen strokes", fillPenSlide },
        { "shadows", fillShadowSlide },
    };
    const QSizeF size(TGThumbnail::defaultThumbnailSize());
    for (const auto &fixture : fixtures) {
        SCOPED_TRACE(fixture.name);
        TGSlide slide;
        fixture.fill(slide);
        const QImage reduced = TGThumbnail::newThumbnailImageBasedOnImageScaleToSize(
            TGSlideRenderer::newImageDerivedFromSlide(&slide), size);
        const QImage thumbnail = TGSlideRenderer::newThumbnailImageDerivedFromSlideScaleThumbnailSize(&slide, size);
        // On a 160 x 120 thumbnail, which has 19200 pixels, a share of 0.005 allows 96 of them to
        // differ noticeably.
        EXPECT_LE(shareOfDifferingPixels(thumbnail, reduced), 0.005);

        // The same through a canvas, with the content at half size in the lower right.
        const QImage canvas = TGSlideRenderer::newImageDerivedFromSlideWithCanvasSizeCanvasLayoutScaleFactor(
            &slide, QSizeF(1600, 1200), TGSlideLayersDataSource::ContentLayoutBottomRight, 50);
        const QImage canvasThumbnail
            = TGSlideRenderer::newThumbnailImageDerivedFromSlideWithCanvasSizeCanvasLayoutScaleFactorScaleThumbnailSize(
                &slide, QSizeF(1600, 1200), TGSlideLayersDataSource::ContentLayoutBottomRight, 50, size);
        EXPECT_LE(shareOfDifferingPixels(
                      canvasThumbnail, TGThumbnail::newThumbnailImageBasedOnImageScaleToSize(canvas, size)),
            0.005);
    }
}

// Many thumbnails at once come out as one at a time would make them, in the elements' order:
// slides of plain objects read and drawn on the pool, one holding a graphic placeholder read on
// this thread, and an element that is no slide giving no image.
TEST(TGSlideRendererTests, ThumbnailsOfManySlideElementsOnEveryCore)
{
    std::vector<std::unique_ptr<TGXMLElement>> owned;
    const QColor backgrounds[] = { Qt::red, Qt::green, Qt::blue, Qt::yellow };
    for (int i = 0; i < 12; ++i) {
        TGSlide slide;
        if (i % 3 == 0)
            fillQuizSlide(slide);
        else if (i % 3 == 1)
            fillPenSlide(slide);
        // Has to follow the fill functions, because fillQuizSlide sets a background of its own
        // that would otherwise replace this one.
        slide.slideDataSource()->setBackgroundColor(backgrounds[i % 4]);
        // Slide 5 has i % 3 == 2, so neither fill function ran and the graphic placeholder is its
        // only object.
        if (i == 5) {
            std::unique_ptr<TGScreenObject> placeholder = std::make_unique<TGTemplateObject>();
            placeholder->setFrame(QRectF(200, 200, 400, 300));
            ASSERT_TRUE(slide.addObject(placeholder));
        }
        owned.push_back(slide.slideElement());
    }
    // Placed in the middle rather than at the end, so that an element without an image would
    // reveal a shift in the results after it. The slide made for i = 7 moves to index 8.
    owned.insert(owned.begin() + 7, std::make_unique<TGXMLElement>(QStringLiteral("Question")));
    // Holds plain pointers in the same order as the owning vector, which must outlive the
    // rendering below. It is filled after the insertion so that the indexes agree.
    QList<const TGXMLElement *> elements;
    for (const auto &element : owned)
        elements.append(element.get());

    const QSizeF size(TGThumbnail::defaultThumbnailSize());
    TGLogCapture log;
    const QList<QImage> thumbnails
        = TGSlideRenderer::newThumbnailImagesForSlideElementsScaleThumbnailSize(elements, size);
    // Stops the test on a wrong count, since the loop below indexes both lists with the same
    // number.
    ASSERT_EQ(thumbnails.size(), elements.size());
    for (qsizetype i = 0; i < elements.size(); ++i) {
        SCOPED_TRACE(i);
        const QImage one = TGSlideRenderer::newThumbnailImageForSlideElementScaleThumbnailSize(elements[i], size);
        ASSERT_EQ(thumbnails[i].isNull(), one.isNull());
        // Within a few levels: a worker's glyphs come from its own font cache.
        if (!one.isNull())
            EXPECT_EQ(shareOfDifferingPixels(thumbnails[i], one), 0.0);
    }
    // The loop shows only that batch and single call agree about null images. This settles that
    // the element that is no slide really gives none.
    EXPECT_TRUE(thumbnails[7].isNull());
}
