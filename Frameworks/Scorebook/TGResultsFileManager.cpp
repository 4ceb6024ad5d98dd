/*
 * Finds, copies, imports, exports and deletes results files in one folder on disk. A name from a
 * caller first goes through storedFileName, and a null result ends the operation before the folder
 * is looked at; otherwise the path built from it goes to Qt or TGFileManager for the file work. No
 * state is kept between calls, so each lookup sees the folder as it is at that moment. Failure
 * shows in the return value: null, false or an empty map.
 */
#include "Scorebook/TGResultsFileManager.h"

#include "Scorebook/TGScorebookLog.h"
#include "Toolbelt/TGFileManager.h"
#include "Toolbelt/TGFoundationExtensions.h"
#include "Toolbelt/TGSafeName.h"
#include "Toolbelt/TGXMLElement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// A name of the store, given with or without its extension, as a file name; null when it
// can't be one file name inside the store.
QString storedFileName(const QString &name)
{
    const QString extension = QLatin1Char('.') + TGResultsFileManager::ResultsFileExtension;
    // A missing extension is added and a present one is kept in the case given: "Week1" becomes
    // "Week1.tgr", while "Week1.TGR" stays as it is. Callers test the result with isNull, so a
    // refusal must stay a null string.
    const QString fileName = name.endsWith(extension, Qt::CaseInsensitive) ? name : name + extension;
    if (!Toolbelt::isSafeFileNameComponent(name) || !Toolbelt::isSafeFileNameComponent(fileName))
        return QString();
    return fileName;
}

} // namespace

QString TGResultsFileManager::resultsDirectory()
{
    const QString path = QDir(TGFileManager::localTanagerSupportDirectory()).filePath(QStringLiteral("Results"));
    // The path is returned even when mkpath fails, so callers must cope with a folder that isn't
    // there. An existing folder counts as success.
    if (!QDir().mkpath(path))
        qCWarning(lcScorebook) << "Could not create the folder" << path;
    return path;
}

QStringList TGResultsFileManager::participantResultListPaths()
{
    return Toolbelt::pathsWithExtensionInDirectory(ResultsFileExtension, resultsDirectory());
}

QString TGResultsFileManager::pathForParticipantResultListName(const QString &name)
{
    const QString fileName = storedFileName(name);
    if (fileName.isNull())
        return QString();
    const QDir directory(resultsDirectory());
    if (!directory.exists(fileName)) {
        // The store also lists files whose extension is written in other letters.
        const QString baseName = QFileInfo(fileName).completeBaseName();
        // For "Week1" with only "Week1.TGR" in the listing, the exact name misses and the base
        // name "Week1" matches here. Base names are compared case-sensitively, and the first match
        // wins.
        for (const QString &path : participantResultListPaths()) {
            if (QFileInfo(path).completeBaseName() == baseName)
                return path;
        }
    }
    // Also reached when no stored file matches, so a non-null path doesn't prove that the file
    // exists; callers learn that when they open or remove it.
    return directory.filePath(fileName);
}

std::unique_ptr<TGXMLDocument> TGResultsFileManager::participantResultListDocumentAtPath(
    const QString &path, QString *error)
{
    return TGXMLDocument::documentWithContentsOfFile(path, error);
}

bool TGResultsFileManager::copyExistingParticipantResultsListNamedToDestination(
    const QString &name, const QString &destination)
{
    const QString source = pathForParticipantResultListName(name);
    if (source.isNull() || destination.isEmpty())
        return false;
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        return false;
    // QSaveFile replaces an existing file on commit, so this check is what keeps the destination
    // from being overwritten.
    if (QFileInfo::exists(destination)) {
        qCWarning(lcScorebook) << "Did not copy the results file" << source << "over the existing file" << destination;
        return false;
    }
    // Written beside the destination and moved into place whole, so a failed copy leaves nothing.
    QSaveFile output(destination);
    if (!output.open(QIODevice::WriteOnly) || !TGFileManager::copyStream(input, output)) {
        output.cancelWriting();
        qCWarning(lcScorebook) << "Could not copy the results file" << source << "to" << destination;
        return false;
    }
    if (!output.commit()) {
        qCWarning(lcScorebook) << "Could not copy the results file" << source << "to" << destination << ":"
                               << output.errorString();
        return false;
    }
    return true;
}

bool TGResultsFileManager::deleteParticipantResultsListNamed(const QString &name)
{
    const QString path = pathForParticipantResultListName(name);
    if (path.isNull()) {
        qCWarning(lcScorebook) << "Refused to delete a results file by an unusable name:" << name;
        return false;
    }
    // The path may name no file; remove then returns false, without a log entry.
    return QFile::remove(path);
}

QMap<QString, QString> TGResultsFileManager::activityAttributesForResultsFileAtPath(const QString &path)
{
    QString error;
    const std::unique_ptr<TGXMLDocument> document = participantResultListDocumentAtPath(path, &error);
    if (!document) {
        qCWarning(lcScorebook).noquote() << QStringLiteral("Could not read the results file %1: %2").arg(path, error);
        return {};
    }
    QMap<QString, QString> attributes;
    for (const QString &key : { ActivityIDKey, ActivityNameKey, TestNumberKey }) {
        const QString value = document->rootElement()->stringValueOfAttributeForName(key);
        // A null value becomes an empty one, so a readable file gives all three keys and an empty
        // map can only mean that reading failed.
        attributes.insert(key, value.isNull() ? QString(QLatin1String("")) : value);
    }
    return attributes;
}

QStringList TGResultsFileManager::markupFilePaths()
{
    return Toolbelt::pathsWithExtensionInDirectory(MarkupFileExtension, resultsDirectory());
}

QString TGResultsFileManager::resultsDirectoryDocumentPath()
{
    return QDir(resultsDirectory()).filePath(QStringLiteral("ResultsDirectory.xml"));
}

std::unique_ptr<TGXMLDocument> TGResultsFileManager::resultsDirectoryDocument()
{
    const QString path = resultsDirectoryDocumentPath();
    // A missing file gives nullptr without a warning; only a file that exists but can't be read is
    // logged.
    if (!QFileInfo::exists(path))
        return nullptr;
    QString error;
    std::unique_ptr<TGXMLDocument> document = TGXMLDocument::documentWithContentsOfFile(path, &error);
    if (!document)
        qCWarning(lcScorebook).noquote() << QStringLiteral("Could not read %1: %2").arg(path, error);
    return document;
}

QString TGResultsFileManager::importParticipantResultsListAtPath(const QString &path)
{
    // The folder part is dropped and the extension added when absent, so "/tmp/Week1.dat" is
    // stored as "Week1.dat.tgr".
    const QString fileName = storedFileName(QFileInfo(path).fileName());
    if (fileName.isNull())
        return QString();
    const QString destination = QDir(resultsDirectory()).filePath(fileName);
    if (QFileInfo::exists(destination)) {
        qCWarning(lcScorebook) << "Did not import" << path << "over the stored file" << destination;
        return QString();
    }
    QString error;
    if (!TGFileManager::copyFileDurably(path, destination, &error)) {
        qCWarning(lcScorebook).noquote() << QStringLiteral("Could not import %1: %2").arg(path, error);
        return QString();
    }
    return destination;
}

bool TGResultsFileManager::exportParticipantResultsListWithDocumentToPath(
    const TGXMLDocument &document, const QString &path)
{
    QString error;
    // Unlike copying and importing, nothing here looks for a file already at path.
    if (!document.writeToFile(path, &error)) {
        qCWarning(lcScorebook).noquote() << QStringLiteral("Could not write the results file %1: %2").arg(path, error);
        return false;
    }
    return true;
}
