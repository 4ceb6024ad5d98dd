#pragma once

#include "Draftboard/presets/BezierPathCell.h"
#include "Draftboard/presets/StrokedToolCustomization.h"
#include "Slidework/objects/TGDrawingObject.h"

#include <QComboBox>
#include <QPointer>
#include <QVariantMap>

class QFormLayout;

// A stroked tab whose presets also have a dash style (pens and lines): the dash pop-up beside
// the width field, and a preset's colour, dash style and width as the user defaults keep them.
class DashedToolCustomization : public StrokedToolCustomization
{
    Q_OBJECT

public:
    // The selected preset takes the dash style; the menu is posted again either way.
    void setDashStyle(TGDrawingObject::LineDashStyle dashStyle);
    QComboBox *dashStylePopUp() const { return m_dashStylePopUp; }

protected:
    DashedToolCustomization(PanelType panelType, float lineWidth);

    // The "Width:" row, then the "Dash:" row, whose choice sets the selected preset's dash style.
    void addLineWidthAndDashStyleRows(QFormLayout *form);
    void setDashStyleForCell(TGDrawingObject::LineDashStyle dashStyle, BezierPathCell &cell);
    // Shows the preset's width and dash style in the controls.
    void showStrokeOfCell(const BezierPathCell &cell);
    // The entry of the user defaults that keeps the preset's colour, dash style and width.
    static QVariantMap storedStrokeOfCell(const BezierPathCell &cell);
    // The colour, width and dash style of such an entry (unknown dash styles read as solid).
    static QColor storedColor(const QVariantMap &entry);
    static float storedLineWidth(const QVariantMap &entry);
    static TGDrawingObject::LineDashStyle storedDashStyle(const QVariantMap &entry);

    QColor cellColor(const TGGridCell &cell) const override;
    void setCellColor(TGGridCell &cell, const QColor &color) override;

private:
    QPointer<QComboBox> m_dashStylePopUp;
};
