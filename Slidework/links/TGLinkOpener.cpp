/*
 * Decides whether an address found in a document may go to the desktop, and sends it there.
 * Opening runs the check first, logs a refusal with the reason the check filled in, and otherwise
 * calls a replacement function, if one is set, or QDesktopServices. Web and mail addresses are
 * judged from the URL alone, while a local file is looked up on disk and judged by its resolved
 * path.
 */
#include "Slidework/links/TGLinkOpener.h"

#include "Medialib/TGMediaManager.h"
#include "Slidework/TGSlideworkLog.h"
#include "Toolbelt/TGFoundationExtensions.h"
#include "Toolbelt/TGSafeName.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace {

// One slot for the whole process, built on first use. It is returned by reference so that
// setURLOpener() can assign to it.
TGLinkOpener::URLOpener &urlOpener()
{
    static TGLinkOpener::URLOpener opener;
    return opener;
}

bool refuse(QString *reason, const QString &why)
{
    if (reason)
        *reason = why;
    return false;
}

bool isLinkableFileType(const QString &extension)
{
    return Toolbelt::documentFileTypes().contains(extension, Qt::CaseInsensitive)
        || TGMediaManager::mediaFileTypes().contains(extension, Qt::CaseInsensitive);
}

} // namespace

bool TGLinkOpener::isOpenableLinkURL(const QUrl &url, QString *reason)
{
    if (!url.isValid() || url.isEmpty())
        return refuse(reason, QStringLiteral("not a valid address"));
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        if (url.host().isEmpty())
            return refuse(reason, QStringLiteral("a web address without a host"));
        return true;
    }
    if (scheme == QLatin1String("mailto")) {
        if (url.path().trimmed().isEmpty())
            return refuse(reason, QStringLiteral("a mail address without a recipient"));
        return true;
    }
    if (scheme != QLatin1String("file"))
        return refuse(reason, QStringLiteral("the scheme \"%1\" is not opened from documents").arg(url.scheme()));
    if (!url.host().isEmpty())
        return refuse(reason, QStringLiteral("a file on another host"));

    // A file: only one the media library holds, judged by where it really is.
    const QFileInfo file(url.toLocalFile());
    // Resolves symbolic links and ".." and is empty when nothing exists there. A link in the media
    // folder that points to /usr/bin/tool is thus judged as /usr/bin/tool and fails the folder
    // test below.
    const QString canonicalFile = file.canonicalFilePath();
    if (canonicalFile.isEmpty())
        return refuse(reason, QStringLiteral("the file does not exist"));
    const QFileInfo resolved(canonicalFile);
    if (!resolved.isFile())
        return refuse(reason, QStringLiteral("not a regular file"));
    // Made canonical as well, or a media folder reached through a symbolic link would not match
    // its own files. The comparison is for equality, so a file in a subfolder is refused.
    const QString mediaDirectory = QDir(TGMediaManager::localMediaDirectory()).canonicalPath();
    if (mediaDirectory.isEmpty() || resolved.absolutePath() != mediaDirectory)
        return refuse(reason, QStringLiteral("the file is not in the media library"));
    if (!Toolbelt::isSafeFileNameComponent(resolved.fileName()))
        return refuse(reason, QStringLiteral("the file is not a media file"));
    if (!isLinkableFileType(resolved.suffix()))
        return refuse(reason, QStringLiteral("the file is not a document or media file"));
    return true;
}

bool TGLinkOpener::openLinkURL(const QUrl &url)
{
    QString reason;
    if (!isOpenableLinkURL(url, &reason)) {
        qCWarning(lcSlidework).noquote()
            << QStringLiteral("Refused to open link %1: %2").arg(loggableURLString(url), reason);
        return false;
    }
    // The condition tests whether the slot holds a function; an empty one falls through to the
    // desktop.
    if (const URLOpener &opener = urlOpener())
        return opener(url);
    return QDesktopServices::openUrl(url);
}

QString TGLinkOpener::loggableURLString(const QUrl &url)
{
    return url.toString(QUrl::RemovePassword);
}

void TGLinkOpener::setURLOpener(const URLOpener &opener)
{
    urlOpener() = opener;
}
