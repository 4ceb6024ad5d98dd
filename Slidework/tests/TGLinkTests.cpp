#include "Slidework/links/TGLink.h"
#include "Slidework/links/TGLinkController.h"
#include "Slidework/links/TGLinkImage.h"
#include "Slidework/links/TGLinkOpener.h"
#include "Slidework/links/TGLinkPanel.h"
#include "Slidework/links/TGTextLink.h"
#include "Slidework/objects/TGImage.h"
#include "Slidework/slide/TGSlide.h"

#include "Medialib/TGMediaManager.h"
#include "Platform/TGModal.h"
#include "Quizbase/TGActivity.h"
#include "Quizbase/TGActivityFileManager.h"
#include "Testkit/TGTestFiles.h"
#include "Testkit/TGTestSupport.h"
#include "Toolbelt/TGXMLElement.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "TGMediaTestSupport.h"

namespace {

using TGMediaTest::mediaFile;
using TGMediaTest::parsed;
using TGMediaTest::solidImage;

class TGLinkTest : public TGMediaTest::LinkRecordingTest
{
};

TEST_F(TGLinkTest, OnlyWebMailAndLibraryFilesAreOpened)
{
    const QString pdf = mediaFile("%PDF-1.4 opener", QStringLiteral("pdf"));
    const QString script = mediaFile("#!/bin/sh\necho hi\n", QStringLiteral("sh"));
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString outsidePDF = outside.filePath(QStringLiteral("notes.pdf"));
    TGTestFiles::writeFile(outsidePDF, "%PDF-1.4 outside");
    // A name in the media folder that leads elsewhere.
    const QString linkInLibrary = TGMediaManager::localMediaDirectory() + QStringLiteral("/0123456789abcdef.pdf");
    QFile::remove(linkInLibrary);
    ASSERT_TRUE(QFile::link(outsidePDF, linkInLibrary));

    const struct
    {
        QUrl url;
        bool openable;
    } cases[] = {
        { QUrl(QStringLiteral("http://www.example.com/page")), true },
        { QUrl(QStringLiteral("HTTPS://example.com")), true },
        { QUrl(QStringLiteral("mailto:teacher@example.com")), true },
        { QUrl(QStringLiteral("http:///nohost")), false },
        { QUrl(QStringLiteral("mailto:")), false },
        { QUrl(QStringLiteral("ftp://example.com/file")), false },
        { QUrl(QStringLiteral("javascript:alert(1)")), false },
        { QUrl(QStringLiteral("smb://server/share")), false },
        { QUrl(), false },
        { QUrl::fromLocalFile(pdf), true },
        { QUrl::fromLocalFile(QStringLiteral("/usr/bin/xterm")), false },
        { QUrl::fromLocalFile(QStringLiteral("/bin/sh")), false },
        { QUrl::fromLocalFile(outsidePDF), false },
        { QUrl::fromLocalFile(script), false },
        { QUrl::fromLocalFile(linkInLibrary), false },
        { QUrl::fromLocalFile(
              TGMediaManager::localMediaDirectory() + QStringLiteral("/../Media/") + QFileInfo(pdf).fileName()),
            true },
        { QUrl::fromLocalFile(TGMediaManager::localMediaDirectory() + QStringLiteral("/missing.pdf")), false },
        { QUrl::fromLocalFile(TGMediaManager::localMediaDirectory()), false },
    };
    for (const auto &testCase : cases) {
        QString reason;
        EXPECT_EQ(TGLinkOpener::isOpenableLinkURL(testCase.url, &reason), testCase.openable)
            << testCase.url.toString().toStdString();
        EXPECT_EQ(reason.isEmpty(), testCase.openable) << testCase.url.toString().toStdString();
    }

    TGLogCapture log;
    EXPECT_FALSE(TGLinkOpener::openLinkURL(QUrl::fromLocalFile(QStringLiteral("/usr/bin/xterm"))));
    EXPECT_TRUE(log.contains(QStringLiteral("Refused to open link file:///usr/bin/xterm")));
    EXPECT_TRUE(TGLinkOpener::openLinkURL(QUrl(QStringLiteral("https://example.com"))));
    EXPECT_EQ(m_opened, QList<QUrl> { QUrl(QStringLiteral("https://example.com")) });
    QFile::remove(linkInLibrary);
}

TEST_F(TGLinkTest, PasswordsStayOutOfTheLog)
{
    TGLogCapture log;
    TGLink link(QUrl(QStringLiteral("ftp://user:secret@example.com/x")));
    EXPECT_FALSE(link.performLinkAction());
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to open URL: ftp://user@example.com/x")));
    for (const QString &message : log.messages())
        EXPECT_FALSE(message.contains(QStringLiteral("secret"))) << message.toStdString();
}

TEST(TGLinkValueTest, LinksAreTitledByTheirTargetAndCopiesKeepTheTitle)
{
    const TGLink web(QUrl(QStringLiteral("https://example.com/x")));
    EXPECT_EQ(web.title(), QStringLiteral("https://example.com/x"));
    EXPECT_FALSE(web.isFileURL());
    const TGLink document(QStringLiteral("/media/abc.pdf"));
    EXPECT_EQ(document.title(), QStringLiteral("abc.pdf"));
    EXPECT_TRUE(document.isFileURL());
    EXPECT_EQ(document.linkURL().toLocalFile(), QStringLiteral("/media/abc.pdf"));

    TGLink named(QUrl(QStringLiteral("https://example.com/x")));
    named.setTitle(QStringLiteral("Worksheet"));
    const TGLink copy = named;
    EXPECT_EQ(copy.title(), QStringLiteral("Worksheet"));
    EXPECT_EQ(copy.linkURL(), named.linkURL());
}

TEST(TGLinkValueTest, LinkedItemsBecomeLinks)
{
    const auto document = TGLink::linkForLinkedItemElement(
        *parsed(QStringLiteral("<LinkedItem FileName=\"abc.pdf\" FriendlyName=\"Notes.pdf\"/>")));
    ASSERT_TRUE(document);
    EXPECT_EQ(document->title(), QStringLiteral("Notes.pdf"));
    EXPECT_EQ(document->linkURL().toLocalFile(), TGMediaManager::localMediaPathForFileName(QStringLiteral("abc.pdf")));

    const auto web
        = TGLink::linkForLinkedItemElement(*parsed(QStringLiteral("<LinkedItem FileName=\"www.example.com\"/>")));
    ASSERT_TRUE(web);
    EXPECT_EQ(web->linkURL(), QUrl(QStringLiteral("http://www.example.com")));

    TGLogCapture log;
    EXPECT_FALSE(TGLink::linkForLinkedItemElement(
        *parsed(QStringLiteral("<LinkedItem FileName=\"..\" FriendlyName=\"x.pdf\"/>"))));
    EXPECT_FALSE(TGLink::linkForLinkedItemElement(*parsed(QStringLiteral("<LinkedItem FriendlyName=\"x.pdf\"/>"))));
}

TEST(TGTextLinkTest, LinkElementsRoundTrip)
{
    const QString mediaPath = TGMediaManager::localMediaPathForFileName(QStringLiteral("d41d8cd9.pdf"));
    const TGTextLink document(mediaPath, TGTextRange { 4, 7 });
    const std::unique_ptr<TGXMLElement> documentElement = document.linkElement();
    EXPECT_EQ(documentElement->name(), QStringLiteral("Link"));
    EXPECT_EQ(documentElement->stringValueOfAttributeForName(QStringLiteral("Type")), QStringLiteral("Document"));
    EXPECT_EQ(documentElement->stringValueOfAttributeForName(QStringLiteral("Reference")),
        mediaPath.chopped(QStringLiteral(".pdf").size()));
    EXPECT_EQ(
        documentElement->stringValueOfAttributeForName(QStringLiteral("FriendlyName")), QStringLiteral("d41d8cd9.pdf"));
    EXPECT_EQ(documentElement->stringValueOfAttributeForName(QStringLiteral("Start")), QStringLiteral("4"));
    EXPECT_EQ(documentElement->stringValueOfAttributeForName(QStringLiteral("Length")), QStringLiteral("7"));

    const std::unique_ptr<TGTextLink> documentBack = TGTextLink::textLinkForElement(*documentElement);
    ASSERT_TRUE(documentBack);
    EXPECT_EQ(documentBack->linkURL().toLocalFile(), mediaPath);
    EXPECT_EQ(documentBack->title(), QStringLiteral("d41d8cd9.pdf"));
    EXPECT_EQ(documentBack->linkRange(), (TGTextRange { 4, 7 }));

    const TGTextLink web(QUrl(QStringLiteral("https://example.com/a%20b")), TGTextRange { 0, 3 });
    const std::unique_ptr<TGXMLElement> webElement = web.linkElement();
    EXPECT_EQ(webElement->stringValueOfAttributeForName(QStringLiteral("Type")), QStringLiteral("URL"));
    EXPECT_EQ(webElement->stringValueOfAttributeForName(QStringLiteral("Reference")),
        QStringLiteral("https://example.com/a%20b"));
    EXPECT_FALSE(webElement->hasAttribute(QStringLiteral("FriendlyName")));
    const std::unique_ptr<TGTextLink> webBack = TGTextLink::textLinkForElement(*webElement);
    ASSERT_TRUE(webBack);
    EXPECT_EQ(webBack->linkURL(), web.linkURL());
    EXPECT_EQ(webBack->linkRange(), (TGTextRange { 0, 3 }));
}

TEST(TGTextLinkTest, StoredLinksAreReadSafely)
{
    const QString media = TGMediaManager::localMediaDirectory();
    const struct
    {
        const char *element;
        const char *url; // nullptr: no link
        TGTextRange range;
    } cases[] = {
        // Typed without a scheme: completed.
        { "<Link Type=\"URL\" Reference=\"www.example.com\" Start=\"2\" Length=\"5\"/>", "http://www.example.com",
            { 2, 5 } },
        { "<Link Reference=\"www.example.com\"/>", "http://www.example.com", { 0, 0 } },
        { "<Link Type=\"url\" Reference=\"x.org\" Start=\"-3\" Length=\"many\"/>", "http://x.org", { 0, 0 } },
        // A stored path of another machine names the same media file here.
        { "<Link Type=\"document\" Reference=\"/Users/t/Library/Media/abc\" FriendlyName=\"Notes.PDF\"/>",
            "MEDIA/abc.PDF", { 0, 0 } },
        { "<Link Type=\"Document\" Reference=\"C:\\Media\\abc\" FriendlyName=\"n.doc\"/>", "MEDIA/abc.doc", { 0, 0 } },
        // Nothing a document says leads out of the media folder.
        { "<Link Type=\"Document\" Reference=\"../..\" FriendlyName=\"n.pdf\"/>", nullptr, { 0, 0 } },
        { "<Link Type=\"Document\" Reference=\"/etc/..\"/>", nullptr, { 0, 0 } },
        { "<Link Type=\"Document\" Reference=\"abc\" FriendlyName=\"n.p/../df\"/>", "MEDIA/abc", { 0, 0 } },
        { "<Link Type=\"URL\" Reference=\"  \"/>", nullptr, { 0, 0 } },
        { "<Link Type=\"URL\"/>", nullptr, { 0, 0 } },
    };
    TGLogCapture log;
    for (const auto &testCase : cases) {
        const std::unique_ptr<TGTextLink> link
            = TGTextLink::textLinkForElement(*parsed(QString::fromUtf8(testCase.element)));
        if (!testCase.url) {
            EXPECT_FALSE(link) << testCase.element;
            continue;
        }
        ASSERT_TRUE(link) << testCase.element;
        const QString expected = QString::fromUtf8(testCase.url).replace(QStringLiteral("MEDIA"), media);
        if (link->isFileURL())
            EXPECT_EQ(link->linkURL().toLocalFile(), expected) << testCase.element;
        else
            EXPECT_EQ(link->linkURL().toString(), expected) << testCase.element;
        EXPECT_EQ(link->linkRange(), testCase.range) << testCase.element;
    }
}

TEST_F(TGLinkTest, SavingAndReopeningChangesNoLink)
{
    const QString pdf = mediaFile("%PDF-1.4 kept", QStringLiteral("pdf"));
    const QString pdfReference = QFileInfo(pdf).completeBaseName();
    const QUrl web(QStringLiteral("https://example.com/a%20b?q=1"));
    const QUrl elsewhere(QStringLiteral("file:///usr/share/doc/notes.pdf"));
    const QString unparsable = QStringLiteral("http://exa mple.com/a b");

    using Element = std::unique_ptr<TGXMLElement>;
    const auto onImage = [](const TGLink &link) {
        TGImage image(solidImage(QSize(2, 2), Qt::red), QPointF(4, 5));
        image.setLink(link);
        return image.screenObjectXMLElement();
    };
    const auto asTextLink = [](const TGLink &link) { return TGTextLink(link, TGTextRange { 3, 4 }).linkElement(); };
    const auto object = [](const TGXMLElement &element) {
        const std::unique_ptr<TGScreenObject> back = TGSlide::screenObjectForElement(element);
        return back ? back->screenObjectXMLElement() : Element();
    };
    const auto textLink = [](const TGXMLElement &element) {
        const std::unique_ptr<TGTextLink> back = TGTextLink::textLinkForElement(element);
        return back ? back->linkElement() : Element();
    };
    const auto linkOf = [](const TGXMLElement *element) {
        return element->name() == QLatin1String("Link")
            ? element
            : element->firstChildElementNamedRecursiveSearch(QStringLiteral("Link"), false);
    };

    const struct
    {
        const char *what;
        std::function<Element()> written; // as the editor first writes it
        std::function<Element(const TGXMLElement &)> reopened; // read back and written again
        QString type;
        QString reference;
    } cases[] = {
        { "image, document", [&] { return onImage(TGLink(pdf)); }, object, QStringLiteral("Document"), pdfReference },
        { "image, web", [&] { return onImage(TGLink(web)); }, object, QStringLiteral("URL"),
            web.toString(QUrl::FullyEncoded) },
        { "image, file address", [&] { return onImage(TGLink(elsewhere)); }, object, QStringLiteral("URL"),
            elsewhere.toString() },
        { "image, unparsable address", [&] { return onImage(TGLink::linkForAddressText(unparsable)); }, object,
            QStringLiteral("URL"), unparsable },
        { "text, document", [&] { return asTextLink(TGLink(pdf)); }, textLink, QStringLiteral("Document"),
            pdf.chopped(4) },
        { "text, web", [&] { return asTextLink(TGLink(web)); }, textLink, QStringLiteral("URL"),
            web.toString(QUrl::FullyEncoded) },
        { "text, file address", [&] { return asTextLink(TGLink(elsewhere)); }, textLink, QStringLiteral("URL"),
            elsewhere.toString() },
        { "text, unparsable address", [&] { return asTextLink(TGLink::linkForAddressText(unparsable)); }, textLink,
            QStringLiteral("URL"), unparsable },
        { "icon, document",
            [&] { return TGLinkImage(pdf, QStringLiteral("Lesson.pdf"), QPointF(50, 50)).screenObjectXMLElement(); },
            object, QStringLiteral("Document"), pdfReference },
        { "icon, file address", [&] { return TGLinkImage(elsewhere, QPointF(50, 50)).screenObjectXMLElement(); },
            object, QStringLiteral("URL"), elsewhere.toString() },
        { "icon, unparsable address from a document",
            [&] {
                return TGLinkImage::instanceForXMLElement(
                    *parsed(QStringLiteral(
                        "<ScreenObject Type=\"ImageLink\"><Link Type=\"URL\" Reference=\"%1\"/></ScreenObject>")
                                .arg(unparsable)))
                    ->screenObjectXMLElement();
            },
            object, QStringLiteral("URL"), unparsable },
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.what);
        const Element written = testCase.written();
        const TGXMLElement *link = linkOf(written.get());
        ASSERT_TRUE(link);
        EXPECT_EQ(link->stringValueOfAttributeForName(QStringLiteral("Type")), testCase.type);
        EXPECT_EQ(link->stringValueOfAttributeForName(QStringLiteral("Reference")), testCase.reference);
        const Element reopened = testCase.reopened(*written);
        ASSERT_TRUE(reopened);
        EXPECT_EQ(reopened->XMLString(), written->XMLString());
        const Element again = testCase.reopened(*reopened);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->XMLString(), written->XMLString());
    }

    // What is read back leads where the original did: a file address stays an address.
    TGImage image;
    ASSERT_TRUE(image.setScreenObjectDataForXMLElement(*onImage(TGLink(elsewhere))));
    ASSERT_TRUE(image.link());
    EXPECT_FALSE(image.link()->isDocumentLink());
    EXPECT_EQ(image.link()->linkURL(), elsewhere);
    const std::unique_ptr<TGTextLink> kept
        = TGTextLink::textLinkForElement(*asTextLink(TGLink::linkForAddressText(unparsable)));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->addressText(), unparsable);
    EXPECT_EQ(kept->title(), unparsable);
    EXPECT_FALSE(kept->performLinkAction());
    EXPECT_TRUE(m_opened.isEmpty());
}

