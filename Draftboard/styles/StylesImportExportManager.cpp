#include "Draftboard/styles/StylesImportExportManager.h"

#include "Draftboard/StandInJournal.h"

void StylesImportExportManager::importDefaultStylePackageIfNeededFromDirectory(const QString &directory)
{
    StandInJournal::record(
        QStringLiteral("StylesImportExportManager::importDefaultStylePackageIfNeededFromDirectory ") + directory);
}
