#pragma once

#include "Draftboard/canvas/SlideEditor.h"

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class QMimeData;

// What the content view takes when something is dropped on it, and the steps of a drop that
// do not need the editor: the browsers' drag types, reading their data, and fetching online media.
namespace CanvasDrops {

inline const QString TGMediaThumbnailPboardType = QStringLiteral("TGMediaThumbnailPboardType");
inline const QString TGTemplateThumbnailPboardType = QStringLiteral("TGTemplateThumbnailPboardType");
inline const QString TGStyleThumbnailPboardType = QStringLiteral("TGStyleThumbnailPboardType");

// One item of the media browser. Local items name a file of the media folder; online items are
// fetched from their download address.
struct MediaItem
{
    QString fileName;
    QUrl downloadURL;
    QString mediaMD5;
    QString title;
};
// The media browser answers its items by library (local or online) and index; until it is set
// (and for indexes it does not know) there are none.
using MediaItemsLookup = std::function<QList<MediaItem>(bool local, const QList<int> &indexes)>;
void setMediaItemsLookup(MediaItemsLookup lookup);

// The media browser's drag data: a JSON object with "indexes" (a list of numbers) and "source"
// ("local" for the local library, anything else for the online one).
QByteArray mediaThumbnailData(const QList<int> &indexes, const QString &source);
struct MediaThumbnails
{
    QList<int> indexes;
    bool local = true;
};
std::optional<MediaThumbnails> mediaThumbnailsForData(const QByteArray &data);

// Which colour of the object under the point a dropped colour sets; the colour panel answers it,
// and until it is set the line colour is the target.
using ColorTargetLookup = std::function<SlideEditor::ColorTarget()>;
void setColorTargetLookup(ColorTargetLookup lookup);
SlideEditor::ColorTarget colorTarget();

// The local files of a URI list, in order (other addresses are left out).
QStringList localFilePathsForMimeData(const QMimeData *mimeData);
// Picture data offered by the drag, as bytes that decode to a picture and the extension they are
// stored under: PNG, JPEG, GIF and TIFF keep their own bytes and extension ("tiff" for TIFF);
// any other picture Qt can read is written as PNG.
struct DroppedImage
{
    QByteArray data;
    QString pathExtension;
};
std::optional<DroppedImage> imageForMimeData(const QMimeData *mimeData);
// Extensions of the picture files a drop takes (lower case).
QStringList imageFileTypes();
bool isImageFile(const QString &fileName);

// Online media are fetched over HTTPS only, with a time-out and a size limit, and the network
// work is done off the UI thread; the answer comes back on the main thread: the bytes, or null
// when the address was refused or the fetch failed, timed out or grew past the limit.
struct DownloadLimits
{
    int timeoutMilliseconds = 30000;
    qint64 maximumBytes = 200 * 1024 * 1024;
};
void setDownloadLimits(const DownloadLimits &limits);
DownloadLimits downloadLimits();
// Tests trust their loopback server's certificate this way; nothing else calls it.
void setAdditionalCACertificates(const QList<QSslCertificate> &certificates);
bool isAcceptableOnlineMediaURL(const QUrl &url); // https with a host
void fetchOnlineMedia(const QUrl &url, std::function<void(const QByteArray &data)> done);
// Fetches still under way (tests wait for them).
int fetchesInProgress();

} // namespace CanvasDrops
