/*
 * Keeps an answer list in one text document where a bulleted paragraph reads marker, cap, tab,
 * answer. Structural edits take the paragraphs apart into answers without bullets, change that
 * list and build the document again, so the numbering follows from the order of the answers. The
 * current index and the bullet count are shared state that moves on with each bullet made, so a
 * rebuild resets both first. The first tab of a paragraph is what separates bullet from answer,
 * for editing, caret placement and saving alike. Loading fills in bare lines, sets the user-data
 * flag, then adds the bullets.
 */
#include "Slidework/text/TGBulletedText.h"

#include "Slidework/objects/TGGeometryElements.h"
#include "Slidework/slide/TGSlide.h"
#include "Slidework/text/TGSlideTextLayout.h"
#include "Slidework/text/TGTextView.h"
#include "Toolbelt/TGFoundationExtensions.h"
#include "Toolbelt/TGRTFFormat.h"
#include "Toolbelt/TGXMLElement.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QRandomGenerator>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <limits>
#include <random>
#include <vector>

namespace {

// Runs during static initialization for its side effect; the constant only gives the call a place
// at namespace scope.
const bool s_bulletedTextKindRegistered
    = TGSlide::registerScreenObjectKind<TGBulletedText>(QStringLiteral("Text"), QStringLiteral("AnswerChoices"));

// Start indexes beyond this would only make bullets of absurd length.
constexpr qint32 s_largestStartIndex = 1000000;

// Seeded from Qt's global generator on first use and kept for the life of the process.
// seedRandomGenerator() replaces this state, so the seed affects the lists filled afterwards,
// whichever object asks.
std::mt19937 &randomGenerator()
{
    static std::mt19937 generator(QRandomGenerator::global()->generate());
    return generator;
}

// A symbol of 0 marks a numbering type, whose marker is worked out from the index instead.
struct BulletTypeName
{
    TGBulletedText::BulletType type;
    QLatin1String name;
    char16_t symbol;
};

// Serves the lookups both ways, type to name and name to type, as well as the symbols. The names
// are written into the element, so a changed name would make stored lists read back as
// RoundBullet.
const BulletTypeName s_bulletTypeNames[] = {
    { TGBulletedText::RoundBullet, QLatin1String("RoundBullet"), 0x2022 },
    { TGBulletedText::DiamondBullet, QLatin1String("DiamondBullet"), 0x2666 },
    { TGBulletedText::SquareBullet, QLatin1String("SquareBullet"), 0x25FC },
    { TGBulletedText::HollowSquareBullet, QLatin1String("HollowSquareBullet"), 0x2751 },
    { TGBulletedText::FourDiamondsBullet, QLatin1String("FourDiamondsBullet"), 0x2756 },
    { TGBulletedText::ArrowBullet, QLatin1String("ArrowBullet"), 0x27A2 },
    { TGBulletedText::CheckBullet, QLatin1String("CheckBullet"), 0x2713 },
    { TGBulletedText::DecimalNumber, QLatin1String("DecimalNumber"), 0 },
    { TGBulletedText::UppercaseAlpha, QLatin1String("UppercaseAlpha"), 0 },
    { TGBulletedText::LowercaseAlpha, QLatin1String("LowercaseAlpha"), 0 },
    { TGBulletedText::UppercaseRoman, QLatin1String("UppercaseRoman"), 0 },
    { TGBulletedText::LowercaseRoman, QLatin1String("LowercaseRoman"), 0 },
};

// A piece of a line: text in one set of attributes. Lines are worked on as runs and handed out
// as documents.
struct Run
{
    QString text;
    QTextCharFormat format;
};
using Runs = QList<Run>;

QString stringOfRuns(const Runs &runs)
{
    QString string;
    for (const Run &run : runs)
        string += run.text;
    return string;
}

// The runs of [from, to) of one paragraph of a document.
Runs runsOfBlockInRange(const QTextBlock &block, int from, int to)
{
    // Both limits are positions in the whole document, not offsets into the paragraph; callers add
    // block.position() themselves.
    Runs runs;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        // Clips the fragment to the range. A fragment at 10 of length 5 with the range [12, 20)
        // gives 12 to 15, so three characters from offset 2 are taken.
        const int start = std::max(from, fragment.position());
        const int end = std::min(to, fragment.position() + fragment.length());
        if (start < end)
            runs.append({ fragment.text().mid(start - fragment.position(), end - start), fragment.charFormat() });
    }
    return runs;
}

Runs runsOfBlock(const QTextBlock &block)
{
    // A block's length counts its paragraph separator, which is no part of the text, hence the 1
    // taken off.
    return runsOfBlockInRange(block, block.position(), block.position() + block.length() - 1);
}

// The attributes a line hands its bullet: those of its first character, else those it was left
// with when empty.
QTextCharFormat firstFormatOfRuns(const Runs &runs, const QTextCharFormat &fallback)
{
    return runs.isEmpty() ? fallback : runs.first().format;
}

Runs leftOfRuns(const Runs &runs, int length)
{
    // With runs "ab" and "cde" and length 3, "ab" is taken whole, 1 is left over, and "c" is cut
    // from the second run. A length of zero or less gives no runs.
    Runs left;
    for (const Run &run : runs) {
        if (length <= 0)
            break;
        left.append({ run.text.left(length), run.format });
        length -= static_cast<int>(run.text.size());
    }
    return left;
}

Runs rightOfRuns(const Runs &runs, int from)
{
    // The counterpart of leftOfRuns() for the same cut: "ab" and "cde" from 3 skip the first run,
    // leave 1, and give "de".
    Runs right;
    for (const Run &run : runs) {
        const int size = static_cast<int>(run.text.size());
        // Equality skips the run too, so a cut on a run boundary leaves no empty run in front.
        // Callers rely on that when they read an empty list as an empty line.
        if (from >= size) {
            from -= size;
            continue;
        }
        right.append({ run.text.mid(std::max(from, 0)), run.format });
        from = 0;
    }
    return right;
}

void trimTrailingWhiteSpace(Runs &runs)
{
    // White space may span several runs, so a run that is trimmed to nothing is removed and the
    // one before it is trimmed next. "ab" followed by a run of blanks ends as "ab" alone.
    while (!runs.isEmpty()) {
        QString &text = runs.last().text;
        qsizetype end = text.size();
        while (end > 0 && text.at(end - 1).isSpace())
            --end;
        text.truncate(end);
        if (!text.isEmpty())
            return;
        runs.removeLast();
    }
}

