/*
 * Keeps the template library on disk: documents in the Templates folder, thumbnails in its
 * Thumbnails subfolder, and packages that carry both together with media. Paths for single
 * templates are derived from the template ID, so document and thumbnail belong together by name
 * alone. Import unpacks into a work folder, checks and installs each document, then registers its
 * media and copies the thumbnails; export builds the same folder structure and zips it. Both work
 * folders lie inside Templates and are cleared before and after use, so two imports or two exports
 * must not run at once.
 */
#include "Slidework/styles/TGTemplateFileManager.h"

#include "Medialib/TGMediaManager.h"
#include "Slidework/TGSlideworkLog.h"
#include "Slidework/styles/TGLibraryFolder.h"
#include "Slidework/styles/TGStylesFileManager.h"
#include "Slidework/styles/TGTemplate.h"
#include "Toolbelt/TGFileManager.h"
#include "Toolbelt/TGFoundationExtensions.h"
#include "Toolbelt/TGImageExtensions.h"
#include "Toolbelt/TGSafeName.h"
#include "Toolbelt/TGXMLElement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>

namespace {

const QString TemplateExtension = QStringLiteral("lyt");
const QString ThumbnailExtension = QStringLiteral("jpg");
const QString PackageExtension = QStringLiteral("tgt");
// Names the installed folder and also the folder inside a package, so changing it would alter the
// package format too.
const QString TemplatesFolderName = QStringLiteral("Templates");
const QString ThumbnailsFolderName = QStringLiteral("Thumbnails");
const QString MediaFolderName = QStringLiteral("Media");
const QString ImportFolderName = QStringLiteral("temp folder");
const QString ExportFolderName = QStringLiteral("Temp Package Construction");

// The safe path of name (its extension replaced) in directory; null otherwise.
QString safePathInDirectory(const QString &directory, const QString &name, const QString &extension)
{
    return TGLibraryFolder::safePathForName(directory, name, extension, QStringLiteral("template"));
}

TGXMLElement *firstChild(const TGXMLElement *element, const QString &name)
{
    return element ? element->firstChildElementNamedRecursiveSearch(name, false) : nullptr;
}

// Shared by lookups by name and by package import, so both accept the same documents. As the root
// is tested here, callers use it without a null check.
std::unique_ptr<TGXMLDocument> templateDocumentAtPath(const QString &path, QString *error)
{
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return std::unique_ptr<TGXMLDocument>();
    };
    if (!QFileInfo(path).isFile())
        return fail(QStringLiteral("The template file \"%1\" does not exist.").arg(path));
    QString readError;
    const std::optional<QByteArray> data
        = TGFileManager::contentsOfFileAtPathWithMaximumSize(path, TGFileManager::MaximumDocumentFileSize, &readError);
    if (!data)
        return fail(QStringLiteral("The template file \"%1\" could not be read: %2").arg(path, readError));
    QString parseError;
    auto document = TGXMLDocument::documentWithData(*data, &parseError);
    if (!document)
        return fail(QStringLiteral("The template file \"%1\" is not readable XML: %2").arg(path, parseError));
    const TGXMLElement *root = document->rootElement();
    if (!root || root->name().compare(QStringLiteral("Template"), Qt::CaseInsensitive) != 0)
        return fail(QStringLiteral("The file \"%1\" is not a template document.").arg(path));
    return document;
}

