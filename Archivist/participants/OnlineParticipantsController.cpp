#include "Archivist/participants/OnlineParticipantsController.h"

#include <QLabel>
#include <QVBoxLayout>

OnlineParticipantsController::OnlineParticipantsController()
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
