#pragma once

#include <QObject>
#include <QPointer>
#include <QStackedWidget>
#include <QString>
#include <QToolButton>
#include <QWidget>

#include <memory>

class LocalParticipantsController;
class OnlineParticipantsController;

// The participants tab of the main window: an inner page view with the local class lists
// ("local") and the online classes ("online"), one button switching between them, and the
// buttons that ask RosterHub for its participant wizard and group manager. One instance.
class ParticipantsController : public QObject
{
    Q_OBJECT

public:
    static inline const QString LocalPageIdentifier = QStringLiteral("local");
    static inline const QString OnlinePageIdentifier = QStringLiteral("online");

    static ParticipantsController *sharedInstance();
    static bool hasSharedInstance();
    static void releaseSharedInstance();

    // The tab's page (identifier "participants").
    QWidget *participantsTabViewItem() const { return m_participantsView; }
    LocalParticipantsController *localParticipants() const { return m_localParticipants.get(); }
    OnlineParticipantsController *onlineParticipants() const { return m_onlineParticipants.get(); }
    QToolButton *switchButton() const { return m_switchButton; }
    QToolButton *participantWizardButton() const { return m_participantWizardButton; }
    QToolButton *groupsButton() const { return m_groupsButton; }

    QString participantsViewImage() const { return m_participantsViewImage; }
    QString participantsViewToolTip() const { return m_participantsViewToolTip; }
    bool participantListIsSelected() const { return m_participantListIsSelected; }
    void setParticipantListIsSelected(bool selected);
    bool canUseRosterHub() const { return m_canUseRosterHub; }
    void setCanUseRosterHub(bool canUse);
    // The identifier of the page showing.
    QString selectedPageIdentifier() const;

    // The wizard button sends 0, the group button 1.
    void performParticipantsAction(int tag);
    void toggleLocalAndOnlineParticipantViews();
    void switchToLocalParticipantsTabView();

Q_SIGNALS:
    void participantListIsSelectedChanged(bool selected);
    void canUseRosterHubChanged(bool canUse);

private:
    ParticipantsController();
    ~ParticipantsController() override;

    void awakeFromNib();
    void setSwitchButtonLook(const QString &imageName, const QString &toolTip);

    QPointer<QWidget> m_participantsView;
    QPointer<QStackedWidget> m_participantsTabView;
    QPointer<QToolButton> m_participantWizardButton;
    QPointer<QToolButton> m_groupsButton;
    QPointer<QToolButton> m_switchButton;
    std::unique_ptr<LocalParticipantsController> m_localParticipants;
    std::unique_ptr<OnlineParticipantsController> m_onlineParticipants;
    QString m_participantsViewImage;
    QString m_participantsViewToolTip;
    bool m_participantListIsSelected = false;
    bool m_canUseRosterHub = true;
};
