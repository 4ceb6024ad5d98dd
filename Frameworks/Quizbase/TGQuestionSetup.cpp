/*
 * Builds the set-up form and keeps its fields, the cached points and time limit, and the shown
 * question in step. Values set through the property setters go to the cache and the field with
 * signals blocked, so they don't come back as edits. A user's edit runs through fieldEdited, which
 * passes both values on while write-back is on. Choosing a type only calls the virtual
 * questionTypeItemChosen.
 */
#include "Quizbase/TGQuestionSetup.h"

#include "Quizbase/TGAnswerController.h"
#include "Quizbase/TGQuestion.h"
#include "Quizbase/TGQuestionTypeController.h"
#include "Widgetry/TGMenuItemExtensions.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

TGQuestionSetup::TGQuestionSetup(QWidget *parent)
    : QWidget(parent)
    , m_questionTypeMenu(TGQuestionTypeController::sharedInstance().newQuestionTypeMenuInstance())
{
    setObjectName(QStringLiteral("questionSetup"));
    auto *layout = new QHBoxLayout(this);
    auto *fields = new QFormLayout;
    m_questionTypePopUp = new QPushButton(this);
    // The button only borrows the menu; m_questionTypeMenu owns it.
    m_questionTypePopUp->setMenu(m_questionTypeMenu.get());
    fields->addRow(QStringLiteral("Type:"), m_questionTypePopUp);
    m_pointsField = new QSpinBox(this);
    m_pointsField->setRange(0, 1000);
    fields->addRow(QStringLiteral("Points:"), m_pointsField);
    m_timeLimitField = new QSpinBox(this);
    m_timeLimitField->setRange(0, 3600);
    m_timeLimitField->setSuffix(QStringLiteral(" s"));
    fields->addRow(QStringLiteral("Time limit:"), m_timeLimitField);
    layout->addLayout(fields);
    m_answerBox = new QGroupBox(QStringLiteral("Answer"), this);
    new QVBoxLayout(m_answerBox);
    layout->addWidget(m_answerBox, 1);

    for (QAction *item : m_questionTypeMenu->actions()) {
        item->setCheckable(true);
        // The signal comes from a click or trigger(), not from setChecked(), so marking the
        // current type doesn't choose it again.
        connect(item, &QAction::triggered, this,
            [this, item] { questionTypeItemChosen(m_questionTypeMenu.get(), Widgetry::tag(item)); });
    }
    connect(m_pointsField, &QSpinBox::valueChanged, this, &TGQuestionSetup::fieldEdited);
    connect(m_timeLimitField, &QSpinBox::valueChanged, this, &TGQuestionSetup::fieldEdited);
    setQuestionTypeIsAnswerable(false);
}

TGQuestionSetup::~TGQuestionSetup() = default;

void TGQuestionSetup::setQuestionTypeIsAnswerable(bool answerable)
{
    m_questionTypeIsAnswerable = answerable;
    m_pointsField->setEnabled(answerable);
    m_answerBox->setEnabled(answerable);
}

void TGQuestionSetup::setPointsValue(int points)
{
    m_points = points;
    const QSignalBlocker blocker(m_pointsField);
    m_pointsField->setValue(points);
}

void TGQuestionSetup::setTimeLimitValue(uint timeLimit)
{
    m_timeLimit = timeLimit;
    const QSignalBlocker blocker(m_timeLimitField);
    m_timeLimitField->setValue(static_cast<int>(timeLimit));
}

void TGQuestionSetup::performActionForItemWithTag(int questionType)
{
    for (QAction *item : m_questionTypeMenu->actions()) {
        if (Widgetry::tag(item) == questionType) {
            // Triggering also toggles the item's check mark, and there is no action group to clear
            // the others; setOnStateOnlyForMenuItemRepresentingQuestionTypeForMenu does that. A
            // tag without an item does nothing.
            item->trigger();
            return;
        }
    }
}

void TGQuestionSetup::setOnStateOnlyForMenuItemRepresentingQuestionTypeForMenu(int questionType, QMenu *menu)
{
    if (!menu)
        return;
    for (QAction *item : menu->actions()) {
        if (item->menu())
            setOnStateOnlyForMenuItemRepresentingQuestionTypeForMenu(questionType, item->menu());
        else if (item->isCheckable())
            item->setChecked(Widgetry::tag(item) == questionType);
    }
}

void TGQuestionSetup::setQuestion(TGQuestion *question)
{
    // The question is borrowed and must outlive its stay here. The fields are not refreshed by
    // this.
    m_question = question;
}

void TGQuestionSetup::setPointsAndTimeLimit(int points, quint32 timeLimit)
{
    // Without a question an edit changes only the cached values.
    if (!m_question)
        return;
    m_question->setPoints(points);
    m_question->setTimeLimit(timeLimit);
}

void TGQuestionSetup::setAnswerController(std::unique_ptr<TGAnswerController> answerController)
{
    // Replacing a controller destroys the old one and its answer box, which thereby leaves the
    // layout.
    m_answerController = std::move(answerController);
    // The layout makes the group box the parent, yet the controller still owns its box. Members
    // are destroyed before QWidget deletes its children, so the box is deleted once.
    if (m_answerController)
        m_answerBox->layout()->addWidget(m_answerController->answerBox());
}

void TGQuestionSetup::fieldEdited()
{
    // Both fields are read whichever one changed, because setPointsAndTimeLimit takes the two
    // together.
    m_points = m_pointsField->value();
    m_timeLimit = static_cast<uint>(m_timeLimitField->value());
    if (m_writesBackFieldEdits)
        setPointsAndTimeLimit(m_points, m_timeLimit);
}