TEST_F(TGLinkTest, LinkIconsTakeTheKindOfTheirTarget)
{
    const struct
    {
        const char *name;
        qint32 type;
        const char *icon;
    } cases[] = {
        { "Report.PDF", TGLinkImage::PDFLinkType, "PDFLink" },
        { "Notes.docx", TGLinkImage::DocumentLinkType, "DocLink" },
        { "clip.MOV", TGLinkImage::MediaLinkType, "MediaLink" },
        { "photo.png", TGLinkImage::MediaLinkType, "MediaLink" },
        { "archive.zip", TGLinkImage::NoLinkType, nullptr },
        { "README", TGLinkImage::NoLinkType, nullptr },
    };
    for (const auto &testCase : cases) {
        const TGLinkImage icon(
            QStringLiteral("/x/Media/abc123.bin"), QString::fromUtf8(testCase.name), QPointF(100, 100));
        EXPECT_EQ(icon.linkType(), testCase.type) << testCase.name;
        EXPECT_EQ(icon.linkReference(), QStringLiteral("abc123")) << testCase.name;
        EXPECT_EQ(icon.friendlyFileName(), QString::fromUtf8(testCase.name));
        EXPECT_EQ(icon.toolTip(), QStringLiteral("Double-click to open link:\n") + QString::fromUtf8(testCase.name));
        if (testCase.icon) {
            const QImage expected = TGLinkImage::iconNamed(QString::fromUtf8(testCase.icon));
            ASSERT_FALSE(expected.isNull());
            EXPECT_EQ(icon.image(), expected) << testCase.name;
            EXPECT_EQ(icon.size(), QSizeF(expected.size()));
            EXPECT_EQ(icon.frame().center(), QPointF(100, 100));
            EXPECT_TRUE(icon.isMediaManagerLinkType());
        } else {
            EXPECT_TRUE(icon.image().isNull()) << testCase.name;
            EXPECT_EQ(icon.size(), QSizeF(0, 0));
            EXPECT_TRUE(icon.mediaFileNames().isEmpty());
        }
    }
    EXPECT_EQ(
        TGLinkImage(QStringLiteral("r"), QStringLiteral("Notes.pdf"), QPointF()).title(), QStringLiteral("Notes"));

    const TGLinkImage web(QUrl(QStringLiteral("http://www.example.com")), QPointF(50, 60));
    EXPECT_EQ(web.linkType(), TGLinkImage::URLLinkType);
    EXPECT_EQ(web.image(), TGLinkImage::iconNamed(QStringLiteral("URLLink")));
    EXPECT_EQ(web.toolTip(), QStringLiteral("Double-click to open link:\nhttp://www.example.com"));
    EXPECT_EQ(web.frame().center(), QPointF(50, 60));
    EXPECT_TRUE(web.mediaFileNames().isEmpty());
    EXPECT_EQ(web.inspectorPropertiesClassName(), QStringLiteral("TGLinkProperties"));
}

