/*
 * Supplies the behaviour shared by objects on a slide: geometry, hit tests, colours, selection,
 * change messages and the common part of the XML. Hit tests, moves and redraw areas go through the
 * virtual frame(), so a kind that overrides it changes them all. Selection is nothing but the
 * existence of the handles object, which select() makes and deselect() destroys. While it exists,
 * moves and redraw areas use its rect in place of the frame. Much of the rest is a default step
 * that kinds extend or leave empty.
 */
#include "Slidework/objects/TGScreenObject.h"

#include "Quizbase/TGActivity.h"
#include "Slidework/objects/TGControlKnobs.h"
#include "Slidework/objects/TGScreenObjectDelegate.h"
#include "Toolbelt/TGFoundationExtensions.h"
#include "Toolbelt/TGUtilities.h"
#include "Toolbelt/TGXMLElement.h"

#include <cmath>

namespace {

const QString kRotationElementName = QStringLiteral("Rotation");
const QString kStyleModifiedElementName = QStringLiteral("StyleModified");
const QString kShadowElementName = QStringLiteral("Shadow");

// The platform's point-in-rect test: the minimum edges belong to the rect, the maximum ones don't.
bool pointInRect(const QPointF &point, const QRectF &rect)
{
    // Normalized first, so a frame with a negative width or height can still be hit. A rect from
    // (0, 0) to (10, 10) holds (0, 0) but not (10, 10).
    const QRectF r = rect.normalized();
    return point.x() >= r.left() && point.x() < r.right() && point.y() >= r.top() && point.y() < r.bottom();
}

// The rect a hit test uses: the frame, grown by 1 on every side for a flat object.
QRectF hitRect(const TGScreenObject &object)
{
    QRectF rect = object.frame();
    // Tests the stored size, not the frame's. A line keeps a stored size of zero, so its frame is
    // grown at any slant. An object at x 5 with width 0 is hit from 4 up to, but not including, 6.
    if (object.width() == 0 || object.height() == 0)
        rect.adjust(-1, -1, 1, 1);
    return rect;
}

} // namespace

TGScreenObject::TGScreenObject()
    : m_screenObjectID(TGUtilities::randomTestNumber())
    , m_title(QStringLiteral(""))
    , m_color(Qt::black)
    , m_fillColor(Qt::transparent)
{
}

TGScreenObject::~TGScreenObject()
{
    // The handles point back at this object: drop them first.
    m_controlKnobs.reset();
}

std::unique_ptr<TGScreenObject> TGScreenObject::copy() const
{
    // Position, size, rotation, opacity level, lock, delegate and selection are not carried over;
    // a kind that needs them in its copy sets them itself.
    auto object = std::make_unique<TGScreenObject>();
    object->setTitle(m_title);
    object->setColor(m_color);
    object->setFillColor(m_fillColor);
    object->setShadow(m_shadow);
    return object;
}

QString TGScreenObject::screenObjectIDAsString() const
{
    return QString::number(m_screenObjectID);
}

QVariant TGScreenObject::objectData() const
{
    return {};
}

void TGScreenObject::setSuperview(QWidget *superview)
{
    m_superview = superview;
}

QPointF TGScreenObject::originWithFlippedYCoordinate() const
{
    // The pointer clears itself when the widget is destroyed, so this also covers a view that is
    // gone.
    if (!m_superview)
        return QPointF(0, 0);
    // The frame's distance from the bottom edge of the superview's bounds.
    const QRectF bounds = m_superview->rect();
    // In a view 600 high, a frame reaching from y 100 to 150 gives 600 - 150 + 0 = 450.
    return QPointF(m_origin.x(), bounds.bottom() - frame().bottom() + bounds.top());
}

void TGScreenObject::setOrigin(const QPointF &origin)
{
    m_origin = origin;
}

void TGScreenObject::setSize(const QSizeF &size)
{
    m_size = size;
}

QRectF TGScreenObject::frame() const
{
    return QRectF(m_origin, m_size);
}

void TGScreenObject::setFrame(const QRectF &frame)
{
    // Goes through the virtual setters, so a kind's own handling of origin and size runs here too.
    setOrigin(frame.topLeft());
    setSize(frame.size());
}

void TGScreenObject::centerFrameAroundPoint(const QPointF &point)
{
    // The size stays: 40 by 20 around (100, 100) puts the origin at (80, 90).
    setFrame(QRectF(QPointF(point.x() - width() * 0.5, point.y() - height() * 0.5), m_size));
}

void TGScreenObject::rotateAtAngle(qreal degrees) { }

