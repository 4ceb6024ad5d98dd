#pragma once

#include <QList>
#include <QTextOption>

#include <Qt>

// What the RTF reader and writer track of a run and a paragraph, in RTF's own units, so that
// both sides agree on the defaults an RTF group starts from.
namespace Toolbelt {

struct TGRTFCharacterState
{
    int font = -1; // font table index
    int fontSize = 24; // half points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int foreground = 0; // colour table index; 0 is "auto"
    int background = 0;
    int superscript = 0;
    int baselineOffset = 0; // half points

    bool operator==(const TGRTFCharacterState &) const = default;
};

struct TGRTFParagraphState
{
    Qt::Alignment alignment = Qt::AlignLeft;
    int leftIndent = 0; // twips
    int firstLineIndent = 0;
    int rightIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    QList<QTextOption::Tab> tabs;

    bool operator==(const TGRTFParagraphState &) const = default;
};

} // namespace Toolbelt
