// New answer keys, and exporting entries as answer-key files or packages.
#include "Archivist/TGArchivistLog.h"
#include "Archivist/library/ActivityManager.h"
#include "Archivist/library/AnswerKeyDocument.h"
#include "Quizbase/TGActivity.h"
#include "Quizbase/TGActivityFileManager.h"
#include "Quizbase/TGActivityNode.h"
#include "Toolbelt/TGFileManager.h"
#include "Toolbelt/TGXMLElement.h"

#include <QDir>
#include <QFileInfo>

// A valid testing date takes precedence over today's, so that a newly written answer key can have
// predictable contents.
QDate ActivityManager::creationDate() const
{
    return m_creationDateForTesting.isValid() ? m_creationDateForTesting : QDate::currentDate();
}

// Needs the activity's folder to exist, which is why finishNewItem saves the activity document
// first. A missing folder and a failed write both end in the same warning, and the entry stays in
// the library.
void ActivityManager::writeNewAnswerKeyFile(const TGActivityNode &node)
{
    const std::unique_ptr<TGXMLDocument> document
        = AnswerKeyDocument::newAnswerKeyDocument(*node.activity(), creationDate());
    const QString directory = TGActivityFileManager::activityDirectoryForActivity(*node.activity());
    if (directory.isNull()
        || !document->writeToFile(QDir(directory).filePath(AnswerKeyDocument::fileNameForActivity(*node.activity()))))
        qCWarning(lcArchivist).noquote() << "Failed to save answer key.";
}

void ActivityManager::exportSelectedActivity()
{
    const TGActivityNode *node = selectedNode();
    if (!node)
        return;
    // The node's title is offered as the default name; an empty path means that no file was
    // chosen.
    QString path = TGFileManager::filePathFromSaveFileDialogWithTitleAllowedFileTypesRequiredFileTypeDefaultFilePath(
        QStringLiteral("Export Activity"), TGActivityFileManager::allFileTypes(), QString(), node->title());
    if (path.isEmpty())
        return;
    const QFileInfo chosen(path);
    // The typed extension is dropped because the entry's type decides the format: "Quiz.tgp" loses
    // 3 + 1 characters and becomes "Quiz", to which an answer key then adds ".tgn".
    if (!chosen.suffix().isEmpty())
        path.chop(chosen.suffix().size() + 1);
    if (node->activityType() == int(TGActivityType::AnswerKey)) {
        path += QStringLiteral(".tgn");
        if (!TGActivityFileManager::exportScoreslipToPath(*node, path))
            qCWarning(lcArchivist).noquote()
                << QStringLiteral("Failed to export answer key to path: \"%1\".").arg(path);
        return;
    }
    // Packages take folder and name separately, so the shortened path is split again.
    const QFileInfo target(path);
    TGActivityFileManager::createActivityPackageForActivityNodeAtPathPackageName(
        *node, target.absolutePath(), target.fileName(), TGActivityFileManager::ExistingFiles::Keep);
}
