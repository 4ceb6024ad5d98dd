/*
 * Turns a media file's reference and extension into a file name, a path in the media folder and a
 * URL, each built on the one before: fileURL() asks filePath(), which asks fileName(). Null is
 * passed along the whole way, so an object without a reference ends in an empty QUrl. The static
 * checks at the end serve derived classes that read names from documents or want live views.
 */
#include "Slidework/media/TGMedia.h"

#include "Medialib/TGMediaManager.h"
#include "Slidework/TGSlideworkLog.h"
#include "Toolbelt/TGSafeName.h"

#include <QApplication>
#include <QThread>

TGMedia::TGMedia() = default;

TGMedia::~TGMedia() = default;

QStringList TGMedia::mediaFileNames() const
{
    return {};
}

void TGMedia::setFileReference(const QString &fileReference)
{
    if (fileReference.isNull()) {
        m_fileReference = QString();
        return;
    }
    // Without a slash lastIndexOf gives -1, and the +1 makes mid() start at 0, so "media/ab12.mov"
    // and "ab12.mov" both become "ab12".
    QString name = fileReference.mid(fileReference.lastIndexOf(QLatin1Char('/')) + 1);
    // A leading dot starts a name, not an extension.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        name.truncate(dot);
    m_fileReference = name;
}

QString TGMedia::fileName() const
{
    if (m_fileReference.isNull())
        return QString();
    if (m_pathExtension.isEmpty())
        return m_fileReference;
    return m_fileReference + QLatin1Char('.') + m_pathExtension;
}

QString TGMedia::filePath() const
{
    const QString name = fileName();
    if (name.trimmed().isEmpty())
        return QString();
    return TGMediaManager::localMediaPathForFileName(name);
}

QUrl TGMedia::fileURL() const
{
    const QString path = filePath();
    return path.isNull() ? QUrl() : QUrl::fromLocalFile(path);
}

bool TGMedia::isAcceptableDocumentReference(const QString &reference)
{
    if (reference.trimmed().isEmpty() || Toolbelt::isSafeFileNameComponent(reference))
        return true;
    qCWarning(lcSlidework).noquote()
        << QStringLiteral("Refused the media reference \"%1\": not a file name of the media library").arg(reference);
    return false;
}

bool TGMedia::isAcceptableDocumentPathExtension(const QString &pathExtension)
{
    if (pathExtension.isEmpty() || Toolbelt::isSafeFileNameComponent(pathExtension))
        return true;
    qCWarning(lcSlidework).noquote() << QStringLiteral("Refused the media file extension \"%1\"").arg(pathExtension);
    return false;
}

bool TGMedia::canCreateWidgets()
{
    // The cast gives null without an application or with one that has no widgets, so the thread is
    // compared only for a widget application.
    const auto *application = qobject_cast<QApplication *>(QCoreApplication::instance());
    return application && QThread::currentThread() == application->thread();
}
