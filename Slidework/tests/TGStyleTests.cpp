/*
 * Checks how a style's look travels between a data source, its XML document and its file in the
 * Styles folder. A look is written with styleDocumentForDataSource, saved under the path made from
 * the style's identifier, and read back with applyStyleToDataSource, which finds the file by that
 * identifier alone. The stored layout and the local one used in memory name and nest their
 * elements differently, so the tests also cover the conversions between them. The remaining tests
 * cover folder listing, file names that must be refused, unreadable documents, media names,
 * categories and thumbnails. They share a fixture that points the support folder at a temporary
 * directory before a test touches the disk.
 */
#include "Slidework/styles/TGStyle.h"

#include "Medialib/TGMediaManager.h"
#include "Slidework/objects/TGShape.h"
#include "Slidework/slide/TGSlide.h"
#include "Slidework/slide/TGSlideLayersDataSource.h"
#include "Slidework/styles/TGStylesFileManager.h"
#include "Slidework/text/TGTextNode.h"
#include "Testkit/TGScopedEnvironment.h"
#include "Testkit/TGTestFiles.h"
#include "Testkit/TGTestSupport.h"
#include "Testkit/TGTestXML.h"
#include "Toolbelt/TGFileManager.h"
#include "Toolbelt/TGShadow.h"
#include "Toolbelt/TGXMLElement.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using TGTestXML::childNames;
using TGTestXML::parsed;
using Look = TGSlideLayersDataSource;

// Each test has its own support folder, so the Styles folder starts empty.
class TGStyleTest : public testing::Test
{
protected:
    // The fixture's members are built before this runs, so the support variable already names the
    // temporary folder when the cache is wiped.
    void SetUp() override
    {
        ASSERT_TRUE(m_support.isValid());
        TGMediaManager::wipeOutMediaCache();
    }
    void TearDown() override { TGMediaManager::wipeOutMediaCache(); }

    // Joins the name as it stands, without the checks and the extension change of pathForFileName,
    // so a test can place files such as notes.txt or B.STYLE.
    static QString stylePath(const QString &fileName)
    {
        return QDir(TGStylesFileManager::stylesDirectory()).filePath(fileName);
    }

    static void writeStyleFile(const QString &fileName, const QByteArray &content)
    {
        TGTestFiles::writeFile(stylePath(fileName), content);
    }

    // Saves a look as the style's file, as the style library does.
    static void saveStyle(const TGStyle &style, const Look &look)
    {
        const auto document = style.styleDocumentForDataSource(&look);
        // A failed ASSERT leaves just this helper and the calling test runs on, so callers still
        // check the result of reading the style.
        ASSERT_TRUE(document);
        ASSERT_TRUE(document->writeToFile(TGStylesFileManager::pathForFileName(style.identifier())));
    }

    // A look that differs from the defaults in everything a style stores.
    static void makeDistinctLook(Look &look)
    {
        // The half is there on purpose: the stored percentage is a whole number, so this value
        // comes back as 87.
        look.setContentScaleFactor(87.5f);
        look.setContentLayout(Look::ContentLayoutBottomRight);
        // 0.25 here and 0.5 below are exact in binary, so a trip through decimal text can give
        // back the very same float.
        look.setContentFilterColorOpacity(QColor(10, 20, 30), 0.25f);
        look.setBackgroundColor(QColor(200, 100, 50));
        look.setBackgroundFilterColorOpacity(QColor(0, 0, 255), 0.5f);
        look.setBackgroundImageMD5(QStringLiteral("0123456789abcdef0123456789abcdef"));
        look.setBackgroundImageNameWithPathExtension(QStringLiteral("sky"), QStringLiteral("png"));
        look.setBackgroundImageLayout(Look::BackgroundImageLayoutTile);
        look.setHasBorder(true);
        look.setLineWidth(6.0f);
        look.setForegroundColor(QColor(255, 0, 0));
        look.setFillColor(QColor(0, 255, 0));
        look.setShadow(TGShadow(QSizeF(3, -3), 4, QColor(0, 0, 0, 128)));
        // Two types out of the set get the shadow, so that reading back has to restore which ones
        // and not just that there is a shadow.
        look.applyShadowForObjectTypeWithIndex(true, Look::LineObjectTypeIndex);
        look.applyShadowForObjectTypeWithIndex(true, Look::EquationObjectTypeIndex);
        look.setBulletType(TGTextNode::LowercaseRoman);
        look.setBulletCap(QStringLiteral(")"));
        look.attributedTextNodeWithTitle(QStringLiteral("Body"))->setColor(QColor(1, 2, 3));
        // Switches an attribute off, so that a "not applied" state has to survive storing as well
        // as the values do.
        look.attributedTextNodeWithTitle(QStringLiteral("Heading"))
            ->applyToStyleAttributeIndex(false, TGTextNode::ColorAttributeIndex);
    }

