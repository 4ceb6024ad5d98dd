#pragma once

#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

// The symbol library: the PNG files of the "Symbols" folder of the suite's support directory.
// A symbol's name is its file name without the extension; its index is its place in the
// library's order, which is by name (so stored indexes do not depend on the file system). The
// folder is listed anew on every call.
class TGSymbolManager
{
public:
    static constexpr int NotFound = -1;

    // The one instance; it holds nothing, every operation is a class operation.
    static TGSymbolManager &sharedInstance();

    static QString symbolsDirectory();
    // Empty when the folder is missing.
    static QStringList symbolFileNamesWithFullPaths(bool fullPaths);
    static QStringList symbolNames();
    // Every library picture; at its natural size for an empty size, else stretched to the size.
    static QList<QImage> symbolImagesOfDesiredSize(const QSizeF &size);
    // Null beyond the end.
    static QString symbolNameWithinNamesListAtIndex(int index);
    // NotFound for a null name or one the library lacks.
    static int indexOfSymbolForName(const QString &name);
    // The picture of the named symbol; null for a null name or one the library lacks.
    static QImage imageForSymbolNameOfDesiredSize(const QString &name, const QSizeF &size);

    // The picture drawn stretched over a new transparent picture of the size; the picture itself
    // for an empty size.
    static QImage imageStretchedToSize(const QImage &image, const QSizeF &size);

private:
    TGSymbolManager() = default;
};
