/*
 * Draws a dashed placeholder frame and keeps a panel of choice buttons centred in it. Each
 * geometry setter passes its change to TGScreenObject and then calls reconstruct(), which rebuilds
 * the border path from frame() and centres the panel again. A click travels from the panel through
 * the lambda made in setSuperview() to templateChoice(), and from there to the client's action.
 * The panel exists only once a superview has been given, so code that uses it checks for null
 * first.
 */
#include "Slidework/objects/TGTemplateObject.h"

#include "Slidework/objects/TGGeometryElements.h"
#include "Slidework/slide/TGSlide.h"
#include "Toolbelt/TGDrawingExtensions.h"
#include "Toolbelt/TGXMLElement.h"

#include <QPainter>
#include <QPen>

namespace {

const QString kGraphicTemplateType = QStringLiteral("GraphicTemplate");

// Registration runs during static initialisation. The type string must stay defined above this
// line, because variables of one source file are initialised from top to bottom.
[[maybe_unused]] const bool s_templateRegistered
    = TGSlide::registerScreenObjectKind<TGTemplateObject>(kGraphicTemplateType);

} // namespace

TGTemplateObject::TGTemplateObject(const SelectionAction &selectionAction, QWidget *superview)
    : m_clientAction(selectionAction)
{
    // The size has to be set before setSuperview() below, which centres the new buttons in
    // frame().
    TGScreenObject::setSize(defaultSize());
    m_templateBorderPath.addRect(frame());
    setSuperview(superview);
}

TGTemplateObject::~TGTemplateObject()
{
    releaseTemplateControls();
}

std::unique_ptr<TGScreenObject> TGTemplateObject::copy() const
{
    // The copy builds its own panel in the same superview at once; setFrame() then moves that
    // panel to the copied place.
    auto placeholder = std::make_unique<TGTemplateObject>(m_clientAction, superview());
    placeholder->setFrame(frame());
    return placeholder;
}

void TGTemplateObject::setControlTargetSelectionAction(const SelectionAction &selectionAction)
{
    m_clientAction = selectionAction;
}

void TGTemplateObject::setSuperview(QWidget *superview)
{
    TGScreenObject::setSuperview(superview);
    if (!superview)
        return;
    // The old panel goes first, so its buttons do not stay in the former view beside the new ones.
    releaseTemplateControls();
    m_templateControls
        = std::make_unique<TGTemplateObjectControls>(superview, [this](ControlChoice tag) { templateChoice(tag); });
    m_templateControls->centerInRect(frame());
    m_templateControls->setHidden(m_isHidden);
}

void TGTemplateObject::setSize(const QSizeF &size)
{
    TGScreenObject::setSize(size);
    reconstruct();
}

void TGTemplateObject::setFrame(const QRectF &frame)
{
    TGScreenObject::setFrame(frame);
    reconstruct();
}

void TGTemplateObject::moveTo(const QPointF &point)
{
    TGScreenObject::moveTo(point);
    reconstruct();
}

void TGTemplateObject::reconstruct()
{
    m_templateBorderPath.clear();
    m_templateBorderPath.addRect(frame());
    if (m_templateControls)
        m_templateControls->centerInRect(frame());
    TGScreenObject::reconstruct();
}

void TGTemplateObject::drawWithControlKnobs(QPainter *painter, bool withControlKnobs)
{
    if (m_isHidden)
        return;
    // Saving and restoring keeps the dashed grey pen out of the base class's drawing that follows.
    painter->save();
    QPen pen = Toolbelt::penWithLineSegmentGapSegment(borderDashLength, borderGapLength, borderLineWidth);
    pen.setColor(QColor::fromRgbF(0.5f, 0.5f, 0.5f));
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(m_templateBorderPath);
    painter->restore();
    TGScreenObject::drawWithControlKnobs(painter, withControlKnobs);
}

void TGTemplateObject::setHidden(bool hidden)
{
    m_isHidden = hidden;
    if (m_templateControls)
        m_templateControls->setHidden(hidden);
}

void TGTemplateObject::releaseTemplateControls()
{
    if (!m_templateControls)
        return;
    m_templateControls->releaseTopLevelNibObjects();
    m_templateControls.reset();
}

void TGTemplateObject::templateChoice(ControlChoice tag)
{
    if (m_clientAction)
        m_clientAction(this, tag);
}

bool TGTemplateObject::setScreenObjectDataForXMLElement(const TGXMLElement &element)
{
    // Placeholders keep no rotation or style flag: only where they stand.
    setOrigin(TGGeometryElements::positionOfElement(element).value_or(QPointF(0, 0)));
    // An element that yields no size gives a 0 x 0 placeholder, not the 400 x 300 default the
    // constructor set.
    setSize(TGGeometryElements::sizeOfElement(element).value_or(QSizeF(0, 0)));
    return true;
}

std::unique_ptr<TGXMLElement> TGTemplateObject::screenObjectXMLElement() const
{
    auto element = std::make_unique<TGXMLElement>(QStringLiteral("ScreenObject"));
    element->setAttributeWithStringValue(QStringLiteral("Type"), kGraphicTemplateType);
    TGGeometryElements::appendPositionAndSize(*element, origin(), size());
    return element;
}

std::unique_ptr<TGTemplateObject> TGTemplateObject::instanceForXMLElement(const TGXMLElement &element)
{
    auto placeholder = std::make_unique<TGTemplateObject>();
    placeholder->setScreenObjectDataForXMLElement(element);
    return placeholder;
}