void TGScreenObject::moveTo(const QPointF &point)
{
    // The old area must be read before the origin changes, or the place the object leaves would
    // not be redrawn.
    const QRectF oldRect = m_controlKnobs ? m_controlKnobs->dirtyRect() : frame();
    setOrigin(point);
    QRectF newRect = frame();
    if (m_controlKnobs) {
        // The handles have to follow the new frame before they are asked for their area.
        m_controlKnobs->repositionControlKnobs();
        newRect = m_controlKnobs->dirtyRect();
    }
    m_dirtyRect = oldRect.united(newRect);
    if (m_shadow) {
        // The shadow can fall to either side, so the offset's size widens both. An offset of (3,
        // -4) adds 13 left and right and 14 above and below.
        const qreal dx = 10 + std::fabs(m_shadow->shadowOffset().width());
        const qreal dy = 10 + std::fabs(m_shadow->shadowOffset().height());
        m_dirtyRect.adjust(-dx, -dy, dx, dy);
    }
}

QRectF TGScreenObject::dirtyRect() const
{
    // The zero rect stands for not yet computed. Once filled, the value stays until moveTo()
    // replaces it; setOrigin() and setSize() do not touch it.
    if (m_dirtyRect == QRectF())
        m_dirtyRect = m_controlKnobs ? m_controlKnobs->dirtyRect() : frame();
    return m_dirtyRect;
}

void TGScreenObject::reconstruct() { }

bool TGScreenObject::containsPoint(const QPointF &point) const
{
    return pointInRect(point, hitRect(*this));
}

bool TGScreenObject::intersectsFrame(const QRectF &rect) const
{
    // QRectF finds no intersection with a rect of zero width or height, so flat objects depend on
    // the growth in hitRect(). Rects that only share an edge do not intersect either.
    return hitRect(*this).normalized().intersects(rect.normalized());
}

int TGScreenObject::compareYPosOfSlideObject(const TGScreenObject *object) const
{
    // A null object counts as one at y 0. A negative answer means this object stands higher on the
    // slide.
    const qreal otherY = object ? object->origin().y() : 0;
    if (m_origin.y() < otherY)
        return -1;
    if (m_origin.y() > otherY)
        return 1;
    return 0;
}

void TGScreenObject::setColor(const QColor &color)
{
    m_color = color.isValid() ? color : QColor(Qt::black);
    m_styleCompatibleAttributesHaveBeenModified = true;
}

void TGScreenObject::setFillColor(const QColor &fillColor)
{
    m_fillColor = fillColor.isValid() ? fillColor : QColor(Qt::transparent);
    m_styleCompatibleAttributesHaveBeenModified = true;
}

void TGScreenObject::setOpacityLevel(qreal opacityLevel)
{
    // Writes the alpha straight into the stored colours and not through setColor(), so the
    // style-modified flag stays as it is and no override runs.
    m_color.setAlphaF(static_cast<float>(opacityLevel));
    // A clear fill stays clear: opacity must not make an unfilled object filled.
    if (m_fillColor.alphaF() > 0)
        m_fillColor.setAlphaF(static_cast<float>(opacityLevel));
    m_opacityLevel = opacityLevel;
}

void TGScreenObject::setOpacityLevelKeepingColors(qreal opacityLevel)
{
    const QColor keptColor = m_color;
    const QColor keptFillColor = m_fillColor;
    // Remembered because the two colour setters below set the flag to true.
    const bool modified = m_styleCompatibleAttributesHaveBeenModified;
    // The calls name the base explicitly: a kind can use this from its own setOpacityLevel()
    // without calling itself again, and overridden colour setters stay out of it.
    TGScreenObject::setOpacityLevel(opacityLevel);
    TGScreenObject::setColor(keptColor);
    TGScreenObject::setFillColor(keptFillColor);
    m_styleCompatibleAttributesHaveBeenModified = modified;
}

void TGScreenObject::setShadowForAttributes(const std::optional<QMap<QString, QString>> &attributes)
{
    setShadow(Toolbelt::shadowForAttributes(attributes));
}

std::unique_ptr<TGXMLElement> TGScreenObject::shadowXMLElement() const
{
    // The element is made even without a shadow and then simply has no attributes.
    auto element = std::make_unique<TGXMLElement>(kShadowElementName);
    if (m_shadow)
        element->setAttributesAsDictionary(Toolbelt::shadowAttributes(*m_shadow));
    return element;
}

void TGScreenObject::applyStyleAttributesUsingDataSource(const TGSlideLayersDataSource *dataSource) { }

void TGScreenObject::select()
{
    // An object that is already selected keeps its present handles, so pointers from
    // controlKnobs() stay valid.
    if (m_locked || m_controlKnobs)
        return;
    m_controlKnobs = std::make_unique<TGControlKnobs>(this);
}

