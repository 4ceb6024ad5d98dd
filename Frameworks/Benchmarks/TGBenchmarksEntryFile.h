#pragma once

#include <QHash>
#include <QString>

// The one reader of the standards framework's files. Category files and standards files share
// one shape: a root element holding entries, each an ID with its text.
//
//   <Categories Name="Mathematics">                <Standards Name="TX Mathematics">
//       <Category ID="12">Fractions</Category>         <Standard ID="TX.M.4.1">Place value</Standard>
//   </Categories>                                  </Standards>
//
// Entries without an ID are skipped; of two entries with one ID the first counts. A file that is
// missing, not XML, or whose root is not the expected element is refused as a whole.
class TGBenchmarksEntryFile
{
public:
    TGBenchmarksEntryFile(const QString &path, const QString &rootName, const QString &entryName);

    bool isValid() const { return m_valid; }
    QString errorString() const { return m_errorString; }
    QString path() const { return m_path; }
    QString name() const { return m_name; } // the root's Name attribute
    // The entry's text without surrounding white space; null when the file has no such entry.
    QString textForID(const QString &entryID) const { return m_texts.value(entryID); }
    int count() const { return static_cast<int>(m_texts.size()); }

private:
    QString m_path;
    QString m_name;
    QHash<QString, QString> m_texts;
    QString m_errorString;
    bool m_valid = false;
};
