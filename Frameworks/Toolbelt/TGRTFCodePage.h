#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

// The code pages of RTF's \'hh escapes: Windows-1252 (the default, built in), the others through
// Qt's converters, and the symbol fonts whose bullets Windows documents carry.
class TGRTFCodePage
{
public:
    // The code page of a font table's \fcharset; ANSI and "default" fonts use the document's.
    static int codePageForCharset(int charset, int documentCodePage);
    // Bytes in a code page; unknown code pages read as Windows-1252.
    static QString decode(const QByteArray &bytes, int codePage);
    // Bytes in a symbol font (\fcharset2): the bullet shapes of Symbol and Wingdings become their
    // Unicode characters, other bytes their Latin-1 characters.
    static QString decodeSymbolBytes(const QByteArray &bytes, const QString &family);
    // The Windows-1252 byte of a character, or -1 when the code page has none (ASCII included).
    static int windows1252ByteForCharacter(QChar character);
};
