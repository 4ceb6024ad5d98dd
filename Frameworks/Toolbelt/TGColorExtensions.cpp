/*
 * Turns colours into hexadecimal text and back, so that a colour written by one function is read
 * unchanged, to eight bits a channel, by the other.
 */
#include "Toolbelt/TGColorExtensions.h"

namespace Toolbelt {

QString ARGBHexString(const QColor &color)
{
    if (!color.isValid())
        return QString();
    const QRgb argb = color.rgba();
    return QStringLiteral("%1").arg(quint32(argb), 8, 16, QLatin1Char('0')).toUpper();
}

QColor colorForARGBHexString(const QString &string)
{
    const QString text = string.trimmed();
    if (text.size() != 8 && text.size() != 6)
        return QColor();
    for (const QChar c : text) {
        const bool isHex = (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
        if (!isHex)
            return QColor();
    }
    bool ok = false;
    quint32 value = text.toUInt(&ok, 16);
    if (!ok)
        return QColor();
    // Six digits leave the top byte zero, so full alpha is put there: "336699" becomes 0xFF336699.
    if (text.size() == 6)
        value |= 0xFF000000u;
    return QColor::fromRgba(QRgb(value));
}

} // namespace Toolbelt
