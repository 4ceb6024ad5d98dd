/*
 * Merges one two-level XML element into another, pairing files by name and then adding the entries
 * the target's file lacks. The source is left unchanged, as copies are appended.
 */
#include "Benchmarks/TGBenchmarksMerge.h"

#include "Toolbelt/TGXMLElement.h"

#include <QStringList>

namespace Benchmarks {

void mergeLinkedEntriesElement(
    const TGXMLElement &source, TGXMLElement &target, const QString &fileElementName, const QString &entryElementName)
{
    const QString name = QStringLiteral("Name");
    for (const TGXMLElement *sourceFile : source.childElementsNamedRecursiveSearch(fileElementName, false)) {
        const QString fileName = sourceFile->stringValueOfAttributeForName(name);
        TGXMLElement *targetFile = nullptr;
        // The target is searched anew for each source file, so a file appended in an earlier round
        // is found when its name comes up again.
        for (TGXMLElement *candidate : target.childElementsNamedRecursiveSearch(fileElementName, false)) {
            if (candidate->stringValueOfAttributeForName(name) == fileName) {
                targetFile = candidate;
                break;
            }
        }
        if (!targetFile) {
            target.appendChild(sourceFile->copy());
            continue;
        }
        QStringList present;
        for (const QString &id : targetFile->stringValuesOfChildrenNamedRecursiveSearch(entryElementName, false))
            present << id.trimmed();
        for (const TGXMLElement *entry : sourceFile->childElementsNamedRecursiveSearch(entryElementName, false)) {
            const QString id = entry->stringValue().trimmed();
            if (present.contains(id))
                continue;
            // Recorded at once, so a repeat within the source is skipped too: 12, 15 merged with
            // 15, 18, 18 gives 12, 15, 18.
            present << id;
            targetFile->appendChild(entry->copy());
        }
    }
}

} // namespace Benchmarks
