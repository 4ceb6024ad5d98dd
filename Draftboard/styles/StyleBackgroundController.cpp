#include "Draftboard/styles/StyleBackgroundController.h"

#include <QVariant>
#include <QWidget>

StyleBackgroundController::StyleBackgroundController()
    : m_view(std::make_unique<QWidget>())
{
    m_view->setObjectName(tabIdentifier());
    m_view->setProperty("identifier", tabIdentifier());
}

StyleBackgroundController::~StyleBackgroundController() = default;

void StyleBackgroundController::setupControls(TGSlideLayersDataSource *look)
{
    Q_UNUSED(look);
}

void StyleBackgroundController::setToDefault() { }
