/*
 * Prints Qt strings, colours, points and rectangles in GoogleTest failure messages; GoogleTest
 * finds the overloads through the argument's namespace, so they stand in the global one beside the
 * Qt types.
 */
#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <ostream>

// Readable failure messages for the Qt values the Toolbelt tests compare.
inline void PrintTo(const QString &string, std::ostream *os)
{
    *os << (string.isNull() ? std::string("(null QString)") : '"' + string.toStdString() + '"');
}

// An invalid colour gets its own text, since name() alone would show it as black.
inline void PrintTo(const QColor &color, std::ostream *os)
{
    *os << (color.isValid() ? color.name(QColor::HexArgb).toStdString() : std::string("(invalid QColor)"));
}

inline void PrintTo(const QPointF &point, std::ostream *os)
{
    *os << "(" << point.x() << ", " << point.y() << ")";
}

inline void PrintTo(const QRectF &rect, std::ostream *os)
{
    *os << "(" << rect.x() << ", " << rect.y() << " " << rect.width() << " x " << rect.height() << ")";
}
