/*
 * Keeps the style library's files, thumbnails and packages in step with the style objects that the
 * editor lists. A style's identifier ties it together: the style file, the thumbnail and the media
 * references are all found through it. Importing unpacks a package into a work folder, merges its
 * categories, then installs its styles and their media; exporting builds the same folders and zips
 * them. A thumbnail refresh is a chain of zero-delay timers on the single instance, and its last
 * turn also tells the files controller that an import is over, so an import needs a refresh after
 * it.
 */
#include "Draftboard/styles/StylesImportExportManager.h"

#include "Draftboard/TGDraftboardLog.h"
#include "Draftboard/styles/CategoryController.h"
#include "Draftboard/styles/StyleController.h"
#include "Draftboard/styles/StyleFilesController.h"
#include "Draftboard/styles/StyleLayoutController.h"
#include "Draftboard/styles/StyleListModel.h"
#include "Medialib/TGMediaManager.h"
#include "Slidework/slide/TGSlideLayersDataSource.h"
#include "Slidework/styles/TGLibraryFolder.h"
#include "Slidework/styles/TGStyle.h"
#include "Slidework/styles/TGStylesFileManager.h"
#include "Toolbelt/TGFileManager.h"
#include "Toolbelt/TGFoundationExtensions.h"
#include "Toolbelt/TGImageExtensions.h"
#include "Toolbelt/TGSafeName.h"
#include "Toolbelt/TGXMLElement.h"
#include "Widgetry/TGProgressDialog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <QTimer>