TEST_F(TGLinkTest, ImageLinkElementsRoundTripForEveryKind)
{
    const QString pdf = mediaFile("%PDF-1.4 icon", QStringLiteral("pdf"));
    struct Case
    {
        std::function<std::unique_ptr<TGLinkImage>()> make;
        qint32 type;
    };
    const Case cases[] = {
        { [] {
             return std::make_unique<TGLinkImage>(QUrl(QStringLiteral("https://example.com/q")), QPointF(200, 150));
         },
            TGLinkImage::URLLinkType },
        { [&pdf] { return std::make_unique<TGLinkImage>(pdf, QStringLiteral("Lesson.pdf"), QPointF(300, 300)); },
            TGLinkImage::PDFLinkType },
        { [] {
             return std::make_unique<TGLinkImage>(QStringLiteral("abc"), QStringLiteral("Plan.xlsx"), QPointF(10, 400));
         },
            TGLinkImage::DocumentLinkType },
        { [] {
             return std::make_unique<TGLinkImage>(QStringLiteral("abc"), QStringLiteral("song.mp3"), QPointF(10, 400));
         },
            TGLinkImage::MediaLinkType },
    };
    for (const Case &testCase : cases) {
        std::unique_ptr<TGLinkImage> original = testCase.make();
        ASSERT_EQ(original->linkType(), testCase.type);
        original->setShadow(TGShadow(QSizeF(3, -4), 2, QColor(0, 0, 0, 128)));
        original->setAngleOfRotation(30);
        const std::unique_ptr<TGXMLElement> element = original->screenObjectXMLElement();
        EXPECT_EQ(element->stringValueOfAttributeForName(QStringLiteral("Type")), QStringLiteral("ImageLink"));
        QStringList children;
        for (const TGXMLElement *child : element->childElements())
            children.append(child->name());
        EXPECT_EQ(children,
            (QStringList { QStringLiteral("Rotation"), QStringLiteral("Position"), QStringLiteral("Size"),
                QStringLiteral("Shadow"), QStringLiteral("Link") }));

        // Through the slide's dispatcher, as a document is read.
        const std::unique_ptr<TGScreenObject> object = TGSlide::screenObjectForElement(*element);
        auto *back = dynamic_cast<TGLinkImage *>(object.get());
        ASSERT_TRUE(back);
        EXPECT_EQ(back->linkType(), original->linkType());
        EXPECT_EQ(back->linkReference(), original->linkReference());
        EXPECT_EQ(back->friendlyFileName(), original->friendlyFileName());
        EXPECT_EQ(back->fileURL(), original->fileURL());
        EXPECT_EQ(back->toolTip(), original->toolTip());
        EXPECT_EQ(back->frame(), QRectF(original->frame().toRect().topLeft(), original->frame().size().toSize()));
        EXPECT_EQ(back->shadow(), original->shadow());
        EXPECT_EQ(back->localFilePath(), original->localFilePath());
        EXPECT_FALSE(back->slideAppendsStyleModified());

        const std::unique_ptr<TGScreenObject> copied = original->copy();
        auto *copy = dynamic_cast<TGLinkImage *>(copied.get());
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->screenObjectXMLElement()->XMLString(), original->screenObjectXMLElement()->XMLString());
    }
    EXPECT_EQ(TGLinkImage(pdf, QStringLiteral("Lesson.pdf"), QPointF()).mediaFileNames(),
        QStringList { QFileInfo(pdf).fileName() });
}