// QSaveFile writes to a temporary file and puts it in place only on commit, so a failed open or
// write leaves an existing file as it was. The conditions must stay in this order: open, write all
// bytes, commit.
bool writeFileAtomically(const QString &path, const QByteArray &data, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

// A folder that does not exist is no error. The path must never be empty, because QDir takes an
// empty path as the current directory.
void removeFolder(const QString &path)
{
    // removeRecursively deletes symbolic links themselves, never what they point at.
    QDir(path).removeRecursively();
}

// Lower case on both sides makes the import's test ignore case: "A.JPG" has the suffix "jpg" and
// matches. The list depends on the image plugins Qt finds at run time.
QStringList imageFileExtensions()
{
    QStringList extensions;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        extensions.append(QString::fromLatin1(format).toLower());
    return extensions;
}

// Counts the media files an imported template names for its ID, from the package's "Media".
void addMediaOfTemplateDocument(const TGXMLDocument &document, const QString &mediaDirectory)
{
    const TGXMLElement *root = document.rootElement();
    // The ID stands in for an activity ID in the media manager. Export asks for media under the
    // same ID, so the two have to agree.
    const QString templateID = root->stringValueOfAttributeForName(QStringLiteral("ID"));
    if (templateID.isEmpty())
        return;
    const TGXMLElement *screenObjects = firstChild(root, QStringLiteral("ScreenObjects"));
    if (!screenObjects)
        return;
    for (const TGXMLElement *object :
        screenObjects->childElementsNamedRecursiveSearch(QStringLiteral("ScreenObject"), false)) {
        const QString type = object->stringValueOfAttributeForName(QStringLiteral("Type"));
        // An Equation object keeps its picture in an Image element, so it is handled as an image.
        // The comparison is case-sensitive, and objects of other types are passed over.
        const bool isImage = type == QLatin1String("Image") || type == QLatin1String("Equation");
        const bool isMovie = type == QLatin1String("Movie");
        if (!isImage && !isMovie)
            continue;
        // May be null; mediaFileNamesFromMediaElements skips null entries, and the empty list then
        // ends this round.
        TGXMLElement *media = firstChild(object, isImage ? QStringLiteral("Image") : QStringLiteral("Movie"));
        // Only bare names pass; each names a file of the package's own media folder.
        const QStringList names = TGStylesFileManager::mediaFileNamesFromMediaElements({ media });
        if (names.isEmpty())
            continue;
        // A media file missing from the package is passed over silently and does not make the
        // import incomplete.
        const QString path = QDir(mediaDirectory).filePath(names.first());
        if (!QFileInfo(path).isFile())
            continue;
        if (isImage)
            TGMediaManager::addImageWithPathForActivityID(path, templateID);
        else
            TGMediaManager::addMovieWithPathForActivityID(path, templateID);
    }
}

// Installs one package and returns true if it opened and all the documents tried were installed. A
// bad document is logged and the others still go in; nothing already installed is rolled back.
bool importTemplatePackageAtPath(const QString &packagePath)
{
    const QString workFolder = QDir(TGTemplateFileManager::templatesDirectory()).filePath(ImportFolderName);
    // Leftovers of an interrupted import would otherwise be taken for files of this package.
    removeFolder(workFolder);
    QString error;
    // Entries that would land outside the work folder make the whole package fail unopened.
    if (!TGFileManager::unzipFileAtPathToDirectory(packagePath, workFolder, &error)) {
        qCWarning(lcSlidework).noquote()
            << QStringLiteral("The template package \"%1\" could not be opened: %2").arg(packagePath, error);
        removeFolder(workFolder);
        return false;
    }

    // Only documents that fail to load or to copy clear this flag; thumbnail and media problems do
    // not.
    bool complete = true;
    const QDir packageTemplates(QDir(workFolder).filePath(TemplatesFolderName));
    const QString mediaDirectory = QDir(workFolder).filePath(MediaFolderName);
    const QDir installedTemplates(TGTemplateFileManager::templatesDirectory());
    for (const QString &fileName : Toolbelt::fileNamesAtPathWithExtension(packageTemplates.path(), TemplateExtension)) {
        if (!Toolbelt::isSafeFileNameComponent(fileName))
            continue;
        const QString source = packageTemplates.filePath(fileName);
        // Read before copying: a damaged document must not replace an installed template.
        const auto document = templateDocumentAtPath(source, &error);
        if (!document) {
            qCWarning(lcSlidework, "Bad template file: %s.", qUtf8Printable(fileName));
            qCWarning(lcSlidework).noquote() << error;
            complete = false;
            continue;
        }
        // An installed template with the same file name is replaced.
        if (!TGFileManager::copyFileReplacingAtomically(source, installedTemplates.filePath(fileName), &error)) {
            qCWarning(lcSlidework).noquote()
                << QStringLiteral("The template \"%1\" could not be installed: %2").arg(fileName, error);
            complete = false;
            continue;
        }
        // Runs only after the copy succeeded, so no media is registered for a template that was
        // not installed.
        addMediaOfTemplateDocument(*document, mediaDirectory);
    }

    // Thumbnails lie in Templates/Thumbnails inside the package, where exportTemplatesToPath puts
    // them. A package without that folder gives an empty list, and the loop does nothing.
    const QString packageThumbnails = packageTemplates.filePath(ThumbnailsFolderName);
    const QDir thumbnails(TGTemplateFileManager::thumbnailsDirectory());
    const QStringList imageExtensions = imageFileExtensions();
    const QStringList entries = QDir(packageThumbnails).entryList(QDir::Files, QDir::Name);
    for (const QString &fileName : entries) {
        if (!Toolbelt::isSafeFileNameComponent(fileName)
            || !imageExtensions.contains(QFileInfo(fileName).suffix().toLower()))
            continue;
        const QString source = QDir(packageThumbnails).filePath(fileName);
        const QString destination = thumbnails.filePath(fileName);
        if (!TGFileManager::copyFileReplacingAtomically(source, destination, &error)) {
            // The keys must match those fileManagerShouldProceedAfterError reads; a misspelled one
            // would log an empty text. Its answer decides whether the remaining thumbnails are
            // still copied.
            const QVariantMap information { { QStringLiteral("Path"), source },
                { QStringLiteral("ToPath"), destination }, { QStringLiteral("Error"), error } };
            if (!TGTemplateFileManager::sharedInstance().fileManagerShouldProceedAfterError(information))
                break;
        }
    }

    // Must come after the thumbnail loop, which still reads from the work folder.
    removeFolder(workFolder);
    return complete;
}

} // namespace

