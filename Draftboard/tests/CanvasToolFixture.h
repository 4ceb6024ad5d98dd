#pragma once

// The canvas editor's tools driven the way a user drives them: mouse events sent to the slide's
// content view in the window, at points given in slide space.

#include "CanvasEditFixture.h"

#include "Slidework/slide/TGContentView.h"
#include "Slidework/slide/TGSlideLayerController.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointF>

#include <initializer_list>

class CanvasToolFixture : public CanvasEditFixture
{
protected:
    TGContentView *view() { return slideController().slideLayerController()->contentView(); }
    TGSlide &slide() { return *slideController().clientSlide(); }

    void send(QEvent::Type type, const QPointF &slidePoint, Qt::MouseButton button, Qt::MouseButtons buttons,
        Qt::KeyboardModifiers modifiers)
    {
        const QPointF local = view()->transform().map(slidePoint);
        QMouseEvent event(type, local, view()->mapToGlobal(local), button, buttons, modifiers);
        QCoreApplication::sendEvent(view(), &event);
    }
    void press(const QPointF &point, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        send(QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton, modifiers);
    }
    void drag(const QPointF &point, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        send(QEvent::MouseMove, point, Qt::NoButton, Qt::LeftButton, modifiers);
    }
    void release(const QPointF &point, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        send(QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton, modifiers);
    }
    // A press at the first point, a drag through the ones between, a release at the last.
    void gesture(std::initializer_list<QPointF> points, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPointF *first = points.begin();
        const QPointF *last = points.end() - 1;
        press(*first, modifiers);
        for (const QPointF *point = first + 1; point <= last; ++point)
            drag(*point, modifiers);
        release(*last, modifiers);
    }
    void click(const QPointF &point) { gesture({ point }); }

    QList<quint64> selectedIDs() { return TGSlide::objectIDsForObjects(slide().selectedObjects()); }
};
