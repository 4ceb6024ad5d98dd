/*
 * Resolves style names to files in the Styles folder, loads them as checked XML documents,
 * collects the media names they hold and rewrites documents between two element layouts. A lookup
 * by style goes through its identifier, then pathForFileName, and ends in newStyleDocumentAtPath,
 * where the file, its size, its XML and its root are tested in that order. Nothing is cached here,
 * so a later load sees what is on disk at that moment. Loading does not convert: a caller that
 * needs the other layout runs a conversion on the document it holds.
 */
#include "Slidework/styles/TGStylesFileManager.h"

#include "Slidework/TGSlideworkLog.h"
#include "Slidework/styles/TGLibraryFolder.h"
#include "Slidework/styles/TGStyle.h"
#include "Toolbelt/TGFileManager.h"
#include "Toolbelt/TGFoundationExtensions.h"
#include "Toolbelt/TGSafeName.h"
#include "Toolbelt/TGXMLElement.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString StyleExtension = QStringLiteral("style");
const QString StyleRootName = QStringLiteral("Style");

// Null passes through, so lookups can be chained: without a Background, asking it for its Content
// simply gives null. The search is not recursive, which matters because Filter and Content can
// stand at more than one level and mean different things there.
TGXMLElement *firstChild(const TGXMLElement *element, const QString &name)
{
    return element ? element->firstChildElementNamedRecursiveSearch(name, false) : nullptr;
}

void setAttributes(TGXMLElement *element, const QList<QPair<QString, QString>> &attributes)
{
    for (const auto &attribute : attributes)
        element->setAttributeWithStringValue(attribute.first, attribute.second);
}

// The conversions copy a subtree before its parent is taken out of the document and append the
// copy to the new parent. Null gives null, which they read as "no such child".
std::unique_ptr<TGXMLElement> copyOf(const TGXMLElement *element)
{
    return element ? element->copy() : nullptr;
}

// A null child is ignored, but parent must not be null. Read or copy whatever is needed from child
// first, and do not use pointers into it afterwards.
void removeChild(TGXMLElement *parent, TGXMLElement *child)
{
    if (child)
        parent->takeChild(child);
}

} // namespace

QString TGStylesFileManager::stylesDirectory()
{
    // The folder is made with the user's umask, never world-writable.
    const QString path = QDir(TGFileManager::localTanagerSupportDirectory()).filePath(QStringLiteral("Styles"));
    // mkpath also succeeds for a folder that already exists, so repeated calls do no harm.
    QDir().mkpath(path);
    return path;
}

QString TGStylesFileManager::currentStyleVersionPath()
{
    return TGFileManager::versionPathInDirectory(stylesDirectory());
}

int TGStylesFileManager::currentStyleVersionNumber()
{
    return TGLibraryFolder::versionNumberInDirectory(stylesDirectory());
}

bool TGStylesFileManager::styleExists(const QString &fileName)
{
    return TGLibraryFolder::containsFileNamed(stylesDirectory(), fileName, StyleExtension);
}

QStringList TGStylesFileManager::newStyleFilesWithFullPaths(bool fullPaths)
{
    return TGLibraryFolder::filesWithExtension(stylesDirectory(), StyleExtension, fullPaths);
}

QStringList TGStylesFileManager::styleFilesWithFullPaths(bool fullPaths)
{
    return newStyleFilesWithFullPaths(fullPaths);
}

QString TGStylesFileManager::pathForFileName(const QString &fileName)
{
    return TGLibraryFolder::safePathForName(stylesDirectory(), fileName, StyleExtension, QStringLiteral("style"));
}

std::unique_ptr<TGXMLDocument> TGStylesFileManager::newStyleDocumentAtPath(const QString &path, QString *error)
{
    // Gives every failure the same form: a null document, with the reason stored if the caller
    // passed an error string. On success *error is left as it was, so callers should test the
    // pointer and not the text.
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return std::unique_ptr<TGXMLDocument>();
    };
    if (path.isEmpty())
        return fail(QStringLiteral("No style file was named."));
    // isFile is false for a folder as well as for a missing path, so neither reaches the read.
    if (!QFileInfo(path).isFile())
        return fail(QStringLiteral("The style file \"%1\" does not exist.").arg(path));
    QString readError;
    // The read is bounded by MaximumDocumentFileSize. Failure is the absent optional, not an empty
    // byte array, which would go on to the parser.
    const std::optional<QByteArray> data
        = TGFileManager::contentsOfFileAtPathWithMaximumSize(path, TGFileManager::MaximumDocumentFileSize, &readError);
    if (!data)
        return fail(QStringLiteral("The style file \"%1\" could not be read: %2").arg(path, readError));
    QString parseError;
    auto document = TGXMLDocument::documentWithData(*data, &parseError);
    if (!document)
        return fail(QStringLiteral("The style file \"%1\" is not readable XML: %2").arg(path, parseError));
    // Well-formed XML is not enough: the root must be named Style, in any case, so "style" passes
    // too. A document returned from here therefore has a root.
    const TGXMLElement *root = document->rootElement();
    if (!root || root->name().compare(StyleRootName, Qt::CaseInsensitive) != 0)
        return fail(QStringLiteral("The file \"%1\" is not a style document.").arg(path));
    return document;
}