void insertRuns(QTextCursor &cursor, const Runs &runs)
{
    // A "\n" in a run starts a new paragraph in the document, as QTextCursor::insertText() does
    // for line feeds.
    for (const Run &run : runs)
        cursor.insertText(run.text, run.format);
}

std::unique_ptr<QTextDocument> documentOfRuns(const Runs &runs, const QTextCharFormat &emptyFormat = QTextCharFormat())
{
    auto document = std::make_unique<QTextDocument>();
    QTextCursor cursor(document.get());
    // Stored on the block as well as the text, so that a document without characters still carries
    // attributes. Callers get them back through blockCharFormat() when they need a format for an
    // empty answer.
    cursor.setBlockCharFormat(runs.isEmpty() ? emptyFormat : runs.first().format);
    insertRuns(cursor, runs);
    return document;
}

Runs runsOfLineDocument(const QTextDocument &line)
{
    // The reverse of documentOfRuns(): paragraph breaks come back as runs of "\n". An empty
    // document gives an empty list, not a list with an empty run.
    Runs runs;
    for (QTextBlock block = line.begin(); block.isValid(); block = block.next()) {
        if (block != line.begin())
            runs.append({ QStringLiteral("\n"), block.charFormat() });
        runs.append(runsOfBlock(block));
    }
    return runs;
}

QTextCharFormat charFormatAtIndex(const QTextDocument &document, int index)
{
    // The cursor needs a non-const document but is only used to read here.
    QTextCursor cursor(const_cast<QTextDocument *>(&document));
    // QTextCursor::charFormat() describes the character before the cursor, so the position after
    // the index is the one to ask at. The clamp lets an index of -1 or one past the end give the
    // nearest format.
    cursor.setPosition(std::clamp(index + 1, 0, Toolbelt::textLength(document)));
    return cursor.charFormat();
}

// Tab stops are given in the default resolution's units and scaled to the layout device.
qreal tabPositionForSlideUnits(qreal units)
{
    // Used when there is no screen to ask and the 96 dpi attribute is not set.
    qreal defaultDpi = 100;
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi))
        defaultDpi = 96;
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        defaultDpi = qRound(screen->logicalDotsPerInchY());
    // Cancels the scaling done at layout. With a default of 96 dpi and a device of 72, 30 units
    // become 40, which the layout turns back into 30.
    return units * defaultDpi / TGSlideTextLayout::paintDevice()->logicalDpiY();
}

// Compares run by run, so the same text split differently counts as different. For the cache in
// widthOfRuns() that costs one more measurement, not a wrong width.
bool sameRuns(const Runs &a, const Runs &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a.at(i).text != b.at(i).text || a.at(i).format != b.at(i).format)
            return false;
    }
    return true;
}

// The text of the runs laid out on one line.
qreal measuredWidthOfRuns(const QString &text, const Runs &runs)
{
    QList<QTextLayout::FormatRange> formats;
    int start = 0;
    for (const Run &run : runs) {
        // Format ranges address the joined text, so each run starts where the lengths before it
        // add up to.
        formats.append({ start, static_cast<int>(run.text.size()), run.format });
        start += static_cast<int>(run.text.size());
    }
    QTextLayout layout(text, QFont(), TGSlideTextLayout::paintDevice());
    layout.setFormats(formats);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Wide enough to hold a bullet without a break; a line needs its width set before positions on
    // it can be asked for.
    line.setLineWidth(1.0e6);
    layout.endLayout();
    // The trailing space counts: the text starts after it.
    return line.cursorToX(static_cast<int>(text.size()));
}

// The width that text in the runs takes on one line, in slide units (bullets never wrap). The
// same bullets come back in list after list, so each thread keeps the last ones it measured,
// with the application font they were measured against.
qreal widthOfRuns(const Runs &runs)
{
    const QString text = stringOfRuns(runs);
    if (text.isEmpty())
        return 0;
    // Formats may leave font properties unset, and these resolve against the application font. The
    // font key is therefore part of the match, or a font change would return old widths.
    struct Measured
    {
        Runs runs;
        QString fontKey;
        qreal width;
    };
    thread_local std::vector<Measured> measured;
    const QString fontKey = QFont().key();
    for (const Measured &entry : measured) {
        if (entry.fontKey == fontKey && sameRuns(entry.runs, runs))
            return entry.width;
    }
    const qreal width = measuredWidthOfRuns(text, runs);
    constexpr size_t kKept = 32;
    // Drops the entry measured longest ago. A hit does not move an entry back, so the order is
    // that of measuring, not of use.
    if (measured.size() >= kKept)
        measured.erase(measured.begin());
    measured.push_back({ runs, fontKey, width });
    return width;
}

QTextBlockFormat paragraphForBulletWidth(qreal bulletWidth)
{
    // A hanging indent. For a width of 40 the left margin is 40 and the first line is pulled back
    // by 40, so the bullet starts at 0, the tab leads to 40, and wrapped lines of the answer start
    // at 40 too.
    QTextBlockFormat paragraph;
    paragraph.setAlignment(Qt::AlignLeft);
    paragraph.setLeftMargin(bulletWidth);
    paragraph.setTextIndent(-bulletWidth);
    paragraph.setTabPositions({ QTextOption::Tab(tabPositionForSlideUnits(bulletWidth), QTextOption::LeftTab) });
    return paragraph;
}

struct LineSpan
{
    int start;
    int end; // exclusive, before the "\n"
};