TEST_F(TGLinkTest, ImageLinkElementsFromDocumentsAreReadSafely)
{
    TGLogCapture log;
    // A document stored without its name counts as a PDF.
    auto unnamed = TGLinkImage::instanceForXMLElement(*parsed(
        QStringLiteral("<ScreenObject Type=\"ImageLink\"><Position X=\"5\" Y=\"6\"/><Size Width=\"64\" Height=\"64\"/>"
                       "<Link Type=\"Document\" Reference=\"abc\"/></ScreenObject>")));
    EXPECT_EQ(unnamed->linkType(), TGLinkImage::PDFLinkType);
    EXPECT_EQ(unnamed->image(), TGLinkImage::iconNamed(QStringLiteral("PDFLink")));
    EXPECT_EQ(unnamed->frame(), QRectF(5, 6, 64, 64));

    auto web = TGLinkImage::instanceForXMLElement(*parsed(QStringLiteral(
        "<ScreenObject Type=\"ImageLink\"><Link Type=\"url\" Reference=\"www.example.com\"/></ScreenObject>")));
    EXPECT_EQ(web->linkType(), TGLinkImage::URLLinkType);
    EXPECT_EQ(web->fileURL(), QUrl(QStringLiteral("http://www.example.com")));
    EXPECT_EQ(web->linkReference(), QStringLiteral("http://www.example.com"));
    EXPECT_EQ(web->toolTip(), QStringLiteral("Double-click to open link:\nhttp://www.example.com"));

    // A reference that tries to leave the media folder names no file.
    log.clear();
    auto traversal = TGLinkImage::instanceForXMLElement(*parsed(
        QStringLiteral("<ScreenObject Type=\"ImageLink\"><Link Type=\"Document\" Reference=\"../../../etc/passwd\" "
                       "FriendlyName=\"passwd.pdf\"/></ScreenObject>")));
    EXPECT_TRUE(traversal->linkReference().isNull());
    EXPECT_TRUE(traversal->localFilePath().isNull());
    EXPECT_TRUE(traversal->mediaFileNames().isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("Refused the media reference")));
    traversal->performDoubleClickAction();
    EXPECT_TRUE(m_opened.isEmpty());
}

