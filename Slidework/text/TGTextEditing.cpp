// The text object on the canvas: opening and closing its in-place editor (the editor itself is
// held by TGTextEditingSession), placeholder and dynamic texts, the presentation view, the
// application of a look, and drawing. The model and the Text element are in TGText.cpp.

#include "Slidework/text/TGText.h"

#include "Slidework/TGSlideworkLog.h"
#include "Slidework/links/TGLinkOpener.h"
#include "Slidework/slide/TGSlideLayersDataSource.h"
#include "Slidework/text/TGDynamicTextObjectProtocol.h"
#include "Slidework/text/TGSlideTextLayout.h"
#include "Slidework/text/TGTextEditingDelegate.h"
#include "Slidework/text/TGTextEditingSession.h"
#include "Slidework/text/TGTextNode.h"
#include "Slidework/text/TGTextView.h"
#include "Toolbelt/RelaySettings.h"
#include "Toolbelt/TGDrawingExtensions.h"
#include "Toolbelt/TGFoundationExtensions.h"
#include "Toolbelt/TGRTFFormat.h"
#include "Toolbelt/TGUtilities.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTransform>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

// A width at which nothing wraps: the editor that grows sideways measures its text there.
constexpr qreal s_unlimited = 1.0e6;

// A cursor reports the format of the character before it, so position 1 yields the first
// character's attributes. An empty document is read at position 0. The const_cast is there because
// QTextCursor takes a non-const document; nothing is changed through it.
QTextCharFormat formatOfFirstCharacter(const QTextDocument &document)
{
    QTextCursor cursor(const_cast<QTextDocument *>(&document));
    cursor.setPosition(Toolbelt::textLength(document) > 0 ? 1 : 0);
    return cursor.charFormat();
}

// Replaces every character by text, which takes the attributes of the first character replaced.
void replaceAllCharacters(QTextDocument *document, const QString &text)
{
    // The format is read first, because inserting over the selection removes the characters that
    // carry it.
    const QTextCharFormat format = formatOfFirstCharacter(*document);
    QTextCursor cursor(document);
    cursor.select(QTextCursor::Document);
    cursor.insertText(text, format);
}

// A block's length includes its paragraph separator, so an empty last line has length 1. "A"
// followed by two line ends has three blocks; two passes remove the empty ones and leave "A". The
// first block stays even when it is empty, and a last line holding spaces ends the loop.
void deleteTrailingLineEnds(QTextDocument *document)
{
    QTextCursor cursor(document);
    while (document->blockCount() > 1 && document->lastBlock().length() == 1) {
        cursor.movePosition(QTextCursor::End);
        cursor.deletePreviousChar();
    }
}

// The size the laid-out lines of a document actually take.
QSizeF usedSizeOfDocument(QTextDocument *document)
{
    const qreal height = document->documentLayout()->documentSize().height();
    // The ideal width is what the wrapped lines take up, whereas the document's own size would
    // give back the width it was laid out at.
    return QSizeF(document->idealWidth(), height);
}

QColor colorOfFormat(const QTextCharFormat &format)
{
    if (!format.hasProperty(QTextFormat::ForegroundBrush) || format.foreground().style() == Qt::NoBrush)
        return QColor(Qt::black); // what the text is drawn in
    return format.foreground().color();
}

// rgb() reports every colour as opaque, so a half-transparent red equals a solid one.
bool isSameColorIgnoringAlpha(const QColor &first, const QColor &second)
{
    return first.rgb() == second.rgb();
}

// The attribute runs of a document, as a string's runs: neighbouring fragments with the same
// attributes are one run, paragraph breaks included.
struct TextRun
{
    int position;
    int length;
    QTextCharFormat format;
};

// Walks the blocks in order and extends the last run while the format stays the same. Positions
// count from the start of the document, so the runs can be passed straight to mergeFormatInRange.
QList<TextRun> runsOfDocument(const QTextDocument &document)
{
    QList<TextRun> runs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            // The separator between two paragraphs takes one position, hence the - 1. With "ab" at
            // 0 and the next paragraph's text at 3, 0 + 2 >= 3 - 1 holds and the two become one
            // run. An empty paragraph in between widens the gap to two and starts a new run.
            if (!runs.isEmpty() && runs.last().format == fragment.charFormat()
                && runs.last().position + runs.last().length >= fragment.position() - 1) {
                runs.last().length = fragment.position() + fragment.length() - runs.last().position;
                continue;
            }
            runs.append({ fragment.position(), fragment.length(), fragment.charFormat() });
        }
    }
    return runs;
}

