#pragma once

#include "Slidework/objects/TGScreenObject.h"
#include "Slidework/objects/TGTemplateObjectControls.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <memory>

class QPainter;
class QWidget;
class TGXMLElement;

// A graphic-template placeholder: a dashed grey box where the user is to put a picture or an
// equation, with two choice buttons centred in it. A choice is passed on to the client (the
// editor), which fills the place. Stored as a ScreenObject of Type "GraphicTemplate" with its
// position and size only.
class TGTemplateObject : public TGScreenObject
{
public:
    // Choice tags.
    using ControlChoice = TGTemplateObjectControls::ControlChoice;
    using enum TGTemplateObjectControls::ControlChoice;
    // Told the placeholder and the chosen tag.
    using SelectionAction = std::function<void(TGTemplateObject *placeholder, ControlChoice controlChoice)>;

    // 400 x 300 at the zero point, not hidden; the buttons are made in the superview.
    explicit TGTemplateObject(const SelectionAction &selectionAction = {}, QWidget *superview = nullptr);
    ~TGTemplateObject() override;

    // The same client, superview and frame (not the hidden state).
    std::unique_ptr<TGScreenObject> copy() const override;

    void setControlTargetSelectionAction(const SelectionAction &selectionAction);
    SelectionAction selectionAction() const { return m_clientAction; }

    // A new view gets new buttons, centred and hidden as the placeholder is; none keeps them.
    void setSuperview(QWidget *superview) override;
    void setSize(const QSizeF &size) override;
    void setFrame(const QRectF &frame) override;
    void moveTo(const QPointF &point) override;
    // The border follows the frame and the buttons are centred in it again.
    void reconstruct() override;
    // Hidden, nothing is drawn, not even the handles.
    void drawWithControlKnobs(QPainter *painter, bool withControlKnobs) override;

    bool isHidden() const { return m_isHidden; }
    void setHidden(bool hidden) override;
    bool isGraphicTemplate() const override { return true; }

    void releaseTemplateControls();
    // A button was clicked: the client hears the placeholder and the tag (nothing without one).
    void templateChoice(ControlChoice tag);

    QPainterPath templateBorderPath() const { return m_templateBorderPath; }
    TGTemplateObjectControls *templateControls() const { return m_templateControls.get(); }

    bool setScreenObjectDataForXMLElement(const TGXMLElement &element) override;
    std::unique_ptr<TGXMLElement> screenObjectXMLElement() const override;
    // Always an object, whatever the element holds (no client, no superview).
    static std::unique_ptr<TGTemplateObject> instanceForXMLElement(const TGXMLElement &element);

    static QSizeF defaultSize() { return QSizeF(400, 300); }
    // The border: dashes of 12 and gaps of 8 points, 3 points wide.
    static constexpr qreal borderDashLength = 12.0;
    static constexpr qreal borderGapLength = 8.0;
    static constexpr qreal borderLineWidth = 3.0;

private:
    SelectionAction m_clientAction;
    QPainterPath m_templateBorderPath;
    std::unique_ptr<TGTemplateObjectControls> m_templateControls;
    bool m_isHidden = false;
};
