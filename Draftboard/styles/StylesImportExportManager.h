#pragma once

#include <QString>

// Installs and exchanges style packages. Not built yet: the request is recorded in the stand-in
// journal.
class StylesImportExportManager
{
public:
    // Imports the default style packages of the directory's "Styles" folder when they are newer
    // than the installed styles.
    static void importDefaultStylePackageIfNeededFromDirectory(const QString &directory);
};
