/*
 * Keeps a slide text as a rich document and draws, measures, links and stores it in slide units.
 * The display text is either the user's or a copy of the placeholder, and a flag records which;
 * the setters and the reader keep the two in step. Measuring works on laid-out copies, so it
 * leaves the display text alone. Writing puts text, placeholder, line lengths and links into an
 * element; reading takes them back, refits the width to the stored line lengths and marks the
 * links last, because their ranges count characters of the final text. Stored RTF uses other font
 * sizes than the display text, so both directions pass through the same pair of scaling steps.
 */
#include "Slidework/text/TGText.h"

#include "Slidework/TGSlideworkLog.h"
#include "Slidework/links/TGTextLink.h"
#include "Slidework/objects/TGGeometryElements.h"
#include "Slidework/slide/TGSlide.h"
#include "Slidework/text/TGSlideTextLayout.h"
#include "Slidework/text/TGTextEditingSession.h"
#include "Toolbelt/TGFoundationExtensions.h"
#include "Toolbelt/TGRTFFormat.h"
#include "Toolbelt/TGRTFReader.h"
#include "Toolbelt/TGRTFWriter.h"
#include "Toolbelt/TGXMLElement.h"

#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// Runs during static initialization, so the kind is registered before main starts; the constant
// only gives that call a place to happen.
const bool s_textKindRegistered = TGSlide::registerScreenObjectKind<TGText>(QStringLiteral("Text"));

std::unique_ptr<QTextDocument> cloneDocument(const QTextDocument &document)
{
    return std::unique_ptr<QTextDocument>(document.clone());
}

std::unique_ptr<QTextDocument> plainDocument(const QString &string)
{
    auto document = std::make_unique<QTextDocument>();
    document->setPlainText(string);
    return document;
}

// A copy of a text laid out in slide units at a width (negative: no wrapping).
std::unique_ptr<QTextDocument> layoutCopy(const QTextDocument &document, qreal width)
{
    auto copy = cloneDocument(document);
    // Laid out once, at that width: while the copy has no page size, neither making its layout
    // nor moving it onto the slide's device lays it out.
    copy->setPageSize(QSizeF(0, 0));
    TGSlideTextLayout::prepareDocument(copy.get());
    copy->setTextWidth(width);
    copy->documentLayout()->documentSize(); // lays out every paragraph
    return copy;
}

// The attributes of the character at an index (a paragraph break: those of what follows it).
QTextCharFormat charFormatAt(const QTextDocument &document, int index)
{
    QTextCursor cursor(const_cast<QTextDocument *>(&document));
    // QTextCursor::charFormat describes the character before the cursor, so index 0 is read with
    // the cursor at position 1. The clamp keeps an index at the end of the text within the
    // document. The const_cast is only needed to make a cursor; nothing is edited through it.
    cursor.setPosition(std::clamp(index + 1, 0, Toolbelt::textLength(document)));
    return cursor.charFormat();
}

QFont fontOfFormat(const QTextCharFormat &format, const QTextDocument &document)
{
    // A character format may name only some font attributes; resolving fills the others from the
    // document's default font.
    QFont font = format.font().resolve(document.defaultFont());
    // A font set in pixels reports a point size of -1. At 72 dots per inch a pixel is a point, so
    // the number carries over unchanged.
    if (font.pointSizeF() <= 0 && font.pixelSize() > 0)
        font.setPointSizeF(font.pixelSize());
    return font;
}

void deleteTrailingLineEnds(QTextDocument *document)
{
    QTextCursor cursor(document);
    // A block's length counts its separator, so length 1 means an empty paragraph. Each pass
    // removes one line end: "red" followed by two line ends becomes "red". The block count check
    // ends the loop on an empty document, which still has one block.
    while (document->blockCount() > 1 && document->lastBlock().length() == 1) {
        cursor.movePosition(QTextCursor::End);
        cursor.deletePreviousChar();
    }
}

struct FragmentRange
{
    int position;
    int length;
    QTextCharFormat format;
};

// Takes a snapshot of the runs, so that callers can change formats afterwards without disturbing a
// running block iterator. Positions count the paragraph breaks, but no fragment contains one.
QList<FragmentRange> fragmentsOf(const QTextDocument &document)
{
    QList<FragmentRange> fragments;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid())
                fragments.append({ fragment.position(), fragment.length(), fragment.charFormat() });
        }
    }
    return fragments;
}

