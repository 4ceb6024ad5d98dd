#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>
#include <vector>

class TGQuestion;
class TGXMLDocument;
class TGXMLElement;

// What an activity is used as. The record keeps the code as a number so that codes written by
// newer versions survive; these are the ones this version names.
enum class TGActivityDesignation : int { None = 0, Practice = 1, Quiz = 2, Test = 3, Homework = 4, Survey = 5 };

// An activity: its identity and own attributes, read from and written to the root element of its
// AXL document. The questions stay in the document (the Questions element); the activity carries
// every other attribute and child of the root through unchanged, so fields added by other
// applications survive a round trip.
class TGActivity
{
public:
    // initWithActivityID:testNumber:
    TGActivity(const QString &activityID, quint32 testNumber);
    ~TGActivity();
    TGActivity(const TGActivity &) = delete;
    TGActivity &operator=(const TGActivity &) = delete;

    // A new empty activity: a new ID, a random test number, no title, created on this platform
    // with the current document version.
    static std::unique_ptr<TGActivity> activity();
    // The activity of the AXL document at path; nullptr when it can't be read or has no usable ID.
    static std::unique_ptr<TGActivity> instanceForActivityDocumentAtPath(const QString &path);
    // The activity of a parsed AXL document; nullptr for nullptr, no root or no usable ID.
    static std::unique_ptr<TGActivity> instanceForAXLActivityDocument(const TGXMLDocument *document);
    // The same, for a parsed document that is stored at path.
    static std::unique_ptr<TGActivity> instanceForAXLActivityDocumentAtPath(
        const TGXMLDocument *document, const QString &path);

    std::unique_ptr<TGActivity> copy() const;

    QString activityID() const { return m_activityID; }
    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    quint32 testNumber() const { return m_testNumber; }
    void setTestNumber(quint32 testNumber) { m_testNumber = testNumber; }
    QString testNumberString() const { return QString::number(m_testNumber); }
    QString styleID() const { return m_styleID; } // null when no style is applied to the activity
    void setStyleID(const QString &styleID) { m_styleID = styleID; }
    // 1 activity (slides), 2 answer key (a self-paced test of questions without slides), 3 document.
    int activityType() const { return m_activityType; }
    void setActivityType(int activityType) { m_activityType = activityType; }
    // The questions held in memory, in order: an answer key built by a program carries them here
    // (a library activity keeps its questions in its document).
    const std::vector<std::unique_ptr<TGQuestion>> &questions() const { return m_questions; }
    void setQuestions(std::vector<std::unique_ptr<TGQuestion>> questions);
    // The descriptive fields. A null string, an invalid date, designation 0, an empty list or no
    // settings element means the document does not hold that field.
    int designation() const { return m_designation; }
    void setDesignation(int designation) { m_designation = designation; }
    static QString designationTitle(TGActivityDesignation designation);
    QString author() const { return m_author; }
    void setAuthor(const QString &author) { m_author = author; }
    QDateTime creationDate() const { return m_creationDate; }
    void setCreationDate(const QDateTime &date) { m_creationDate = date; }
    QString modifiedBy() const { return m_modifiedBy; }
    void setModifiedBy(const QString &modifiedBy) { m_modifiedBy = modifiedBy; }
    QDateTime modifiedDate() const { return m_modifiedDate; }
    void setModifiedDate(const QDateTime &date) { m_modifiedDate = date; }
    QString description() const { return m_description; }
    void setDescription(const QString &description) { m_description = description; }
    QStringList keywords() const { return m_keywords; }
    void setKeywords(const QStringList &keywords) { m_keywords = keywords; }
    // The game settings, kept as the element the game reads; nullptr when there are none.
    const TGXMLElement *riddlewoodSettingsElement() const { return m_riddlewoodSettingsElement.get(); }
    void setRiddlewoodSettingsElement(std::unique_ptr<TGXMLElement> element);

    QString OSPlatformCreatedOn() const { return m_OSPlatformCreatedOn; }
    int majorAXLDocumentVersion() const { return m_majorAXLDocumentVersion; }
    int minorAXLDocumentVersion() const { return m_minorAXLDocumentVersion; }

    // The AXL file this activity was read from; null for an activity made in memory.
    QString documentPath() const { return m_documentPath; }

    // A new AXL document holding the activity's attributes and everything carried, but no
    // Questions element: whoever saves the activity appends the questions.
    std::unique_ptr<TGXMLDocument> activityDocument() const;
    // Sets the activity's own attributes and descriptive elements on an AXL document's root:
    // an element already there is replaced where it stands; other content is untouched.
    void applyAttributesToRootElement(TGXMLElement &root) const;

    // What this system writes into new documents.
    static int currentMajorAXLDocumentVersion() { return 1; }
    static int currentMinorAXLDocumentVersion() { return 5; }
    static QString currentOSPlatform();

private:
    void readDescriptiveFields(const TGXMLElement &root);
    void setOwnAttributesOnRootElement(TGXMLElement &root) const;
    void applyDescriptiveElementsToRootElement(TGXMLElement &root) const;

    QString m_activityID;
    QString m_title;
    quint32 m_testNumber = 0;
    QString m_styleID;
    int m_activityType = 1;
    std::vector<std::unique_ptr<TGQuestion>> m_questions;
    int m_designation = 0;
    QString m_author;
    QDateTime m_creationDate;
    QString m_modifiedBy;
    QDateTime m_modifiedDate;
    QString m_description;
    QStringList m_keywords;
    std::unique_ptr<TGXMLElement> m_riddlewoodSettingsElement;
    QString m_OSPlatformCreatedOn;
    int m_majorAXLDocumentVersion = 0;
    int m_minorAXLDocumentVersion = 0;
    QString m_documentPath;
    std::unique_ptr<TGXMLElement> m_carriedRoot; // the root without Questions, as read
};
