#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QMimeData;
class TGActivity;
class TGActivityNode;
class TGActivityThumbnail;
class TGXMLDocument;
class TGXMLElement;

// The activity library on disk and the editor's working copy.
//
// The library is the "Activities" folder of the support directory, one folder per activity named
// by its activity ID, holding the activity's AXL document ("<title>_<test number>.axl"), a
// "Thumbnails" folder of slide thumbnails ("<thumbnail ID>.png") and any files that belong to the
// entry (an answer key, an imported document). Media live in the shared media library (Medialib),
// counted per activity.
//
// An application edits an activity through a working copy: a whole copy of the activity's folder
// in "Working Copies/<application>/<activity ID>". Edits are written into the copy; committing
// writes the copy into the library beside the old folder and then swaps the two, so the library
// always holds a whole activity, the old one or the new one. A commit cut short by a crash is
// completed (or undone, when the new copy was not complete) the next time the library is used.
// The old folder is moved aside under a name no other leftover holds, so an old version that
// can't be removed never stands in the way of a later commit. A file ".edited-<activity ID>"
// beside the copy records that it holds edits the library does not have yet: a copy left by a
// crash without one is nothing to offer the user.
//
// While the user works, edits reach the working copy through a background writer (see
// scheduleWorkingCopyUpdateWithActivityDocument); every other operation on the working copy first
// waits for it, so that it sees the newest document.
//
// Activity IDs and thumbnail IDs from documents are outside input: unless one is a single safe
// file-name component it is refused and never becomes a path. Operations that take an activity
// use the working copy while one exists for that activity, the library otherwise. Failures are
// return values (false, null, nullptr) with a warning in the log that names what the system
// refused and why.
class TGActivityFileManager
{
public:
    // Library.
    static QString activitiesDirectory(); // created on demand
    // The activity's folder; null for an unusable ID or when the folder holds no AXL document.
    static QString activityDirectoryForActivityID(const QString &activityID);
    // The AXL document in a folder; null when there is none.
    static QString activityAXLPathForActivityDirectory(const QString &directory);
    static QString activityAXLPathForActivityID(const QString &activityID);
    // The file name an AXL document is stored under: "<title>_<test number>.axl", the title made
    // into a safe file name ("untitled" when nothing is left of it).
    static QString activityAXLFileNameForDocument(const TGXMLDocument &document);
    // The working copy's document while one exists for the activity, else the library's.
    static std::unique_ptr<TGXMLDocument> activityAXLDocumentForActivity(const TGActivity &activity);
    // Stores the document in the folder; a null folder is the library's folder for the document's
    // activity ID, created when the activity is new.
    static bool updateActivityAXLDocumentInActivityDirectory(const TGXMLDocument &document, const QString &directory);
    static bool deleteActivityDirectoryWithID(const QString &activityID);

    // Working copy (one per application).
    static QString workingCopiesDirectory(); // this application's, created on demand
    // Replaces any working copy by a copy of the activity's folder, its document taken from the file
    // the activity was read from (else the library's, else the activity's own) with the activity's
    // attributes. Returns the activity read from the copy; nullptr on failure.
    static std::unique_ptr<TGActivity> createWorkingCopyForActivity(const TGActivity &activity);
    // The same with the activity's document already in hand (as read from the file it was opened
    // from): it gets the activity's attributes and is written as the copy's document, and the
    // activity returned is read from it, so that an open reads the document once.
    static std::unique_ptr<TGActivity> createWorkingCopyForActivityWithDocument(
        const TGActivity &activity, TGXMLDocument &document);
    // The document of a working copy that exists on disk (also one left over by a crash); nullptr
    // when there is none.
    static std::unique_ptr<TGXMLDocument> workingCopyActivityDocument();
    // The same, but only while the copy holds edits that were never committed: what a crash left
    // to offer the user. nullptr otherwise.
    static std::unique_ptr<TGXMLDocument> workingCopyDocument();
    static QString activityIDOfActivityRepresentedByWorkingCopy(); // null without a working copy
    // The document must be the working copy's activity (same ID). Written before the call returns;
    // any update still queued is older and is dropped.
    static bool updateWorkingCopyWithActivityDocument(const TGXMLDocument &document);
    // The same for edits recorded while the user works: the call takes the document and returns at
    // once; a background writer puts it on disk. Updates are written in the order given, and one
    // not yet started when a newer one arrives is dropped for it. False (and nothing queued) when
    // the document is not the working copy's activity.
    static bool scheduleWorkingCopyUpdateWithActivityDocument(std::unique_ptr<TGXMLDocument> document);
    // Waits until every queued update is on disk. A queued update that failed is tried once more
    // here; false, with the reason in error, when it fails again.
    static bool flushWorkingCopyUpdates(QString *error = nullptr);
    static bool updateWorkingCopyWithAttributesOfActivity(const TGActivity &activity);
    // The working copy replaces the library's activity; the copy stays for further editing. The
    // library gets exactly the document the copy reads. false, with a sentence for the user saying
    // what failed in error, when the library keeps its old version.
    static bool commitWorkingCopy(QString *error = nullptr);
    // Drops queued updates too.
    static bool removeWorkingCopy();