void setCharFormatInRange(QTextDocument *document, int position, int length, const QTextCharFormat &format)
{
    QTextCursor cursor(document);
    cursor.setPosition(position);
    cursor.setPosition(position + length, QTextCursor::KeepAnchor);
    // Replaces the whole format of the range instead of merging into it, so the caller must pass a
    // complete format, not just the attributes that change.
    cursor.setCharFormat(format);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction and identity

TGText::TGText(QWidget *superview, const QTextDocument *attributedString)
    : m_placeholderText(newStandardPlaceholderText())
{
    // The placeholder is built in the initializer list because a null text makes
    // setCustomAttributedText clone it here.
    setSuperview(superview);
    setTitle(QStringLiteral("Text"));
    setCustomAttributedText(attributedString);
}

// With ReadFromElement no placeholder is built, since setScreenObjectDataForXMLElement decides on
// placeholder and display text. Until that has run, the object must not be asked for its text.
TGText::TGText(QWidget *superview, Contents contents)
    : m_placeholderText(contents == Contents::StandardPlaceholder ? newStandardPlaceholderText() : nullptr)
{
    setSuperview(superview);
    setTitle(QStringLiteral("Text"));
}

std::unique_ptr<TGScreenObject> TGText::copy() const
{
    // The constructor clones the text and marks it as user data, even when it is a shown
    // placeholder. The flag is therefore copied after construction, or the copy of an unfilled
    // text would count as filled.
    auto text = std::make_unique<TGText>(superview(), m_customText.get());
    text->setOrigin(origin());
    text->setSize(size());
    text->m_containsUserDataFlag = m_containsUserDataFlag;
    // The list holds shared pointers, so both texts refer to the same link objects. The cloned
    // text already carries the marks, which is why the links are not applied again.
    text->m_links = m_links;
    text->m_readOnly = m_readOnly;
    text->m_scrollable = m_scrollable;
    text->m_isShowingPresentationControl = m_isShowingPresentationControl;
    return text;
}

std::unique_ptr<TGScreenObject> TGText::instanceForXMLElement(const TGXMLElement &element)
{
    const QString subtype = element.stringValueOfAttributeForName(QStringLiteral("Subtype"));
    if (subtype.compare(QLatin1String("AnswerChoices"), Qt::CaseInsensitive) == 0) {
        // Answer-choice lists are read by their own kind, registered for that subtype.
        return nullptr;
    }
    std::unique_ptr<TGText> text(new TGText(nullptr, Contents::ReadFromElement));
    if (!text->setScreenObjectDataForXMLElement(element))
        return nullptr;
    return text;
}

QString TGText::inspectorPropertiesClassName() const
{
    return QStringLiteral("TGTextProperties");
}

// ---------------------------------------------------------------------------------------------
// Text type

void TGText::setTextType(TextType textType)
{
    m_typeOfText = textType;
    // Leaving a dynamic type also clears the read-only and scrollable states, so a text that
    // becomes a heading again can be edited.
    if (isDynamicTextSubType()) {
        switchToDynamicTemplateType();
    } else {
        m_readOnly = false;
        m_scrollable = false;
    }
}

// Changes the type alone. The element reader uses it and then sets the read-only and scrollable
// states itself, as they differ between the dynamic types.
void TGText::setTextTypeForString(const QString &subtype)
{
    m_typeOfText = textTypeForString(subtype);
}

QString TGText::stringForTextType(TextType textType)
{
    switch (textType) {
    case AnswerHeading:
        return QStringLiteral("AnswerHeader");
    case Body1:
        return QStringLiteral("Body1");
    case Body2:
        return QStringLiteral("Body2");
    case AnswerChoices:
        return QStringLiteral("AnswerChoices");
    case StateTitle:
        return QStringLiteral("StateTitle");
    case CategoryPlaceholder:
        return QStringLiteral("CategoryPlaceholder");
    case StandardsPlaceholder:
        return QStringLiteral("StandardsPlaceholder");
    case Heading:
    default:
        return QStringLiteral("Heading");
    }
}

// Matches without regard to case and gives Heading for anything unknown. Two spellings lead to
// AnswerHeading, but stringForTextType writes just one: "answerheading" is read and stored again
// as "AnswerHeader".
TGText::TextType TGText::textTypeForString(const QString &subtype)
{
    static const QList<QPair<QLatin1String, TextType>> table = {
        { QLatin1String("AnswerHeader"), AnswerHeading },
        { QLatin1String("AnswerHeading"), AnswerHeading },
        { QLatin1String("Body1"), Body1 },
        { QLatin1String("Body2"), Body2 },
        { QLatin1String("AnswerChoices"), AnswerChoices },
        { QLatin1String("StateTitle"), StateTitle },
        { QLatin1String("CategoryPlaceholder"), CategoryPlaceholder },
        { QLatin1String("StandardsPlaceholder"), StandardsPlaceholder },
    };
    for (const auto &[name, type] : table) {
        if (subtype.compare(name, Qt::CaseInsensitive) == 0)
            return type;
    }
    return Heading;
}

bool TGText::isDynamicTextType(TextType textType)
{
    return textType == StateTitle || textType == CategoryPlaceholder || textType == StandardsPlaceholder;
}

// ---------------------------------------------------------------------------------------------
// Content

QString TGText::standardPlaceholderString()
{
    return QStringLiteral("Double Click to Type Text");
}

QFont TGText::standardPlaceholderFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(68);
    font.setBold(true);
    return font;
}

std::unique_ptr<QTextDocument> TGText::newStandardPlaceholderText()
{
    const QFont font = standardPlaceholderFont();
    QTextCharFormat format;
    format.setFontFamilies(QStringList { font.family() });
    format.setFontPointSize(font.pointSizeF());
    format.setFontWeight(QFont::Bold);
    auto document = std::make_unique<QTextDocument>();
    QTextCursor cursor(document.get());
    // The block format applies to an empty paragraph, so text typed after the whole placeholder is
    // deleted still starts in the placeholder's font.
    cursor.setBlockCharFormat(format);
    cursor.insertText(standardPlaceholderString(), format);
    return document;
}