QList<LineSpan> lineSpansOfString(const QString &string)
{
    // The result has at least one span, even for an empty string, and a final "\n" adds an empty
    // one. "a\nb\n" gives [0, 1), [2, 3) and [4, 4), one span per paragraph, so a line index means
    // the same here as in answerLines().
    QList<LineSpan> spans;
    int start = 0;
    while (true) {
        const int end = static_cast<int>(string.indexOf(QLatin1Char('\n'), start));
        if (end < 0) {
            spans.append({ start, static_cast<int>(string.size()) });
            return spans;
        }
        spans.append({ start, end });
        start = end + 1;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction and names

TGBulletedText::TGBulletedText(QWidget *superview, const QTextDocument *)
    : TGText(superview, Contents::StandardPlaceholder)
    , m_bulletCap(QStringLiteral(")"))
{
    // The document passed in is not used: a new list starts with a single bullet in the default
    // attributes. Making that bullet already moves the index on, so it stands at the second bullet
    // afterwards.
    setTextType(AnswerChoices);
    setTitle(QStringLiteral("Bulleted Text"));
    const Bullet first = makeNextBullet(std::nullopt);
    auto text = std::make_unique<QTextDocument>();
    QTextCursor cursor(text.get());
    cursor.setBlockFormat(first.paragraph);
    cursor.setBlockCharFormat(first.attributes);
    cursor.insertText(first.text, first.attributes);
    adoptCustomAttributedText(std::move(text));
}

TGBulletedText::~TGBulletedText() = default;

std::unique_ptr<TGScreenObject> TGBulletedText::instanceForXMLElement(const TGXMLElement &element)
{
    auto list = std::make_unique<TGBulletedText>();
    list->setScreenObjectDataForXMLElement(element);
    return list;
}

// A type that is not in the table is written as RoundBullet, which is also what
// bulletTypeForString() falls back to.
QString TGBulletedText::stringForBulletType(BulletType bulletType)
{
    for (const BulletTypeName &entry : s_bulletTypeNames) {
        if (entry.type == bulletType)
            return entry.name;
    }
    return QStringLiteral("RoundBullet");
}

// Upper and lower case are not told apart, and an unknown or empty name gives RoundBullet, so
// reading a list does not fail on its type.
TGBulletedText::BulletType TGBulletedText::bulletTypeForString(const QString &bulletTypeName)
{
    for (const BulletTypeName &entry : s_bulletTypeNames) {
        if (bulletTypeName.compare(entry.name, Qt::CaseInsensitive) == 0)
            return entry.type;
    }
    return RoundBullet;
}

TGBulletedText::Lines TGBulletedText::bulletListFromTextThatLooksLikeBulletList(const QTextDocument &attributedString)
{
    Lines lines;
    for (QTextBlock block = attributedString.begin(); block.isValid(); block = block.next()) {
        const Runs runs = runsOfBlock(block);
        // The index counts through all runs of the paragraph, the same way leftOfRuns() and
        // rightOfRuns() count. A paragraph without ")" is left out of the result.
        const int cap = static_cast<int>(stringOfRuns(runs).indexOf(QLatin1Char(')')));
        if (cap < 0)
            continue;
        Runs line = leftOfRuns(runs, cap);
        // Puts a tab after the cap, so the line has the shape the other methods expect. "A) Paris
        // " becomes "A)", a tab and " Paris": only white space at the end is trimmed.
        line.append({ QStringLiteral(")\t"), QTextCharFormat() });
        // Everything after the first ")" is the answer, further ")" included.
        Runs rest = rightOfRuns(runs, cap + 1);
        trimTrailingWhiteSpace(rest);
        line.append(rest);
        lines.push_back(documentOfRuns(line));
    }
    return lines;
}

// ---------------------------------------------------------------------------------------------
// Bullets

QString TGBulletedText::symbolBulletForType(BulletType bulletType)
{
    for (const BulletTypeName &entry : s_bulletTypeNames) {
        // Numbering types have no symbol and so end up with the round bullet below.
        if (entry.type == bulletType && entry.symbol != 0)
            return QString(QChar(entry.symbol));
    }
    return QString(QChar(0x2022));
}

QString TGBulletedText::alphaBulletForIndex(qint64 index, bool upper)
{
    // A ... Z, AA ... AZ, BA ...: every index has letters of its own.
    QString letters;
    // Works with a number counted from 1, since there is no letter for zero. Negative indexes are
    // treated as 0 and give "A".
    qint64 number = std::max<qint64>(index, 0) + 1;
    while (number > 0) {
        // Taken off before each letter, which makes Z the last single letter. Index 27 starts as
        // 28: less 1 is 27, giving B and leaving 1; less 1 is 0, giving A, so the result is "AB".
        --number;
        letters.prepend(QChar((upper ? 'A' : 'a') + static_cast<int>(number % 26)));
        number /= 26;
    }
    return letters;
}

QString TGBulletedText::romanNumeralForNumber(qint64 number, bool upper)
{
    // Must stay in falling order with the subtractive pairs among the values, because the loop
    // takes the largest entry that fits. 1994 comes out as M, CM, XC, IV.
    static const struct
    {
        int value;
        const char *numeral;
    } table[] = { { 1000, "M" }, { 900, "CM" }, { 500, "D" }, { 400, "CD" }, { 100, "C" }, { 90, "XC" }, { 50, "L" },
        { 40, "XL" }, { 10, "X" }, { 9, "IX" }, { 5, "V" }, { 4, "IV" }, { 1, "I" } };
    QString numeral;
    for (const auto &entry : table) {
        // Zero and negative numbers match no entry and give an empty string. Beyond 3999 the M
        // simply repeats, so the largest start index already makes a numeral of a thousand Ms and
        // an I.
        while (number >= entry.value) {
            numeral += QLatin1String(entry.numeral);
            number -= entry.value;
        }
    }
    return upper ? numeral : numeral.toLower();
}

QTextCharFormat TGBulletedText::defaultAttributes()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    QTextCharFormat attributes;
    attributes.setFontFamilies(QStringList { font.family() });
    attributes.setFontPointSize(68);
    attributes.setFontWeight(QFont::Bold);
    attributes.setForeground(QColor(Qt::black));
    // Set explicitly rather than left out, so the format itself says there is no strike-out or
    // underline.
    attributes.setFontStrikeOut(false);
    attributes.setFontUnderline(false);
    return attributes;
}

// The index is that of the next bullet, not of the last one made. It stays between the start index
// and, when a limit is set, start index plus limit.
void TGBulletedText::enumerateForward(bool forward)
{
    if (forward) {
        if (m_bulletIndex == std::numeric_limits<qint32>::max())
            return;
        ++m_bulletIndex;
        // Added in 64 bits, so a large limit cannot overflow. With a limit of 4 and a start index
        // of 2 the index stops at 6, the value at which handleReturn() regards the list as full. A
        // limit of zero or less is not applied here.
        const qint64 last = qint64(m_maxNumOfBullets) + m_indexOfStartBullet;
        if (m_maxNumOfBullets > 0 && m_bulletIndex > last)
            m_bulletIndex = static_cast<qint32>(last);
    } else {
        m_bulletIndex = std::max(m_bulletIndex - 1, m_indexOfStartBullet);
    }
}

// Returns the letters for the current index and then moves on, so two calls give two different
// bullets.
QString TGBulletedText::setAlphaBulletUpper(bool upper)
{
    const QString letters = alphaBulletForIndex(m_bulletIndex, upper);
    enumerateForward(true);
    return letters;
}

QString TGBulletedText::setRomanNumeralBulletUpper(bool upper)
{
    // The index counts from 0 and numerals from 1. The letters need no such step here, as
    // alphaBulletForIndex() adds it itself.
    const QString numeral = romanNumeralForNumber(qint64(m_bulletIndex) + 1, upper);
    enumerateForward(true);
    return numeral;
}

// Uses up the index, so it must be called once per bullet and not just to look. At index 2 it
// gives "3", "C" or "III", according to the type, and leaves the index at 3 if the limit allows.
QString TGBulletedText::bulletTextForCurrentIndex()
{
    switch (m_bulletType) {
    case DecimalNumber: {
        const QString number = QString::number(qint64(m_bulletIndex) + 1);
        enumerateForward(true);
        return number;
    }
    case UppercaseAlpha:
    case LowercaseAlpha:
        return setAlphaBulletUpper(m_bulletType == UppercaseAlpha);
    case UppercaseRoman:
    case LowercaseRoman:
        return setRomanNumeralBulletUpper(m_bulletType == UppercaseRoman);
    default:
        // Symbols show no number, but they count, so a list's limit holds for them too.
        enumerateForward(true);
        return symbolBulletForType(m_bulletType);
    }
}

// Every bullet is made here, by rebuilds and by Return alike, which keeps index, count and bullet
// length in step. Without attributes given, the default ones are used.
TGBulletedText::Bullet TGBulletedText::makeNextBullet(const std::optional<QTextCharFormat> &attributes)
{
    Bullet bullet;
    bullet.attributes = attributes ? *attributes : defaultAttributes();
    QString marker = bulletTextForCurrentIndex();
    if (!m_bulletCap.isEmpty())
        marker += m_bulletCap;
    bullet.text = marker + QLatin1Char('\t');
    // Holds the length of the bullet made last, tab included: "1)" and a tab are 3. The editing
    // code compares the whole text with it to tell whether there is anything besides a lone
    // bullet.
    setBulletLength(static_cast<qint32>(bullet.text.size()));
    ++m_numOfBullets;
    // Measured with a space in place of the tab, whose own width depends on the tab stop being
    // worked out here. The space becomes the gap between bullet and answer.
    const qreal bulletWidth = widthOfRuns({ { marker + QLatin1Char(' '), bullet.attributes } });
    bullet.paragraph = paragraphForBulletWidth(bulletWidth);
    return bullet;
}

// Counts as a bullet of the list, moving index and count on, though the displayed text is not
// changed.
std::unique_ptr<QTextDocument> TGBulletedText::nextBulletForAttributes(const std::optional<QTextCharFormat> &attributes)
{
    const Bullet bullet = makeNextBullet(attributes);
    auto document = std::make_unique<QTextDocument>();
    QTextCursor cursor(document.get());
    cursor.setBlockFormat(bullet.paragraph);
    cursor.setBlockCharFormat(bullet.attributes);
    cursor.insertText(bullet.text, bullet.attributes);
    return document;
}

// Takes the answers out of the text and numbers them again from the start index. Empty answers
// come back from bulletlessText() as empty paragraphs, which get no bullet, so they disappear.
// deselect() calls this with the type unchanged for that effect.
void TGBulletedText::setBulletType(BulletType bulletType)
{
    const std::unique_ptr<QTextDocument> lines = bulletlessText();
    m_bulletType = bulletType;
    setAndInsertBulletsIntoText(*lines);
}

// Only stores the value. Bullets already in the text keep their numbers until the next rebuild
// starts from it.
void TGBulletedText::setStartBulletIndex(qint32 startIndex)
{
    m_indexOfStartBullet = std::clamp(startIndex, 0, s_largestStartIndex);
}

// ---------------------------------------------------------------------------------------------
// Lines

QString TGBulletedText::currentString() const
{
    // While an editor exists its text is the one that counts, since caret positions refer to it.
    return textView() ? textView()->string() : string();
}

void TGBulletedText::setDisplayText(std::unique_ptr<QTextDocument> text)
{
    // A rebuild changes the text, not whether the user has entered any.
    const bool userData = containsUserData();
    adoptCustomAttributedText(std::move(text));
    setContainsUserData(userData);
}

std::vector<TGBulletedText::AnswerLine> TGBulletedText::answerLines() const
{
    // Gives one entry per paragraph, empty ones included, so an index into the result is also the
    // line index in the text. Callers that want only answers filter afterwards.
    std::vector<AnswerLine> lines;
    const QTextDocument &text = *customText();
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next()) {
        const QString line = block.text();
        // Only the first tab ends the bullet; later ones belong to the answer. In "2)", tab,
        // "Paris" the tab is at 2 and the answer starts at 3.
        const int tab = static_cast<int>(line.indexOf(QLatin1Char('\t')));
        AnswerLine answer;
        if (tab >= 0) {
            answer.text = documentOfRuns(
                runsOfBlockInRange(block, block.position() + tab + 1, block.position() + block.length() - 1),
                charFormatAtIndex(text, block.position() + tab));
            // A bullet makes the line an answer even with nothing typed after it. Its document
            // then carries the tab's format, so the attributes survive a rebuild.
            answer.keepWhenEmpty = true;
        } else if (!line.isEmpty()) {
            answer.text = documentOfRuns(runsOfBlock(block));
        } else {
            answer.text = documentOfRuns({}, block.charFormat());
        }
        lines.push_back(std::move(answer));
    }
    return lines;
}

