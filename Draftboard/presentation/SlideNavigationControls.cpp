/*
 * Builds two boxes, one with the previous and next arrows around the question number and one with
 * a scrolling row of slide icons, and keeps both in step with the question in focus. Clicks go out
 * to the running presentation if there is one, otherwise to the question manager. Changes come
 * back as notifications, which refresh the arrows and number, rebuild the icons or only move the
 * check mark. Nothing about the current question is stored here; each refresh reads it again from
 * the shared managers.
 */
#include "Draftboard/presentation/SlideNavigationControls.h"

#include "Draftboard/document/LocalQuestion.h"
#include "Draftboard/document/QuestionManager.h"
#include "Draftboard/presentation/PresentationHost.h"
#include "Draftboard/presentation/PresentationImages.h"
#include "Draftboard/presentation/PresentationManager.h"
#include "Draftboard/presentation/RemoteSessionController.h"
#include "Draftboard/presentation/SlideNavigationController.h"
#include "Toolbelt/TGXMLElement.h"
#include "Widgetry/TGMenuItemExtensions.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>

namespace {

constexpr int kCellSize = 22;

QString imageNameForSlideType(qint32 slideType)
{
    switch (slideType) {
    case 2:
        return QStringLiteral("answer16");
    case 1:
        return QStringLiteral("question16");
    // Every type other than 1 and 2 ends up here, so a cell always has an image name.
    default:
        return QStringLiteral("info16");
    }
}

QToolButton *newArrowButton(QWidget *parent, Qt::ArrowType arrow, const QString &toolTip)
{
    auto *button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setToolTip(toolTip);
    button->setAutoRaise(true);
    return button;
}

} // namespace

// Both boxes start without a parent, since a panel adopts them later. Until then they belong to
// this object, and the destructor counts on that.
SlideNavigationControls::SlideNavigationControls()
{
    m_questionNavigationBox = new QWidget;
    m_questionNavigationBox->setObjectName(QStringLiteral("questionNavigationBox"));
    auto *row = new QHBoxLayout(m_questionNavigationBox);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    m_previousQuestionButton
        = newArrowButton(m_questionNavigationBox, Qt::LeftArrow, QStringLiteral("Previous question"));
    m_questionNumberField = new QLineEdit(m_questionNavigationBox);
    m_questionNumberField->setReadOnly(true);
    m_questionNumberField->setAlignment(Qt::AlignCenter);
    m_questionNumberField->setFixedWidth(40);
    m_questionNumberField->setFocusPolicy(Qt::NoFocus);
    m_nextQuestionButton = newArrowButton(m_questionNavigationBox, Qt::RightArrow, QStringLiteral("Next question"));
    row->addWidget(m_previousQuestionButton);
    row->addWidget(m_questionNumberField);
    row->addWidget(m_nextQuestionButton);
    connect(m_previousQuestionButton, &QToolButton::clicked, this, [this] { previousQuestion(); });
    connect(m_nextQuestionButton, &QToolButton::clicked, this, [this] { nextQuestion(); });

    m_slideScrollView = new QScrollArea;
    m_slideScrollView->setObjectName(QStringLiteral("slideScrollView"));
    m_slideScrollView->setFrameShape(QFrame::NoFrame);
    m_slideScrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_slideMatrix = new QWidget;
    auto *cells = new QHBoxLayout(m_slideMatrix);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setSpacing(1);
    // The scroll view takes ownership of the matrix. As it is not allowed to resize the matrix,
    // updateSlideViewer has to adjust the size after each rebuild.
    m_slideScrollView->setWidget(m_slideMatrix);
    m_slideScrollView->setWidgetResizable(false);

    // A null handler selects the default refresh in observe, for changes where the notification's
    // contents are not needed.
    observe(TGQuestionWasSetToFocusNotification, &SlideNavigationControls::questionWasSetToFocus);
    observe(TGQuestionsWereRemovedNotification, nullptr);
    observe(TGSlideElementsWereCreatedNotification, nullptr);
    observe(TGSlideElementsWereRemovedNotification, nullptr);
    observe(TGSlideElementsWereMovedNotification, nullptr);
    observe(TGSlideElementSetToFocusNotification, &SlideNavigationControls::slideElementSetToFocus);
}

SlideNavigationControls::~SlideNavigationControls()
{
    // The observers capture this object, so they have to go before the boxes they would update.
    for (const auto token : m_observerTokens)
        TGNotificationCenter::defaultCenter().removeObserver(token);
    // Boxes held by no panel are this object's.
    if (m_questionNavigationBox && !m_questionNavigationBox->parent())
        delete m_questionNavigationBox.data();
    if (m_slideScrollView && !m_slideScrollView->parent())
        delete m_slideScrollView.data();
}

void SlideNavigationControls::observe(
    const QString &name, void (SlideNavigationControls::*handler)(const TGNotification &))
{
    m_observerTokens << TGNotificationCenter::defaultCenter().addObserver(
        name, nullptr, [this, name, handler](const TGNotification &notification) {
            // Without a handler, removed questions refresh everything, because the number and the
            // arrows may change too. The slide element notifications only need the icons rebuilt.
            if (handler)
                (this->*handler)(notification);
            else if (name == TGQuestionsWereRemovedNotification)
                updateNavigationControls();
            else
                updateSlideViewer();
        });
}