void TGText::showPlaceholder()
{
    // Works on a clone, so that later edits of the display text leave the placeholder as it was.
    // Only the alignment is merged over the placeholder's paragraph formats; their other
    // attributes stay.
    m_customText = cloneDocument(*m_placeholderText);
    QTextBlockFormat left;
    left.setAlignment(Qt::AlignLeft);
    QTextCursor cursor(m_customText.get());
    cursor.select(QTextCursor::Document);
    cursor.mergeBlockFormat(left);
}

void TGText::setCustomAttributedText(const QTextDocument *attributedString)
{
    // A given text is cloned and the caller keeps its own. Even an empty document counts as user
    // data; only null brings the placeholder back.
    if (attributedString) {
        m_customText = cloneDocument(*attributedString);
        m_containsUserDataFlag = true;
    } else {
        showPlaceholder();
        m_containsUserDataFlag = false;
    }
}

QVariant TGText::objectData() const
{
    // The variant holds a bare pointer into this object. It stays valid only until the display
    // text is replaced, as by showing the placeholder or adopting another text.
    return QVariant::fromValue(m_customText.get());
}

// Takes the document over without the copy that setCustomAttributedText makes. Null has the same
// meaning as there.
void TGText::adoptCustomAttributedText(std::unique_ptr<QTextDocument> attributedString)
{
    if (!attributedString) {
        setCustomAttributedText(nullptr);
        return;
    }
    m_customText = std::move(attributedString);
    m_containsUserDataFlag = true;
}

void TGText::setPlaceholderText(const QTextDocument *placeholderText)
{
    adoptPlaceholderText(placeholderText && !placeholderText->isEmpty() ? cloneDocument(*placeholderText) : nullptr);
}

void TGText::adoptPlaceholderText(std::unique_ptr<QTextDocument> placeholderText)
{
    if (!placeholderText || placeholderText->isEmpty()) {
        m_placeholderText = newStandardPlaceholderText();
        return;
    }
    m_placeholderText = std::move(placeholderText);
    // The placeholder must be in place before this call, which clones it into the display text.
    // User text and dynamic texts are left as they are.
    if (!m_containsUserDataFlag && !isDynamicTextSubType())
        setCustomAttributedText(nullptr);
}

QTextCharFormat TGText::placeholderAttributes() const
{
    return charFormatAt(*m_placeholderText, 0);
}

std::optional<QTextCharFormat> TGText::attributesOfFirstChar() const
{
    return attributesOfCharAtIndex(0);
}

std::optional<QTextCharFormat> TGText::attributesOfLastChar() const
{
    // In an empty text the index is -1, which attributesOfCharAtIndex answers with no attributes.
    return attributesOfCharAtIndex(Toolbelt::textLength(*m_customText) - 1);
}

std::optional<QTextCharFormat> TGText::attributesOfCharAtIndex(int index) const
{
    if (index < 0 || index >= Toolbelt::textLength(*m_customText))
        return std::nullopt;
    return charFormatAt(*m_customText, index);
}

QString TGText::string() const
{
    return Toolbelt::plainString(*m_customText);
}

bool TGText::containsUserData() const
{
    // Dynamic texts do not count as filled by the user, although adopting their stored text sets
    // the flag.
    return m_containsUserDataFlag && !isDynamicTextSubType();
}

int TGText::numberOfParagraphs() const
{
    const QString text = string();
    if (!text.contains(QLatin1Char('\n')))
        return 1;
    // A final line end opens one more, empty paragraph: "a\nb" counts 2 and "a\nb\n" counts 3. An
    // empty text counts 1.
    return static_cast<int>(text.split(QLatin1Char('\n')).size());
}

bool TGText::looksLikeBulletList() const
{
    if (m_typeOfText == AnswerChoices)
        return true;
    QString text = string();
    text.removeIf([](QChar c) { return c.isSpace(); });
    if (text.size() < 2 || text.at(1) != QLatin1Char(')'))
        return false;
    const char16_t first = text.at(0).unicode();
    return (first >= '1' && first <= '8') || (first >= 'A' && first <= 'H') || (first >= 'a' && first <= 'h')
        || first == 'I' || first == 'i';
}

// ---------------------------------------------------------------------------------------------
// Geometry

void TGText::setSize(const QSizeF &size)
{
    // Each dimension is raised to the minimum on its own, so the resulting size can differ from
    // the one asked for. Callers that need the requested numbers later must keep them, as the
    // element reader does.
    const QSizeF minimum = minSize();
    TGScreenObject::setSize(QSizeF(std::max(size.width(), minimum.width()), std::max(size.height(), minimum.height())));
    reconstruct();
}

void TGText::setFrame(const QRectF &frame)
{
    TGScreenObject::setFrame(frame);
    reconstruct();
}

void TGText::moveTo(const QPointF &point)
{
    TGScreenObject::moveTo(point);
    reconstruct();
}

void TGText::setColor(const QColor &color)
{
    // While the text view is open, the call changes nothing, neither the object's colour nor the
    // text.
    if (textView())
        return;
    TGScreenObject::setColor(color);
    QTextCharFormat foreground;
    foreground.setForeground(this->color());
    QTextCursor cursor(m_customText.get());
    cursor.select(QTextCursor::Document);
    cursor.mergeCharFormat(foreground);
    // The selection merge reaches characters only. The block formats take the colour too, so that
    // text typed into an empty paragraph appears in it.
    cursor.mergeBlockCharFormat(foreground);
}