bool TGScreenObject::selectIfContainsPoint(const QPointF &point)
{
    if (!containsPoint(point))
        return false;
    select();
    // True reports the hit, not the selection: a locked object under the point also answers true
    // but gets no handles.
    return true;
}

bool TGScreenObject::selectIfIntersectsFrame(const QRectF &rect)
{
    if (!intersectsFrame(rect))
        return false;
    select();
    return true;
}

void TGScreenObject::deselect()
{
    m_controlKnobs.reset();
}

void TGScreenObject::drawWithControlKnobs(QPainter *painter, bool withControlKnobs)
{
    // The lock is tested here as well, since locking a selected object leaves its handles in
    // place.
    if (withControlKnobs && !m_locked && m_controlKnobs)
        m_controlKnobs->draw(painter);
}

void TGScreenObject::drawWithShadow(
    QPainter *painter, const std::function<void(QPainter *)> &draw, const QRectF &bounds) const
{
    Toolbelt::drawWithShadow(painter, m_shadow, draw, bounds);
}

void TGScreenObject::performDoubleClickAction() { }

QString TGScreenObject::inspectorPropertiesClassName() const
{
    return QString();
}

void TGScreenObject::updatePropertiesView() { }

void TGScreenObject::cleanUp()
{
    deselect();
    setSuperview(nullptr);
}

void TGScreenObject::setDelegate(TGScreenObjectDelegate *delegate)
{
    m_delegate = delegate;
    // The two answers are kept so that later calls can leave early. A null delegate casts to null
    // and turns both off. The pointer is not owned, so it must be replaced or set to null before
    // the delegate goes away.
    m_delegateRespondsToActiveActivity = dynamic_cast<TGActiveActivityDelegate *>(delegate) != nullptr;
    m_delegateRespondsToScreenObjectChanged = dynamic_cast<TGScreenObjectChangeDelegate *>(delegate) != nullptr;
}

void TGScreenObject::sendDelegateForChange(TGScreenObjectChange code)
{
    if (!m_delegateRespondsToScreenObjectChanged)
        return;
    if (auto *changeDelegate = dynamic_cast<TGScreenObjectChangeDelegate *>(m_delegate))
        changeDelegate->screenObjectDidChange(this, code);
}

bool TGScreenObject::activeActivityCreatedWithMacRelayPriorToAXLDocumentVersion1_5() const
{
    // Without a delegate that knows the active activity, or without such an activity, the answer
    // is false.
    if (!m_delegateRespondsToActiveActivity)
        return false;
    auto *activityDelegate = dynamic_cast<TGActiveActivityDelegate *>(m_delegate);
    const TGActivity *activity = activityDelegate ? activityDelegate->activeActivity() : nullptr;
    if (!activity)
        return false;
    // Version 1.4 made on MacOS X answers true, in any letter case; 1.5 and 2.0 answer false.
    return activity->OSPlatformCreatedOn().compare(QStringLiteral("MacOS X"), Qt::CaseInsensitive) == 0
        && activity->majorAXLDocumentVersion() == 1 && activity->minorAXLDocumentVersion() < 5;
}

bool TGScreenObject::setScreenObjectDataForXMLElement(const TGXMLElement &element)
{
    const QString styleModified
        = element.stringValueOfFirstChildElementNamedRecursiveSearch(kStyleModifiedElementName, false);
    // Only the text True, in any case, sets the flag. Other text clears it, although a new object
    // starts with it set.
    m_styleCompatibleAttributesHaveBeenModified
        = styleModified.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
    m_angleOfRotation = Toolbelt::integerValueOfString(
        element.stringValueOfFirstChildElementNamedRecursiveSearch(kRotationElementName, false));
    return true;
}

std::unique_ptr<TGXMLElement> TGScreenObject::screenObjectXMLElement() const
{
    auto element = std::make_unique<TGXMLElement>(QStringLiteral("ScreenObject"));
    // Rotation is stored in whole degrees and cut towards zero: 12.7 is written as 12 and comes
    // back as 12.
    element->createAndAddChildNamedWithStringValue(
        kRotationElementName, QString::number(static_cast<int>(m_angleOfRotation)));
    return element;
}

std::unique_ptr<TGXMLElement> TGScreenObject::pasteboardXMLElement() const
{
    // The call is virtual, so the clipboard gets the full element of the object's own kind.
    return screenObjectXMLElement();
}

std::unique_ptr<TGScreenObject> TGScreenObject::instanceForXMLElement(const TGXMLElement &element)
{
    return nullptr;
}
