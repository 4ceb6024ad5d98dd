#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

class TGXMLDocument;

// The store of results files: one results document per session, extension "tgr", in the
// "Results" folder of the suite's support folder. A results document:
//
//   <ParticipantResultList ActivityID="..." ActivityName="Fractions" TestNumber="3012"
//                          DateTaken="2024-05-01T09:30:00Z" ClassName="Algebra I">
//       <QuestionList>
//           <Question ID="1" Type="MultipleChoiceAD"/>
//       </QuestionList>
//       <Participant>...</Participant>
//   </ParticipantResultList>
//
// QuestionList names the session's questions in order; each Participant (TGParticipant's
// element) holds one Questions/Question per question in the same order.
//
// Results files made by marking paper answers by hand keep the markup file's layout: the root is
// ClassDataSet with Date ("Monday, May 6, 2024") and OnlineClassID, the activity's attributes sit
// on QuestionList, and the class is given by the children ClassName and ClassID. Readers take
// either layout; an OnlineStatus child (TGResultsOnlineStatus.h) may follow QuestionList.
//
// Beside them the store keeps markup files (extension "markup") and the document that remembers
// which class folders of Archivist's results tree are open.
class TGResultsFileManager
{
public:
    static inline const QString ResultsFileExtension = QStringLiteral("tgr");
    static inline const QString RootElementName = QStringLiteral("ParticipantResultList");
    // Keys of activityAttributesForResultsFileAtPath and attributes of the root.
    static inline const QString ActivityIDKey = QStringLiteral("ActivityID");
    static inline const QString ActivityNameKey = QStringLiteral("ActivityName");
    static inline const QString TestNumberKey = QStringLiteral("TestNumber");
    static inline const QString DateTakenKey = QStringLiteral("DateTaken");
    static inline const QString ClassNameKey = QStringLiteral("ClassName");
    static inline const QString MarkedUpRootElementName = QStringLiteral("ClassDataSet");
    static inline const QString DateKey = QStringLiteral("Date");
    static inline const QString OnlineClassIDKey = QStringLiteral("OnlineClassID");
    static inline const QString ClassIDElementName = QStringLiteral("ClassID");
    static inline const QString MarkupFileExtension = QStringLiteral("markup");

    // The store's folder, created when missing.
    static QString resultsDirectory();
    // The paths of the stored results files, sorted by file name.
    static QStringList participantResultListPaths();
    // The stored path for a results file's name (with or without the extension "tgr"); null
    // when the name can't be a file name in the store.
    static QString pathForParticipantResultListName(const QString &name);
    // The document of the results file at path; nullptr (and *error) when it can't be read.
    static std::unique_ptr<TGXMLDocument> participantResultListDocumentAtPath(
        const QString &path, QString *error = nullptr);
    // Copies the stored results file of that name (with or without its extension) to
    // destination. Never replaces a file that is already there: false then, as when there is
    // no such stored file or the copy fails (nothing is left at destination in that case).
    static bool copyExistingParticipantResultsListNamedToDestination(const QString &name, const QString &destination);
    // Removes the stored results file of that name (with or without its extension); false when
    // there was none or it could not be removed.
    static bool deleteParticipantResultsListNamed(const QString &name);
    // ActivityID, ActivityName and TestNumber of the results file at path, as texts (empty
    // when the file does not give them); an empty dictionary when the file can't be read.
    static QMap<QString, QString> activityAttributesForResultsFileAtPath(const QString &path);

    // The markup files of the store, sorted by file name.
    static QStringList markupFilePaths();
    // Where the results tree's state document is kept, and that document (nullptr when missing
    // or unreadable).
    static QString resultsDirectoryDocumentPath();
    static std::unique_ptr<TGXMLDocument> resultsDirectoryDocument();
    // Copies a results file into the store under its own name; the stored path, or null when
    // the name is no plain file name, the store holds a file of that name already, or the copy
    // failed.
    static QString importParticipantResultsListAtPath(const QString &path);
    // Writes a results document to path, atomically; false (and a warning) when that fails.
    static bool exportParticipantResultsListWithDocumentToPath(const TGXMLDocument &document, const QString &path);
};
