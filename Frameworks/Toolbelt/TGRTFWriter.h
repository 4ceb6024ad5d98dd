#pragma once

#include <QString>

class QTextDocument;

// Writes a QTextDocument as RTF in the form the original platform's writer used: a Cocoa header,
// a font table and a colour table of what the text uses, \pard paragraph properties where they
// change, character properties as they change, HYPERLINK fields for anchors, "\" line ends for
// paragraph breaks. The output is ASCII (Windows-1252 escapes, \uN for everything else, with
// \uc0) and the same document always gives the same text. Every \fs is followed by a space or
// a backslash, so the stored sizes can be rewritten in place.
class TGRTFWriter
{
public:
    static QString RTFStringForDocument(const QTextDocument &document);
};