QRectF TGText::customTextFrame() const
{
    if (m_customText->isEmpty())
        return QRectF();
    // Measured without wrapping, so the width is that of the longest paragraph. The rectangle
    // starts at (0, 0), not at the text's place on the slide.
    const auto laidOut = layoutCopy(*m_customText, -1);
    return QRectF(QPointF(0, 0), laidOut->documentLayout()->documentSize());
}

QPointF TGText::screenCoordinatesFromOrigin() const
{
    if (!superview())
        return QPointF();
    return superview()->mapToGlobal(origin());
}

qreal TGText::heightForDrawingWidth(qreal width) const
{
    // Lays out a copy, so asking for the height at another width does not rewrap the display text.
    const auto laidOut = layoutCopy(*m_customText, width);
    return laidOut->documentLayout()->documentSize().height();
}

// ---------------------------------------------------------------------------------------------
// Links

void TGText::addLink(const std::shared_ptr<TGTextLink> &link)
{
    if (!link)
        return;
    // The range counts characters of the display text as it stands now, so the text must be in its
    // final form before links are added. The mark goes into the text and the link into the list
    // from which it is stored. Null is ignored, which lets the element reader pass on each result
    // unchecked.
    const TGTextRange range = link->linkRange();
    Toolbelt::setTextInRangeToHyperlinkWithURL(
        m_customText.get(), static_cast<int>(range.location), static_cast<int>(range.length), link->linkURL());
    m_links.append(link);
}

void TGText::addLinkWithPathLinkRange(const QString &path, const TGTextRange &linkRange)
{
    addLink(std::make_shared<TGTextLink>(path, linkRange));
}

void TGText::addlinkWithURLLinkRange(const QUrl &url, const TGTextRange &linkRange)
{
    addLink(std::make_shared<TGTextLink>(url, linkRange));
}

void TGText::applyLinksToText()
{
    // Marks the text again from the list without adding to it, for use after the display text has
    // been replaced by one without marks.
    for (const auto &link : std::as_const(m_links)) {
        const TGTextRange range = link->linkRange();
        Toolbelt::setTextInRangeToHyperlinkWithURL(
            m_customText.get(), static_cast<int>(range.location), static_cast<int>(range.length), link->linkURL());
    }
}

void TGText::removeLinks()
{
    // The ranges come from the list, so the marks are removed before it is cleared.
    for (const auto &link : std::as_const(m_links)) {
        const TGTextRange range = link->linkRange();
        Toolbelt::removeHyperlinkInRange(
            m_customText.get(), static_cast<int>(range.location), static_cast<int>(range.length));
    }
    m_links.clear();
}

QStringList TGText::linkFileNames() const
{
    QStringList names;
    for (const auto &link : m_links) {
        // Links that do not point to a document have no file and are left out, so the names need
        // not match the links one to one.
        if (link->isDocumentLink())
            names.append(QFileInfo(link->linkURL().toLocalFile()).fileName());
    }
    return names;
}

// ---------------------------------------------------------------------------------------------
// Line lengths and width fitting

void TGText::getNumberOfLinesLineLengthsFromLayout(
    int *numberOfLines, QList<int> *lineLengths, const QTextDocument &laidOutDocument)
{
    // Asking for the size makes the layout finish; before that, the line counts of the blocks may
    // be missing or out of date.
    laidOutDocument.documentLayout()->documentSize();
    int count = 0;
    const QTextBlock last = laidOutDocument.lastBlock();
    for (QTextBlock block = laidOutDocument.begin(); block.isValid(); block = block.next()) {
        const bool isLast = block == last;
        // An empty last paragraph (after a final line end) holds no glyphs.
        if (isLast && block.length() <= 1)
            break;
        const QTextLayout *layout = block.layout();
        const int lines = layout ? layout->lineCount() : 0;
        for (int i = 0; i < lines; ++i) {
            // The text length of a line leaves out the paragraph break. For "ab\ncd" on two
            // unwrapped lines the lengths are 3 and 2, while "ab\n" gives 3 alone. An empty
            // paragraph in the middle counts as a line of length 1. The stored LineLengths follow
            // this counting, so changing it would make existing texts refit to other widths.
            int length = layout->lineAt(i).textLength();
            if (i == lines - 1 && !isLast)
                ++length; // the line end is a glyph of its line
            if (lineLengths)
                lineLengths->append(length);
            ++count;
        }
    }
    if (numberOfLines)
        *numberOfLines = count;
}

void TGText::getNumberOfLinesLineLengthsForTextStorage(
    int *numberOfLines, QList<int> *lineLengths, const QTextDocument &textStorage) const
{
    const auto laidOut = layoutCopy(textStorage, width());
    getNumberOfLinesLineLengthsFromLayout(numberOfLines, lineLengths, *laidOut);
}

bool TGText::adjustWidthToMatchLineLengthsAndSetHeight(const QStringList &lineLengths, bool setHeight)
{
    return fitWidthToLineLengths(lineLengths, setHeight, nullptr);
}

