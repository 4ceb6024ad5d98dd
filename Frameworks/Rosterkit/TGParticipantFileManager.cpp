/*
 * Keeps participant lists as files of one folder, which is created if missing whenever a path is
 * built. Saving turns the title into a safe, shortened name, while deletion takes the stored name
 * as it is. Both then go through pathForParticipantListNamed(), whose null result means the name
 * was refused and stops them before any file is touched.
 */
#include "Rosterkit/TGParticipantFileManager.h"

#include "Rosterkit/TGParticipantList.h"
#include "Rosterkit/TGRosterkitLog.h"
#include "Toolbelt/TGFileManager.h"
#include "Toolbelt/TGFoundationExtensions.h"
#include "Toolbelt/TGSafeName.h"
#include "Toolbelt/TGXMLElement.h"

#include <QDir>
#include <QFile>

QString TGParticipantFileManager::participantListDirectory()
{
    const QString path
        = QDir(TGFileManager::localTanagerSupportDirectory()).filePath(QStringLiteral("Participant Lists"));
    if (!QDir().mkpath(path))
        qCWarning(lcRosterkit) << "Could not create the folder" << path;
    return path;
}

QString TGParticipantFileManager::pathForParticipantListNamed(const QString &name)
{
    const QString fileName = name + QLatin1Char('.') + ParticipantListExtension;
    // Both forms must pass, since the extension adds four characters to a name that may be
    // acceptable alone.
    if (!Toolbelt::isSafeFileNameComponent(name) || !Toolbelt::isSafeFileNameComponent(fileName))
        return QString();
    return QDir(participantListDirectory()).filePath(fileName);
}

bool TGParticipantFileManager::saveParticipantList(const TGParticipantList &participantList)
{
    // The title may come from outside (a class name from an online service): it only ever
    // becomes one file name inside the store. Room is kept for the extension.
    QString name = Toolbelt::safeFileNameComponent(participantList.title());
    // Counts UTF-8 bytes, not characters, as common file systems limit a name to 255 bytes: with
    // "." and "tgl" taken off, 251 remain. A name of 130 "é" (260 bytes) is cut to 125 (250
    // bytes). A surrogate pair goes as a whole, so no half character is left at the end.
    while (name.toUtf8().size() > 255 - 1 - ParticipantListExtension.size())
        name.chop(name.size() > 1 && name.at(name.size() - 1).isLowSurrogate() ? 2 : 1);
    const QString path = pathForParticipantListNamed(name);
    if (path.isNull()) {
        qCWarning(lcRosterkit) << "A participant list's title gives no file name:" << participantList.title();
        return false;
    }
    QString error;
    if (!participantList.participantListDocument()->writeToFile(path, &error)) {
        qCWarning(lcRosterkit).noquote() << error;
        return false;
    }
    return true;
}

QStringList TGParticipantFileManager::participantListPaths()
{
    return Toolbelt::pathsWithExtensionInDirectory(ParticipantListExtension, participantListDirectory());
}

bool TGParticipantFileManager::deleteParticipantListNamed(const QString &name)
{
    const QString path = pathForParticipantListNamed(name);
    if (path.isNull()) {
        qCWarning(lcRosterkit) << "Refused to delete a participant list by an unusable name:" << name;
        return false;
    }
    // Also false when no such file exists, so deleting a list twice fails the second time.
    return QFile::remove(path);
}
