// Drops onto the content view: media thumbnails, templates, styles, files, picture data and
// colours, and the online fetches they may start.

#include "Draftboard/canvas/CanvasDrops.h"

#include "Draftboard/TGDraftboardLog.h"
#include "Draftboard/document/SlideController.h"
#include "Draftboard/insert/CanvasInsertion.h"
#include "Draftboard/styles/StyleController.h"
#include "Draftboard/styles/StyleLayoutController.h"
#include "Draftboard/styles/TemplateLayoutController.h"
#include "Medialib/TGMediaManager.h"
#include "Quizbase/TGActivity.h"
#include "Slidework/media/TGDynamicFlashObject.h"
#include "Slidework/media/TGMovie.h"
#include "Slidework/objects/TGImage.h"
#include "Slidework/objects/TGTemplateObject.h"
#include "Slidework/slide/TGSlide.h"
#include "Slidework/styles/TGStyle.h"
#include "Slidework/styles/TGTemplate.h"
#include "Toolbelt/TGSafeName.h"
#include "Toolbelt/TGUtilities.h"

#include <QBuffer>
#include <QColor>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QTemporaryDir>

namespace CanvasDrops {

namespace {

// Empty until setMediaItemsLookup() is called; until then a drop of media thumbnails finds no
// items. As a local static it is built on first use and shared by every editor.
MediaItemsLookup &mediaItemsLookup()
{
    static MediaItemsLookup lookup;
    return lookup;
}

ColorTargetLookup &colorTargetLookup()
{
    static ColorTargetLookup lookup;
    return lookup;
}

DownloadLimits &limits()
{
    static DownloadLimits downloadLimits;
    return downloadLimits;
}

QList<QSslCertificate> &additionalCACertificates()
{
    static QList<QSslCertificate> certificates;
    return certificates;
}

// Raised when a request starts and lowered in its finished handler. It is a plain int without a
// lock, so fetches must be started on the thread that receives the replies.
int &fetchCount()
{
    static int count = 0;
    return count;
}

QNetworkAccessManager &network()
{
    // Qt runs HTTP in a thread of its own: the UI thread only hears the finished reply.
    static QPointer<QNetworkAccessManager> manager;
    // The manager is a child of the application object and is destroyed with it. The QPointer then
    // turns null, so a later application object gets a new manager instead of a dangling pointer.
    if (!manager)
        manager = new QNetworkAccessManager(QCoreApplication::instance());
    return *manager;
}

} // namespace

void setMediaItemsLookup(MediaItemsLookup lookup)
{
    mediaItemsLookup() = std::move(lookup);
}

// Indexes 0 and 2 with source "local" give {"indexes":[0,2],"source":"local"}, the form that
// mediaThumbnailsForData() reads back.
QByteArray mediaThumbnailData(const QList<int> &indexes, const QString &source)
{
    QJsonArray list;
    for (const int index : indexes)
        list.append(index);
    return QJsonDocument(QJsonObject { { QStringLiteral("indexes"), list }, { QStringLiteral("source"), source } })
        .toJson(QJsonDocument::Compact);
}

// All or nothing: one bad index rejects the whole list, so a drop is not carried out for part of
// its thumbnails. An empty index array is accepted and gives no items.
std::optional<MediaThumbnails> mediaThumbnailsForData(const QByteArray &data)
{
    const QJsonDocument document = QJsonDocument::fromJson(data);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue indexes = object.value(QStringLiteral("indexes"));
    if (!indexes.isArray())
        return std::nullopt;
    MediaThumbnails thumbnails;
    for (const QJsonValue &index : indexes.toArray()) {
        // toInt(-1) returns -1 for a number that is not whole, so 2.5 fails the same test as -3.
        // The string "2" already fails isDouble().
        if (!index.isDouble() || index.toInt(-1) < 0)
            return std::nullopt;
        thumbnails.indexes.append(index.toInt());
    }
    // Any source other than "local", including a missing one, counts as online, which leads to the
    // stricter path through a download.
    thumbnails.local = object.value(QStringLiteral("source")).toString() == QStringLiteral("local");
    return thumbnails;
}

void setColorTargetLookup(ColorTargetLookup lookup)
{
    colorTargetLookup() = std::move(lookup);
}

// Without a lookup a dropped colour goes to the line. The lookup is called anew for each drop, so
// it can follow the current choice in the interface.
SlideEditor::ColorTarget colorTarget()
{
    return colorTargetLookup() ? colorTargetLookup()() : SlideEditor::ColorTarget::LineColor;
}

// Web addresses are left out. If nothing local remains the list is empty, and the drop goes on to
// look for picture data.
QStringList localFilePathsForMimeData(const QMimeData *mimeData)
{
    QStringList paths;
    if (!mimeData || !mimeData->hasUrls())
        return paths;
    for (const QUrl &url : mimeData->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

// Tries PNG, JPEG, GIF and TIFF in that order and takes the first that decodes, so data offering
// both PNG and JPEG is stored as PNG. A format that is present but does not decode falls through
// to the next. Last comes the toolkit's own image form, which has no file bytes and is encoded as
// PNG.
std::optional<DroppedImage> imageForMimeData(const QMimeData *mimeData)
{
    if (!mimeData)
        return std::nullopt;
    // A picture's own bytes keep their format, and the extension says what it is.
    const QList<QPair<QString, QString>> kinds {
        { QStringLiteral("image/png"), QStringLiteral("png") },
        { QStringLiteral("image/jpeg"), QStringLiteral("jpg") },
        { QStringLiteral("image/gif"), QStringLiteral("gif") },
        { QStringLiteral("image/tiff"), QStringLiteral("tiff") },
    };
    for (const auto &[format, extension] : kinds) {
        if (!mimeData->hasFormat(format))
            continue;
        const QByteArray data = mimeData->data(format);
        // The decoded image is just a test and is thrown away; the original bytes are returned, so
        // nothing is lost by encoding them again.
        if (!QImage::fromData(data).isNull())
            return DroppedImage { data, extension };
    }
    if (!mimeData->hasImage())
        return std::nullopt;
    const QImage image = qvariant_cast<QImage>(mimeData->imageData());
    if (image.isNull())
        return std::nullopt;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return std::nullopt;
    return DroppedImage { png, QStringLiteral("png") };
}

// The list comes from the image plugins Qt finds at run time, so it can differ between
// installations.
QStringList imageFileTypes()
{
    QStringList types;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        types.append(QString::fromLatin1(format).toLower());
    return types;
}

// Judges by the last extension alone, whatever its case: "photo.JPG" counts as an image,
// "photo.jpg.mov" does not. The file is not opened, so callers must still expect loading to fail.
bool isImageFile(const QString &fileName)
{
    return imageFileTypes().contains(QFileInfo(fileName).suffix().toLower());
}

void setDownloadLimits(const DownloadLimits &downloadLimits)
{
    limits() = downloadLimits;
}

DownloadLimits downloadLimits()
{
    return limits();
}

void setAdditionalCACertificates(const QList<QSslCertificate> &certificates)
{
    additionalCACertificates() = certificates;
}

int fetchesInProgress()
{
    return fetchCount();
}

bool isAcceptableOnlineMediaURL(const QUrl &url)
{
    // Addresses come from the online library's listing: only HTTPS, so what arrives is from the
    // host it claims to be from.
    return url.isValid() && url.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0
        && !url.host().isEmpty();
}

// Hands the body to done, or a null array for a refusal, a network error, an oversized body or an
// empty one. On a refusal done runs before this function returns; otherwise it runs later from the
// event loop, so callers must not rely on either order.
void fetchOnlineMedia(const QUrl &url, std::function<void(const QByteArray &data)> done)
{
    if (!isAcceptableOnlineMediaURL(url)) {
        qCWarning(lcDraftboard) << "Refused to fetch online media from" << url.toDisplayString(QUrl::RemoveUserInfo);
        done(QByteArray());
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(limits().timeoutMilliseconds);
    // This policy does not follow a redirect from HTTPS to HTTP. As the first address must be
    // HTTPS, each further hop is too.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // The extra certificates join the default ones for this request instead of replacing them.
    if (!additionalCACertificates().isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(additionalCACertificates());
        request.setSslConfiguration(tls);
    }
    QNetworkReply *reply = network().get(request);
    ++fetchCount();
    // Copied so that the progress check keeps the limit in force when the fetch began, even if
    // setDownloadLimits() is called meanwhile.
    const qint64 maximumBytes = limits().maximumBytes;
    // Shared by the two handlers below: the progress handler sets it, and the finished handler
    // uses it to tell an oversized body from other failures. It lives as long as either handler
    // does.
    auto tooLarge = std::make_shared<bool>(false);
    QObject::connect(
        reply, &QNetworkReply::downloadProgress, reply, [reply, maximumBytes, tooLarge](qint64 received, qint64 total) {
            // The total is -1 while the length is unknown, so the received count decides then.
            // With a limit of 1000, an announced total of 5000 stops at the first progress report,
            // and an unannounced body stops once more than 1000 bytes have come in.
            if (received > maximumBytes || total > maximumBytes) {
                *tooLarge = true;
                // Aborting makes the reply emit finished, so the count, the clean-up and the call
                // to done stay in one handler.
                reply->abort();
            }
        });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done = std::move(done), tooLarge, url] {
        --fetchCount();
        // The reply is still emitting its signal here, so it must not be deleted directly;
        // deleteLater() waits for the event loop.
        reply->deleteLater();
        QByteArray data;
        if (reply->error() == QNetworkReply::NoError && !*tooLarge)
            data = reply->readAll();
        else
            qCWarning(lcDraftboard) << "Online media could not be fetched from"
                                    << url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)
                                    << (*tooLarge ? QStringLiteral("(too large)") : reply->errorString());
        // A body larger than the limit that came without a length still stops here.
        if (data.size() > limits().maximumBytes)
            data.clear();
        // An empty body becomes a null array, so callers need to test just isNull().
        done(data.isEmpty() ? QByteArray() : data);
    });
}

} // namespace CanvasDrops