std::shared_ptr<TGXMLDocument> TGStylesFileManager::styleDocumentAtPath(const QString &path, QString *error)
{
    // The unique pointer converts to a shared one, and null stays null.
    return newStyleDocumentAtPath(path, error);
}

std::unique_ptr<TGXMLDocument> TGStylesFileManager::newStyleDocumentForFileName(const QString &fileName, QString *error)
{
    const QString path = pathForFileName(fileName);
    // A null path means the name was refused; it is reported here as a bad name, so that it is not
    // confused with a missing file.
    if (path.isNull()) {
        if (error)
            *error = QStringLiteral("\"%1\" is not a style file name.").arg(fileName);
        return nullptr;
    }
    return newStyleDocumentAtPath(path, error);
}

std::shared_ptr<TGXMLDocument> TGStylesFileManager::styleDocumentForFileName(const QString &fileName, QString *error)
{
    return newStyleDocumentForFileName(fileName, error);
}

std::shared_ptr<TGXMLDocument> TGStylesFileManager::styleDocumentForStyle(const TGStyle *style, QString *error)
{
    if (!style) {
        if (error)
            *error = QStringLiteral("No style was given.");
        return nullptr;
    }
    return styleDocumentForFileName(style->identifier(), error);
}

QStringList TGStylesFileManager::mediaFileNamesForStyleDocument(const TGXMLDocument *document)
{
    const TGXMLElement *root = document ? document->rootElement() : nullptr;
    if (!root)
        return {};
    // The order is by kind, not by place in the document: a Movie that stands before an Image is
    // still listed after it. Duplicates stay, so a file used by two elements appears twice.
    QList<TGXMLElement *> elements = root->childElementsNamedRecursiveSearch(QStringLiteral("Image"), true);
    elements.append(root->childElementsNamedRecursiveSearch(QStringLiteral("Movie"), true));
    return mediaFileNamesFromMediaElements(elements);
}

QStringList TGStylesFileManager::mediaFileNamesFromMediaElements(const QList<TGXMLElement *> &mediaElements)
{
    QStringList fileNames;
    for (const TGXMLElement *element : mediaElements) {
        if (!element)
            continue;
        // Trimming serves the test alone; a reference that has text is used with its spaces
        // intact.
        const QString reference = element->stringValueOfAttributeForName(QStringLiteral("Reference"));
        if (reference.trimmed().isEmpty())
            continue;
        const QString extension = element->stringValueOfAttributeForName(QStringLiteral("FileExtension"));
        // Reference "sky" with FileExtension "png" gives "sky.png", and without an extension just
        // "sky". The check below runs on the joined name, so it covers the extension as well as
        // the reference.
        const QString fileName = extension.isEmpty() ? reference : reference + QLatin1Char('.') + extension;
        // These names become paths in media folders; only bare names may.
        if (!Toolbelt::isSafeFileNameComponent(fileName)) {
            qCWarning(lcSlidework) << "Left out the media file name" << fileName << "(not a bare file name)";
            continue;
        }
        fileNames.append(fileName);
    }
    return fileNames;
}

// Moves the root's content area into a rebuilt Background. For example, Content with Layout "Left"
// and Percentage "80" beside Background becomes a Content inside Background with Style "Left" and
// Percentage "80". Background's own Filter turns into BackgroundFilter, while the content's Filter
// becomes the Filter directly under Background, so that name changes its meaning between the
// layouts.
void TGStylesFileManager::convertStyleDocumentToWindowsFormat(TGXMLDocument *document)
{
    TGXMLElement *root = document ? document->rootElement() : nullptr;
    if (!root)
        return;

    // ContentArea wins over Content when both exist; only the one chosen is read and removed.
    TGXMLElement *content = firstChild(root, QStringLiteral("ContentArea"));
    if (!content)
        content = firstChild(root, QStringLiteral("Content"));
    TGXMLElement *background = firstChild(root, QStringLiteral("Background"));
    // Already in the Windows layout: converting again would lose the content area.
    if (!content
        && (firstChild(background, QStringLiteral("Content"))
            || firstChild(background, QStringLiteral("BackgroundFilter"))))
        return;

    QString layout;
    QString percentage;
    std::unique_ptr<TGXMLElement> contentFilter;
    // The values are taken before the element leaves the tree, because they are needed again once
    // the new Background exists.
    if (content) {
        layout = content->stringValueOfAttributeForName(QStringLiteral("Layout"));
        percentage = content->stringValueOfAttributeForName(QStringLiteral("Percentage"));
        contentFilter = copyOf(firstChild(content, QStringLiteral("Filter")));
        removeChild(root, content);
    }

    QList<QPair<QString, QString>> backgroundAttributes;
    QString color;
    QList<QPair<QString, QString>> filterAttributes;
    std::unique_ptr<TGXMLElement> image;
    if (background) {
        backgroundAttributes = background->attributes();
        color = background->stringValueOfFirstChildElementNamedRecursiveSearch(QStringLiteral("Color"), false);
        // Only the filter's attributes are carried over, whereas Image is copied as a whole
        // subtree. Other children of the old Background are not kept.
        if (const TGXMLElement *filter = firstChild(background, QStringLiteral("Filter")))
            filterAttributes = filter->attributes();
        image = copyOf(firstChild(background, QStringLiteral("Image")));
        removeChild(root, background);
    }

    // Added after the old Background is gone, so the lookups by name find this one. It is built
    // even if the document had neither element.
    TGXMLElement *windowsBackground = root->createAndAddChildNamed(QStringLiteral("Background"));
    setAttributes(windowsBackground, backgroundAttributes);
    setAttributes(windowsBackground->createAndAddChildNamed(QStringLiteral("BackgroundFilter")), filterAttributes);
    // Written in every case; without a Color in the source its value is empty.
    windowsBackground->createAndAddChildNamedWithStringValue(QStringLiteral("Color"), color);
    if (image)
        windowsBackground->appendChild(std::move(image));
    TGXMLElement *windowsContent = windowsBackground->createAndAddChildNamed(QStringLiteral("Content"));
    // The Windows layout keeps the scale as a whole percentage.
    windowsContent->setAttributeWithStringValue(
        QStringLiteral("Percentage"), QString::number(int(Toolbelt::integerValueOfString(percentage))));
    // The same value is called Layout in the local form and Style in the Windows form. A null
    // value adds no attribute.
    if (!layout.isNull())
        windowsContent->setAttributeWithStringValue(QStringLiteral("Style"), layout);
    if (contentFilter)
        windowsBackground->appendChild(std::move(contentFilter));
}

