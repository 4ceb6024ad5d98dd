#pragma once

#include "Slidework/objects/TGScreenObject.h"
#include "Slidework/text/TGTextSegment.h"
#include "Slidework/text/TGTextType.h"
#include "Slidework/text/TGTextViewDelegate.h"

#include <QFont>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>
#include <QUrl>

#include <memory>
#include <optional>

class QPainter;
class QTextDocument;
class QWidget;
class TGSlideLayersDataSource;
class TGTextEditingSession;
class TGTextLink;
class TGTextScrollView;
class TGTextView;
class TGXMLElement;

// The rich-text screen object: a heading, a body text, an answer heading or one of the three
// dynamic texts. It shows either the text the user typed or a placeholder; its text type picks
// its text level in the slide look. Rich texts are QTextDocuments ("text storage" and
// "attributed string" alike), stored in documents as RTF through the class operations below.
class TGText : public TGScreenObject, public TGTextViewDelegate
{
public:
    using TextType = TGTextTypes::TextType;
    using enum TGTextTypes::TextType;

    // Text alignment codes handed to an open editor.
    enum TextAlignment : quint32 {
        LeftTextAlignment = 0,
        RightTextAlignment = 1,
        CenterTextAlignment = 2,
        JustifiedTextAlignment = 3,
        NaturalTextAlignment = 4,
    };

    // Both may be null: no superview, and the placeholder as the display text.
    explicit TGText(QWidget *superview = nullptr, const QTextDocument *attributedString = nullptr);
    ~TGText() override;

    // A plain TGText (also of a bulleted text) with the same superview, a copy of the display
    // text, frame, user-data flag, the very same link objects and the editor flags; everything
    // else as a new object has it.
    std::unique_ptr<TGScreenObject> copy() const override;
    // nullptr when the element can't be read (logged). Answer-choice lists are their own kind.
    static std::unique_ptr<TGScreenObject> instanceForXMLElement(const TGXMLElement &element);
    QString inspectorPropertiesClassName() const override;

    // Text type.
    TextType typeOfText() const { return m_typeOfText; }
    void setTextType(TextType textType);
    void setTextTypeForString(const QString &subtype); // stores the type without further effect
    QString stringForCurrentTextType() const { return stringForTextType(m_typeOfText); }
    static QString stringForTextType(TextType textType); // outside 0-7: "Heading"
    static TextType textTypeForString(const QString &subtype);
    bool isDynamicTextSubType() const { return isDynamicTextType(m_typeOfText); }
    static bool isDynamicTextType(TextType textType);

    // Content. The display text always exists; outside editing, without user text and for a type
    // that is not dynamic, it equals the placeholder, left-aligned.
    void setCustomAttributedText(const QTextDocument *attributedString); // null: show the placeholder
    QVariant objectData() const override; // the display text (QTextDocument *)
    QTextDocument *customText() const { return m_customText.get(); }
    void setPlaceholderText(const QTextDocument *placeholderText); // null or empty: the standard one
    // The same two, taking the document over instead of copying it.
    void adoptCustomAttributedText(std::unique_ptr<QTextDocument> attributedString);
    void adoptPlaceholderText(std::unique_ptr<QTextDocument> placeholderText);
    const QTextDocument *placeholderText() const { return m_placeholderText.get(); }
    QTextCharFormat placeholderAttributes() const;
    std::optional<QTextCharFormat> attributesOfFirstChar() const;
    std::optional<QTextCharFormat> attributesOfLastChar() const;
    std::optional<QTextCharFormat> attributesOfCharAtIndex(int index) const;
    QString string() const; // the display text's characters, paragraph breaks as "\n"
    bool containsUserData() const;
    void setContainsUserData(bool containsUserData) { m_containsUserDataFlag = containsUserData; }
    TextAlignment textAlignment() const { return m_textAlignment; }
    void setTextAlignment(TextAlignment textAlignment);
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isScrollable() const { return m_scrollable; }
    void setScrollable(bool scrollable) { m_scrollable = scrollable; }
    bool isShowingPresentationControl() const { return m_isShowingPresentationControl; }
    qint32 bulletLength() const { return m_bulletLength; }
    int numberOfParagraphs() const;
    bool looksLikeBulletList() const;