// The editor's drop.

namespace {

// The activity open in the controller wins over the slide's own ID, which serves when there is no
// controller or no activity.
QString clientActivityID(const TGSlide &slide)
{
    SlideController *controller = SlideController::existingInstance();
    const TGActivity *activity = controller ? controller->clientActivity() : nullptr;
    return activity ? activity->activityID() : slide.activityID();
}

// A picture of the media folder, named by its stored path.
std::unique_ptr<TGScreenObject> imageForStoredPath(const QString &storedPath)
{
    std::unique_ptr<TGImage> image = TGImage::imageElementForPath(storedPath);
    if (!image)
        return nullptr;
    image->setFileReference(storedPath);
    image->setPathExtension(QFileInfo(storedPath).suffix());
    return image;
}

// A file reference the movie object already has is kept, together with its extension; the stored
// path fills in when there is none. A null movie is passed on to the caller.
std::unique_ptr<TGScreenObject> movieForStoredPath(const QString &storedPath)
{
    std::unique_ptr<TGMovie> movie = TGMovie::movieForPath(storedPath);
    if (movie && movie->fileReference().isEmpty()) {
        movie->setFileReference(storedPath);
        movie->setPathExtension(QFileInfo(storedPath).suffix());
    }
    return movie;
}

// Uses the object's present size, so the frame must be set before this call. A 100 by 60 object
// dropped at (200, 150) gets its origin at (150, 120).
void placeObjectAtPoint(TGScreenObject &object, const QPointF &point)
{
    object.setOrigin(TGUtilities::originOfRectangleCenteredAroundPoint(object.frame(), point));
}

// Looks at the topmost object alone: a placeholder covered by another object is not found. 0 means
// that there is no placeholder, so it must not be in use as a real object ID.
quint64 placeholderAt(TGSlide &slide, const QPointF &point)
{
    TGScreenObject *target = slide.topmostObjectContainingPointSelectIfNeeded(point, false);
    return target && target->isGraphicTemplate() ? target->screenObjectID() : 0;
}

} // namespace

