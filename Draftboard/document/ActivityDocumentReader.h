#pragma once

#include <QString>

#include <memory>

class TGActivity;
class TGXMLDocument;

// Reads an AXL document that the user asks to open, and says in words why one can't be opened:
// a file that can't be read, text that is not XML or is cut short (with line and column), a root
// element that is not an activity, an ID that can't name an activity. A document without an
// activity ID is opened all the same: inside the library it takes the ID of its folder, from
// anywhere else a new one.
class ActivityDocumentReader
{
public:
    explicit ActivityDocumentReader(const QString &path);
    ~ActivityDocumentReader();

    bool isReadable() const { return m_activity != nullptr; }
    // Why the document can't be opened; null when it can.
    QString failureReason() const { return m_failureReason; }
    // The document as read, with the ID it was given when it had none.
    const TGXMLDocument *document() const { return m_document.get(); }
    // The activity, taken out; nullptr when the document can't be opened.
    std::unique_ptr<TGActivity> takeActivity();
    // The document as read, taken out (its questions go to the question list without a copy).
    std::unique_ptr<TGXMLDocument> takeDocument();
    // The document had no activity ID and was given one: the file on disk does not carry it.
    bool hasAssignedActivityID() const { return m_assignedActivityID; }

    // The folder of the library that holds the document; null when it lies elsewhere.
    static QString libraryFolderIDOfDocumentAtPath(const QString &path);

private:
    std::unique_ptr<TGXMLDocument> m_document;
    std::unique_ptr<TGActivity> m_activity;
    QString m_failureReason;
    bool m_assignedActivityID = false;
};
