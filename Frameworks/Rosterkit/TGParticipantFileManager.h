#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class TGParticipantList;
class TGXMLDocument;

// Where a list stands with the online service; kept in the list's document. Values other than
// these can be read from a document and count as none of them.
enum class TGOnlineStatus : int { Local = 0, Pending = 1, Processing = 2, Failed = 3, Online = 4 };

// What an import does when the store holds a list of the imported name already.
enum class TGExistingListPolicy { KeepExisting, ReplaceExisting };

// The store of participant lists: one participant-list document per list, named after the list's
// title with the extension "tgl", in the "Participant Lists" folder of the suite's support folder.
class TGParticipantFileManager
{
public:
    static inline const QString ParticipantListExtension = QStringLiteral("tgl");

    // The store's folder, created when missing.
    static QString participantListDirectory();
    // Stores the list under its title (made a safe file name: "/", "\" and control characters
    // become "_"), replacing a stored list of that name. False (and a warning) when the title
    // gives no usable name or the file could not be written; an older file stays whole then.
    static bool saveParticipantList(const TGParticipantList &participantList);
    // The paths of the stored lists, sorted by file name.
    static QStringList participantListPaths();
    // The stored path of the list named name (a file name without its extension); null when
    // name can't be a file name in the store.
    static QString pathForParticipantListNamed(const QString &name);
    // Removes the list named name (a file name without its extension). False when the name is
    // not a plain file name or there was no such list to remove.
    static bool deleteParticipantListNamed(const QString &name);

    // Documents of the store (TGParticipantFileManagerDocuments.cpp).
    //
    // The element below the root that holds the online status: <OnlineStatus>4</OnlineStatus>.
    static inline const QString OnlineStatusElementName = QStringLiteral("OnlineStatus");
    // The participant-list document at path; nullptr when it can't be read or is no list
    // (its root is not "ParticipantList").
    static std::unique_ptr<TGXMLDocument> participantListDocumentAtPath(const QString &path);
    // The status the document's root holds; Local without one.
    static TGOnlineStatus onlineStatusFromRootElementOfDocument(const TGXMLDocument *document);
    static void removeOnlineStatusFromParticipantsDocument(TGXMLDocument *document);
    // Stores a copy of the list at path under the path's file name (made safe, extension "tgl").
    // The stored path, or null (and a warning) when the file is no participant list, its name is
    // unusable, or a list of that name is stored and the policy keeps it.
    static QString importParticipantListAtPath(const QString &path, TGExistingListPolicy existingListPolicy);
    // Writes the document to path, atomically; false (and a warning) when it could not be written.
    static bool exportParticipantListWithDocumentToPath(const TGXMLDocument &document, const QString &path);
};
