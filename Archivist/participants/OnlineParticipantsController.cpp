#include "Archivist/participants/OnlineParticipantsController.h"
#include "Archivist/online/TGClientAPIDocument.h"
#include "Toolbelt/TGXMLElement.h"

#include <QLabel>
#include <QVBoxLayout>

OnlineParticipantsController::OnlineParticipantsController()
    : m_clientAPI(std::make_unique<TGClientAPIDocument>())
{
    m_participantsView = new QWidget;
    m_participantsView->setObjectName(QStringLiteral("onlineParticipants"));
    auto *layout = new QVBoxLayout(m_participantsView);
    auto *label = new QLabel(QStringLiteral("Managing online classes is not available in this version."));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: #777;"));
    layout->addWidget(label);
}

OnlineParticipantsController::~OnlineParticipantsController()
{
    delete m_participantsView;
}

void OnlineParticipantsController::updateClassManagementURLsWithCredentials(const QString &credentials)
{
    m_credentials = credentials;
    m_clientAPI->fetch(this, [this, credentials](std::unique_ptr<TGXMLElement> root) {
        if (root) {
            m_classManagementURLString
                = TGClientAPIDocument::pageAddress(*root, QStringLiteral("ClassManagementUi"), credentials);
            setCurrentURLWithString(m_classManagementURLString);
            m_addFileURLString = TGClientAPIDocument::pageAddress(*root, QStringLiteral("AddFile"), credentials);
            m_uploadClassURLString
                = TGClientAPIDocument::pageAddress(*root, QStringLiteral("UploadClassUi"), credentials);
        }
        reloadWebService();
    });
}