bool TGText::fitWidthToLineLengths(const QStringList &lineLengths, bool setHeight, WidthFitting *fitting)
{
    // First pulls the text back inside the 1600 x 1200 slide: at x 1400 a width of 300 becomes
    // 200. The frame is read again for the second check because the first may have changed the
    // size.
    const QRectF frame = this->frame();
    if (frame.right() > 1600)
        setSize(QSizeF(1600 - frame.x(), height()));
    if (this->frame().bottom() > 1200)
        setSize(QSizeF(width(), 1200 - this->frame().y()));

    QList<int> wanted;
    for (const QString &length : lineLengths)
        wanted.append(static_cast<int>(Toolbelt::integerValueOfString(length)));

    auto laidOut = layoutCopy(*m_customText, width());
    const qreal initialHeight = laidOut->documentLayout()->documentSize().height();
    qreal containerWidth = width();
    // Width and height are noted before any change, so that the element reader can use this
    // measurement instead of laying the text out once more.
    if (fitting) {
        fitting->startWidth = containerWidth;
        fitting->startHeight = initialHeight;
    }
    bool fitted = false;
    // Each pass compares first and then moves the width by one unit, so a fit is found only within
    // 99 units of the starting width. The limit also ends a search that swings between two widths
    // without matching either.
    for (int pass = 0; pass < 100; ++pass) {
        QList<int> actual;
        int count = 0;
        getNumberOfLinesLineLengthsFromLayout(&count, &actual, *laidOut);
        qreal change = 0;
        if (count != wanted.size()) {
            // Too many lines ask for a wider container, too few for a narrower one. With equal
            // counts the first differing line decides: wanted 12,5 and laid out as 10,7, the first
            // line is too short and the width grows by 1.
            change = count > wanted.size() ? 1.0 : -1.0;
        } else {
            for (int i = 0; i < count; ++i) {
                if (actual.at(i) != wanted.at(i)) {
                    change = actual.at(i) < wanted.at(i) ? 1.0 : -1.0;
                    break;
                }
            }
            if (change == 0) {
                fitted = true;
                break;
            }
        }
        // A container narrower than one point lays nothing out in lines.
        if (containerWidth + change < 1)
            break;
        containerWidth += change;
        laidOut->setTextWidth(containerWidth);
        laidOut->documentLayout()->documentSize();
    }
    // The width changes only on an exact match of all lines; otherwise the text keeps the width it
    // had at the start of the search.
    if (fitted)
        setSize(QSizeF(containerWidth, height()));
    if (setHeight) {
        // Without a fit the width is still the starting one, so the height measured there applies,
        // not that of the last width tried.
        const qreal newHeight = fitted ? laidOut->documentLayout()->documentSize().height() : initialHeight;
        if (newHeight > 0)
            setSize(QSizeF(width(), newHeight));
    }
    // Comes last because it gives the laid-out copy away, and the height above is still read from
    // it.
    if (fitting)
        fitting->laidOut = std::move(laidOut);
    return fitted;
}

// ---------------------------------------------------------------------------------------------
// The Text element

std::unique_ptr<TGXMLElement> TGText::screenObjectXMLElement() const
{
    auto element = TGScreenObject::screenObjectXMLElement();
    element->setAttributeWithStringValue(QStringLiteral("Type"), QStringLiteral("Text"));
    // The base element is made first and then given this kind's attributes. The Subtype is what
    // instanceForXMLElement looks at to decide which kind reads the element.
    element->setAttributeWithStringValue(QStringLiteral("Subtype"), stringForCurrentTextType());

    TGGeometryElements::appendPositionAndSize(*element, origin(), size());

    // Links are stored apart from the text, so the stored text carries no marks. The display
    // text keeps its own.
    auto storedText = cloneDocument(*m_customText);
    if (!m_links.isEmpty()) {
        TGXMLElement *linksElement = element->createAndAddChildNamed(QStringLiteral("Links"));
        for (const auto &link : m_links)
            linksElement->appendChild(link->linkElement());
        Toolbelt::removeAllHyperlinks(storedText.get());
    }

    // Answer-choice lists get neither Text nor PlaceholderText here; TGBulletedText stores their
    // lines in a Bullets child of its own.
    if (m_typeOfText != AnswerChoices) {
        // A text equal to its placeholder is not written, and reading an element with only a
        // placeholder shows that placeholder as unfilled. Dynamic texts are written in any case,
        // since their content may happen to match.
        if (Toolbelt::plainString(*storedText) != Toolbelt::plainString(*m_placeholderText) || isDynamicTextSubType()) {
            QString rtf = RTFStringForAttributedString(*storedText);
            // The last character is taken to be the brace that closes the RTF, and the paragraph
            // end goes in front of it: "red}" becomes "red\par}". The added paragraph does not
            // pile up over repeated saving, because attributedStringFromRTFString deletes trailing
            // line ends.
            const qsizetype last = rtf.size() - 1;
            if (last >= 1) {
                const bool endsInLineEnd = rtf.at(last - 1) == QLatin1Char('\n');
                const bool endsInPar = last >= 4 && QStringView(rtf).mid(last - 4, 4) == QLatin1String("\\par");
                if (!endsInLineEnd && !endsInPar)
                    rtf.insert(last, QLatin1String("\\par"));
            }
            element->createAndAddChildNamedWithStringValue(QStringLiteral("Text"), rtf);
        }
        element->createAndAddChildNamedWithStringValue(
            QStringLiteral("PlaceholderText"), RTFStringForAttributedString(*m_placeholderText));
    }

    // Lengths are taken from the display text at its present width and stored as a list such as
    // "12,5". The reader searches for the width that gives the same breaks with the fonts it
    // finds.
    QList<int> lengths;
    getNumberOfLinesLineLengthsForTextStorage(nullptr, &lengths, *m_customText);
    QStringList lengthStrings;
    for (const int length : lengths)
        lengthStrings.append(QString::number(length));
    element->createAndAddChildNamedWithStringValue(QStringLiteral("LineLengths"), lengthStrings.join(QLatin1Char(',')));

    element->appendChild(shadowXMLElement());
    return element;
}

