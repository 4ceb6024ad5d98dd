#include "Draftboard/styles/StyleController.h"

#include "Draftboard/StandInJournal.h"
#include "Draftboard/styles/StyleLayoutController.h"

namespace {

std::unique_ptr<StyleController> &sharedController()
{
    static std::unique_ptr<StyleController> controller;
    return controller;
}

} // namespace

StyleController &StyleController::sharedInstance()
{
    if (!sharedController())
        sharedController() = std::make_unique<StyleController>();
    return *sharedController();
}

bool StyleController::hasSharedInstance()
{
    return sharedController() != nullptr;
}

void StyleController::releaseSharedInstance()
{
    if (!sharedController())
        return;
    StandInJournal::record(QStringLiteral("StyleController::releaseSharedInstance"));
    sharedController().reset();
}

StyleController::StyleController()
    : m_filesController(std::make_unique<StyleFilesController>())
{
}

StyleController::~StyleController() = default;

StyleLayoutController &StyleController::layoutController()
{
    if (!m_layoutController)
        m_layoutController = std::make_unique<StyleLayoutController>();
    return *m_layoutController;
}

void StyleFilesController::importStylesAtPaths(const QStringList &paths)
{
    StandInJournal::record(QStringLiteral("StyleFilesController::importStylesAtPaths ") + paths.join(QLatin1Char('|')));
}