    QTemporaryDir m_support;
    // Must stay declared after m_support, whose path it reads while being built. Members are
    // destroyed in reverse, so this one goes while the folder still exists.
    TGScopedEnvironment m_supportVariable { "TANAGER_SUPPORT_DIR", QFile::encodeName(m_support.path()) };
};

// A stored document with the spelling BackGround. Here the content's settings sit inside the
// background element: Filter belongs to the content and BackgroundFilter to the background. In the
// local layout Filter is used for both, told apart by its parent.
const QByteArray WindowsStyle = R"(<?xml version="1.0" encoding="UTF-8"?>
<Style ID="W1" Name="Windows">
    <Shapes><Width>3</Width></Shapes>
    <BackGround Border="True">
        <BackgroundFilter Color="FF0000FF" Opacity="0.300000"/>
        <Color>FF112233</Color>
        <Image Name="sky" FileExtension="jpg" Reference="abc" Layout="Tile"/>
        <Content Percentage="50" Style="Bottom-Center"/>
        <Filter Color="FF445566" Opacity="0.200000"/>
        <ImagePreview>AAAA</ImagePreview>
    </BackGround>
</Style>
)";

} // namespace

// An identifier names a style's file, so two styles sharing one would share the file. A copy
// therefore takes the title and tool tip but gets an identifier of its own.
TEST_F(TGStyleTest, NewStylesAndCopiesHaveTheirOwnIdentifiers)
{
    const TGStyle fresh;
    const TGStyle other;
    EXPECT_FALSE(fresh.identifier().isEmpty());
    EXPECT_NE(fresh.identifier(), other.identifier());
    EXPECT_EQ(fresh.title(), QStringLiteral("untitled"));
    EXPECT_EQ(fresh.toolTip(), QStringLiteral("untitled"));
    EXPECT_TRUE(fresh.styleHasBeenModified());
    EXPECT_EQ(TGStyle(QStringLiteral("KEEP")).identifier(), QStringLiteral("KEEP"));
    // Each call makes a new style, so the two identifiers differ.
    EXPECT_NE(TGStyle::style()->identifier(), TGStyle::style()->identifier());

    TGStyle named(QStringLiteral("A"));
    named.setTitle(QStringLiteral("Ocean"));
    named.setToolTip(QStringLiteral("Blue"));
    named.setThumbnailImage(QImage(8, 6, QImage::Format_RGB32));
    // Cleared so that the modified flag found on the copy below cannot have come from the source.
    named.setStyleHasBeenModified(false);
    const auto copy = named.copy();
    EXPECT_NE(copy->identifier(), QStringLiteral("A"));
    EXPECT_FALSE(copy->identifier().isEmpty());
    EXPECT_EQ(copy->title(), QStringLiteral("Ocean"));
    EXPECT_EQ(copy->toolTip(), QStringLiteral("Blue"));
    EXPECT_TRUE(copy->thumbnailImage().isNull());
    EXPECT_TRUE(copy->styleHasBeenModified());
}

