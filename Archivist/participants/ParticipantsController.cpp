/*
 * Puts the local and the online participants page into one stacked widget under a bar of buttons,
 * and switches between them. The local controller reports its selection by signal; that state is
 * stored here, and changes are passed on to the buttons and the main menus. Going online passes
 * through ContentController's login first and stays put if that fails, while going back asks the
 * local controller to download the online classes for the current account. The constructor builds
 * the widgets before awakeFromNib fills them, and the shared instance lives until
 * releaseSharedInstance.
 */
#include "Archivist/participants/ParticipantsController.h"

#include "Archivist/app/ContentController.h"
#include "Archivist/participants/LocalParticipantsController.h"
#include "Archivist/participants/OnlineParticipantsController.h"
#include "Archivist/participants/ParticipantIcons.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

ParticipantsController *g_sharedInstance = nullptr;

// The button shows where it leads, not where the user is: the online image belongs to the local
// page and the local image to the online page.
const QString kOnlineImage = QStringLiteral("online group32");
const QString kOnlineToolTip = QStringLiteral("Manage online classes");
const QString kLocalImage = QStringLiteral("local participants32");
const QString kLocalToolTip = QStringLiteral("View local class lists");

} // namespace

ParticipantsController *ParticipantsController::sharedInstance()
{
    // The pointer is set once the constructor has returned, so nothing the constructor runs may
    // call sharedInstance(): it would begin a second construction.
    if (!g_sharedInstance)
        g_sharedInstance = new ParticipantsController;
    return g_sharedInstance;
}

bool ParticipantsController::hasSharedInstance()
{
    return g_sharedInstance != nullptr;
}

void ParticipantsController::releaseSharedInstance()
{
    // The pointer stays set while the destructor runs; after that, a later sharedInstance() builds
    // a new controller.
    delete g_sharedInstance;
    g_sharedInstance = nullptr;
}

ParticipantsController::ParticipantsController()
    : m_localParticipants(std::make_unique<LocalParticipantsController>())
    , m_onlineParticipants(std::make_unique<OnlineParticipantsController>())
{
    // The local controller is already constructed here, so a signal sent from its own constructor
    // would not be heard.
    connect(m_localParticipants.get(), &LocalParticipantsController::participantListSelectionDidChange, this,
        [this](bool isSelected, bool canUse) {
            setParticipantListIsSelected(isSelected);
            setCanUseRosterHub(canUse);
        });

    m_participantsView = new QWidget;
    m_participantsView->setObjectName(QStringLiteral("participants"));
    auto *layout = new QVBoxLayout(m_participantsView);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(8, 4, 8, 4);
    // Adds the button to the bar at once, so the order of the calls is the order on screen; the
    // stretch before the third call pushes the switch button to the far end.
    auto makeButton = [this, bar](const QString &objectName, const QString &text) {
        auto *button = new QToolButton;
        button->setObjectName(objectName);
        button->setText(text);
        button->setAutoRaise(true);
        button->setIconSize(QSize(24, 24));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        bar->addWidget(button);
        return button;
    };
    m_participantWizardButton
        = makeButton(QStringLiteral("participantWizardButton"), QStringLiteral("Participant Wizard"));
    m_participantWizardButton->setIcon(ParticipantIcons::iconNamed(QStringLiteral("participants16")));
    m_participantWizardButton->setToolTip(QStringLiteral("Participant Wizard"));
    m_groupsButton = makeButton(QStringLiteral("groupsButton"), QStringLiteral("Groups"));
    m_groupsButton->setIcon(ParticipantIcons::iconNamed(QStringLiteral("local participants32")));
    m_groupsButton->setToolTip(QStringLiteral("Group Management"));
    bar->addStretch(1);
    m_switchButton = makeButton(QStringLiteral("participantsViewButton"), QString());
    m_switchButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    layout->addLayout(bar);

    m_participantsTabView = new QStackedWidget;
    m_participantsTabView->setObjectName(QStringLiteral("participantsTabView"));
    layout->addWidget(m_participantsTabView, 1);

    // The tag is how the local controller tells the buttons apart: 0 from Participant Wizard, 1
    // from Groups.
    connect(m_participantWizardButton, &QToolButton::clicked, this, [this] { performParticipantsAction(0); });
    connect(m_groupsButton, &QToolButton::clicked, this, [this] { performParticipantsAction(1); });
    connect(m_switchButton, &QToolButton::clicked, this, [this] { toggleLocalAndOnlineParticipantViews(); });
    // Both buttons follow the signal, so setCanUseRosterHub never touches them itself.
    connect(this, &ParticipantsController::canUseRosterHubChanged, m_participantWizardButton, &QWidget::setEnabled);
    connect(this, &ParticipantsController::canUseRosterHubChanged, m_groupsButton, &QWidget::setEnabled);

    // Has to come last, since it adds the pages to m_participantsTabView and dresses
    // m_switchButton.
    awakeFromNib();
}