// Created on first use, with initialisation that C++ makes thread-safe. It is used here to reach
// the error handler, which is called on an object.
TGTemplateFileManager &TGTemplateFileManager::sharedInstance()
{
    static TGTemplateFileManager instance;
    return instance;
}

QString TGTemplateFileManager::templatesDirectory()
{
    // Made with the user's umask, never world-writable.
    const QString path = QDir(TGFileManager::localTanagerSupportDirectory()).filePath(TemplatesFolderName);
    QDir().mkpath(path);
    return path;
}

// Lies inside the templates folder, so asking for this path creates both.
QString TGTemplateFileManager::thumbnailsDirectory()
{
    const QString path = QDir(templatesDirectory()).filePath(ThumbnailsFolderName);
    QDir().mkpath(path);
    return path;
}

QString TGTemplateFileManager::currentTemplateVersionPath()
{
    return TGFileManager::versionPathInDirectory(templatesDirectory());
}

int TGTemplateFileManager::currentTemplateVersionNumber()
{
    return TGLibraryFolder::versionNumberInDirectory(templatesDirectory());
}

bool TGTemplateFileManager::templateExists(const QString &fileName)
{
    return TGLibraryFolder::containsFileNamed(templatesDirectory(), fileName, TemplateExtension);
}

QStringList TGTemplateFileManager::templateFilesWithFullPaths(bool fullPaths)
{
    return TGLibraryFolder::filesWithExtension(templatesDirectory(), TemplateExtension, fullPaths);
}

QString TGTemplateFileManager::templatePathForFileName(const QString &fileName)
{
    return safePathInDirectory(templatesDirectory(), fileName, TemplateExtension);
}

std::unique_ptr<TGXMLDocument> TGTemplateFileManager::newTemplateDocumentForFileName(
    const QString &fileName, QString *error)
{
    const QString path = templatePathForFileName(fileName);
    // Refused names are reported here; QFileInfo never sees a null path.
    if (path.isNull()) {
        if (error)
            *error = QStringLiteral("\"%1\" is not a template file name.").arg(fileName);
        return nullptr;
    }
    return templateDocumentAtPath(path, error);
}

std::shared_ptr<TGXMLDocument> TGTemplateFileManager::templateDocumentForFileName(
    const QString &fileName, QString *error)
{
    return newTemplateDocumentForFileName(fileName, error);
}

// Never returns null: a file that cannot be loaded is logged and gives an empty TGTemplate, so
// callers need to look at the identifier.
std::shared_ptr<TGTemplate> TGTemplateFileManager::templateForFileName(const QString &fileName)
{
    QString error;
    const auto document = newTemplateDocumentForFileName(fileName, &error);
    if (!document) {
        qCWarning(lcSlidework, "Bad template file: %s.", qUtf8Printable(fileName));
        qCWarning(lcSlidework).noquote() << error;
        return std::make_shared<TGTemplate>();
    }
    const TGXMLElement *root = document->rootElement();
    // The identifier comes from the document, not from the file name. Later loads, deletes and
    // exports derive the path from it, so a file should be named after its ID: "abc" belongs in
    // abc.lyt.
    const QString identifier = root->stringValueOfAttributeForName(QStringLiteral("ID"));
    auto templateObject = std::make_shared<TGTemplate>(identifier);
    templateObject->setTitle(root->stringValueOfAttributeForName(QStringLiteral("Name")));
    if (!identifier.isEmpty())
        templateObject->setThumbnailImage(thumbnailImageForFileName(identifier));
    return templateObject;
}

