/*
 * Takes TGImage through construction, tinting, drawing, rotation, links, copying, file data and
 * its XML form. Documents are either written by screenObjectXMLElement and read back through the
 * slide's dispatcher, or parsed from literal XML and handed to TGImage::instanceForXMLElement. The
 * pictures are small and have one colour or two halves, so expected pixels can be worked out by
 * hand. Double clicks leave their addresses in the fixture's m_opened list, which the link test
 * inspects and clears between steps.
 */
#include "Slidework/objects/TGImage.h"

#include "Slidework/objects/TGEquation.h"
#include "Slidework/slide/TGSlide.h"
#include "Testkit/TGTestSupport.h"
#include "Testkit/TGTestXML.h"
#include "Toolbelt/TGImageExtensions.h"
#include "Toolbelt/TGXMLElement.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "TGMediaTestSupport.h"

namespace {

using TGMediaTest::drawn;
using TGMediaTest::mediaFile;
using TGMediaTest::parsed;
using TGMediaTest::pngData;
using TGMediaTest::solidImage;
using TGTestXML::childNames;

// Writes the image and reads it back through TGSlide::screenObjectForElement, so the Type
// attribute and the slide's dispatching are tested along with the image's own reader. EXPECT_TRUE
// records a wrong type without leaving the function, because the ASSERT macros need a void return
// type. The result can therefore be null.
std::unique_ptr<TGImage> roundTrip(const TGImage &image)
{
    const std::unique_ptr<TGXMLElement> element = image.screenObjectXMLElement();
    std::unique_ptr<TGScreenObject> object = TGSlide::screenObjectForElement(*element);
    EXPECT_TRUE(dynamic_cast<TGImage *>(object.get()));
    // A unique_ptr cannot be downcast in place, so ownership is released and taken up again under
    // the derived type.
    return std::unique_ptr<TGImage>(dynamic_cast<TGImage *>(object.release()));
}

// Compares channel by channel, alpha included, because 8-bit blending rounds. With the default
// tolerance, 127 passes for 128 but 124 does not. Callers raise the tolerance where more is lost:
// 8 after a drawn rotation, 40 after JPEG compression.
bool nearColor(const QColor &a, const QColor &b, int tolerance = 2)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

// Adds nothing of its own: the subclass gives the suite its name, and m_opened comes from the
// base.
class TGImageTest : public TGMediaTest::LinkRecordingTest
{
};

// The frame takes its size from the picture's pixels, so a 40 x 30 picture placed at (12, 34)
// gives exactly that rectangle. A colour with alpha 0 means no tint, and the shown picture then
// equals the plain one.
TEST_F(TGImageTest, ANewImageShowsItsPlainPictureAtItsSize)
{
    const QImage picture = solidImage(QSize(40, 30), Qt::red);
    TGImage image(picture, QPointF(12, 34));
    EXPECT_EQ(image.frame(), QRectF(12, 34, 40, 30));
    EXPECT_EQ(image.color().alpha(), 0);
    EXPECT_EQ(image.shownImage(), picture);
    EXPECT_EQ(image.objectData().value<QImage>(), picture);
    EXPECT_EQ(image.inspectorPropertiesClassName(), QStringLiteral("TGImageProperties"));
    EXPECT_FALSE(image.slideAppendsStyleModified());
    EXPECT_FALSE(image.carriesHyperLink());

    // An image without a picture has zero size and must still be drawable. The white pixel in the
    // middle shows that nothing was painted.
    TGImage empty;
    EXPECT_TRUE(empty.shownImage().isNull());
    EXPECT_EQ(empty.size(), QSizeF(0, 0));
    QImage canvas = drawn(empty, QSize(10, 10));
    EXPECT_EQ(canvas.pixelColor(5, 5), QColor(Qt::white));
}

// The tint replaces colour in proportion to its own alpha and leaves the pixel's alpha alone. For
// half blue over red, 128/255 is about 0.5, so red falls to 127 and blue rises to 128. An opaque
// tint on a pixel of alpha 128 gives pure blue that still has alpha 128, and a fully clear pixel
// stays clear.
TEST_F(TGImageTest, TintsBlendTheColourOverThePicture)
{
    const struct
    {
        const char *name;
        QColor pixel;
        QColor tint;
        // Expected pixel after tinting, matched with nearColor because of rounding.
        QColor shown;
    } cases[] = {
        { "clear tint", Qt::red, Qt::transparent, Qt::red },
        { "half blue", Qt::red, QColor(0, 0, 255, 128), QColor(127, 0, 128) },
        { "opaque green", Qt::red, Qt::green, Qt::green },
        { "tint keeps transparency", QColor(255, 0, 0, 0), Qt::blue, QColor(0, 0, 0, 0) },
        { "half-transparent pixel", QColor(255, 0, 0, 128), Qt::blue, QColor(0, 0, 255, 128) },
    };
    for (const auto &testCase : cases) {
        TGImage image(solidImage(QSize(4, 4), testCase.pixel), QPointF());
        image.setColor(testCase.tint);
        const QColor shown = image.shownImage().pixelColor(1, 1);
        EXPECT_TRUE(nearColor(shown, testCase.shown)) << testCase.name << ": " << testing::PrintToString(shown);
        // The plain picture stays as it was.
        EXPECT_EQ(image.image().pixelColor(1, 1), testCase.pixel) << testCase.name;
    }
}

// The reference decides where the pixels live. A blank one, even if it is just white space, puts
// the encoded picture into the Image element as text. A named one leaves the text out, and the
// reader has to find the file by reference and extension. A null reference differs from an empty
// one in QString, but is written inline as well.
TEST_F(TGImageTest, InlineAndMediaPicturesRoundTrip)
{
    const QImage picture = solidImage(QSize(8, 6), Qt::red, Qt::blue);
    // The stored path supplies both expected values: its base name is the reference, and its full
    // file name is what mediaFileNames should report.
    const QString stored = mediaFile(pngData(picture), QStringLiteral("png"));
    const struct
    {
        const char *name;
        QString reference; // null: none
        // Whether the Image element carries the encoded picture as text.
        bool writesText;
        // Whether a picture is there after reading back. It is false where the reference names a
        // file that does not exist.
        bool shows;
        // A missing file is still named, put together from reference and extension: "0000aaaa" and
        // "png" give "0000aaaa.png".
        QStringList mediaFileNames;
    } cases[] = {
        { "inline", QStringLiteral(""), true, true, {} },
        { "inline, blank reference", QStringLiteral(" \n"), true, true, {} },
        { "media file", QFileInfo(stored).completeBaseName(), false, true, { QFileInfo(stored).fileName() } },
        { "missing media file", QStringLiteral("0000aaaa"), false, false, { QStringLiteral("0000aaaa.png") } },
        // A picture that no file holds is kept inline rather than lost.
        { "no reference", QString(), true, true, {} },
    };
    for (const auto &testCase : cases) {
        TGImage image(picture, QPointF(10, 20));
        image.setTitle(QStringLiteral("Photo"));
        image.setPathExtension(QStringLiteral("png"));
        image.setFileReference(testCase.reference);
        const std::unique_ptr<TGXMLElement> element = image.screenObjectXMLElement();
        const TGXMLElement *imageChild = element->firstChildElementNamedRecursiveSearch(QStringLiteral("Image"), false);
        ASSERT_TRUE(imageChild) << testCase.name;
        EXPECT_EQ(imageChild->stringValueOfAttributeForName(QStringLiteral("Name")), QStringLiteral("Photo"));
        EXPECT_EQ(imageChild->stringValueOfAttributeForName(QStringLiteral("FileExtension")), QStringLiteral("png"));
        EXPECT_EQ(!imageChild->stringValue().isEmpty(), testCase.writesText) << testCase.name;

        std::unique_ptr<TGImage> back = roundTrip(image);
        ASSERT_TRUE(back) << testCase.name;
        // This holds for the missing file too, so the size has to come from the document and not
        // from the loaded pixels.
        EXPECT_EQ(back->frame(), QRectF(10, 20, 8, 6)) << testCase.name;
        EXPECT_EQ(back->title(), QStringLiteral("Photo"));
        EXPECT_EQ(back->mediaFileNames(), testCase.mediaFileNames) << testCase.name;
        EXPECT_EQ(back->mediaFileNamesCountedBySlide(), testCase.mediaFileNames) << testCase.name;
        if (testCase.shows) {
            // QImage equality also compares the pixel format, and a decoded PNG need not come back
            // as ARGB32, so the format is evened out first.
            const QImage shown = back->shownImage().convertToFormat(QImage::Format_ARGB32);
            EXPECT_EQ(shown, picture) << testCase.name;
            const QImage canvas = drawn(*back, QSize(30, 30));
            // The 8 x 6 picture lies at (10, 20), so its red half covers x 10 to 13 and its blue
            // half 14 to 17. The probes at x 11 and 16 fall inside the two halves, away from the
            // border.
            EXPECT_EQ(canvas.pixelColor(11, 22), QColor(Qt::red)) << testCase.name;
            EXPECT_EQ(canvas.pixelColor(16, 22), QColor(Qt::blue)) << testCase.name;
        } else {
            // An unreadable file must not cost the object its reference: otherwise saving the
            // document again would lose the connection to the picture for good.
            EXPECT_TRUE(back->shownImage().isNull()) << testCase.name;
            EXPECT_EQ(back->fileReference(), testCase.reference);
            // Still written back with its reference.
            EXPECT_EQ(
                back->imageElement()->stringValueOfAttributeForName(QStringLiteral("Reference")), testCase.reference);
        }
    }
}

// Fixes the order of the children. Color appears between Size and Image when the tint has some
// alpha, and is left out when it is clear. Shadow is written even when no shadow was set.
TEST_F(TGImageTest, ElementHoldsItsChildrenInOrderAndTheTintOnlyWhenSet)
{
    // The fractions show that numbers are cut and not rounded when written: 1.9 becomes 1, and the
    // angle 45.9 becomes 45.
    TGImage image(solidImage(QSize(4, 4), Qt::red), QPointF(1.9, 2.2));
    image.setFileReference(QStringLiteral(""));
    image.setAngleOfRotation(45.9);
    std::unique_ptr<TGXMLElement> element = image.screenObjectXMLElement();
    EXPECT_EQ(element->name(), QStringLiteral("ScreenObject"));
    EXPECT_EQ(element->stringValueOfAttributeForName(QStringLiteral("Type")), QStringLiteral("Image"));
    EXPECT_EQ(childNames(*element), (QStringList { "Rotation", "Position", "Size", "Image", "Shadow" }));
    EXPECT_EQ(element->stringValueOfFirstChildElementNamedRecursiveSearch(QStringLiteral("Rotation"), false),
        QStringLiteral("45"));
    const auto position = element->attributesOfFirstChildElementNamedRecursiveSearch(QStringLiteral("Position"), false);
    EXPECT_EQ(position->value(QStringLiteral("X")), QStringLiteral("1"));
    EXPECT_EQ(position->value(QStringLiteral("Y")), QStringLiteral("2"));

    // Clear: no Color, and read back clear with the plain picture shown.
    std::unique_ptr<TGImage> back = roundTrip(image);
    EXPECT_EQ(back->color().alpha(), 0);
    EXPECT_EQ(back->shownImage().convertToFormat(QImage::Format_ARGB32),
        back->image().convertToFormat(QImage::Format_ARGB32));
    // The fraction is gone for good after one trip through the document.
    EXPECT_EQ(back->angleOfRotation(), 45);

    image.setColor(QColor(0, 255, 0, 128));
    image.setShadow(TGShadow(QSizeF(2, -3), 4, QColor(0, 0, 0, 85)));
    element = image.screenObjectXMLElement();
    EXPECT_EQ(childNames(*element), (QStringList { "Rotation", "Position", "Size", "Color", "Image", "Shadow" }));
    // Eight hex digits with alpha first: alpha 128 is 80, followed by 00, FF and 00 for red, green
    // and blue.
    EXPECT_EQ(element->stringValueOfFirstChildElementNamedRecursiveSearch(QStringLiteral("Color"), false),
        QStringLiteral("8000FF00"));
    back = roundTrip(image);
    EXPECT_EQ(back->color(), QColor(0, 255, 0, 128));
    EXPECT_EQ(back->shadow(), image.shadow());
    // The tint is applied again after reading: half green over red leaves 127 of red and adds 128
    // of green.
    EXPECT_TRUE(nearColor(back->shownImage().pixelColor(1, 1), QColor(127, 128, 0)));

    // The slide adds no StyleModified to images.
    TGSlide slide;
    std::unique_ptr<TGScreenObject> object = std::make_unique<TGImage>(solidImage(QSize(2, 2), Qt::red), QPointF());
    ASSERT_TRUE(slide.addObject(object));
    const std::unique_ptr<TGXMLElement> slideElement = slide.slideElement();
    // The search goes below the slide's direct children, because a StyleModified element would sit
    // inside the ScreenObject.
    EXPECT_FALSE(slideElement->firstChildElementNamedRecursiveSearch(QStringLiteral("StyleModified"), true));
}

// A reference or extension that is not a plain name is refused on reading: parent steps, absolute
// paths, the dot name .MediaIndex and slashes in the extension. The object is still created, but
// without a picture, so one bad element does not stop the rest of a document from loading.
TEST_F(TGImageTest, DocumentsNameMediaFilesOnlyInsideTheMediaFolder)
{
    TGLogCapture log;
    const struct
    {
        const char *xml;
        // Part of the expected log message. It tells a refused reference from a refused extension.
        const char *refused;
    } cases[] = {
        { "<Image Name=\"x\" FileExtension=\"png\" Reference=\"../../../etc/passwd\"/>", "media reference" },
        { "<Image Name=\"x\" FileExtension=\"png\" Reference=\"/etc/passwd\"/>", "media reference" },
        { "<Image Name=\"x\" FileExtension=\"png\" Reference=\"..\"/>", "media reference" },
        { "<Image Name=\"x\" FileExtension=\"png\" Reference=\".MediaIndex\"/>", "media reference" },
        { "<Image Name=\"x\" FileExtension=\"png/../../../x\" Reference=\"abc\"/>", "media file extension" },
    };
    for (const auto &testCase : cases) {
        // Without clearing, a message left by the previous case could satisfy this one.
        log.clear();
        const auto element = parsed(
            QStringLiteral("<ScreenObject Type=\"Image\">%1</ScreenObject>").arg(QString::fromUtf8(testCase.xml)));
        std::unique_ptr<TGImage> image = TGImage::instanceForXMLElement(*element);
        ASSERT_TRUE(image) << testCase.xml;
        EXPECT_TRUE(image->shownImage().isNull()) << testCase.xml;
        EXPECT_TRUE(log.contains(QString::fromUtf8(testCase.refused))) << testCase.xml;
        // The list may also be empty, in which case there is nothing to check here.
        for (const QString &name : image->mediaFileNames())
            EXPECT_FALSE(name.contains(QLatin1Char('/'))) << testCase.xml;
        EXPECT_FALSE(image->filePath().contains(QStringLiteral(".."))) << testCase.xml;
    }
}

TEST_F(TGImageTest, LinkChildrenBecomeLinks)
{
    const QString media = TGMediaManager::localMediaDirectory();
    const struct
    {
        const char *link;
        const char *url; // nullptr: no link
    } cases[] = {
        { "<Link Type=\"document\" Reference=\"abc\" FriendlyName=\"Notes.pdf\"/>", "MEDIA/abc.pdf" },
        { "<Link Reference=\"abc\" FriendlyName=\"Plan.docx\"/>", "MEDIA/abc.docx" },
        { "<Link Type=\"Document\" Reference=\"abc\"/>", "MEDIA/abc" },
        { "<Link Type=\"URL\" Reference=\"www.example.com/page\"/>", "http://www.example.com/page" },
        { "<Link Type=\"URL\" Reference=\"https://example.com\"/>", "https://example.com" },
        { "<Link Type=\"Document\" Reference=\"../../bin/sh\" FriendlyName=\"sh.pdf\"/>", nullptr },
        { "<Link Type=\"URL\" Reference=\"\"/>", nullptr },
    };
    TGLogCapture log;
    for (const auto &testCase : cases) {
        const auto element = parsed(
            QStringLiteral("<ScreenObject Type=\"Image\">%1</ScreenObject>").arg(QString::fromUtf8(testCase.link)));
        std::unique_ptr<TGImage> image = TGImage::instanceForXMLElement(*element);
        ASSERT_TRUE(image);
        if (!testCase.url) {
            EXPECT_FALSE(image->link()) << testCase.link;
            continue;
        }
        ASSERT_TRUE(image->link()) << testCase.link;
        EXPECT_TRUE(image->carriesHyperLink());
        // MEDIA stands in the table for the media folder, whose path is known only at run time.
        const QString expected = QString::fromUtf8(testCase.url).replace(QStringLiteral("MEDIA"), media);
        const TGLink link = *image->link();
        // Document links are compared as local paths and web links as full addresses, so one
        // expected string serves for both.
        EXPECT_EQ(link.isFileURL() ? link.linkURL().toLocalFile() : link.linkURL().toString(), expected)
            << testCase.link;
    }

    // Written back: a document by its reference and name, a web link by its address.
    TGImage image(solidImage(QSize(2, 2), Qt::red), QPointF());
    // The way back: the file's base name becomes the Reference, and the extension survives through
    // the title, written as FriendlyName.
    TGLink document(media + QStringLiteral("/abc.pdf"));
    document.setTitle(QStringLiteral("Notes.pdf"));
    image.setLink(document);
    auto link = image.screenObjectXMLElement()->attributesOfFirstChildElementNamedRecursiveSearch(
        QStringLiteral("Link"), false);
    ASSERT_TRUE(link);
    EXPECT_EQ(*link,
        (QMap<QString, QString> { { "Type", "Document" }, { "Reference", "abc" }, { "FriendlyName", "Notes.pdf" } }));
    image.setLink(TGLink(QUrl(QStringLiteral("http://www.example.com/a"))));
    link = image.screenObjectXMLElement()->attributesOfFirstChildElementNamedRecursiveSearch(
        QStringLiteral("Link"), false);
    // A web link is written without a FriendlyName, so the map has just two entries.
    EXPECT_EQ(*link, (QMap<QString, QString> { { "Type", "URL" }, { "Reference", "http://www.example.com/a" } }));
    // Clearing the link removes the whole element instead of leaving an empty one.
    image.setLink(std::nullopt);
    EXPECT_FALSE(image.screenObjectXMLElement()->firstChildElementNamedRecursiveSearch(QStringLiteral("Link"), false));
}

// Without a link a double click does nothing. An https address is opened once, and the recorded
// list shows it.
TEST_F(TGImageTest, DoubleClickOpensTheLinkThroughTheAllowList)
{
    TGImage image(solidImage(QSize(2, 2), Qt::red), QPointF());
    image.performDoubleClickAction();
    EXPECT_TRUE(m_opened.isEmpty());

    image.setLink(TGLink(QUrl(QStringLiteral("https://example.com"))));
    image.performDoubleClickAction();
    EXPECT_EQ(m_opened, QList<QUrl> { QUrl(QStringLiteral("https://example.com")) });

    // A document asking to start a program gets nothing started.
    m_opened.clear();
    TGLogCapture log;
    const auto element = parsed(QStringLiteral(
        "<ScreenObject Type=\"Image\"><Link Type=\"URL\" Reference=\"file:///usr/bin/xterm\"/></ScreenObject>"));
    std::unique_ptr<TGImage> hostile = TGImage::instanceForXMLElement(*element);
    // Reading keeps the file address as a link. The refusal comes when the link is opened, so the
    // double click has to be performed to see it.
    ASSERT_TRUE(hostile->link());
    hostile->performDoubleClickAction();
    EXPECT_TRUE(m_opened.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to open URL: file:///usr/bin/xterm")));
}

TEST_F(TGImageTest, RotationTurnsThePictureAroundItsCentre)
{
    // rotateAtAngle turns the shown picture and keeps the centre.
    TGImage image(solidImage(QSize(40, 20), Qt::red), QPointF(100, 100));
    // The centre of the 40 x 20 frame at (100, 100) is (120, 110). Turned by 90 degrees the size
    // is 20 x 40, so the origin moves to (120 - 10, 110 - 20) = (110, 90). The plain picture keeps
    // its 40 x 20 pixels.
    image.rotateAtAngle(90);
    EXPECT_EQ(image.shownImage().size(), QSize(20, 40));
    EXPECT_EQ(image.frame(), QRectF(110, 90, 20, 40));
    EXPECT_EQ(image.image().size(), QSize(40, 20));
    TGImage nothing;
    nothing.rotateAtAngle(90);
    EXPECT_EQ(nothing.frame(), QRectF());

    // Drawing turns by the rotation angle: half a turn puts the right half on the left.
    TGImage halves(solidImage(QSize(20, 10), Qt::red, Qt::blue), QPointF(0, 0));
    QImage canvas = drawn(halves, QSize(20, 10));
    EXPECT_EQ(canvas.pixelColor(2, 5), QColor(Qt::red));
    // Unlike rotateAtAngle, this turns the picture when it is drawn. Half a turn brings the pixel
    // from x 17 to x 2, so blue shows where red was.
    halves.setAngleOfRotation(180);
    canvas = drawn(halves, QSize(20, 10));
    EXPECT_TRUE(nearColor(canvas.pixelColor(2, 5), QColor(Qt::blue), 8));
    EXPECT_TRUE(nearColor(canvas.pixelColor(17, 5), QColor(Qt::red), 8));

    // A turned picture read from a document takes the object's size.
    const QString encoded = Toolbelt::base64EncodedPNGString(solidImage(QSize(10, 10), Qt::red));
    const auto element = parsed(QStringLiteral("<ScreenObject Type=\"Image\"><Rotation>30</Rotation>"
                                               "<Size Width=\"40\" Height=\"20\"/><Image Reference=\"\">%1</Image>"
                                               "</ScreenObject>")
                                    .arg(encoded));
    EXPECT_EQ(TGImage::instanceForXMLElement(*element)->image().size(), QSize(40, 20));
}

// Opacity is kept apart from the tint: it neither changes the colour's alpha nor adds a Color
// element. Half of red over the white canvas gives about (255, 127, 127).
TEST_F(TGImageTest, OpacityFadesThePictureWithoutTintingIt)
{
    TGImage image(solidImage(QSize(10, 10), Qt::red), QPointF(0, 0));
    // Lowered first, so that a raised flag afterwards could come only from setOpacityLevel.
    image.setStyleCompatibleAttributesHaveBeenModified(false);
    image.setOpacityLevel(0.5);
    EXPECT_DOUBLE_EQ(image.opacityLevel(), 0.5);
    EXPECT_EQ(image.color().alpha(), 0);
    EXPECT_FALSE(image.styleCompatibleAttributesHaveBeenModified());
    EXPECT_FALSE(image.screenObjectXMLElement()->firstChildElementNamedRecursiveSearch(QStringLiteral("Color"), false));
    EXPECT_TRUE(nearColor(drawn(image, QSize(10, 10)).pixelColor(5, 5), QColor(255, 127, 127)));
    // Values above 1 are held at 1.
    image.setOpacityLevel(3);
    EXPECT_DOUBLE_EQ(image.opacityLevel(), 1.0);
}

// Comparing the XML covers the written properties in one go. Because the reference "abc" keeps the
// pixels out of the XML, the shown pictures need a comparison of their own.
TEST_F(TGImageTest, CopiesLookLikeTheOriginal)
{
    TGImage image(solidImage(QSize(10, 10), Qt::red), QPointF(5, 6));
    image.setFileReference(QStringLiteral("abc"));
    image.setPathExtension(QStringLiteral("png"));
    image.setTitle(QStringLiteral("Photo"));
    image.setColor(QColor(0, 0, 255, 128));
    image.setSize(QSizeF(30, 40));
    image.setAngleOfRotation(15);
    image.setShadow(TGShadow(QSizeF(1, 1), 1, Qt::black));
    image.setLink(TGLink(QUrl(QStringLiteral("https://example.com"))));

    const std::unique_ptr<TGScreenObject> object = image.copy();
    auto *copy = dynamic_cast<TGImage *>(object.get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->screenObjectXMLElement()->XMLString(), image.screenObjectXMLElement()->XMLString());
    EXPECT_EQ(copy->shownImage(), image.shownImage());
}

TEST_F(TGImageTest, ImagesFromFilesAndTheirData)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Sunset.jpeg"));
    // PNG data under a .jpeg name: the extension is taken from the path, while the pixels must
    // still be decoded. PNG is lossless, which allows the exact colour check below.
    ASSERT_TRUE(solidImage(QSize(6, 4), Qt::red, Qt::blue).save(path, "PNG"));
    std::unique_ptr<TGImage> image = TGImage::imageElementForPath(path);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->title(), QStringLiteral("Sunset"));
    EXPECT_EQ(image->pathExtension(), QStringLiteral("jpeg"));
    // A picture loaded from a path has no media reference yet, so saving it now would write it
    // inline.
    EXPECT_TRUE(image->fileReference().isNull());
    EXPECT_EQ(image->frame(), QRectF(0, 0, 6, 4));
    EXPECT_EQ(image->shownImage().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_FALSE(TGImage::imageElementForPath(QString()));
    EXPECT_FALSE(TGImage::imageElementForURL(QUrl()));
    EXPECT_TRUE(TGImage::imageElementForURL(QUrl::fromLocalFile(path)));

    const struct
    {
        // Chooses the output format without regard to case, and must keep its spelling after the
        // data has been made.
        const char *extension;
        const char *format;
        bool flipped;
    } cases[] = {
        { "PNG", "PNG", false },
        { "png", "PNG", true },
        { "jpeg", "JPEG", false },
        { "JPG", "JPEG", true },
    };
    for (const auto &testCase : cases) {
        image->setPathExtension(QString::fromUtf8(testCase.extension));
        const QImage back = QImage::fromData(image->imageDataFlipped(testCase.flipped), testCase.format);
        ASSERT_FALSE(back.isNull()) << testCase.extension;
        // The picture is 4 rows high, so when it is turned upside down its top row becomes row 3.
        // The left column stays on the left and remains red.
        const QColor topLeft = back.pixelColor(0, testCase.flipped ? 3 : 0);
        EXPECT_TRUE(nearColor(topLeft, QColor(Qt::red), 40)) << testCase.extension;
        EXPECT_EQ(image->pathExtension(), QString::fromUtf8(testCase.extension));
    }
    // Other kinds become TIFF, or PNG where TIFF can't be written; the extension says which.
    image->setPathExtension(QStringLiteral("gif"));
    // Making the data can change the path extension, so it has to run before the extension is read
    // below.
    const QByteArray data = image->imageDataFlipped(false);
    EXPECT_TRUE(image->pathExtension() == QLatin1String("tiff") || image->pathExtension() == QLatin1String("png"));
    EXPECT_FALSE(QImage::fromData(data, image->pathExtension().toLatin1().toUpper().constData()).isNull());
}

// The Type attribute is matched in any case, and an element with no children is enough to create
// the object. An equation is also a TGImage, so the cast to TGImage succeeds for all four rows and
// the second cast tells the two kinds apart.
TEST_F(TGImageTest, TheSlideKnowsTheMediaKinds)
{
    const struct
    {
        const char *type;
        bool isImage;
        bool isEquation;
    } cases[] = {
        { "Image", true, false },
        { "image", true, false },
        { "Equation", true, true },
        { "EQUATION", true, true },
    };
    for (const auto &testCase : cases) {
        TGXMLElement element(QStringLiteral("ScreenObject"));
        element.setAttributeWithStringValue(QStringLiteral("Type"), QString::fromUtf8(testCase.type));
        const std::unique_ptr<TGScreenObject> object = TGSlide::screenObjectForElement(element);
        EXPECT_EQ(dynamic_cast<TGImage *>(object.get()) != nullptr, testCase.isImage) << testCase.type;
        EXPECT_EQ(dynamic_cast<TGEquation *>(object.get()) != nullptr, testCase.isEquation) << testCase.type;
    }
}

} // namespace