// The order matters throughout: the type decides how the content is treated, the size is needed
// for fitting, and the links come last because their ranges refer to the finished text. False
// means the element gives no object, and instanceForXMLElement then returns null.
bool TGText::setScreenObjectDataForXMLElement(const TGXMLElement &element)
{
    if (!TGScreenObject::setScreenObjectDataForXMLElement(element))
        return false;

    setTextTypeForString(element.stringValueOfAttributeForName(QStringLiteral("Subtype")));
    if (isDynamicTextSubType()) {
        // A state title stays editable; the category and standards texts do not.
        m_readOnly = m_typeOfText != StateTitle;
        m_scrollable = true;
    }

    setOrigin(TGGeometryElements::positionOfElement(element).value_or(QPointF(0, 0)));
    const QSizeF storedSize = TGGeometryElements::sizeOfElement(element).value_or(QSizeF(0, 0));
    // The stored numbers are kept because setSize may raise them to the minimum, and the height
    // check below compares with what was stored.
    const qreal storedWidth = storedSize.width();
    const qreal storedHeight = storedSize.height();
    setSize(storedSize);

    std::unique_ptr<QTextDocument> userText;
    QString storedText = element.stringValueOfFirstChildElementNamedRecursiveSearch(QStringLiteral("Text"), false);
    // Tests for null, not for empty, so a Text child that is present but empty still counts as the
    // user's text.
    if (!storedText.isNull()) {
        fixFirstWindowsBulletInRtfString(storedText);
        userText = attributedStringFromRTFString(storedText);
    }
    std::unique_ptr<QTextDocument> placeholder;
    const QString storedPlaceholder
        = element.stringValueOfFirstChildElementNamedRecursiveSearch(QStringLiteral("PlaceholderText"), false);
    if (!storedPlaceholder.isEmpty())
        placeholder = attributedStringFromRTFString(storedPlaceholder);

    // Noted now, because the placeholder may be moved away before the check at the end.
    const bool hasStoredPlaceholder = placeholder != nullptr;
    if (userText
        && (!placeholder || Toolbelt::plainString(*userText) != Toolbelt::plainString(*placeholder)
            || isDynamicTextSubType())) {
        // The user text is adopted first. It sets the user data flag, which keeps
        // adoptPlaceholderText from putting the placeholder over it.
        adoptCustomAttributedText(std::move(userText));
        // The stored placeholder stays the text's own, to show again when the user clears the
        // text and to be stored again.
        if (placeholder)
            adoptPlaceholderText(std::move(placeholder));
        else if (!m_placeholderText)
            m_placeholderText = newStandardPlaceholderText();
    } else {
        // Without a stored placeholder this sets the standard one and leaves the display text
        // alone, so the next line is needed to show it.
        adoptPlaceholderText(std::move(placeholder));
        setCustomAttributedText(nullptr);
    }

    const QString lineLengths
        = element.stringValueOfFirstChildElementNamedRecursiveSearch(QStringLiteral("LineLengths"), false);
    WidthFitting fitting;
    const bool widthFitted = !lineLengths.isNull();
    if (widthFitted)
        fitWidthToLineLengths(lineLengths.split(QLatin1Char(',')), false, &fitting);

    if (!isDynamicTextSubType() && m_containsUserDataFlag) {
        // Without a stored width the text is measured at the width it was given, not at none.
        const qreal drawingWidth = storedWidth > 0 ? storedWidth : width();
        // The height measured at the start of the fitting is reused if it was taken at the same
        // width. It was not if the text had to be pulled back inside the slide or raised to its
        // minimum width; then the text is measured anew.
        const qreal neededHeight = widthFitted && fitting.startWidth == drawingWidth
            ? fitting.startHeight
            : heightForDrawingWidth(drawingWidth);
        // Only ever enlarges: a stored height of 80 with 110 needed becomes 110, while a stored
        // 150 stays. Text that is wider on this system is thus not cut off.
        if (neededHeight > storedHeight)
            setSize(QSizeF(width(), neededHeight));
    }
    // The copy the fitting laid out is the display text as it is drawn, unless laying it out
    // changed its formats (superscripts and subscripts): it takes the display text's place, so
    // that the first drawing at that width lays nothing out again.
    if (fitting.laidOut && !TGSlideTextLayout::changesFormatsOf(*m_customText))
        m_customText = std::move(fitting.laidOut);

    setShadowForAttributes(element.attributesOfFirstChildElementNamedRecursiveSearch(QStringLiteral("Shadow"), false));

    if (m_customText->isEmpty() && !hasStoredPlaceholder && lineLengths.isEmpty()) {
        qCWarning(lcSlidework) << "A Text element without text, placeholder or line lengths was left out";
        return false;
    }

    // Texts read once through the wrong code page carry "Â" before each no-break space; that
    // "Â" goes before the links are marked, since their ranges count the text without it.
    // Any other "Â" is the user's.
    const QString text = string();
    // Made only here because the display text may just have been replaced; an earlier cursor would
    // belong to the old document.
    QTextCursor cursor(m_customText.get());
    // Runs from the end to the start, so a deletion does not shift the indexes still to be
    // visited. Starting at the last but one character keeps i + 1 in range, and texts shorter than
    // two characters skip the loop.
    for (qsizetype i = text.size() - 2; i >= 0; --i) {
        if (text.at(i) == QChar(0x00C2) && text.at(i + 1) == QChar(0x00A0)) {
            cursor.setPosition(static_cast<int>(i));
            cursor.deleteChar();
        }
    }

    // Clears links of an earlier reading, so that reading into the same object twice does not list
    // them twice.
    removeLinks();
    if (const TGXMLElement *linksElement
        = element.firstChildElementNamedRecursiveSearch(QStringLiteral("Links"), false)) {
        for (const TGXMLElement *linkElement :
            linksElement->childElementsNamedRecursiveSearch(QStringLiteral("Link"), false)) {
            std::shared_ptr<TGTextLink> link = TGTextLink::textLinkForElement(*linkElement);
            addLink(link);
        }
    }

    return true;
}

