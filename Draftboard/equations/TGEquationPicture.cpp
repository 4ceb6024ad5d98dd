/*
 * Wraps equation data in a small picture whose one comment starts with MATH, and reads such data
 * back. pictureWithComment lays out the frame that both kinds of picture share. They differ in
 * what stands between the marker and the data: two bytes in an edit picture, six in a reply, where
 * the middle two hold the data's length. All numbers are big-endian.
 */
#include "TGEquationPicture.h"

#include <QtEndian>

#include <cmath>

namespace TGEquationPicture {

namespace {

const QByteArray MathMarker = QByteArrayLiteral("MATH");
constexpr quint16 LongCommentOpcode = 0x00A1;
constexpr quint16 EndOfPictureOpcode = 0x00FF;
constexpr quint16 MathCommentKind = 100;
constexpr int HeaderLength = 10; // picture size, then the frame

void appendUInt16(QByteArray &bytes, quint16 value)
{
    char data[2];
    qToBigEndian(value, data);
    bytes.append(data, 2);
}

// Does no bounds check: the caller must make sure that two bytes exist at the offset.
quint16 uint16At(const QByteArray &bytes, qsizetype offset)
{
    return qFromBigEndian<quint16>(bytes.constData() + offset);
}

// The header, the version opcodes, the comment with the payload, the end.
QByteArray pictureWithComment(const QByteArray &commentData, const QSize &size)
{
    QByteArray picture;
    appendUInt16(picture, 0); // the size, filled in below (its low 16 bits, as the format has it)
    appendUInt16(picture, 0); // top
    appendUInt16(picture, 0); // left
    appendUInt16(picture, static_cast<quint16>(size.height()));
    appendUInt16(picture, static_cast<quint16>(size.width()));
    appendUInt16(picture, 0x0011); // version 2
    appendUInt16(picture, 0x02FF);
    appendUInt16(picture, LongCommentOpcode);
    appendUInt16(picture, MathCommentKind);
    // The size leaves out the pad byte added below. Twenty bytes precede the comment, so an edit
    // picture with 3 bytes of math data has a 9-byte comment, reaches 29 bytes, is padded to 30
    // and ends at 32.
    appendUInt16(picture, static_cast<quint16>(commentData.size()));
    picture.append(commentData);
    if (picture.size() % 2)
        picture.append('\0'); // opcodes start on even bytes
    appendUInt16(picture, EndOfPictureOpcode);
    // Written last because the count includes the pad byte and the closing opcode.
    qToBigEndian(static_cast<quint16>(picture.size() & 0xFFFF), picture.data());
    return picture;
}

} // namespace

std::optional<QByteArray> editPictureForMathData(const QByteArray &mathData, const QSizeF &equationSize)
{
    if (mathData.size() > MaximumMathDataLength)
        return std::nullopt;
    QByteArray comment = MathMarker;
    appendUInt16(comment, 0);
    comment.append(mathData);
    // Halves round up for positive sizes: 40.5 becomes 41 and 40.4 becomes 40.
    const QSize size(static_cast<int>(std::trunc(equationSize.width() + 0.5)),
        static_cast<int>(std::trunc(equationSize.height() + 0.5)));
    return pictureWithComment(comment, size);
}

std::optional<QByteArray> mathDataOfEditPicture(const QByteArray &picture)
{
    // The comment's opcode, kind and size stand right before the marker.
    const qsizetype marker = picture.indexOf(MathMarker, HeaderLength);
    // Only the first marker after the header is considered. The lower bound leaves room for the
    // six bytes read before it.
    if (marker < HeaderLength + 6 || uint16At(picture, marker - 6) != LongCommentOpcode)
        return std::nullopt;
    const int commentSize = uint16At(picture, marker - 2);
    // The comment size includes the marker and the two bytes after it, so 9 means 3 bytes of data.
    // Exactly 6 gives empty data, not nullopt.
    if (commentSize < 6 || marker + commentSize > picture.size())
        return std::nullopt;
    return picture.mid(marker + 6, commentSize - 6);
}

std::optional<QByteArray> replyPictureForMathData(const QByteArray &mathData, const QSize &pictureSize)
{
    if (mathData.size() > MaximumMathDataLength)
        return std::nullopt;
    QByteArray comment = MathMarker;
    appendUInt16(comment, 0);
    // parseReplyPicture relies on this length, not on the comment's own size.
    appendUInt16(comment, static_cast<quint16>(mathData.size()));
    appendUInt16(comment, 0);
    comment.append(mathData);
    return pictureWithComment(comment, pictureSize);
}

ParsedReplyPicture parseReplyPicture(const QByteArray &picture)
{
    ParsedReplyPicture parsed;
    if (picture.size() < HeaderLength)
        return parsed;
    // Coordinates are signed, so 0xFFF6 is read as -10. The frame is not validated, and a right
    // edge below the left gives a negative width.
    const int top = static_cast<qint16>(uint16At(picture, 2));
    const int left = static_cast<qint16>(uint16At(picture, 4));
    const int bottom = static_cast<qint16>(uint16At(picture, 6));
    const int right = static_cast<qint16>(uint16At(picture, 8));
    parsed.frame = QRect(QPoint(left, top), QSize(right - left, bottom - top));
    // The first marker at any start but the last four bytes.
    const qsizetype marker = picture.indexOf(MathMarker);
    if (marker < 0 || marker > picture.size() - 4) {
        parsed.result = ReplyParse::NoMathData;
        return parsed;
    }
    // Marker, two bytes, length and two more bytes make ten, which must all be present before the
    // length is read.
    if (marker + 10 > picture.size()) {
        parsed.result = ReplyParse::Overlong;
        return parsed;
    }
    const int length = uint16At(picture, marker + 6);
    // With the marker at 20 and a length of 3, the picture needs at least 33 bytes.
    if (length > MaximumMathDataLength || marker + 10 + length > picture.size()) {
        parsed.result = ReplyParse::Overlong;
        return parsed;
    }
    parsed.mathData = picture.mid(marker + 10, length);
    parsed.result = ReplyParse::MathData;
    return parsed;
}

} // namespace TGEquationPicture
