/*
 * Keeps the record of uploads on disk: an XML status document that grows by one entry per upload,
 * and a comma-separated text file of each upload's answers. Adding entries reads the whole
 * document, appends to its root and writes it all back, so two writers at the same time would lose
 * one another's entries. Listing reads the same document and turns the matching entries into
 * dictionaries for the status panel. Both go through acuityResultsDocument(), whose error text
 * tells a document that does not exist yet from one that can't be read. No state is held in memory
 * between calls.
 */
#include "AcuityLink/AcuityResultsFileManager.h"

#include "AcuityLink/AcuityDataService.h"
#include "AcuityLink/TGAcuityLinkLog.h"
#include "Quizbase/TGActivity.h"
#include "Toolbelt/TGFileManager.h"
#include "Toolbelt/TGSafeName.h"
#include "Toolbelt/TGXMLElement.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// These names are the stored format, used for writing and for reading alike. If one changes,
// documents already on disk no longer match: a different root name makes them count as unreadable,
// a different entry name hides their entries.
const QString kRootName = QStringLiteral("AcuityResultsStatus");
const QString kEntryName = QStringLiteral("resultsStatus");
const QString kDateTaken = QStringLiteral("DateTaken");
const QString kUser = QStringLiteral("User");
const QString kAssessment = QStringLiteral("Assessment");
const QString kUploadStatus = QStringLiteral("UploadStatus");
const QString kFileName = QStringLiteral("FileName");
const QString kTGRFileName = QStringLiteral("TGRFileName");
const QString kTextExtension = QStringLiteral(".txt");