    // The standard placeholder: "Double Click to Type Text" in the bold system font of 68 points.
    static QString standardPlaceholderString();
    static QFont standardPlaceholderFont();
    static std::unique_ptr<QTextDocument> newStandardPlaceholderText();

    // Sizes.
    QSizeF minSize() const { return QSizeF(120, 40); }
    QSizeF defaultSize() const { return QSizeF(540, 60); }
    static QSizeF classMinSize() { return QSizeF(540, 60); }

    // Geometry.
    void setSize(const QSizeF &size) override; // raised to at least minSize()
    void setFrame(const QRectF &frame) override;
    void moveTo(const QPointF &point) override;
    void reconstruct() override;
    void setColor(const QColor &color) override; // also the colour of the whole display text
    void setSuperview(QWidget *superview) override;
    QRectF customTextFrame() const;
    QPointF screenCoordinatesFromOrigin() const;
    // The height of the laid-out display text at a width.
    qreal heightForDrawingWidth(qreal width) const;

    // Links over character ranges of the display text. A copy shares the link objects.
    void addLink(const std::shared_ptr<TGTextLink> &link);
    void addLinkWithPathLinkRange(const QString &path, const TGTextRange &linkRange);
    void addlinkWithURLLinkRange(const QUrl &url, const TGTextRange &linkRange);
    void applyLinksToText();
    void removeLinks();
    QList<std::shared_ptr<TGTextLink>> links() const { return m_links; }
    QStringList linkFileNames() const;

    // Line lengths (characters per laid-out line; a line that ends a paragraph counts its break).
    // The first walks a document that is already laid out; the second lays the text storage out
    // at the object's width on a temporary copy, so the storage keeps only its own layout.
    static void getNumberOfLinesLineLengthsFromLayout(
        int *numberOfLines, QList<int> *lineLengths, const QTextDocument &laidOutDocument);
    void getNumberOfLinesLineLengthsForTextStorage(
        int *numberOfLines, QList<int> *lineLengths, const QTextDocument &textStorage) const;
    // Fits the width, one point at a time and at most 100 times, until the display text lays out
    // in lines of the wanted lengths; true on success. After a failure the width is unchanged.
    bool adjustWidthToMatchLineLengthsAndSetHeight(const QStringList &lineLengths, bool setHeight);

    // The Text element.
    std::unique_ptr<TGXMLElement> screenObjectXMLElement() const override;
    bool setScreenObjectDataForXMLElement(const TGXMLElement &element) override;

    // Stored rich text. Writing scales super- and subscripts by 2, writes RTF and scales its font
    // sizes by 0.75 (less 1); reading undoes both. RTF that doesn't parse reads as plain text.
    static QString RTFStringForAttributedString(const QTextDocument &attributedString);
    static std::unique_ptr<QTextDocument> attributedStringFromRTFString(const QString &rtfString);
    static void scaleRTFFontsInStringScaleFactor(QString &string, double scaleFactor);
    static void scaleSuperSubscriptsByFactorInTextStorage(float factor, QTextDocument *textStorage);
    static void scaleSuperSubScriptsInAttributedStringByFactor(QTextDocument *attributedString, float factor);
    static QFont scaleSuperSubScriptFontAtLevelToOrigSizeUsingFactor(const QFont &font, int level, float factor);
    // Repair of texts whose first bullet the Windows product wrote (they use no state of the object).
    void fixFirstWindowsBulletInRtfString(QString &rtfString) const;
    std::unique_ptr<QTextDocument> repairWindowsBulletsInAttString(const QTextDocument &attributedString) const;

