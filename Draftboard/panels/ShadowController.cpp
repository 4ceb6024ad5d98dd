/*
 * Runs a floating tool panel that shows one shadow and lets the user edit it. The shared instance
 * sits in a function-local QPointer: show() creates it when that pointer is null, and the panel's
 * close event clears the pointer and schedules the deletion. Values travel two ways: a refresh
 * pulls a shadow from the source into the members and on to the widgets, while a user's change
 * goes from widget to setter to member and then to the observer. showValues() serves both ways and
 * blocks the widgets' signals, which keeps a refresh from turning into an edit.
 */
#include "Draftboard/panels/ShadowController.h"

#include "Draftboard/panels/ColorButton.h"
#include "Toolbelt/TGColorExtensions.h"

#include <QDoubleSpinBox>
#include <QEvent>
#include <QFormLayout>
#include <QScreen>
#include <QSignalBlocker>
#include <QWidget>

namespace {

// Returned by reference so that callers can replace the pointer itself. Being a QPointer, it also
// turns null when the controller is deleted by another route.
QPointer<ShadowController> &sharedShadowController()
{
    static QPointer<ShadowController> controller;
    return controller;
}

QDoubleSpinBox *newField(QWidget *parent, double minimum, double maximum)
{
    auto *field = new QDoubleSpinBox(parent);
    field->setRange(minimum, maximum);
    field->setDecimals(1);
    return field;
}

// The cast drops the fraction instead of rounding: 7.9 gives "7" and -0.5 gives "0".
QString wholeNumber(float value)
{
    return QString::asprintf("%d", static_cast<int>(value));
}

} // namespace

// The returned reference lasts only as long as the panel stays open, since closing it leads to
// deleteLater().
ShadowController &ShadowController::show()
{
    if (!sharedShadowController())
        sharedShadowController() = new ShadowController();
    sharedShadowController()->showPanel();
    return *sharedShadowController();
}

void ShadowController::close()
{
    if (ShadowController *controller = sharedController())
        controller->m_shadowPanel->close();
}

bool ShadowController::isVisible()
{
    ShadowController *controller = sharedController();
    return controller && controller->m_shadowPanel->isVisible();
}

void ShadowController::refresh()
{
    if (ShadowController *controller = sharedController())
        controller->refreshControls();
}

ShadowController *ShadowController::sharedController()
{
    return sharedShadowController().data();
}

// Deletes at once, where closing the panel defers it. With no controller this deletes null, which
// does nothing.
void ShadowController::releaseSharedController()
{
    delete sharedShadowController().data();
}

ShadowController::ShadowController()
    : m_shadowPanel(std::make_unique<QWidget>(nullptr, Qt::Tool))
{
    m_shadowPanel->setObjectName(QStringLiteral("ShadowController"));
    m_shadowPanel->setWindowTitle(QStringLiteral("Shadow"));
    auto *layout = new QFormLayout(m_shadowPanel.get());
    m_colorButton = new ColorButton(0, m_shadowPanel.get());
    m_blurField = newField(m_shadowPanel.get(), 0.0, 50.0);
    m_xOffsetField = newField(m_shadowPanel.get(), -50.0, 50.0);
    m_yOffsetField = newField(m_shadowPanel.get(), -50.0, 50.0);
    layout->addRow(QStringLiteral("Color:"), m_colorButton);
    layout->addRow(QStringLiteral("Blur:"), m_blurField);
    layout->addRow(QStringLiteral("Horizontal:"), m_xOffsetField);
    layout->addRow(QStringLiteral("Vertical:"), m_yOffsetField);
    // m_color is still an invalid QColor here, so the button starts out black.
    showValues();
    connect(m_colorButton, &ColorButton::colorPicked, this, &ShadowController::setColor);
    connect(m_blurField, &QDoubleSpinBox::valueChanged, this,
        [this](double value) { setBlurRadius(static_cast<float>(value)); });
    connect(m_xOffsetField, &QDoubleSpinBox::valueChanged, this,
        [this](double value) { setXOffset(static_cast<float>(value)); });
    connect(m_yOffsetField, &QDoubleSpinBox::valueChanged, this,
        [this](double value) { setYOffset(static_cast<float>(value)); });
    m_shadowPanel->installEventFilter(this);
}

ShadowController::~ShadowController() = default;

// Each cast gives null when the delegate lacks that interface, and a null delegate clears all
// three. The casts have to be dynamic because the interfaces derive virtually from the delegate
// class. Nothing is loaded here; that takes a refresh.
void ShadowController::setDelegate(ShadowControllerDelegate *delegate)
{
    m_shadowSource = dynamic_cast<ShadowSource *>(delegate);
    m_shadowObserver = dynamic_cast<ShadowObserver *>(delegate);
    m_focusObserver = dynamic_cast<ShadowPanelFocusObserver *>(delegate);
}

