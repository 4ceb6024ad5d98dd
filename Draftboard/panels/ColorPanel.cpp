/*
 * Shows a colour chooser with radio buttons for the drawing, fill and background colours and
 * applies picks to the current slide. Choosing a target binds the chooser to it and loads the
 * slide's colour; a pick is queued for the next turn of the event loop, applied to the bound
 * target, and the chooser is then bound again. Flags keep colours loaded by the program from being
 * taken for picks. Slide and editor are fetched through SlideController when needed, so the panel
 * keeps no pointer to either.
 */
#include "Draftboard/panels/ColorPanel.h"

#include "Draftboard/canvas/SlideEditor.h"
#include "Draftboard/document/SlideController.h"
#include "Slidework/objects/TGScreenObject.h"
#include "Slidework/slide/TGSlide.h"
#include "Slidework/slide/TGSlideLayersDataSource.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Not destroyed with the statics: its window must go while the application still runs, which
// releaseSharedInstance() sees to when the application quits.
ColorPanel *&sharedPanel()
{
    static ColorPanel *panel = nullptr;
    return panel;
}

TGSlide *clientSlide()
{
    SlideController *controller = SlideController::existingInstance();
    return controller ? controller->clientSlide() : nullptr;
}

SlideEditor *slideEditor()
{
    SlideController *controller = SlideController::existingInstance();
    return controller ? controller->slideEditor() : nullptr;
}

// Each selected object in the slide's order gets the colours that make returns.
template <typename MakeColors> void applyToSelectedObjects(TGSlide &slide, MakeColors makeColors)
{
    SlideEditor *editor = slideEditor();
    if (!editor)
        return;
    // By ID: an edit may redraw and refresh, and the editor finds each object again itself.
    for (quint64 screenObjectID : TGSlide::objectIDsForObjects(slide.selectedObjects())) {
        // An object that an earlier edit in this loop took off the slide is skipped.
        if (TGScreenObject *object = slide.objectForID(screenObjectID)) {
            // Colours are read just before the edit, so the one that isn't being changed is passed
            // back with its present value.
            const auto [color, fillColor] = makeColors(*object);
            editor->setColorFillColorForScreenObjectWithID(screenObjectID, color, fillColor);
        }
    }
}

} // namespace

ColorPanel &ColorPanel::sharedInstance()
{
    if (!sharedPanel()) {
        sharedPanel() = new ColorPanel();
        // The panel is the connection's context, so releasing it earlier drops the connection, and
        // a panel made later connects anew.
        if (QCoreApplication *application = QCoreApplication::instance())
            QObject::connect(
                application, &QCoreApplication::aboutToQuit, sharedPanel(), &ColorPanel::releaseSharedInstance);
    }
    return *sharedPanel();
}

bool ColorPanel::hasSharedInstance()
{
    return sharedPanel() != nullptr;
}

void ColorPanel::releaseSharedInstance()
{
    // Deleting the panel also drops a queued applyPickedColor(), as the panel is that timer's
    // context. Clearing the pointer lets sharedInstance() make a new one.
    delete sharedPanel();
    sharedPanel() = nullptr;
}

ColorPanel::ColorPanel()
    : m_window(std::make_unique<QWidget>(nullptr, Qt::Tool))
{
    m_window->setObjectName(QStringLiteral("ColorPanel"));
    auto *layout = new QVBoxLayout(m_window.get());
    m_colorDialog = new QColorDialog(m_window.get());
    // A dialog is a window of its own by default; as a plain widget it sits inside the panel's
    // layout. It has no buttons because picks take effect as they are made.
    m_colorDialog->setWindowFlags(Qt::Widget);
    m_colorDialog->setOptions(
        QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog | QColorDialog::ShowAlphaChannel);
    layout->addWidget(m_colorDialog);

    m_colorControlView = new QGroupBox(m_window.get());
    m_colorControlView->setObjectName(QStringLiteral("colorControlView"));
    auto *choices = new QHBoxLayout(m_colorControlView);
    m_colorControlMatrix = new QButtonGroup(m_colorControlView);
    for (ColorTarget target : { ColorTarget::DrawingColor, ColorTarget::FillColor, ColorTarget::BackgroundColor }) {
        // The row shows short titles: "Fill Color" becomes "Fill". The enum value serves as the
        // button's ID, which colorTargetForTag() turns back into a target, so the two must agree.
        QString title = titleForColorTarget(target);
        auto *choice = new QRadioButton(title.remove(QStringLiteral(" Color")), m_colorControlView);
        m_colorControlMatrix->addButton(choice, static_cast<int>(target));
        choices->addWidget(choice);
    }
    m_colorControlMatrix->button(0)->setChecked(true);
    layout->addWidget(m_colorControlView);

    connect(m_colorDialog, &QColorDialog::currentColorChanged, this, &ColorPanel::colorPanelColorDidChange);
    connect(m_colorControlMatrix, &QButtonGroup::idClicked, this,
        [this](int tag) { setColorControlTarget(colorTargetForTag(tag)); });
    addColorControls();
}

ColorPanel::~ColorPanel() = default;

ColorPanel::ColorTarget ColorPanel::colorTargetForTag(int tag)
{
    // The default also covers -1, which the button group reports when no button is checked.
    switch (tag) {
    case 1:
        return ColorTarget::FillColor;
    case 2:
        return ColorTarget::BackgroundColor;
    default:
        return ColorTarget::DrawingColor;
    }
}

