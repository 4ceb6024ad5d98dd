#pragma once

#include "Platform/TGDistributedNotificationCenter.h"
#include "Quizbase/TGAnswer.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>
#include <optional>
#include <vector>

class LocalQuestion;
class TGActivity;
class TGActivityThumbnail;
class TGXMLDocument;
class TGXMLElement;

// Posted on the default local centre with the question manager as object (the created notice has
// the new question as object). User info, by key:
//   "activity": TGActivity * (nullptr when there is none)
//   "question": LocalQuestion * (absent when the focus was cleared)
//   "duplicated questions", "questions": QList<LocalQuestion *>
//   "indexes": QList<int>, ascending (moved: new indexes; removed: former indexes)
inline const QString TGActivitySetToFocusNotification = QStringLiteral("TGActivitySetToFocusNotification");
inline const QString TGQuestionWasCreatedNotification = QStringLiteral("TGQuestionWasCreatedNotification");
inline const QString TGQuestionsWereDuplicatedNotification = QStringLiteral("TGQuestionsWereDuplicatedNotification");
inline const QString TGQuestionWasSetToFocusNotification = QStringLiteral("TGQuestionWasSetToFocusNotification");
inline const QString TGQuestionsWereMovedNotification = QStringLiteral("TGQuestionsWereMovedNotification");
inline const QString TGQuestionsWereRemovedNotification = QStringLiteral("TGQuestionsWereRemovedNotification");

inline const QString TGActivityKey = QStringLiteral("activity");
inline const QString TGQuestionKey = QStringLiteral("question");
inline const QString TGDuplicatedQuestionsKey = QStringLiteral("duplicated questions");
inline const QString TGQuestionsKey = QStringLiteral("questions");

// The editor's one document: the activity being edited (a working copy kept by the activity file
// manager) and the ordered list of its questions. Edits go into the working copy with save; only
// saveAndCommit puts them into the library. It answers Archivist's "open activity" and the tools
// application's glass-mode request.
class QuestionManager : public QObject
{
    Q_OBJECT

public:
    // No focused question; an index not in the list.
    static constexpr int NoQuestionIndex = -1;
    static constexpr int NotFoundIndex = 2147483647;
    static constexpr quint32 LastQuestionID = 4294967295u;

    static QuestionManager &sharedInstance();
    // Ends the shared instance (its observers go with it); the next sharedInstance() makes a new one.
    static void releaseSharedInstance();
    static bool hasSharedInstance();

    ~QuestionManager() override;

    // The activity being edited.
    TGActivity *clientActivity() const { return m_clientActivity.get(); }
    // Opens the AXL document at path through a new working copy. Returns the activity now being
    // edited (the current one when the user resumes a working copy instead) or nullptr, in which
    // case the activity that was open stays as it was; *failureReason then says why in words
    // when the document itself could not be opened (it stays null when the user was told already).
    TGActivity *clientActivityLoadedAtPath(const QString &path, QString *failureReason = nullptr);
    // The activity's questions come from the document given, which is used up, else from its
    // document on disk.
    void setClientActivity(std::unique_ptr<TGActivity> activity, std::unique_ptr<TGXMLDocument> document = nullptr);
    void createEmptyClientActivity();
    void createEmptyClientActivityIfNeeded();
    void promptToRenameOrDeleteActivityIfNeeded();
    // The new name, or null when nothing was asked or the prompt was cancelled.
    QString promptToRenameIfCreatedEmptyClientActivity();
    void deleteClientActivity();
    void openActivityAndSelectQuestion(const TGDistributedNotification &notification);
    void enterGlassMode(const TGDistributedNotification &notification);
    void notifyOfNewClientActivity();
    // Writes the questions into the working copy. The document is made here and written by a
    // background writer, so the call returns before it is on disk (every later read of the working
    // copy waits for it).
    bool save();
    // The same once the current burst of edits is over, when the activity is still modified.
    void scheduleSave();
    // false, with a sentence for the user in error, when the library kept its old version.
    bool saveAndCommit(QString *error = nullptr);
    bool startedInGlassMode() const { return m_startedInGlassMode; }
    void setStartedInGlassMode(bool startedInGlassMode) { m_startedInGlassMode = startedInGlassMode; }
    bool createdEmptyClientActivity() const { return m_createdEmptyClientActivity; }
    void setCreatedEmptyClientActivity(bool created);

    // Question IDs.
    void setLastQuestionIDFromQuestionElements(const QList<TGXMLElement *> &questionElements);
    quint32 lastQuestionID() const { return m_lastQuestionID; }
    // The next unused ID; 0 (and an alert) once the last ID has been handed out.
    quint32 nextQuestionID();