TEST_F(TGLinkTest, DoubleClickOpensTheTargetThroughTheAllowList)
{
    const QString pdf = mediaFile("%PDF-1.4 open me", QStringLiteral("pdf"));
    TGLinkImage document(pdf, QStringLiteral("Lesson.pdf"), QPointF());
    document.performDoubleClickAction();
    TGLinkImage web(QUrl(QStringLiteral("http://www.example.com")), QPointF());
    web.performDoubleClickAction();
    EXPECT_EQ(m_opened, (QList<QUrl> { QUrl::fromLocalFile(pdf), QUrl(QStringLiteral("http://www.example.com")) }));

    // A web link to a program is refused, and nothing is started.
    m_opened.clear();
    TGLogCapture log;
    auto program = TGLinkImage::instanceForXMLElement(*parsed(QStringLiteral(
        "<ScreenObject Type=\"ImageLink\"><Link Type=\"URL\" Reference=\"file:///usr/bin/xterm\"/></ScreenObject>")));
    program->performDoubleClickAction();
    EXPECT_TRUE(m_opened.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("Refused to open link file:///usr/bin/xterm")));
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to open URL: file:///usr/bin/xterm")));

    // A web link that the desktop can't open.
    log.clear();
    TGLinkOpener::setURLOpener([](const QUrl &) { return false; });
    web.performDoubleClickAction();
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to open URL: http://www.example.com")));
}