TEST_F(TGStyleTest, StylesFolderListingAndVersion)
{
    const QString directory = TGStylesFileManager::stylesDirectory();
    EXPECT_EQ(directory, QDir(m_support.path()).filePath(QStringLiteral("Styles")));
    // The test never makes this folder, so asking for its path has to be enough for it to exist.
    EXPECT_TRUE(QFileInfo(directory).isDir());
    // With no version file in the folder yet, the version reads as 0. The newline written after
    // the 7 below must not disturb the number.
    EXPECT_EQ(TGStylesFileManager::currentStyleVersionNumber(), 0);
    TGTestFiles::writeFile(TGStylesFileManager::currentStyleVersionPath(), "7\n");
    EXPECT_EQ(TGStylesFileManager::currentStyleVersionNumber(), 7);

    writeStyleFile(QStringLiteral("ABC.style"), "<Style/>");
    writeStyleFile(QStringLiteral("B.STYLE"), "<Style/>");
    writeStyleFile(QStringLiteral("notes.txt"), "x");
    // A directory with the right extension, which the listing has to leave out along with
    // notes.txt.
    QDir().mkpath(stylePath(QStringLiteral("folder.style")));
    // With false the listing gives bare names, with true full paths. The extension matches in
    // either letter case, and the expected order is by name.
    EXPECT_EQ(TGStylesFileManager::newStyleFilesWithFullPaths(false),
        (QStringList { QStringLiteral("ABC.style"), QStringLiteral("B.STYLE") }));
    EXPECT_EQ(TGStylesFileManager::styleFilesWithFullPaths(true).value(0), stylePath(QStringLiteral("ABC.style")));

    struct Case
    {
        const char *name;
        bool exists;
    };
    // The extension is exchanged for .style before the lookup, so "ABC.xml" finds ABC.style.
    // Letter case is ignored, as "abc.style" shows. "notes" fails because just notes.txt exists,
    // and an empty name matches nothing.
    for (const Case &c : { Case { "ABC", true }, Case { "ABC.xml", true }, Case { "abc.style", true },
             Case { "ABD", false }, Case { "", false }, Case { "notes", false } })
        EXPECT_EQ(TGStylesFileManager::styleExists(QString::fromUtf8(c.name)), c.exists) << c.name;
}

// Identifiers and names read from documents end up in paths, so pathForFileName accepts a bare
// name alone and answers a null string for the rest.
TEST_F(TGStyleTest, FileNamesFromDocumentsBecomePathsOnlyWhenBare)
{
    EXPECT_EQ(TGStylesFileManager::pathForFileName(QStringLiteral("ABC.xml")), stylePath(QStringLiteral("ABC.style")));
    EXPECT_EQ(TGStylesFileManager::pathForFileName(QStringLiteral("ABC")), stylePath(QStringLiteral("ABC.style")));
    // These are an empty name, names with either kind of separator, names that begin with a dot,
    // and one with a line break.
    for (const char *name : { "", "../ABC", "a/b", "a\\b", ".hidden", "..", "x\ny" })
        EXPECT_TRUE(TGStylesFileManager::pathForFileName(QString::fromUtf8(name)).isNull()) << name;

    // A style whose document names an escaping ID reads nothing from outside the folder.
    TGTestFiles::writeFile(QDir(m_support.path()).filePath(QStringLiteral("outside.style")), "<Style ID=\"x\"/>");
    // Seen from the Styles folder this identifier leads to the file just written. That file is a
    // well-formed style, so the refusal below must come from the name and not from the content.
    const TGStyle escaping(QStringLiteral("../outside"));
    Look look;
    TGLogCapture log;
    EXPECT_FALSE(escaping.applyStyleToDataSource(&look));
    EXPECT_FALSE(escaping.categories().has_value());
    EXPECT_TRUE(log.contains(QStringLiteral("Bad style file: ../outside.style.")));
}

// Reading yields no document, and an error text where one is asked for, unless the file exists,
// keeps to the size limit, parses and has a Style root.
TEST_F(TGStyleTest, ReadingRefusesWhatIsNotAStyleDocument)
{
    writeStyleFile(QStringLiteral("good.style"), "<Style ID=\"good\" Name=\"Good\"/>");
    writeStyleFile(QStringLiteral("broken.style"), "<Style ID=\"broken\"><Shapes></Style>");
    writeStyleFile(QStringLiteral("other.style"), "<Template ID=\"other\"/>");
    writeStyleFile(QStringLiteral("empty.style"), "");

    EXPECT_TRUE(TGStylesFileManager::newStyleDocumentForFileName(QStringLiteral("good")));
    EXPECT_TRUE(TGStylesFileManager::styleDocumentAtPath(stylePath(QStringLiteral("good.style"))));
    // In turn: a Shapes element that is never closed, sound XML with the wrong root, a file of no
    // bytes, and no file at all.
    for (const char *name : { "broken", "other", "empty", "missing" }) {
        QString error;
        EXPECT_FALSE(TGStylesFileManager::newStyleDocumentForFileName(QString::fromUtf8(name), &error)) << name;
        EXPECT_FALSE(error.isEmpty()) << name;
    }
    // Far larger than any style, though it starts as a good one (sparse on the disk): refused.
    writeStyleFile(QStringLiteral("huge.style"), "<Style ID=\"huge\"/>");
    // One byte above the limit, the smallest size that must fail. Growing the file keeps its good
    // beginning, so looking at the start alone would accept it.
    ASSERT_TRUE(QFile::resize(stylePath(QStringLiteral("huge.style")), TGFileManager::MaximumDocumentFileSize + 1));
    QString error;
    EXPECT_FALSE(TGStylesFileManager::newStyleDocumentForFileName(QStringLiteral("huge"), &error));
    // The padding could also fail as bad XML, so the text is checked to be sure that the size was
    // the reason.
    EXPECT_TRUE(error.contains(QStringLiteral("too large"))) << error.toStdString();

    const TGStyle good(QStringLiteral("good"));
    EXPECT_TRUE(TGStylesFileManager::styleDocumentForStyle(&good));
    EXPECT_FALSE(TGStylesFileManager::styleDocumentForStyle(nullptr));
}

