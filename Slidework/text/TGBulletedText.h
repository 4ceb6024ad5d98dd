#pragma once

#include "Slidework/text/TGBulletType.h"
#include "Slidework/text/TGText.h"

#include <QList>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>

#include <memory>
#include <optional>
#include <vector>

class QTextDocument;
class QWidget;
class TGXMLElement;

// The answer-choice list of a slide: a text of type AnswerChoices whose every line starts with a
// generated bullet (a symbol, or a running number, letter or Roman numeral), its cap and a tab.
// Bullets are never stored: they are rebuilt from the bulletless lines whenever the list
// changes, so renumbering, a new bullet type or a new start index always give a consistent list.
// While editing, the list takes over Return, Backspace and Tab and keeps the insertion point out
// of the bullets.
//
// Rich texts are QTextDocuments, as for TGText; a "line" is a document of one paragraph.
class TGBulletedText : public TGText
{
public:
    using BulletType = TGBulletTypes::BulletType;
    using enum TGBulletTypes::BulletType;

    using Lines = std::vector<std::unique_ptr<QTextDocument>>;

    // The given text is not used: a new list shows its first bullet alone.
    explicit TGBulletedText(QWidget *superview = nullptr, const QTextDocument *attributedString = nullptr);
    ~TGBulletedText() override;

    // Reading never fails.
    static std::unique_ptr<TGScreenObject> instanceForXMLElement(const TGXMLElement &element);

    // Bullet type names as stored; reading ignores case and takes any other name as RoundBullet.
    static QString stringForBulletType(BulletType bulletType);
    static BulletType bulletTypeForString(const QString &bulletTypeName);
    // Lines of a text that looks like a list ("A) red"): for each line holding ")", the part
    // before the first ")", then ")" and a tab, then the rest of the line without trailing white
    // space. Lines without ")" are left out.
    static Lines bulletListFromTextThatLooksLikeBulletList(const QTextDocument &attributedString);

    // Bullets.
    static QString symbolBulletForType(BulletType bulletType);
    // The letters of an index: A ... Z, then AA, AB, ... (lower case when not upper).
    static QString alphaBulletForIndex(qint64 index, bool upper);
    // The Roman numeral of a number from 1 on (thousands as repeated M).
    static QString romanNumeralForNumber(qint64 number, bool upper);
    // The next bullet with its cap and tab, in the attributes (the default ones when none), with
    // the paragraph indent that aligns wrapped lines under the text.
    std::unique_ptr<QTextDocument> nextBulletForAttributes(const std::optional<QTextCharFormat> &attributes);
    static QTextCharFormat defaultAttributes();
    void enumerateForward(bool forward);
    QString setAlphaBulletUpper(bool upper);
    QString setRomanNumeralBulletUpper(bool upper);

    BulletType bulletType() const { return m_bulletType; }
    void setBulletType(BulletType bulletType); // renumbers and rebuilds
    QString bulletCap() const { return m_bulletCap; }
    void setBulletCap(const QString &bulletCap) { m_bulletCap = bulletCap; } // null: none; no rebuild
    qint32 indexOfStartBullet() const { return m_indexOfStartBullet; }
    void setStartBulletIndex(qint32 startIndex); // negative counts as 0
    qint32 bulletIndex() const { return m_bulletIndex; }
    qint32 nextBulletIndex() const { return m_bulletIndex + 1; }
    qint32 maximumNumberOfBulletsAllowed() const { return m_maxNumOfBullets; }
    void setMaximumNumberOfBulletsAllowed(qint32 maximum) { m_maxNumOfBullets = maximum; } // 0 or less: no limit
    qint32 numberOfBullets() const { return m_numOfBullets; }

    // Rebuilds the display text from bulletless lines (joined by "\n"): each line that is not
    // empty gets the next bullet in the attributes of its first character. Without user text the
    // list is its first bullet alone.
    void setAndInsertBulletsIntoText(const QTextDocument &bulletlessLines);
    // The text of every answer line, each followed by "\n": what follows the line's bullet tab, or
    // the whole line when it holds no tab (pasted lines keep their text). Empty lines without a
    // bullet are left out.
    std::unique_ptr<QTextDocument> bulletlessText() const;
    Lines linesOfBulletlessText() const;
    Lines linesOfBulletedText() const; // the display text split at "\n"
    // The display text becomes the lines, each without trailing white space, each followed by
    // "\n"; no bullets are added.
    void prepareBulletListForBulletlessText(const Lines &lines);

    // Filling from answers: up to the limit (compared unsigned, so -1 takes all and 0 none) lines
    // are taken out of source, in order or at random, and prepared as the list's lines. The
    // bullets appear with the next rebuild.
    void setNumberOfBulletsFromDataSourceRandomlyChoose(qint32 numberOfBullets, Lines &source, bool randomlyChoose);
    void setBulletsFromDataSourceRandomlyChoose(Lines &source, bool randomlyChoose);
    // The random order is reproducible after seeding.
    static void seedRandomGenerator(quint32 seed);

    // Bullet measuring.
    Lines attributedBulletStringsForMAttString(const QTextDocument &attributedString) const;
    qreal maxBulletWidthForMAttString(const QTextDocument &attributedString) const;
    void addBulletTabParAttributeToMAttString(QTextDocument *attributedString) const;
    QList<QTextCharFormat> bulletAttibutesListFromAttributedString(const QTextDocument &attributedString) const;

    // Editing.
    bool isWithinBulletAtIndex(int index) const;
    bool isCursorWithinBullet() const;
    // Backspace at a line's bullet: the bullet goes and the line joins the one before it (the
    // first bullet stays). False when the insertion point is not at a bullet.
    bool removeBullet();
    void createTextEditor() override;
    void deselect() override;
    bool textViewDoCommandBySelector(TGTextView *textView, TGTextViewCommands::Command command) override;
    QList<TGTextRange> textViewWillChangeSelectionFromCharacterRangesToCharacterRanges(
        TGTextView *textView, const QList<TGTextRange> &oldRanges, const QList<TGTextRange> &newRanges) override;

    // The element: a Text of Subtype AnswerChoices with a Bullets child of RTF Bullet lines.
    std::unique_ptr<TGXMLElement> screenObjectXMLElement() const override;
    bool setScreenObjectDataForXMLElement(const TGXMLElement &element) override;

private:
    struct Bullet
    {
        QString text;
        QTextCharFormat attributes;
        QTextBlockFormat paragraph;
    };
    struct AnswerLine
    {
        std::unique_ptr<QTextDocument> text; // bulletless
        bool keepWhenEmpty = false; // an empty answer the user is typing into
    };

    Bullet makeNextBullet(const std::optional<QTextCharFormat> &attributes);
    QString bulletTextForCurrentIndex();
    QString currentString() const; // the editor's string while it is open
    std::vector<AnswerLine> answerLines() const;
    void rebuildFromAnswerLines(const std::vector<AnswerLine> &lines);
    int textStartOfLine(int lineIndex) const;
    bool handleReturn(TGTextView *textView);
    bool joinLineWithPrevious(int lineIndex);
    void setDisplayText(std::unique_ptr<QTextDocument> text);

    QString m_bulletCap;
    BulletType m_bulletType = UppercaseAlpha;
    qint32 m_indexOfStartBullet = 0;
    qint32 m_bulletIndex = 0;
    qint32 m_maxNumOfBullets = -1;
    qint32 m_numOfBullets = 0;
};
