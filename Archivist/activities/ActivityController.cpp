#include "Archivist/activities/ActivityController.h"

#include "Archivist/library/ActivityManager.h"
#include "Quizbase/TGActivityNode.h"

#include <QLabel>
#include <QSplitter>
#include <QTextBrowser>
#include <QVBoxLayout>

ActivityController::ActivityController()
{
    m_focusObserver = TGNotificationCenter::defaultCenter().addObserver(
        TGActivityNodeSetToFocusNotification, nullptr, [this](const TGNotification &notification) {
            updateInformationForActivity(
                static_cast<const TGActivityNode *>(notification.userInfo.value(TGActivityNodeKey).value<void *>()));
        });
}

ActivityController::~ActivityController()
{
    TGNotificationCenter::defaultCenter().removeObserver(m_focusObserver);
    delete m_page;
}

QWidget *ActivityController::activitiesTabViewItem()
{
    if (m_page)
        return m_page;
    auto *splitter = new QSplitter(Qt::Horizontal);
    splitter->setObjectName(QStringLiteral("activitiesTab"));
    splitter->setChildrenCollapsible(false);

    auto *library = new QWidget;
    auto *libraryLayout = new QVBoxLayout(library);
    libraryLayout->setContentsMargins(0, 0, 0, 0);
    libraryLayout->setSpacing(0);
    auto *header = new QLabel(QStringLiteral("Library"));
    header->setObjectName(QStringLiteral("libraryHeader"));
    header->setContentsMargins(8, 6, 8, 6);
    QFont font = header->font();
    font.setBold(true);
    header->setFont(font);
    libraryLayout->addWidget(header);
    splitter->addWidget(library);

    m_informationView = new QTextBrowser;
    m_informationView->setObjectName(QStringLiteral("activityInformation"));
    m_informationView->setOpenLinks(false);
    m_informationView->setFrameShape(QFrame::NoFrame);
    splitter->addWidget(m_informationView);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({ 320, 480 });
    m_page = splitter;

    ActivityManager::sharedInstance().attachActivitySplitViewToView(library);
    updateInformationForActivity(ActivityManager::sharedInstance().selectedNode());
    return m_page;
}

void ActivityController::updateInformationForActivity(const TGActivityNode *node)
{
    if (!m_informationView)
        return;
    if (!node) {
        m_informationView->setHtml(QStringLiteral(
            "<html><body><p style=\"color:#777\">Select an activity, answer key, document or folder to see "
            "what it holds.</p></body></html>"));
        return;
    }
    m_informationView->setHtml(node->activityInfoHTML());
}
