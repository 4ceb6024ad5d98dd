#pragma once

#include "Toolbelt/TGShadow.h"

#include <QColor>
#include <QMap>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QPainter;
class TGControlKnobs;
class TGScreenObjectDelegate;
class TGSlideLayersDataSource;
class TGXMLElement;
enum TGScreenObjectChange : int; // TGScreenObjectDelegate.h

// The base of everything that stands on a slide: identity, title, tool tip, geometry in slide
// space, rotation, colours, opacity, shadow, lock, the style-modified flag, the selection handles
// (held exactly while selected), the view it is drawn in and a delegate that is never owned.
// Kinds refine drawing, hit geometry, XML reading and writing, double-click action, inspector
// name and copying by overriding.
class TGScreenObject
{
public:
    TGScreenObject();
    virtual ~TGScreenObject();
    TGScreenObject(const TGScreenObject &) = delete;
    TGScreenObject &operator=(const TGScreenObject &) = delete;

    // A new object of the same kind. The base makes a plain TGScreenObject with the same title,
    // colour, fill colour and shadow; it gets an ID of its own.
    virtual std::unique_ptr<TGScreenObject> copy() const;

    // Identity.
    quint64 screenObjectID() const { return m_screenObjectID; }
    void setScreenObjectID(quint64 screenObjectID) { m_screenObjectID = screenObjectID; }
    QString screenObjectIDAsString() const;
    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    QString toolTip() const { return m_toolTip; }
    void setToolTip(const QString &toolTip) { m_toolTip = toolTip; }

    // What the object shows (an image, a path or a text); invalid for the base.
    virtual QVariant objectData() const;

    // The view the object is drawn in; not owned.
    QWidget *superview() const { return m_superview; }
    virtual void setSuperview(QWidget *superview);
    // The origin with y measured from the bottom of the superview; the zero point without one.
    QPointF originWithFlippedYCoordinate() const;

    // Geometry (slide space).
    QPointF origin() const { return m_origin; }
    virtual void setOrigin(const QPointF &origin);
    QSizeF size() const { return m_size; }
    virtual void setSize(const QSizeF &size);
    qreal width() const { return m_size.width(); }
    qreal height() const { return m_size.height(); }
    QRectF bounds() const { return QRectF(QPointF(0, 0), m_size); }
    virtual QRectF frame() const;
    virtual void setFrame(const QRectF &frame);
    void centerFrameAroundPoint(const QPointF &point);
    qreal angleOfRotation() const { return m_angleOfRotation; }
    void setAngleOfRotation(qreal angleOfRotation) { m_angleOfRotation = angleOfRotation; }
    virtual void rotateAtAngle(qreal degrees);
    virtual void moveTo(const QPointF &point);
    // The area to redraw: computed once from the frame (or the handles) and replaced by moveTo().
    QRectF dirtyRect() const;
    virtual void reconstruct();

    // Hit testing; flat objects (zero width or height) are hit one unit around their frame.
    bool containsPoint(const QPointF &point) const;
    bool intersectsFrame(const QRectF &rect) const;
    int compareYPosOfSlideObject(const TGScreenObject *object) const;

    // Colours, opacity and shadow. Setting a colour marks the look as set by hand.
    QColor color() const { return m_color; }
    virtual void setColor(const QColor &color); // invalid: opaque black
    QColor fillColor() const { return m_fillColor; }
    virtual void setFillColor(const QColor &fillColor); // invalid: clear
    qreal opacityLevel() const { return m_opacityLevel; }
    virtual void setOpacityLevel(qreal opacityLevel);
    std::optional<TGShadow> shadow() const { return m_shadow; }
    void setShadow(const std::optional<TGShadow> &shadow) { m_shadow = shadow; }
    void setShadowForAttributes(const std::optional<QMap<QString, QString>> &attributes);
    std::unique_ptr<TGXMLElement> shadowXMLElement() const;
    bool styleCompatibleAttributesHaveBeenModified() const { return m_styleCompatibleAttributesHaveBeenModified; }
    void setStyleCompatibleAttributesHaveBeenModified(bool modified)
    {
        m_styleCompatibleAttributesHaveBeenModified = modified;
    }
    virtual void applyStyleAttributesUsingDataSource(const TGSlideLayersDataSource *dataSource);

