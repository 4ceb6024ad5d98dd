/*
 * Builds a small panel with one button for each choice and turns a click into a call of the action
 * with that button's tag. The superview owns the panel as its Qt parent, while this object watches
 * it through a QPointer that turns null if the view deletes it first. The other methods therefore
 * check the pointer and do nothing, or return null, once the panel is gone.
 */
#include "Slidework/objects/TGTemplateObjectControls.h"

#include "Toolbelt/TGUtilities.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVariant>

namespace {

const char *const kTagProperty = "tgTemplateChoiceTag";

} // namespace

TGTemplateObjectControls::TGTemplateObjectControls(QWidget *superview, const SelectionAction &selectionAction)
{
    auto *matrix = new QWidget(superview);
    matrix->setObjectName(QStringLiteral("templateControlsMatrix"));
    auto *layout = new QHBoxLayout(matrix);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    const struct
    {
        ControlChoice tag;
        QString title;
        QString toolTip;
    } choices[] = {
        { PictureControlChoice, QObject::tr("Picture"), QObject::tr("Insert a picture from the media library") },
        { EquationControlChoice, QObject::tr("Equation"), QObject::tr("Insert an equation") },
    };
    // The order of the array is the order of the buttons in the row.
    for (const auto &choice : choices) {
        auto *button = new QPushButton(choice.title, matrix);
        button->setToolTip(choice.toolTip);
        button->setProperty(kTagProperty, choice.tag);
        button->setFocusPolicy(Qt::NoFocus);
        const ControlChoice tag = choice.tag;
        // The action is captured by value, so it outlives the constructor's argument; with the
        // panel as context, the connection ends when the panel is deleted.
        QObject::connect(button, &QPushButton::clicked, matrix, [selectionAction, tag] {
            if (selectionAction)
                selectionAction(tag);
        });
        layout->addWidget(button);
    }
    matrix->adjustSize();
    matrix->setFixedSize(matrix->sizeHint());
    matrix->show();
    m_templateControlsMatrix = matrix;
}

TGTemplateObjectControls::~TGTemplateObjectControls()
{
    releaseTopLevelNibObjects();
}

void TGTemplateObjectControls::releaseTopLevelNibObjects()
{
    if (!m_templateControlsMatrix)
        return;
    // Later, not now: the placeholder may be released from inside one of its buttons' clicks.
    QWidget *matrix = m_templateControlsMatrix.data();
    // Cleared before the rest, so a second call, such as the destructor's after an explicit
    // release, returns at the check above.
    m_templateControlsMatrix = nullptr;
    for (QAbstractButton *button : matrix->findChildren<QAbstractButton *>())
        button->disconnect();
    matrix->hide();
    matrix->setParent(nullptr);
    matrix->deleteLater();
}

void TGTemplateObjectControls::setHidden(bool hidden)
{
    if (m_templateControlsMatrix)
        m_templateControlsMatrix->setHidden(hidden);
}

void TGTemplateObjectControls::centerInRect(const QRectF &rect)
{
    if (!m_templateControlsMatrix)
        return;
    const QPointF origin = TGUtilities::originOfRectCenteredInRect(QSizeF(m_templateControlsMatrix->size()), rect);
    // Widget positions are whole pixels, so the centred origin is rounded.
    m_templateControlsMatrix->move(origin.toPoint());
}

QAbstractButton *TGTemplateObjectControls::buttonWithTag(ControlChoice tag) const
{
    if (!m_templateControlsMatrix)
        return nullptr;
    for (QAbstractButton *button : m_templateControlsMatrix->findChildren<QAbstractButton *>()) {
        // A button without the property would read as 0, the picture tag.
        if (button->property(kTagProperty).toInt() == tag)
            return button;
    }
    return nullptr;
}
