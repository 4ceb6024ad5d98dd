/*
 * Finds symbols by listing the PNG files of one directory and turns their names into paths,
 * indexes and images. Every query lists the directory again, so added or removed files show up at
 * once, but an index holds only as long as the directory is unchanged. Names, paths and images all
 * come from the same sorted list, which is what lets one index serve for all three.
 */
#include "Slidework/objects/TGSymbolManager.h"

#include "Toolbelt/TGFileManager.h"
#include "Toolbelt/TGImageExtensions.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The library files in their order: by name without regard to case, then with it.
QStringList libraryFileNames()
{
    const QDir directory(TGSymbolManager::symbolsDirectory());
    // Without the directory the library is simply empty, and lookups by name or index find
    // nothing.
    if (!directory.exists())
        return {};
    QStringList fileNames;
    const QStringList entries = directory.entryList(QDir::Files | QDir::Readable, QDir::NoSort);
    for (const QString &entry : entries) {
        if (QFileInfo(entry).suffix().compare(QStringLiteral("png"), Qt::CaseInsensitive) == 0)
            fileNames.append(entry);
    }
    std::sort(fileNames.begin(), fileNames.end(), [](const QString &left, const QString &right) {
        // "Arrow.png" and "arrow.png" are equal when case is ignored, so the second comparison
        // puts the capital first. Without this tie-break their order could vary, as std::sort does
        // not keep equal entries in place.
        const int folded = left.compare(right, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : left < right;
    });
    return fileNames;
}

QString symbolNameForFileName(const QString &fileName)
{
    // Only the last suffix is cut: "arrow.v2.png" gives "arrow.v2", where baseName() would give
    // "arrow".
    return QFileInfo(fileName).completeBaseName();
}

} // namespace

TGSymbolManager &TGSymbolManager::sharedInstance()
{
    static TGSymbolManager instance;
    return instance;
}

QString TGSymbolManager::symbolsDirectory()
{
    return QDir(TGFileManager::localTanagerSupportDirectory()).filePath(QStringLiteral("Symbols"));
}

QStringList TGSymbolManager::symbolFileNamesWithFullPaths(bool fullPaths)
{
    QStringList fileNames = libraryFileNames();
    if (fullPaths) {
        const QDir directory(symbolsDirectory());
        for (QString &fileName : fileNames)
            fileName = directory.filePath(fileName);
    }
    return fileNames;
}

// Names can repeat, since "star.PNG" and "star.png" both give "star". Both entries stay, so that
// positions match the file list.
QStringList TGSymbolManager::symbolNames()
{
    QStringList names;
    for (const QString &fileName : libraryFileNames())
        names.append(symbolNameForFileName(fileName));
    return names;
}

QList<QImage> TGSymbolManager::symbolImagesOfDesiredSize(const QSizeF &size)
{
    QList<QImage> images;
    // A file that cannot be read as an image still adds its null image, which keeps the later
    // indexes right.
    for (const QString &path : symbolFileNamesWithFullPaths(true))
        images.append(imageStretchedToSize(Toolbelt::imageForPathFlipped(path, true), size));
    return images;
}

QString TGSymbolManager::symbolNameWithinNamesListAtIndex(int index)
{
    const QStringList names = symbolNames();
    if (index < 0 || index >= names.size())
        return QString();
    return names.at(index);
}

int TGSymbolManager::indexOfSymbolForName(const QString &name)
{
    if (name.isNull())
        return NotFound;
    // The match is case-sensitive, unlike the main sort order, and among repeated names the first
    // index is returned.
    return static_cast<int>(symbolNames().indexOf(name));
}

QImage TGSymbolManager::imageForSymbolNameOfDesiredSize(const QString &name, const QSizeF &size)
{
    if (name.isNull())
        return QImage();
    // The name must be a listed one, so it can only ever reach a file of the library. Its file
    // is "<name>.png" when there is one, else the listed file of that name whatever the case of
    // its extension (file systems here tell "png" from "PNG").
    const QStringList fileNames = libraryFileNames();
    QString fileName;
    for (const QString &candidate : fileNames) {
        if (symbolNameForFileName(candidate) != name)
            continue;
        if (candidate == name + QStringLiteral(".png")) {
            fileName = candidate;
            break;
        }
        // Remembers the first match but keeps looking. With "star.PNG" listed before "star.png",
        // the former is noted here and then replaced by the exact match, which ends the loop.
        if (fileName.isNull())
            fileName = candidate;
    }
    if (fileName.isNull())
        return QImage();
    const QImage image = Toolbelt::imageForPathFlipped(QDir(symbolsDirectory()).filePath(fileName), true);
    return imageStretchedToSize(image, size);
}

QImage TGSymbolManager::imageStretchedToSize(const QImage &image, const QSizeF &size)
{
    // A width or height of 0 or less means no scaling, so QSizeF(0, 0) asks for the natural size.
    if (image.isNull() || size.isEmpty())
        return image;
    // Fractions are rounded up so that nothing is cut off: 10.2 x 5 needs 11 x 5 pixels, with the
    // last column only partly covered. The proportions of the picture are not kept.
    QImage stretched(
        QSize(int(std::ceil(size.width())), int(std::ceil(size.height()))), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, which would show through the transparent parts of
    // the picture.
    stretched.fill(Qt::transparent);
    QPainter painter(&stretched);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), size), image, QRectF(image.rect()));
    return stretched;
}
