/*
 * Turns a QTextDocument into RTF text in one walk over its blocks and fragments. Each fragment's
 * format is reduced to a small state in RTF units, and only what differs from the state written
 * last goes into the body, after any link field has been closed or opened. Fonts and colours get
 * their table numbers the first time a format uses them, so the body is built first and the header
 * and tables are put in front of it at the end. The running state has to match what a reader would
 * hold at the same point, including after a group closes.
 */
#include "Toolbelt/TGRTFWriter.h"

#include "Toolbelt/TGRTFCodePage.h"
#include "Toolbelt/TGRTFFormat.h"
#include "Toolbelt/TGRTFStates.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextOption>

#include <cmath>

namespace {

struct CharOut : Toolbelt::TGRTFCharacterState
{
    // The link target, empty outside a link. It has no control word of its own: a change of it
    // opens or closes a field group instead.
    QString href;

    bool operator==(const CharOut &) const = default;
};

using ParagraphOut = Toolbelt::TGRTFParagraphState;

// A twip is a twentieth of a point, so an indent of 36 points gives 720. Halves round away from
// zero.
int twips(qreal points)
{
    return static_cast<int>(std::lround(points * 20.0));
}

// The \' escape takes exactly two digits, so small values are padded: 5 gives "05" and 233 gives
// "e9".
QString hex2(int byte)
{
    return QString::number(byte, 16).rightJustified(2, QLatin1Char('0'));
}

// Text in RTF's ASCII form.
void appendEscaped(QString &out, QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out.append(QLatin1Char('\\'));
            out.append(c);
        } else if (u == '\t') {
            out.append(QLatin1String("\\tab "));
        } else if (c == QChar::LineSeparator) {
            out.append(QLatin1String("\\line "));
        } else if (u >= 0x20 && u < 0x7F) {
            out.append(c);
        } else if (u < 0x20 || u == 0x7F || c == QChar::ObjectReplacementCharacter) {
            // Control characters and attachment marks carry nothing that the text keeps.
        } else if (const int byte = TGRTFCodePage::windows1252ByteForCharacter(c); byte >= 0) {
            out.append(QLatin1String("\\'"));
            out.append(hex2(byte));
        } else {
            const int value = u > 0x7FFF ? int(u) - 0x10000 : int(u);
            out.append(QLatin1String("\\u"));
            out.append(QString::number(value));
            out.append(QLatin1Char(' '));
        }
    }
}

// Good for one call of write() per object, because the body, the tables and the running state are
// filled as it goes and not reset. It keeps only a reference to the document, which must outlive
// it.
class Writer
{
public:
    explicit Writer(const QTextDocument &document)
        : m_document(document)
    {
    }
    QString write();

private:
    CharOut stateForFormat(const QTextCharFormat &format);
    ParagraphOut paragraphForFormat(const QTextBlockFormat &format) const;
    void writeState(const CharOut &state, bool force);
    void writeParagraph(const ParagraphOut &paragraph);
    void openField(const QString &href);
    void closeField();
    int fontIndex(const QString &family);
    int colorIndex(const QColor &color);

    const QTextDocument &m_document;
    QStringList m_fonts;
    QList<QColor> m_colors; // index 0 of the table is "auto" and is not held here
    QString m_body;
    // What a reader would have in force at the end of m_body. It starts at the defaults of an RTF
    // group, with a font of -1 that matches no table entry.
    CharOut m_current;
    CharOut m_beforeField;
    bool m_inField = false;
    QString m_fieldHref;
};

// Returns the position in the list, adding the family on first use. Entries are never removed or
// reordered, so numbers already written into the body stay valid.
int Writer::fontIndex(const QString &family)
{
    int index = m_fonts.indexOf(family);
    if (index < 0) {
        m_fonts.append(family);
        index = m_fonts.size() - 1;
    }
    return index;
}

// Compares red, green and blue only, so colours that differ just in alpha share an entry. The
// result is one more than the list position, since 0 means "auto": the first colour stored is
// \cf1.
int Writer::colorIndex(const QColor &color)
{
    const QColor rgb = color.toRgb();
    for (int i = 0; i < m_colors.size(); ++i) {
        const QColor &c = m_colors.at(i);
        if (c.red() == rgb.red() && c.green() == rgb.green() && c.blue() == rgb.blue())
            return i + 1;
    }
    m_colors.append(QColor(rgb.red(), rgb.green(), rgb.blue()));
    return m_colors.size();
}

