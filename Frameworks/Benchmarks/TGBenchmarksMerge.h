#pragma once

#include <QString>

class TGXMLElement;

namespace Benchmarks {

// Merges a linked-entries element (Standards/StandardsFile/Standard or
// Categories/CategoryFile/Category) into another of the same shape: files by their Name
// attribute, entries by their text, each once per file, in the source's order after the target's.
void mergeLinkedEntriesElement(
    const TGXMLElement &source, TGXMLElement &target, const QString &fileElementName, const QString &entryElementName);

} // namespace Benchmarks
