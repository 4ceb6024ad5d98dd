/*
 * Builds class lists as XML files and gives the tests short ways into the tab's controllers, tree
 * and table. Participant elements are made first and wrapped into a list file by writeList, which
 * does not tell a tab that already exists. A test therefore writes its lists before its first call
 * of tab(), or reloads them afterwards. Selecting a list in the tree then fills the table that
 * cell() reads.
 */
#pragma once

// Shared set-up of the participants tab's tests: class lists written into the store, the tab
// made through the main window, and helpers to select lists and read the table.

#include "ArchivistFixture.h"

#include "Accountkit/TanagerOnlineLogin.h"
#include "Archivist/participants/LocalParticipantsController.h"
#include "Archivist/participants/OnlineParticipantsController.h"
#include "Archivist/participants/ParticipantNode.h"
#include "Archivist/participants/ParticipantsController.h"
#include "Archivist/participants/ParticipantsTree.h"
#include "Archivist/participants/ParticipantsTreeDataSource.h"
#include "Rosterkit/TGParticipantFileManager.h"

#include <QAbstractItemModel>
#include <QTableView>

class ParticipantsTest : public ArchivistTest
{
protected:
    void SetUp() override
    {
        ArchivistTest::SetUp();
        // Lists left in the store would appear beside the test's own and upset checks of the
        // titles.
        QDir(TGParticipantFileManager::participantListDirectory()).removeRecursively();
    }
    void TearDown() override
    {
        TanagerOnlineLogin::setPanelHandlerForTesting({});
        ArchivistTest::TearDown();
    }

public:
    // A participant element: fields in order as name/text pairs.
    static QString participantXML(const QList<QPair<QString, QString>> &fields)
    {
        // Names and texts go in unescaped, so a caller must not pass markup characters. An empty
        // text still gives an element, one without content.
        QString xml = QStringLiteral("<Participant>");
        for (const auto &field : fields)
            xml += QStringLiteral("<%1>%2</%1>").arg(field.first, field.second);
        return xml + QStringLiteral("</Participant>");
    }
    static QString person(const QString &id, const QString &first, const QString &middle, const QString &last)
    {
        // The remote ID is the last two characters of the ID: "1001" gives "01", while the
        // one-character "5" stays "5".
        QList<QPair<QString, QString>> fields { { QStringLiteral("ParticipantID"), id },
            { QStringLiteral("RemoteID"), id.right(2) }, { QStringLiteral("FirstName"), first } };
        // A null middle name leaves the element out, whereas an empty one that is not null is
        // written as an empty element.
        if (!middle.isNull())
            fields.append({ QStringLiteral("MiddleName"), middle });
        fields.append({ QStringLiteral("LastName"), last });
        return participantXML(fields);
    }
    // Writes a list into the store; returns its path.
    static QString writeList(const QString &name, const QString &bodyXML, int status = 0)
    {
        const QString path = TGParticipantFileManager::pathForParticipantListNamed(name);
        // Status 0 means no OnlineStatus element at all, not one that holds 0.
        const QString statusXML = status ? QStringLiteral("<OnlineStatus>%1</OnlineStatus>").arg(status) : QString();
        TGTestFiles::writeFile(path,
            (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ParticipantList ListType=\"0\"><ClassName>")
                + name + QStringLiteral("</ClassName>") + statusXML + bodyXML + QStringLiteral("</ParticipantList>"))
                .toUtf8());
        return path;
    }
    // The sample class: a middle name, an online ID, a field of its own, and one group.
    static QString writeSampleClass(const QString &name = QStringLiteral("Period 1"), int status = 0)
    {
        // The three people differ on purpose: 1001 has a middle name and no group, 1002 has an
        // empty MiddleName element, and 1003 has none. Groups name their members by ParticipantID,
        // and Red Team sits one level deeper than Blue Team, inside a Team element.
        return writeList(name,
            person(QStringLiteral("1001"), QStringLiteral("Ada"), QStringLiteral("King"), QStringLiteral("Lovelace"))
                + participantXML({ { QStringLiteral("ParticipantID"), QStringLiteral("1002") },
                    { QStringLiteral("RemoteID"), QStringLiteral("02") },
                    { QStringLiteral("FirstName"), QStringLiteral("Alan") },
                    { QStringLiteral("MiddleName"), QString() },
                    { QStringLiteral("LastName"), QStringLiteral("Turing") },
                    { QStringLiteral("OnlineID"), QStringLiteral("77") },
                    { QStringLiteral("Grade"), QStringLiteral("7") } })
                + person(QStringLiteral("1003"), QStringLiteral("Grace"), QString(), QStringLiteral("Hopper"))
                + QStringLiteral("<Groups><Team><Group Name=\"Red Team\"><Participant>1002</Participant></Group></Team>"
                                 "<Group Name=\"Blue Team\"><Participant>1003</Participant></Group></Groups>"),
            status);
    }

    // The tab, made with the main window.
    static ParticipantsController &tab()
    {
        ContentController::sharedInstance();
        return *ParticipantsController::sharedInstance();
    }
    // This and the two accessors below go through tab(), so the first use of any of them makes the
    // main window if it is not there yet.
    static LocalParticipantsController &local() { return *tab().localParticipants(); }
    static ParticipantsTreeDataSource &dataSource() { return *local().participantListDataSource(); }
    static ParticipantsTree &tree() { return *dataSource().firstTreeView(); }
    static QStringList listTitles()
    {
        QStringList titles;
        const ParticipantNode *root = dataSource().rootNode();
        for (int i = 0; i < root->childCount(); ++i)
            titles << root->childAtIndex(i)->title();
        return titles;
    }
    // Looks only at the root's direct children and returns the first with that title, or null if
    // there is none.
    static ParticipantNode *listNamed(const QString &title)
    {
        const ParticipantNode *root = dataSource().rootNode();
        for (int i = 0; i < root->childCount(); ++i) {
            if (root->childAtIndex(i)->title() == title)
                return root->childAtIndex(i);
        }
        return nullptr;
    }
    static void selectList(const QString &title)
    {
        ParticipantNode *node = listNamed(title);
        // A failed ASSERT leaves only this helper, so the calling test goes on with its old
        // selection, though it is marked as failed.
        ASSERT_TRUE(node) << title.toStdString();
        tree().selectRow(node->nodeIndex());
    }
    // The table's text at a row, by column identifier.
    static QString cell(int row, const QString &identifier)
    {
        // The position in the identifier list serves as the model's column, so a test need not
        // know the column order, which changes with the fields a list has.
        const int column = local().tableColumnIdentifiers().indexOf(identifier);
        QAbstractItemModel *model = local().participantsTable()->model();
        return model->data(model->index(row, column)).toString();
    }
};