// Properties missing from the format fall back to the document's default font. Not const, because
// looking up the font and colours may add them to the tables.
CharOut Writer::stateForFormat(const QTextCharFormat &format)
{
    const QFont defaultFont = m_document.defaultFont();
    CharOut state;
    QString family;
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        family = families.first();
    else
        family = defaultFont.family();
    state.font = fontIndex(family);

    qreal points = 12.0;
    if (format.hasProperty(QTextFormat::FontPointSize))
        points = format.fontPointSize();
    else if (format.hasProperty(QTextFormat::FontPixelSize))
        points = format.intProperty(QTextFormat::FontPixelSize);
    else if (defaultFont.pointSizeF() > 0)
        points = defaultFont.pointSizeF();
    else if (defaultFont.pixelSize() > 0)
        points = defaultFont.pixelSize();
    // RTF sizes are in half points: 11.5 points gives 23. The lower bound keeps a zero or tiny
    // size from becoming \fs0.
    state.fontSize = std::max(1, static_cast<int>(std::lround(points * 2.0)));

    state.bold = format.hasProperty(QTextFormat::FontWeight) ? format.fontWeight() >= QFont::DemiBold
                                                             : defaultFont.weight() >= QFont::DemiBold;
    state.italic = format.hasProperty(QTextFormat::FontItalic) ? format.fontItalic() : defaultFont.italic();
    state.underline = format.fontUnderline();
    state.strikeOut = format.fontStrikeOut();
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
        state.foreground = colorIndex(format.foreground().color());
    if (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() != Qt::NoBrush)
        state.background = colorIndex(format.background().color());
    state.superscript = Toolbelt::superscriptLevel(format);
    if (format.hasProperty(Toolbelt::TGRTFBaselineOffsetProperty))
        state.baselineOffset
            = static_cast<int>(std::lround(format.doubleProperty(Toolbelt::TGRTFBaselineOffsetProperty) * 2.0));
    // An anchor that has only a name yields an empty href and so opens no field.
    if (format.isAnchor())
        state.href = format.anchorHref();
    return state;
}

// Vertical alignment bits are masked off so that they can't make two paragraphs look different.
// Tab positions stay in points here and are converted when written.
ParagraphOut Writer::paragraphForFormat(const QTextBlockFormat &format) const
{
    ParagraphOut paragraph;
    paragraph.alignment = format.alignment() & Qt::AlignHorizontal_Mask;
    paragraph.leftIndent = twips(format.leftMargin());
    paragraph.firstLineIndent = twips(format.textIndent());
    paragraph.rightIndent = twips(format.rightMargin());
    paragraph.spaceBefore = twips(format.topMargin());
    paragraph.spaceAfter = twips(format.bottomMargin());
    paragraph.tabs = format.tabPositions();
    return paragraph;
}

// Writes the control words that lead from m_current to the given state. With force, font, size and
// text colour are written even if unchanged, while the other properties still appear only when
// they differ from their defaults. Going from plain 12 points to bold 14 in the same font and
// colour gives "\fs28\b ".
void Writer::writeState(const CharOut &state, bool force)
{
    QString words;
    if (force || state.font != m_current.font)
        words += QStringLiteral("\\f%1").arg(state.font);
    if (force || state.fontSize != m_current.fontSize)
        words += QStringLiteral("\\fs%1").arg(state.fontSize);
    if (state.bold != m_current.bold || (force && state.bold))
        words += state.bold ? QStringLiteral("\\b") : QStringLiteral("\\b0");
    if (state.italic != m_current.italic || (force && state.italic))
        words += state.italic ? QStringLiteral("\\i") : QStringLiteral("\\i0");
    if (state.underline != m_current.underline || (force && state.underline))
        words += state.underline ? QStringLiteral("\\ul") : QStringLiteral("\\ulnone");
    if (state.strikeOut != m_current.strikeOut || (force && state.strikeOut))
        words += state.strikeOut ? QStringLiteral("\\strike") : QStringLiteral("\\strike0");
    // Only the sign of the level is written, so levels 1 and 2 both give \super.
    if (state.superscript != m_current.superscript || (force && state.superscript != 0))
        words += state.superscript > 0 ? QStringLiteral("\\super")
            : state.superscript < 0    ? QStringLiteral("\\sub")
                                       : QStringLiteral("\\nosupersub");
    if (state.baselineOffset != m_current.baselineOffset || (force && state.baselineOffset != 0))
        words += state.baselineOffset >= 0 ? QStringLiteral("\\up%1").arg(state.baselineOffset)
                                           : QStringLiteral("\\dn%1").arg(-state.baselineOffset);
    if (force || state.foreground != m_current.foreground)
        words += QStringLiteral("\\cf%1").arg(state.foreground);
    if (state.background != m_current.background || (force && state.background != 0))
        words += QStringLiteral("\\cb%1").arg(state.background);
    const QString href = m_current.href;
    m_current = state;
    m_current.href = href;
    // The space ends the last control word. Without it, text starting with a digit would be read
    // as that word's number, as in \b followed by "1".
    if (!words.isEmpty()) {
        m_body += words;
        m_body += QLatin1Char(' ');
    }
}