std::unique_ptr<QTextDocument> TGBulletedText::bulletlessText() const
{
    auto text = std::make_unique<QTextDocument>();
    QTextCursor cursor(text.get());
    bool first = true;
    for (const AnswerLine &line : answerLines()) {
        if (!line.keepWhenEmpty && line.text->isEmpty())
            continue; // an empty line without a bullet is no answer
        const Runs runs = runsOfLineDocument(*line.text);
        // A new document already has its first paragraph, so its format is set here; the later
        // paragraphs get theirs from insertBlock().
        if (first)
            cursor.setBlockCharFormat(firstFormatOfRuns(runs, QTextCursor(line.text.get()).blockCharFormat()));
        insertRuns(cursor, runs);
        // Runs after each line, so the text ends in an extra empty paragraph.
        // setAndInsertBulletsIntoText() skips empty paragraphs and so gives it no bullet.
        cursor.insertBlock(QTextBlockFormat(), firstFormatOfRuns(runs, QTextCharFormat()));
        first = false;
    }
    return text;
}

TGBulletedText::Lines TGBulletedText::linesOfBulletlessText() const
{
    Lines lines;
    for (AnswerLine &line : answerLines()) {
        // Keeps empty answers that have a bullet but drops empty paragraphs without one, such as
        // the one that ends the list. The documents are moved out of the temporary entries.
        if (line.keepWhenEmpty || !line.text->isEmpty())
            lines.push_back(std::move(line.text));
    }
    return lines;
}

