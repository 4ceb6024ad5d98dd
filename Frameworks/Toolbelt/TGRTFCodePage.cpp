/*
 * Turns the bytes of RTF text into Unicode and, for Windows-1252, characters back into bytes. A
 * font's charset number is first mapped to a code page, which then selects a Qt decoder by name.
 * Windows-1252 has its own table here and also serves as the fallback when a decoder is missing or
 * reports an error. Symbol fonts take a separate path that replaces a few bullet bytes according
 * to the font family. The methods keep no state between calls.
 */
#include "Toolbelt/TGRTFCodePage.h"

#include <QStringDecoder>

namespace {

// Windows-1252 0x80-0x9F; the five unassigned bytes keep their C1 values, as Windows reads them.
constexpr char16_t kWindows1252High[32] = {
    0x20AC,
    0x0081,
    0x201A,
    0x0192,
    0x201E,
    0x2026,
    0x2020,
    0x2021,
    0x02C6,
    0x2030,
    0x0160,
    0x2039,
    0x0152,
    0x008D,
    0x017D,
    0x008F,
    0x0090,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014,
    0x02DC,
    0x2122,
    0x0161,
    0x203A,
    0x0153,
    0x009D,
    0x017E,
    0x0178,
};

// Gives the name under which QStringDecoder is asked for a code page, or an empty array for one
// not listed, which decode takes as a sign to use its own table.
QByteArray encodingNameForCodePage(int codePage)
{
    switch (codePage) {
    case 932:
        return "Shift_JIS";
    case 936:
        return "GBK";
    case 949:
        return "windows-949";
    case 950:
        return "Big5";
    case 10000:
        return "macintosh";
    case 437:
    case 850:
    case 852:
    case 866:
        return "IBM" + QByteArray::number(codePage);
    default:
        // The number is part of these names, so 1251 becomes "windows-1251".
        if (codePage == 874 || (codePage >= 1250 && codePage <= 1258))
            return "windows-" + QByteArray::number(codePage);
        return {};
    }
}

} // namespace

int TGRTFCodePage::codePageForCharset(int charset, int documentCodePage)
{
    // Listed charsets override the document's code page: 204 gives 1251 whatever the document
    // says. The rest return the document's value unchanged.
    switch (charset) {
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 255:
        return 437;
    default:
        return documentCodePage;
    }
}

QString TGRTFCodePage::decode(const QByteArray &bytes, int codePage)
{
    if (codePage != 1252) {
        const QByteArray name = encodingNameForCodePage(codePage);
        if (!name.isEmpty()) {
            QStringDecoder decoder(name.constData());
            // A name is not proof of a converter: which encodings exist depends on how Qt was
            // built.
            if (decoder.isValid()) {
                QString text = decoder.decode(bytes);
                // After an error the partial text is dropped and all the bytes are read again
                // below as Windows-1252, so one call never mixes two code pages.
                if (!decoder.hasError())
                    return text;
            }
        }
    }
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        // char may be signed; without the cast bytes from 0x80 up could be negative and miss the
        // table.
        const auto b = static_cast<unsigned char>(byte);
        // Only 0x80 to 0x9F differ from Latin-1. Byte 0x93 takes entry 19 and becomes 0x201C,
        // while 0xE9 stays 0xE9.
        text.append(b >= 0x80 && b < 0xA0 ? QChar(kWindows1252High[b - 0x80]) : QChar(b));
    }
    return text;
}

QString TGRTFCodePage::decodeSymbolBytes(const QByteArray &bytes, const QString &family)
{
    // A prefix test, so numbered variants such as "Wingdings 2" match too. Every other family gets
    // the Symbol mapping.
    const bool wingdings = family.startsWith(QLatin1String("Wingdings"), Qt::CaseInsensitive);
    QString text;
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        // Bytes without a case below keep this value, their Latin-1 character.
        char16_t c = b;
        if (wingdings) {
            switch (b) {
            case 0x6C:
                c = 0x25CF;
                break; // black circle
            case 0x6E:
                c = 0x25A0;
                break; // black square
            case 0x71:
                c = 0x2751;
                break;
            case 0x76:
                c = 0x2756;
                break;
            case 0xA7:
                c = 0x25AA;
                break; // small black square
            case 0xA8:
                c = 0x25FB;
                break;
            case 0xD8:
                c = 0x27A2;
                break; // arrowhead
            case 0xFC:
                c = 0x2713;
                break; // check mark
            default:
                break;
            }
        } else {
            // The same byte can mean different shapes: 0xA7 is a card suit here but a small square
            // in Wingdings, so the two tables must stay apart.
            switch (b) {
            case 0xB7:
                c = 0x2022;
                break; // bullet
            case 0xA7:
                c = 0x2663;
                break;
            case 0xA8:
                c = 0x2666;
                break;
            case 0xA9:
                c = 0x2665;
                break;
            case 0xAA:
                c = 0x2660;
                break;
            default:
                break;
            }
        }
        text.append(QChar(c));
    }
    return text;
}

int TGRTFCodePage::windows1252ByteForCharacter(QChar character)
{
    const char16_t u = character.unicode();
    if (u < 0x80)
        return -1;
    // In this range the byte and the character have the same number.
    if (u >= 0xA0 && u <= 0xFF)
        return u;
    for (int i = 0; i < 32; ++i) {
        // The table also holds the unassigned bytes as C1 controls; the second condition passes
        // over them, so U+0081 gives -1. U+2022 is found at entry 21 and gives 0x95.
        if (kWindows1252High[i] == u && u > 0xFF)
            return 0x80 + i;
    }
    return -1;
}
