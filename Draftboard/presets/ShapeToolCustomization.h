#pragma once

#include "Draftboard/presets/BezierPathCell.h"
#include "Draftboard/presets/StrokedToolCustomization.h"
#include "Slidework/objects/TGShape.h"

#include <QPointer>
#include <QRectF>

#include <QComboBox>
#include <QDoubleSpinBox>

// A shape preset's sample: a rectangle or an oval in the largest square centred in its frame.
class SampleShape : public BezierPathCell
{
public:
    SampleShape(int tag, TGShape::ShapeType shapeType);

    TGShape::ShapeType shapeType() const { return m_shapeType; }
    // Any type but the ellipse draws as a rectangle.
    void setShapeType(TGShape::ShapeType shapeType);
    QRectF shapeBounds() const { return m_shapeBounds; }
    void setSize(const QSizeF &size) override;

private:
    QRectF m_shapeBounds;
    TGShape::ShapeType m_shapeType;
};

// The "Shapes" tab: shapes of a type, a line colour, an optional fill and a width, kept under
// "SampleShapeStyle". Its presets share the shapes tool's menu with the symbol presets, so their
// tags stay below the symbols' 100.
class ShapeToolCustomization : public StrokedToolCustomization
{
    Q_OBJECT

public:
    inline static const QString DefaultsKey = QStringLiteral("SampleShapeStyle");
    // Which colour a picked or dropped colour replaces.
    enum class ShapeColoring : int { LineColor = 0, FillColor = 1 };

    ShapeToolCustomization();
    ~ShapeToolCustomization() override;
    static ShapeToolCustomization &sharedInstance();

    void awakeFromNib() override;

    ShapeColoring shapeColoringTag() const { return m_shapeColoringTag; }
    void setShapeColoringTag(ShapeColoring shapeColoring);
    TGShape::ShapeType shapeStyleTag() const { return m_shapeStyleTag; }
    void setShapeStyleTag(TGShape::ShapeType shapeType);
    // Clamped to 1-40.
    qreal opacityLevel() override;

    // nullptr when no tag below 100 is left.
    std::shared_ptr<SampleShape> createAndAddShapeOfTypeColorFillColorLineWidth(
        TGShape::ShapeType shapeType, const QColor &color, const QColor &fillColor, float lineWidth);
    std::shared_ptr<SampleShape> shapeWithTag(int tag) const;

    void addItem() override;
    void resetToDefaults() override;
    void gridViewSelectedCell(const std::shared_ptr<TGGridCell> &cell) override;
    void notifyOfMenuUpdate() override;
    void updateUserDefaults() override;
    void restoreWithUserDefaults() override;

protected:
    // The shapes' menu shows kinds and colours, not widths.
    bool toolMenuShowsLineWidth() const override { return false; }
    int takeNextToolItemTag() override;
    QColor cellColor(const TGGridCell &cell) const override;
    void setCellColor(TGGridCell &cell, const QColor &color) override;

private:
    QPointer<QComboBox> m_shapeStylePopUp;
    QPointer<QComboBox> m_shapeColoringPopUp;
    ShapeColoring m_shapeColoringTag = ShapeColoring::LineColor;
    TGShape::ShapeType m_shapeStyleTag = TGShape::RectangleShapeType;
};