TEST_F(TGStyleTest, WritingALookGivesTheWindowsLayout)
{
    Look look;
    makeDistinctLook(look);
    TGStyle style(QStringLiteral("S1"));
    style.setTitle(QStringLiteral("Sunset"));
    const auto document = style.styleDocumentForDataSource(&look);
    ASSERT_TRUE(document);
    const TGXMLElement *root = document->rootElement();
    EXPECT_EQ(root->name(), QStringLiteral("Style"));
    EXPECT_EQ(root->stringValueOfAttributeForName(QStringLiteral("ID")), QStringLiteral("S1"));
    EXPECT_EQ(root->stringValueOfAttributeForName(QStringLiteral("Name")), QStringLiteral("Sunset"));
    // The order counts, as the lists are compared element by element. Content is absent here
    // because this layout keeps it inside Background, and ImagePreview is absent because the style
    // has no thumbnail yet.
    EXPECT_EQ(childNames(*root),
        (QStringList { QStringLiteral("Bullet"), QStringLiteral("Heading"), QStringLiteral("Body"),
            QStringLiteral("AnswerChoices"), QStringLiteral("Shapes"), QStringLiteral("Shadow"),
            QStringLiteral("Background") }));

    // The false keeps the search to direct children, so an element of the same name deeper down
    // cannot stand in for this one.
    const TGXMLElement *background = root->firstChildElementNamedRecursiveSearch(QStringLiteral("Background"), false);
    EXPECT_EQ(background->stringValueOfAttributeForName(QStringLiteral("Border")), QStringLiteral("True"));
    EXPECT_EQ(childNames(*background),
        (QStringList { QStringLiteral("BackgroundFilter"), QStringLiteral("Color"), QStringLiteral("Image"),
            QStringLiteral("Content"), QStringLiteral("Filter") }));
    const TGXMLElement *content = background->firstChildElementNamedRecursiveSearch(QStringLiteral("Content"), false);
    // 87.5 is cut to 87, where rounding would give 88.
    EXPECT_EQ(content->stringValueOfAttributeForName(QStringLiteral("Percentage")), QStringLiteral("87"));
    EXPECT_EQ(content->stringValueOfAttributeForName(QStringLiteral("Style")), QStringLiteral("Bottom-Right"));
    // The two filters were given different colours, (10, 20, 30) and (0, 0, 255), so a mix-up
    // between content and background would show here.
    const auto contentFilter
        = background->attributesOfFirstChildElementNamedRecursiveSearch(QStringLiteral("Filter"), false);
    ASSERT_TRUE(contentFilter);
    EXPECT_EQ(contentFilter->value(QStringLiteral("Color")), look.contentFilterColorARGBString());
    const auto backgroundFilter
        = background->attributesOfFirstChildElementNamedRecursiveSearch(QStringLiteral("BackgroundFilter"), false);
    ASSERT_TRUE(backgroundFilter);
    EXPECT_EQ(backgroundFilter->value(QStringLiteral("Color")), look.backgroundFilterColorARGBString());

    // The thumbnail travels inside as a Base64 JPEG.
    style.setThumbnailImage(QImage(160, 120, QImage::Format_RGB32));
    // The first document was built before the thumbnail was set, so a new one is needed to carry
    // it.
    const auto withPreview = style.styleDocumentForDataSource(&look);
    const QString preview = withPreview->rootElement()->stringValueOfFirstChildElementNamedRecursiveSearch(
        QStringLiteral("ImagePreview"), true);
    const QByteArray jpeg = QByteArray::fromBase64(preview.toLatin1());
    // FF D8 are the two bytes that open every JPEG stream.
    EXPECT_TRUE(jpeg.startsWith("\xFF\xD8"));
    EXPECT_EQ(QImage::fromData(jpeg).size(), QSize(160, 120));
}

