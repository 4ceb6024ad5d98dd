#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

class TGXMLElement;

// The curriculum standards linked to questions, read from a question's Standards element:
//
//   <Standards>
//       <StandardsFile Name="TX Mathematics">
//           <Standard>TX.M.4.1</Standard>
//       </StandardsFile>
//   </Standards>
//
// standards() maps each standards file name to the IDs of its standards, names and IDs in the
// order they were added; a file name that appears twice gathers its IDs under its first
// appearance, and an ID is listed once under each file name.
class TGQuestionStandardsCollection
{
public:
    using StandardsDictionary = QList<QPair<QString, QStringList>>;

    TGQuestionStandardsCollection() = default;

    // An empty collection for nullptr or an element without standards.
    static std::unique_ptr<TGQuestionStandardsCollection> createQuestionStandardsCollectionForStandardsElement(
        const TGXMLElement *standardsElement);

    // One collection of every standard of the given ones, in their order.
    static std::unique_ptr<TGQuestionStandardsCollection> mergeQuestionStandards(
        const QList<const TGQuestionStandardsCollection *> &collections);

    const StandardsDictionary &standards() const { return m_standards; }
    void addStandardWithIDFilename(const QString &standardID, const QString &filename);
    // The number of standard IDs under all file names.
    int count() const;
    bool isEmpty() const { return count() == 0; }

private:
    StandardsDictionary m_standards;
};
