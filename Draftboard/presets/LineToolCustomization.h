#pragma once

#include "Draftboard/presets/BezierPathCell.h"
#include "Draftboard/presets/DashedToolCustomization.h"
#include "Slidework/objects/TGLine.h"

#include <QList>
#include <QPointer>

#include <memory>

#include <QComboBox>

// A line preset's sample: the line object that the preset is, drawn across its frame. Colour,
// fill, opacity and width are the line's.
class SampleLine : public BezierPathCell
{
public:
    explicit SampleLine(int tag);
    ~SampleLine() override;

    TGLine &line() const { return *m_line; }

    void setSize(const QSizeF &size) override;
    QImage image() const override;
    void draw(QPainter *painter) const override;

    QColor color() const override { return m_line->color(); }
    void setColor(const QColor &color) override;
    QColor fillColor() const override { return m_line->fillColor(); }
    void setFillColor(const QColor &fillColor) override { m_line->setFillColor(fillColor); }
    float lineWidth() const override { return m_line->lineWidth(); }
    void setLineWidth(float lineWidth) override { m_line->setLineWidth(lineWidth); }
    void setLineDashStyle(TGDrawingObject::LineDashStyle lineDashStyle) override;

    // A path from one point to the other with the dash pattern (lengths in points).
    static TGBezierPath linePathFromToDashPatternPhase(
        const QPointF &from, const QPointF &to, const QList<qreal> &dashPattern, qreal phase);

private:
    std::unique_ptr<TGLine> m_line;
};

// The "Lines" tab: lines of a colour, a width, a dash style and two cap styles, kept under
// "SampleLineStyle". It also makes the dash-style menu that the pen tab and the line inspector show.
class LineToolCustomization : public DashedToolCustomization
{
    Q_OBJECT

public:
    inline static const QString DefaultsKey = QStringLiteral("SampleLineStyle");

    LineToolCustomization();
    ~LineToolCustomization() override;
    static LineToolCustomization &sharedInstance();

    std::shared_ptr<SampleLine> createAndAddLineWithColorLineWidthAnchorStyleEndCapStyle(
        const QColor &color, float lineWidth, TGLine::LineCapStyle anchorStyle, TGLine::LineCapStyle endCapStyle);
    void setAnchor(TGLine::LineCapStyle anchorStyle);
    void setEndCap(TGLine::LineCapStyle endCapStyle);
    void setDashStyleForLineCell(TGDrawingObject::LineDashStyle dashStyle, SampleLine &line)
    {
        setDashStyleForCell(dashStyle, line);
    }
    std::shared_ptr<SampleLine> lineWithTag(int tag) const;

    QComboBox *anchorPopUp() const { return m_anchorPopUp; }
    QComboBox *endCapPopUp() const { return m_endCapPopUp; }

    // Five items tagged 0-4, each showing its dash style as a 6-point black line from x = 20 to
    // 20 short of the width, at y = 5.
    static TGMenuDescription lineDashStylesMenuForContainerSize(const QSizeF &containerSize);
    static TGMenuDescription::Item dashStyleMenuItemWithDashPatternPhaseContainerSize(
        const QList<qreal> &dashPattern, qreal phase, const QSizeF &containerSize);

    void addItem() override;
    void resetToDefaults() override;
    void gridViewSelectedCell(const std::shared_ptr<TGGridCell> &cell) override;
    void notifyOfMenuUpdate() override;
    void updateUserDefaults() override;
    void restoreWithUserDefaults() override;

private:
    QPointer<QComboBox> m_anchorPopUp;
    QPointer<QComboBox> m_endCapPopUp;
};