TGBulletedText::Lines TGBulletedText::linesOfBulletedText() const
{
    Lines lines;
    for (QTextBlock block = customText()->begin(); block.isValid(); block = block.next())
        lines.push_back(documentOfRuns(runsOfBlock(block), block.charFormat()));
    return lines;
}

// Shows the lines bare, without bullets. To number them, setAndInsertBulletsIntoText() has to
// follow, as it does when an element is read.
void TGBulletedText::prepareBulletListForBulletlessText(const Lines &lines)
{
    auto text = std::make_unique<QTextDocument>();
    QTextCursor cursor(text.get());
    bool first = true;
    for (const auto &line : lines) {
        if (!line)
            continue;
        // A line document of several paragraphs comes out as several lines here, because its "\n"
        // runs start new paragraphs. Each one that is not empty then gets its own bullet when the
        // text is numbered.
        Runs runs = runsOfLineDocument(*line);
        trimTrailingWhiteSpace(runs);
        if (first)
            cursor.setBlockCharFormat(firstFormatOfRuns(runs, QTextCursor(line.get()).blockCharFormat()));
        insertRuns(cursor, runs);
        cursor.insertBlock(QTextBlockFormat(), firstFormatOfRuns(runs, QTextCharFormat()));
        first = false;
    }
    setDisplayText(std::move(text));
}

void TGBulletedText::setAndInsertBulletsIntoText(const QTextDocument &bulletlessLines)
{
    // Numbering starts over, as all bullets are made anew. Without this reset the new ones would
    // continue from where the last ended.
    m_bulletIndex = m_indexOfStartBullet;
    m_numOfBullets = 0;
    // Without user data the lines passed in are ignored and the list is reduced to one bullet, so
    // the flag has to be right before the call. The attributes of the old first character are
    // taken over.
    if (!containsUserData()) {
        const Bullet first = makeNextBullet(attributesOfFirstChar());
        auto text = std::make_unique<QTextDocument>();
        QTextCursor cursor(text.get());
        cursor.setBlockFormat(first.paragraph);
        cursor.setBlockCharFormat(first.attributes);
        cursor.insertText(first.text, first.attributes);
        setDisplayText(std::move(text));
        return;
    }
    // The lines are copied into documents of their own before the text is replaced. That is what
    // lets a caller pass *customText() itself.
    std::vector<AnswerLine> lines;
    for (QTextBlock block = bulletlessLines.begin(); block.isValid(); block = block.next()) {
        if (block.length() <= 1)
            continue; // an empty line gets no bullet
        lines.push_back({ documentOfRuns(runsOfBlock(block)), false });
    }
    rebuildFromAnswerLines(lines);
    // Every answer ends its line, the last one too.
    QTextCursor end(customText());
    end.movePosition(QTextCursor::End);
    // This paragraph has no tab, so answerLines() reports it as an empty line without a bullet,
    // and rebuildFromAnswerLines() leaves it out.
    end.insertBlock();
}

// Replaces the whole text, so positions in the old text no longer apply and the editing methods
// set the caret afterwards. From start index 0, three lines leave both index and count at 3.
void TGBulletedText::rebuildFromAnswerLines(const std::vector<AnswerLine> &lines)
{
    m_bulletIndex = m_indexOfStartBullet;
    m_numOfBullets = 0;
    auto text = std::make_unique<QTextDocument>();
    QTextCursor cursor(text.get());
    bool first = true;
    for (const AnswerLine &line : lines) {
        const Runs runs = runsOfLineDocument(*line.text);
        if (runs.isEmpty() && !line.keepWhenEmpty)
            continue;
        const QTextCharFormat emptyFormat = QTextCursor(line.text.get()).blockCharFormat();
        // The bullet takes the look of the answer's first character, or the format its empty
        // document was left with.
        const Bullet bullet = makeNextBullet(firstFormatOfRuns(runs, emptyFormat));
        if (first) {
            cursor.setBlockFormat(bullet.paragraph);
            cursor.setBlockCharFormat(bullet.attributes);
        } else {
            cursor.insertBlock(bullet.paragraph, bullet.attributes);
        }
        cursor.insertText(bullet.text, bullet.attributes);
        insertRuns(cursor, runs);
        first = false;
    }
    setDisplayText(std::move(text));
}

// ---------------------------------------------------------------------------------------------
// Filling from answers

void TGBulletedText::setNumberOfBulletsFromDataSourceRandomlyChoose(
    qint32 numberOfBullets, Lines &source, bool randomlyChoose)
{
    // The limit stays in force after filling and also governs how many answers Return may add.
    setMaximumNumberOfBulletsAllowed(numberOfBullets);
    setBulletsFromDataSourceRandomlyChoose(source, randomlyChoose);
}

void TGBulletedText::setBulletsFromDataSourceRandomlyChoose(Lines &source, bool randomlyChoose)
{
    // Compared unsigned: -1 takes every line, 0 none.
    const quint32 limit = static_cast<quint32>(m_maxNumOfBullets);
    Lines taken;
    while (!source.empty() && taken.size() < limit) {
        // A random pick also puts the lines in random order. The loop has checked that the source
        // is not empty, so the remainder is a valid index.
        const size_t index = randomlyChoose ? randomGenerator()() % source.size() : 0;
        taken.push_back(std::move(source[index]));
        // Taken lines leave the source for good, so filling several lists from one source gives no
        // line twice.
        source.erase(source.begin() + static_cast<std::ptrdiff_t>(index));
    }
    prepareBulletListForBulletlessText(taken);
}

