#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

class TGQuestion;
class TGXMLDocument;
class TGXMLElement;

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
    // The activity's game settings, its "RiddlewoodSettings" element; nullptr without them.
    TGXMLElement *riddlewoodSettingsElement() const;
    // Replaces them (nullptr removes them); they are written with the activity's document.
    void setRiddlewoodSettingsElement(std::unique_ptr<TGXMLElement> element);
    QString OSPlatformCreatedOn() const { return m_OSPlatformCreatedOn; }
    int majorAXLDocumentVersion() const { return m_majorAXLDocumentVersion; }
    int minorAXLDocumentVersion() const { return m_minorAXLDocumentVersion; }

    // The AXL file this activity was read from; null for an activity made in memory.
    QString documentPath() const { return m_documentPath; }

    // A new AXL document holding the activity's attributes and everything carried, but no
    // Questions element: whoever saves the activity appends the questions.
    std::unique_ptr<TGXMLDocument> activityDocument() const;
    // Sets the activity's own attributes on an AXL document's root (other content is untouched).
    void applyAttributesToRootElement(TGXMLElement &root) const;

    // What this system writes into new documents.
    static int currentMajorAXLDocumentVersion() { return 1; }
    static int currentMinorAXLDocumentVersion() { return 5; }
    static QString currentOSPlatform();

private:
    QString m_activityID;
    QString m_title;
    quint32 m_testNumber = 0;
    QString m_styleID;
    int m_activityType = 1;
    std::vector<std::unique_ptr<TGQuestion>> m_questions;
    QString m_OSPlatformCreatedOn;
    int m_majorAXLDocumentVersion = 0;
    int m_minorAXLDocumentVersion = 0;
    QString m_documentPath;
    std::unique_ptr<TGXMLElement> m_carriedRoot; // the root without Questions, as read
};
