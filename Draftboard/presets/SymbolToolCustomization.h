#pragma once

#include "Draftboard/presets/GeneralToolCustomization.h"
#include "Slidework/inspectors/TGSymbolPicker.h"
#include "Widgetry/TGGridCell.h"

#include <QColor>
#include <QImage>
#include <memory>

// A symbol preset's sample: the library picture (its title is the symbol's name), tinted with
// its colour unless that is clear, drawn centred in the frame at the cell's opacity.
class SampleSymbol : public TGGridCell
{
public:
    explicit SampleSymbol(int tag);

    QColor color() const { return m_color; }
    // An invalid colour means clear: no tint.
    void setColor(const QColor &color);

    QImage image() const override;
    void draw(QPainter *painter) const override;

private:
    QColor m_color { Qt::transparent };
};

// The "Symbols" tab: symbols of the library with a tint, kept under "SampleSymbolStyle" (the
// opacity is not kept). Presets are added from a picker of every library symbol, each symbol once;
// their tags start at 100, after the shapes' in the joint menu.
class SymbolToolCustomization : public GeneralToolCustomization, public TGSymbolPickerSelectionDelegate
{
    Q_OBJECT

public:
    inline static const QString DefaultsKey = QStringLiteral("SampleSymbolStyle");

    SymbolToolCustomization();
    ~SymbolToolCustomization() override;
    static SymbolToolCustomization &sharedInstance();

    TGSymbolPicker *symbolPicker() const { return m_symbolPicker; }
    qreal opacityLevel() override;
    // No "Customize...": the shapes' part of the joint menu has it.
    TGMenuDescription customizedToolMenu() const override;
    // nullptr (and a log line) for a name the library lacks.
    std::shared_ptr<SampleSymbol> createAndAddSymbolNamed(const QString &name);
    std::shared_ptr<SampleSymbol> symbolWithTag(int tag) const;
    bool hasPresetTitled(const QString &title) const;

    void addItem() override;
    void resetToDefaults() override;
    void notifyOfMenuUpdate() override;
    void updateUserDefaults() override;
    void restoreWithUserDefaults() override;

    void symbolPickerSelectedSymbol(TGSymbolPicker *symbolPicker, TGGridCell *selectedSymbol) override;

protected:
    QColor cellColor(const TGGridCell &cell) const override;
    void setCellColor(TGGridCell &cell, const QColor &color) override;

private:
    QPointer<TGSymbolPicker> m_symbolPicker;
};
