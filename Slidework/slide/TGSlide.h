#pragma once

#include "Slidework/objects/TGScreenObject.h"
#include "Widgetry/TGView.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;
class TGMedia;
class TGScreenObjectDelegate;
class TGSlideLayersDataSource;
class TGStyle;
class TGText;
class TGXMLElement;

// One slide of a question: an ordered stack of screen objects over a look. The list is the
// z-order: index 0 is drawn first (bottom), the last object is on top. The slide owns its
// objects, its look and its strings; objects are found, selected and reordered by their
// screen-object ID, which is unique on the slide where objects come in. The selection is not
// kept here: it is the set of objects that hold their handles.
class TGSlide : public TGViewDrawingDelegate
{
public:
    // A view showing the slide asks it to draw (TGSlideRenderer does the work).
    void drawInRectOfView(QPainter *painter, const QRectF &rect, TGView *view) override;

    enum SlideType : qint32 {
        InformationSlideType = 0,
        QuestionSlideType = 1,
        AnswerSlideType = 2,
    };

    // Z-order codes of setZOrderByOfObjectsByID().
    enum ZOrder : qint32 {
        BringToFront = 0,
        SendToBack = 1,
        BringForward = 2,
        SendBackward = 3,
    };

    // Makes a screen object of one kind from its ScreenObject element; nullptr when it can't.
    using InstanceForXMLElementFunction = std::function<std::unique_ptr<TGScreenObject>(const TGXMLElement &)>;

    TGSlide();
    ~TGSlide();
    TGSlide(const TGSlide &) = delete;
    TGSlide &operator=(const TGSlide &) = delete;

    // The same type, narration and copies of the objects; no activity, thumbnail or style
    // identifier, and a default look.
    std::unique_ptr<TGSlide> copy() const;

    // Identity and plain properties.
    QString activityID() const { return m_activityID; }
    void setActivityID(const QString &activityID) { m_activityID = activityID; }
    QString thumbnailID() const { return m_thumbnailID; }
    void setThumbnailID(const QString &thumbnailID) { m_thumbnailID = thumbnailID; }
    QString narration() const { return m_narration; }
    void setNarration(const QString &narration) { m_narration = narration; }
    SlideType slideType() const { return m_slideType; }
    void setSlideType(SlideType slideType) { m_slideType = slideType; }
    void setSlideTypeFromString(const QString &slideType) { m_slideType = slideTypeForString(slideType); }
    QString stringForCurrentSlideType() const { return stringForSlideType(m_slideType); }
    static QString stringForSlideType(SlideType slideType);
    static SlideType slideTypeForString(const QString &slideType);
    TGSlideLayersDataSource *slideDataSource() const { return m_slideDataSource.get(); } // never null
    QString styleID() const { return m_styleID; }
    bool canDrawTemplates() const { return m_canDrawTemplates; }
    void setCanDrawTemplates(bool canDrawTemplates);
    bool controlsCanBeDrawn() const { return m_controlsCanBeDrawn; }
    void setControlsCanBeDrawn(bool controlsCanBeDrawn) { m_controlsCanBeDrawn = controlsCanBeDrawn; }
    bool isBlank() const { return isBlankSlideDisregardBackground(this, false); }
    bool isBlankWhileDisregardingBackground() const { return isBlankSlideDisregardBackground(this, true); }
    static bool isBlankSlideDisregardBackground(const TGSlide *slide, bool disregardBackground);

    // Contents, bottom first.
    QList<TGScreenObject *> contents() const;
    int count() const { return static_cast<int>(m_slideContents.size()); }
    TGScreenObject *objectAtIndex(int index) const;
    int indexOfObject(const TGScreenObject *object) const; // -1 when not on the slide
    // Replaces the contents by a copy of each given object, in order.
    void setContents(const QList<TGScreenObject *> &objects);

