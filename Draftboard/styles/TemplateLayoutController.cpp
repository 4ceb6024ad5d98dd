#include "Draftboard/styles/TemplateLayoutController.h"

#include "Draftboard/StandInJournal.h"

TemplateLayoutController *TemplateLayoutController::sharedInstance()
{
    static TemplateLayoutController controller;
    return &controller;
}

void TemplateLayoutController::importTemplatesAtPaths(const QStringList &paths)
{
    StandInJournal::record(
        QStringLiteral("TemplateLayoutController::importTemplatesAtPaths ") + paths.join(QLatin1Char('|')));
}
