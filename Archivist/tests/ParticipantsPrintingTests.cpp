// Printing a class list: pages of rows, the header of each page's first row, and a page count
// that agrees with the layout.
#include "ParticipantsFixture.h"

#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Lays out and prints classes of chosen sizes and checks the page count, the text and place of
// each row, and the pages of a real PDF. This helper numbers its participants from 1001 and gives
// them no middle name. The layout works on the list selected in the tab and leaves its result as
// text fields in the print view, where rowsOfPage reads them back. The view's page count must be
// set before that helper is called, because it passes the count on.
QString classOf(int count)
{
    QString xml;
    for (int i = 1; i <= count; ++i)
        xml += ParticipantsTest::participantXML({ { QStringLiteral("ParticipantID"), QString::number(1000 + i) },
            { QStringLiteral("FirstName"), QStringLiteral("P%1").arg(i) },
            { QStringLiteral("LastName"), QStringLiteral("L") } });
    return xml;
}

QStringList rowsOfPage(LocalParticipantsController &local, int page)
{
    QStringList rows;
    ParticipantsPrintView *view = local.participantsPrintView();
    local.layoutParticipantRowsForPageIndexOutOfPages(page, view->numberOfPages());
    for (const ParticipantsPrintView::TextField &field : view->subviews()) {
        // The page header is a text field like the rows and is told apart by its y of 15, as the
        // rows start at 85.
        if (field.frame.y() != 15)
            rows << field.text;
    }
    return rows;
}

} // namespace

TEST_F(ParticipantsTest, ThePageCountAndTheLayoutAgreeSoNoPageIsEmptyAndNobodyIsLost)
{
    struct Case
    {
        int participants;
        int pages;
    };
    // The sizes lie on both sides of the 25-row limit: 25 still fits one page, 26 needs a second,
    // and 51 needs a third for a single row.
    const Case cases[] = { { 1, 1 }, { 24, 1 }, { 25, 1 }, { 26, 2 }, { 50, 2 }, { 51, 3 } };
    for (const Case &c : cases) {
        const QString name = QStringLiteral("Class of %1").arg(c.participants);
        writeList(name, classOf(c.participants));
        // From the second case on the tab already exists, so the new file is seen only after a
        // reload.
        local().reloadParticipantLists();
        selectList(name);
        const int pages = LocalParticipantsController::numberOfPrintedPagesForParticipantCount(c.participants);
        EXPECT_EQ(pages, c.pages) << c.participants;
        local().participantsPrintView()->setNumberOfPages(pages);
        int printed = 0;
        for (int page = 0; page < pages; ++page) {
            const QStringList rows = rowsOfPage(local(), page);
            EXPECT_FALSE(rows.isEmpty()) << c.participants << " participants, page " << page;
            EXPECT_LE(rows.size(), LocalParticipantsController::ParticipantsPerPrintedPage);
            printed += rows.size();
        }
        // The sum over the pages shows rows lost or printed twice at a page break, which the
        // checks of single pages would let through.
        EXPECT_EQ(printed, c.participants);
    }
}

TEST_F(ParticipantsTest, RowsPrintIDsAndNamesAndAMissingMiddleNameLeavesTwoSpaces)
{
    writeList(QStringLiteral("Mixed"),
        person(QStringLiteral("1001"), QStringLiteral("Ada"), QStringLiteral("King"), QStringLiteral("Lovelace"))
            + person(QStringLiteral("1003"), QStringLiteral("Grace"), QString(), QStringLiteral("Hopper"))
            + participantXML(
                { { QStringLiteral("FirstName"), QStringLiteral("Kurt") }, { QStringLiteral("MiddleName"), QString() },
                    { QStringLiteral("LastName"), QStringLiteral("Goedel") } }));
    writeList(
        QStringLiteral("Names Only"), participantXML({ { QStringLiteral("LastName"), QStringLiteral("Euler") } }));
    tab();
    selectList(QStringLiteral("Mixed"));
    ParticipantsPrintView *view = local().participantsPrintView();
    EXPECT_EQ(view->frame().size(), QSizeF(800, 600));
    EXPECT_EQ(view->margins(), QMarginsF(72, 0, 72, 0));
    view->setNumberOfPages(1);
    local().layoutParticipantRowsForPageIndexOutOfPages(0, 1);
    // Three rows and the header, which is added last and so has index 3.
    ASSERT_EQ(view->subviews().size(), 4);
    EXPECT_EQ(view->subviews()[0].text, QStringLiteral("1001\t\t01\t\tAda King Lovelace"));
    // First, middle and last name are joined by single spaces, so an absent middle name leaves
    // two. Kurt has neither ID, and his line starts with the name without leading tabs.
    EXPECT_EQ(view->subviews()[1].text, QStringLiteral("1003\t\t03\t\tGrace  Hopper"));
    EXPECT_EQ(view->subviews()[2].text, QStringLiteral("Kurt  Goedel"));
    EXPECT_EQ(view->subviews()[0].frame, QRectF(20, 85, 600, 20));
    // Rows are 25 apart, so the third one is at 85 + 2 * 25 = 135.
    EXPECT_EQ(view->subviews()[2].frame, QRectF(20, 135, 600, 20));
    EXPECT_EQ(view->subviews()[3].frame, QRectF(20, 15, 600, 20));
    EXPECT_EQ(view->subviews()[3].text, QStringLiteral("Participant ID    |    Remote ID    |    Name"));

    selectList(QStringLiteral("Names Only"));
    local().layoutParticipantRowsForPageIndexOutOfPages(0, 1);
    EXPECT_EQ(view->subviews().value(0).text, QStringLiteral("  Euler"));
    // The header names only what the page's first row has, and Euler has no IDs.
    EXPECT_EQ(view->subviews().value(1).text, QStringLiteral("Name"));
    // Past the last participant: an empty header and nothing else.
    local().layoutParticipantRowsForPageIndexOutOfPages(3, 1);
    // With 25 rows to a page, page index 3 would start at row 75, while this list has one.
    ASSERT_EQ(view->subviews().size(), 1);
    EXPECT_EQ(view->subviews()[0].text, QString());
}

TEST_F(ParticipantsTest, PrintingTwentySixParticipantsGivesTwoPages)
{
    writeList(QStringLiteral("Big Class"), classOf(26));
    tab();
    selectList(QStringLiteral("Big Class"));
    QTemporaryDir folder;
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath(QStringLiteral("class.pdf")));
    ASSERT_TRUE(local().printParticipantsWithPrinter(printer));
    const QByteArray pdf = TGTestFiles::readFile(folder.filePath(QStringLiteral("class.pdf")));
    // The class [^s] keeps the PDF's /Pages tree node out of the count. Latin-1 maps each byte to
    // one character, so binary parts of the file do no harm to the search.
    const qsizetype pages = QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]")));
    EXPECT_EQ(pages, 2);
}