namespace {

const QString StyleExtension = QStringLiteral("style");
const QString PackageExtension = QStringLiteral("tgs");
const QString ThumbnailExtension = QStringLiteral("jpg");
const QString StylesFolderName = QStringLiteral("Styles");
const QString MediaFolderName = QStringLiteral("Media");
const QString CategoriesFileName = QStringLiteral("Categories.xml");
// Both this folder and the export folder below lie inside the styles directory and are deleted
// with all their contents before and after use, so neither name may be given to a folder that
// holds anything lasting.
const QString ImportFolderName = QStringLiteral("temp folder");
const QString ExportFolderName = QStringLiteral("Temp Package Construction");
// The title doubles as a mark: finishImportIfInProgress() closes the shared dialog only when it
// carries this title.
const QString ThumbnailDialogTitle = QStringLiteral("Styles");
// Thumbnails are ours and small; a file much larger than one is not read.
constexpr qint64 MaximumThumbnailFileSize = 16 * 1024 * 1024;

// A null document, a document without a root and a root without an ID all come out as an empty
// string, so callers need just one test.
QString rootID(const TGXMLDocument *document)
{
    const TGXMLElement *root = document ? document->rootElement() : nullptr;
    return root ? root->stringValueOfAttributeForName(QStringLiteral("ID")) : QString();
}

// Cuts at the last dot only, so "Blue.v2.style" gives "Blue.v2". A dot in first place does not
// count as the start of an extension: ".style" stays ".style" instead of becoming an empty name.
QString baseName(const QString &path)
{
    const QString fileName = QFileInfo(path).fileName();
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? fileName.left(dot) : fileName;
}

// Reaches the live categories of the style browser through the shared StyleController, so a merge
// or an export works on what the editor holds. The controller stays owned by the layout
// controller; callers must not delete the pointer.
CategoryController *styleBrowserCategories()
{
    return &StyleController::sharedInstance().layoutController().categoryController();
}

// Puts one media file of a package into the library under its own name (a package names its
// media by reference, so no digest is taken) and counts it for the style.
void addPackageMedia(const QString &mediaDirectory, const QString &fileName, const QString &styleID)
{
    const QString source = QDir(mediaDirectory).filePath(fileName);
    const QFileInfo sourceInfo(source);
    // isFile() follows links, so a link needs its own test; without it, a package could bring in
    // the contents of a file outside its media folder.
    if (!sourceInfo.isFile() || sourceInfo.isSymLink())
        return;
    const QString destination = TGMediaManager::localMediaPathForFileName(fileName);
    if (destination.isNull())
        return;
    QString error;
    // A file already in the library under this name is kept and the copy is skipped, but the style
    // is still counted as a user of it below. When a copy is needed and fails, the method returns
    // before the count, so no reference is recorded for a file that did not arrive.
    if (!QFileInfo::exists(destination) && !TGFileManager::copyFileReplacingAtomically(source, destination, &error)) {
        qCWarning(lcDraftboard).noquote()
            << QStringLiteral("The style media \"%1\" could not be installed: %2").arg(fileName, error);
        return;
    }
    TGMediaManager::addMediaReferencesWithFileNamesForActivityID({ fileName }, styleID);
}

// Installs one style file of an unpacked package; false when it could not be read or named.
bool installPackagedStyle(const QString &stylePath, const QString &mediaDirectory)
{
    QString error;
    auto document = TGStylesFileManager::newStyleDocumentAtPath(stylePath, &error);
    if (!document) {
        qCWarning(lcDraftboard, "Bad style file: %s.", qUtf8Printable(QFileInfo(stylePath).fileName()));
        qCWarning(lcDraftboard).noquote() << error;
        return false;
    }
    QString styleID = rootID(document.get());
    if (!styleID.isEmpty()) {
        // Installed under its ID, whatever the package called the file; an installed style of
        // that ID stays as it is.
        const QString destination = TGStylesFileManager::pathForFileName(styleID);
        // A null path means the ID cannot serve as a file name. The style is refused before its
        // media are touched, so nothing is counted for an ID that has no file.
        if (destination.isNull())
            return false;
        if (!QFileInfo::exists(destination)
            && !TGFileManager::copyFileReplacingAtomically(stylePath, destination, &error))
            qCWarning(lcDraftboard).noquote()
                << QStringLiteral("The style \"%1\" could not be installed: %2").arg(styleID, error);
    } else {
        // A style without an ID takes it from its file name: "Sunset.style" gets the ID "Sunset".
        // The ID must be in the document before the save, because saveStyleDocument() derives the
        // target path from the root's ID.
        styleID = baseName(stylePath);
        if (!Toolbelt::isSafeFileNameComponent(styleID))
            return false;
        document->rootElement()->setAttributeWithStringValue(QStringLiteral("ID"), styleID);
        StylesImportExportManager::saveStyleDocument(document.get());
    }
    // Both branches leave styleID filled, and the media are counted under that same ID;
    // deleteStyle() later releases them by the style's identifier.
    for (const QString &fileName : TGStylesFileManager::mediaFileNamesForStyleDocument(document.get()))
        addPackageMedia(mediaDirectory, fileName, styleID);
    return true;
}

// A file counted three times for the ID takes three passes, and the fourth finds an empty list and
// returns. The limit of 1000 ends the loop even if removals keep reporting success while the list
// never empties.
void removeAllMediaReferencesOfID(const QString &identifier)
{
    // Each pass releases one use of every file counted for the ID.
    for (int pass = 0; pass < 1000; ++pass) {
        const QStringList files
            = TGMediaManager::localMediaFilesForActivityIDAppendedToLocalMediaPath(identifier, false);
        if (files.isEmpty() || !TGMediaManager::removeFirstInstancesOfActivityIDFromMediaFileNames(identifier, files))
            return;
    }
}

} // namespace

StylesImportExportManager &StylesImportExportManager::sharedInstance()
{
    // Created at the first call and never deleted, so no destructor runs during static cleanup at
    // exit, and the timers that use the instance as their context keep a valid object.
    static StylesImportExportManager *manager = new StylesImportExportManager();
    return *manager;
}

QList<std::shared_ptr<TGStyle>> StylesImportExportManager::stylesFromStyleFiles()
{
    QList<std::shared_ptr<TGStyle>> styles;
    const QDir directory(TGStylesFileManager::stylesDirectory());
    for (const QString &fileName : TGStylesFileManager::newStyleFilesWithFullPaths(false)) {
        const QString path = directory.filePath(fileName);
        auto document = TGStylesFileManager::newStyleDocumentAtPath(path);
        // A file that cannot be parsed and a document that yields no style both end as a null
        // pointer here, so one test below logs and skips either.
        std::shared_ptr<TGStyle> style = document ? TGStyle::styleForDocument(document.get(), path) : nullptr;
        if (!style) {
            qCWarning(lcDraftboard, "Bad style file: %s.", qUtf8Printable(fileName));
            continue;
        }
        styles.append(style);
    }
    return styles;
}

