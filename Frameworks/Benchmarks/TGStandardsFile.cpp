/*
 * Reads a standards file through the shared entry reader, logs a refused one, and pairs a
 * standard's ID with its title on request.
 */
#include "Benchmarks/TGStandardsFile.h"

#include "Benchmarks/TGBenchmarksLog.h"

TGStandardsFile::TGStandardsFile(const QString &path)
    : m_file(path, QStringLiteral("Standards"), QStringLiteral("Standard"))
{
    if (!m_file.isValid())
        qCWarning(lcBenchmarks) << "Bad standards file:" << path << m_file.errorString();
}

std::optional<TGLinkedStandard> TGStandardsFile::linkedStandardForStandardID(const QString &standardID) const
{
    const QString title = m_file.textForID(standardID);
    // Tests for null rather than empty, since null is what marks an unknown ID.
    if (title.isNull())
        return std::nullopt;
    return TGLinkedStandard(standardID, title);
}