// The look goes through a real file: saveStyle writes it, and a second look that starts from the
// defaults is filled from the disk, so a value that was not stored would show as a default.
TEST_F(TGStyleTest, AStoredStyleGivesTheLookBack)
{
    Look original;
    makeDistinctLook(original);
    const TGStyle style(QStringLiteral("ROUND"));
    saveStyle(style, original);

    Look look;
    ASSERT_TRUE(style.applyStyleToDataSource(&look));
    // The fraction was lost in writing, so this is compared with 87 and not with the original's
    // 87.5.
    EXPECT_FLOAT_EQ(look.contentScaleFactor(), 87.0f);
    EXPECT_EQ(look.contentLayout(), int(Look::ContentLayoutBottomRight));
    EXPECT_EQ(look.contentFilterColorARGBString(), original.contentFilterColorARGBString());
    EXPECT_FLOAT_EQ(look.contentFilterOpacity(), 0.25f);
    EXPECT_EQ(look.backgroundColorARBGString(), original.backgroundColorARBGString());
    EXPECT_EQ(look.backgroundFilterColorARGBString(), original.backgroundFilterColorARGBString());
    EXPECT_FLOAT_EQ(look.backgroundFilterOpacity(), 0.5f);
    // The reference and the image name were set apart, but both take the one extension given with
    // the name, here png.
    EXPECT_EQ(look.backgroundImageMD5WithPathExtension(true), QStringLiteral("0123456789abcdef0123456789abcdef.png"));
    EXPECT_EQ(look.backgroundImageNameWithPathExtension(true), QStringLiteral("sky.png"));
    EXPECT_EQ(look.backgroundImageLayout(), int(Look::BackgroundImageLayoutTile));
    EXPECT_TRUE(look.hasBorder());
    EXPECT_FLOAT_EQ(look.lineWidth(), 6.0f);
    EXPECT_EQ(look.foregroundColorARGBString(), original.foregroundColorARGBString());
    EXPECT_EQ(look.fillColorARGBString(), original.fillColorARGBString());
    // The next line dereferences the optional shadow, so a missing one has to end the test here.
    ASSERT_TRUE(look.shadow());
    EXPECT_EQ(*look.shadow(), *original.shadow());
    // These are the indexes of the line and equation types, the two that makeDistinctLook switched
    // on.
    EXPECT_EQ(look.indexesOfObjectTypesWithShadow(), (QSet<int> { 1, 4 }));
    // The bullet written beside the levels comes back with them.
    EXPECT_EQ(look.bulletType(), int(TGTextNode::LowercaseRoman));
    EXPECT_EQ(look.bulletCap(), QStringLiteral(")"));
    EXPECT_EQ(look.attributedTextNodeWithTitle(QStringLiteral("Body"))->color(), QColor(1, 2, 3));
    EXPECT_FALSE(look.attributedTextNodeWithTitle(QStringLiteral("Heading"))
                     ->isAppliedTextAttribute(TGTextNode::ColorAttributeIndex));

    // The file itself stays in the stored layout.
    const auto stored = TGStylesFileManager::newStyleDocumentForFileName(style.identifier());
    EXPECT_FALSE(stored->rootElement()->firstChildElementNamedRecursiveSearch(QStringLiteral("Text"), false));
}

