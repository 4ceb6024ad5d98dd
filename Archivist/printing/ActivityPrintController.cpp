/*
 * Runs the print preview of an activity: a window with options, a page toolbar and a view that
 * calls back here to paint its current page. The thumbnails are owned in one list, and a second
 * list of plain pointers holds those chosen for printing; page count, layout and labels come from
 * the second. Each change of an option or of the chosen range ends in redraw, which lays the page
 * out once without painting to update the page count and then has the view repaint. One controller
 * exists at a time and deletes itself after its window closes.
 */
#include "Archivist/printing/ActivityPrintController.h"

#include "Archivist/activities/ActivityThumbnailView.h"
#include "Quizbase/TGActivity.h"
#include "Quizbase/TGActivityNode.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <limits>

namespace {

// The controller in use, or null. It is set when a preview is first asked for and cleared when the
// window closes, so a later request builds a new one.
ActivityPrintController *s_currentController = nullptr;
// Takes the place of the system's screen while it is set. It isn't owned, so it must stay alive
// until it is replaced or reset to null.
const ActivityPrintScreen *s_screen = nullptr;

// Reports the size of the primary screen, or an empty size when there is none, for which the
// layout falls back to 4:3.
class SystemScreen : public ActivityPrintScreen
{
public:
    QSizeF mainScreenFrameSize() const override
    {
        const QScreen *screen = QGuiApplication::primaryScreen();
        return screen ? QSizeF(screen->geometry().size()) : QSizeF();
    }
};

const ActivityPrintScreen &layoutScreen()
{
    static const SystemScreen systemScreen;
    return s_screen ? *s_screen : systemScreen;
}

// The integer a text field shows: its leading number, 0 when there is none.
int integerValueOfText(const QString &text)
{
    // Reads a sign and the digits after it: "12abc" gives 12, "-3" gives -3, and "abc" leaves an
    // empty string, whose conversion fails and gives 0.
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    if (end < trimmed.size() && (trimmed[end] == QLatin1Char('-') || trimmed[end] == QLatin1Char('+')))
        ++end;
    while (end < trimmed.size() && trimmed[end].isDigit())
        ++end;
    bool ok = false;
    const qlonglong value = trimmed.left(end).toLongLong(&ok);
    if (!ok)
        return 0;
    // Numbers beyond the range of int stop at its ends, so 99999999999 becomes 2147483647.
    return int(std::clamp<qlonglong>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The arrangement of a page. The allowance is added to the cell width and once more to the cell
// height derived from it.
struct Grid
{
    int columns;
    int rows;
    float allowance;
};

// Columns times rows equals the count asked for, as in 3 x 5 for 15. The layout relies on this
// when it takes page index times count as the first thumbnail of a page. Any count not listed gets
// a single cell.
Grid gridForThumbnailsPerPage(quint32 perPage)
{
    switch (perPage) {
    case 2:
        return { 1, 2, 40 };
    case 6:
        return { 2, 3, 30 };
    case 12:
        return { 3, 4, 10 };
    case 15:
        return { 3, 5, 20 };
    default:
        return { 1, 1, 60 };
    }
}

QFont pageFont()
{
    QFont font;
    font.setPixelSize(12); // the painter's units are points
    return font;
}

// Worksheet lines have to be written on, so they stay at the top of every page.
const QString kName = QStringLiteral("Name:");
const QString kClass = QStringLiteral("Class:");
const QString kDate = QStringLiteral("Date:");

} // namespace

ActivityPrintController::ActivityPrintController()
{
    // Comes first, as the later lines and initToolbar use the view and the toolbar that it
    // creates.
    buildWindow();
    m_activityPrintView->setDelegate(this);
    m_activityPrintView->setMargins(QMarginsF(72, 0, 72, 0));
    initToolbar();
}

ActivityPrintController::~ActivityPrintController()
{
    if (s_currentController == this)
        s_currentController = nullptr;
    // The window is destroyed after this body has run, and by then it must no longer send its
    // events here.
    if (m_printWindow)
        m_printWindow->removeEventFilter(this);
}

void ActivityPrintController::showPrintPreviewWindowForActivity(TGActivityNode *node)
{
    if (!node)
        return;
    // A window already open is used again, so another activity replaces the one it shows.
    if (!s_currentController)
        s_currentController = new ActivityPrintController;
    s_currentController->showPrintPreviewWindow();
    s_currentController->updateWithActivityNode(node);
}

ActivityPrintController *ActivityPrintController::currentController()
{
    return s_currentController;
}

void ActivityPrintController::setScreen(const ActivityPrintScreen *screen)
{
    s_screen = screen;
}

void ActivityPrintController::buildWindow()
{
    m_printWindow = std::make_unique<QWidget>(nullptr, Qt::Window);
    m_printWindow->resize(640, 860);
    auto *layout = new QVBoxLayout(m_printWindow.get());
    layout->setContentsMargins(0, 0, 0, 0);
    m_toolbar = new QToolBar(m_printWindow.get());
    m_toolbar->setObjectName(QStringLiteral("TGActivityPrintToolbar"));
    layout->addWidget(m_toolbar);

    auto *options = new QHBoxLayout;
    options->setContentsMargins(8, 4, 8, 4);
    auto *perPage = new QComboBox(m_printWindow.get());
    m_perPageBox = perPage;
    for (const quint32 count : { 1u, 2u, 6u, 12u, 15u })
        perPage->addItem(tr("%1 per page").arg(count), count);
    perPage->setCurrentIndex(perPage->findData(m_thumbnailsPerPage));
    // activated is sent for the user's choices alone, so setThumbnailsPerPage can set the box
    // without calling itself.
    connect(perPage, &QComboBox::activated, this,
        [this, perPage](int index) { setThumbnailsPerPage(perPage->itemData(index).toUInt()); });
    options->addWidget(perPage);
    auto *titleInfo = new QCheckBox(tr("Name, class and date"), m_printWindow.get());
    // Checked before the signal is connected: the slot redraws, and the view it needs is created
    // further down.
    titleInfo->setChecked(m_showTitleInfo);
    connect(titleInfo, &QCheckBox::toggled, this, &ActivityPrintController::setShowTitleInfo);
    options->addWidget(titleInfo);
    auto *headerAndFooter = new QCheckBox(tr("Header and footer"), m_printWindow.get());
    headerAndFooter->setChecked(m_showHeaderAndFooter);
    connect(headerAndFooter, &QCheckBox::toggled, this, &ActivityPrintController::setShowHeaderAndFooter);
    options->addWidget(headerAndFooter);

    auto *all = new QRadioButton(tr("All"), m_printWindow.get());
    auto *range = new QRadioButton(tr("Questions"), m_printWindow.get());
    all->setChecked(true);
    auto *group = new QButtonGroup(m_printWindow.get());
    // The button ids are the option values themselves, so the handler can cast an id straight
    // back.
    group->addButton(all, int(PrintSlidesOption::AllQuestions));
    group->addButton(range, int(PrintSlidesOption::Range));
    connect(group, &QButtonGroup::idClicked, this,
        [this](int id) { setPrintSlidesOption(static_cast<PrintSlidesOption>(id)); });
    options->addWidget(all);
    options->addWidget(range);
    m_rangeField1 = new QLineEdit(m_printWindow.get());
    m_rangeField2 = new QLineEdit(m_printWindow.get());
    for (QLineEdit *field : { m_rangeField1, m_rangeField2 }) {
        field->setFixedWidth(48);
        field->setEnabled(m_printRangeOfSlides);
        // textEdited leaves out changes made by setText, so controlTextDidChange can correct a
        // field without being called again.
        connect(field, &QLineEdit::textEdited, this, [this, field] { controlTextDidChange(field); });
        // The fields can be edited only while a range is to be printed.
        connect(this, &ActivityPrintController::printRangeOfSlidesChanged, field, &QLineEdit::setEnabled);
    }
    options->addWidget(m_rangeField1);
    options->addWidget(new QLabel(tr("to"), m_printWindow.get()));
    options->addWidget(m_rangeField2);
    options->addStretch();
    layout->addLayout(options);

    m_activityPrintView = new ActivityPrintView(m_printWindow.get());
    layout->addWidget(m_activityPrintView, 1);
    // The window is a plain widget, so watching its events is how its closing is noticed.
    m_printWindow->installEventFilter(this);
}

void ActivityPrintController::initToolbar()
{
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    QStyle *style = m_printWindow->style();
    struct Item
    {
        ActivityPrintToolbarTag tag;
        QStyle::StandardPixmap icon;
        QString toolTip;
    };
    const Item items[] = {
        { ActivityPrintToolbarTag::FirstPage, QStyle::SP_MediaSkipBackward, tr("Go to first page.") },
        { ActivityPrintToolbarTag::PreviousPage, QStyle::SP_MediaSeekBackward, tr("Go to previous page.") },
        { ActivityPrintToolbarTag::NextPage, QStyle::SP_MediaSeekForward, tr("Go to next page.") },
        { ActivityPrintToolbarTag::LastPage, QStyle::SP_MediaSkipForward, tr("Go to last page.") },
    };
    // The four page buttons are stored at the index given by their tag, not in the order in which
    // they are added. updateToolbarItems and toolbarItemWithTag depend on that.
    m_toolbarItems.resize(4);
    for (const Item &item : items) {
        QAction *action = m_toolbar->addAction(style->standardIcon(item.icon), QString());
        action->setToolTip(item.toolTip);
        action->setData(int(item.tag));
        connect(action, &QAction::triggered, this, [this, tag = item.tag] { performToolbarItemAction(tag); });
        m_toolbarItems[int(item.tag)] = action;
    }
    auto flexibleSpace = [this] {
        auto *space = new QWidget(m_toolbar);
        space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        m_toolbar->addWidget(space);
    };
    flexibleSpace();
    m_pageNumberField = new QLabel(m_toolbar);
    m_pageNumberField->setFixedSize(100, 22);
    m_pageNumberField->setAlignment(Qt::AlignCenter);
    // Goes behind the four page buttons, as the fifth entry.
    m_toolbarItems.append(m_toolbar->addWidget(m_pageNumberField));
    flexibleSpace();
    // Not kept in the item list, since printing goes straight to the view and the button's state
    // doesn't depend on the page.
    QAction *print = m_toolbar->addAction(style->standardIcon(QStyle::SP_DialogSaveButton), tr("Print"));
    print->setToolTip(tr("Print"));
    connect(print, &QAction::triggered, m_activityPrintView, &ActivityPrintView::print);
    // The page can also change without a toolbar click, for example when a new range goes back to
    // the first page.
    connect(
        m_activityPrintView, &ActivityPrintView::pageIndexChanged, this, &ActivityPrintController::updateToolbarItems);
    updateToolbarItems();
}

QAction *ActivityPrintController::toolbarItemWithTag(ActivityPrintToolbarTag tag) const
{
    // A tag without an entry in the list gives null.
    return m_toolbarItems.value(int(tag));
}

void ActivityPrintController::showPrintPreviewWindow()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        m_printWindow->move(screen->availableGeometry().center() - m_printWindow->rect().center());
    m_printWindow->show();
    m_printWindow->raise();
    m_printWindow->activateWindow();
}

void ActivityPrintController::updateWithActivityNode(TGActivityNode *node)
{
    const TGActivity *activity = node ? node->activity() : nullptr;
    // These pointers lead into the list cleared next, so they have to go first.
    m_primaryThumbnailsToPrint.clear();
    m_primaryThumbnails.clear();
    if (activity) {
        // The pictures come flipped, and the painting code turns them back; the two have to be
        // changed together.
        m_primaryThumbnails = ActivityThumbnailView::regeneratedPrimaryThumbnailViewsFromActivity(
            *activity, ActivityThumbnailView::Flip::Yes);
        m_testNumber = activity->testNumber();
        m_printWindow->setWindowTitle(activity->title());
    } else {
        m_testNumber = 0;
        m_printWindow->setWindowTitle(node ? node->title() : QString());
    }
    printAllThumbnails();
}

// Makes the whole activity the selection and writes it into the range fields. With no thumbnails
// the fields show 1 and 0, and the page count becomes 0.
void ActivityPrintController::printAllThumbnails()
{
    m_primaryThumbnailsToPrint.clear();
    for (const auto &view : m_primaryThumbnails)
        m_primaryThumbnailsToPrint.append(view.get());
    m_rangeField1->setText(QString::number(1));
    m_rangeField2->setText(QString::number(m_primaryThumbnails.size()));
    redraw();
}

void ActivityPrintController::redraw()
{
    // Lay the page out at once so the page count and the toolbar are right before it is shown.
    layoutThumbnailsInRectAtPageIndexOfPages(
        ActivityPrintView::pageRect(), m_activityPrintView->pageIndex(), m_activityPrintView->numberOfPages());
    m_activityPrintView->redisplay();
}

// Goes back to the first page because the old index may lie past the new end: 30 thumbnails fill
// 30 pages singly, but only 2 at 15 per page.
void ActivityPrintController::setThumbnailsPerPage(quint32 thumbnailsPerPage)
{
    m_thumbnailsPerPage = thumbnailsPerPage;
    // A count that the box doesn't offer is used all the same, and the box keeps its present
    // entry.
    if (const int shown = m_perPageBox->findData(thumbnailsPerPage); shown >= 0)
        m_perPageBox->setCurrentIndex(shown);
    m_activityPrintView->setPageIndex(0);
    updateToolbarItems();
    redraw();
}

void ActivityPrintController::setShowTitleInfo(bool showTitleInfo)
{
    m_showTitleInfo = showTitleInfo;
    redraw();
}

void ActivityPrintController::setShowHeaderAndFooter(bool showHeaderAndFooter)
{
    m_showHeaderAndFooter = showHeaderAndFooter;
    redraw();
}

void ActivityPrintController::setPrintSlidesOption(PrintSlidesOption option)
{
    const bool changed = option != m_printSlidesOption;
    m_printSlidesOption = option;
    const bool range = option == PrintSlidesOption::Range;
    if (range != m_printRangeOfSlides) {
        m_printRangeOfSlides = range;
        Q_EMIT printRangeOfSlidesChanged(range);
    }
    // Going back to all questions restores the full selection at once. Choosing a range changes
    // nothing yet; the selection follows when a field is edited.
    if (changed && option == PrintSlidesOption::AllQuestions)
        printAllThumbnails();
}

void ActivityPrintController::controlTextDidChange(QLineEdit *field)
{
    if (field != m_rangeField1 && field != m_rangeField2)
        return;
    int first = integerValueOfText(m_rangeField1->text());
    int last = integerValueOfText(m_rangeField2->text());
    const int count = int(m_primaryThumbnails.size());
    // The edited field is fitted to the other one. With 10 thumbnails and the fields at 3 and 10,
    // typing 12 in the first gives 10 and typing 0 gives 1; in the second, 2 becomes 3 and 15
    // becomes 10.
    if (field == m_rangeField1) {
        if (first <= 0)
            first = 1;
        first = qMin(first, last);
        m_rangeField1->setText(QString::number(first));
    } else {
        if (last < first || last <= 0)
            last = first;
        last = qMin(last, count);
        m_rangeField2->setText(QString::number(last));
    }
    // Whatever the fields show, only numbers 1 ... count are printed.
    const int from = qMax(first, 1);
    const int to = qMin(last, count);
    m_primaryThumbnailsToPrint.clear();
    // The fields count from 1 and the list from 0. When the start lies past the end, as with no
    // thumbnails at all, nothing is selected.
    for (int number = from; number <= to; ++number)
        m_primaryThumbnailsToPrint.append(m_primaryThumbnails[size_t(number - 1)].get());
    // A shorter selection may no longer have the page that was showing.
    m_activityPrintView->gotoFirstPage();
    redraw();
}

quint32 ActivityPrintController::numberOfPagesNeeded() const
{
    // Keeps the division below from dividing by zero.
    if (m_thumbnailsPerPage == 0)
        return 0;
    const quint32 count = quint32(m_primaryThumbnailsToPrint.size());
    // Rounds up, so a partly filled page counts: 13 thumbnails at 6 per page give (13 + 5) / 6 =
    // 3, and none give 0.
    return (count + m_thumbnailsPerPage - 1) / m_thumbnailsPerPage;
}

// Called by the view to paint its current page. It uses the same layout code as redraw, this time
// with a painter, so the picture agrees with the page count.
void ActivityPrintController::printViewInRect(ActivityPrintView *printView, QPainter &painter, const QRectF &rect)
{
    painter.fillRect(rect, Qt::white);
    layoutThumbnailsInRectAtPageIndexOfPages(
        rect, printView->pageIndex(), quint32(qMax(0, printView->numberOfPages())), &painter);
}

// Works out texts, lines and cells relative to the top left of the rectangle, and adds the
// rectangle's own position only when painting. Without a painter it just returns the layout, yet
// it still updates the page count and the toolbar. The page count passed in serves the footer
// alone.
ActivityPrintPageLayout ActivityPrintController::layoutThumbnailsInRectAtPageIndexOfPages(
    const QRectF &rect, int pageIndex, quint32 pages, QPainter *painter)
{
    ActivityPrintPageLayout page;
    const float W = float(rect.width());
    const float H = float(rect.height());
    const Grid grid = gridForThumbnailsPerPage(m_thumbnailsPerPage);
    // Leaves 20 on either side; the title line and the first column keep to the same inset.
    const float A = W - 40;
    QSizeF screen = layoutScreen().mainScreenFrameSize();
    if (screen.isEmpty())
        screen = QSizeF(4, 3); // the slide's own aspect
    const float sw = float(screen.width());
    const float sh = float(screen.height());
    // The width is taken from the number of rows. On a page 540 wide with 6 thumbnails it is 500 /
    // 3 + 30, about 197, and on a 4:3 screen the height becomes about 148 + 30 = 178.
    const float cw = A / float(grid.rows) + grid.allowance;
    const float ch = cw * sh / sw + grid.allowance;
    float rg = (H - 50 - float(grid.rows + 1) * ch) / float(grid.rows);
    if (m_thumbnailsPerPage == 2)
        rg += 50;
    // What the columns leave of the width is shared among them: in that example (500 - 2 * 196.7)
    // / 2, about 53.
    const float cg = (A - float(grid.columns) * cw) / float(grid.columns);

    const QFont font = pageFont();
    const QFontMetricsF metrics(font);
    if (m_showTitleInfo) {
        // The three labels are spread by thirds of the width: at 540 they start at 35, about 247
        // and about 443.
        const float classX = A / 3 + 80;
        page.texts.append({ kName, QPointF(35, 21) });
        page.texts.append({ kClass, QPointF(classX, 21) });
        page.texts.append({ kDate, QPointF(classX + A / 3 + 30, 21) });
        page.lines.append(QLineF(20, 38, W - 20, 38));
    }
    if (m_showHeaderAndFooter) {
        const QString title = m_printWindow->windowTitle();
        const QString header = QStringLiteral("%1 - %2").arg(title).arg(m_testNumber);
        const QString footer = QStringLiteral("%1 - Page %2/%3").arg(title).arg(pageIndex + 1).arg(pages);
        // Half of the width left over on each side centres the text, measured in the font it is
        // painted with.
        page.texts.append({ header, QPointF((W - metrics.horizontalAdvance(header)) / 2, 44) });
        page.texts.append({ footer, QPointF((W - metrics.horizontalAdvance(footer)) / 2, H - 30) });
    }

    // Calculated in 64 bits so that a large page index can't overflow. Page index 2 at 6 per page
    // starts with thumbnail 12.
    const qint64 firstIndex = qint64(qMax(0, pageIndex)) * m_thumbnailsPerPage;
    const qint64 count = m_primaryThumbnailsToPrint.size();
    // Half a gap on the left, with the other half remaining on the right, centres the columns
    // between the insets.
    const float x0 = cg / 2 + 20;
    float y = 92;
    qint64 index = firstIndex;
    // One or two thumbnails per page get a fixed size of 320 x 240 in place of the calculated
    // cell.
    const bool large = m_thumbnailsPerPage == 1 || m_thumbnailsPerPage == 2;
    // Both loops also stop at the end of the selection, so the last page may stay partly empty: of
    // 13 thumbnails at 6 per page, the third page shows one.
    for (int row = 0; row < grid.rows && index < count; ++row) {
        float x = x0;
        float drawnHeight = ch;
        for (int column = 0; column < grid.columns && index < count; ++column, ++index) {
            QRectF cell = large ? QRectF(x, y, 320, 240) : QRectF(x, y, cw, ch);
            if (m_thumbnailsPerPage == 1)
                cell.moveTopLeft(QPointF((W - 160) / 2 - 50, (H - 120) / 2 - 200));
            // The number is the place within the selection, so questions 5 to 8 printed as a range
            // are labelled #1 to #4.
            page.cells.append({ cell, int(index), QStringLiteral("#%1").arg(index + 1) });
            // Steps on from the cell as placed, because the fixed size differs from the calculated
            // width; the height is carried to the next row in the same way.
            x = float(cell.x() + cell.width()) + cg;
            drawnHeight = float(cell.height());
        }
        y += drawnHeight + rg;
    }

    if (painter) {
        painter->save();
        painter->setFont(font);
        painter->setPen(QPen(Qt::black, 1));
        for (const auto &text : page.texts)
            painter->drawText(QRectF(text.position + rect.topLeft(), QSizeF(W, metrics.height())),
                Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text.text);
        for (const QLineF &line : page.lines)
            painter->drawLine(line.translated(rect.topLeft()));
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        for (const auto &cell : page.cells) {
            const QRectF target = cell.rect.translated(rect.topLeft());
            const QImage image = m_primaryThumbnailsToPrint[cell.thumbnailIndex]->image();
            // A thumbnail without a picture still gets its frame and label.
            if (!image.isNull()) {
                // The pictures were rendered flipped for printing; turn them upright in the page.
                painter->save();
                // With the origin at the lower left corner and the vertical axis reversed, the
                // picture fills the same rectangle upside down, which undoes its flip. The inner
                // save and restore keep the frame and label out of this.
                painter->translate(target.x(), target.y() + target.height());
                painter->scale(1, -1);
                painter->drawImage(QRectF(0, 0, target.width(), target.height()), image);
                painter->restore();
            }
            painter->setBrush(Qt::NoBrush);
            // One unit outside the picture on each side, so that the frame doesn't cover its edge.
            painter->drawRect(target.adjusted(-1, -1, 1, 1));
            painter->drawText(QRectF(target.topLeft() - QPointF(25, 0), QSizeF(25, metrics.height())),
                Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, cell.label);
        }
        painter->restore();
    }

    // The count comes from the current selection and not from the argument, which may date from
    // before a change. The toolbar follows, as its forward buttons depend on it.
    m_activityPrintView->setNumberOfPages(int(numberOfPagesNeeded()));
    updateToolbarItems();
    return page;
}

void ActivityPrintController::performToolbarItemAction(ActivityPrintToolbarTag tag)
{
    switch (tag) {
    case ActivityPrintToolbarTag::FirstPage:
        m_activityPrintView->gotoFirstPage();
        break;
    case ActivityPrintToolbarTag::LastPage:
        m_activityPrintView->gotoLastPage();
        break;
    case ActivityPrintToolbarTag::PreviousPage:
        m_activityPrintView->gotoPreviousPageIndex();
        break;
    case ActivityPrintToolbarTag::NextPage:
        m_activityPrintView->gotoNextPageIndex();
        break;
    // The page number is a label and has no action.
    case ActivityPrintToolbarTag::PageNumber:
        break;
    }
    updateToolbarItems();
}

void ActivityPrintController::updateToolbarItems()
{
    // Nothing to update until initToolbar has made the buttons and the page label.
    if (m_toolbarItems.size() < 4 || !m_pageNumberField)
        return;
    const quint32 index = quint32(m_activityPrintView->pageIndex());
    // Unsigned, so with 0 pages the subtraction below would wrap round to 4294967295 and enable
    // the forward buttons if the count weren't tested first.
    const quint32 pages = quint32(m_activityPrintView->numberOfPages());
    const bool back = index != 0;
    // Without pages there is nothing to go forward to.
    const bool forward = pages > 0 && index < pages - 1u;
    m_toolbarItems[int(ActivityPrintToolbarTag::FirstPage)]->setEnabled(back);
    m_toolbarItems[int(ActivityPrintToolbarTag::PreviousPage)]->setEnabled(back);
    m_toolbarItems[int(ActivityPrintToolbarTag::LastPage)]->setEnabled(forward);
    m_toolbarItems[int(ActivityPrintToolbarTag::NextPage)]->setEnabled(forward);
    m_pageNumberField->setText(QStringLiteral("Page %1 of %2").arg(index + 1).arg(pages));
}

bool ActivityPrintController::eventFilter(QObject *watched, QEvent *event)
{
    // Only watches: the event is passed on, so the window closes as usual.
    if (watched == m_printWindow.get() && event->type() == QEvent::Close)
        windowWillClose();
    return QObject::eventFilter(watched, event);
}

void ActivityPrintController::windowWillClose()
{
    // Cleared at once and not left to the destructor, so that a preview asked for before the
    // deletion gets a new controller.
    if (s_currentController == this)
        s_currentController = nullptr;
    // This runs inside the close event of a window that the controller owns; deleting at once
    // would destroy the window while it is still handling that event.
    deleteLater();
}
