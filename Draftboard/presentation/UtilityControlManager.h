#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include "Widgetry/TGPopUpButton.h"

#include <memory>
#include <vector>

class QAction;
class QMenu;

// The utility pop-up (image "sprocket") of one floating panel: session and window commands.
class UtilityControl
{
public:
    // The commands, by the tag of their item.
    enum Tag : int {
        PresentTag = 0,
        ExitFullScreenTag = 1,
        NothingTag = 5,
        NavigationPanelTag = 6,
        QuitTag = 7,
        MovieListTag = 8,
        ResponseGridTag = 9,
    };

    UtilityControl();
    ~UtilityControl();
    UtilityControl(const UtilityControl &) = delete;
    UtilityControl &operator=(const UtilityControl &) = delete;

    // Owned by this control until a panel takes it into its layout.
    TGPopUpButton *utilityPopUp() const { return m_utilityPopUp; }
    QMenu *menu() const;
    QAction *movieControllerMenuItem() const { return m_movieControllerMenuItem; }
    QAction *viewNavigationControllerMenuItem() const { return m_viewNavigationControllerMenuItem; }
    void setMovieControllerMenuState(bool on);
    void setViewNavigationControllerMenuState(bool on);
    void releaseTopLevelNibObjects();

private:
    // Owned while no panel holds it.
    QPointer<TGPopUpButton> m_utilityPopUp;
    QAction *m_movieControllerMenuItem = nullptr;
    QAction *m_viewNavigationControllerMenuItem = nullptr;
};

// Makes every panel's utility pop-up and carries out the commands chosen in any of them.
class UtilityControlManager : public QObject
{
    Q_OBJECT

public:
    static UtilityControlManager &sharedInstance();
    static bool hasSharedInstance();
    static void releaseSharedInstance();
    ~UtilityControlManager() override;

    // A new control, kept in the list until it is given back.
    UtilityControl *utilityControlInstance();
    void releaseUtilityControl(UtilityControl *control);
    void releaseAllUtilityControls();
    QList<UtilityControl *> utilityControls() const;

    // An item of a utility menu was chosen: its tag's command, then its state flips where the
    // command says so.
    void menuItemWasSelected(QMenu *menu, QAction *item);
    void updateMenuStates();
    void updateViewNavigationControlMenuStates(bool on);

private:
    UtilityControlManager() = default;
    // Whether the item's check mark flips after its command.
    static bool commandFlipsState(int tag);
    void toggleNavigationPanel();

    std::vector<std::unique_ptr<UtilityControl>> m_utilityControls;
};
