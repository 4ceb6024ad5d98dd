#pragma once

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

class TGXMLDocument;
class TGXMLElement;

// The plug-in's record of its uploads, in the "Acuity Results" folder of the user's suite
// folder: the status document "Results Status.xml" with one resultsStatus entry per upload,
// one comma-separated results text file per upload, and the kept copies of the uploaded
// results files. Entries are only ever added.
//
//   <AcuityResultsStatus>
//       <resultsStatus>
//           <DateTaken>2024-05-01</DateTaken>
//           <User>teacher</User>
//           <Assessment>Acuity_T-9-Fractions</Assessment>
//           <UploadStatus>Success</UploadStatus>
//           <FileName>teacher_Acuity_T-9-Fractions_3012.txt</FileName>
//           <TGRFileName>Acuity_Algebra_T-9.tgr</TGRFileName>
//       </resultsStatus>
//   </AcuityResultsStatus>
class AcuityResultsFileManager
{
public:
    static inline const QString DirectoryName = QStringLiteral("Acuity Results");
    static inline const QString DocumentName = QStringLiteral("Results Status.xml");
    static inline const QString SuccessStatus = QStringLiteral("Success");
    static inline const QString FailedStatus = QStringLiteral("Failed");

    // Keys of an entry dictionary (resultsStatusForUser).
    static inline const QString UserKey = QStringLiteral("user");
    static inline const QString DateKey = QStringLiteral("date");
    static inline const QString AssessmentKey = QStringLiteral("assessment");
    static inline const QString UploadStatusKey = QStringLiteral("uploadStatus");
    static inline const QString FileKey = QStringLiteral("file");
    static inline const QString TGRKey = QStringLiteral("tgr");

    // Keys of an upload row (saveResultsFileWithUserResults).
    static inline const QString ClickerKey = QStringLiteral("clicker");
    static inline const QString IDKey = QStringLiteral("ID");
    static inline const QString ActivityNameKey = QStringLiteral("actName");
    static inline const QString TestNumberKey = QStringLiteral("testNumber");
    static inline const QString AnswersKey = QStringLiteral("answers");

    // The folder, created when missing.
    static QString acuityResultsDirectory();
    static QString acuityResultsDocumentPath();
    // The status document; nullptr when there is none or it can't be read (*error says why;
    // null when there simply is no document yet).
    static std::unique_ptr<TGXMLDocument> acuityResultsDocument(QString *error = nullptr);

    // A new resultsStatus entry dated today.
    static std::unique_ptr<TGXMLElement> resultsStatusElementforUserAssessmentResultsFileNameUploadStatusTgrFileName(
        const QString &user, const QString &assessment, const QString &resultsFileName, const QString &uploadStatus,
        const QString &tgrFileName);
    // Appends the entries to the status document (made when there is none) and writes it whole,
    // atomically. A stored document that can't be read is first set aside under a new name
    // beside it ("Results Status (unreadable).xml", then " 2", ...), so nothing stored is lost.
    // False when the document could not be written (or an unreadable one not set aside); the
    // stored document is then as it was.
    static bool addAndSaveResultsStatusWithElements(std::vector<std::unique_ptr<TGXMLElement>> elements);
    // The entries whose User equals user, ignoring letter case, in document order; nothing
    // without a user. Empty, with a warning, when the stored document can't be read.
    static std::optional<QList<QVariantMap>> resultsStatusForUser(const QString &user);

    // Writes one line per row ("clicker,ID,title,test number,answers") for the shared activity
    // and user to "<user>_<title>_<test number>.txt" in the folder, replacing a file of that
    // name, atomically. A field holding a comma, a double quote or a line break is written in
    // double quotes (inner quotes doubled), so no text can break a line. The path, or null when
    // the file could not be written.
    static QString saveResultsFileWithUserResults(const QVariantList &userResults);
    // The same for the given user, activity title and test number text.
    static QString saveResultsFileWithUserResults(
        const QVariantList &userResults, const QString &user, const QString &title, const QString &testNumber);
    // The results text file's name for a user, an activity title and a test number text: "/"
    // becomes "_", and the whole is made one safe file name.
    static QString resultsFileNameForUserTitleTestNumber(
        const QString &user, const QString &title, const QString &testNumber);
};