void Writer::writeParagraph(const ParagraphOut &paragraph)
{
    // \pard resets the paragraph properties, which is why indents and spacing of zero can be left
    // out below.
    m_body += QLatin1String("\\pard");
    for (const QTextOption::Tab &tab : paragraph.tabs) {
        switch (tab.type) {
        case QTextOption::RightTab:
            m_body += QLatin1String("\\tqr");
            break;
        case QTextOption::CenterTab:
            m_body += QLatin1String("\\tqc");
            break;
        case QTextOption::DelimiterTab:
            m_body += QLatin1String("\\tqdec");
            break;
        case QTextOption::LeftTab:
            break;
        }
        // The tab's kind applies to the next \tx, so it has to come first; a left tab needs no
        // kind word.
        m_body += QStringLiteral("\\tx%1").arg(twips(tab.position));
    }
    if (paragraph.alignment & Qt::AlignHCenter)
        m_body += QLatin1String("\\qc");
    else if (paragraph.alignment & Qt::AlignRight)
        m_body += QLatin1String("\\qr");
    else if (paragraph.alignment & Qt::AlignJustify)
        m_body += QLatin1String("\\qj");
    else
        m_body += QLatin1String("\\ql");
    if (paragraph.leftIndent != 0)
        m_body += QStringLiteral("\\li%1").arg(paragraph.leftIndent);
    if (paragraph.firstLineIndent != 0)
        m_body += QStringLiteral("\\fi%1").arg(paragraph.firstLineIndent);
    if (paragraph.rightIndent != 0)
        m_body += QStringLiteral("\\ri%1").arg(paragraph.rightIndent);
    if (paragraph.spaceBefore != 0)
        m_body += QStringLiteral("\\sb%1").arg(paragraph.spaceBefore);
    if (paragraph.spaceAfter != 0)
        m_body += QStringLiteral("\\sa%1").arg(paragraph.spaceAfter);
    m_body += QLatin1Char('\n');
}

// Leaves two groups open, the field and its result, for closeField to end. It must run before the
// link's character state is written, so that those words fall inside the result group.
void Writer::openField(const QString &href)
{
    m_body += QLatin1String("{\\field{\\*\\fldinst{HYPERLINK \"");
    QString target = href;
    // A quotation mark would end the quoted target early, so it is percent-encoded; backslashes
    // and braces are left to appendEscaped.
    target.replace(QLatin1Char('"'), QLatin1String("%22"));
    appendEscaped(m_body, target);
    m_body += QLatin1String("\"}}{\\fldrslt ");
    m_beforeField = m_current;
    m_inField = true;
    m_fieldHref = href;
}

void Writer::closeField()
{
    if (!m_inField)
        return;
    m_body += QLatin1String("}}");
    // A reader drops the formatting set inside a group when the group ends. Going back to the
    // saved state makes the next writeState compare with what is really in force, so text after a
    // bold link doesn't get a needless \b0.
    m_current = m_beforeField;
    m_inField = false;
    m_fieldHref.clear();
}

QString Writer::write()
{
    bool first = true;
    bool havePrevious = false;
    ParagraphOut previous;
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        // The break goes before each block except the first, so the last paragraph has none after
        // it.
        if (block != m_document.begin())
            m_body += QLatin1String("\\\n");
        const ParagraphOut paragraph = paragraphForFormat(block.blockFormat());
        if (!havePrevious || !(paragraph == previous))
            writeParagraph(paragraph);
        previous = paragraph;
        havePrevious = true;

        if (block.begin().atEnd()) {
            // An empty line keeps the size and style of its line end.
            writeState(stateForFormat(block.charFormat()), first);
            first = false;
            continue;
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const CharOut state = stateForFormat(fragment.charFormat());
            // Neighbouring fragments with the same target, such as a link that is partly bold,
            // stay in one field. A different or empty target ends it.
            if (m_inField && state.href != m_fieldHref)
                closeField();
            if (!m_inField && !state.href.isEmpty())
                openField(state.href);
            writeState(state, first);
            first = false;
            appendEscaped(m_body, fragment.text());
        }
        // A field never runs across a paragraph break: a link over two paragraphs is written as
        // two fields with the same target.
        closeField();
    }

    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\cocoartf1038\\cocoasubrtf360\\uc0\n");
    out += QLatin1String("{\\fonttbl");
    for (int i = 0; i < m_fonts.size(); ++i) {
        QString name = m_fonts.at(i);
        // A semicolon ends a font table entry, so one inside a family name would cut the name
        // short.
        name.remove(QLatin1Char(';'));
        out += QStringLiteral("\\f%1\\fnil\\fcharset0 ").arg(i);
        appendEscaped(out, name);
        out += QLatin1Char(';');
    }
    // The lone semicolon is the empty entry 0, "auto", which puts m_colors at 1 and up, as
    // colorIndex numbers them.
    out += QLatin1String("}\n{\\colortbl;");
    for (const QColor &color : std::as_const(m_colors))
        out += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(color.red()).arg(color.green()).arg(color.blue());
    out += QLatin1String("}\n");
    out += m_body;
    out += QLatin1Char('}');
    return out;
}

} // namespace

QString TGRTFWriter::RTFStringForDocument(const QTextDocument &document)
{
    Writer writer(document);
    return writer.write();
}
