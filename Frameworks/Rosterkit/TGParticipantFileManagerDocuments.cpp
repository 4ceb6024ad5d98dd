// The store's documents: reading, online status, import and export.
#include "Rosterkit/TGParticipantFileManager.h"

#include "Rosterkit/TGRosterkitLog.h"
#include "Toolbelt/TGSafeName.h"
#include "Toolbelt/TGXMLElement.h"

#include <QFileInfo>

namespace {

// Must match the root name that TGParticipantList writes, or lists saved by the store would be
// refused when read here.
const QString kRootName = QStringLiteral("ParticipantList");

} // namespace

std::unique_ptr<TGXMLDocument> TGParticipantFileManager::participantListDocumentAtPath(const QString &path)
{
    QString error;
    std::unique_ptr<TGXMLDocument> document = TGXMLDocument::documentWithContentsOfFile(path, &error);
    if (!document) {
        qCWarning(lcRosterkit).noquote()
            << QStringLiteral("Could not read the participant list %1: %2").arg(path, error);
        return nullptr;
    }
    if (!document->rootElement() || document->rootElement()->name() != kRootName) {
        qCWarning(lcRosterkit).noquote() << QStringLiteral("%1 is no participant list").arg(path);
        return nullptr;
    }
    return document;
}

TGOnlineStatus TGParticipantFileManager::onlineStatusFromRootElementOfDocument(const TGXMLDocument *document)
{
    const TGXMLElement *root = document ? document->rootElement() : nullptr;
    if (!root)
        return TGOnlineStatus::Local;
    // With false the search stays among the root's direct children, so an element of this name
    // deeper in the document does not count as the list's status.
    const QString text = root->stringValueOfFirstChildElementNamedRecursiveSearch(OnlineStatusElementName, false);
    // toInt() gives 0 for a missing or unreadable text, and 0 is Local. A number outside the enum
    // is kept as it is: "9" becomes a status equal to none of the named values, so a switch over
    // the status needs a default.
    return static_cast<TGOnlineStatus>(text.trimmed().toInt());
}

void TGParticipantFileManager::removeOnlineStatusFromParticipantsDocument(TGXMLDocument *document)
{
    if (TGXMLElement *root = document ? document->rootElement() : nullptr)
        root->removeChildElementsNamedRecursively(OnlineStatusElementName, false);
}

QString TGParticipantFileManager::importParticipantListAtPath(
    const QString &path, TGExistingListPolicy existingListPolicy)
{
    // The file is read and its root checked before the store is touched, so a broken file can't
    // replace a stored list, even under ReplaceExisting.
    const std::unique_ptr<TGXMLDocument> document = participantListDocumentAtPath(path);
    if (!document)
        return QString();
    // The dropped file's name comes from outside: it only ever becomes one name in the store.
    const QString name = Toolbelt::safeFileNameComponent(QFileInfo(path).completeBaseName());
    // Just the last extension was dropped from the name: "Algebra.v2.tgl" is stored as
    // "Algebra.v2.tgl", and "Period 2.TGL" as "Period 2.tgl".
    const QString storedPath = pathForParticipantListNamed(name);
    if (storedPath.isNull()) {
        qCWarning(lcRosterkit) << "A participant list's file name gives no name in the store:" << path;
        return QString();
    }
    // The file is the stored list itself, so there is nothing to copy. This has to come before the
    // policy check, which would otherwise find the file in its own way and refuse it under
    // KeepExisting.
    if (QFileInfo(storedPath) == QFileInfo(path))
        return storedPath;
    if (existingListPolicy == TGExistingListPolicy::KeepExisting && QFileInfo::exists(storedPath)) {
        qCWarning(lcRosterkit) << "Kept the stored participant list" << storedPath << "instead of importing" << path;
        return QString();
    }
    // Writes the document as it was read, without a detour through TGParticipantList, so elements
    // that class does not read, such as the online status, stay in the stored copy.
    if (!exportParticipantListWithDocumentToPath(*document, storedPath))
        return QString();
    return storedPath;
}

bool TGParticipantFileManager::exportParticipantListWithDocumentToPath(
    const TGXMLDocument &document, const QString &path)
{
    QString error;
    if (!document.writeToFile(path, &error)) {
        qCWarning(lcRosterkit).noquote() << error;
        return false;
    }
    return true;
}
