#pragma once

#include "Benchmarks/TGBenchmarksEntryFile.h"

#include <QString>

#include <optional>

// One standard of a standards file.
class TGLinkedStandard
{
public:
    TGLinkedStandard(const QString &standardID, const QString &title)
        : m_standardID(standardID)
        , m_title(title)
    {
    }

    QString standardID() const { return m_standardID; }
    QString title() const { return m_title; }

private:
    QString m_standardID;
    QString m_title;
};

// A standards file (named as questions name it, in the standards folder): the titles of the
// curriculum standards it holds.
class TGStandardsFile
{
public:
    explicit TGStandardsFile(const QString &path);

    // False when the file could not be read (logged); it then knows no standard.
    bool isValid() const { return m_file.isValid(); }
    QString path() const { return m_file.path(); }
    QString name() const { return m_file.name(); }
    // nullopt when the file has no such standard.
    std::optional<TGLinkedStandard> linkedStandardForStandardID(const QString &standardID) const;

private:
    TGBenchmarksEntryFile m_file;
};
