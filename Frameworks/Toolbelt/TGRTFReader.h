#pragma once

#include <QString>

#include <memory>

class QTextDocument;

// Reads RTF into a QTextDocument: the font and colour tables, \fs, bold, italic, underline,
// strike-out, super- and subscripts with \up/\dn offsets, paragraph alignment, indents, spacing
// and tabs, \uN with \ucN fallbacks, \'hh in the document's or the font's code page, and
// HYPERLINK fields (see TGRTFFormat.h for the representation). Windows bullets are read as they
// are written: the \pn destinations and the \pntext text that goes with them are skipped.
// Unknown control words and destinations are skipped. Characters above ASCII that stand in the
// text itself (not escaped) are taken as they are.
class TGRTFReader
{
public:
    // nullptr, with a message in *error, when the text is not RTF or is truncated (a group is
    // left open at the end); never a partial document.
    static std::unique_ptr<QTextDocument> documentFromRTF(const QString &rtf, QString *error = nullptr);
};
