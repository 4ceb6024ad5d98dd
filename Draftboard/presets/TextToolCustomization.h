#pragma once

#include "Draftboard/presets/GeneralToolCustomization.h"
#include "Slidework/text/TGTextNode.h"

#include <QPointer>
#include <QStringList>

#include <QAbstractButton>
#include <QComboBox>

// The "Text" tab: text styles of a font family, a size, a colour and bold, italic and underline,
// kept under "SampleTextStyles". Each preset is a text level whose sample is its own family name,
// written in its look.
class TextToolCustomization : public GeneralToolCustomization
{
    Q_OBJECT

public:
    inline static const QString DefaultsKey = QStringLiteral("SampleTextStyles");
    // The cells of the style matrix.
    enum FontStyleCell : int { BoldCell = 0, ItalicCell = 1, UnderlineCell = 2 };

    TextToolCustomization();
    ~TextToolCustomization() override;
    static TextToolCustomization &sharedInstance();

    void awakeFromNib() override;
    bool canSetOpacity() const override { return false; }

    // The family is used as named even when no installed font has it: the face is substituted,
    // and the preset keeps its size and colour.
    std::shared_ptr<TGTextNode> addSampleTextWithFontFamilyFontSizeTextColor(
        const QString &fontFamily, qreal fontSize, const QColor &textColor);
    std::shared_ptr<TGTextNode> textNodeWithTag(int tag) const;

    void setFontFamilyName(const QString &fontFamily);
    void setFontSize(int fontSize);
    // From the style matrix's cells.
    void setFontStyle();
    void setFontStyleCellOn(FontStyleCell cell, bool on);

    QComboBox *fontFamilyComboBox() const { return m_fontFamilyComboBox; }
    QComboBox *fontSizeComboBox() const { return m_fontSizeComboBox; }

    // The first family, in the list's order, that starts with the typed text in any case; the
    // typed text itself when none does.
    static QString completedStringInFamilies(const QString &typed, const QStringList &families);

    TGMenuDescription customizedToolMenu() const override;
    void addItem() override;
    // The selected preset, or the last one when none is selected.
    void removeItem() override;
    void resetToDefaults() override;
    void gridViewSelectedCell(const std::shared_ptr<TGGridCell> &cell) override;
    void notifyOfMenuUpdate() override;
    void updateUserDefaults() override;
    void restoreWithUserDefaults() override;

protected:
    QColor cellColor(const TGGridCell &cell) const override;
    void setCellColor(TGGridCell &cell, const QColor &color) override;

private:
    void clearControls();
    void arrangeTextCells();

    QPointer<QComboBox> m_fontFamilyComboBox;
    QPointer<QComboBox> m_fontSizeComboBox;
    QPointer<QAbstractButton> m_fontStyleCells[3];
};
