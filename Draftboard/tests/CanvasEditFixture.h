#pragma once

// Shared set-up of the canvas editor's edit, clipboard and drop tests: an activity whose first
// slide is the client slide, holding a rectangle, an ellipse and a line (bottom first), with an
// empty undo history and no edits.

#include "DraftboardFixture.h"

#include "Draftboard/canvas/SlideEditor.h"
#include "Platform/TGUndoManager.h"
#include "Slidework/objects/TGEquation.h"
#include "Slidework/objects/TGLine.h"
#include "Slidework/objects/TGShape.h"
#include "Slidework/slide/TGSlide.h"

#include <QColor>
#include <QImage>
#include <QPointF>

#include <functional>
#include <memory>

class CanvasEditFixture : public DraftboardTest
{
protected:
    void SetUp() override
    {
        DraftboardTest::SetUp();
        slideController().setLayersToIngratedView(true);
    }

    // Opens a one-question activity with the three objects on its first slide; its ID.
    QString openSlideWithThreeObjects()
    {
        TGActivityFileManager::removeWorkingCopy();
        m_activityID = addLibraryActivity(QStringLiteral("Canvas"), questionXML(1, QStringLiteral("YesNo")));
        EXPECT_TRUE(manager().clientActivityLoadedAtPath(pathOf(m_activityID)));
        manager().setFocusToFirstQuestion();
        TGSlide *slide = slideController().clientSlide();
        EXPECT_TRUE(slide);
        if (!slide)
            return m_activityID;
        addDirectly(*slide, rectangle(QPointF(100, 100)));
        addDirectly(*slide,
            std::make_unique<TGShape>(
                TGShape::EllipseShapeType, QPointF(600, 300), 3.0f, Qt::black, QColor(Qt::yellow)));
        auto line = std::make_unique<TGLine>(QColor(Qt::red), 4.0f, QPointF(200, 800));
        line->setStartPointAndEndPoint(QPointF(200, 800), QPointF(900, 850));
        addDirectly(*slide, std::move(line));
        undo().removeAllActions();
        slideController().setSlideHasBeenModified(false);
        return m_activityID;
    }

    static std::unique_ptr<TGScreenObject> rectangle(const QPointF &origin)
    {
        auto shape = std::make_unique<TGShape>(TGShape::RectangleShapeType, origin, 2.0f, Qt::black, QColor(Qt::red));
        shape->setSize(QSizeF(400, 300));
        return shape;
    }
    static void addDirectly(TGSlide &slide, std::unique_ptr<TGScreenObject> object)
    {
        object->setScreenObjectID(slide.uniqueScreenObjectID());
        EXPECT_TRUE(slide.addObject(object));
    }
    // An equation of the math data with a plain picture of the colour, on the client slide.
    TGEquation *addEquation(const QByteArray &mathData, const QPointF &position, const QColor &colour)
    {
        QImage image(60, 20, QImage::Format_ARGB32);
        image.fill(colour);
        auto equation = std::make_unique<TGEquation>(mathData, image, position);
        TGEquation *added = equation.get();
        addDirectly(*slideController().clientSlide(), std::move(equation));
        return added;
    }
    static quint64 idAt(const TGSlide &slide, int index) { return slide.objectAtIndex(index)->screenObjectID(); }

    SlideEditor &editor() { return *slideController().slideEditor(); }
    TGUndoManager &undo() { return editor().undoManager(); }
    QString slideXML() { return slideController().clientSlide()->slideElement()->XMLString(); }

    QString m_activityID;
};