// Applying a style changes the slide's own data source first of all, but objects already placed
// must take on its colours too.
TEST_F(TGStyleTest, ASlideTakesTheStyleAndItsObjectsFollow)
{
    Look styled;
    makeDistinctLook(styled);
    const TGStyle style(QStringLiteral("SLIDE"));
    saveStyle(style, styled);

    TGSlide slide;
    std::unique_ptr<TGScreenObject> shape = std::make_unique<TGShape>(
        TGShape::RectangleShapeType, QPointF(10, 10), 1.0f, QColor(Qt::black), QColor(Qt::white));
    // Taken before the call because addObject receives the owning pointer itself and may empty it.
    TGScreenObject *placed = shape.get();
    ASSERT_TRUE(slide.addObject(shape));
    // Made with its own colours, the shape counts as changed by hand until the flags are cleared.
    slide.resetStyleModifiedFlags();
    slide.applyStyle(&style);
    EXPECT_EQ(slide.styleID(), QStringLiteral("SLIDE"));
    EXPECT_FLOAT_EQ(slide.slideDataSource()->contentScaleFactor(), 87.0f);
    // The shape was made black; red is the style's foreground colour.
    EXPECT_EQ(placed->color(), QColor(255, 0, 0));

    // A bare nullptr gives the compiler no type to deduce, hence the explicit template argument.
    // Applying no style clears the identifier but keeps the look, so the scale stays 87.
    slide.applyStyle<TGStyle>(nullptr);
    EXPECT_TRUE(slide.styleID().isNull());
    EXPECT_FLOAT_EQ(slide.slideDataSource()->contentScaleFactor(), 87.0f);
}

TEST_F(TGStyleTest, AnUnreadableStyleLeavesTheLookAlone)
{
    // The last tag lacks its closing bracket, so parsing fails after a Shadow element has gone by.
    // A reader that applied elements as it met them would already have touched the shadow.
    writeStyleFile(QStringLiteral("BAD.style"), "<Style ID=\"BAD\"><Shadow></Style");
    Look look;
    // Values set beforehand, so that a reset to the defaults would be noticed as well as a partial
    // read.
    look.setShadow(TGShadow(QSizeF(1, 1), 2, QColor(Qt::black)));
    look.setLineWidth(9.0f);
    TGLogCapture log;
    EXPECT_FALSE(TGStyle(QStringLiteral("BAD")).applyStyleToDataSource(&look));
    EXPECT_TRUE(log.contains(QStringLiteral("Bad style file: BAD.style.")));
    EXPECT_TRUE(look.shadow().has_value());
    EXPECT_FLOAT_EQ(look.lineWidth(), 9.0f);
    EXPECT_FALSE(TGStyle(QStringLiteral("BAD")).categories().has_value());
}

