#pragma once

#include <QStringList>

// The template browser's controller. The template library is not built yet: requests are
// recorded in the stand-in journal.
class TemplateLayoutController
{
public:
    // The one controller (its interface is built in code, so there always is one).
    static TemplateLayoutController *sharedInstance();

    // Imports the template packages among the paths, then refreshes the template list.
    void importTemplatesAtPaths(const QStringList &paths);
};
