#pragma once

#include "Platform/TGNotificationCenter.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QScrollArea>

class QLineEdit;

class QToolButton;
class QWidget;

// The question and slide navigator of the navigation panel: previous and next question, the
// question's number, and a row of icons, one per slide of the focused question.
class SlideNavigationControls : public QObject
{
    Q_OBJECT

public:
    SlideNavigationControls();
    ~SlideNavigationControls() override;

    // Kept by this object while no panel shows them.
    QWidget *questionNavigationBox() const { return m_questionNavigationBox; }
    QScrollArea *slideScrollView() const { return m_slideScrollView; }
    QToolButton *nextQuestionButton() const { return m_nextQuestionButton; }
    QToolButton *previousQuestionButton() const { return m_previousQuestionButton; }
    QLineEdit *questionNumberField() const { return m_questionNumberField; }
    // The slide icons in slide order; each one's tag is its slide index.
    QList<QToolButton *> slideCells() const;
    // Takes both boxes back out of whatever panel held them.
    void takeBackBoxes();

    void updateNavigationControls();
    void updateSlideViewer();
    void nextQuestion();
    void previousQuestion();
    void selectSlide(QObject *sender);

private:
    void observe(const QString &name, void (SlideNavigationControls::*handler)(const TGNotification &));
    void questionWasSetToFocus(const TGNotification &notification);
    void slideElementSetToFocus(const TGNotification &notification);

    QPointer<QWidget> m_questionNavigationBox;
    QPointer<QScrollArea> m_slideScrollView;
    QToolButton *m_nextQuestionButton = nullptr;
    QToolButton *m_previousQuestionButton = nullptr;
    QLineEdit *m_questionNumberField = nullptr;
    QWidget *m_slideMatrix = nullptr;
    QList<TGNotificationCenter::Token> m_observerTokens;
};
