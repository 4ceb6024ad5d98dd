#pragma once

#include "Draftboard/presets/BezierPathCell.h"
#include "Draftboard/presets/DashedToolCustomization.h"

// A pen preset's sample: a stroke-shaped curve across its frame.
class SamplePen : public BezierPathCell
{
public:
    explicit SamplePen(int tag);
    void setSize(const QSizeF &size) override;
};

// The "Pens" tab: pens of a colour, a width and a dash style, kept under "SamplePenStyle".
class PenToolCustomization : public DashedToolCustomization
{
    Q_OBJECT

public:
    inline static const QString DefaultsKey = QStringLiteral("SamplePenStyle");

    PenToolCustomization();
    ~PenToolCustomization() override;
    static PenToolCustomization &sharedInstance();

    std::shared_ptr<SamplePen> addNewPenWithColorLineWidth(const QColor &color, float lineWidth);
    void setDashStyleForPenCell(TGDrawingObject::LineDashStyle dashStyle, SamplePen &pen)
    {
        setDashStyleForCell(dashStyle, pen);
    }
    std::shared_ptr<SamplePen> penWithTag(int tag) const;

    void addItem() override;
    void resetToDefaults() override;
    void gridViewSelectedCell(const std::shared_ptr<TGGridCell> &cell) override;
    void notifyOfMenuUpdate() override;
    void updateUserDefaults() override;
    void restoreWithUserDefaults() override;
};