    // Adding and inserting refuse an object whose ID is already on the slide: they answer false
    // and leave both the slide and the object with the caller unchanged. On success the slide
    // takes the object and the caller's pointer is left empty.
    bool addObject(std::unique_ptr<TGScreenObject> &object);
    // An index past the end, or negative, puts the object on top.
    bool insertObjectAtIndex(std::unique_ptr<TGScreenObject> &object, qint32 index);
    // Only when the old object is on the slide: the new one takes its index and the old one is
    // deleted (deleteObject()). The new object's ID is not tested. Answers whether it happened;
    // when not, the new object stays with the caller.
    bool replaceObjectWithObject(TGScreenObject *oldObject, std::unique_ptr<TGScreenObject> &newObject);
    bool replaceObjectWithObjectNewObjectUsesPreviousObjectsFrame(
        TGScreenObject *oldObject, std::unique_ptr<TGScreenObject> &newObject, bool usePreviousFrame);
    // Takes the object off the slide: its counted media uses are released, it is cleaned up and
    // handed back (drop it to destroy it). nullptr, and nothing happens, when it is not on the slide.
    std::unique_ptr<TGScreenObject> deleteObject(TGScreenObject *object);
    // From the last given object to the first; with onlyIfSelected only the selected ones.
    void deleteObjectsOnlyIfSelected(const QList<TGScreenObject *> &objects, bool onlyIfSelected);
    void deleteAllObjects();

    // Media bookkeeping for the slide's activity. An object that leaves the slide through
    // deleteObject() releases one use of each of its counted media files; the slide takes no use
    // when an object comes in, because a new object's files were counted when they were stored.
    // Whoever brings back an object whose use was released or never counted (paste, the undo of
    // a delete, the redo of a filled placeholder) takes it again with retainMediaFilesOfObject().
    // Both use the object's mediaFileNamesCountedBySlide(); a slide without an activity counts nothing.
    void retainMediaFilesOfObject(const TGScreenObject *object) const;
    void releaseMediaFilesOfObject(const TGScreenObject *object) const;

    // Identifiers and lookups, from index 0.
    quint64 uniqueScreenObjectID() const;
    void setUniqueIDsForObjects(const QList<TGScreenObject *> &objects);
    void setUniqueIDsForAllObjects();
    TGScreenObject *objectForID(quint64 screenObjectID) const;
    QList<TGScreenObject *> objectsForIDs(const QList<quint64> &screenObjectIDs) const; // unknown IDs skipped
    static QList<quint64> objectIDsForObjects(const QList<TGScreenObject *> &objects);

    template <class Kind> QList<Kind *> objectsThatAreKindOfClassOnlyIfSelected(bool onlyIfSelected) const
    {
        QList<Kind *> objects;
        for (const auto &object : m_slideContents) {
            if (auto *kind = dynamic_cast<Kind *>(object.get()); kind && (!onlyIfSelected || object->isSelected()))
                objects.append(kind);
        }
        return objects;
    }
    template <class Kind>
    QList<TGScreenObject *> objectsExcludingObjectsThatAreKindOfClassOnlyIfSelected(bool onlyIfSelected) const
    {
        QList<TGScreenObject *> objects;
        for (const auto &object : m_slideContents) {
            if (!dynamic_cast<Kind *>(object.get()) && (!onlyIfSelected || object->isSelected()))
                objects.append(object.get());
        }
        return objects;
    }
    template <class Kind> bool containsObjectsOfClassType() const
    {
        for (const auto &object : m_slideContents) {
            if (dynamic_cast<Kind *>(object.get()))
                return true;
        }
        return false;
    }
    // The media objects (TGMedia and its kinds).
    QList<TGMedia *> mediaObjects() const;
    bool containsDynamicStandardObjects() const;

    // Fan-out to every object in list order (or to the objects of the named kind). The delegate
    // is also given to every object added or put in another's place afterwards.
    void setDelegateForSlideContents(TGScreenObjectDelegate *delegate);
    void updateSuperViewForSlideContents(QWidget *view);
    void reconstructAllObjects();
    void cleanUpAllObjects();
    void cleanupTemplateObjects();
    void setGraphicTemplateObjectsHidden(bool hidden);
    void resetStyleModifiedFlags();
    // Text objects while presenting and their dynamic content.
    void showPresentationControls();
    void hidePresentationControls();
    void updateDynamicContent(); // every dynamic text
    void refreshContent() { refreshContentForLocation(QString()); }
    // An empty location refreshes every dynamic text for the current state.
    void refreshContentForLocation(const QString &location);

    // Applying a style: the style identifier is dropped; with a style, a copy of its identifier
    // is kept, the style writes its look into this slide's look and every object takes what its
    // style-compatible attributes need (unless its style-modified flag protects them). With
    // nullptr the look and the objects stay as they are. Instantiated where TGStyle is known.
    template <class Style = TGStyle> void applyStyle(const Style *style)
    {
        m_styleID = QString();
        if (!style)
            return;
        m_styleID = style->identifier();
        style->applyStyleToDataSource(m_slideDataSource.get());
        applyStyleAttributesToAllObjects();
    }
    void applyStyleAttributesToAllObjects();

