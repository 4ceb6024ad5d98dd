/*
 * Parses RTF text into a QTextDocument in a single pass. A stack of groups holds the formatting,
 * destination and link in force: an opening brace copies the top entry and a closing brace drops
 * the copy, so changes made inside a group end with it. Control sequences go through readControl
 * and handleWord, which alter the top group or produce text, while literal text, special
 * characters and decoded bytes meet in appendText, which routes them by destination. Hex-escaped
 * bytes wait in a shared buffer that must be flushed before the state they depend on changes. Runs
 * get their final formats as they are appended, so font and colour tables have to precede the text
 * that uses them. The document is built from the collected paragraphs once the outermost group has
 * closed.
 */
#include "Toolbelt/TGRTFReader.h"

#include "Toolbelt/TGRTFCodePage.h"
#include "Toolbelt/TGRTFFormat.h"
#include "Toolbelt/TGRTFStates.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QStringDecoder>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>
#include <limits>

namespace {

// Bounds the group stack, since each open brace stores a full copy of the state. 4096 groups may
// be open at once; the next one makes the parse fail.
constexpr int kMaximumGroupDepth = 4096;

// Where appendText sends text found in a group. Skip is inherited by inner groups like any other
// state, and handleWord ignores words there, so nothing inside can switch it back.
enum class Destination { Text, FontTable, ColorTable, FieldInstruction, Skip };

using CharState = Toolbelt::TGRTFCharacterState;

struct ParagraphState : Toolbelt::TGRTFParagraphState
{
    // Set by \tqr, \tqc or \tqdec and used up by the next tab stop: RTF writes the kind of a tab
    // before its position.
    QTextOption::TabType pendingTabType = QTextOption::LeftTab;
};

// Everything an opening brace saves and a closing brace restores. A new member is inherited by
// inner groups automatically, because pushGroup copies the whole struct.
struct Group
{
    Destination destination = Destination::Text;
    CharState character;
    ParagraphState paragraph;
    int unicodeSkip = 1;
    int field = -1; // index into the parser's fields
    // Link target given to text in this group; empty means no link.
    QString href;
};

struct FontEntry
{
    QString family;
    int charset = 0;
    bool bold = false;
    bool italic = false;
};

// Text of uniform formatting. The parsed state is kept beside the finished format so that
// appendText can tell whether more text belongs to the same run.
struct Run
{
    QString text;
    CharState state;
    QString href;
    QTextCharFormat format;
};

// A finished or growing paragraph. Both block formats are filled in by endParagraph, so they hold
// nothing useful while runs are still being added.
struct Paragraph
{
    QTextBlockFormat blockFormat;
    QTextCharFormat blockCharFormat;
    QList<Run> runs;
};

// What a control word means to the parser. Several spellings may share one value, and handleWord
// switches on the value, so a synonym needs just a table entry.
enum class Word {
    Unknown,
    // destinations
    FontTable,
    ColorTable,
    Field,
    FieldInstruction,
    FieldResult,
    SkipDestination,
    ListText,
    // document
    Ansi,
    Mac,
    Pc,
    Pca,
    AnsiCodePage,
    DefaultFont,
    // fonts and colour tables
    Font,
    FontCharset,
    Red,
    Green,
    Blue,
    // characters
    Plain,
    FontSize,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    StrikeOut,
    Foreground,
    Background,
    Super,
    Sub,
    NoSuperSub,
    Up,
    Down,
    // paragraphs
    Pard,
    Par,
    Line,
    Tab,
    Cell,
    AlignLeft,
    AlignCenter,
    AlignRight,
    AlignJustify,
    LeftIndent,
    RightIndent,
    FirstLineIndent,
    SpaceBefore,
    SpaceAfter,
    TabStop,
    TabRight,
    TabCenter,
    TabDecimal,
    // special characters and Unicode
    Unicode,
    UnicodeSkip,
    Binary,
    Special,
};

struct WordInfo
{
    Word word;
    char16_t character = 0; // for Word::Special
};

// Maps control words to meanings, built on first use and shared by later parsers. Lookup is
// case-sensitive, as control words are in RTF.
const QHash<QString, WordInfo> &wordTable()
{
    static const QHash<QString, WordInfo> table = [] {
        QHash<QString, WordInfo> t;
        auto add = [&t](const char *name, Word word, char16_t c = 0) {
            t.insert(QString::fromLatin1(name), { word, c });
        };
        add("fonttbl", Word::FontTable);
        add("colortbl", Word::ColorTable);
        add("field", Word::Field);
        add("fldinst", Word::FieldInstruction);
        add("fldrslt", Word::FieldResult);
        // Kept apart from the skipped destinations because the bullet or number of a list item
        // should stay in the text.
        add("listtext", Word::ListText);
        // Destinations whose content is not body text. One that is neither listed here nor
        // introduced by \* counts as an unknown word, and its content would then appear in the
        // document.
        for (const char *name :
            { "stylesheet", "info", "pict", "header", "headerl", "headerr", "headerf", "footer", "footerl", "footerr",
                "footerf", "footnote", "object", "pn", "pntext", "pntxta", "pntxtb", "listtable", "listoverridetable",
                "revtbl", "rsidtbl", "xmlnstbl", "themedata", "colorschememapping", "latentstyles", "datastore",
                "generator", "bkmkstart", "bkmkend", "nonshppict", "shp", "shpinst", "userprops", "docvar", "filetbl",
                "ftnsep", "ftnsepc", "aftnsep", "aftnsepc", "annotation", "atnid", "atnauthor", "template", "xe", "tc",
                "txe", "rxe", "mhtmltag", "pgdsctbl", "expandedcolortbl", "NeXTGraphic", "fldtype", "formfield",
                "datafield", "picprop", "blipuid", "falt", "panose", "fontemb", "fontfile" })
            add(name, Word::SkipDestination);
        add("ansi", Word::Ansi);
        add("mac", Word::Mac);
        add("pc", Word::Pc);
        add("pca", Word::Pca);
        add("ansicpg", Word::AnsiCodePage);
        add("deff", Word::DefaultFont);
        add("f", Word::Font);
        add("fcharset", Word::FontCharset);
        add("red", Word::Red);
        add("green", Word::Green);
        add("blue", Word::Blue);
        add("plain", Word::Plain);
        add("fs", Word::FontSize);
        add("b", Word::Bold);
        add("i", Word::Italic);
        for (const char *name : { "ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave", "ulldash", "ulth",
                 "ulthd", "ulthdash", "ulthdashd", "ulthdashdd", "ulthldash", "ululdbwave", "ulw", "ulwave" })
            add(name, Word::Underline);
        add("ulnone", Word::UnderlineNone);
        add("strike", Word::StrikeOut);
        add("striked", Word::StrikeOut);
        add("cf", Word::Foreground);
        add("cb", Word::Background);
        add("highlight", Word::Background);
        add("chcbpat", Word::Background);
        add("super", Word::Super);
        add("sub", Word::Sub);
        add("nosupersub", Word::NoSuperSub);
        add("up", Word::Up);
        add("dn", Word::Down);
        add("pard", Word::Pard);
        add("par", Word::Par);
        // Sections, pages and table rows have no counterpart here and simply end the paragraph.
        // With \cell giving a tab, the row "a\cell b\cell\row" becomes one paragraph: a, tab, b,
        // tab.
        add("sect", Word::Par);
        add("page", Word::Par);
        add("row", Word::Par);
        add("line", Word::Line);
        add("tab", Word::Tab);
        add("cell", Word::Cell);
        add("ql", Word::AlignLeft);
        add("qc", Word::AlignCenter);
        add("qr", Word::AlignRight);
        add("qj", Word::AlignJustify);
        add("li", Word::LeftIndent);
        add("ri", Word::RightIndent);
        add("fi", Word::FirstLineIndent);
        add("sb", Word::SpaceBefore);
        add("sa", Word::SpaceAfter);
        add("tx", Word::TabStop);
        add("tb", Word::TabStop);
        add("tqr", Word::TabRight);
        add("tqc", Word::TabCenter);
        add("tqdec", Word::TabDecimal);
        add("u", Word::Unicode);
        add("uc", Word::UnicodeSkip);
        add("bin", Word::Binary);
        add("emdash", Word::Special, 0x2014);
        add("endash", Word::Special, 0x2013);
        add("emspace", Word::Special, 0x2003);
        add("enspace", Word::Special, 0x2002);
        add("qmspace", Word::Special, 0x2005);
        add("bullet", Word::Special, 0x2022);
        add("lquote", Word::Special, 0x2018);
        add("rquote", Word::Special, 0x2019);
        add("ldblquote", Word::Special, 0x201C);
        add("rdblquote", Word::Special, 0x201D);
        add("zwj", Word::Special, 0x200D);
        add("zwnj", Word::Special, 0x200C);
        return t;
    }();
    return table;
}

// QChar::isLetter would also accept letters such as é, which in RTF end a control word instead of
// continuing it.
bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

bool isAsciiDigit(QChar c)
{
    const char16_t u = c.unicode();
    return u >= '0' && u <= '9';
}

// Returns 0 to 15, or -1 for anything that is not a hex digit, so callers must test the sign
// before combining digits.
int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Families are stored by name; names written as PostScript names ("Helvetica-Bold",
// "TimesNewRomanPSMT", "LucidaGrande") are turned into the family and its traits.
FontEntry fontEntryForName(QString name, int charset)
{
    FontEntry entry;
    entry.charset = charset;
    name = name.trimmed();
    // A name containing a space is taken as a family name already and kept as it is.
    if (!name.contains(QLatin1Char(' '))) {
        const int dash = name.indexOf(QLatin1Char('-'));
        // Splits off the style: "Helvetica-BoldOblique" gives the family Helvetica with bold and
        // italic set. A dash in first place is left alone, as cutting there would leave no family.
        if (dash > 0) {
            const QString style = name.mid(dash + 1);
            name.truncate(dash);
            entry.bold = style.contains(QLatin1String("Bold"), Qt::CaseInsensitive)
                || style.contains(QLatin1String("Black"), Qt::CaseInsensitive)
                || style.contains(QLatin1String("Heavy"), Qt::CaseInsensitive);
            entry.italic = style.contains(QLatin1String("Italic"), Qt::CaseInsensitive)
                || style.contains(QLatin1String("Oblique"), Qt::CaseInsensitive);
        }
        // Drops a suffix only when a lower-case letter precedes it, so "ArialMT" becomes "Arial"
        // while a name in capitals that happens to end in MT keeps its letters.
        for (const char *suffix : { "PSMT", "MT" }) {
            const QLatin1String s(suffix);
            if (name.size() > s.size() + 1 && name.endsWith(s) && name.at(name.size() - s.size() - 1).isLower()) {
                name.chop(s.size());
                break;
            }
        }
        // Puts a space at each change from lower to upper case: "TimesNewRoman" becomes "Times New
        // Roman". Adjacent capitals stay together.
        QString spaced;
        for (int i = 0; i < name.size(); ++i) {
            if (i > 0 && name.at(i).isUpper() && name.at(i - 1).isLower())
                spaced.append(QLatin1Char(' '));
            spaced.append(name.at(i));
        }
        name = spaced;
    }
    entry.family = name;
    return entry;
}

// Extracts the target from a field instruction, or returns an empty string when the field is not a
// hyperlink or has no target. The first argument not belonging to a skipped switch is the result:
// HYPERLINK \o "tip" "page.html" gives page.html, and HYPERLINK \l "intro" gives #intro.
QString hyperlinkTarget(const QString &instruction)
{
    const QString text = instruction.trimmed();
    const QLatin1String keyword("HYPERLINK");
    if (!text.startsWith(keyword, Qt::CaseInsensitive))
        return {};
    bool bookmark = false;
    bool skipArgument = false;
    int i = keyword.size();
    while (i < text.size()) {
        while (i < text.size() && text.at(i).isSpace())
            ++i;
        if (i >= text.size())
            break;
        // The RTF source writes this backslash as an escaped pair, which readControl has already
        // reduced to one character. The bookmark flag lasts once set, whereas skipArgument
        // reflects the latest switch only, since it concerns just the argument that follows.
        if (text.at(i) == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar sw = text.at(i + 1).toLower();
            bookmark = bookmark || sw == QLatin1Char('l');
            skipArgument = sw == QLatin1Char('o') || sw == QLatin1Char('t');
            i += 2;
            continue;
        }
        QString token;
        if (text.at(i) == QLatin1Char('"')) {
            // Without a closing quote the rest of the instruction is the argument; i then ends up
            // past the text and the loop stops.
            const int close = text.indexOf(QLatin1Char('"'), i + 1);
            const int end = close < 0 ? text.size() : close;
            token = text.mid(i + 1, end - i - 1);
            i = end + 1;
        } else {
            int end = i;
            while (end < text.size() && !text.at(end).isSpace())
                ++end;
            token = text.mid(i, end - i);
            i = end;
        }
        if (skipArgument) {
            skipArgument = false;
            continue;
        }
        if (token.isEmpty())
            return {};
        return bookmark ? QLatin1Char('#') + token : token;
    }
    return {};
}

// Holds the state of one parse. Nothing is reset at the start of parse, so each text needs a
// parser of its own.
class Parser
{
public:
    explicit Parser(const QString &input)
        : m_input(input)
    {
    }

    std::unique_ptr<QTextDocument> parse(QString *error);

private:
    Group &group() { return m_groups.last(); }
    bool pushGroup();
    void popGroup();
    void readControl();
    void handleWord(const QString &word, bool hasParameter, int parameter);
    void handleDestinationWord(const WordInfo &info);
    void appendText(const QString &text);
    void appendByte(char byte);
    void flushBytes();
    bool consumeSkippedCharacter();
    void endParagraph();
    QTextCharFormat formatForState(const CharState &state, const QString &href) const;
    QTextBlockFormat blockFormatForState(const ParagraphState &state) const;
    int codePageForFont(int font) const;

    // A reference, not a copy: the string must outlive the parser.
    const QString &m_input;
    int m_position = 0;
    QList<Group> m_groups;
    // True after \* until the next control word, literal text or closing brace. If the word that
    // follows is not a supported destination, the group is skipped.
    bool m_ignorableDestination = false;
    int m_pendingSkip = 0;
    // Bytes from \'xx escapes, collected until something else arrives so that a character encoded
    // in several bytes is decoded as a whole.
    QByteArray m_pendingBytes;

    // Used for bytes whose font is unknown, and passed along as the fallback when a code page is
    // derived from a font's charset.
    int m_codePage = 1252;
    int m_defaultFont = -1;
    QHash<int, FontEntry> m_fonts;
    // Number of the font table entry being read. The charset and name below belong to it until a
    // semicolon or the end of the table stores them.
    int m_fontEntry = -1;
    int m_fontCharset = 0;
    QString m_fontName;
    QList<QColor> m_colors;
    // Colour being read; -1 marks a component not given, which tells an empty entry from black.
    int m_red = -1, m_green = -1, m_blue = -1;
    // One instruction per \field, indexed by Group::field. Entries are not removed, so indices
    // held by open groups stay valid.
    QStringList m_fieldInstructions;

    QList<Paragraph> m_paragraphs;
    Paragraph m_paragraph;
};

bool Parser::pushGroup()
{
    flushBytes();
    m_pendingSkip = 0;
    if (m_groups.size() >= kMaximumGroupDepth)
        return false;
    Group inner = m_groups.isEmpty() ? Group {} : m_groups.last();
    m_groups.append(inner);
    return true;
}

void Parser::popGroup()
{
    // Has to come before the group is removed: the bytes are decoded and stored using the group
    // that is still on top.
    flushBytes();
    m_pendingSkip = 0;
    m_ignorableDestination = false;
    const Group closed = m_groups.takeLast();
    // Entries often sit in groups of their own inside the table, so the check on the enclosing
    // group waits until the table itself closes. A name already stored at its semicolon has been
    // cleared and is not stored twice.
    if (closed.destination == Destination::FontTable && m_fontEntry >= 0 && !m_fontName.trimmed().isEmpty()
        && (m_groups.isEmpty() || m_groups.last().destination != Destination::FontTable)) {
        // The last entry of a table may lack its ";".
        m_fonts.insert(m_fontEntry, fontEntryForName(m_fontName, m_fontCharset));
        m_fontName.clear();
    }
}

// Returns null on failure, with a message if error is given; error is left untouched on success.
// Input after the brace that closes the outermost group is ignored.
std::unique_ptr<QTextDocument> Parser::parse(QString *error)
{
    auto fail = [error](const QString &message) -> std::unique_ptr<QTextDocument> {
        if (error)
            *error = message;
        return nullptr;
    };
    const int n = m_input.size();
    // Leading white space and a byte order mark are tolerated. The signature test that follows
    // also guarantees that the first character handled is a brace, so group() has an entry from
    // then on.
    while (m_position < n && (m_input.at(m_position).isSpace() || m_input.at(m_position) == QChar(0xFEFF)))
        ++m_position;
    if (!QStringView(m_input).mid(m_position).startsWith(QLatin1String("{\\rtf")))
        return fail(QStringLiteral("not RTF: the text does not begin with {\\rtf"));

    bool closed = false;
    while (m_position < n && !closed) {
        const QChar c = m_input.at(m_position);
        switch (c.unicode()) {
        case '{':
            ++m_position;
            if (!pushGroup())
                return fail(
                    QStringLiteral("malformed RTF: groups are nested more than %1 deep").arg(kMaximumGroupDepth));
            break;
        case '}':
            ++m_position;
            if (m_groups.size() == 1) {
                // What follows the last \par is the last paragraph, empty when the text ends
                // in a \par.
                flushBytes();
                // Must precede popGroup, because endParagraph reads the paragraph state of the
                // group that is about to go.
                endParagraph();
                closed = true;
            }
            popGroup();
            break;
        case '\\':
            readControl();
            break;
        case '\r':
        case '\n':
            ++m_position;
            break;
        default: {
            // Takes the whole stretch up to the next special character at once, so that ordinary
            // text is not appended one character at a time.
            int end = m_position + 1;
            while (end < n) {
                const char16_t u = m_input.at(end).unicode();
                if (u == '{' || u == '}' || u == '\\' || u == '\r' || u == '\n')
                    break;
                ++end;
            }
            QString text = m_input.mid(m_position, end - m_position);
            m_position = end;
            m_ignorableDestination = false;
            if (m_pendingSkip > 0) {
                flushBytes();
                const int skipped = std::min<qsizetype>(m_pendingSkip, text.size());
                m_pendingSkip -= skipped;
                text.remove(0, skipped);
            }
            if (!text.isEmpty())
                appendText(text);
            break;
        }
        }
    }
    if (!closed)
        return fail(QStringLiteral("truncated RTF: %1 group(s) not closed").arg(m_groups.size()));

    auto document = std::make_unique<QTextDocument>();
    // Keeps the construction of the document off the undo stack, so that undo cannot take a loaded
    // text apart.
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document.get());
    for (int i = 0; i < m_paragraphs.size(); ++i) {
        const Paragraph &paragraph = m_paragraphs.at(i);
        // A new document already contains one block. The first paragraph takes it over, since
        // inserting a block for it would leave an empty one on top.
        if (i == 0) {
            cursor.setBlockFormat(paragraph.blockFormat);
            cursor.setBlockCharFormat(paragraph.blockCharFormat);
        } else {
            cursor.insertBlock(paragraph.blockFormat, paragraph.blockCharFormat);
        }
        for (const Run &run : paragraph.runs)
            cursor.insertText(run.text, run.format);
    }
    document->setUndoRedoEnabled(true);
    return document;
}

bool Parser::consumeSkippedCharacter()
{
    if (m_pendingSkip <= 0)
        return false;
    --m_pendingSkip;
    return true;
}

// Reads one control sequence from its backslash on: either a word with an optional number, or a
// single symbol. On return m_position is behind everything consumed.
void Parser::readControl()
{
    const int n = m_input.size();
    ++m_position; // the backslash
    if (m_position >= n)
        return;
    const QChar c = m_input.at(m_position);
    if (isAsciiLetter(c)) {
        const int start = m_position;
        while (m_position < n && isAsciiLetter(m_input.at(m_position)))
            ++m_position;
        const QString word = m_input.mid(start, m_position - start);
        bool hasParameter = false;
        qint64 parameter = 0;
        bool negative = false;
        // A hyphen belongs to the word only if a digit follows; otherwise it is left as text, as
        // in \emdash-x.
        if (m_position + 1 < n && m_input.at(m_position) == QLatin1Char('-')
            && isAsciiDigit(m_input.at(m_position + 1))) {
            negative = true;
            ++m_position;
        }
        int digits = 0;
        while (m_position < n && isAsciiDigit(m_input.at(m_position))) {
            hasParameter = true;
            // Digits after the tenth are consumed but not counted. Ten digits give at most
            // 9999999999, which fits in 64 bits and is then clamped to the range of int.
            if (digits++ < 10)
                parameter = parameter * 10 + (m_input.at(m_position).unicode() - '0');
            ++m_position;
        }
        if (negative)
            parameter = -parameter;
        parameter = std::clamp<qint64>(parameter, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        // One space merely ends the control word. A second one is text, so "\b  x" yields a space
        // and x.
        if (m_position < n && m_input.at(m_position) == QLatin1Char(' '))
            ++m_position;
        handleWord(word, hasParameter, static_cast<int>(parameter));
        return;
    }

    ++m_position;
    switch (c.unicode()) {
    case '\'': {
        if (m_position + 1 < n) {
            const int high = hexValue(m_input.at(m_position));
            const int low = hexValue(m_input.at(m_position + 1));
            // \'e9 gives 14 * 16 + 9 = 233. If either digit is invalid, nothing after the
            // apostrophe is consumed and those characters are read as ordinary input.
            if (high >= 0 && low >= 0) {
                m_position += 2;
                if (!consumeSkippedCharacter())
                    appendByte(static_cast<char>(high * 16 + low));
            }
        }
        return;
    }
    case '*':
        m_ignorableDestination = true;
        return;
    case '\\':
    case '{':
    case '}':
        if (!consumeSkippedCharacter())
            appendText(QString(c));
        return;
    case '~':
        if (!consumeSkippedCharacter())
            appendText(QString(QChar(0x00A0)));
        return;
    case '_':
        if (!consumeSkippedCharacter())
            appendText(QString(QChar(0x2011)));
        return;
    // A backslash at the end of a line means \par. With CR LF the LF is left for the main loop,
    // which ignores it, so there is one break, not two.
    case '\n':
    case '\r':
        if (!consumeSkippedCharacter())
            handleWord(QStringLiteral("par"), false, 0);
        return;
    default:
        // \- (optional hyphen), \| and \: (formula and index characters) and any other symbol.
        consumeSkippedCharacter();
        return;
    }
}

// Changes the top group only, so the previous destination returns at the closing brace. handleWord
// has already dealt with groups being skipped.
void Parser::handleDestinationWord(const WordInfo &info)
{
    Group &g = group();
    switch (info.word) {
    case Word::FontTable:
        g.destination = Destination::FontTable;
        break;
    case Word::ColorTable:
        g.destination = Destination::ColorTable;
        m_red = m_green = m_blue = -1;
        break;
    case Word::Field:
        // The index is inherited by the groups inside the field, which is how instruction and
        // result find each other. A nested field gets its own index without disturbing the outer
        // one.
        m_fieldInstructions.append(QString());
        g.field = m_fieldInstructions.size() - 1;
        break;
    case Word::FieldInstruction:
        // An instruction outside a field has nowhere to be stored and is dropped.
        g.destination = g.field >= 0 ? Destination::FieldInstruction : Destination::Skip;
        break;
    case Word::FieldResult:
        if (g.destination != Destination::Skip) {
            g.destination = Destination::Text;
            // Reads the instruction collected so far, so it has to come before the result, as RTF
            // orders them. For a field that is not a hyperlink the target is empty and the result
            // becomes plain text.
            if (g.field >= 0)
                g.href = hyperlinkTarget(m_fieldInstructions.at(g.field));
        }
        break;
    case Word::ListText:
        break;
    default:
        g.destination = Destination::Skip;
        break;
    }
}

void Parser::handleWord(const QString &word, bool hasParameter, int parameter)
{
    // The word may change the font or code page, and bytes read before it must be decoded with the
    // old one.
    flushBytes();
    const bool ignorable = m_ignorableDestination;
    m_ignorableDestination = false;
    const auto found = wordTable().constFind(word);
    const WordInfo info = found == wordTable().constEnd() ? WordInfo { Word::Unknown } : found.value();

    // Tested before the skip check because pictures are skipped groups and their raw data may
    // contain braces, which would upset the group count if parsed.
    if (info.word == Word::Binary) {
        // Binary data is skipped whatever the destination.
        m_position = std::min<qsizetype>(m_input.size(), m_position + std::max(0, parameter));
        return;
    }
    Group &g = group();
    if (g.destination == Destination::Skip)
        return;

    // A preceding \* makes no difference to destinations in the table, so \*\fldinst is read like
    // \fldinst.
    switch (info.word) {
    case Word::FontTable:
    case Word::ColorTable:
    case Word::Field:
    case Word::FieldInstruction:
    case Word::FieldResult:
    case Word::SkipDestination:
    case Word::ListText:
        handleDestinationWord(info);
        return;
    // Unknown words are ignored and their group is still read, unless \* marks the group as one to
    // skip.
    case Word::Unknown:
        if (ignorable)
            g.destination = Destination::Skip;
        return;
    default:
        break;
    }
    if (ignorable) {
        // \* before a word we know but that is not a destination: the group is still one that
        // readers without support for it skip.
        g.destination = Destination::Skip;
        return;
    }

    if (g.destination == Destination::FontTable) {
        if (info.word == Word::Font) {
            m_fontEntry = parameter;
            m_fontCharset = 0;
            m_fontName.clear();
        } else if (info.word == Word::FontCharset) {
            m_fontCharset = parameter;
        } else if (info.word == Word::Unicode) {
            // Values above 32767 are written as negative numbers: -3913 stands for 61623. The
            // fallback after it is skipped as in body text, or it would end up in the font name.
            m_fontName.append(QChar(static_cast<char16_t>(parameter < 0 ? parameter + 65536 : parameter)));
            m_pendingSkip = g.unicodeSkip;
        }
        return;
    }
    if (g.destination == Destination::ColorTable) {
        const int component = std::clamp(parameter, 0, 255);
        if (info.word == Word::Red)
            m_red = component;
        else if (info.word == Word::Green)
            m_green = component;
        else if (info.word == Word::Blue)
            m_blue = component;
        return;
    }

    if (consumeSkippedCharacter())
        return;

    CharState &ch = g.character;
    ParagraphState &para = g.paragraph;
    // Toggle words switch on without a number or with a nonzero one, and off with 0: \b and \b1
    // start bold, \b0 ends it.
    const bool on = !hasParameter || parameter != 0;
    switch (info.word) {
    case Word::Ansi:
        m_codePage = 1252;
        break;
    case Word::Mac:
        m_codePage = 10000;
        break;
    case Word::Pc:
        m_codePage = 437;
        break;
    case Word::Pca:
        m_codePage = 850;
        break;
    case Word::AnsiCodePage:
        if (hasParameter && parameter > 0)
            m_codePage = parameter;
        break;
    case Word::DefaultFont:
        m_defaultFont = parameter;
        // Gives a font to the group that declares the default, provided it has none yet; groups
        // opened later inherit it.
        if (ch.font < 0)
            ch.font = parameter;
        break;
    case Word::Font:
        ch.font = parameter;
        break;
    case Word::Plain: {
        ch = CharState {};
        ch.font = m_defaultFont;
        break;
    }
    case Word::FontSize:
        // Sizes are in half points: \fs24 is 12 points, which also serves when the number is
        // missing or not positive.
        ch.fontSize = hasParameter && parameter > 0 ? std::min(parameter, 3276) : 24;
        break;
    case Word::Bold:
        ch.bold = on;
        break;
    case Word::Italic:
        ch.italic = on;
        break;
    case Word::Underline:
        ch.underline = on;
        break;
    case Word::UnderlineNone:
        ch.underline = false;
        break;
    case Word::StrikeOut:
        ch.strikeOut = on;
        break;
    case Word::Foreground:
        ch.foreground = std::max(0, parameter);
        break;
    case Word::Background:
        ch.background = std::max(0, parameter);
        break;
    case Word::Super:
        ch.superscript = 1;
        break;
    case Word::Sub:
        ch.superscript = -1;
        break;
    case Word::NoSuperSub:
        ch.superscript = 0;
        break;
    case Word::Up:
        ch.baselineOffset = hasParameter ? std::clamp(parameter, -3276, 3276) : 6;
        break;
    case Word::Down:
        ch.baselineOffset = -(hasParameter ? std::clamp(parameter, -3276, 3276) : 6);
        break;
    case Word::Pard:
        para = ParagraphState {};
        break;
    case Word::Par:
        endParagraph();
        break;
    case Word::Line:
        // A line separator breaks the line within the paragraph, so no new block with its own
        // margins begins.
        appendText(QString(QChar::LineSeparator));
        break;
    case Word::Tab:
    case Word::Cell:
        appendText(QStringLiteral("\t"));
        break;
    case Word::AlignLeft:
        para.alignment = Qt::AlignLeft;
        break;
    case Word::AlignCenter:
        para.alignment = Qt::AlignHCenter;
        break;
    case Word::AlignRight:
        para.alignment = Qt::AlignRight;
        break;
    case Word::AlignJustify:
        para.alignment = Qt::AlignJustify;
        break;
    case Word::LeftIndent:
        para.leftIndent = parameter;
        break;
    case Word::RightIndent:
        para.rightIndent = parameter;
        break;
    case Word::FirstLineIndent:
        para.firstLineIndent = parameter;
        break;
    case Word::SpaceBefore:
        para.spaceBefore = parameter;
        break;
    case Word::SpaceAfter:
        para.spaceAfter = parameter;
        break;
    case Word::TabStop:
        // Positions are in twips, twentieths of a point: \tqr\tx2880 sets a right tab at 144
        // points. The kind then returns to left, so it applies to one stop. The count is limited
        // to 256 per paragraph state.
        if (para.tabs.size() < 256)
            para.tabs.append(QTextOption::Tab(std::max(0, parameter) / 20.0, para.pendingTabType));
        para.pendingTabType = QTextOption::LeftTab;
        break;
    case Word::TabRight:
        para.pendingTabType = QTextOption::RightTab;
        break;
    case Word::TabCenter:
        para.pendingTabType = QTextOption::CenterTab;
        break;
    case Word::TabDecimal:
        para.pendingTabType = QTextOption::DelimiterTab;
        break;
    case Word::Unicode: {
        if (!hasParameter)
            break;
        const int value = parameter < 0 ? parameter + 65536 : parameter;
        if (value > 0 && value <= 0xFFFF) {
            const QChar u(static_cast<char16_t>(value));
            // Characters that Qt would treat as block breaks end the paragraph here, so that
            // m_paragraphs matches the blocks of the document.
            if (u == QLatin1Char('\n') || u == QLatin1Char('\r') || u == QChar::ParagraphSeparator)
                endParagraph();
            else
                appendText(QString(u));
        }
        // Set even when the value produced no text, since the fallback characters follow either
        // way.
        m_pendingSkip = g.unicodeSkip;
        break;
    }
    case Word::UnicodeSkip:
        g.unicodeSkip = std::clamp(parameter, 0, 16);
        break;
    case Word::Special:
        appendText(QString(QChar(info.character)));
        break;
    default:
        break;
    }
}

// Only collects. The bytes must not be decoded singly, because in a double-byte code page one byte
// may be half a character.
void Parser::appendByte(char byte)
{
    m_pendingBytes.append(byte);
}

int Parser::codePageForFont(int font) const
{
    const auto found = m_fonts.constFind(font);
    if (found == m_fonts.constEnd())
        return m_codePage;
    return TGRTFCodePage::codePageForCharset(found->charset, m_codePage);
}

// Decodes the collected bytes by the font or table they occur in and passes them on as text. It
// has to run before the group, font or code page changes.
void Parser::flushBytes()
{
    if (m_pendingBytes.isEmpty())
        return;
    const QByteArray bytes = m_pendingBytes;
    // Cleared before appendText is called, which itself calls flushBytes; otherwise the two would
    // recurse without end.
    m_pendingBytes.clear();
    const Group &g = group();
    // Font entries have no negative numbers, so outside body text the lookup fails and the
    // document's code page applies, except in the font table, where the entry's own charset is
    // used.
    int font = -1;
    if (g.destination == Destination::Text)
        font = g.character.font;
    QString text;
    const auto entry = m_fonts.constFind(font);
    // Charset 2 marks a symbol font, whose bytes stand for glyphs and not for characters of a code
    // page, so decoding depends on the family.
    if (entry != m_fonts.constEnd() && entry->charset == 2)
        text = TGRTFCodePage::decodeSymbolBytes(bytes, entry->family);
    else
        text = TGRTFCodePage::decode(bytes,
            g.destination == Destination::FontTable ? TGRTFCodePage::codePageForCharset(m_fontCharset, m_codePage)
                                                    : codePageForFont(font));
    appendText(text);
}

void Parser::appendText(const QString &input)
{
    // Earlier bytes come first, or they would land behind the text being added now.
    flushBytes();
    QString text = input;
    Group &g = group();
    switch (g.destination) {
    case Destination::Skip:
        return;
    case Destination::FieldInstruction:
        if (g.field >= 0 && m_fieldInstructions[g.field].size() < 65536)
            m_fieldInstructions[g.field].append(text);
        return;
    case Destination::ColorTable:
        for (const QChar c : text) {
            if (c != QLatin1Char(';'))
                continue;
            // An entry without components still takes a place in the list, so later indices stay
            // right. ";\red255;" gives an invalid colour at 0, meaning no colour, and pure red at
            // 1, with missing components taken as 0.
            if (m_red < 0 && m_green < 0 && m_blue < 0)
                m_colors.append(QColor());
            else
                m_colors.append(QColor(std::max(0, m_red), std::max(0, m_green), std::max(0, m_blue)));
            m_red = m_green = m_blue = -1;
        }
        return;
    case Destination::FontTable: {
        for (const QChar c : text) {
            if (c == QLatin1Char(';')) {
                // A semicolon ends the entry. Without a preceding \f there is no number to store
                // it under, and the name is discarded.
                if (m_fontEntry >= 0)
                    m_fonts.insert(m_fontEntry, fontEntryForName(m_fontName, m_fontCharset));
                m_fontName.clear();
            } else if (m_fontName.size() < 256) {
                m_fontName.append(c);
            }
        }
        return;
    }
    case Destination::Text:
        break;
    }
    // Control characters other than tabs carry nothing that a text can show.
    text.removeIf([](QChar c) { return c.unicode() < 0x20 && c != QLatin1Char('\t'); });
    if (text.isEmpty())
        return;
    if (!m_paragraph.runs.isEmpty()) {
        Run &last = m_paragraph.runs.last();
        // Continues the last run when nothing has changed, so that words with no visible effect or
        // a brace pair do not split the text.
        if (last.state == g.character && last.href == g.href) {
            last.text.append(text);
            return;
        }
    }
    // Fonts and colours are looked up now, not when the document is built, so later changes to the
    // tables do not reach this run.
    m_paragraph.runs.append({ text, g.character, g.href, formatForState(g.character, g.href) });
}

// Closes the current paragraph with the paragraph state in force at its end, as RTF prescribes: an
// alignment set in the middle of a paragraph applies to all of it.
void Parser::endParagraph()
{
    const Group &g = group();
    m_paragraph.blockFormat = blockFormatForState(g.paragraph);
    // An empty paragraph takes the current character state, so a blank line keeps its font size.
    // It gets no link, since it has no text to click.
    m_paragraph.blockCharFormat
        = m_paragraph.runs.isEmpty() ? formatForState(g.character, QString()) : m_paragraph.runs.first().format;
    m_paragraphs.append(m_paragraph);
    m_paragraph = Paragraph {};
}

// Translates the parsed state into Qt's terms. An unknown font number just leaves the family
// unset.
QTextCharFormat Parser::formatForState(const CharState &state, const QString &href) const
{
    QTextCharFormat format;
    bool bold = state.bold;
    bool italic = state.italic;
    const auto font = m_fonts.constFind(state.font);
    if (font != m_fonts.constEnd()) {
        if (!font->family.isEmpty())
            format.setFontFamilies(QStringList { font->family });
        // Weight and slant may come from the font name as well as from \b and \i, so \b0 does not
        // undo a font listed as "Helvetica-Bold".
        bold = bold || font->bold;
        italic = italic || font->italic;
    }
    format.setFontPointSize(state.fontSize / 2.0);
    if (bold)
        format.setFontWeight(QFont::Bold);
    if (italic)
        format.setFontItalic(true);
    if (state.underline)
        format.setFontUnderline(true);
    if (state.strikeOut)
        format.setFontStrikeOut(true);
    // Index 0 means the default colour. An index outside the table or an invalid entry also leaves
    // the property unset, so the view's own colour shows.
    if (state.foreground > 0 && state.foreground < m_colors.size() && m_colors.at(state.foreground).isValid())
        format.setForeground(m_colors.at(state.foreground));
    if (state.background > 0 && state.background < m_colors.size() && m_colors.at(state.background).isValid())
        format.setBackground(m_colors.at(state.background));
    Toolbelt::setSuperscriptLevel(format, state.superscript);
    // Stored in half points and written in points: 6 becomes 3.0.
    if (state.baselineOffset != 0)
        format.setProperty(Toolbelt::TGRTFBaselineOffsetProperty, state.baselineOffset / 2.0);
    if (!href.isEmpty()) {
        format.setAnchor(true);
        format.setAnchorHref(href);
    }
    return format;
}

// Converts twips to points: an indent of 720 becomes 36, and a first-line indent of -360 becomes
// -18, a hanging indent. Zero values are left unset.
QTextBlockFormat Parser::blockFormatForState(const ParagraphState &state) const
{
    QTextBlockFormat format;
    format.setAlignment(state.alignment);
    if (state.leftIndent != 0)
        format.setLeftMargin(state.leftIndent / 20.0);
    if (state.rightIndent != 0)
        format.setRightMargin(state.rightIndent / 20.0);
    if (state.firstLineIndent != 0)
        format.setTextIndent(state.firstLineIndent / 20.0);
    if (state.spaceBefore != 0)
        format.setTopMargin(state.spaceBefore / 20.0);
    if (state.spaceAfter != 0)
        format.setBottomMargin(state.spaceAfter / 20.0);
    if (!state.tabs.isEmpty())
        format.setTabPositions(state.tabs);
    return format;
}

} // namespace

// The input only has to last for the call, since the parser that refers to it is local. Test the
// returned pointer for failure, because a successful parse does not clear an old message in error.
std::unique_ptr<QTextDocument> TGRTFReader::documentFromRTF(const QString &rtf, QString *error)
{
    Parser parser(rtf);
    return parser.parse(error);
}
