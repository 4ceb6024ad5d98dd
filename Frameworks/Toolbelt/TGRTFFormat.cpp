/*
 * Helpers for character formats and text ranges in a QTextDocument: superscript levels, plain text
 * and hyperlinks. Positions are document positions, and the final paragraph mark that Qt always
 * keeps is not counted as text. Both link functions clamp their range first and do nothing when no
 * text is left in it. Links are set by merging a format over the range, but removed piece by
 * piece, so that differing formats inside the range survive.
 */
#include "Toolbelt/TGRTFFormat.h"

#include <QList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace Toolbelt {

int superscriptLevel(const QTextCharFormat &format)
{
    // The stored level wins, because the vertical alignment knows only a direction. Formats
    // without the property give 1, -1 or 0.
    if (format.hasProperty(TGRTFSuperscriptProperty))
        return format.intProperty(TGRTFSuperscriptProperty);
    switch (format.verticalAlignment()) {
    case QTextCharFormat::AlignSuperScript:
        return 1;
    case QTextCharFormat::AlignSubScript:
        return -1;
    default:
        return 0;
    }
}

void setSuperscriptLevel(QTextCharFormat &format, int level)
{
    // Both properties must go; with the alignment left behind, superscriptLevel would still report
    // 1 or -1.
    if (level == 0) {
        format.clearProperty(TGRTFSuperscriptProperty);
        format.clearProperty(QTextFormat::TextVerticalAlignment);
        return;
    }
    // The exact level is kept beside the alignment Qt draws: level 2 looks like ordinary
    // superscript but reads back as 2.
    format.setProperty(TGRTFSuperscriptProperty, level);
    format.setVerticalAlignment(level > 0 ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignSubScript);
}

int textLength(const QTextDocument &document)
{
    // characterCount includes the final paragraph mark, so an empty document counts 1 and gives 0
    // here.
    return std::max(0, document.characterCount() - 1);
}

QString plainString(const QTextDocument &document)
{
    QString text = document.toRawText();
    // One character replaces one, so offsets in the string still match document positions.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

namespace {

// Clamps [location, location + length) to the document's text.
bool clampRange(const QTextDocument &document, int &location, int &length)
{
    const int total = textLength(document);
    // The part before the start is cut off the length: location -3 with length 5 becomes 0 with
    // length 2.
    if (location < 0) {
        length += location;
        location = 0;
    }
    if (location >= total || length <= 0)
        return false;
    // Comparing with the rest of the text avoids adding location and length, which could overflow
    // for a very large length.
    length = std::min(length, total - location);
    return length > 0;
}

} // namespace

void setTextInRangeToHyperlinkWithURL(QTextDocument *document, int location, int length, const QUrl &url)
{
    if (!document || !clampRange(*document, location, length))
        return;
    QTextCursor cursor(document);
    cursor.setPosition(location);
    cursor.setPosition(location + length, QTextCursor::KeepAnchor);
    // Holds only the anchor properties, so merging leaves font, colour and everything else in the
    // range as it was.
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref(url.toString(QUrl::FullyEncoded));
    cursor.mergeCharFormat(link);
}

void removeHyperlinkInRange(QTextDocument *document, int location, int length)
{
    if (!document || !clampRange(*document, location, length))
        return;
    // A stretch of linked text within the range and the format it is to have once the link is
    // gone.
    struct Piece
    {
        int position;
        int length;
        QTextCharFormat format;
    };
    // Changes are collected first and applied afterwards, because setting formats during the walk
    // could split or join the fragments being iterated.
    QList<Piece> pieces;
    const int end = location + length;
    for (QTextBlock block = document->begin(); block.isValid() && block.position() < end; block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Cuts the fragment to the range: one covering 5 to 15 in a range from 8 to 20 gives 8
            // to 15, and the link outside stays.
            const int from = std::max(fragment.position(), location);
            const int to = std::min(fragment.position() + fragment.length(), end);
            if (from >= to || !fragment.charFormat().isAnchor())
                continue;
            QTextCharFormat format = fragment.charFormat();
            // Only the anchor properties are cleared; an underline or colour set on the text
            // remains.
            format.clearProperty(QTextFormat::IsAnchor);
            format.clearProperty(QTextFormat::AnchorHref);
            format.clearProperty(QTextFormat::AnchorName);
            pieces.append({ from, to - from, format });
        }
    }
    QTextCursor cursor(document);
    // Formats change but no text does, so the collected positions stay valid throughout.
    // setCharFormat replaces the whole format, which is needed because a merge cannot take a
    // property away.
    for (const Piece &piece : pieces) {
        cursor.setPosition(piece.position);
        cursor.setPosition(piece.position + piece.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(piece.format);
    }
}

void removeAllHyperlinks(QTextDocument *document)
{
    // An empty document gives length 0, which the range check turns into no action.
    if (document)
        removeHyperlinkInRange(document, 0, textLength(*document));
}

} // namespace Toolbelt