void TGBulletedText::seedRandomGenerator(quint32 seed)
{
    randomGenerator().seed(seed);
}

// ---------------------------------------------------------------------------------------------
// Bullet measuring

TGBulletedText::Lines TGBulletedText::attributedBulletStringsForMAttString(const QTextDocument &attributedString) const
{
    Lines bullets;
    for (QTextBlock block = attributedString.begin(); block.isValid(); block = block.next()) {
        const int tab = static_cast<int>(block.text().indexOf(QLatin1Char('\t')));
        // A paragraph without a tab counts as bullet from end to end, so its full width enters
        // into the maximum.
        const int end = tab >= 0 ? block.position() + tab : block.position() + block.length() - 1;
        Runs runs = runsOfBlockInRange(block, block.position(), end);
        // The same trailing space that makeNextBullet() measures with, so both ways of measuring
        // agree.
        runs.append({ QStringLiteral(" "), runs.isEmpty() ? block.charFormat() : runs.last().format });
        bullets.push_back(documentOfRuns(runs));
    }
    return bullets;
}

qreal TGBulletedText::maxBulletWidthForMAttString(const QTextDocument &attributedString) const
{
    qreal widest = 0;
    for (const auto &bullet : attributedBulletStringsForMAttString(attributedString))
        widest = std::max(widest, widthOfRuns(runsOfLineDocument(*bullet)));
    return widest;
}

void TGBulletedText::addBulletTabParAttributeToMAttString(QTextDocument *attributedString) const
{
    if (!attributedString)
        return;
    // One width for all paragraphs, that of the widest bullet, so answers after "9)" and "10)"
    // line up. makeNextBullet() by contrast indents each paragraph by its own bullet.
    const QTextBlockFormat paragraph = paragraphForBulletWidth(maxBulletWidthForMAttString(*attributedString));
    QTextCursor cursor(attributedString);
    cursor.select(QTextCursor::Document);
    // Merging sets alignment, margin, indent and tab stops and leaves the paragraphs' other
    // properties as they are.
    cursor.mergeBlockFormat(paragraph);
}

QList<QTextCharFormat> TGBulletedText::bulletAttibutesListFromAttributedString(
    const QTextDocument &attributedString) const
{
    // One entry per paragraph, in order; an empty paragraph contributes its block's format.
    QList<QTextCharFormat> attributes;
    for (QTextBlock block = attributedString.begin(); block.isValid(); block = block.next())
        attributes.append(firstFormatOfRuns(runsOfBlock(block), block.charFormat()));
    return attributes;
}

// ---------------------------------------------------------------------------------------------
// Editing

bool TGBulletedText::isWithinBulletAtIndex(int index) const
{
    const QString text = currentString();
    // An index equal to the size is valid: it is the insertion point at the end of the text.
    if (index < 0 || index > text.size())
        return false;
    // The search starts one before the index, so a caret in front of a "\n" still belongs to the
    // line that ends there. Index 0 is kept apart because lastIndexOf() takes -1 as the end of the
    // string.
    const int lineStart = index == 0 ? 0 : static_cast<int>(text.lastIndexOf(QLatin1Char('\n'), index - 1)) + 1;
    const int tab = static_cast<int>(text.indexOf(QLatin1Char('\t'), lineStart));
    const int lineEnd = static_cast<int>(text.indexOf(QLatin1Char('\n'), lineStart));
    // The tab found may belong to a later line; then this one has no bullet.
    if (tab < 0 || (lineEnd >= 0 && tab > lineEnd))
        return false;
    // The position just before the tab is still in the bullet, the one after it is the answer. In
    // "1)", tab, "A" positions 0 to 2 are within and 3 is not.
    return index <= tab;
}

bool TGBulletedText::isCursorWithinBullet() const
{
    return textView() && isWithinBulletAtIndex(textView()->cursorPosition());
}

int TGBulletedText::textStartOfLine(int lineIndex) const
{
    const QString text = currentString();
    const QList<LineSpan> spans = lineSpansOfString(text);
    // A line that does not exist gives the end of the text, so the result can be used as a caret
    // position.
    if (lineIndex < 0 || lineIndex >= spans.size())
        return static_cast<int>(text.size());
    const LineSpan span = spans.at(lineIndex);
    const int tab = static_cast<int>(text.indexOf(QLatin1Char('\t'), span.start));
    return tab >= 0 && tab < span.end ? tab + 1 : span.start;
}

bool TGBulletedText::joinLineWithPrevious(int lineIndex)
{
    std::vector<AnswerLine> lines = answerLines();
    // The first line has nothing before it to join, so its bullet cannot be removed this way.
    if (lineIndex <= 0 || lineIndex >= static_cast<int>(lines.size()))
        return false;
    AnswerLine &previous = lines[lineIndex - 1];
    // Measured before the join, because this is where the two answers meet. For "ab" and "cd" it
    // is 2, which puts the caret between b and c once the start of the line is added.
    const int joinAt = static_cast<int>(Toolbelt::textLength(*previous.text));
    Runs joined = runsOfLineDocument(*previous.text);
    joined.append(runsOfLineDocument(*lines[lineIndex].text));
    previous.text = documentOfRuns(joined, QTextCursor(previous.text.get()).blockCharFormat());
    // Two empty answers joined still leave one answer with its bullet.
    previous.keepWhenEmpty = true;
    lines.erase(lines.begin() + lineIndex);
    rebuildFromAnswerLines(lines);
    if (TGTextView *editor = textView())
        editor->setCursorPosition(textStartOfLine(lineIndex - 1) + joinAt);
    return true;
}

bool TGBulletedText::removeBullet()
{
    TGTextView *editor = textView();
    // Returning false leaves the deletion to the editor, which is what a selection needs.
    if (!editor || editor->textCursor().hasSelection())
        return false;
    const QString text = editor->string();
    const int position = editor->cursorPosition();
    const int lineIndex = static_cast<int>(text.left(position).count(QLatin1Char('\n')));
    // The caret stands right after the bullet's tab, where a backspace would otherwise delete the
    // tab and break the line's structure. The check for a start above 0 protects the look at the
    // character before it.
    const bool atBullet = position == textStartOfLine(lineIndex) && textStartOfLine(lineIndex) > 0
        && text.at(textStartOfLine(lineIndex) - 1) == QLatin1Char('\t');
    if (!atBullet && !isWithinBulletAtIndex(position))
        return false;
    // The first bullet stays; any other goes, and its line joins the one before it.
    joinLineWithPrevious(lineIndex);
    // Also returned when there was no line to join, so that the key does not eat into the first
    // bullet.
    return true;
}