void StylesImportExportManager::refreshStylesForArrayControllerUpdateThumbnailImage(
    StyleListModel *arrayController, StyleThumbnails thumbnails)
{
    const QList<std::shared_ptr<TGStyle>> styles = stylesFromStyleFiles();
    // This call only prepares the dialog and queues the work. The model therefore receives the
    // styles before the refresh has given them images; the images are set later on the same shared
    // objects.
    if (thumbnails == StyleThumbnails::With)
        applyThumbnailImagesToStyles(styles);
    if (arrayController)
        arrayController->setStyles(styles);
}

int StylesImportExportManager::indexOfStyleInArrayControllerMatchingStyle(
    const StyleListModel *arrayController, const TGStyle *style)
{
    if (!arrayController || !style)
        return NotFound;
    const int row = arrayController->rowOfIdentifier(style->identifier());
    // The model reports an unlisted style as a negative row, which is turned into NotFound here.
    // Callers must compare with NotFound, since a test for a negative number would never match.
    return row < 0 ? NotFound : row;
}

bool StylesImportExportManager::saveStyleDocument(const TGXMLDocument *document)
{
    if (!document || !document->rootElement())
        return false;
    // The root's ID alone decides which file is written, so changing the ID before a save writes
    // to another file and leaves the former one in place.
    const QString path = TGStylesFileManager::pathForFileName(rootID(document));
    if (path.isNull())
        return false;
    QString error;
    if (!document->writeToFile(path, &error)) {
        qCWarning(lcDraftboard).noquote() << QStringLiteral("The style \"%1\" could not be saved: %2").arg(path, error);
        return false;
    }
    return true;
}

// The file is named after the identifier and not the title, so a rename leaves the style's path,
// thumbnail and media references as they are. The record is changed first: on a false return it
// already has the new name although the file was not rewritten.
bool StylesImportExportManager::renameStyleTo(TGStyle *style, const QString &name)
{
    if (!style)
        return false;
    style->setTitle(name);
    style->setToolTip(name);
    const std::shared_ptr<TGXMLDocument> document = TGStylesFileManager::styleDocumentForStyle(style);
    if (!document)
        return false;
    document->rootElement()->setAttributeWithStringValue(QStringLiteral("Name"), name);
    return saveStyleDocument(document.get());
}

// The steps do not depend on each other's success: a style file that cannot be removed does not
// keep the thumbnail or the references. An identifier that gives no path skips both the file and
// the references.
void StylesImportExportManager::deleteStyle(const TGStyle *style)
{
    if (!style)
        return;
    const QString path = TGStylesFileManager::pathForFileName(style->identifier());
    if (!path.isNull())
        QFile::remove(path);
    const QString thumbnail = styleThumbnailPathForStyle(style);
    // QFile::remove() also answers false for a file that does not exist, so a style whose
    // thumbnail was never saved logs this message too.
    if (thumbnail.isNull() || !QFile::remove(thumbnail))
        qCWarning(lcDraftboard, "Failed to delete thumbnail for style \"%s\" with ID: \"%s\".",
            qUtf8Printable(style->title()), qUtf8Printable(style->identifier()));
    if (!path.isNull())
        removeAllMediaReferencesOfID(style->identifier());
}

QString StylesImportExportManager::stylesThumbnailDirectory()
{
    // Made with the user's umask, never world-writable.
    const QString path = QDir(TGStylesFileManager::stylesDirectory()).filePath(QStringLiteral("Thumbnails"));
    // mkpath() succeeds when the folder is already there, so this can run at every path lookup,
    // and saveThumbnailForStyle() needs no folder step of its own.
    QDir().mkpath(path);
    return path;
}

QString StylesImportExportManager::styleThumbnailPathForStyle(const TGStyle *style)
{
    if (!style)
        return QString();
    return TGLibraryFolder::safePathForName(
        stylesThumbnailDirectory(), style->identifier(), ThumbnailExtension, QStringLiteral("style thumbnail"));
}

QImage StylesImportExportManager::newStyleThumbnailImageForStyle(const TGStyle *style)
{
    const QString path = styleThumbnailPathForStyle(style);
    const QFileInfo info(path);
    // The limit is 16777216 bytes, and a file of exactly that size is still read. A null image
    // stands for every failure, including a damaged file that the reader cannot decode, so a
    // refresh treats such a thumbnail as missing and renders it again.
    if (path.isNull() || !info.isFile() || info.size() > MaximumThumbnailFileSize)
        return QImage();
    QImageReader reader(path);
    return reader.read();
}