// The reverse of convertStyleDocumentToWindowsFormat: the Content inside Background moves to the
// root, its Style becomes Layout, BackgroundFilter becomes Background's Filter, and the Filter
// directly under Background goes into Content. A second run changes nothing, since the first
// leaves a Content at the root.
void TGStylesFileManager::convertWindowsStyleDocumentToLocalFormat(TGXMLDocument *document)
{
    TGXMLElement *root = document ? document->rootElement() : nullptr;
    if (!root)
        return;
    // Already local: the content area stands at the root.
    if (firstChild(root, QStringLiteral("Content")))
        return;

    // Both spellings are accepted; BackGround is read only if there is no Background.
    TGXMLElement *background = firstChild(root, QStringLiteral("Background"));
    if (!background)
        background = firstChild(root, QStringLiteral("BackGround"));

    QList<QPair<QString, QString>> backgroundAttributes;
    QList<QPair<QString, QString>> backgroundFilterAttributes;
    QString color;
    std::unique_ptr<TGXMLElement> image;
    QString percentage;
    QString style;
    std::unique_ptr<TGXMLElement> contentFilter;
    if (background) {
        backgroundAttributes = background->attributes();
        if (const TGXMLElement *filter = firstChild(background, QStringLiteral("BackgroundFilter")))
            backgroundFilterAttributes = filter->attributes();
        color = background->stringValueOfFirstChildElementNamedRecursiveSearch(QStringLiteral("Color"), false);
        image = copyOf(firstChild(background, QStringLiteral("Image")));
        if (const TGXMLElement *content = firstChild(background, QStringLiteral("Content"))) {
            percentage = content->stringValueOfAttributeForName(QStringLiteral("Percentage"));
            style = content->stringValueOfAttributeForName(QStringLiteral("Style"));
        }
        // In this layout the plain Filter belongs to the content, so it must not be mixed up with
        // BackgroundFilter, read above.
        contentFilter = copyOf(firstChild(background, QStringLiteral("Filter")));
    }

    removeChild(root, firstChild(root, QStringLiteral("Content")));
    // Both spellings are taken out, whichever one was read, so that no old element remains beside
    // the new Background.
    removeChild(root, firstChild(root, QStringLiteral("Background")));
    removeChild(root, firstChild(root, QStringLiteral("BackGround")));

    TGXMLElement *content = root->createAndAddChildNamed(QStringLiteral("Content"));
    if (!style.isNull())
        content->setAttributeWithStringValue(QStringLiteral("Layout"), style);
    // Copied as text, without the rounding to a whole number of the other direction, and left out
    // when null instead of being written as a number.
    if (!percentage.isNull())
        content->setAttributeWithStringValue(QStringLiteral("Percentage"), percentage);
    if (contentFilter)
        content->appendChild(std::move(contentFilter));

    TGXMLElement *localBackground = root->createAndAddChildNamed(QStringLiteral("Background"));
    setAttributes(localBackground, backgroundAttributes);
    localBackground->createAndAddChildNamedWithStringValue(QStringLiteral("Color"), color);
    // The Filter element is created even without attributes to put on it, as Color is created even
    // when empty.
    setAttributes(localBackground->createAndAddChildNamed(QStringLiteral("Filter")), backgroundFilterAttributes);
    if (image)
        localBackground->appendChild(std::move(image));
}
