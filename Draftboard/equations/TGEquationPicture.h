#pragma once

#include <QByteArray>
#include <QRect>
#include <QSize>

#include <optional>

// The equation application's pictures, as bytes: a picture header (its size and frame: top,
// left, bottom, right as big-endian 16-bit values at bytes 2 to 9) and a long picture comment
// that carries the equation's math data behind the marker "MATH". Qt cannot draw these
// pictures, so they are only built and read here; the rendered equation travels as PNG beside
// them. Plain functions, used by the editor and by the equation application alike.
namespace TGEquationPicture {

// The comment's size is a signed 16-bit count that includes six bytes of its own header.
inline constexpr int MaximumMathDataLength = 32761;

// What an edit request carries: a picture of the equation's size (each side + 0.5, truncated)
// whose comment (kind 100) is "MATH", a 16-bit zero, then the math data. nullopt when the math
// data is too long for the comment.
std::optional<QByteArray> editPictureForMathData(const QByteArray &mathData, const QSizeF &equationSize);
// The math data of an edit picture: the rest of the comment behind "MATH" and its zero.
// nullopt when the bytes hold no such comment, or its size runs past the end.
std::optional<QByteArray> mathDataOfEditPicture(const QByteArray &picture);

// What a reply carries: a picture whose comment is "MATH", a 16-bit zero, the big-endian length
// of the math data, a 16-bit zero, then the math data (it starts 10 bytes after the marker).
// nullopt when the math data is too long.
std::optional<QByteArray> replyPictureForMathData(const QByteArray &mathData, const QSize &pictureSize);

enum class ReplyParse {
    MathData, // the picture carries math data
    NoMathData, // no marker: an equation without math data
    TooShort, // shorter than a picture header
    Overlong, // the length is above the limit or runs past the end of the picture
};
struct ParsedReplyPicture
{
    ReplyParse result = ReplyParse::TooShort;
    QRect frame; // from the header
    QByteArray mathData; // with ReplyParse::MathData
};
// Reads a reply picture. Every length is checked against the bytes there are.
ParsedReplyPicture parseReplyPicture(const QByteArray &picture);

} // namespace TGEquationPicture