// Merging changes just the properties set in format; the other attributes of the range stay.
void mergeFormatInRange(QTextDocument *document, int position, int length, const QTextCharFormat &format)
{
    QTextCursor cursor(document);
    cursor.setPosition(position);
    cursor.setPosition(position + length, QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(format);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Delegate, placeholder and lifetime

TGText::~TGText()
{
    // Freeing the object closes its editor without telling the delegate, presenting or not.
    m_isShowingPresentationControl = false;
    deselectAndUpdateDelegate(false);
}

// Records once which optional interfaces the delegate implements, so the callbacks can test a flag
// before they cast. A null delegate clears all three flags.
void TGText::setDelegate(TGScreenObjectDelegate *delegate)
{
    TGScreenObject::setDelegate(delegate);
    m_delegateRespondsToTextViewContextMenu = dynamic_cast<TGTextObjectContextMenuDelegate *>(delegate) != nullptr;
    m_delegateRespondsToTextObjectDidSelectTextInRange
        = dynamic_cast<TGTextObjectSelectionDelegate *>(delegate) != nullptr;
    m_delegateConformsToDynamicTextObjectProtocol = dynamic_cast<TGDynamicTextObjectProtocol *>(delegate) != nullptr;
}

// Builds a new placeholder from the standard string in these attributes, then resets the user's
// text. Without attributes nothing changes. Attributes that name no foreground pass an invalid
// colour to setColor.
void TGText::setAndApplyPlaceholderTextAttributes(const std::optional<QTextCharFormat> &attributes)
{
    if (!attributes)
        return;
    auto placeholder = std::make_unique<QTextDocument>();
    QTextCursor cursor(placeholder.get());
    // The block's character format is set as well as the text's, so the paragraph itself carries
    // the attributes.
    cursor.setBlockCharFormat(*attributes);
    cursor.insertText(standardPlaceholderString(), *attributes);
    m_placeholderText = std::move(placeholder);
    setColor(attributes->hasProperty(QTextFormat::ForegroundBrush) ? attributes->foreground().color() : QColor());
    setCustomAttributedText(nullptr);
}

void TGText::setTextAlignment(TextAlignment textAlignment)
{
    m_textAlignment = textAlignment;
    if (m_editingSession)
        m_editingSession->setTextAlignment(textAlignment);
}

// ---------------------------------------------------------------------------------------------
// Opening the editor

void TGText::performDoubleClickAction()
{
    enableTextEditing();
}

// Null without a session, and also while begin() is still setting up its editor. The callbacks
// below compare their sender with this value, so they ignore a view that is not the current
// editor.
TGTextView *TGText::textView() const
{
    return m_editingSession ? m_editingSession->textView() : nullptr;
}

// Opens the editor, or carries on with one already open, and puts the cursor at the end of the
// text. The user-data flag is set last because begin() reads containsUserData() to decide whether
// the text starts empty; set earlier, it would leave the placeholder wording in the editor.
void TGText::enableTextEditing()
{
    createTextEditor();
    if (!m_customText->isEmpty()) {
        deleteTrailingLineEnds(m_customText.get());
        if (TGTextView *editor = textView())
            editor->setCursorPosition(Toolbelt::textLength(*m_customText));
    }
    // The base class is called directly: this class's own deselect() would close the editor just
    // opened.
    TGScreenObject::deselect();
    m_containsUserDataFlag = true;
}

// Shared by editing and the presentation view. An open session is kept, so calling this twice does
// not make a second editor.
void TGText::createTextEditor()
{
    if (m_editingSession)
        return;
    // The session exists before its editor does, so that what the editor reports while it is
    // being set up reaches the text as it would later.
    m_editingSession = std::make_unique<TGTextEditingSession>(*this);
    m_editingSession->begin();
}

TGTextScrollView *TGText::embedTextViewInSrollView()
{
    return m_editingSession ? m_editingSession->embedTextViewInScrollView() : nullptr;
}

// While the editor is open the object cannot become selected, which keeps the two states apart.
void TGText::select()
{
    if (textView())
        return;
    TGScreenObject::select();
}

// ---------------------------------------------------------------------------------------------
// Closing the editor

void TGText::deselect()
{
    deselectAndUpdateDelegate(true);
}

// Closes an open editor the way deselect() does, telling the delegate, unlike the destructor.
void TGText::cleanUp()
{
    deselect();
}

// The one place that closes the editor in the normal course. While the presentation control is
// shown the editor stays open and just the base class is deselected, so a caller that wants it
// closed must clear m_isShowingPresentationControl first.
void TGText::deselectAndUpdateDelegate(bool updateDelegate)
{
    if (textView() && !m_isShowingPresentationControl) {
        // A bulleted text decides about its user text itself.
        const bool decidesUserText = m_bulletLength == 0;
        // The outcome holds the frame and string as they were in the editor, which is on its way
        // out once end() returns.
        const TGTextEditingSession::Outcome outcome = m_editingSession->end();
        // From here textView() is null, so the calls below, and a delegate that calls back, meet a
        // text without an editor.
        m_editingSession.reset();

        // A string of spaces and line ends counts as no text and resets the custom text; anything
        // else marks the content as the user's.
        if (decidesUserText) {
            if (Toolbelt::isEmptyStringAfterTrimmingWhitespaceAndNewlineCharacters(outcome.editedString))
                setCustomAttributedText(nullptr);
            else
                m_containsUserDataFlag = true;
        }
        // The editor may have grown while typing, so the object takes over its last frame before
        // the delegate hears of the end.
        setFrame(outcome.editedFrame);
        if (updateDelegate)
            sendDelegateForChange(TGScreenObjectTextEditingDidEndChange);
    }
    TGScreenObject::deselect();
}

void TGText::textViewDocumentWillBeDestroyed(TGTextView *textView)
{
    if (m_editingSession)
        m_editingSession->textViewDocumentWillBeDestroyed(textView);
}

void TGText::textViewWillBeDestroyed(TGTextView *textView)
{
    // Its view went away with the window: the text carries on without an editor.
    if (m_editingSession && textView == m_editingSession->textView()) {
        // The session is dropped without end(), which would read from and hide a view that is
        // already being destroyed. Clearing the presentation flag as well keeps it from outliving
        // the view it describes.
        m_editingSession.reset();
        m_isShowingPresentationControl = false;
    }
}

// ---------------------------------------------------------------------------------------------
// Sizing while editing

QSizeF TGText::requiredSize(qreal width) const
{
    // Returns the room the text needs when wrapped at width, and at least the minimum size. An
    // empty text needs just that minimum.
    if (m_customText->isEmpty())
        return minSize();
    QSizeF used;
    if (textView()) {
        // Measured on the editor's own layout, which then takes its width back.
        const qreal previousWidth = m_customText->textWidth();
        m_customText->setTextWidth(width);
        used = usedSizeOfDocument(m_customText.get());
        m_customText->setTextWidth(previousWidth);
    } else {
        // Without an editor a copy is measured, so the layout used for drawing is not disturbed.
        std::unique_ptr<QTextDocument> measured(m_customText->clone());
        TGSlideTextLayout::prepareDocument(measured.get());
        measured->setTextWidth(width);
        used = usedSizeOfDocument(measured.get());
    }
    const QSizeF minimum = minSize();
    // The width gets one unit to spare. With a minimum of 20 by 10 and lines taking 99 by 30, the
    // result is 100 by 30.
    return QSizeF(std::max(minimum.width(), used.width() + 1), std::max(minimum.height(), used.height()));
}

// Grows the frame to hold the text and does not shrink it; the origin stays. A frame of 200 by 40
// whose text needs 150 by 60 becomes 200 by 60. The width follows the text just when the editor
// may grow sideways; otherwise the text is measured at the present width and gains height.
QRectF TGText::updatedTextBounds() const
{
    QRectF bounds = frame();
    const TGTextView *editor = textView();
    const bool growsHorizontally = editor && editor->isHorizontallyResizable();
    const QSizeF required = requiredSize(growsHorizontally ? s_unlimited : bounds.width());
    if (required != bounds.size()) {
        if (growsHorizontally && required.width() > bounds.width())
            bounds.setWidth(required.width());
        bounds.setHeight(std::max(required.height(), bounds.height()));
    }
    return bounds;
}

void TGText::updateViewSizeForTextView()
{
    if (m_editingSession)
        m_editingSession->updateViewSizeForTextView();
}

void TGText::reconstruct()
{
    // An open editor has a frame of its own and must follow when the object is moved or resized.
    if (m_editingSession)
        m_editingSession->setFrame(frame());
    TGScreenObject::reconstruct();
}

void TGText::setSuperview(QWidget *superview)
{
    TGScreenObject::setSuperview(superview);
    // The base class has stored the new superview by now; the session then moves the view that is
    // on show.
    if (m_editingSession)
        m_editingSession->setSuperview(superview);
}

// ---------------------------------------------------------------------------------------------
// Editor callbacks

void TGText::textViewDidChangeSelection(TGTextView *textView)
{
    // Reports from a view other than the current editor are dropped, as are all reports when the
    // delegate takes no selection changes.
    if (!textView || textView != this->textView() || !m_delegateRespondsToTextObjectDidSelectTextInRange)
        return;
    if (auto *selectionDelegate = dynamic_cast<TGTextObjectSelectionDelegate *>(delegate()))
        selectionDelegate->textObjectDidSelectTextInRange(this, textView->selectedRanges().value(0));
}

// Runs after each change in the editor: the frame grows first, then the delegate may adjust the
// menu, and last a text not yet marked as the user's is put back into the object's colour. The
// editor is looked up again for that last step instead of reusing the argument.
void TGText::textDidChange(TGTextView *textView)
{
    if (!textView || textView != this->textView())
        return;
    updateViewSizeForTextView();
    if (m_delegateRespondsToTextViewContextMenu) {
        if (auto *menuDelegate = dynamic_cast<TGTextObjectContextMenuDelegate *>(delegate()))
            menuDelegate->textObjectTextViewContextMenu(this, textView->menu());
    }
    // The delegate may have closed the editor meanwhile.
    if (TGTextView *editor = this->textView(); editor && !m_containsUserDataFlag)
        editor->setTextColorForAllText(color());
}

// Returns true whether or not the link opened. A failure is just logged, and in the form
// loggableURLString() gives rather than as the raw link.
bool TGText::textViewClickedOnLinkAtIndex(TGTextView *textView, const QString &link, int index)
{
    Q_UNUSED(textView);
    Q_UNUSED(index);
    // Links in documents come from anywhere: they open through the same gate as link objects.
    const QUrl url(link);
    if (!TGLinkOpener::openLinkURL(url))
        qCWarning(lcSlidework).noquote() << "Failed to open link:" << TGLinkOpener::loggableURLString(url);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Dynamic texts

bool TGText::switchToDynamicTemplateType(QString *failure)
{
    // Of the dynamic texts just the state title can be edited; the others show what the delegate
    // supplies.
    m_readOnly = m_typeOfText != StateTitle;
    m_scrollable = true;
    if (!refreshContentWithCurrentState(failure))
        return false;
    // The refreshed content also becomes the placeholder, and clearing the flag makes it count as
    // generated text rather than the user's.
    setPlaceholderText(m_customText.get());
    m_containsUserDataFlag = false;
    return true;
}

// Passing a string down moves the reporting here: refreshContentUsingLocation logs by itself just
// when it gets no place to put the failure.
void TGText::updateDynamicContent()
{
    if (!isDynamicTextSubType())
        return;
    QString failure;
    if (!switchToDynamicTemplateType(&failure))
        qCWarning(lcSlidework).noquote() << failure;
}

bool TGText::refreshContentWithCurrentState(QString *failure)
{
    return refreshContentUsingLocation(RelaySettings::settingsFromDefaultFile().state(), failure);
}

bool TGText::refreshContentUsingLocation(const QString &location, QString *failure)
{
    auto *source = m_delegateConformsToDynamicTextObjectProtocol
        ? dynamic_cast<TGDynamicTextObjectProtocol *>(delegate())
        : nullptr;
    // A conforming delegate is required for every type, even for the state title, which does not
    // ask it for text.
    if (!source) {
        const QString description = QStringLiteral(
            "TGText refreshContentUsingLocation - delegate must conform to TGDynamicTextObjectProtocol.");
        if (failure)
            *failure = description;
        else
            qCWarning(lcSlidework).noquote() << description;
        return false;
    }
    switch (m_typeOfText) {
    case StandardsPlaceholder:
        // Without a location the delegate is not asked; the empty string makes the setter fall
        // back to its fixed word.
        setStandardsPlaceholderText(location.isEmpty() ? QString() : source->standardsTextForLocation(location));
        break;
    case CategoryPlaceholder:
        setCategoryPlaceholderText(source->categoryTextForCurrentSlideSetOrActivity());
        break;
    case StateTitle:
        setStateTitleTextUsingLocation(location);
        break;
    // Other types have nothing to refresh, and that counts as success.
    default:
        break;
    }
    return true;
}

// Turns "NEW YORK" into "New York". Words of one letter stay as they are. Two spaces in a row
// yield an empty word between them, so joining restores the spacing.
QString TGText::capitalizeWords(const QString &string)
{
    QStringList words = string.split(QLatin1Char(' '));
    for (QString &word : words) {
        if (word.size() > 1)
            word = word.left(1).toUpper() + word.mid(1).toLower();
    }
    return words.join(QLatin1Char(' '));
}

void TGText::setStateTitleTextUsingLocation(const QString &location)
{
    // Without a location there is no state to put in: the title stays as it is rather than
    // losing its state name.
    if (location.isEmpty())
        return;
    const QString place = location.size() > 1 ? capitalizeWords(location) : location;
    if (!m_customText->isEmpty()) {
        const QString current = string();
        // The title already begins with this place, so refreshing again does not add the name
        // twice.
        if (current.startsWith(place))
            return;
        QString rest = current;
        const QStringList stateNames = TGUtilities::stateNames();
        for (const QString &stateName : stateNames) {
            // At most one leading state name is removed, in any letter case, along with one space
            // after it. If "Texas" is listed, "Texas Standards" with the location "NEW YORK"
            // leaves "Standards" and becomes "New York Standards". A title that starts with no
            // listed name simply gets the place in front.
            if (rest.startsWith(stateName, Qt::CaseInsensitive)) {
                rest.remove(0, stateName.size());
                if (rest.startsWith(QLatin1Char(' ')))
                    rest.remove(0, 1);
                break;
            }
        }
        replaceAllCharacters(m_customText.get(), rest.isEmpty() ? place : QStringLiteral("%1 %2").arg(place, rest));
        return;
    }
    qCDebug(lcSlidework) << "placeholdertext attributes:" << placeholderAttributes().properties();
    // An empty title starts as a copy of the placeholder, so that the place name inherits the
    // attributes of the placeholder's first character.
    m_customText.reset(m_placeholderText->clone());
    qCDebug(lcSlidework) << "customText attributes:" << formatOfFirstCharacter(*m_customText).properties();
    replaceAllCharacters(m_customText.get(), place);
}

void TGText::setCategoryPlaceholderText(const QString &text)
{
    if (TGTextView *editor = textView())
        editor->selectAll();
    if (m_customText->isEmpty())
        m_customText.reset(m_placeholderText->clone());
    // isEmptyDynamicTemplate() recognises an unfilled text by this very word, so the two must
    // change together.
    replaceAllCharacters(m_customText.get(), text.isEmpty() ? QStringLiteral("Categories") : text);
}

void TGText::setStandardsPlaceholderText(const QString &text)
{
    if (m_customText->isEmpty())
        m_customText.reset(m_placeholderText->clone());
    // As with the categories, this fallback must match the word that isEmptyDynamicTemplate()
    // compares with.
    replaceAllCharacters(m_customText.get(), text.isEmpty() ? QStringLiteral("Standards") : text);
}

// True while a category or standards text still shows its fallback word, in any letter case. Other
// types, the state title included, do not count as empty templates.
bool TGText::isEmptyDynamicTemplate() const
{
    const QString text = string();
    return (m_typeOfText == CategoryPlaceholder && text.compare(QLatin1String("Categories"), Qt::CaseInsensitive) == 0)
        || (m_typeOfText == StandardsPlaceholder && text.compare(QLatin1String("Standards"), Qt::CaseInsensitive) == 0);
}

// ---------------------------------------------------------------------------------------------
// Presentation view

void TGText::showPresentationControl()
{
    // The control is there for scrolling, so it is skipped for an unfilled template, for a text
    // that does not scroll and, below, for one that fits its height.
    if (isEmptyDynamicTemplate() || !m_scrollable)
        return;
    if (heightForDrawingWidth(width()) <= height())
        return;
    // Set before the editor exists, so that a deselect arriving from now on leaves the editor
    // open.
    m_isShowingPresentationControl = true;
    createTextEditor();
    if (!m_customText->isEmpty())
        deleteTrailingLineEnds(m_customText.get());
    TGScreenObject::deselect();
}

void TGText::hidePresentationControl()
{
    // Must come first, or deselectAndUpdateDelegate() would keep the editor open. The delegate is
    // not told, since no editing has ended.
    m_isShowingPresentationControl = false;
    deselectAndUpdateDelegate(false);
}

// ---------------------------------------------------------------------------------------------
// Look

void TGText::applyStyleAttributesUsingDataSource(const TGSlideLayersDataSource *dataSource)
{
    TGScreenObject::applyStyleAttributesUsingDataSource(dataSource);
    if (!dataSource)
        return;
    // Without a level the family stays empty and both colours invalid, and the steps below take
    // those values as nothing to apply.
    const TGTextNode *level
        = m_typeOfText == AnswerHeading ? nullptr : dataSource->attributedTextNodeForTemplateTextType(m_typeOfText);
    const QString family = level ? level->fontNameIfApplied() : QString();
    const QColor levelColor = level ? level->colorIfApplied() : QColor();
    const QColor accentColor = level ? level->accentColorIfApplied() : QColor();

    const bool hasUserText = m_containsUserDataFlag;
    // User text whose attributes are marked as modified keeps its look; just the base class's part
    // has been applied. setColorAccentColor() sets that mark on user text itself.
    if (hasUserText && styleCompatibleAttributesHaveBeenModified())
        return;
    std::unique_ptr<QTextDocument> placeholderTarget;
    QTextDocument *target = m_customText.get();
    if (!hasUserText) {
        // Without user text the look goes onto a copy of the placeholder, which replaces the
        // original once it is finished.
        placeholderTarget.reset(m_placeholderText->clone());
        target = placeholderTarget.get();
    }

    if (!family.isEmpty() && !target->isEmpty()) {
        // Each run keeps its own size and traits.
        QTextCharFormat familyFormat;
        familyFormat.setFontFamilies(QStringList { family });
        QTextCursor cursor(target);
        cursor.select(QTextCursor::Document);
        cursor.mergeCharFormat(familyFormat);
        // The block format is merged too, so that empty paragraphs, which have no characters to
        // select, also take the family.
        cursor.mergeBlockCharFormat(familyFormat);
    }
    if (level)
        level->applyFontStyleToTextStorage(target);
    setColorAccentColor(levelColor, accentColor);
    setShadow(dataSource->textNodeShadow());

    if (!hasUserText) {
        m_placeholderText = std::move(placeholderTarget);
        // A level that applies no colour leaves the placeholder's colour as it is.
        if (levelColor.isValid())
            setColor(levelColor);
    }
}

// Gives the text's main colour one replacement and every other colour the accent. The single
// longest run decides which colour is the main one, and the first wins a tie. With runs of 12
// black, 4 red and 9 black characters, both black runs take color and the red one takes
// accentColor.
void TGText::setColorAccentColor(const QColor &color, const QColor &accentColor)
{
    const QList<TextRun> runs = runsOfDocument(*m_customText);
    if (!runs.isEmpty()) {
        const TextRun *longest = &runs.first();
        for (const TextRun &run : runs) {
            if (run.length > longest->length)
                longest = &run;
        }
        const QColor mainColor = colorOfFormat(longest->format);
        for (const TextRun &run : runs) {
            const QColor replacement
                = isSameColorIgnoringAlpha(colorOfFormat(run.format), mainColor) ? color : accentColor;
            // An invalid colour means that the look sets none, so the run keeps what it has.
            if (!replacement.isValid())
                continue;
            QTextCharFormat foreground;
            foreground.setForeground(replacement);
            // Changing formats leaves the length of the text alone, so the positions collected
            // before the loop stay valid.
            mergeFormatInRange(m_customText.get(), run.position, run.length, foreground);
        }
    }
    if (m_containsUserDataFlag)
        setStyleCompatibleAttributesHaveBeenModified(true);
}

// ---------------------------------------------------------------------------------------------
// Drawing

void TGText::drawWithControlKnobs(QPainter *painter, bool withControlKnobs)
{
    if (!painter)
        return;
    // Both are needed: without a superview there is no canvas for the editor to sit on, so the
    // text is drawn here even while a session is open.
    if (superview() && textView()) {
        // The editor shows the text; the canvas marks where it is being edited.
        if (m_isShowingPresentationControl)
            return;
        painter->save();
        painter->setPen(QColor(Qt::green));
        drawBorderWithLineWidth(painter, 6);
        painter->restore();
        return;
    }

    QTextDocument *text = m_customText.get();
    // Laid out once, at the width drawn: while the document has no page size, neither making its
    // layout nor moving it onto the slide's device lays it out.
    if (text->textWidth() != width())
        text->setPageSize(QSizeF(0, 0));
    TGSlideTextLayout::prepareDocument(text);
    // After the reset above this test holds again and the text is wrapped at the object's width. A
    // redraw at an unchanged width skips both steps.
    if (text->textWidth() != width())
        text->setTextWidth(width());

    // The lines that fit in the object's height are drawn (the first one always, so a box
    // shorter than its first line still shows it).
    qreal visibleHeight = 0;
    for (QTextBlock block = text->begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        const QPointF blockOrigin = text->documentLayout()->blockBoundingRect(block).topLeft();
        for (int i = 0; layout && i < layout->lineCount(); ++i) {
            // Line positions are relative to their block, so the block's top is added. For a
            // height of 50 and line bottoms at 20, 40 and 60, visibleHeight ends at 40. The half
            // unit lets a line ending at 50.4 through.
            const qreal bottom = blockOrigin.y() + layout->lineAt(i).y() + layout->lineAt(i).height();
            if (bottom <= height() + 0.5 || visibleHeight == 0)
                visibleHeight = std::max(visibleHeight, bottom);
        }
    }
    // A word too long to wrap makes the text wider than the object; the clip widens with it
    // instead of cutting the word.
    const QRectF clip(0, 0, std::max(width(), text->idealWidth()), visibleHeight);
    QTransform placement = QTransform::fromTranslate(origin().x(), origin().y());
    // The rotation turns about the object's centre. Applied to a point, the steps run from last to
    // first: the centre moves to the origin, the turn follows, and the point moves back.
    if (angleOfRotation() != 0) {
        const QPointF center(width() * 0.5, height() * 0.5);
        placement.translate(center.x(), center.y());
        placement.rotate(angleOfRotation());
        placement.translate(-center.x(), -center.y());
    }
    const auto drawText = [text, &clip, &placement](QPainter *p) {
        p->save();
        // Combined with the painter's own transform, so the canvas's scale and offset still apply.
        p->setTransform(placement, true);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = clip;
        // Text without a colour of its own is drawn black, which is what colorOfFormat() assumes
        // too.
        context.palette.setColor(QPalette::Text, Qt::black);
        // Set after the transform, so the clip is in the text's coordinates and turns with it.
        p->setClipRect(context.clip, Qt::IntersectClip);
        text->documentLayout()->draw(p, context);
        p->restore();
    };
    // Placeholders are drawn without a shadow. The shadow gets the box around the rotated clip, in
    // the painter's coordinates.
    if (m_containsUserDataFlag)
        drawWithShadow(painter, drawText, placement.mapRect(clip));
    else
        drawText(painter);

    // The dashed border marks an unfilled placeholder and any selected text; an unselected dynamic
    // text goes without, as its content is generated.
    if ((!m_containsUserDataFlag && !isDynamicTextSubType()) || isSelected()) {
        painter->save();
        painter->setPen(QColor(Qt::gray));
        drawBorderWithLineWidth(painter, 4);
        painter->restore();
    }
    TGScreenObject::drawWithControlKnobs(painter, withControlKnobs);
}

void TGText::drawBorderWithLineWidth(QPainter *painter, qreal lineWidth) const
{
    if (!painter || lineWidth <= 0)
        return;
    QRectF rect = frame();
    // A scroll view is wider than the text by its scroller, so while one is open the border
    // follows it rather than the object.
    if (TGTextScrollView *scrollView = m_editingSession ? m_editingSession->scrollView() : nullptr)
        rect = scrollView->frame();
    // Keeps the dashes five units clear of the text: a frame of 100 by 50 at (10, 10) gives a
    // border of 110 by 60 at (5, 5).
    rect.adjust(-5, -5, 5, 5);
    // The dashes, in the colour and joins the caller set.
    const QPen current = painter->pen();
    QPen pen = Toolbelt::penWithLineSegmentGapSegment(12, 8, lineWidth);
    pen.setBrush(current.brush());
    pen.setJoinStyle(current.joinStyle());
    painter->save();
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(rect);
    painter->restore();
}