    // The Slide element. The reader adds to this slide (callers read into a new slide); every
    // object read gets a fresh ID, and objects of a kind that gives no object are skipped and
    // logged. Anything but a Slide element is refused with a message in *error and leaves the
    // slide as it was.
    bool implementSlideElement(const TGXMLElement *element, QString *error = nullptr);
    std::unique_ptr<TGXMLElement> slideElement() const;

    // The dispatcher: the kind is chosen by the element's Type attribute (and, where a kind
    // registered one, its Subtype attribute), compared without regard to case. Kinds register
    // themselves, typically from a static initialiser in their .cpp:
    //     static const bool s_registered = TGSlide::registerScreenObjectKind<TGLine>(u"Line"_s);
    // An object's ScreenObject element as the slide stores it (with its StyleModified child).
    static std::unique_ptr<TGXMLElement> storedElementForObject(const TGScreenObject &object);
    static std::unique_ptr<TGScreenObject> screenObjectForElement(const TGXMLElement &element);
    // A null subtype matches any Subtype; a kind registered with a subtype wins over it. A second
    // registration of the same words is refused (false).
    static bool registerScreenObjectType(
        const QString &type, const QString &subtype, const InstanceForXMLElementFunction &instanceForXMLElement);
    template <class Kind> static bool registerScreenObjectKind(const QString &type, const QString &subtype = QString())
    {
        return registerScreenObjectType(
            type, subtype, [](const TGXMLElement &element) -> std::unique_ptr<TGScreenObject> {
                return Kind::instanceForXMLElement(element);
            });
    }
    static bool isScreenObjectTypeRegistered(const QString &type, const QString &subtype = QString());

    // Selection.
    void selectAllObjects();
    QList<TGScreenObject *> selectedObjects() const;
    TGScreenObject *selectedObjectIfOnlyOneSelected() const;
    QList<TGScreenObject *> selectObjectsWithinRect(const QRectF &rect);
    // Deselecting is where an empty text object leaves the slide.
    void deselectAllObjects() { deselectAllObjectsExceptForObject(nullptr); }
    void deselectAllObjectsExceptForObject(const TGScreenObject *object);
    void invertObjectSelection();
    TGScreenObject *topmostObjectContainingPointSelectIfNeeded(const QPointF &point, bool selectIfNeeded);
    void performDoubleClickActionForObjectAtPointSelectIfNeeded(const QPointF &point, bool selectIfNeeded);

    // Editor queries.
    // The first text (bottom first) whose in-place editor is open.
    TGText *textObjectInEditMode() const;
    QList<TGScreenObject *> objectsWithHyperLinks() const;
    QList<QRectF> dirtyRectsOfSelectedObjects(bool selectedOnly) const;
    QList<QRectF> dirtyRects() const { return dirtyRectsOfSelectedObjects(false); }

    // Z-order; codes other than the four of ZOrder change nothing, unknown IDs are ignored.
    void setZOrderOfSelectedObjectsBy(ZOrder code);
    void setZOrderByOfObjectsByID(ZOrder code, const QList<quint64> &screenObjectIDs);

    // Editing the selection.
    void setSelectedObjectsLineWidth(float lineWidth);
    static TGScreenObject *firstObjectHavingLineWidthOutOfObjects(const QList<TGScreenObject *> &objects);
    static TGScreenObject *firstObjectHavingShadowOutOfObjects(const QList<TGScreenObject *> &objects);
    void setSelectedObjectsShadow(const std::optional<TGShadow> &shadow);
    void setSelectedObjectsShadowAttributes(const QMap<QString, QString> &attributes);
    void setSelectedObjectsColor(const QColor &color);
    void setFillColorForSelectedObjects(const QColor &fillColor);

private:
    // Takes the object at index out of the list without deleting it through deleteObject().
    void removeObjectAtIndex(int index);

    QString m_activityID;
    QString m_thumbnailID;
    std::vector<std::unique_ptr<TGScreenObject>> m_slideContents;
    TGScreenObjectDelegate *m_contentsDelegate = nullptr; // not owned
    QString m_narration;
    std::unique_ptr<TGSlideLayersDataSource> m_slideDataSource;
    SlideType m_slideType = InformationSlideType;
    QString m_styleID;
    bool m_canDrawTemplates = true;
    bool m_controlsCanBeDrawn = true;
};