    // Creating, duplicating, removing, moving. Creation answers nullptr at the ID limit.
    LocalQuestion *addNewQuestion();
    LocalQuestion *createAndAddQuestionOfType(int questionType);
    LocalQuestion *createAndAddQuestionOfTypeWithAnswer(int questionType, std::unique_ptr<TGAnswer> answer);
    LocalQuestion *createAndAddQuestionOfTypeWithAnswerSetToFocus(
        int questionType, std::unique_ptr<TGAnswer> answer, bool setToFocus);
    LocalQuestion *discreetlyCreateAndAddNoneQuestionIfNeeded();
    LocalQuestion *addDuplicateOfQuestion(const LocalQuestion *question);
    LocalQuestion *addDuplicateOfQuestionSetToFocus(const LocalQuestion *question, bool setToFocus);
    bool addDuplicateOfQuestionInFocusAndSetToFocus(bool setToFocus);
    void removeQuestion(const LocalQuestion *question);
    void removeQuestionAtIndex(int index);
    void removeQuestionAtIndexWithNotification(int index, bool withNotification);
    void moveQuestionToIndexWithNotification(const LocalQuestion *question, int index, bool withNotification);

    // The focus.
    LocalQuestion *questionInFocus() const;
    int questionTypeOfQuestionInFocus() const;
    int indexOfQuestionInFocus() const;
    bool isLastQuestionInFocus() const;
    void setFocusForQuestion(LocalQuestion *question);
    void setFocusForQuestionAllowRefocus(LocalQuestion *question, bool allowRefocus);
    void setFocusForQuestionAtIndex(int index);
    void setFocusToFirstQuestion();
    void setFocusToLastQuestion();
    void setFocusToPreviousQuestion();
    void setFocusToNextQuestion();
    int nextQuestionIndex() const;
    TGXMLElement *slideElementInFocusFromQuestionInFocus() const;
    int indexOfSlideElementInFocusFromQuestionInFocus() const;
    void selectSlideWithThumbnailID(const QString &thumbnailID);
    void selectSlideCorrespondingToThumbnail(const TGActivityThumbnail *thumbnail);

    // Lookups and totals.
    QList<LocalQuestion *> questions() const;
    LocalQuestion *firstQuestion() const;
    int numberOfQuestions() const { return static_cast<int>(m_questions.size()); }
    int indexOfQuestion(const LocalQuestion *question) const; // NotFoundIndex when absent
    LocalQuestion *questionAtIndex(int index) const;
    LocalQuestion *questionForID(quint32 questionID) const;
    LocalQuestion *questionForThumbnailID(const QString &thumbnailID) const;
    TGXMLElement *slideElementForThumbnailID(const QString &thumbnailID) const;
    static QStringList thumbnailIDsForQuestions(const QList<LocalQuestion *> &questions);
    int posableNumberOfQuestion(const LocalQuestion *question) const;
    int totalPointsFromAllQuestions() const;
    QList<TGXMLElement *> allLinkElementsFromAllQuestions() const;
    std::unique_ptr<TGXMLElement> questionsElement() const;

    void notifyOfQuestionsMovedToIndexes(const QList<LocalQuestion *> &questions, const QList<int> &indexes);
    void notifyOfQuestionsRemovedFromIndexes(const QList<int> &indexes);
    void notifyOfDuplicatedQuestions(const QList<LocalQuestion *> &questions);

private:
    QuestionManager();

    enum class LeftoverAnswer { Save, Resume, Discard };
    // The "Unsaved Activity" alert for the working copy on disk; nullopt when there is none.
    std::optional<LeftoverAnswer> askAboutWorkingCopy();
    // The working copy holds the untitled activity of this run, or that of an earlier run that
    // ended before the activity was named, kept or deleted.
    bool workingCopyIsUnnamedUntitledActivity() const;
    void resumeWorkingCopy();
    // "Save" at the "Unsaved Activity" alert; an alert with the reason when it fails.
    bool commitLeftoverWorkingCopy();
    void postArchivistRequest(const QString &request, const QString &activityID, const QString &name = QString());
    void deleteActivityWithID(const QString &activityID);
    bool isInsideLibrary(const QString &path) const;
    void requestTermination();

    std::unique_ptr<TGActivity> m_clientActivity;
    std::vector<std::unique_ptr<LocalQuestion>> m_questions;
    quint32 m_lastQuestionID = 0;
    bool m_startedInGlassMode = false;
    bool m_createdEmptyClientActivity = false;
    bool m_lastLoadResumedWorkingCopy = false;
    bool m_saveScheduled = false;

    TGDistributedNotificationCenter::Token m_openActivityToken = 0;
    TGDistributedNotificationCenter::Token m_enterGlassModeToken = 0;
};