// ---------------------------------------------------------------------------------------------
// Stored rich text

QString TGText::RTFStringForAttributedString(const QTextDocument &attributedString)
{
    // Works on a clone, as superscripts and subscripts are stored at twice their display size.
    // They are enlarged before writing; the factor 0.75 then applies to all font sizes in the
    // finished string. attributedStringFromRTFString undoes both steps in reverse order, so the
    // two must be changed together.
    auto textStorage = cloneDocument(attributedString);
    scaleSuperSubscriptsByFactorInTextStorage(2.0f, textStorage.get());
    QString rtf = TGRTFWriter::RTFStringForDocument(*textStorage);
    scaleRTFFontsInStringScaleFactor(rtf, 0.75);
    return rtf;
}

std::unique_ptr<QTextDocument> TGText::attributedStringFromRTFString(const QString &rtfString)
{
    QString scaled = rtfString;
    scaleRTFFontsInStringScaleFactor(scaled, 4.0 / 3.0);
    QString error;
    std::unique_ptr<QTextDocument> document = TGRTFReader::documentFromRTF(scaled, &error);
    if (!document) {
        qCWarning(lcSlidework) << "Stored text read as plain text:" << error;
        // The fallback shows the string as it was passed in, without the changed font sizes.
        return plainDocument(rtfString);
    }
    deleteTrailingLineEnds(document.get());
    scaleSuperSubscriptsByFactorInTextStorage(0.5f, document.get());
    return document;
}

// Rewrites the number after each \fs control word in place. The extra 1 added or taken off makes
// the rounding reversible: reading turns 96 into 128 + 1 = 129, and writing turns 129 into 97 - 1
// = 96. The exact comparison of the factors works because callers pass these very expressions; any
// other factor is just rounded.
void TGText::scaleRTFFontsInStringScaleFactor(QString &string, double scaleFactor)
{
    const QLatin1String fontSize("\\fs");
    qsizetype from = 0;
    while (true) {
        const qsizetype found = string.indexOf(fontSize, from);
        if (found < 0)
            return;
        const qsizetype digitsStart = found + fontSize.size();
        qsizetype delimiter = digitsStart;
        while (delimiter < string.size() && string.at(delimiter) != QLatin1Char(' ')
            && string.at(delimiter) != QLatin1Char('\\'))
            ++delimiter;
        // A backslash that is itself escaped ("\\fs" in the text) starts no control word.
        qsizetype backslashes = 0;
        for (qsizetype i = found - 1; i >= 0 && string.at(i) == QLatin1Char('\\'); --i)
            ++backslashes;
        // The digit check passes over longer control words with the same start, such as \fswiss.
        // The limit to ASCII is needed because isDigit also accepts the digits of other scripts.
        if (backslashes % 2 == 0 && digitsStart < string.size() && string.at(digitsStart).isDigit()
            && string.at(digitsStart).unicode() < 0x80) {
            // Only the number is replaced: whatever follows it up to the delimiter stays.
            qsizetype digitsEnd = digitsStart;
            while (
                digitsEnd < delimiter && string.at(digitsEnd).unicode() >= '0' && string.at(digitsEnd).unicode() <= '9')
                ++digitsEnd;
            // Sizes beyond any font's keep the arithmetic within range.
            const double n = std::min<qint64>(
                Toolbelt::integerValueOfString(string.mid(digitsStart, digitsEnd - digitsStart)), 1000000);
            int v = static_cast<int>(n * scaleFactor + 0.5);
            if (scaleFactor == 4.0 / 3.0)
                ++v;
            else if (scaleFactor == 0.75)
                --v;
            const QString replacement = QString::number(v);
            string.replace(digitsStart, digitsEnd - digitsStart, replacement);
            // The new number may be longer or shorter, so the delimiter's index moves with it: 96
            // becoming 129 shifts it by one.
            delimiter += replacement.size() - (digitsEnd - digitsStart);
        }
        from = delimiter + 1;
    }
}