// First the stored text is read through a file, then the same text is converted in memory, and
// both ways have to give the same look.
TEST_F(TGStyleTest, WindowsDocumentsReadWhicheverWayTheBackgroundIsSpelled)
{
    writeStyleFile(QStringLiteral("W1.style"), WindowsStyle);
    Look look;
    ASSERT_TRUE(TGStyle(QStringLiteral("W1")).applyStyleToDataSource(&look));
    EXPECT_FLOAT_EQ(look.contentScaleFactor(), 50.0f);
    EXPECT_EQ(look.contentLayout(), int(Look::ContentLayoutBottomCenter));
    EXPECT_EQ(look.contentFilterColorARGBString(), QStringLiteral("FF445566"));
    EXPECT_FLOAT_EQ(look.contentFilterOpacity(), 0.2f);
    EXPECT_EQ(look.backgroundFilterColorARGBString(), QStringLiteral("FF0000FF"));
    EXPECT_FLOAT_EQ(look.backgroundFilterOpacity(), 0.3f);
    EXPECT_EQ(look.backgroundColorARBGString(), QStringLiteral("FF112233"));
    // The image's reference and its FileExtension make the file name; its Name attribute, sky,
    // plays no part in it.
    EXPECT_EQ(look.backgroundImageMD5WithPathExtension(true), QStringLiteral("abc.jpg"));
    EXPECT_TRUE(look.hasBorder());

    // The record turns it into the local layout.
    auto document = TGXMLDocument::documentWithData(WindowsStyle);
    ASSERT_TRUE(document);
    // This rewrites the document passed in as well as making the style, so the checks below look
    // at the same document in its local layout.
    const auto style = TGStyle::newStyleForDocument(document.get());
    EXPECT_EQ(style->identifier(), QStringLiteral("W1"));
    EXPECT_EQ(style->title(), QStringLiteral("Windows"));
    const TGXMLElement *root = document->rootElement();
    // Content has moved up from inside the background to stand beside it, and BackGround has
    // become Background. ImagePreview is no longer among the children of either.
    EXPECT_EQ(childNames(*root),
        (QStringList { QStringLiteral("Shapes"), QStringLiteral("Content"), QStringLiteral("Background") }));
    const TGXMLElement *content = root->firstChildElementNamedRecursiveSearch(QStringLiteral("Content"), false);
    // The attribute called Style in the stored layout is called Layout here, with the same value.
    EXPECT_EQ(content->stringValueOfAttributeForName(QStringLiteral("Layout")), QStringLiteral("Bottom-Center"));
    EXPECT_EQ(content->stringValueOfAttributeForName(QStringLiteral("Percentage")), QStringLiteral("50"));
    EXPECT_EQ(childNames(*content), QStringList { QStringLiteral("Filter") });
    const TGXMLElement *background = root->firstChildElementNamedRecursiveSearch(QStringLiteral("Background"), false);
    EXPECT_EQ(background->stringValueOfAttributeForName(QStringLiteral("Border")), QStringLiteral("True"));
    EXPECT_EQ(childNames(*background),
        (QStringList { QStringLiteral("Color"), QStringLiteral("Filter"), QStringLiteral("Image") }));
    // The background's former BackgroundFilter, now named Filter. Its colour proves that it was
    // not swapped with the content's FF445566.
    EXPECT_EQ(background->attributesOfFirstChildElementNamedRecursiveSearch(QStringLiteral("Filter"), false)
                  ->value(QStringLiteral("Color")),
        QStringLiteral("FF0000FF"));

    // A local document reads into a look the same as through a slide.
    Look local;
    // The setters get the converted elements directly, with no style or file involved, and must
    // reach the values read through the file above.
    local.setContentDataForElement(content);
    local.setBackgroundDataForElement(background);
    EXPECT_FLOAT_EQ(local.contentScaleFactor(), 50.0f);
    EXPECT_EQ(local.backgroundFilterColorARGBString(), QStringLiteral("FF0000FF"));

    // Converting a local document again, either way round, changes nothing.
    const QString localXML = root->XMLString();
    // A second conversion must find nothing left to do. If it took the background's Filter for the
    // content's once more, the colours would trade places.
    EXPECT_EQ(TGStyle::newStyleForDocument(document.get())->identifier(), QStringLiteral("W1"));
    TGStylesFileManager::convertWindowsStyleDocumentToLocalFormat(document.get());
    EXPECT_EQ(document->rootElement()->XMLString(), localXML);
    TGStylesFileManager::convertStyleDocumentToWindowsFormat(document.get());
    const QString windowsXML = document->rootElement()->XMLString();
    // The same rule the other way: the first call converts, the second has to leave the text as it
    // is.
    TGStylesFileManager::convertStyleDocumentToWindowsFormat(document.get());
    EXPECT_EQ(document->rootElement()->XMLString(), windowsXML);
}

// Without an ID attribute the identifier comes from the file name if a path is given, and is
// generated otherwise.
TEST_F(TGStyleTest, IdentifierOfADocumentWithoutID)
{
    const QByteArray withoutID = "<Style Name=\"Plain\"><Content/><Background/></Style>";
    auto fromFile = TGXMLDocument::documentWithData(withoutID);
    // The path is used for its name alone: no such file was written, and 1234.style gives 1234.
    EXPECT_EQ(TGStyle::newStyleForDocument(fromFile.get(), stylePath(QStringLiteral("1234.style")))->identifier(),
        QStringLiteral("1234"));

    auto inMemory = TGXMLDocument::documentWithData(withoutID);
    TGLogCapture log;
    const auto style = TGStyle::newStyleForDocument(inMemory.get());
    // The length of a UUID written without braces: 32 hexadecimal digits and 4 hyphens.
    EXPECT_EQ(style->identifier().size(), 36);
    EXPECT_EQ(style->title(), QStringLiteral("Plain"));
    EXPECT_TRUE(log.contains(QStringLiteral("Style ID not found. New one generated for style named: \"Plain\".")));
    EXPECT_FALSE(TGStyle::newStyleForDocument(nullptr));
}

// Categories are read from the style's file by identifier. A document without a Categories element
// and a missing file both give no value at all, not an empty list.
TEST_F(TGStyleTest, CategoriesComeFromTheStoredDocument)
{
    writeStyleFile(QStringLiteral("C1.style"),
        "<Style ID=\"C1\"><Categories><Category>Math</Category><Category>Science</Category></Categories></Style>");
    writeStyleFile(QStringLiteral("C2.style"), "<Style ID=\"C2\"/>");
    EXPECT_EQ(TGStyle(QStringLiteral("C1")).categories(),
        (QStringList { QStringLiteral("Math"), QStringLiteral("Science") }));
    EXPECT_FALSE(TGStyle(QStringLiteral("C2")).categories().has_value());
    EXPECT_FALSE(TGStyle(QStringLiteral("missing")).categories().has_value());
}

