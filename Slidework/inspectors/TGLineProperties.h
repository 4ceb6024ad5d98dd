#pragma once

#include "Slidework/inspectors/TGPropertiesSupport.h"
#include "Slidework/objects/TGLine.h"
#include "Widgetry/TGInspectorProperties.h"

class QComboBox;
class QPushButton;
class QSpinBox;
class TGLineProperties;
class TGScreenObject;

// Asked, on every fill, to put the dash-style menu into the pane's pop-up: items tagged (item
// data) with the dash styles 0 Solid, 1 Dot, 2 Dash, 3 DashDot, 4 DashDotDot.
class TGLinePropertiesDashStyleDelegate : public virtual TGInspectorPropertiesDelegate
{
public:
    virtual void linePropertiesApplyDashStyleMenuToPopupButton(TGLineProperties *properties, QComboBox *popUpButton)
        = 0;
};

// The inspector pane of lines: start and end points, dash style, cap styles of both ends,
// colour (shown; changed through the colour panel) and opacity.
class TGLineProperties : public TGInspectorProperties
{
    Q_OBJECT

public:
    TGLineProperties();
    ~TGLineProperties() override;

    void setDelegate(TGInspectorPropertiesDelegate *delegate) override;
    bool delegateRespondsToApplyDashStyleMenu() const { return m_dashStyleDelegate != nullptr; }

    void applyPropertiesForLineObject(TGLine *object); // nullptr clears the controls
    void applyPropertiesToObject(const QVariant &object) override;
    void applyPropertiesToObject(TGScreenObject *object);
    void textDidEndEditing(QObject *field);

    float anchorX() const { return m_anchorX; }
    void setAnchorX(float anchorX);
    float anchorY() const { return m_anchorY; }
    void setAnchorY(float anchorY);
    float endX() const { return m_endX; }
    void setEndX(float endX);
    float endY() const { return m_endY; }
    void setEndY(float endY);
    // The cap pop-ups' items are tagged with the cap styles.
    TGLine::LineCapStyle selectedAnchorTag() const { return m_selectedAnchorTag; }
    void setSelectedAnchorTag(TGLine::LineCapStyle selectedAnchorTag);
    TGLine::LineCapStyle selectedEndCapTag() const { return m_selectedEndCapTag; }
    void setSelectedEndCapTag(TGLine::LineCapStyle selectedEndCapTag);
    void setDashStyle(); // the dash-style pop-up's action

    float opacityLevel() const { return m_opacityLevel * 100.0f; } // percent
    void setOpacityLevel(float opacityLevel);

    QLineEdit *anchorXField() const { return m_anchorXField; }
    QLineEdit *anchorYField() const { return m_anchorYField; }
    QLineEdit *endXField() const { return m_endXField; }
    QLineEdit *endYField() const { return m_endYField; }
    QComboBox *dashStylePopUp() const { return m_dashStylePopUp; }
    QComboBox *anchorCapPopUp() const { return m_anchorCapPopUp; }
    QComboBox *endCapPopUp() const { return m_endCapPopUp; }
    QPushButton *colorWell() const { return m_colorWell; }
    QSpinBox *opacityControl() const { return m_opacityControl; }

protected:
    void applyPropertiesForInspectedObject(const QVariant &object) override;

private:
    QLineEdit *m_anchorXField = nullptr;
    QLineEdit *m_anchorYField = nullptr;
    QLineEdit *m_endXField = nullptr;
    QLineEdit *m_endYField = nullptr;
    QComboBox *m_dashStylePopUp = nullptr;
    QPushButton *m_colorWell = nullptr;
    TGLinePropertiesDashStyleDelegate *m_dashStyleDelegate = nullptr;
    float m_anchorX = 0.0f;
    float m_anchorY = 0.0f;
    float m_endX = 0.0f;
    float m_endY = 0.0f;
    TGLine::LineCapStyle m_selectedAnchorTag = TGLine::FlatLineCapStyle;
    TGLine::LineCapStyle m_selectedEndCapTag = TGLine::FlatLineCapStyle;
    float m_opacityLevel = 0.0f;
    QComboBox *m_anchorCapPopUp = nullptr;
    QComboBox *m_endCapPopUp = nullptr;
    QSpinBox *m_opacityControl = nullptr;
};