// Call this before a panel holding the boxes is destroyed, as Qt deletes children with their
// parent. Taking the parent away also hides a box, so it must be shown again in its next place.
void SlideNavigationControls::takeBackBoxes()
{
    if (m_questionNavigationBox)
        m_questionNavigationBox->setParent(nullptr);
    if (m_slideScrollView)
        m_slideScrollView->setParent(nullptr);
}

QList<QToolButton *> SlideNavigationControls::slideCells() const
{
    // The result is a separate list, so updateSlideViewer can delete the cells while walking
    // through it.
    return m_slideMatrix->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly);
}

void SlideNavigationControls::updateNavigationControls()
{
    QuestionManager &manager = QuestionManager::sharedInstance();
    const int index = manager.indexOfQuestionInFocus();
    if (manager.questionInFocus()) {
        // The index counts from 0 and the field from 1. With five questions, index 2 shows 3 and
        // enables both arrows; index 4 shows 5 and disables the next arrow, since 4 < 4 is false.
        m_questionNumberField->setText(QString::number(index + 1));
        RemoteSessionController &remoteSession = RemoteSessionController::sharedInstance();
        if (remoteSession.isInPresentation()) {
            // The presentation decides what happens past the end.
            m_previousQuestionButton->setEnabled(!remoteSession.remoteServiceClient().isFirstQuestion());
            m_nextQuestionButton->setEnabled(true);
        } else {
            m_previousQuestionButton->setEnabled(index > 0);
            m_nextQuestionButton->setEnabled(index < manager.numberOfQuestions() - 1);
        }
    } else {
        m_questionNumberField->setText(QString());
        m_previousQuestionButton->setEnabled(false);
        m_nextQuestionButton->setEnabled(false);
    }
    updateSlideViewer();
}

void SlideNavigationControls::updateSlideViewer()
{
    // Deleted at once, not later: a cell still waiting for deletion would be found by slideCells
    // and keep its place in the layout.
    for (QToolButton *cell : slideCells())
        delete cell;
    const LocalQuestion *question = QuestionManager::sharedInstance().questionInFocus();
    if (question) {
        const QList<qint32> types = question->slideElementTypes();
        for (int index = 0; index < types.size(); ++index) {
            auto *cell = new QToolButton(m_slideMatrix);
            cell->setIcon(PresentationImages::imageNamed(imageNameForSlideType(types.at(index))));
            // 22 - 4 gives an 18 pixel icon, which leaves 2 pixels on each side of the cell.
            cell->setIconSize(QSize(kCellSize - 4, kCellSize - 4));
            cell->setFixedSize(kCellSize, kCellSize);
            cell->setCheckable(true);
            cell->setAutoRaise(true);
            cell->setChecked(index == question->indexOfSlideElementInFocus());
            // The tag is the element's index. selectSlide reads it back to set the focus, and
            // slideElementSetToFocus compares it with the focused index.
            Widgetry::setTag(cell, index);
            m_slideMatrix->layout()->addWidget(cell);
            // A layout leaves hidden widgets out of its size, so the cell must be shown before
            // adjustSize below.
            cell->show();
            connect(cell, &QToolButton::clicked, this, [this, cell] { selectSlide(cell); });
        }
    }
    m_slideMatrix->adjustSize();
}

void SlideNavigationControls::nextQuestion()
{
    QuestionManager &manager = QuestionManager::sharedInstance();
    PresentationHost &host = PresentationHost::shared();
    // In glass mode the list grows as the teacher goes on.
    if (host.isInGlassMode() && manager.questionInFocus() && manager.isLastQuestionInFocus())
        host.addNewQuestionOfType(manager.questionTypeOfQuestionInFocus());
    // While a presentation runs, it makes the move itself and the manager's focus is not set from
    // here.
    if (PresentationManager *presentation = RemoteSessionController::sharedInstance().presentation())
        presentation->presentNextQuestion();
    else
        manager.setFocusToNextQuestion();
}

void SlideNavigationControls::previousQuestion()
{
    if (PresentationManager *presentation = RemoteSessionController::sharedInstance().presentation())
        presentation->presentPreviousQuestion();
    else
        QuestionManager::sharedInstance().setFocusToPreviousQuestion();
}

void SlideNavigationControls::selectSlide(QObject *sender)
{
    if (LocalQuestion *question = QuestionManager::sharedInstance().questionInFocus())
        question->setFocusToSlideElementAtIndex(Widgetry::tag(sender));
}

void SlideNavigationControls::questionWasSetToFocus(const TGNotification &notification)
{
    LocalQuestion *question = notification.userInfo.value(TGQuestionKey).value<LocalQuestion *>();
    // Outside full screen the notification is ignored, so neither the set-up box nor the arrows
    // are refreshed by it.
    if (!question || !PresentationHost::shared().isFullScreen())
        return;
    SlideNavigationController::sharedInstance().applyQuestionSetupToControlBoxForQuestion(question);
    updateNavigationControls();
}

// Only the check marks change and the cells stay alive, so a cell whose click leads here is not
// deleted during its own signal.
void SlideNavigationControls::slideElementSetToFocus(const TGNotification &notification)
{
    if (!notification.userInfo.value(TGSlideElementKey).value<TGXMLElement *>())
        return;
    const LocalQuestion *question = QuestionManager::sharedInstance().questionInFocus();
    // Tags start at 0, so -1 matches no cell and leaves them all unchecked.
    const int focused = question ? question->indexOfSlideElementInFocus() : -1;
    for (QToolButton *cell : slideCells())
        cell->setChecked(Widgetry::tag(cell) == focused);
}