ParticipantsController::~ParticipantsController()
{
    // The pages belong to their controllers; the main window's tab view may hold this page.
    if (m_participantsTabView) {
        // Each removal moves the next page to index 0, so taking the first one repeatedly empties
        // the stack.
        while (m_participantsTabView->count() > 0)
            m_participantsTabView->removeWidget(m_participantsTabView->widget(0));
    }
    delete m_participantsView;
    // Reset by hand while this object's fields still exist, as the local controller's signal
    // handler writes to them.
    m_onlineParticipants.reset();
    m_localParticipants.reset();
}

void ParticipantsController::awakeFromNib()
{
    setSwitchButtonLook(kOnlineImage, kOnlineToolTip);
    QWidget *local = m_localParticipants->localParticipantsTabViewItem();
    // selectedPageIdentifier reads this property back to tell the pages apart, so a page added
    // without one would count as not local.
    local->setProperty("identifier", LocalPageIdentifier);
    QWidget *online = m_onlineParticipants->onlineParticipantsTabViewItem();
    online->setProperty("identifier", OnlinePageIdentifier);
    m_participantsTabView->addWidget(local);
    m_participantsTabView->addWidget(online);
    m_participantsTabView->setCurrentWidget(local);
    // Localised tool tips arrive with the localiser; the tab speaks English.
}

void ParticipantsController::setSwitchButtonLook(const QString &imageName, const QString &toolTip)
{
    // Kept in fields as well as on the button, so the current look is stored even without a
    // button.
    m_participantsViewImage = imageName;
    m_participantsViewToolTip = toolTip;
    if (m_switchButton) {
        m_switchButton->setIcon(ParticipantIcons::iconNamed(imageName));
        m_switchButton->setToolTip(toolTip);
    }
}

void ParticipantsController::setParticipantListIsSelected(bool selected)
{
    // Repeated values stop here, which spares the listeners and the menu validation when the
    // selection moves from one list to another.
    if (m_participantListIsSelected == selected)
        return;
    m_participantListIsSelected = selected;
    Q_EMIT participantListIsSelectedChanged(selected);
    // The main window's Delete and Export act on the selected list.
    if (ContentController::hasSharedInstance())
        ContentController::sharedInstance()->validateMenus();
}

void ParticipantsController::setCanUseRosterHub(bool canUse)
{
    if (m_canUseRosterHub == canUse)
        return;
    m_canUseRosterHub = canUse;
    Q_EMIT canUseRosterHubChanged(canUse);
}

QString ParticipantsController::selectedPageIdentifier() const
{
    // With no stack or no current page the result is an empty string.
    const QWidget *page = m_participantsTabView ? m_participantsTabView->currentWidget() : nullptr;
    return page ? page->property("identifier").toString() : QString();
}

void ParticipantsController::performParticipantsAction(int tag)
{
    m_localParticipants->performParticipantsAction(tag);
}

void ParticipantsController::toggleLocalAndOnlineParticipantViews()
{
    // Anything but the local page leads back to it, without a login.
    if (selectedPageIdentifier() != LocalPageIdentifier) {
        switchToLocalParticipantsTabView();
        return;
    }
    ContentController *content = ContentController::sharedInstance();
    // Read before loginIfNeeded, because afterwards the user is logged in either way and a new
    // login could no longer be recognised.
    const bool wasLoggedIn = content->isLoggedIn();
    // Without a login the local page, its selection state and the button's look all stay as they
    // are.
    if (!content->loginIfNeeded())
        return;
    // A login made here is new to the class pages.
    if (!wasLoggedIn)
        m_onlineParticipants->updateClassManagementURLsWithCredentials(content->loginInfo()->formattedCredentials);
    // The page is shown at once; after a new login its addresses may still be on their way, and
    // the fetch callback reloads the view when it ends.
    m_participantsTabView->setCurrentWidget(m_onlineParticipants->onlineParticipantsTabViewItem());
    // No local list is in view any more, so the menu commands that act on one are validated again.
    setParticipantListIsSelected(false);
    setSwitchButtonLook(kLocalImage, kLocalToolTip);
}

void ParticipantsController::switchToLocalParticipantsTabView()
{
    m_participantsTabView->setCurrentWidget(m_localParticipants->localParticipantsTabViewItem());
    setSwitchButtonLook(kOnlineImage, kOnlineToolTip);
    // Checking hasSharedInstance first avoids creating the content controller just to switch
    // pages. Without it or without login info both IDs are passed as 0.
    const TGLoginInfo *login
        = ContentController::hasSharedInstance() ? ContentController::sharedInstance()->loginInfo() : nullptr;
    m_localParticipants->downloadOnlineClassesForAcountIDInDistrictWithID(
        login ? login->accountID : 0, login ? login->districtID : 0);
}
