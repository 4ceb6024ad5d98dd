#pragma once

#include <QString>

// Where standards files live: the "Standards" folder of the support folder.
class StandardsController
{
public:
    static QString standardsDirectory();
    // The path of a standards file, named as questions name it; null when the name is not a bare
    // file name (names come from documents). The file need not exist.
    static QString pathForStandardFileName(const QString &fileName);
};