    // Selection. A locked object cannot be selected and draws no handles.
    bool isLocked() const { return m_locked; }
    void setLocked(bool locked) { m_locked = locked; }
    virtual void select();
    bool selectIfContainsPoint(const QPointF &point);
    bool selectIfIntersectsFrame(const QRectF &rect);
    bool isSelected() const { return m_controlKnobs != nullptr; }
    virtual void deselect();
    TGControlKnobs *controlKnobs() const { return m_controlKnobs.get(); }

    // Drawing. Every kind draws itself, with its shadow through drawWithShadow(), and ends with
    // this base step, which draws the handles when asked and allowed.
    virtual void drawWithControlKnobs(QPainter *painter, bool withControlKnobs);
    // Draws with the object's shadow under what draw paints (plainly without a shadow). bounds,
    // in slide space, holds everything draw paints: the shadow's layer covers only that.
    void drawWithShadow(QPainter *painter, const std::function<void(QPainter *)> &draw, const QRectF &bounds) const;

    // Actions.
    virtual void performDoubleClickAction();
    virtual QString inspectorPropertiesClassName() const; // null: no inspector
    void updatePropertiesView();
    // Before the object leaves a slide: deselected and its superview forgotten.
    virtual void cleanUp();

    // Delegate (not owned); only the callbacks it implements are sent.
    virtual void setDelegate(TGScreenObjectDelegate *delegate);
    TGScreenObjectDelegate *delegate() const { return m_delegate; }
    void sendDelegateForChange(TGScreenObjectChange code);
    bool activeActivityCreatedWithMacRelayPriorToAXLDocumentVersion1_5() const;

    // The ScreenObject element. The base writer makes the element with its Rotation child; the
    // base reader reads StyleModified and Rotation and always answers true.
    virtual bool setScreenObjectDataForXMLElement(const TGXMLElement &element);
    virtual std::unique_ptr<TGXMLElement> screenObjectXMLElement() const;
    std::unique_ptr<TGXMLElement> pasteboardXMLElement() const; // the clipboard form is the file form
    // Kinds make their object from an element here; the base is abstract and makes none.
    static std::unique_ptr<TGScreenObject> instanceForXMLElement(const TGXMLElement &element);

    // What the slide and the handles ask of a kind, so that they need not know every class. The
    // base answers for an object with none of these traits; each kind overrides what applies.
    //
    // The media files whose use the slide counts for this object: it releases one use of each
    // when the object leaves a slide. Movies and plain images answer their media file names;
    // equations, link images and all other kinds none.
    virtual QStringList mediaFileNamesCountedBySlide() const { return {}; }
    // Whether the slide appends a StyleModified child to this object's element: every kind but
    // images (and so equations), movies and link images.
    virtual bool slideAppendsStyleModified() const { return true; }
    // Lines: the handles are two knobs on the start point (the origin) and the end point.
    virtual bool hasEndPoint() const { return false; }
    virtual QPointF endPoint() const { return m_origin; }
    virtual void setEndPoint(const QPointF &endPoint) { }
    // Lines and shapes take the slide's selection line width; pens and other kinds don't.
    virtual bool takesSelectionLineWidth() const { return false; }
    virtual void setLineWidth(float lineWidth) { }
    // Link images, and plain images that carry a link (texts answer through their links).
    virtual bool carriesHyperLink() const { return false; }
    // Graphic-template placeholders, which the slide can hide and clean up as a group.
    virtual bool isGraphicTemplate() const { return false; }
    virtual void setHidden(bool hidden) { }

    // How documents write booleans.
    static QString stringForBool(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

protected:
    // The base's opacity step for kinds whose colours keep their own alpha: the level is set and
    // the colours and the style-modified flag stay as they were.
    void setOpacityLevelKeepingColors(qreal opacityLevel);

private:
    TGScreenObjectDelegate *m_delegate = nullptr;
    bool m_delegateRespondsToActiveActivity = false;
    bool m_delegateRespondsToScreenObjectChanged = false;
    quint64 m_screenObjectID = 0;
    QString m_title;
    QString m_toolTip;
    QPointer<QWidget> m_superview;
    std::unique_ptr<TGControlKnobs> m_controlKnobs;
    std::optional<TGShadow> m_shadow;
    QColor m_color;
    QColor m_fillColor;
    qreal m_opacityLevel = 1.0;
    mutable QRectF m_dirtyRect;
    QPointF m_origin;
    QSizeF m_size { 0, 0 };
    qreal m_angleOfRotation = 0;
    bool m_styleCompatibleAttributesHaveBeenModified = true;
    bool m_locked = false;
};