bool TGBulletedText::handleReturn(TGTextView *editor)
{
    // The index is that of the next bullet, so with a limit of 4 and start index 0 it reaches 4
    // after four bullets, and Return then does nothing.
    if (m_maxNumOfBullets > 0 && qint64(m_bulletIndex) >= qint64(m_maxNumOfBullets) + m_indexOfStartBullet)
        return true;
    const QString text = editor->string();
    const int position = editor->cursorPosition();
    const QString rest = text.mid(position);
    if (Toolbelt::textLength(*customText()) > bulletLength())
        setContainsUserData(true);
    const int lineIndex = static_cast<int>(text.left(position).count(QLatin1Char('\n')));

    // At least two characters must follow: the break and something after it. A lone "\n" is just
    // the end of the last answer and is handled at the bottom.
    if (rest.size() >= 2 && rest.startsWith(QLatin1Char('\n'))) {
        // At the end of a line that is not the last: a new empty answer after it.
        std::vector<AnswerLine> lines = answerLines();
        // Taken from the character before the caret, so the new answer goes on in the same look.
        // It has to be read before the rebuild replaces the text.
        const QTextCharFormat attributes = charFormatAtIndex(*customText(), position - 1);
        lines.insert(lines.begin() + lineIndex + 1, AnswerLine { documentOfRuns({}, attributes), true });
        rebuildFromAnswerLines(lines);
        editor->setCursorPosition(textStartOfLine(lineIndex + 1));
        return true;
    }
    // Return inside a bullet must not split it. The caret moves to the end of the line and no
    // answer is added.
    if (rest.size() >= 2 && isWithinBulletAtIndex(position)) {
        const int lineEnd = static_cast<int>(text.indexOf(QLatin1Char('\n'), position));
        editor->setCursorPosition(lineEnd >= 0 ? lineEnd : static_cast<int>(text.size()));
        return true;
    }
    if (rest.size() >= 2) {
        // The rest of the line becomes an answer of its own; typing goes on at its start.
        std::vector<AnswerLine> lines = answerLines();
        if (lineIndex >= static_cast<int>(lines.size()))
            return true;
        // The caret's offset within the answer. In "1)", tab, "Paris" with the caret at 5, the
        // answer starts at 3, so the offset is 2 and the parts are "Pa" and "ris".
        const int offset = std::max(0, position - textStartOfLine(lineIndex));
        const Runs runs = runsOfLineDocument(*lines[lineIndex].text);
        const QTextCharFormat lineFormat = QTextCursor(lines[lineIndex].text.get()).blockCharFormat();
        const Runs right = rightOfRuns(runs, offset);
        // Both halves are kept even when empty, so Return at the start of an answer leaves an
        // empty one above it.
        lines[lineIndex]
            = AnswerLine { documentOfRuns(leftOfRuns(runs, offset), firstFormatOfRuns(runs, lineFormat)), true };
        lines.insert(lines.begin() + lineIndex + 1,
            AnswerLine { documentOfRuns(right, firstFormatOfRuns(right, lineFormat)), true });
        rebuildFromAnswerLines(lines);
        editor->setCursorPosition(textStartOfLine(lineIndex + 1));
        return true;
    }

    // At or next to the end: a new bullet at the end.
    m_numOfBullets = numberOfParagraphs();
    // Deletions made by the editor itself do not lower the index, so it is brought back to the
    // paragraph count. With index 5, start index 0 and 3 paragraphs it becomes 3, and the next
    // number shown is 4.
    if (m_bulletIndex > m_numOfBullets)
        m_bulletIndex = m_numOfBullets + m_indexOfStartBullet;
    const Bullet bullet = makeNextBullet(attributesOfLastChar());
    QTextCursor end(customText());
    end.movePosition(QTextCursor::End);
    // Groups paragraph and bullet into one undo step, so that undo does not leave a line without
    // its bullet.
    end.beginEditBlock();
    end.insertBlock(bullet.paragraph, bullet.attributes);
    end.insertText(bullet.text, bullet.attributes);
    end.endEditBlock();
    editor->setCursorPosition(Toolbelt::textLength(*customText()));
    // This branch changes the document in place instead of going through setDisplayText(), so it
    // asks for the new size itself.
    updateViewSizeForTextView();
    return true;
}

// Returns true when the command has been dealt with, or is to be swallowed, and false to let the
// editor carry it out.
bool TGBulletedText::textViewDoCommandBySelector(TGTextView *editor, TGTextViewCommands::Command command)
{
    if (!editor || editor != textView())
        return false;
    switch (command) {
    case TGTextView::DeleteBackward:
        // No longer than the bullet made last means no answer is left, so the list counts as
        // unfilled again.
        if (editor->string().size() <= bulletLength()) {
            // The first bullet cannot be deleted.
            setContainsUserData(false);
            return true;
        }
        setContainsUserData(true);
        return removeBullet();
    case TGTextView::InsertTab:
        // Swallowed, so that this key puts no further tab, the character that marks a bullet's
        // end, into the text.
        return true;
    case TGTextView::InsertNewline:
        return handleReturn(editor);
    case TGTextView::DeleteForward: {
        setContainsUserData(true);
        // At the end of a line the next answer joins it, without its bullet.
        const QString text = editor->string();
        const int position = editor->cursorPosition();
        if (!editor->textCursor().hasSelection() && position < text.size() && text.at(position) == QLatin1Char('\n')) {
            const int lineIndex = static_cast<int>(text.left(position).count(QLatin1Char('\n')));
            // Rebuilding renumbers the answers that follow. Past the last line the call changes
            // nothing, and the key is swallowed all the same.
            joinLineWithPrevious(lineIndex + 1);
            // The caret stays where it was, with the joined answer now following it.
            editor->setCursorPosition(position);
            return true;
        }
        return false;
    }
    default:
        // Set for any other command, whatever it does to the text; deselect() later decides the
        // flag again from the length.
        setContainsUserData(true);
        return false;
    }
}

