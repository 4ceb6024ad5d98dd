/*
 * Keeps a single floating panel with one width field and passes widths between it and a delegate.
 * A user's edit runs from the field through setLineWidth() to the observer, while
 * refreshControls() takes the source's width the other way and stops at showLineWidth(). Closing
 * the panel clears the shared pointer and deletes the controller later, so callers must not hold
 * on to the reference show() returns.
 */
#include "Draftboard/panels/LineWidthController.h"

#include <QDoubleSpinBox>
#include <QEvent>
#include <QFormLayout>
#include <QScreen>
#include <QSignalBlocker>
#include <QWidget>

namespace {

// A QPointer turns null by itself when the controller is deleted, so releaseSharedController()
// needs no reset of its own.
QPointer<LineWidthController> &sharedLineWidthController()
{
    static QPointer<LineWidthController> controller;
    return controller;
}

void centreOnScreen(QWidget *panel)
{
    if (QScreen *screen = panel->screen()) {
        // The frame includes the title bar, if there is one, so the window as a whole is centred
        // and not just its content.
        QRect frame = panel->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        panel->move(frame.topLeft());
    }
}

} // namespace

LineWidthController &LineWidthController::show()
{
    if (!sharedLineWidthController())
        sharedLineWidthController() = new LineWidthController();
    sharedLineWidthController()->showPanel();
    return *sharedLineWidthController();
}

void LineWidthController::close()
{
    // The close event reaches eventFilter(), which does the clean-up.
    if (LineWidthController *controller = sharedController())
        controller->m_lineWidthPanel->close();
}

bool LineWidthController::isVisible()
{
    LineWidthController *controller = sharedController();
    return controller && controller->m_lineWidthPanel->isVisible();
}

void LineWidthController::refresh()
{
    if (LineWidthController *controller = sharedController())
        controller->refreshControls();
}

LineWidthController *LineWidthController::sharedController()
{
    return sharedLineWidthController().data();
}

void LineWidthController::releaseSharedController()
{
    delete sharedLineWidthController().data();
}

LineWidthController::LineWidthController()
    : m_lineWidthPanel(std::make_unique<QWidget>(nullptr, Qt::Tool))
{
    m_lineWidthPanel->setObjectName(QStringLiteral("LineWidthController"));
    m_lineWidthPanel->setWindowTitle(QStringLiteral("Line Width"));
    // A floating panel that takes the keyboard only when its field is used.
    m_lineWidthPanel->setAttribute(Qt::WA_ShowWithoutActivating);
    auto *layout = new QFormLayout(m_lineWidthPanel.get());
    m_lineWidthField = new QDoubleSpinBox(m_lineWidthPanel.get());
    m_lineWidthField->setRange(0.0, 100.0);
    m_lineWidthField->setSingleStep(0.5);
    m_lineWidthField->setDecimals(1);
    layout->addRow(QStringLiteral("Width:"), m_lineWidthField);
    // Puts the starting 1.0 into the field. It equals the stored width, so lineWidthChanged is not
    // emitted.
    showLineWidth(m_lineWidth);
    connect(m_lineWidthField, &QDoubleSpinBox::valueChanged, this,
        [this](double value) { setLineWidth(static_cast<float>(value)); });
    m_lineWidthPanel->installEventFilter(this);
}

LineWidthController::~LineWidthController() = default;

void LineWidthController::setDelegate(LineWidthControllerDelegate *delegate)
{
    m_delegate = delegate;
    // A delegate may implement either role, both or neither. The cast gives nullptr for a missing
    // role or a null delegate, and callers test for that.
    m_lineWidthSource = dynamic_cast<LineWidthSource *>(delegate);
    m_lineWidthObserver = dynamic_cast<LineWidthObserver *>(delegate);
}

void LineWidthController::showPanel()
{
    // Centred on every call, so showing an open panel again moves it back to the middle.
    centreOnScreen(m_lineWidthPanel.get());
    m_lineWidthPanel->show();
    m_lineWidthPanel->raise();
}

void LineWidthController::refreshControls()
{
    if (m_lineWidthSource)
        showLineWidth(m_lineWidthSource->lineWidthForLineWidthController(*this));
}

void LineWidthController::setLineWidth(float lineWidth)
{
    showLineWidth(lineWidth);
    if (m_lineWidthObserver)
        m_lineWidthObserver->lineWidthDidChange(lineWidth);
}

void LineWidthController::showLineWidth(float lineWidth)
{
    // Compared before the store; afterwards the two would be equal and the signal would never go
    // out.
    const bool changed = lineWidth != m_lineWidth;
    m_lineWidth = lineWidth;
    {
        // Without the blocker, setValue() would come back through setLineWidth() and tell the
        // observer about a width it may have just supplied.
        const QSignalBlocker blocker(m_lineWidthField);
        m_lineWidthField->setValue(lineWidth);
    }
    if (changed)
        Q_EMIT lineWidthChanged(lineWidth);
}

bool LineWidthController::eventFilter(QObject *watched, QEvent *event)
{
    // Closing the panel ends the shared controller; the next show() makes a new one.
    if (watched == m_lineWidthPanel.get() && event->type() == QEvent::Close) {
        // Cleared at once, so a show() before the deferred deletion makes a new controller instead
        // of reusing this one.
        if (sharedLineWidthController() == this)
            sharedLineWidthController() = nullptr;
        // Deferred because the panel is still handling its close event, and deleting the
        // controller here would destroy the panel under it.
        deleteLater();
    }
    return QObject::eventFilter(watched, event);
}
