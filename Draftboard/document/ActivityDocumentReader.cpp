/*
 * Loads an activity document once, in the constructor, and ends with either an activity or a
 * reason why there is none. Each failed step leaves the activity null, which is what isReadable()
 * tests. The ID has to be settled before the activity is made, because the choice of factory
 * depends on whether one was assigned. Taking the activity or the document moves it out, so
 * isReadable() or document() reports nothing afterwards.
 */
#include "Draftboard/document/ActivityDocumentReader.h"

#include "Quizbase/TGActivity.h"
#include "Quizbase/TGActivityFileManager.h"
#include "Toolbelt/TGSafeName.h"
#include "Toolbelt/TGUtilities.h"
#include "Toolbelt/TGXMLElement.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString ActivityElementName = QStringLiteral("Activity");
const QString IDAttribute = QStringLiteral("ID");

} // namespace

ActivityDocumentReader::ActivityDocumentReader(const QString &path)
{
    QString error;
    m_document = TGXMLDocument::documentWithContentsOfFile(path, &error);
    if (!m_document) {
        m_failureReason = error;
        return;
    }
    TGXMLElement *root = m_document->rootElement();
    if (root->name() != ActivityElementName) {
        m_failureReason = QStringLiteral("Its root element is <%1>, not <%2>: it is not an activity.")
                              .arg(root->name(), ActivityElementName);
        return;
    }
    // A blank ID counts as missing, so one made up of spaces is replaced too.
    if (root->stringValueOfAttributeForName(IDAttribute).trimmed().isEmpty()) {
        const QString folderID = libraryFolderIDOfDocumentAtPath(path);
        root->setAttributeWithStringValue(IDAttribute, folderID.isNull() ? TGUtilities::generatedUUID() : folderID);
        m_assignedActivityID = true;
    }
    // With its path, so that a working copy is made from this very file; one given an ID is not
    // the file on disk.
    m_activity = m_assignedActivityID ? TGActivity::instanceForAXLActivityDocument(m_document.get())
                                      : TGActivity::instanceForAXLActivityDocumentAtPath(m_document.get(), path);
    if (!m_activity)
        m_failureReason = QStringLiteral("Its activity ID \"%1\" can't name an activity.")
                              .arg(root->stringValueOfAttributeForName(IDAttribute));
}

ActivityDocumentReader::~ActivityDocumentReader() = default;

std::unique_ptr<TGActivity> ActivityDocumentReader::takeActivity()
{
    return std::move(m_activity);
}

std::unique_ptr<TGXMLDocument> ActivityDocumentReader::takeDocument()
{
    return std::move(m_document);
}

QString ActivityDocumentReader::libraryFolderIDOfDocumentAtPath(const QString &path)
{
    // Canonical paths have symbolic links resolved and are empty for a path that doesn't exist, so
    // both sides compare as real folders. Only a direct child of the library counts: with the
    // library at /lib, /lib/A1/x.axl gives "A1", while /lib/A1/sub/x.axl gives null.
    const QFileInfo folder(QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath());
    const QString library = QFileInfo(TGActivityFileManager::activitiesDirectory()).canonicalFilePath();
    if (library.isEmpty() || folder.path() != library || !Toolbelt::isSafeFileNameComponent(folder.fileName()))
        return {};
    return folder.fileName();
}