    // Thumbnails, by thumbnail ID.
    static bool saveThumbnailForActivity(const TGActivityThumbnail &thumbnail, const TGActivity &activity);
    static QImage thumbnailImageForThumbnailIDForActivity(const QString &thumbnailID, const TGActivity &activity);
    // Gives each slide element a new thumbnail ID (its direct ThumbnailID child), in order, and
    // copies the old ID's image to the new ID where the activity has one. Returns the elements.
    static QList<TGXMLElement *> duplicateAndReplaceThumbnailsForSlideElementsOfActivity(
        const QList<TGXMLElement *> &slideElements, const TGActivity &activity);

    // The documents and web pages the working copy's activity links to, once each, in document
    // order: LinkedItem elements with FileName (a media file name, or the address of a web link)
    // and, for documents, FriendlyName (the name shown).
    static std::vector<std::unique_ptr<TGXMLElement>> linkedItemElementsFromActivityDirectoryDocument();

    // Completes or undoes commits and deletions that a crash cut short. Runs by itself the first
    // time a library is used in a process.
    static void recoverInterruptedCommits();

    // --- The library's tree (TGActivityFileManagerLibrary.cpp) ---------------------------------
    // The directory document orders the library into folders; see docs/formats.md. A null path is
    // the library's own document ("ActivityDirectory.xml" in the support folder).
    static QString activityDirectoryDocumentPath();
    // nullptr when the file is missing or not well-formed (logged); writes still pending are
    // finished first.
    static std::unique_ptr<TGXMLDocument> activityDirectoryDocumentAtPath(const QString &path);
    static std::unique_ptr<TGXMLDocument> activityDirectoryDocumentForActivityNode(const TGActivityNode &root);
    // Hands the document to the writer thread and returns at once; writes are done in order, each
    // atomically, and one that a newer document overtakes is skipped.
    static void saveActivityDirectoryDocumentAtPath(std::unique_ptr<TGXMLDocument> document, const QString &path);
    // The same for the document of the tree below root, made on the writer thread from a copy of
    // what it needs (taking the copy is all the caller waits for).
    static void saveActivityDirectoryDocumentForActivityNodeAtPath(const TGActivityNode &root, const QString &path);
    static bool waitForActivityDirectoryDocumentWrites(); // false when a write failed
    // Adds activities of the library that the document does not list (at its top level) and drops
    // entries whose activity folder is gone. Writes the document only when it changed.
    static bool syncActivitiesWithActivityDirectoryFileAtPath(const QString &path);
    // The element of one node (and its subtree), as the directory document holds it.
    static std::unique_ptr<TGXMLElement> activityDirectoryElementForActivityNode(const TGActivityNode &node);

    // The library folder of an activity, created when missing; null for an unusable ID.
    static QString activityDirectoryForActivity(const TGActivity &activity);
    // Writes an activity's document into its library folder (made when new).
    static bool saveActivityDocument(const TGXMLDocument &document);
    // An AXL file name "<name>_<test number>.axl" split; testNumber 0 when there is none.
    struct ActivityFileNameComponents
    {
        QString name;
        quint32 testNumber = 0;
    };
    static ActivityFileNameComponents componentsOfActivityFileName(const QString &fileName);
    // Files in the folder whose name without extension is title (ignoring case), sorted by name;
    // full paths or bare names.
    static QStringList findFilesNamedInDirectoryFullPath(const QString &title, const QString &directory, bool fullPath);
    // Removes the files of the node's activity and of every activity below it, and takes the node
    // out of its tree (it is destroyed). False when a folder could not be removed.
    static bool deleteActivityFilesForActivityNode(TGActivityNode *node);
    // A copy of the source's library folder for the duplicate activity (its document takes the
    // duplicate's ID and attributes; thumbnails and other files come along).
    static bool duplicateActivityDirectoryForActivityUsingDuplicateActivity(
        const TGActivity &source, const TGActivity &duplicate);
    // Copies an outside file into the activity's library folder under its own (safe) name.
    static bool addExternalDocumentAtPath(const TGActivity &activity, const QString &path);
    // Extensions without dots: packages and answer keys (import), those plus "axl" (export and
    // drops), and what documents may not be.
    static QStringList activityFileTypes();
    static QStringList allFileTypes();
    static QStringList nonActivityFileTypes();

