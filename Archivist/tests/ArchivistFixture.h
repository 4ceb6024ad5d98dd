/*
 * Tests built on this fixture put a library on disk first, with addLibraryActivity for the
 * activities and writeDirectoryDocument for the tree that refers to them by ID, and then ask for
 * the controllers that show it. The support directory, the two shared controllers and the default
 * locale belong to the whole process, so what one test leaves there would reach the next. Results
 * are read back either from the node tree, as outline() does, or from the files, as
 * questionIDsOf() and directoryDocumentBytes() do.
 */
#pragma once

// Shared set-up of Archivist's tests: an empty library per test, the shared controllers made anew,
// the secret service kept out of the saved credentials, the C locale for dates.

#include "Accountkit/TGSavedCredentials.h"
#include "Archivist/app/ContentController.h"
#include "Archivist/library/ActivityManager.h"
#include "Archivist/library/ActivityTree.h"
#include "Medialib/TGMediaManager.h"
#include "Platform/TGModal.h"
#include "Quizbase/TGActivity.h"
#include "Quizbase/TGActivityFileManager.h"
#include "Quizbase/TGActivityNode.h"
#include "Testkit/TGTestFiles.h"
#include "Testkit/TGTestSupport.h"
#include "Toolbelt/TGFileManager.h"
#include "Toolbelt/TGXMLElement.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the global
// namespace where QString lives. Without it a failed comparison would print the string as a
// container of characters.
inline void PrintTo(const QString &string, std::ostream *out)
{
    *out << '"' << string.toStdString() << '"';
}

class ArchivistTest : public testing::Test
{
protected:
    void SetUp() override
    {
        releaseSharedState();
        // A write still under way could put the directory document back after the folder is
        // removed, so the wait comes before the removal.
        TGActivityFileManager::waitForActivityDirectoryDocumentWrites();
        QDir(TGFileManager::localTanagerSupportDirectory()).removeRecursively();
        TGMediaManager::wipeOutMediaCache();
        TGSavedCredentials::setKeychainEnabled(false);
        TGSavedCredentials::removeSavedCredentials();
        QLocale::setDefault(QLocale::c());
    }
    void TearDown() override { releaseSharedState(); }
    static void releaseSharedState()
    {
        // The window shows the manager's trees, so it goes before the manager.
        ContentController::releaseSharedInstance();
        ActivityManager::releaseSharedInstance();
    }

    static ActivityManager &manager() { return ActivityManager::sharedInstance(); }
    // The library read into a pane of its own (not shown).
    static ActivityTree *attachLibrary()
    {
        // A null view stands for no parent. value(0) gives a null pointer when there is no tree,
        // so callers check the result.
        manager().attachActivitySplitViewToView(nullptr);
        return manager().activityTrees().value(0);
    }
    static TGActivityNode *root() { return manager().activityTreesRootNode(); }

    // A library activity; returns its ID. Extra files (name -> content) go into its folder.
    static QString addLibraryActivity(
        const QString &title, const QMap<QString, QByteArray> &files = {}, const QString &questionsXML = QString())
    {
        std::unique_ptr<TGActivity> activity = TGActivity::activity();
        activity->setTitle(title);
        std::unique_ptr<TGXMLDocument> document = activity->activityDocument();
        // A null string, the default, leaves the document without a Questions element of its own
        // making. An empty but non-null string would still add an empty one.
        if (!questionsXML.isNull()) {
            std::unique_ptr<TGXMLElement> questions = TGXMLElement::elementWithXMLString(
                QStringLiteral("<Questions>") + questionsXML + QStringLiteral("</Questions>"));
            // ASSERT_TRUE needs a function that returns void, so the failure is recorded here and
            // the test below keeps a null element out of the document.
            EXPECT_TRUE(questions);
            if (questions)
                document->rootElement()->appendChild(std::move(questions));
        }
        EXPECT_TRUE(TGActivityFileManager::updateActivityAXLDocumentInActivityDirectory(*document, QString()));
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            TGTestFiles::writeFile(folderOf(activity->activityID()) + QLatin1Char('/') + it.key(), it.value());
        return activity->activityID();
    }
    static QString homePath(const QString &name) { return QDir(tgTestHomeDirectory()).filePath(name); }
    static QString folderOf(const QString &activityID)
    {
        return QDir(TGActivityFileManager::activitiesDirectory()).filePath(activityID);
    }
    static void writeDirectoryDocument(const QString &entriesXML)
    {
        // The entries go in unescaped, so a name with an ampersand or an angle bracket must arrive
        // already escaped.
        TGTestFiles::writeFile(TGActivityFileManager::activityDirectoryDocumentPath(),
            (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ActivityDirectory>") + entriesXML
                + QStringLiteral("</ActivityDirectory>"))
                .toUtf8());
    }
    static QByteArray directoryDocumentBytes()
    {
        // The document may still be on its way to the disk after a change in the tree, and reading
        // sooner could return the old bytes.
        TGActivityFileManager::waitForActivityDirectoryDocumentWrites();
        return TGTestFiles::readFile(TGActivityFileManager::activityDirectoryDocumentPath());
    }
    static QString questionXML(quint32 id)
    {
        // arg() replaces both places marked %1: questionXML(7) has the ID 7 and the thumbnail T7.
        return QStringLiteral("<Question ID=\"%1\" Type=\"MultipleChoiceAD\" ProductCode=\"0\" Points=\"1\" "
                              "TimeLimit=\"20\"><Slides><Slide Type=\"Question\"><ThumbnailID>T%1</ThumbnailID>"
                              "</Slide></Slides></Question>")
            .arg(id);
    }
    static QStringList questionIDsOf(const QString &activityID)
    {
        QStringList ids;
        const TGActivity activity(activityID, 0);
        for (const auto &question : TGActivityFileManager::questionElementsForActivity(activity))
            ids << question->stringValueOfAttributeForName(QStringLiteral("ID"));
        return ids;
    }
    // The titles of the tree, folders' children in brackets: "A [b c] D".
    static QString outline(const TGActivityNode *node = nullptr)
    {
        // A null node means the root. The recursion passes real children, and an empty topic named
        // A comes out as "A []".
        if (!node)
            node = root();
        QStringList parts;
        for (const TGActivityNode *child : node->children()) {
            QString part = child->title();
            if (child->isTopic())
                part += QStringLiteral(" [") + outline(child) + QLatin1Char(']');
            parts << part;
        }
        return parts.join(QLatin1Char(' '));
    }
    static void selectNode(const TGActivityNode *node)
    {
        ActivityTree *tree = manager().activityTreeWithFocus();
        // A failed ASSERT leaves this helper but not the calling test, which goes on without a new
        // selection.
        ASSERT_TRUE(tree);
        tree->selectRow(tree->rowForItem(node));
    }
    static QStringList alertMessages()
    {
        // Questions with buttons are listed as well as plain alerts, in the order in which TGModal
        // recorded them.
        QStringList messages;
        for (const TGModalRequest &request : TGModal::presentedRequests())
            messages << request.message;
        return messages;
    }
};