QString ColorPanel::titleForColorTarget(ColorTarget target)
{
    switch (target) {
    case ColorTarget::FillColor:
        return QStringLiteral("Fill Color");
    case ColorTarget::BackgroundColor:
        return QStringLiteral("Background Color");
    case ColorTarget::DrawingColor:
        break;
    }
    return QStringLiteral("Drawing Color");
}

ColorPanel::ColorTarget ColorPanel::colorTarget() const
{
    return colorTargetForTag(m_colorControlMatrix->checkedId());
}

void ColorPanel::selectColorTarget(ColorTarget target)
{
    // Checking a button from code doesn't emit idClicked, so the target is bound explicitly below.
    if (QAbstractButton *choice = m_colorControlMatrix->button(static_cast<int>(target)))
        choice->setChecked(true);
    if (m_colorControlsAttached)
        setColorControlTarget(target);
}

void ColorPanel::showColorPanel()
{
    // The constructor checks a button without binding it, so showing the panel is what first binds
    // it, and it also picks up the current slide's colour each time.
    if (m_colorControlsAttached)
        setColorControlTarget(colorTarget());
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void ColorPanel::close()
{
    m_window->close();
}

bool ColorPanel::isVisible() const
{
    return m_window->isVisible();
}

void ColorPanel::addColorControls()
{
    m_colorControlsAttached = true;
    m_colorControlView->show();
}

void ColorPanel::removeColorControls()
{
    m_colorControlsAttached = false;
    // Without a bound target, a pick that is already queued is dropped in applyPickedColor().
    m_boundTarget.reset();
    m_colorControlView->hide();
}

void ColorPanel::setColorControlTarget(ColorTarget target)
{
    // Bound before the slide is looked up, so the target and the window title follow the choice
    // even when there is no slide.
    m_boundTarget = target;
    m_window->setWindowTitle(titleForColorTarget(target));
    TGSlide *slide = clientSlide();
    if (!slide)
        return;
    const TGSlideLayersDataSource *look = slide->slideDataSource();
    QColor shown;
    switch (target) {
    case ColorTarget::DrawingColor:
        shown = look->foregroundColor();
        break;
    case ColorTarget::FillColor:
        shown = look->fillColor();
        break;
    case ColorTarget::BackgroundColor:
        shown = look->backgroundColor();
        break;
    }
    // An invalid slide colour leaves the chooser as it is.
    if (!shown.isValid() || shown == m_colorDialog->currentColor())
        return;
    // setCurrentColor() emits currentColorChanged at once; the flag stops
    // colorPanelColorDidChange() from applying the loaded colour back to the slide as if the user
    // had picked it.
    m_binding = true;
    m_colorDialog->setCurrentColor(shown);
    m_binding = false;
}

void ColorPanel::colorPanelColorDidChange()
{
    // Once an apply is queued, further changes add nothing: three changes in one turn lead to a
    // single apply.
    if (m_binding || !m_colorControlsAttached || !m_boundTarget || m_applyScheduled)
        return;
    // The chooser announces each step of a pick (and a drag across the colour field many); the
    // colour it settles on in this turn of the event loop is applied once.
    m_applyScheduled = true;
    QTimer::singleShot(0, this, &ColorPanel::applyPickedColor);
}

void ColorPanel::applyPickedColor()
{
    // Cleared before the early return, otherwise later picks would be ignored for good.
    m_applyScheduled = false;
    // The controls may have been removed since the pick was queued.
    if (!m_colorControlsAttached || !m_boundTarget)
        return;
    // Read now rather than when queued, so the last colour of the turn is the one used.
    const QColor color = m_colorDialog->currentColor();
    // The colour is applied to the target the chooser was bound to before it is bound again.
    switch (*m_boundTarget) {
    case ColorTarget::DrawingColor:
        applyDrawingColorToSlide(color, clientSlide());
        break;
    case ColorTarget::FillColor:
        applyFillColorToSlide(color, clientSlide());
        break;
    case ColorTarget::BackgroundColor:
        applyBackgroundColorToSlide(color, clientSlide());
        break;
    }
    // Loads the slide's colour back into the chooser; if it already matches, the dialog is left
    // alone.
    setColorControlTarget(colorTarget());
}

void ColorPanel::applyDrawingColorToSlide(const QColor &color, TGSlide *slide)
{
    if (!slide || !color.isValid())
        return;
    // Each object keeps its own fill colour; only the drawing colour is replaced.
    applyToSelectedObjects(*slide, [&color](const TGScreenObject &object) {
        return std::pair { color, object.fillColor() };
    });
    // Stored on the slide even when nothing is selected, and it is what the chooser shows the next
    // time this target is bound.
    slide->slideDataSource()->setForegroundColor(color);
}

void ColorPanel::applyFillColorToSlide(const QColor &color, TGSlide *slide)
{
    if (!slide || !color.isValid())
        return;
    // The mirror of the drawing case: each object's own drawing colour is passed through
    // unchanged.
    applyToSelectedObjects(*slide, [&color](const TGScreenObject &object) {
        return std::pair { object.color(), color };
    });
    slide->slideDataSource()->setFillColor(color);
}

void ColorPanel::applyBackgroundColorToSlide(const QColor &color, TGSlide *slide)
{
    // The editor's edit registers "Background Color", updates the background view and marks the
    // slide modified.
    SlideEditor *editor = slideEditor();
    // The edit acts on the editor's own slide, so a call for another slide is ignored.
    if (slide && editor && slide == editor->clientSlide())
        editor->setBackgroundColor(color);
}