// The date of an entry. Year first, so that the status panel's sort by text is by date.
QString shortDateString(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// A missing child gives an empty string instead of a null one, so that the callers needn't tell
// the two apart.
QString textOfChild(const TGXMLElement &element, const QString &name)
{
    const QString value = element.stringValueOfFirstChildElementNamedRecursiveSearch(name, false);
    return value.isNull() ? QString(QLatin1String("")) : value;
}

// One field of a results line: as it is, unless it holds what would end the field or the line.
QString csvField(const QString &field)
{
    if (!field.contains(QLatin1Char(',')) && !field.contains(QLatin1Char('"')) && !field.contains(QLatin1Char('\n'))
        && !field.contains(QLatin1Char('\r')))
        return field;
    // The inner quotes are doubled before the outer ones are added, or the outer ones would be
    // doubled too. For example, Smith, "Al" becomes "Smith, ""Al""".
    QString quoted = field;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Cuts text to at most maxBytes of UTF-8, never inside a character.
QString truncatedToUTF8Bytes(QString text, qsizetype maxBytes)
{
    // A character outside the basic plane takes two UTF-16 units, so a low surrogate at the end is
    // removed together with its partner. With a limit of 4, "abcé" (5 bytes) loses its last
    // character and ends as "abc" (3 bytes).
    while (!text.isEmpty() && text.toUtf8().size() > maxBytes)
        text.chop(text.size() > 1 && text.at(text.size() - 1).isLowSurrogate() ? 2 : 1);
    return text;
}

// A free name beside path for a stored document that can't be read.
QString setAsidePathFor(const QString &path)
{
    const QFileInfo info(path);
    const QDir directory = info.dir();
    // The first try has no number and the second has 2, as in "Results Status (unreadable 2).xml".
    // When all 9999 names are taken the result is null, and the caller then adds nothing.
    for (int n = 1; n < 10000; ++n) {
        const QString name = n == 1
            ? QStringLiteral("%1 (unreadable).%2").arg(info.completeBaseName(), info.suffix())
            : QStringLiteral("%1 (unreadable %3).%2").arg(info.completeBaseName(), info.suffix()).arg(n);
        if (!directory.exists(name))
            return directory.filePath(name);
    }
    return QString();
}

} // namespace

QString AcuityResultsFileManager::acuityResultsDirectory()
{
    const QString path = QDir(TGFileManager::userTanagerDirectory()).filePath(DirectoryName);
    // mkpath() also succeeds when the folder is already there. A failure is only logged and the
    // path still returned, so it shows up again when a caller tries to write there.
    if (!QDir().mkpath(path))
        qCWarning(lcAcuityLink) << "Could not create the folder" << path;
    return path;
}

QString AcuityResultsFileManager::acuityResultsDocumentPath()
{
    return QDir(acuityResultsDirectory()).filePath(DocumentName);
}

std::unique_ptr<TGXMLDocument> AcuityResultsFileManager::acuityResultsDocument(QString *error)
{
    // Reset to null at the start, because callers take a null error together with no document to
    // mean that there is none yet.
    if (error)
        *error = QString();
    const QString path = acuityResultsDocumentPath();
    if (!QFileInfo::exists(path))
        return nullptr;
    QString readError;
    std::unique_ptr<TGXMLDocument> document = TGXMLDocument::documentWithContentsOfFile(path, &readError);
    // Well-formed XML with another root is treated as unreadable too, so that entries are never
    // appended to a foreign document. The message takes the root's name, so it is built before the
    // document is dropped.
    if (document && document->rootElement()->name() != kRootName) {
        readError = QStringLiteral("\"%1\" is not a results status document (its root is %2).")
                        .arg(path, document->rootElement()->name());
        document.reset();
    }
    if (!document && error)
        *error = readError;
    return document;
}

std::unique_ptr<TGXMLElement>
AcuityResultsFileManager::resultsStatusElementforUserAssessmentResultsFileNameUploadStatusTgrFileName(
    const QString &user, const QString &assessment, const QString &resultsFileName, const QString &uploadStatus,
    const QString &tgrFileName)
{
    auto element = std::make_unique<TGXMLElement>(kEntryName);
    // This is the day the entry is made, not the date held in the results, so sending old results
    // again gives an entry with today's date.
    element->createAndAddChildNamedWithStringValue(kDateTaken, shortDateString(QDate::currentDate()));
    element->createAndAddChildNamedWithStringValue(kUser, user);
    element->createAndAddChildNamedWithStringValue(kAssessment, assessment);
    element->createAndAddChildNamedWithStringValue(kUploadStatus, uploadStatus);
    element->createAndAddChildNamedWithStringValue(kFileName, resultsFileName);
    element->createAndAddChildNamedWithStringValue(kTGRFileName, tgrFileName);
    return element;
}

bool AcuityResultsFileManager::addAndSaveResultsStatusWithElements(std::vector<std::unique_ptr<TGXMLElement>> elements)
{
    const QString path = acuityResultsDocumentPath();
    QString error;
    std::unique_ptr<TGXMLDocument> document = acuityResultsDocument(&error);
    // Three cases meet here: a document that was read is extended, a missing one (null error) is
    // started new below, and an unreadable one must first be moved out of the way.
    if (!document && !error.isNull()) {
        // Starting afresh over it would lose every earlier entry: keep the file under another name.
        const QString aside = setAsidePathFor(path);
        // QFile::rename() does not overwrite an existing file. If the move fails nothing may be
        // written, since writing to path would replace the unreadable document.
        if (aside.isNull() || !QFile::rename(path, aside)) {
            qCWarning(lcAcuityLink).noquote()
                << QStringLiteral("Could not set aside the unreadable results status document %1, so no entry was "
                                  "added: %2")
                       .arg(path, error);
            return false;
        }
        qCWarning(lcAcuityLink).noquote()
            << QStringLiteral("The results status document could not be read and was kept as %1; a new one was "
                              "started: %2")
                   .arg(aside, error);
    }
    if (!document)
        document = std::make_unique<TGXMLDocument>(std::make_unique<TGXMLElement>(kRootName));

    for (auto &element : elements) {
        // Null elements are skipped. The others are moved into the document, which owns them from
        // here on.
        if (element)
            document->rootElement()->appendChild(std::move(element));
    }
    if (!document->writeToFile(path, &error)) {
        qCWarning(lcAcuityLink).noquote() << error;
        return false;
    }
    return true;
}

std::optional<QList<QVariantMap>> AcuityResultsFileManager::resultsStatusForUser(const QString &user)
{
    // No user gives no value, which differs from the empty list for a user without uploads.
    if (user.isEmpty())
        return std::nullopt;
    QList<QVariantMap> entries;
    QString error;
    const std::unique_ptr<TGXMLDocument> document = acuityResultsDocument(&error);
    if (!document) {
        if (!error.isNull())
            qCWarning(lcAcuityLink).noquote() << "Could not list the uploads:" << error;
        return entries;
    }
    for (const TGXMLElement *entry : document->rootElement()->childElementsNamedRecursiveSearch(kEntryName, false)) {
        const QString entryUser = textOfChild(*entry, kUser);
        // "Teacher" also finds the entries of "teacher"; the dictionary then holds the name as it
        // was stored.
        if (entryUser.compare(user, Qt::CaseInsensitive) != 0)
            continue;
        QVariantMap dictionary;
        dictionary.insert(UserKey, entryUser);
        dictionary.insert(DateKey, textOfChild(*entry, kDateTaken));
        dictionary.insert(AssessmentKey, textOfChild(*entry, kAssessment));
        dictionary.insert(UploadStatusKey, textOfChild(*entry, kUploadStatus));
        dictionary.insert(FileKey, textOfChild(*entry, kFileName));
        // Unlike the other fields this one is left out when the element is missing, so that a
        // reader can see that no results file was recorded.
        const QString tgr = entry->stringValueOfFirstChildElementNamedRecursiveSearch(kTGRFileName, false);
        if (!tgr.isNull())
            dictionary.insert(TGRKey, tgr);
        entries.append(dictionary);
    }
    return entries;
}

QString AcuityResultsFileManager::resultsFileNameForUserTitleTestNumber(
    const QString &user, const QString &title, const QString &testNumber)
{
    // The three-argument arg() fills all places in one pass, so a "%2" inside a user name or title
    // is not taken for a place. The user "teacher", the title "Acuity_T-9-Fractions" and the
    // number "3012" give "teacher_Acuity_T-9-Fractions_3012". The stem is later cut to 251 bytes,
    // which is 255 less the 4 of ".txt".
    QString stem = QStringLiteral("%1_%2_%3").arg(user, title, testNumber);
    // A title such as "Unit 1/2" thus becomes "Unit 1_2" and keeps both its parts.
    stem.replace(QLatin1Char('/'), QLatin1Char('_'));
    // The parts come from the settings and the service: they only ever make one name in the
    // folder, with room kept for the extension.
    stem = truncatedToUTF8Bytes(Toolbelt::safeFileNameComponent(stem), 255 - kTextExtension.size());
    const QString name = stem + kTextExtension;
    // Checked once more because the cut and the extension have changed the name since it was made
    // safe. A null result makes the save fail.
    return Toolbelt::isSafeFileNameComponent(name) ? name : QString();
}

QString AcuityResultsFileManager::saveResultsFileWithUserResults(const QVariantList &userResults)
{
    // Without a shared activity or connection settings the missing parts are empty strings, and
    // the file is still attempted.
    const std::shared_ptr<TGActivity> activity = AcuityDataService::sharedInstance().activity();
    const QString title = activity ? activity->title() : QString(QLatin1String(""));
    const QString testNumber = activity ? activity->testNumberString() : QString(QLatin1String(""));
    const std::optional<AcuityConnectionInfo> &connection = AcuityDataService::sharedInstance().connectionInfo();
    const QString user = connection ? connection->username() : QString(QLatin1String(""));
    return saveResultsFileWithUserResults(userResults, user, title, testNumber);
}

QString AcuityResultsFileManager::saveResultsFileWithUserResults(
    const QVariantList &userResults, const QString &user, const QString &title, const QString &testNumber)
{
    QString text;
    for (const QVariant &row : userResults) {
        const QVariantMap fields = row.toMap();
        // The title and test number come from the arguments, not from the row, so they are the
        // same on every line and agree with the file name. A line looks like
        // "CLICKER7,1042,Fractions,3012,AB-D".
        const QStringList line = { fields.value(ClickerKey).toString(), fields.value(IDKey).toString(), title,
            testNumber, fields.value(AnswersKey).toString() };
        QStringList written;
        for (const QString &field : line)
            written << csvField(field);
        text += written.join(QLatin1Char(',')) + QLatin1Char('\n');
    }

    const QString name = resultsFileNameForUserTitleTestNumber(user, title, testNumber);
    if (name.isNull()) {
        qCWarning(lcAcuityLink) << "No file name for the results of" << title;
        return QString();
    }
    const QString path = QDir(acuityResultsDirectory()).filePath(name);
    QSaveFile file(path);
    const QByteArray data = text.toUtf8();
    // QSaveFile writes to a temporary file and replaces the real one in commit(). A failed open or
    // a short write skips commit(), so an earlier file of that name stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        qCWarning(lcAcuityLink) << "Could not write the results file" << path << ":" << file.errorString();
        return QString();
    }
    return path;
}
