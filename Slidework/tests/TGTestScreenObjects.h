#pragma once

// Small screen-object kinds for the slide and handle tests. Each stands in for the traits of a
// real kind (media files, a line's end point, a shape's line width, a placeholder) without its
// drawing, so the slide's rules can be tested on their own. They read and write a Name child so a
// test can tell objects apart after a round trip, and an ID attribute, as if a document carried one.

#include "Slidework/objects/TGScreenObject.h"
#include "Slidework/slide/TGSlide.h"
#include "Toolbelt/TGXMLElement.h"

#include <QStringList>

#include <memory>

class TGTestKind : public TGScreenObject
{
public:
    explicit TGTestKind(const QString &name = QString(), const QRectF &frame = QRectF(0, 0, 10, 10))
    {
        setTitle(name);
        setFrame(frame);
    }

    std::unique_ptr<TGScreenObject> copy() const override
    {
        auto object = std::make_unique<TGTestKind>();
        copyTraitsTo(*object);
        return object;
    }

    bool setScreenObjectDataForXMLElement(const TGXMLElement &element) override
    {
        TGScreenObject::setScreenObjectDataForXMLElement(element);
        if (element.stringValueOfAttributeForName(QStringLiteral("Fail")) == QStringLiteral("True"))
            return false;
        setTitle(element.stringValueOfFirstChildElementNamedRecursiveSearch(QStringLiteral("Name"), false));
        const QString storedID = element.stringValueOfAttributeForName(QStringLiteral("ID"));
        if (!storedID.isNull())
            setScreenObjectID(storedID.toULongLong());
        return true;
    }

    std::unique_ptr<TGXMLElement> screenObjectXMLElement() const override
    {
        std::unique_ptr<TGXMLElement> element = TGScreenObject::screenObjectXMLElement();
        element->setAttributeWithStringValue(QStringLiteral("Type"), typeWord);
        element->createAndAddChildNamedWithStringValue(QStringLiteral("Name"), title());
        if (writesOwnStyleModified) {
            element->createAndAddChildNamedWithStringValue(
                QStringLiteral("StyleModified"), stringForBool(styleCompatibleAttributesHaveBeenModified()));
        }
        return element;
    }

    static std::unique_ptr<TGTestKind> instanceForXMLElement(const TGXMLElement &element)
    {
        auto object = std::make_unique<TGTestKind>();
        object->typeWord = element.stringValueOfAttributeForName(QStringLiteral("Type"));
        if (!object->setScreenObjectDataForXMLElement(element))
            return nullptr;
        return object;
    }

    QStringList mediaFileNamesCountedBySlide() const override { return countedMediaFileNames; }
    bool slideAppendsStyleModified() const override { return appendsStyleModified; }
    bool takesSelectionLineWidth() const override { return lineWidthTarget; }
    void setLineWidth(float width) override { lineWidth = width; }
    bool carriesHyperLink() const override { return hyperLink; }
    bool isGraphicTemplate() const override { return graphicTemplate; }
    void setHidden(bool isHidden) override { hidden = isHidden; }
    ~TGTestKind() override
    {
        if (destroyedTally)
            ++*destroyedTally;
    }
    void cleanUp() override
    {
        ++cleanUpCount;
        if (cleanUpTally)
            ++*cleanUpTally;
        TGScreenObject::cleanUp();
    }
    void reconstruct() override { ++reconstructCount; }
    void performDoubleClickAction() override { ++doubleClickCount; }
    void applyStyleAttributesUsingDataSource(const TGSlideLayersDataSource *dataSource) override
    {
        styleDataSource = dataSource;
    }

    QString typeWord = QStringLiteral("TestKind");
    QStringList countedMediaFileNames;
    bool appendsStyleModified = true;
    bool writesOwnStyleModified = false;
    bool lineWidthTarget = false;
    float lineWidth = 0;
    bool hyperLink = false;
    bool graphicTemplate = false;
    bool hidden = false;
    int cleanUpCount = 0;
    int reconstructCount = 0;
    int doubleClickCount = 0;
    const TGSlideLayersDataSource *styleDataSource = nullptr;
    // Counters that outlive the object, for objects the slide destroys.
    int *cleanUpTally = nullptr;
    int *destroyedTally = nullptr;

protected:
    void copyTraitsTo(TGTestKind &object) const
    {
        object.setTitle(title());
        object.setFrame(frame());
        object.typeWord = typeWord;
        object.countedMediaFileNames = countedMediaFileNames;
        object.appendsStyleModified = appendsStyleModified;
        object.writesOwnStyleModified = writesOwnStyleModified;
        object.lineWidthTarget = lineWidthTarget;
        object.hyperLink = hyperLink;
        object.graphicTemplate = graphicTemplate;
    }
};

// A line: its start point is the origin, its end point its own; its frame is their bounds.
class TGTestLine : public TGTestKind
{
public:
    TGTestLine(const QPointF &startPoint, const QPointF &endPoint)
        : m_endPoint(endPoint)
    {
        setTitle(QStringLiteral("Line"));
        setSize(QSizeF(0, 0));
        setOrigin(startPoint);
        lineWidthTarget = true;
    }

    bool hasEndPoint() const override { return true; }
    QPointF endPoint() const override { return m_endPoint; }
    void setEndPoint(const QPointF &endPoint) override { m_endPoint = endPoint; }
    QRectF frame() const override { return QRectF(origin(), m_endPoint).normalized(); }

private:
    QPointF m_endPoint;
};

// The test kinds' Type words: "TestKind" for any subtype, and "TestText" with the subtype
// "Answers" making an object titled "answers" (as a kind registered for one subtype would).
inline void registerTestKinds()
{
    static const bool registered = [] {
        TGSlide::registerScreenObjectKind<TGTestKind>(QStringLiteral("TestKind"));
        TGSlide::registerScreenObjectKind<TGTestKind>(QStringLiteral("TestText"));
        TGSlide::registerScreenObjectType(QStringLiteral("TestText"), QStringLiteral("Answers"),
            [](const TGXMLElement &element) -> std::unique_ptr<TGScreenObject> {
                auto object = TGTestKind::instanceForXMLElement(element);
                if (object)
                    object->setTitle(QStringLiteral("answers"));
                return object;
            });
        return true;
    }();
    Q_UNUSED(registered);
}

inline std::unique_ptr<TGScreenObject> makeTestObject(const QString &name, const QRectF &frame = QRectF(0, 0, 10, 10))
{
    return std::make_unique<TGTestKind>(name, frame);
}

// Appends a test object to the slide and answers it; the test fails when the slide refuses it.
inline TGTestKind *addTestObject(TGSlide &slide, const QString &name, const QRectF &frame = QRectF(0, 0, 10, 10))
{
    std::unique_ptr<TGScreenObject> object = makeTestObject(name, frame);
    auto *kind = static_cast<TGTestKind *>(object.get());
    while (!slide.addObject(object))
        object->setScreenObjectID(slide.uniqueScreenObjectID());
    return kind;
}

inline QStringList titlesOf(const QList<TGScreenObject *> &objects)
{
    QStringList titles;
    for (const TGScreenObject *object : objects)
        titles.append(object->title());
    return titles;
}
