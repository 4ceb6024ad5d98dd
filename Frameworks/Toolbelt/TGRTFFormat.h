#pragma once

#include <QTextFormat>
#include <QUrl>

class QTextDocument;

// How the RTF reader and writer represent in a QTextDocument what RTF carries but Qt's character
// formats do not. Everything else maps onto the standard formats: font family and point size,
// bold, italic, underline, strike-out, foreground and background, block alignment, margins,
// first-line indent and tab positions.
namespace Toolbelt {

// Superscript level of a run (int): positive for superscripts, negative for subscripts, 0 or
// absent for neither. The reader also sets the matching vertical alignment; the writer takes the
// level from this property and falls back to the vertical alignment when it is absent.
inline constexpr int TGRTFSuperscriptProperty = QTextFormat::UserProperty + 0x5201;

// Baseline offset of a run (double, points, positive raises the text), RTF's \up and \dn.
inline constexpr int TGRTFBaselineOffsetProperty = QTextFormat::UserProperty + 0x5202;

// Superscript level of a character format, from the property or else the vertical alignment.
int superscriptLevel(const QTextCharFormat &format);
// Sets or clears (level 0) the level and the matching vertical alignment.
void setSuperscriptLevel(QTextCharFormat &format, int level);

// A hyperlink is a run whose character format is an anchor with the link's address as href
// (RTF: a HYPERLINK field). These mark and unmark character ranges; ranges are clamped to the
// document's text, so a stale range never touches the final paragraph separator.
void setTextInRangeToHyperlinkWithURL(QTextDocument *document, int location, int length, const QUrl &url);
void removeHyperlinkInRange(QTextDocument *document, int location, int length);
void removeAllHyperlinks(QTextDocument *document);

// Length of a document's text (paragraph breaks count one).
int textLength(const QTextDocument &document);

// The document's text as a string: paragraph breaks as "\n", everything else as it stands
// (unlike QTextDocument::toPlainText, which also turns no-break spaces into spaces and line
// separators into "\n").
QString plainString(const QTextDocument &document);

} // namespace Toolbelt
