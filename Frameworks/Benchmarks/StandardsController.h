#pragma once

#include <QString>

class TGXMLElement;

// Where standards files live: the "Standards" folder of the support folder.
class StandardsController
{
public:
    static QString standardsDirectory();
    // The path of a standards file, named as questions name it; null when the name is not a bare
    // file name (names come from documents). The file need not exist.
    static QString pathForStandardFileName(const QString &fileName);
    // Adds what the source Standards element holds to the target: each StandardsFile joins the
    // target's file of the same Name (a new one when there is none), each Standard once per file.
    static void mergeStandardsElementIntoStandardsElement(const TGXMLElement &source, TGXMLElement &target);
};
