#pragma once

#include "Slidework/text/TGBulletType.h"
#include "Toolbelt/TGShadow.h"
#include "Widgetry/TGGridCell.h"

#include <QColor>
#include <QMap>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QTextCharFormat>

#include <memory>
#include <optional>

class QPainter;
class QTextDocument;

// One text level of a look ("Heading", "Body", "AnswerChoices"): a sample text whose first
// character carries the level's font, colour and underline, plus an accent colour, an optional
// bullet and a shadow. A style gives these to the text objects of a slide; the level records which
// of them the style applies. The same class is the sample cell of the text grids, so the title is
// the level's name (and its key in the look) and the origin is where the sample is drawn.
//
// Font sizes are in slide units: the sample is laid out at 72 dots per inch, where a point is one
// unit, so it measures and draws the same in every paint device.
class TGTextNode : public TGGridCell
{
public:
    // Indexes of appliedStyleAttributes().
    enum StyleAttributeIndex {
        FontFamilyAttributeIndex = 0,
        FontStyleAttributeIndex = 1,
        ColorAttributeIndex = 2,
        AccentColorAttributeIndex = 3,
    };

    // The bullet types that bulleted texts use too.
    using BulletType = TGBulletTypes::BulletType;
    using enum TGBulletTypes::BulletType;

    // The sample is copied; nullptr gives an empty sample.
    TGTextNode(int tag, const QTextDocument *sampleText);
    TGTextNode(int tag, const QString &sampleText, const QTextCharFormat &textAttributes);
    TGTextNode(int tag, const QString &textTitle, const QString &sampleText, const QTextCharFormat &textAttributes);
    ~TGTextNode() override;

    // Same tag, sample, shadow and (when it uses bullets) bullet; title, accent colour, applied
    // attributes, inset and origin are those of a new level.
    std::unique_ptr<TGTextNode> copy() const;

    // Applied attributes.
    void resetAppliedStyleAttributeIndexes();
    void applyToStyleAttributeIndex(bool applyToStyle, int attributeIndex);
    const QSet<int> &appliedStyleAttributes() const { return m_appliedStyleAttributes; }
    bool isAppliedTextAttribute(int attributeIndex) const;
    bool isFontStyleApplied() const;
    QString fontNameIfApplied() const; // null when not applied
    QColor colorIfApplied() const; // invalid when not applied
    QColor accentColorIfApplied() const; // invalid when not applied

    // Sample text.
    QTextDocument *styleText() const { return m_styleText.get(); }
    void setStyleText(const QTextDocument *styleText); // nullptr empties it
    // nullptr is ignored; a negative index counts as 0; an index at or past the end inserts
    // before the last character.
    void insertAttStringAtIndex(const QTextDocument *attString, int index);
    void appendStyleTextWithAttString(const QTextDocument *attString);
    std::unique_ptr<QTextDocument> styleTextWithEndOfLine() const;
    void setAttributes(const QTextCharFormat &attributes); // the whole sample
    QTextCharFormat attributes() const; // of the first character
    QSizeF size() const override; // zero without text
    QRectF frameWithBullet() const;
    void draw(QPainter *painter) const override;

    // Font.
    QString fontName() const; // family of the first character's font
    qreal fontSize() const; // in slide units
    void setFontName(const QString &fontName);
    void setFontSize(qreal fontSize);
    bool isBold() const;
    bool isItalic() const;
    int underlines() const; // underline style of the first character, 0 for none
    void setBoldItalicUnderlines(bool bold, bool italic, int underlines);
    void setFontStyleWithString(const QString &fontStyle);
    QString fontStyleString() const;
    // Adds the level's bold, italic and underline to every run of textStorage; each run keeps its
    // own family and size.
    void applyFontStyleToTextStorage(QTextDocument *textStorage) const;

    // Colour.
    QColor color() const; // invalid when the sample has no foreground colour
    void setColor(const QColor &color); // an invalid colour is ignored
    void setColorFromARBGString(const QString &argbString);
    QString colorARGBString() const;
    qreal opacityLevel() const override; // the alpha of color()
    QColor accentColor() const { return m_accentColor; }
    void setAccentColor(const QColor &accentColor); // invalid means black
    void setAccentColorFromARGBString(const QString &argbString);
    QString accentColorARGBString() const;

    // Bullets.
    bool usesBullets() const { return m_styleBullet != nullptr; }
    void setBullet(const QString &bullet); // null drops the bullet
    const QTextDocument *bullet() const { return m_styleBullet.get(); }
    BulletType bulletType() const { return m_bulletType; }
    void setBulletType(BulletType bulletType);
    void setBulletTypeForString(const QString &bulletTypeName);
    static BulletType bulletTypeForString(const QString &bulletTypeName); // RoundBullet for an unknown name
    QString stringForCurrentBulletType() const; // null when the type has no name
    static QString stringForBulletType(BulletType bulletType); // null when the type has no name
    static QString bulletTextForBulletType(BulletType bulletType);
    static const QMap<QString, int> &bulletIndexDict();
    QString bulletCap() const { return m_styleBulletCap; }
    void setBulletCap(const QString &bulletCap) { m_styleBulletCap = bulletCap; }

    std::optional<TGShadow> shadow() const { return m_shadow; }
    void setShadow(const std::optional<TGShadow> &shadow) { m_shadow = shadow; }

    qreal selectionRectInset() const { return m_selectionRectInset; }
    void setSelectionRectInset(qreal selectionRectInset) { m_selectionRectInset = selectionRectInset; }

private:
    std::unique_ptr<QTextDocument> m_styleText;
    QColor m_accentColor;
    std::unique_ptr<QTextDocument> m_styleBullet;
    QString m_styleBulletCap;
    std::optional<TGShadow> m_shadow;
    QSet<int> m_appliedStyleAttributes;
    qreal m_selectionRectInset = -20.0;
    BulletType m_bulletType = RoundBullet;
};