TEST_F(TGLinkTest, LinkIconsDrawTheirIconInTheirFrame)
{
    TGLinkImage icon(QUrl(QStringLiteral("http://www.example.com")), QPointF(50, 50));
    QImage canvas(100, 100, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        icon.drawWithControlKnobs(&painter, false);
    }
    // The globe's blue at the centre; nothing outside the frame.
    const QColor centre = canvas.pixelColor(40, 40);
    EXPECT_GT(centre.blue(), centre.red() + 40);
    EXPECT_EQ(canvas.pixelColor(2, 2), QColor(Qt::white));
    EXPECT_EQ(canvas.pixelColor(97, 97), QColor(Qt::white));
}

// The link panel over an activity whose working copy links to documents and pages.
class TGLinkControllerTest : public TGLinkTest
{
protected:
    void SetUp() override
    {
        TGLinkTest::SetUp();
        m_activity = TGActivity::activity();
        m_activity->setTitle(QStringLiteral("Links"));
        std::unique_ptr<TGActivity> copy = TGActivityFileManager::createWorkingCopyForActivity(*m_activity);
        ASSERT_TRUE(copy);
        std::unique_ptr<TGXMLDocument> document = copy->activityDocument();
        QString error;
        ASSERT_TRUE(document->rootElement()->createAndAddChildNamedWithRawXMLError(QStringLiteral("Questions"),
            QStringLiteral(
                "<Question ID=\"1\"><Slides><Slide><ScreenObjects>"
                "<ScreenObject Type=\"ImageLink\"><Link Type=\"Document\" Reference=\"p1\" "
                "FriendlyName=\"Zebra.pdf\"/></ScreenObject>"
                "<ScreenObject Type=\"ImageLink\"><Link Type=\"Document\" Reference=\"p2\" "
                "FriendlyName=\"apple.PDF\"/></ScreenObject>"
                "<ScreenObject Type=\"ImageLink\"><Link Type=\"Document\" Reference=\"d1\" "
                "FriendlyName=\"Plan.docx\"/></ScreenObject>"
                "<ScreenObject Type=\"ImageLink\"><Link Type=\"Document\" Reference=\"m1\" "
                "FriendlyName=\"clip.mov\"/></ScreenObject>"
                "<ScreenObject Type=\"ImageLink\"><Link Type=\"Document\" Reference=\"z1\" "
                "FriendlyName=\"data.zip\"/></ScreenObject>"
                "<ScreenObject Type=\"Image\"><Link Type=\"URL\" Reference=\"www.example.com\"/></ScreenObject>"
                "<ScreenObject Type=\"Text\"><Links><Link Type=\"URL\" Reference=\"https://b.example\" Start=\"0\" "
                "Length=\"1\"/></Links></ScreenObject>"
                "</ScreenObjects></Slide></Slides></Question>"),
            &error))
            << error.toStdString();
        ASSERT_TRUE(TGActivityFileManager::updateWorkingCopyWithActivityDocument(*document));
    }
    void TearDown() override
    {
        TGLinkController::setPanelRunnerForTesting({});
        TGActivityFileManager::removeWorkingCopy();
        TGLinkTest::TearDown();
    }

    static QStringList titles(const QList<TGLink> &links)
    {
        QStringList result;
        for (const TGLink &link : links)
            result.append(link.title());
        return result;
    }

    std::unique_ptr<TGActivity> m_activity;
};

TEST_F(TGLinkControllerTest, FiltersListTheMatchingLinkedItemsByTitle)
{
    const struct
    {
        TGLinkController::LinkFilterType filter;
        QStringList titles;
    } cases[] = {
        { TGLinkController::AllLinkedItemsFilter,
            { "apple.PDF", "clip.mov", "data.zip", "http://www.example.com", "https://b.example", "Plan.docx",
                "Zebra.pdf" } },
        { TGLinkController::WebLinksFilter, { "http://www.example.com", "https://b.example" } },
        { TGLinkController::PDFDocumentsFilter, { "apple.PDF", "Zebra.pdf" } },
        // PDF is a document type too.
        { TGLinkController::DocumentsFilter, { "apple.PDF", "Plan.docx", "Zebra.pdf" } },
        { TGLinkController::MediaFilesFilter, { "clip.mov" } },
        { TGLinkController::NamedItemsFilter, { "apple.PDF", "clip.mov", "data.zip", "Plan.docx", "Zebra.pdf" } },
        { TGLinkController::LinkFilterType(9), { "apple.PDF", "clip.mov", "data.zip", "Plan.docx", "Zebra.pdf" } },
        { TGLinkController::LinkFilterType(-1),
            { "apple.PDF", "clip.mov", "data.zip", "http://www.example.com", "https://b.example", "Plan.docx",
                "Zebra.pdf" } },
    };
    TGLinkController controller;
    EXPECT_TRUE(controller.linkToDocumentOnDisk());
    EXPECT_FALSE(controller.linkToPrevDocument());
    EXPECT_FALSE(controller.linkToURL());
    EXPECT_EQ(controller.linkFilterType(), TGLinkController::AllLinkedItemsFilter);
    EXPECT_EQ(titles(controller.filteredLinks()), cases[0].titles);
    for (const auto &testCase : cases) {
        controller.setLinkFilterType(testCase.filter);
        EXPECT_EQ(titles(controller.filteredLinks()), testCase.titles) << testCase.filter;
    }

    // Even where the media types hold "pdf", the media filter leaves PDF files out.
    auto item = parsed(QStringLiteral("<LinkedItem FileName=\"x.pdf\" FriendlyName=\"x.pdf\"/>"));
    EXPECT_FALSE(TGLinkController::linkedItemPassesFilter(*item, TGLinkController::MediaFilesFilter));
}