    // Editing in place (TGTextEditing.cpp): the open editor is held by the text's editing
    // session, which these operations start, end and consult; the text stays the editor's
    // delegate and tells its own delegate. The delegate's text callbacks are those it implements
    // of TGTextObjectContextMenuDelegate, TGTextObjectSelectionDelegate and
    // TGDynamicTextObjectProtocol.
    void setDelegate(TGScreenObjectDelegate *delegate) override;
    // The text tool's preset: the placeholder in these attributes, the colour their foreground.
    void setAndApplyPlaceholderTextAttributes(const std::optional<QTextCharFormat> &attributes);
    void performDoubleClickAction() override;
    void enableTextEditing();
    virtual void createTextEditor();
    TGTextScrollView *embedTextViewInSrollView();
    void select() override;
    void deselect() override;
    // Closes the editor; with updateDelegate the delegate hears that editing ended (code 3).
    void deselectAndUpdateDelegate(bool updateDelegate);
    void cleanUp() override;
    TGTextView *textView() const; // the open editor, or null
    TGTextEditingSession *editingSession() const { return m_editingSession.get(); } // null when not editing
    QRectF updatedTextBounds() const;
    QSizeF requiredSize(qreal width) const;
    void updateViewSizeForTextView();
    void textViewDidChangeSelection(TGTextView *textView) override;
    void textDidChange(TGTextView *textView) override;
    bool textViewClickedOnLinkAtIndex(TGTextView *textView, const QString &link, int index) override;
    void textViewDocumentWillBeDestroyed(TGTextView *textView) override;
    void textViewWillBeDestroyed(TGTextView *textView) override;

    // Dynamic texts. Refreshing needs a delegate that answers TGDynamicTextObjectProtocol: without
    // one it fails (false, the text unchanged) and says why in *failure, or in the log when no
    // failure is asked for.
    void updateDynamicContent();
    bool refreshContentWithCurrentState(QString *failure = nullptr);
    bool refreshContentUsingLocation(const QString &location, QString *failure = nullptr);
    static QString capitalizeWords(const QString &string);
    void setStateTitleTextUsingLocation(const QString &location);
    void setCategoryPlaceholderText(const QString &text);
    void setStandardsPlaceholderText(const QString &text);
    bool isEmptyDynamicTemplate() const;

    // The read-only scrolling view while presenting.
    void showPresentationControl();
    void hidePresentationControl();

    // Look and drawing.
    void applyStyleAttributesUsingDataSource(const TGSlideLayersDataSource *dataSource) override;
    void setColorAccentColor(const QColor &color, const QColor &accentColor);
    void drawWithControlKnobs(QPainter *painter, bool withControlKnobs) override;
    void drawBorderWithLineWidth(QPainter *painter, qreal lineWidth) const;

protected:
    enum class Contents {
        // The standard placeholder; the display text is the derived kind's to set.
        StandardPlaceholder,
        // The display text and the placeholder come from the element the text is read from,
        // so neither is made beforehand; reading it sets both.
        ReadFromElement,
    };
    TGText(QWidget *superview, Contents contents);

    // Makes the text a dynamic template: the editor flags for the type, the content refreshed,
    // the refreshed text kept as placeholder.
    bool switchToDynamicTemplateType(QString *failure = nullptr);
    void setBulletLength(qint32 bulletLength) { m_bulletLength = bulletLength; }

private:
    void showPlaceholder();
    // What the width fitting below leaves: the width it started from with the display text's
    // height there, and a copy of the display text laid out at the width it ended on.
    struct WidthFitting
    {
        qreal startWidth = 0;
        qreal startHeight = 0;
        std::unique_ptr<QTextDocument> laidOut;
    };
    // The width fitting of adjustWidthToMatchLineLengthsAndSetHeight, telling what it leaves.
    bool fitWidthToLineLengths(const QStringList &lineLengths, bool setHeight, WidthFitting *fitting);

    std::unique_ptr<QTextDocument> m_customText;
    std::unique_ptr<QTextDocument> m_placeholderText;
    QList<std::shared_ptr<TGTextLink>> m_links;
    std::unique_ptr<TGTextEditingSession> m_editingSession; // while the editor is open
    bool m_isShowingPresentationControl = false;
    TextAlignment m_textAlignment = LeftTextAlignment;
    TextType m_typeOfText = Body1;
    qint32 m_bulletLength = 0;
    bool m_containsUserDataFlag = false;
    bool m_delegateRespondsToTextViewContextMenu = false;
    bool m_delegateRespondsToTextObjectDidSelectTextInRange = false;
    bool m_delegateConformsToDynamicTextObjectProtocol = false;
    bool m_readOnly = false;
    bool m_scrollable = false;
};