QImage StylesImportExportManager::styleThumbnailImageForStyle(const TGStyle *style)
{
    return newStyleThumbnailImageForStyle(style);
}

void StylesImportExportManager::createThumbnailImagesForStyles(const QList<std::shared_ptr<TGStyle>> &styles)
{
    TGSlideLayersDataSource look;
    for (const std::shared_ptr<TGStyle> &style : styles) {
        if (!style)
            continue;
        // The order matters: the style is put on the look, the look is drawn into the style's own
        // thumbnail, and the save then reads that image from the style. If the save fails, the
        // style still keeps its image in memory.
        style->applyStyleToDataSource(&look);
        style->updateThumbnailImageWithDataSourceDrawOnlyBackground(&look, false);
        saveThumbnailForStyle(style.get());
    }
}

void StylesImportExportManager::createThumbnailImageForStyle(const std::shared_ptr<TGStyle> &style)
{
    createThumbnailImagesForStyles({ style });
}

bool StylesImportExportManager::saveThumbnailForStyle(const TGStyle *style)
{
    const QString path = styleThumbnailPathForStyle(style);
    // A null style yields a null path, so the first test also keeps the second from using a null
    // pointer.
    if (path.isNull() || style->thumbnailImage().isNull())
        return false;
    const QByteArray jpeg = Toolbelt::JPEGDataWithCompressionFactor(style->thumbnailImage(), 0.5);
    // QSaveFile replaces the target only at commit(), so a failed or short write leaves an earlier
    // thumbnail intact.
    QSaveFile file(path);
    if (jpeg.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size() || !file.commit()) {
        qCWarning(lcDraftboard).noquote() << QStringLiteral("The style thumbnail \"%1\" could not be saved").arg(path);
        return false;
    }
    return true;
}

void StylesImportExportManager::applyThumbnailImagesToStyles(const QList<std::shared_ptr<TGStyle>> &styles)
{
    TGProgressDialog &dialog = TGProgressDialog::sharedInstance();
    // The dialog is only set up here and not opened; applyThumbnailImagesToNextGroupOfStyles()
    // opens it when a group has something to render.
    dialog.setMaximum(styles.size());
    dialog.setValue(0);
    dialog.setIndeterminate(false);
    dialog.startAnimation();
    dialog.setMessage(QStringLiteral("Updating Style Previews..."));
    sharedInstance().applyThumbnailImagesToStylesOnWorkerThread(styles);
}

void StylesImportExportManager::applyThumbnailImageToStyle(const std::shared_ptr<TGStyle> &style)
{
    applyThumbnailImagesToStyles({ style });
}

void StylesImportExportManager::applyThumbnailImagesToStylesOnWorkerThread(
    const QList<std::shared_ptr<TGStyle>> &styles)
{
    // Every read, render and save belongs on the main thread, so the groups are chained there,
    // one per turn of the event loop: the editor stays responsive, and nothing waits at quit.
    auto groups = std::make_shared<QList<QList<std::shared_ptr<TGStyle>>>>();
    // With 45 styles the steps start at 0, 20 and 40 and give groups of 20, 20 and 5, because
    // mid() stops at the end of the list. The groups hold shared pointers, so the styles outlive a
    // model that is refilled during the refresh.
    for (qsizetype first = 0; first < styles.size(); first += ThumbnailGroupSize)
        groups->append(styles.mid(first, ThumbnailGroupSize));
    ++m_refreshesInProgress;
    // Even an empty list goes through the timer: group 0 is then already past the end, and the
    // refresh finishes as usual. Listeners thus get thumbnailRefreshFinished() in every case, and
    // not before this call has returned.
    QTimer::singleShot(0, this, [this, groups] { runThumbnailGroup(groups, 0); });
}

void StylesImportExportManager::runThumbnailGroup(
    const std::shared_ptr<const QList<QList<std::shared_ptr<TGStyle>>>> &groups, int group)
{
    if (group >= groups->size()) {
        QTimer::singleShot(0, this, [this] {
            // Lowered before the finish, so a slot connected to thumbnailRefreshFinished() no
            // longer counts this refresh and reads 0 when no other is running.
            --m_refreshesInProgress;
            finishImportIfInProgress();
        });
        return;
    }
    applyThumbnailImagesToNextGroupOfStyles(groups->at(group));
    QTimer::singleShot(0, this, [this, groups, group] { runThumbnailGroup(groups, group + 1); });
}