TEST_F(TGLinkControllerTest, OptionsChooseTheTarget)
{
    TGLinkController controller;
    int focusRequests = 0;
    QObject::connect(&controller, &TGLinkController::linkURLFieldShouldBecomeFirstResponder, &controller,
        [&focusRequests] { ++focusRequests; });

    controller.setLinkURLString(QStringLiteral("www.example.com"));
    controller.setStoredDocumentPath(QStringLiteral("/home/t/notes.pdf"));
    EXPECT_EQ(controller.documentPath(), QStringLiteral("/home/t/notes.pdf"));
    EXPECT_TRUE(controller.linkURL().isEmpty());

    controller.selectLinkCreationOption(TGLinkController::LinkToURLOption);
    EXPECT_EQ(focusRequests, 1);
    EXPECT_FALSE(controller.linkToDocumentOnDisk());
    EXPECT_TRUE(controller.documentPath().isNull());
    EXPECT_EQ(controller.linkURL(), QUrl(QStringLiteral("http://www.example.com")));
    controller.setLinkURLString(QStringLiteral("   "));
    EXPECT_TRUE(controller.linkURL().isEmpty());

    controller.selectLinkCreationOption(TGLinkController::LinkToPrevDocumentOption);
    EXPECT_TRUE(controller.linkToPrevDocument());
    EXPECT_FALSE(controller.linkToURL());
    EXPECT_TRUE(controller.documentPath().isNull()); // nothing selected
    controller.setLinkFilterType(TGLinkController::PDFDocumentsFilter);
    controller.setSelectedLinkIndex(1); // Zebra.pdf
    EXPECT_EQ(controller.documentPath(), TGMediaManager::localMediaPathForFileName(QStringLiteral("p1.pdf")));
    EXPECT_TRUE(controller.linkURL().isEmpty());
    controller.setLinkFilterType(TGLinkController::WebLinksFilter);
    EXPECT_EQ(controller.selectedLinkIndex(), -1);
    controller.setSelectedLinkIndex(1);
    EXPECT_TRUE(controller.documentPath().isNull());
    EXPECT_EQ(controller.linkURL(), QUrl(QStringLiteral("https://b.example")));
    controller.setSelectedLinkIndex(7);
    EXPECT_EQ(controller.selectedLinkIndex(), -1);

    // Unknown tags change nothing.
    controller.selectLinkCreationOption(TGLinkController::LinkCreationOption(5));
    EXPECT_TRUE(controller.linkToPrevDocument());
}

TEST_F(TGLinkControllerTest, TheDialogAnswersTheChoice)
{
    const struct
    {
        const char *name;
        std::function<void(TGLinkController &)> user;
        QVariantMap answer;
    } cases[] = {
        { "web address",
            [](TGLinkController &c) {
                c.selectLinkCreationOption(TGLinkController::LinkToURLOption);
                c.setLinkURLString(QStringLiteral("www.example.com/quiz"));
                c.applyLink(TGLinkController::ConfirmModalCode);
            },
            { { TGLinkController::URLKey, QUrl(QStringLiteral("http://www.example.com/quiz")) } } },
        { "document, nothing browsed", [](TGLinkController &c) { c.applyLink(TGLinkController::ConfirmModalCode); },
            {} },
        { "document, browse cancelled",
            [](TGLinkController &c) {
                TGModal::queueAnswer(TGModalAnswer::cancel());
                c.browseForLink();
                c.applyLink(TGLinkController::ConfirmModalCode);
            },
            { { TGLinkController::pathKey, QStringLiteral("") } } },
        { "document browsed",
            [](TGLinkController &c) {
                TGModal::queueAnswer(TGModalAnswer::chosenPaths({ QStringLiteral("/home/t/Plan.docx") }));
                c.browseForLink();
                c.applyLink(TGLinkController::ConfirmModalCode);
            },
            { { TGLinkController::pathKey, QStringLiteral("/home/t/Plan.docx") } } },
        { "earlier document",
            [](TGLinkController &c) {
                c.selectLinkCreationOption(TGLinkController::LinkToPrevDocumentOption);
                c.setLinkFilterType(TGLinkController::MediaFilesFilter);
                c.setSelectedLinkIndex(0);
                c.applyLink(TGLinkController::ConfirmModalCode);
            },
            { { TGLinkController::pathKey, TGMediaManager::localMediaPathForFileName(QStringLiteral("m1.mov")) } } },
        { "cancelled",
            [](TGLinkController &c) {
                c.selectLinkCreationOption(TGLinkController::LinkToURLOption);
                c.setLinkURLString(QStringLiteral("www.example.com"));
                c.applyLink(TGLinkController::CancelModalCode);
            },
            {} },
        { "closed without a choice", [](TGLinkController &) {}, {} },
    };
    for (const auto &testCase : cases) {
        TGLinkController::setPanelRunnerForTesting([&testCase](TGLinkController &controller) {
            EXPECT_EQ(TGLinkController::currentLinkController(), &controller);
            testCase.user(controller);
        });
        EXPECT_EQ(TGLinkController::showLinkDialog(), testCase.answer) << testCase.name;
        EXPECT_EQ(TGLinkController::currentLinkController(), nullptr);
    }

    const QList<TGModalRequest> requests = TGModal::presentedRequests();
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_EQ(requests.first().title, QStringLiteral("Browse For Document"));
    EXPECT_TRUE(requests.first().fileTypes.contains(QStringLiteral("pdf")));
    EXPECT_TRUE(requests.first().fileTypes.contains(QStringLiteral("mov")));
    EXPECT_FALSE(requests.first().canChooseDirectories);
}

