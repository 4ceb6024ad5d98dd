#pragma once

#include "Draftboard/presentation/NavigationPanelGeometry.h"
#include "Platform/TGNotificationCenter.h"
#include "Widgetry/TGKeyPanel.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class LocalQuestion;
class QEvent;
class QFrame;
class QToolButton;
class QWidget;
class SlideNavigationControls;

class TGPopUpButton;
class UtilityControl;

// The floating panel of full screen and glass mode: previous and next question, the question
// number and slide icons, adding a question, new and duplicate slide, undo and redo, the present
// / pose button, the four tool pop-ups, the canvas and utility pop-ups, and a box under the
// controls. It has a minimum and a maximum layout and stays clear of the menu bar.
class SlideNavigationController : public QObject
{
    Q_OBJECT

public:
    enum class Controls { Minimum, Maximum };
    // Kept for the callers; the panel's place follows the menu-bar rules either way.
    enum class MenuBarOffset { None, BelowMenuBar };
    // The tags of the undo and redo buttons.
    static constexpr int UndoTag = 100;
    static constexpr int RedoTag = 101;

    static SlideNavigationController &sharedInstance();
    static bool hasSharedInstance();
    static void releaseSharedInstance();
    ~SlideNavigationController() override;

    // The panel.
    void showWithMaximumControlsOffsetForMenuBar(Controls controls, MenuBarOffset offset);
    void showNavigationPanel();
    void toggleNavigationControls();
    void close();
    bool isVisible() const;
    TGKeyPanel *navigationPanel() const { return m_navigationPanel; }
    NavigationPanelGeometry::Layout navigationPanelState() const { return m_navigationPanelState; }
    void adjustNavigationPanelForMenuBar();
    void adjustNavigationPanelForMenuBarVisible();

    // The box under the maximum layout.
    QFrame *additionalControlsBox() const { return m_additionalControlsBox.get(); }
    void applyQuestionSetupToControlBoxForQuestion(LocalQuestion *question);
    void applyTextControlsToControlBox(bool show);
    LocalQuestion *questionSetupQuestion() const { return m_questionSetupQuestion; }
    bool showsTextControls() const { return m_showsTextControls; }

    // The presentation.
    void present();
    void updateControlsForPresentation();
    void updateControlsForPresentationAndShowNavigationPanel(bool show);
    void updatePoseButtonEnabledState();
    // A null key and an ID of 0 only take the old items away.
    void updateTVRSessionKey(const QString &key, qulonglong hostSessionID);
    void showPublicResponseGraph();

    // Editing.
    void newQuestion(QObject *sender);
    void newQuestionOfType(int questionType);
    void newSlide();
    void duplicateSlide();
    void updateGlassMode();
    void editingToolAction(QObject *sender);
    void performUndoOrRedo(QObject *sender);
    void exitFullScreen();

    // Parts, for the window and the tests.
    SlideNavigationControls *navigationControls() const { return m_navigationControls.get(); }
    UtilityControl *utilityControl() const { return m_utilityControl; }
    QToolButton *minPresentButton() const { return m_minPresentButton; }
    QToolButton *maxPresentButton() const { return m_maxPresentButton; }
    TGPopUpButton *addQuestionPopUp() const { return m_addQuestionPopUp; }
    TGPopUpButton *canvasPopUp() const { return m_canvasPopUp; }
    QList<TGPopUpButton *> toolPopUps() const;
    QWidget *minNavigationControlsView() const { return m_minNavigationControlsView; }
    QWidget *maxNavigationControlsView() const { return m_maxNavigationControlsView; }

    bool slideIsInFocus() const { return m_slideIsInFocus; }
    void setSlideIsInFocus(bool inFocus) { m_slideIsInFocus = inFocus; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SlideNavigationController();
    void awakeFromNib();
    void observe(const QString &name, void (SlideNavigationController::*handler)(const TGNotification &));
    void questionPropertiesDidChange(const TGNotification &notification);
    void updateToolPopUpMenu(const TGNotification &notification, TGPopUpButton *popUp);
    void mouseEntered();
    void mouseExited();
    // The boxes that move between the layouts, taken out of a panel that is going.
    void takeBackSharedBoxes();
    void placeSharedBoxes(QWidget *questionBox, QWidget *slideBox, QWidget *utilityBox);
    static qreal screenHeight();

    QPointer<QWidget> m_minNavigationControlsView;
    QPointer<QWidget> m_maxNavigationControlsView;
    QWidget *m_newQuestionBox = nullptr;
    QWidget *m_minQuestionNavigationBox = nullptr;
    QWidget *m_maxQuestionNavigationBox = nullptr;
    QWidget *m_minSlideNavigationBox = nullptr;
    QWidget *m_maxSlideNavigationBox = nullptr;
    QWidget *m_minUtilityBox = nullptr;
    QWidget *m_maxUtilityBox = nullptr;
    QWidget *m_canvasControlBox = nullptr;
    QToolButton *m_minPresentButton = nullptr;
    QToolButton *m_maxPresentButton = nullptr;
    QPointer<TGKeyPanel> m_navigationPanel;
    std::unique_ptr<QFrame> m_additionalControlsBox;
    TGPopUpButton *m_textStylesPopUp = nullptr;
    TGPopUpButton *m_pensPopUp = nullptr;
    TGPopUpButton *m_linesPopUp = nullptr;
    TGPopUpButton *m_shapesAndSymbolsPopUp = nullptr;
    TGPopUpButton *m_addQuestionPopUp = nullptr;
    TGPopUpButton *m_canvasPopUp = nullptr;
    // The question whose set-up the box shows, none when it shows none.
    LocalQuestion *m_questionSetupQuestion = nullptr;
    bool m_showsTextControls = false;
    UtilityControl *m_utilityControl = nullptr;
    std::unique_ptr<SlideNavigationControls> m_navigationControls;
    NavigationPanelGeometry::Layout m_navigationPanelState = NavigationPanelGeometry::Layout::Minimum;
    bool m_cursorPushed = false;
    bool m_slideIsInFocus = true;
    QList<TGNotificationCenter::Token> m_observerTokens;
};