void ShadowController::showPanel()
{
    if (QScreen *screen = m_shadowPanel->screen()) {
        // The frame geometry includes the title bar, so the whole window is centred. This happens
        // on each call, even if the user had moved the panel.
        QRect frame = m_shadowPanel->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        m_shadowPanel->move(frame.topLeft());
    }
    m_shadowPanel->show();
    m_shadowPanel->raise();
    m_shadowPanel->activateWindow();
}

void ShadowController::refreshControls()
{
    if (m_shadowSource)
        updateControlsForShadow(m_shadowSource->shadowForShadowController(*this));
}

// The members take the shadow's values unclamped, while the fields are held to their range: a blur
// of 80 shows as 50.0, yet shadow() keeps reporting 80 until the blur is set again.
void ShadowController::updateControlsForShadow(const std::optional<TGShadow> &shadow)
{
    // Only shown: writing it back would give every object without a shadow a black one.
    m_xOffset = shadow ? static_cast<float>(shadow->shadowOffset().width()) : 0.0f;
    m_yOffset = shadow ? static_cast<float>(shadow->shadowOffset().height()) : 0.0f;
    m_color = shadow && shadow->shadowColor().isValid() ? shadow->shadowColor() : QColor(Qt::black);
    m_blurRadius = shadow ? static_cast<float>(shadow->shadowBlurRadius()) : 0.0f;
    showValues();
    Q_EMIT shadowChanged();
}

void ShadowController::setColor(const QColor &color)
{
    m_color = color;
    showValues();
    notifyDelegateOfUpdatedShadowAttributes();
}

void ShadowController::setBlurRadius(float blurRadius)
{
    m_blurRadius = blurRadius;
    showValues();
    notifyDelegateOfUpdatedShadowAttributes();
}

void ShadowController::setXOffset(float xOffset)
{
    m_xOffset = xOffset;
    showValues();
    notifyDelegateOfUpdatedShadowAttributes();
}

void ShadowController::setYOffset(float yOffset)
{
    m_yOffset = yOffset;
    showValues();
    notifyDelegateOfUpdatedShadowAttributes();
}

TGShadow ShadowController::shadow() const
{
    return TGShadow(offset(), m_blurRadius, m_color.isValid() ? m_color : QColor(Qt::black));
}

QMap<QString, QString> ShadowController::attributes() const
{
    return {
        { Toolbelt::TGShadowColorAttribute, Toolbelt::ARGBHexString(m_color) },
        { Toolbelt::TGShadowHorizontalOffsetAttribute, wholeNumber(m_xOffset) },
        { Toolbelt::TGShadowVerticalOffsetAttribute, wholeNumber(m_yOffset) },
        { Toolbelt::TGShadowBlurAttribute, wholeNumber(m_blurRadius) },
    };
}

void ShadowController::showValues()
{
    // Without the blockers setValue() would emit valueChanged, the setters would run, and a mere
    // refresh would reach the observer as an edit.
    const QSignalBlocker colorBlocker(m_colorButton);
    const QSignalBlocker blurBlocker(m_blurField);
    const QSignalBlocker xBlocker(m_xOffsetField);
    const QSignalBlocker yBlocker(m_yOffsetField);
    m_colorButton->setColor(m_color.isValid() ? m_color : QColor(Qt::black));
    m_blurField->setValue(m_blurRadius);
    m_xOffsetField->setValue(m_xOffset);
    m_yOffsetField->setValue(m_yOffset);
}

void ShadowController::notifyDelegateOfUpdatedShadowAttributes()
{
    Q_EMIT shadowChanged();
    if (m_shadowObserver)
        m_shadowObserver->shadowControllerDidUpdate(*this);
}

bool ShadowController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_shadowPanel.get()) {
        if (event->type() == QEvent::WindowActivate && m_focusObserver)
            m_focusObserver->shadowControllerPanelDidBecomeKey(*this);
        if (event->type() == QEvent::Close) {
            // Cleared first, so that a show() arriving before the deferred deletion makes a new
            // controller instead of reviving this one.
            if (sharedShadowController() == this)
                sharedShadowController() = nullptr;
            // The panel belongs to this controller and is still handling the event, so an
            // immediate delete would destroy it in mid-delivery.
            deleteLater();
        }
    }
    return QObject::eventFilter(watched, event);
}