// Has one entry per template file, including an empty one for each file that could not be read.
// Every document is loaded and parsed again, so a call costs more as the library grows.
QList<std::shared_ptr<TGTemplate>> TGTemplateFileManager::templates()
{
    QList<std::shared_ptr<TGTemplate>> list;
    for (const QString &fileName : templateFilesWithFullPaths(false))
        list.append(templateForFileName(fileName));
    return list;
}

QString TGTemplateFileManager::thumbnailImagePathForFileName(const QString &fileName)
{
    return safePathInDirectory(thumbnailsDirectory(), fileName, ThumbnailExtension);
}

QImage TGTemplateFileManager::thumbnailImageForFileName(const QString &fileName)
{
    const QString path = thumbnailImagePathForFileName(fileName);
    // A refused name gives a null image, without trying to load anything.
    return path.isNull() ? QImage() : Toolbelt::imageForPathFlipped(path, true);
}

bool TGTemplateFileManager::saveTemplateDocument(const TGXMLDocument *document)
{
    const TGXMLElement *root = document ? document->rootElement() : nullptr;
    if (!root)
        return false;
    // The ID alone decides the file, so saving a document whose ID is already in the folder writes
    // over that template. To keep both, the ID must be changed first.
    const QString path = templatePathForFileName(root->stringValueOfAttributeForName(QStringLiteral("ID")));
    if (path.isNull()) {
        qCWarning(lcSlidework) << "A template document without a usable ID was not saved";
        return false;
    }
    QString error;
    if (!document->writeToFile(path, &error)) {
        qCWarning(lcSlidework).noquote()
            << QStringLiteral("The template \"%1\" could not be saved: %2").arg(path, error);
        return false;
    }
    return true;
}

// The document is saved first and the thumbnail only after that succeeded. False can therefore
// also mean that the template is stored and just its thumbnail failed.
bool TGTemplateFileManager::saveTemplateDocumentWithThumbnailImage(
    const TGXMLDocument *document, const QImage &thumbnailImage)
{
    if (!saveTemplateDocument(document))
        return false;
    // No picture counts as success, and a thumbnail saved earlier under this ID stays.
    if (thumbnailImage.isNull())
        return true;
    // The root can be used unchecked, because saveTemplateDocument returns false without one.
    const QString path
        = thumbnailImagePathForFileName(document->rootElement()->stringValueOfAttributeForName(QStringLiteral("ID")));
    QString error;
    if (!writeFileAtomically(path, Toolbelt::JPEGDataWithCompressionFactor(thumbnailImage, 0.5), &error)) {
        qCWarning(lcSlidework).noquote()
            << QStringLiteral("The template thumbnail \"%1\" could not be saved: %2").arg(path, error);
        return false;
    }
    return true;
}

bool TGTemplateFileManager::saveTemplate(const TGTemplate *templateObject)
{
    if (!templateObject)
        return false;
    // Writes the document as it is read back from the folder; a title or thumbnail set on the
    // object does not go into it. If the document cannot be read, null is passed on and the result
    // is false.
    const auto document = templateObject->templateDocument();
    return saveTemplateDocument(document.get());
}

bool TGTemplateFileManager::deleteTemplateWithFileName(const QString &fileName)
{
    const QString path = templatePathForFileName(fileName);
    if (path.isNull())
        return false;
    QFile::remove(path);
    const QString thumbnail = thumbnailImagePathForFileName(fileName);
    if (!thumbnail.isNull())
        QFile::remove(thumbnail);
    // The result says whether the document is gone, not whether this call removed it: a template
    // that never existed gives true, and one that is still there gives false. The thumbnail has no
    // influence.
    return !QFileInfo::exists(path);
}

bool TGTemplateFileManager::deleteTemplate(const TGTemplate *templateObject)
{
    return templateObject && deleteTemplateWithFileName(templateObject->identifier());
}

// One failed package does not stop the rest, but makes the result false. Paths with another
// extension are skipped without counting as failures, so an empty list gives true.
bool TGTemplateFileManager::importTemplatePackagesAtPaths(const QStringList &paths)
{
    bool complete = true;
    for (const QString &path : paths) {
        if (!Toolbelt::hasExtension(path, PackageExtension))
            continue;
        if (!importTemplatePackageAtPath(path))
            complete = false;
    }
    return complete;
}