QList<TGTextRange> TGBulletedText::textViewWillChangeSelectionFromCharacterRangesToCharacterRanges(
    TGTextView *editor, const QList<TGTextRange> &oldRanges, const QList<TGTextRange> &newRanges)
{
    Q_UNUSED(oldRanges);
    if (!editor || editor != textView())
        return newRanges;
    const QString text = editor->string();
    QList<TGTextRange> corrected;
    for (TGTextRange range : newRanges) {
        // Only the start of a range is checked. A selection that begins in an answer passes
        // unchanged, even when it runs over the bullets of later lines.
        if (isWithinBulletAtIndex(static_cast<int>(range.location))) {
            const int location = static_cast<int>(range.location);
            const int tab = static_cast<int>(text.indexOf(QLatin1Char('\t'), location));
            const int selectedTab
                = range.length > 0 ? static_cast<int>(text.mid(location, range.length).indexOf(QLatin1Char('\t'))) : -1;
            if (range.length > 0 && selectedTab >= 0) {
                // The selection starts after the bullet's tab.
                range.location = static_cast<quint32>(location + selectedTab + 1);
                // Shortened by what the start moved, so the end stays put. In "1)", tab, "abc" a
                // selection at 0 of length 5 becomes one at 3 of length 2, still ending after b.
                range.length -= static_cast<quint32>(selectedTab + 1);
            } else if (tab >= 0) {
                // An insertion point, or a selection inside the bullet: just after the bullet.
                range.location = static_cast<quint32>(tab + 1);
                range.length = 0;
            }
        }
        corrected.append(range);
    }
    return corrected;
}

void TGBulletedText::createTextEditor()
{
    // Has to come first, as the alignment is set on the editor it creates.
    TGText::createTextEditor();
    if (TGTextView *editor = textView())
        editor->setAlignmentForAllText(Qt::AlignLeft);
}

void TGBulletedText::deselect()
{
    // Decided before the rebuild, because without user data setAndInsertBulletsIntoText() throws
    // the lines away.
    setContainsUserData(Toolbelt::textLength(*customText()) > bulletLength());
    setBulletType(m_bulletType); // renumbers, and drops the empty answers
    // Asked again because the rebuild may have dropped everything. Two empty answers are longer
    // than one bullet and count as data at first; after the rebuild only paragraph breaks remain,
    // so the list goes back to its single bullet.
    if (Toolbelt::textLength(*customText()) > bulletLength()) {
        setContainsUserData(true);
    } else {
        setContainsUserData(false);
        setAndInsertBulletsIntoText(*customText());
    }
    TGText::deselect();
}

// ---------------------------------------------------------------------------------------------
// The element

std::unique_ptr<TGXMLElement> TGBulletedText::screenObjectXMLElement() const
{
    auto element = std::make_unique<TGXMLElement>(QStringLiteral("ScreenObject"));
    element->setAttributeWithStringValue(QStringLiteral("Type"), QStringLiteral("Text"));
    element->setAttributeWithStringValue(QStringLiteral("Subtype"), stringForCurrentTextType());
    element->createAndAddChildNamedWithStringValue(
        QStringLiteral("StyleModified"), stringForBool(styleCompatibleAttributesHaveBeenModified()));
    TGGeometryElements::appendPositionAndSize(*element, origin(), size());

    TGXMLElement *bullets = element->createAndAddChildNamed(QStringLiteral("Bullets"));
    bullets->setAttributeWithStringValue(QStringLiteral("BulletType"), stringForBulletType(m_bulletType));
    // Tests for null, not for empty: a cap deliberately set to an empty string is written out as
    // one.
    if (!m_bulletCap.isNull())
        bullets->setAttributeWithStringValue(QStringLiteral("EndMark"), m_bulletCap);
    // Written as well as read, so a list numbered from elsewhere keeps its numbering.
    bullets->setAttributeWithStringValue(QStringLiteral("StartIndex"), QString::number(m_indexOfStartBullet));
    // The bullets themselves are not stored, only the answers; reading makes the bullets again
    // from type, cap and start index. An empty answer that has a bullet is stored too.
    for (const auto &line : linesOfBulletlessText())
        bullets->createAndAddChildNamedWithStringValue(QStringLiteral("Bullet"), RTFStringForAttributedString(*line));

    element->appendChild(shadowXMLElement());
    return element;
}

bool TGBulletedText::setScreenObjectDataForXMLElement(const TGXMLElement &element)
{
    setOrigin(TGGeometryElements::positionOfElement(element).value_or(QPointF(0, 0)));
    setSize(TGGeometryElements::sizeOfElement(element).value_or(QSizeF(0, 0)));

    Lines lines;
    if (const TGXMLElement *bullets = element.firstChildElementNamedRecursiveSearch(QStringLiteral("Bullets"), false)) {
        for (const QString &rtf : bullets->stringValuesOfChildrenNamedRecursiveSearch(QStringLiteral("Bullet"), false))
            lines.push_back(attributedStringFromRTFString(rtf));
        // Set directly, since setBulletType() would rebuild the text the list still has from
        // before. Type, cap and start index must all be in place before the bullets are made
        // below.
        m_bulletType = bulletTypeForString(bullets->stringValueOfAttributeForName(QStringLiteral("BulletType")));
        setBulletCap(bullets->stringValueOfAttributeForName(QStringLiteral("EndMark")));
        // Clamped in 64 bits before narrowing. 4294967297 would otherwise turn into 1; this way it
        // becomes the largest start index.
        setStartBulletIndex(static_cast<qint32>(std::clamp<qint64>(
            Toolbelt::integerValueOfString(bullets->stringValueOfAttributeForName(QStringLiteral("StartIndex"))), 0,
            s_largestStartIndex)));
    }
    // Without a Bullets element there are no lines here, and the list ends up with one bullet.
    prepareBulletListForBulletlessText(lines);
    // A list whose lines are all empty shows its first bullet alone.
    bool hasAnswers = false;
    for (const auto &line : lines)
        hasAnswers = hasAnswers
            || !Toolbelt::isEmptyStringAfterTrimmingWhitespaceAndNewlineCharacters(Toolbelt::plainString(*line));
    // Must come after the lines are put in, which leaves the flag as it was, and before the
    // bullets are made, which depends on it.
    setContainsUserData(hasAnswers);
    setAndInsertBulletsIntoText(*customText());

    setShadowForAttributes(element.attributesOfFirstChildElementNamedRecursiveSearch(QStringLiteral("Shadow"), false));
    return true;
}
