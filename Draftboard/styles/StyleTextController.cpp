#include "Draftboard/styles/StyleTextController.h"

#include <QVariant>
#include <QWidget>

StyleTextController::StyleTextController()
    : m_view(std::make_unique<QWidget>())
{
    m_view->setObjectName(tabIdentifier());
    m_view->setProperty("identifier", tabIdentifier());
}

StyleTextController::~StyleTextController() = default;

void StyleTextController::setupControls(TGSlideLayersDataSource *look)
{
    Q_UNUSED(look);
}

void StyleTextController::setToDefault() { }