    // --- Questions of library activities (TGActivityFileManagerQuestions.cpp) ------------------
    // Question elements in document order (copies); empty without a document.
    static std::vector<std::unique_ptr<TGXMLElement>> questionElementsForActivity(const TGActivity &activity);
    static bool updateQuestionElementsForActivity(
        const std::vector<std::unique_ptr<TGXMLElement>> &questionElements, const TGActivity &activity);
    static bool insertNewQuestionElementAtIndexForActivity(int index, const TGActivity &activity);
    static bool deleteQuestionElementsWithQuestionIDsFromActivity(
        const QList<quint32> &questionIDs, const TGActivity &activity);
    static std::vector<std::unique_ptr<TGXMLElement>> questionElementsForIDsFromActivity(
        const QList<quint32> &questionIDs, const TGActivity &activity);
    static std::unique_ptr<TGXMLElement> questionElementWithIDFromActivity(
        quint32 questionID, const TGActivity &activity);
    static bool insertQuestionElementsAtIndexForActivity(
        std::vector<std::unique_ptr<TGXMLElement>> questionElements, int index, const TGActivity &activity);
    // Appends copies with thumbnails copied from the source activity; numbers that clash are made new.
    static bool copyQuestionsFromActivityToActivity(const std::vector<std::unique_ptr<TGXMLElement>> &questionElements,
        const TGActivity &source, const TGActivity &target);
    // Question IDs that occur more than once get the largest ID + 1 (in document order).
    static bool resolveDuplicateQuestionNumbersInActivityDocument(TGXMLDocument &document);
    static bool resolveDuplicateQuestionNumbersInActivity(const TGActivity &activity);
    static QList<TGXMLElement *> slideElementsFromQuestionElements(
        const std::vector<std::unique_ptr<TGXMLElement>> &questionElements);
    // The question pasteboard: the clipboard under questionPasteboardType(), with the source
    // activity's ID and its thumbnails' images.
    static QString questionPasteboardType();
    static bool setQuestionPasteboardWithQuestionElementsFromActivity(
        const std::vector<std::unique_ptr<TGXMLElement>> &questionElements, const TGActivity &activity);
    static std::vector<std::unique_ptr<TGXMLElement>> questionElementsOnQuestionPasteboard();
    // Pasted slides get thumbnails of their own in the target activity (from the pasteboard).
    static void duplicateAndReplaceThumbnailsForPastedSlideElementsOfActivity(
        const QList<TGXMLElement *> &slideElements, const TGActivity &activity);
    static void deleteQuestionPasteboard();

    // --- Packages and answer keys (TGActivityFileManagerPackages.cpp) --------------------------
    enum class ExistingFiles { Keep, Overwrite };
    // A package "<packageName or the node's title>.tgp" of the node (and everything below it) in
    // the directory; with Keep an existing file gets a numbered name instead. The path written,
    // null on failure.
    static QString createActivityPackageForActivityNodeAtPathPackageName(
        const TGActivityNode &node, const QString &directory, const QString &packageName, ExistingFiles existingFiles);
    // Unpacks each package into the library under the topic (nullptr: the directory document's top
    // level) and saves the directory document, then posts TGActivityPackageImportFinishedNotification.
    // A package that is not whole and safe is refused with nothing written. Returns the entries added.
    static int addActivityPackagesAtPathsUnderTopic(const QStringList &paths, TGActivityNode *topic);
    // A new answer key (type 2) from a tgn file, in the library with a copy of the file; nullptr
    // when the file can't be read.
    static std::unique_ptr<TGActivity> importScoreslipFileAtPath(const QString &path);
    static std::unique_ptr<TGActivity> importAnswerKeyFileAtPath(const QString &path);
    static bool exportScoreslipToPath(const TGActivityNode &node, const QString &path);
    // The answer key's file ("<title>.tgn" in its folder); null when there is none.
    static QString answerKeyFilePathForActivity(const TGActivity &activity);
    static std::vector<std::unique_ptr<TGXMLElement>> questionElementsFromScoreslipDocumentForActivity(
        const TGActivity &activity);

    // Tests: the next commit stops right after the step, as if the process had died there.
    enum class CommitStep { None, NewCopyWritten, OldMovedAside, NewMovedIn };
    static void setCommitInterruptionForTesting(CommitStep step);
};

// Posted (local, object: nullptr) when a package import has ended and its entries stand in the
// directory document; user info "count": the number of entries added.
inline const QString TGActivityPackageImportFinishedNotification
    = QStringLiteral("TGActivityPackageImportFinishedNotification");
