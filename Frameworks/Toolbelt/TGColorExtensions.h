#pragma once

#include <QColor>
#include <QString>

namespace Toolbelt {

// Colours travel in documents and presets as eight hexadecimal digits: alpha, red, green, blue
// ("FF000000" is opaque black). Written in upper case; null for an invalid colour.
QString ARGBHexString(const QColor &color);

// Reads "AARRGGBB" in any case, with surrounding white space allowed. Six digits ("RRGGBB") are
// read as an opaque colour. Anything else (null, empty, other lengths, non-hex characters, a
// leading "#" or "0x") gives an invalid QColor.
QColor colorForARGBHexString(const QString &string);

} // namespace Toolbelt