TEST_F(TGStyleTest, MediaFileNamesAreBareNamesOfImagesThenMovies)
{
    // The movie stands first and one image lies two levels deep, to show that the result is
    // ordered by kind and that the search reaches every depth.
    const auto document = TGXMLDocument::documentWithData(R"(<Style>
        <Movie Reference="m1" FileExtension="mov"/>
        <Background><Image Reference="i1" FileExtension="png"/></Background>
        <Deep><Deeper><Image Reference="i2" FileExtension="jpg"/></Deeper></Deep>
        <Image Reference="../../etc/passwd" FileExtension="png"/>
        <Image Reference=".hidden" FileExtension="png"/>
        <Image FileExtension="png"/>
        <Image Reference="bare"/>
    </Style>)");
    ASSERT_TRUE(document);
    TGLogCapture log;
    // Images come in document order, then movies. A reference without an extension is kept without
    // a dot, as "bare".
    EXPECT_EQ(TGStylesFileManager::mediaFileNamesForStyleDocument(document.get()),
        (QStringList {
            QStringLiteral("i1.png"), QStringLiteral("i2.jpg"), QStringLiteral("bare"), QStringLiteral("m1.mov") }));
    // The two refused are the path with separators and the name with a leading dot. The image
    // without a Reference is passed over with no message.
    EXPECT_EQ(log.count(QStringLiteral("Left out the media file name")), 2);
    EXPECT_TRUE(TGStylesFileManager::mediaFileNamesForStyleDocument(nullptr).isEmpty());
}

// Drawing the levels moves the look's own text nodes to their places in the picture, so a caller
// who wants the background alone must find them where they were.
TEST_F(TGStyleTest, ThumbnailPlacesTheLevelsUnlessOnlyTheBackgroundIsWanted)
{
    Look look;
    look.setBackgroundColor(QColor(0, 128, 0));
    TGTextNode *heading = look.attributedTextNodeWithTitle(QStringLiteral("Heading"));
    TGTextNode *body = look.attributedTextNodeWithTitle(QStringLiteral("Body"));
    TGTextNode *answers = look.attributedTextNodeWithTitle(QStringLiteral("AnswerChoices"));
    // Places that the layout would not choose, so that any move shows.
    heading->setOrigin(QPointF(1, 2));
    body->setOrigin(QPointF(3, 4));

    TGStyle style;
    style.updateThumbnailImageWithDataSourceDrawOnlyBackground(&look, true);
    EXPECT_EQ(heading->origin(), QPointF(1, 2));
    EXPECT_EQ(body->origin(), QPointF(3, 4));
    const QImage backgroundOnly = style.thumbnailImage();
    ASSERT_EQ(backgroundOnly.size(), QSize(160, 120));
    // Inside the grey frame every pixel is the background colour: no level was drawn.
    for (int y = 4; y < 116; y += 3) {
        for (int x = 4; x < 156; x += 3)
            ASSERT_EQ(backgroundOnly.pixelColor(x, y).rgb(), QColor(0, 128, 0).rgb()) << x << "," << y;
    }

    style.updateThumbnailImageWithDataSourceDrawOnlyBackground(&look, false);
    EXPECT_DOUBLE_EQ(heading->origin().y(), 10.0);
    // The heading is centred on x 400, so its origin depends on its measured width: a width of 200
    // would put it at 300. Adding half the width makes the check independent of the fonts
    // installed.
    EXPECT_NEAR(heading->origin().x() + heading->size().width() / 2, 400.0, 0.5);
    // Body and answers start at a fixed left edge of 10, so their origins can be compared exactly.
    EXPECT_EQ(body->origin(), QPointF(10, 180));
    EXPECT_EQ(answers->origin(), QPointF(10, 360));
    const QImage withText = style.thumbnailImage();
    ASSERT_EQ(withText.size(), QSize(160, 120));
    // Same size and same background, so the difference has to come from the text levels.
    EXPECT_NE(withText, backgroundOnly);
}