void StylesImportExportManager::applyThumbnailImagesToNextGroupOfStyles(const QList<std::shared_ptr<TGStyle>> &group)
{
    QList<std::shared_ptr<TGStyle>> missing;
    for (const std::shared_ptr<TGStyle> &style : group) {
        const QImage image = newStyleThumbnailImageForStyle(style.get());
        // A null style gives a null image and lands in the missing list, where
        // createThumbnailImagesForStyles() skips it; the other branch can therefore use the
        // pointer without a test.
        if (image.isNull())
            missing.append(style);
        else
            style->setThumbnailImage(image);
    }
    if (missing.isEmpty())
        return;
    TGProgressDialog &dialog = TGProgressDialog::sharedInstance();
    // A dialog that is already open, such as that of an import, is used further under its own
    // title.
    if (!dialog.isOpen())
        dialog.openWithTitle(ThumbnailDialogTitle);
    dialog.incrementBy(group.size());
    dialog.displayBar();
    createThumbnailImagesForStyles(missing);
}

void StylesImportExportManager::finishImportIfInProgress()
{
    // The test keeps the end of a refresh from creating the style editor just to tell it that an
    // import is over.
    if (StyleController::hasSharedInstance())
        StyleController::sharedInstance().filesController().finishImport();
    TGProgressDialog &dialog = TGProgressDialog::sharedInstance();
    // A dialog opened under another title is left to the code that opened it.
    if (dialog.title() == ThumbnailDialogTitle)
        dialog.closeDialog();
    Q_EMIT thumbnailRefreshFinished();
}

bool StylesImportExportManager::importStylePackagesAtPaths(const QStringList &paths)
{
    if (paths.isEmpty())
        return true;
    // The flag is still set when this method returns. The same controller hears of the end from
    // finishImportIfInProgress(), after a thumbnail refresh. An empty list returns above without
    // setting it.
    StyleController::sharedInstance().filesController().setImportIsInProgress(true);
    bool complete = true;
    for (const QString &path : paths) {
        // Paths with another extension are passed over and do not affect the result. A package
        // that fails makes the result false, but the ones after it are still imported.
        if (Toolbelt::hasExtension(path, PackageExtension) && !importStylePackageAtPath(path))
            complete = false;
    }
    return complete;
}

bool StylesImportExportManager::importStylePackageAtPath(const QString &path)
{
    TGProgressDialog &dialog = TGProgressDialog::sharedInstance();
    dialog.setValue(0);
    dialog.startAnimation();
    dialog.setIndeterminate(true);
    dialog.openWithTitle(QStringLiteral("Importing style package \"%1\".").arg(baseName(path)));

    const QString workFolder = QDir(TGStylesFileManager::stylesDirectory()).filePath(ImportFolderName);
    // Clears what an interrupted import may have left; otherwise its style files would be
    // installed along with those of this package.
    QDir(workFolder).removeRecursively();
    dialog.setMessage(QStringLiteral("Decompressing..."));
    QString error;
    // Names written with backslashes (packages made on Windows) come out as folders, after the
    // same checks as every other entry.
    if (!TGFileManager::unzipFileAtPathToDirectory(path, workFolder, &error)) {
        qCWarning(lcDraftboard).noquote()
            << QStringLiteral("The style package \"%1\" could not be opened: %2").arg(path, error);
        QDir(workFolder).removeRecursively();
        return false;
    }

    const QDir work(workFolder);
    // Categories are optional: without a readable file the styles are still imported, and the
    // result does not change.
    if (const auto categories = CategoryController::categoriesDocumentAtPath(work.filePath(CategoriesFileName))) {
        dialog.setMessage(QStringLiteral("Merging style categories..."));
        styleBrowserCategories()->mergeCategories(categories->rootElement());
    }

    const QStringList styleFiles
        = Toolbelt::pathsWithExtensionInDirectory(StyleExtension, work.filePath(StylesFolderName));
    dialog.setIndeterminate(false);
    dialog.setMaximum(styleFiles.size());
    dialog.setMessage(QStringLiteral("Importing style files..."));
    bool complete = true;
    const QString mediaDirectory = work.filePath(MediaFolderName);
    for (const QString &styleFile : styleFiles) {
        dialog.incrementBy(1);
        dialog.displayBar();
        // One refused style makes the result false but does not stop the rest, and nothing
        // installed before it is undone.
        if (!installPackagedStyle(styleFile, mediaDirectory))
            complete = false;
    }
    QDir(workFolder).removeRecursively();
    return complete;
}