TEST_F(TGLinkControllerTest, ThePanelShowsAndEditsTheModel)
{
    TGLinkController controller;
    TGLinkPanel panel(&controller);
    panel.show();
    EXPECT_TRUE(panel.optionButtons()->button(TGLinkController::LinkToDocumentOnDiskOption)->isChecked());
    EXPECT_TRUE(panel.browseButton()->isEnabled());
    EXPECT_FALSE(panel.linkURLTextField()->isEnabled());
    EXPECT_EQ(panel.linksList()->count(), controller.filteredLinks().size());

    panel.optionButtons()->button(TGLinkController::LinkToURLOption)->click();
    EXPECT_TRUE(controller.linkToURL());
    EXPECT_FALSE(controller.linkToDocumentOnDisk());
    EXPECT_TRUE(panel.linkURLTextField()->isEnabled());
    EXPECT_FALSE(panel.browseButton()->isEnabled());
    panel.linkURLTextField()->setText(QStringLiteral("example.org"));
    EXPECT_EQ(controller.linkURL(), QUrl(QStringLiteral("http://example.org")));

    panel.optionButtons()->button(TGLinkController::LinkToPrevDocumentOption)->click();
    panel.filterPopUp()->setCurrentIndex(panel.filterPopUp()->findData(TGLinkController::WebLinksFilter));
    Q_EMIT panel.filterPopUp()->activated(panel.filterPopUp()->currentIndex());
    ASSERT_EQ(panel.linksList()->count(), 2);
    EXPECT_EQ(panel.linksList()->item(0)->text(), QStringLiteral("http://www.example.com"));
    panel.linksList()->setCurrentRow(0);
    EXPECT_EQ(controller.selectedLinkIndex(), 0);

    int endedWith = -1;
    QObject::connect(&panel, &QDialog::finished, &panel, [&endedWith](int code) { endedWith = code; });
    panel.confirmButton()->click();
    EXPECT_EQ(endedWith, 1);
    panel.show();
    panel.reject();
    EXPECT_EQ(endedWith, 0);
}

TEST_F(TGLinkControllerTest, TheRealPanelRunsModallyUntilConfirmed)
{
    // Plays the user on the panel itself once it is up.
    bool sawPanel = false;
    QTimer::singleShot(0, [&sawPanel] {
        auto *panel = qobject_cast<TGLinkPanel *>(QApplication::activeModalWidget());
        if (!panel) {
            if (TGLinkController *controller = TGLinkController::currentLinkController())
                controller->applyLink(TGLinkController::CancelModalCode);
            return;
        }
        sawPanel = true;
        panel->optionButtons()->button(TGLinkController::LinkToURLOption)->click();
        panel->linkURLTextField()->setText(QStringLiteral("mailto:teacher@example.com"));
        panel->confirmButton()->click();
    });
    const QVariantMap answer = TGLinkController::showLinkDialog();
    EXPECT_TRUE(sawPanel);
    EXPECT_EQ(
        answer, (QVariantMap { { TGLinkController::URLKey, QUrl(QStringLiteral("mailto:teacher@example.com")) } }));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace

// A file: address that a document holds stays an address: choosing it again never makes the panel
// copy that file into the library as a document.
TEST_F(TGLinkControllerTest, AFileAddressChosenAgainIsAnAddressNotADocument)
{
    std::unique_ptr<TGXMLDocument> document = TGActivityFileManager::workingCopyActivityDocument();
    ASSERT_TRUE(document);
    document->rootElement()->removeChildElementsNamedRecursively(QStringLiteral("Questions"), false);
    QString error;
    ASSERT_TRUE(document->rootElement()->createAndAddChildNamedWithRawXMLError(QStringLiteral("Questions"),
        QStringLiteral("<Question ID=\"1\"><Slides><Slide><ScreenObjects>"
                       "<ScreenObject Type=\"Image\"><Link Type=\"URL\" Reference=\"file:///etc/hosts\"/></ScreenObject>"
                       "</ScreenObjects></Slide></Slides></Question>"),
        &error))
        << error.toStdString();
    ASSERT_TRUE(TGActivityFileManager::updateWorkingCopyWithActivityDocument(*document));

    TGLinkController controller;
    controller.selectLinkCreationOption(TGLinkController::LinkToPrevDocumentOption);
    controller.setLinkFilterType(TGLinkController::AllLinkedItemsFilter);
    ASSERT_EQ(controller.filteredLinks().size(), 1);
    controller.setSelectedLinkIndex(0);
    EXPECT_TRUE(controller.documentPath().isNull());
    EXPECT_EQ(controller.linkURL(), QUrl(QStringLiteral("file:///etc/hosts")));
}