void TGText::scaleSuperSubscriptsByFactorInTextStorage(float factor, QTextDocument *textStorage)
{
    if (!textStorage) {
        qCWarning(lcSlidework) << "scaleSuperSubscriptsByFactor: textStorage not set";
        return;
    }
    QTextCursor editing(textStorage);
    // Groups the format changes of all runs, so the document treats them as one edit and updates
    // its layout once.
    editing.beginEditBlock();
    scaleSuperSubScriptsInAttributedStringByFactor(textStorage, factor);
    editing.endEditBlock();
}

void TGText::scaleSuperSubScriptsInAttributedStringByFactor(QTextDocument *attributedString, float factor)
{
    // A factor of 0 would be divided by below, so it leaves the text unchanged.
    if (!attributedString || factor == 0)
        return;
    QList<FragmentRange> scaled;
    for (const FragmentRange &fragment : fragmentsOf(*attributedString)) {
        const int level = Toolbelt::superscriptLevel(fragment.format);
        if (level == 0)
            continue;
        const QFont font = fontOfFormat(fragment.format, *attributedString);
        // The exponent is the level less one. At level 1 the font is measured at its own size; at
        // level 2 with factor 2 a 40 point font is measured at 20.
        const QFont base = scaleSuperSubScriptFontAtLevelToOrigSizeUsingFactor(font, level - 1, 1.0f / factor);
        const QFontMetricsF metrics(base, TGSlideTextLayout::paintDevice());
        const float ascender = static_cast<float>(metrics.ascent());
        const float lineHeight = static_cast<float>(metrics.lineSpacing());
        // The offset has no sign; the direction comes from the level when the text is laid out.
        // With a line spacing of 48 and an ascent of 38, level -2 gives 20. It is stored with the
        // run because TGSlideTextLayout prefers it to an offset worked out from the run's own
        // font.
        const float offset = (lineHeight - ascender) * static_cast<float>(std::abs(level));
        QTextCharFormat format = fragment.format;
        format.setFontPointSize(font.pointSizeF() * factor);
        format.setProperty(Toolbelt::TGRTFBaselineOffsetProperty, static_cast<double>(offset));
        scaled.append({ fragment.position, fragment.length, format });
    }
    // Applied after all runs are measured, so each measurement sees the formats as they were.
    for (const FragmentRange &fragment : std::as_const(scaled))
        setCharFormatInRange(attributedString, fragment.position, fragment.length, fragment.format);
}

QFont TGText::scaleSuperSubScriptFontAtLevelToOrigSizeUsingFactor(const QFont &font, int level, float factor)
{
    QFont scaled = font;
    // Multiplies the size by the factor once per level: 40 points at level 2 with factor 0.5 gives
    // 10. Level 0 or a font without a point size comes back unchanged.
    if (level != 0 && font.pointSizeF() > 0)
        scaled.setPointSizeF(font.pointSizeF() * std::pow(static_cast<double>(factor), level));
    return scaled;
}

void TGText::fixFirstWindowsBulletInRtfString(QString &rtfString) const
{
    QString repaired = rtfString;
    // An unchanged length means the control word does not occur, and the string is left exactly as
    // stored, without a round trip through the reader and writer.
    if (repaired.remove(QLatin1String("\\pntext")).size() == rtfString.size())
        return;
    const std::unique_ptr<QTextDocument> parsed = TGRTFReader::documentFromRTF(repaired);
    if (!parsed) {
        // Left as stored, so that reading falls back to the stored text itself.
        return;
    }
    const std::unique_ptr<QTextDocument> fixed = repairWindowsBulletsInAttString(*parsed);
    // Reading and writing here leave the font sizes unscaled, because the caller passes the result
    // to attributedStringFromRTFString, which scales them.
    rtfString = TGRTFWriter::RTFStringForDocument(*fixed);
}

std::unique_ptr<QTextDocument> TGText::repairWindowsBulletsInAttString(const QTextDocument &attributedString) const
{
    auto repaired = cloneDocument(attributedString);
    const int length = Toolbelt::textLength(attributedString);
    const QList<FragmentRange> fragments = fragmentsOf(attributedString);
    // The first run starts after position 0 when the text opens with an empty paragraph; there is
    // then no leading bullet run to repair.
    if (length == 0 || fragments.isEmpty() || fragments.first().position != 0)
        return repaired;

    // The attribute run at index 0, across paragraph breaks while the attributes stay the same.
    const QTextCharFormat first = fragments.first().format;
    int runEnd = 0;
    for (const FragmentRange &fragment : fragments) {
        if (fragment.format != first)
            break;
        // Ends up just behind the last fragment that shares the first format. For a bullet "1)"
        // and a tab in one format, followed by "red" in another, it is 3, and those three
        // characters take the format of "red".
        runEnd = fragment.position + fragment.length;
    }
    const int lines = static_cast<int>(Toolbelt::plainString(attributedString).split(QLatin1Char('\n')).size());
    // A single line in one format has no other text to take attributes from.
    if (runEnd >= length && lines < 2)
        return repaired;

    // Normally the first character after the run supplies the format. If the run covers the whole
    // text, the start of the second paragraph does, which the line count above has shown to exist.
    const QTextCharFormat replacement = runEnd < length
        ? charFormatAt(attributedString, runEnd)
        : charFormatAt(attributedString, attributedString.begin().next().position());
    setCharFormatInRange(repaired.get(), 0, runEnd, replacement);
    return repaired;
}