bool StylesImportExportManager::exportStylesToPath(const QList<std::shared_ptr<TGStyle>> &styles, const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString staging = QDir(TGStylesFileManager::stylesDirectory()).filePath(ExportFolderName);
    QDir(staging).removeRecursively();
    QString packageName = baseName(path);
    // Only the staging folder takes the replacement name; the archive is still written to the path
    // the caller gave.
    if (!Toolbelt::isSafeFileNameComponent(packageName))
        packageName = QStringLiteral("Package");
    const QDir package(QDir(staging).filePath(packageName));
    QDir().mkpath(package.filePath(StylesFolderName));
    QDir().mkpath(package.filePath(MediaFolderName));

    const auto categories = styleBrowserCategories()->categoriesDocument();
    CategoryController::saveCategoriesDocumentAtPath(categories.get(), package.filePath(CategoriesFileName));

    for (const std::shared_ptr<TGStyle> &style : styles) {
        if (!style)
            continue;
        const QString source = TGStylesFileManager::pathForFileName(style->identifier());
        const QString destination = source.isNull()
            ? QString()
            : QDir(package.filePath(StylesFolderName)).filePath(QFileInfo(source).fileName());
        // QFile::copy() refuses to overwrite, so without the exists test a style listed twice
        // would be logged as a failure the second time. A style that cannot be copied is only
        // logged: the return value depends on the zip step alone.
        if (source.isNull() || (!QFileInfo::exists(destination) && !QFile::copy(source, destination)))
            qCWarning(lcDraftboard, "Failed to copy style \"%s\".", qUtf8Printable(style->title()));
        // The media come from the references counted under the style's ID and not from its
        // document, so a file that was never counted for the style is left out of the package.
        TGMediaManager::copyLocalMediaPathsToMediaDirectoryAtPath(
            TGMediaManager::localMediaFilesForActivityIDAppendedToLocalMediaPath(style->identifier(), true),
            package.filePath(MediaFolderName));
    }

    QString error;
    const bool written = TGFileManager::zipDirectoryAtPathToFile(package.path(), path, &error);
    if (!written)
        qCWarning(lcDraftboard).noquote()
            << QStringLiteral("The style package \"%1\" could not be written: %2").arg(path, error);
    QDir(staging).removeRecursively();
    return written;
}

bool StylesImportExportManager::importDefaultStylePackageIfNeededFromDirectory(const QString &directory)
{
    if (directory.isEmpty())
        return false;
    const QString source = QFileInfo(directory).fileName().compare(StylesFolderName, Qt::CaseInsensitive) == 0
        ? directory
        : TGLibraryFolder::firstDirectoryNamedFoundAtPath(StylesFolderName, directory);
    if (source.isEmpty() || !QFileInfo(source).isDir())
        return false;
    const QString library = TGStylesFileManager::stylesDirectory();
    // Equal versions return as well: 7 over an installed 7 does nothing, while 8 over 7 installs.
    if (TGLibraryFolder::unsignedVersionNumberInDirectory(source)
        <= TGLibraryFolder::unsignedVersionNumberInDirectory(library))
        return false;

    importStylePackagesAtPaths(Toolbelt::pathsWithExtensionInDirectory(PackageExtension, source));
    QString error;
    // Comes after the packages, so an interrupted run leaves the old number and a later call tries
    // again. Repeating is harmless to installed styles whose packaged file carries an ID, since
    // installPackagedStyle() does not replace those.
    if (!TGLibraryFolder::installVersionFileFromDirectory(source, library, &error))
        qCWarning(lcDraftboard).noquote() << "Failed to copy version number file to styles directory:" << error;
    // Must follow the import, since the new style files have to be in place before the list is
    // read again.
    StyleController::sharedInstance().layoutController().refreshStyles();
    return true;
}
