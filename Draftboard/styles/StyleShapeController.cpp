#include "Draftboard/styles/StyleShapeController.h"

#include <QVariant>
#include <QWidget>

StyleShapeController::StyleShapeController()
    : m_view(std::make_unique<QWidget>())
{
    m_view->setObjectName(tabIdentifier());
    m_view->setProperty("identifier", tabIdentifier());
}

StyleShapeController::~StyleShapeController() = default;

void StyleShapeController::setupControls(TGSlideLayersDataSource *look)
{
    Q_UNUSED(look);
}

void StyleShapeController::setToDefault() { }
