#pragma once

#include <QString>
#include <QStringList>

class TGParticipantList;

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
};