// Runs through the kinds of content in a fixed order. Media, template and style thumbnails are
// each looked at even if an earlier kind was handled; files and picture data are tried when none
// of those was. A colour is applied in addition to whatever came before. The result is true once
// one kind was handled, which includes a download that has merely started.
bool SlideEditor::acceptDropAtPointInView(const QMimeData *pasteboard, const QPointF &point, TGView *view)
{
    TGSlide *slide = clientSlide();
    if (!slide || !pasteboard)
        return false;
    // Both IDs are copied as strings now because a download can finish after another slide is
    // shown; the callback compares and uses these instead of holding the slide.
    const QString activityID = clientActivityID(*slide);
    const QString thumbnailID = slide->thumbnailID();
    QWidget *superview = view;
    bool handled = false;

    // Fills the placeholder under the point, or adds the object with its own entry.
    const auto placeMediaObject
        = [&](std::unique_ptr<TGScreenObject> object, const QString &actionName, MediaUse mediaUse) {
              object->setSuperview(superview);
              placeObjectAtPoint(*object, point);
              // The placeholder is looked for before the insertion: afterwards the new object
              // itself would lie topmost at the point. The object that fills a placeholder is
              // passed without a new ID; one is assigned below for the insertion.
              if (const quint64 placeholderID = placeholderAt(*slide, point))
                  return setGraphicTemplateForMediaObject(placeholderID, std::move(object), mediaUse);
              object->setScreenObjectID(slide->uniqueScreenObjectID());
              std::vector<std::unique_ptr<TGScreenObject>> objects;
              objects.push_back(std::move(object));
              return !insertScreenObjects(std::move(objects), actionName, mediaUse).isEmpty();
          };

    // 1. Thumbnails of the media browser.
    if (pasteboard->hasFormat(CanvasDrops::TGMediaThumbnailPboardType)) {
        // Malformed data or an unset lookup gives an empty item list. The drop then stays
        // unhandled, and the later kinds get their turn.
        const std::optional<CanvasDrops::MediaThumbnails> thumbnails
            = CanvasDrops::mediaThumbnailsForData(pasteboard->data(CanvasDrops::TGMediaThumbnailPboardType));
        const CanvasDrops::MediaItemsLookup &lookup = CanvasDrops::mediaItemsLookup();
        const QList<CanvasDrops::MediaItem> items
            = thumbnails && lookup ? lookup(thumbnails->local, thumbnails->indexes) : QList<CanvasDrops::MediaItem>();
        for (const CanvasDrops::MediaItem &item : items) {
            const QString extension = QFileInfo(item.fileName).suffix();
            if (thumbnails->local) {
                // The item's name is the media browser's: it becomes a path only when it is safe.
                if (!Toolbelt::isSafeFileNameComponent(item.fileName))
                    continue;
                // The library file is used where it lies, with no copy made. An item whose file
                // has gone is skipped, and the rest of the drop goes on.
                const QString path = TGMediaManager::localMediaPathForFileName(item.fileName);
                if (path.isNull() || !QFileInfo::exists(path))
                    continue;
                const bool isImage = CanvasDrops::isImageFile(item.fileName);
                std::unique_ptr<TGScreenObject> object = isImage ? imageForStoredPath(path) : movieForStoredPath(path);
                if (!object)
                    continue;
                object->setTitle(item.title);
                // The activity takes a use of the library's file like any other stored file.
                handled |= placeMediaObject(
                    std::move(object), isImage ? QStringLiteral("Image") : QStringLiteral("Movie"), MediaUse::Retain);
                continue;
            }
            // The extension becomes part of a temporary file's name further down, so it has to
            // pass the file-name check as well as the address check.
            if (!Toolbelt::isSafeFileNameComponent(extension)
                || !CanvasDrops::isAcceptableOnlineMediaURL(item.downloadURL)) {
                qCWarning(lcDraftboard) << "Skipped an online media item that is not offered over HTTPS.";
                continue;
            }
            // An online item arrives later: it is placed where it was dropped if its slide is
            // still the one shown.
            const bool isImage = CanvasDrops::isImageFile(item.fileName);
            // The callback outlives this function, so it captures copies. The view is held through
            // a QPointer, which turns null if the view is destroyed before the data arrives.
            CanvasDrops::fetchOnlineMedia(item.downloadURL,
                [this, item, extension, isImage, activityID, thumbnailID, point, superview = QPointer<QWidget>(view)](
                    const QByteArray &data) {
                    // The slide is fetched again because the pointer from the time of the drop may
                    // be stale. If another slide is shown by now, the data is dropped before
                    // anything is added to the media library.
                    TGSlide *shown = clientSlide();
                    if (data.isNull() || !shown || shown->thumbnailID() != thumbnailID)
                        return;
                    std::unique_ptr<TGScreenObject> object;
                    if (isImage) {
                        // Data that does not decode as an image is rejected before it is stored,
                        // so no unusable file is left in the library.
                        if (QImage::fromData(data).isNull())
                            return;
                        object = imageForStoredPath(
                            TGMediaManager::addImageWithDataPathExtensionForActivityID(data, extension, activityID));
                    } else {
                        // The movie import takes a file, not bytes, so the data passes through a
                        // temporary folder. The folder is deleted at the end of this block, so the
                        // import has to finish reading before then.
                        QTemporaryDir folder;
                        QFile file(folder.filePath(QStringLiteral("download.") + extension));
                        // The steps run from left to right: the file is opened only in a valid
                        // folder and written only once open. A short write, as on a full disk,
                        // counts as failure.
                        if (!folder.isValid() || !file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
                            return;
                        // Closing flushes the buffered bytes; otherwise the import could read an
                        // incomplete file.
                        file.close();
                        // The result is used as a file name and needs localMediaPathForFileName()
                        // to become a path, while the image call's result above is used as a path
                        // directly.
                        const QString stored = TGMediaManager::addMovieWithURLForActivityIDPathExtension(
                            QUrl::fromLocalFile(file.fileName()), activityID, extension);
                        if (!stored.isNull())
                            object = movieForStoredPath(TGMediaManager::localMediaPathForFileName(stored));
                    }
                    if (!object)
                        return;
                    object->setTitle(item.title);
                    object->setSuperview(superview);
                    placeObjectAtPoint(*object, point);
                    const QString actionName = isImage ? QStringLiteral("Image") : QStringLiteral("Movie");
                    // The placeholder is looked up on arrival, since the slide may have been
                    // edited during the download. AlreadyCounted is passed because the file was
                    // added for this activity just above, unlike the library files of the local
                    // case, which use Retain.
                    if (const quint64 placeholderID = placeholderAt(*shown, point))
                        setGraphicTemplateForMediaObject(placeholderID, std::move(object), MediaUse::AlreadyCounted);
                    else
                        insertScreenObject(std::move(object), actionName);
                    // The drop itself returned long ago, so its closing refresh and recording did
                    // not cover this object and are done again here.
                    updateThumbnailInFocus();
                    scheduleRecording(Recording::Always);
                });
            // Set when the download starts, before its outcome is known. This keeps the file and
            // picture step from also treating the same drop, even if the download fails later.
            handled = true;
        }
    }

    // 2. and 3. Thumbnails of the template and style browsers.
    if (pasteboard->hasFormat(CanvasDrops::TGTemplateThumbnailPboardType)) {
        const QString identifier = QString::fromUtf8(pasteboard->data(CanvasDrops::TGTemplateThumbnailPboardType));
        const TemplateLayoutController *templates = TemplateLayoutController::sharedInstance();
        // The shared pointer keeps the template alive while it is applied. A missing controller or
        // an unknown identifier leaves the drop unhandled.
        if (const std::shared_ptr<TGTemplate> dropped
            = templates ? templates->templateForIdentifier(identifier) : nullptr) {
            CanvasInsertion(*this).applyTemplate(*dropped);
            handled = true;
        }
    }
    if (pasteboard->hasFormat(CanvasDrops::TGStyleThumbnailPboardType)) {
        const QString identifier = QString::fromUtf8(pasteboard->data(CanvasDrops::TGStyleThumbnailPboardType));
        // An identifier the library does not know takes the slide's stored style again.
        applyStyle(StyleController::sharedInstance().layoutController().styleForIdentifier(identifier));
        updateThumbnailInFocus();
        handled = true;
    }

    // 4. Files, or else picture data.
    if (!handled) {
        const QStringList paths = CanvasDrops::localFilePathsForMimeData(pasteboard);
        if (!paths.isEmpty()) {
            // Movie extensions are compared exactly as written in the file name, whereas the image
            // test before them ignores case.
            const QStringList movieTypes = TGMediaManager::relayMovieFileTypes();
            std::vector<std::unique_ptr<TGScreenObject>> added;
            for (const QString &path : paths) {
                const QFileInfo file(path);
                std::unique_ptr<TGScreenObject> object;
                QString actionName;
                if (CanvasDrops::isImageFile(path)) {
                    const QString stored = TGMediaManager::addImageWithPathForActivityID(path, activityID);
                    if (!stored.isNull())
                        object = imageForStoredPath(stored);
                } else if (movieTypes.contains(file.suffix())) {
                    const QString stored = TGMediaManager::addMovieWithPathForActivityID(path, activityID);
                    if (!stored.isNull())
                        object = movieForStoredPath(TGMediaManager::localMediaPathForFileName(stored));
                    if (object)
                        object->setTitle(file.completeBaseName());
                }
                // A file the media library does not take is skipped.
                if (!object)
                    continue;
                object->setSuperview(superview);
                placeObjectAtPoint(*object, point);
                // Looked up again for each file, because an earlier file of the same drop may have
                // changed what lies at the point. The other files wait in a list, so they cannot
                // cover the placeholder during the loop.
                if (const quint64 placeholderID = placeholderAt(*slide, point)) {
                    // The operator |= makes the call even if handled is already true; with || the
                    // files after the first success would be skipped.
                    handled
                        |= setGraphicTemplateForMediaObject(placeholderID, std::move(object), MediaUse::AlreadyCounted);
                    continue;
                }
                object->setScreenObjectID(slide->uniqueScreenObjectID());
                added.push_back(std::move(object));
            }
            // These pointers are gathered before the list is moved away. Moving a unique_ptr
            // leaves the object at its address, so they still point to the same objects after the
            // insertion.
            QList<TGDynamicFlashObject *> dynamicObjects;
            for (const std::unique_ptr<TGScreenObject> &object : added) {
                if (auto *dynamic = dynamic_cast<TGDynamicFlashObject *>(object.get()))
                    dynamicObjects.append(dynamic);
            }
            if (!added.empty()) {
                // All files that filled no placeholder go in with one call, so they share a single
                // entry named "Media".
                insertScreenObjects(std::move(added), QStringLiteral("Media"), MediaUse::AlreadyCounted);
                handled = true;
            }
            // Animation starts after the insertion, when the objects are part of the slide.
            for (TGDynamicFlashObject *dynamic : dynamicObjects) {
                dynamic->setActive(true);
                dynamic->startAnimation();
            }
        } else if (const std::optional<CanvasDrops::DroppedImage> image = CanvasDrops::imageForMimeData(pasteboard)) {
            // Picture data has no file of its own, so it is stored under the activity first and
            // the object is built from the stored path. If storing fails, nothing is inserted.
            const QString stored = TGMediaManager::addImageWithDataPathExtensionForActivityID(
                image->data, image->pathExtension, activityID);
            if (std::unique_ptr<TGScreenObject> object = stored.isNull() ? nullptr : imageForStoredPath(stored)) {
                object->setSuperview(superview);
                placeObjectAtPoint(*object, point);
                // The insertion returns the new object's ID, and 0 counts as not added.
                handled |= insertScreenObject(std::move(object), QStringLiteral("Image")) != 0;
            }
        }
    }

    // 5. A colour: onto the object under the point, or the background.
    if (pasteboard->hasColor()) {
        const QColor color = qvariant_cast<QColor>(pasteboard->colorData());
        if (color.isValid()) {
            if (TGScreenObject *target = slide->topmostObjectContainingPointSelectIfNeeded(point, false)) {
                // The setter takes line and fill colour together, so the one that stays is read
                // from the object. With a black line and a white fill, dropping red passes black
                // and red when the target is the fill, and red and white otherwise.
                if (CanvasDrops::colorTarget() == ColorTarget::FillColor)
                    setColorFillColorForScreenObject(target->color(), color, target);
                else
                    setColorFillColorForScreenObject(color, target->fillColor(), target);
            } else {
                setBackgroundColor(color);
            }
            handled = true;
        }
    }

    // Returning here leaves the slide unmarked and unrecorded when nothing in the drop was usable.
    if (!handled)
        return false;
    if (SlideController *controller = SlideController::existingInstance()) {
        // Marking, recording and redrawing need a controller; the thumbnail is refreshed with or
        // without one. This also runs when a download has just started and nothing has been placed
        // yet.
        controller->setSlideHasBeenModified(true);
        scheduleRecording(Recording::Always);
        controller->updateContentView();
    }
    updateThumbnailInFocus();
    return true;
}