bool TGTemplateFileManager::exportTemplatesToPath(
    const QList<std::shared_ptr<TGTemplate>> &templates, const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString workFolder = QDir(templatesDirectory()).filePath(ExportFolderName);
    removeFolder(workFolder);
    // The folder to be zipped is named after the target file: for "out/Set.tgt" it is "Set.tgt"
    // inside the work folder. A name that cannot serve as a folder name is replaced by "Package".
    QString packageName = QFileInfo(path).fileName();
    if (!Toolbelt::isSafeFileNameComponent(packageName))
        packageName = QStringLiteral("Package");
    const QDir package(QDir(workFolder).filePath(packageName));
    const QString packageTemplates = package.filePath(TemplatesFolderName);
    const QString packageThumbnails = QDir(packageTemplates).filePath(ThumbnailsFolderName);
    const QString packageMedia = package.filePath(MediaFolderName);
    // Creates Templates on the way, since Thumbnails lies inside it. Media is created even if no
    // template has any.
    QDir().mkpath(packageThumbnails);
    QDir().mkpath(packageMedia);

    for (const auto &templateObject : templates) {
        if (!templateObject)
            continue;
        const QString identifier = templateObject->identifier();
        const QString document = templatePathForFileName(identifier);
        if (document.isNull())
            continue;
        const QString documentCopy = QDir(packageTemplates).filePath(QFileInfo(document).fileName());
        // QFile::copy refuses to overwrite, so without the exists test a template listed twice
        // would log a false warning. A failed copy is only logged; the export goes on with the
        // remaining templates.
        if (!QFileInfo::exists(documentCopy) && !QFile::copy(document, documentCopy))
            qCWarning(lcSlidework) << "The template" << document << "could not be put into the package";
        const QString thumbnail = thumbnailImagePathForFileName(identifier);
        // The thumbnail is optional: a missing one, or a null path, fails isFile and is left out.
        if (QFileInfo(thumbnail).isFile())
            QFile::copy(thumbnail, QDir(packageThumbnails).filePath(QFileInfo(thumbnail).fileName()));
        TGMediaManager::copyLocalMediaPathsToMediaDirectoryAtPath(
            TGMediaManager::localMediaFilesForActivityIDAppendedToLocalMediaPath(identifier, true), packageMedia);
    }

    QString error;
    // Only this step decides the result, so true means the package was written, not that every
    // listed template is in it.
    const bool written = TGFileManager::zipDirectoryAtPathToFile(package.path(), path, &error);
    if (!written)
        qCWarning(lcSlidework).noquote()
            << QStringLiteral("The template package \"%1\" could not be written: %2").arg(path, error);
    // Runs whether or not zipping succeeded, but not before it, as the zip is made from this
    // folder.
    removeFolder(workFolder);
    return written;
}

// Returns true when the shipped set was newer and its import was run, even if some packages
// failed; false means there was nothing to do or no source folder.
bool TGTemplateFileManager::importDefaultTemplatePackageIfNeededFromDirectory(const QString &directory)
{
    if (directory.isEmpty())
        return false;
    // Accepts the Templates folder itself or a folder that contains one. The name comparison
    // ignores case, so "templates" is used directly.
    const QString source = QFileInfo(directory).fileName().compare(TemplatesFolderName, Qt::CaseInsensitive) == 0
        ? directory
        : TGLibraryFolder::firstDirectoryNamedFoundAtPath(TemplatesFolderName, directory);
    if (source.isEmpty() || !QFileInfo(source).isDir())
        return false;
    if (!TGLibraryFolder::isShippedVersionNewer(source, templatesDirectory()))
        return false;

    importTemplatePackagesAtPaths(Toolbelt::pathsWithExtensionInDirectory(PackageExtension, source));

    // The version file is copied last: if the program stops during the import, the old version
    // number remains and the next call imports again.
    if (!TGLibraryFolder::installVersionFileFromDirectory(source, templatesDirectory()))
        qCWarning(lcSlidework, "Failed to copy version number file to templates directory!");
    return true;
}

// Logs the failed copy and always answers true, so the thumbnail loop of the import continues with
// the next file.
bool TGTemplateFileManager::fileManagerShouldProceedAfterError(const QVariantMap &errorInformation)
{
    qCWarning(lcSlidework, "There was a problem copying \"%s\" to \"%s\".\nReason: %s",
        qUtf8Printable(errorInformation.value(QStringLiteral("Path")).toString()),
        qUtf8Printable(errorInformation.value(QStringLiteral("ToPath")).toString()),
        qUtf8Printable(errorInformation.value(QStringLiteral("Error")).toString()));
    return true;
}
