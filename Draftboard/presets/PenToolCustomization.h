#pragma once

#include "Draftboard/presets/BezierPathCell.h"
#include "Draftboard/presets/StrokedToolCustomization.h"

#include <QPointer>

#include <QComboBox>
#include <QDoubleSpinBox>

// A pen preset's sample: a stroke-shaped curve across its frame.
class SamplePen : public BezierPathCell
{
public:
    explicit SamplePen(int tag);
    void setSize(const QSizeF &size) override;
};

// The "Pens" tab: pens of a colour, a width and a dash style, kept under "SamplePenStyle".
class PenToolCustomization : public StrokedToolCustomization
{
    Q_OBJECT

public:
    inline static const QString DefaultsKey = QStringLiteral("SamplePenStyle");

    PenToolCustomization();
    ~PenToolCustomization() override;
    static PenToolCustomization &sharedInstance();

    void awakeFromNib() override;

    std::shared_ptr<SamplePen> addNewPenWithColorLineWidth(const QColor &color, float lineWidth);
    void setDashStyle(TGDrawingObject::LineDashStyle dashStyle);
    void setDashStyleForPenCell(TGDrawingObject::LineDashStyle dashStyle, SamplePen &pen);
    QComboBox *dashStylePopUp() const { return m_dashStylePopUp; }
    std::shared_ptr<SamplePen> penWithTag(int tag) const;

    void addItem() override;
    void resetToDefaults() override;
    void gridViewSelectedCell(const std::shared_ptr<TGGridCell> &cell) override;
    void notifyOfMenuUpdate() override;
    void updateUserDefaults() override;
    void restoreWithUserDefaults() override;

protected:
    QColor cellColor(const TGGridCell &cell) const override;
    void setCellColor(TGGridCell &cell, const QColor &color) override;

private:
    QPointer<QComboBox> m_dashStylePopUp;
};
