/*
 * Reads an XML file once, in the constructor, into a hash from entry ID to text. Lookups
 * afterwards use that hash and do not touch the disk.
 */
#include "Benchmarks/TGBenchmarksEntryFile.h"

#include "Toolbelt/TGXMLElement.h"

TGBenchmarksEntryFile::TGBenchmarksEntryFile(const QString &path, const QString &rootName, const QString &entryName)
    : m_path(path)
{
    if (path.isEmpty()) {
        m_errorString = QStringLiteral("no file");
        return;
    }
    QString error;
    const std::unique_ptr<TGXMLDocument> document = TGXMLDocument::documentWithContentsOfFile(path, &error);
    if (!document || !document->rootElement()) {
        // The fallback text makes sure that a refused file has a reason to log.
        m_errorString = error.isEmpty() ? QStringLiteral("unreadable") : error;
        return;
    }
    const TGXMLElement *root = document->rootElement();
    if (root->name() != rootName) {
        m_errorString = QStringLiteral("the root element is %1, not %2").arg(root->name(), rootName);
        return;
    }
    m_name = root->stringValueOfAttributeForName(QStringLiteral("Name"));
    for (const TGXMLElement *entry : root->childElementsNamedRecursiveSearch(entryName, false)) {
        const QString entryID = entry->stringValueOfAttributeForName(QStringLiteral("ID")).trimmed();
        // QHash::insert would overwrite an earlier text, so the contains test is what makes the
        // first entry win.
        if (entryID.isEmpty() || m_texts.contains(entryID))
            continue;
        m_texts.insert(entryID, entry->stringValue().trimmed());
    }
    // Set last, so every early return above leaves the file invalid.
    m_valid = true;
}
