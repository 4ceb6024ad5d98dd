/*
 * Shows a slide's movies in one floating panel with a play/stop and a properties button. The
 * single instance sits in sharedController: show() makes it, and close() or the user closing the
 * window gives it up. reloadData fills the rows from the list source, while selection changes and
 * button clicks go to the action delegate as row numbers. The table stores no movies, so rows and
 * source must be kept in step by reloading after a change.
 */
#include "Draftboard/media/MoviesController.h"

#include "Slidework/media/TGMovie.h"
#include "Slidework/media/TGQuickTimeMovie.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// Returned by reference, so that callers can fill the pointer, move from it or release it.
std::unique_ptr<MoviesController> &sharedController()
{
    static std::unique_ptr<MoviesController> controller;
    return controller;
}

// The panel tells its controller when the user closes it.
class MoviesPanel : public QWidget
{
public:
    explicit MoviesPanel(MoviesController *controller)
        : QWidget(nullptr, Qt::Tool)
        , m_controller(controller)
    {
    }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        event->accept();
        m_controller->windowWillClose();
    }

private:
    // Not owned; it is the controller that owns the panel.
    MoviesController *m_controller;
};

} // namespace

MoviesController *MoviesController::show()
{
    std::unique_ptr<MoviesController> &shared = sharedController();
    // A later call reuses the panel with its delegates and rows, and just brings it to the front.
    if (!shared)
        shared = std::make_unique<MoviesController>();
    shared->m_movieControlPanel->show();
    shared->m_movieControlPanel->raise();
    shared->m_movieControlPanel->activateWindow();
    return shared.get();
}

// The controller is destroyed as the local pointer leaves scope. The close delegate is not told on
// this path; it hears only of a close by the user.
void MoviesController::close()
{
    // Forgotten first, so that the panel counts as hidden while it goes.
    std::unique_ptr<MoviesController> closing = std::move(sharedController());
}

bool MoviesController::isVisible()
{
    const std::unique_ptr<MoviesController> &shared = sharedController();
    return shared && shared->m_movieControlPanel->isVisible();
}

void MoviesController::refresh()
{
    // Without a panel this does nothing, so callers need not check first.
    if (MoviesController *shared = sharedController().get())
        shared->reloadData();
}

MoviesController *MoviesController::moviesControllerRef()
{
    return sharedController().get();
}

MoviesController::MoviesController()
    : m_movieControlPanel(std::make_unique<MoviesPanel>(this))
{
    m_movieControlPanel->setWindowTitle(QStringLiteral("Movies"));
    // The panel is the Qt parent of the table and the buttons and deletes them. Column 0 holds the
    // title, column 1 the state.
    m_movieListTable = new QTableWidget(0, 2, m_movieControlPanel.get());
    m_movieListTable->setHorizontalHeaderLabels({ NameColumn, StatusColumn });
    m_movieListTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_movieListTable->horizontalHeader()->hide();
    m_movieListTable->verticalHeader()->hide();
    m_movieListTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_movieListTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_movieListTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *toggle = new QPushButton(QStringLiteral("Play/Stop"), m_movieControlPanel.get());
    auto *properties = new QPushButton(QStringLiteral("Properties"), m_movieControlPanel.get());
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(toggle);
    buttons->addWidget(properties);
    auto *layout = new QVBoxLayout(m_movieControlPanel.get());
    layout->addWidget(m_movieListTable);
    layout->addLayout(buttons);
    // Each connection has its own widget as context, so it ends when the panel's widgets are
    // deleted.
    QObject::connect(
        m_movieListTable, &QTableWidget::itemSelectionChanged, m_movieListTable, [this] { selectedRow(); });
    QObject::connect(toggle, &QPushButton::clicked, toggle, [this] { toggleMovie(); });
    QObject::connect(properties, &QPushButton::clicked, properties, [this] { showProperties(); });
    // A movie that ends by itself involves no button, so this reload is what turns its icon back
    // to play.
    m_movieDidEndObserver = TGNotificationCenter::defaultCenter().addObserver(
        QTMovieDidEndNotification, nullptr, [this](const TGNotification &) { reloadData(); });
}

MoviesController::~MoviesController()
{
    // The observer's handler captures this object, so it must be gone before the object is.
    TGNotificationCenter::defaultCenter().removeObserver(m_movieDidEndObserver);
    // The panel is destroyed after this body; should it still report a close, windowWillClose
    // returns at once.
    m_closing = true;
}

QWidget *MoviesController::movieControlPanel() const
{
    return m_movieControlPanel.get();
}

QList<TGMovie *> MoviesController::movies()
{
    // With no list source the list is empty, and a reload then clears the table.
    return m_listSource ? m_listSource->movieObjectsToUpdateMoviesController(this) : QList<TGMovie *>();
}

int MoviesController::indexOfSelectedMovie() const
{
    // Single selection of whole rows leaves at most one range, and its top row is the selected
    // one.
    const QList<QTableWidgetSelectionRange> ranges = m_movieListTable->selectedRanges();
    return ranges.isEmpty() ? NoSelection : ranges.first().topRow();
}

QString MoviesController::statusImageNameForRow(int row) const
{
    QTableWidgetItem *item = row >= 0 && row < m_movieListTable->rowCount() ? m_movieListTable->item(row, 1) : nullptr;
    return item ? item->data(Qt::UserRole).toString() : QString();
}

void MoviesController::reloadData()
{
    const QList<TGMovie *> list = movies();
    // Read before the row count changes, because removing rows can alter the selection.
    const int selected = indexOfSelectedMovie();
    // Rebuilding and reselecting would otherwise emit itemSelectionChanged, and selectedRow would
    // pass it on as if the user had picked a movie.
    const QSignalBlocker blocker(m_movieListTable);
    m_movieListTable->setRowCount(list.size());
    const QStyle *style = m_movieControlPanel->style();
    for (int row = 0; row < list.size(); ++row) {
        const TGMovie *movie = list.at(row);
        // setItem takes ownership and deletes the item it replaces. A null movie still gets a
        // blank row, so that row numbers keep matching the list.
        m_movieListTable->setItem(row, 0, new QTableWidgetItem(movie ? movie->title() : QString()));
        const bool playing = movie && movie->isActive();
        auto *status = new QTableWidgetItem(
            style->standardIcon(playing ? QStyle::SP_MediaStop : QStyle::SP_MediaPlay), QString());
        // The icon shows what a press would do, stop while playing and play otherwise. The name
        // stored beside it is what statusImageNameForRow returns.
        status->setData(Qt::UserRole, playing ? QStringLiteral("stop24") : QStringLiteral("forward24"));
        m_movieListTable->setItem(row, 1, status);
    }
    // The selection is kept by row, not by movie: row 2 of four is selected again when three
    // remain, but not when only two do.
    if (selected != NoSelection && selected < list.size())
        m_movieListTable->selectRow(selected);
}

void MoviesController::selectedRow()
{
    // The signal also comes when the selection is cleared, so the delegate must accept NoSelection
    // as an index.
    if (m_actionDelegate)
        m_actionDelegate->moviesControllerDidSelectMovieAtIndex(this, indexOfSelectedMovie());
}

void MoviesController::toggleMovie()
{
    if (m_actionDelegate)
        m_actionDelegate->moviesControllerRequestsToToggleMovieAtIndex(this, indexOfSelectedMovie());
}

void MoviesController::showProperties()
{
    if (m_actionDelegate)
        m_actionDelegate->moviesControllerRequestsToShowPropertiesOfMovieAtIndex(this, indexOfSelectedMovie());
}

void MoviesController::windowWillClose()
{
    // Ignores a repeated close event, and one from a controller that is no longer the shared one.
    if (m_closing || sharedController().get() != this)
        return;
    m_closing = true;
    // Forgotten before the delegate hears it, so the list counts as hidden meanwhile; released
    // once the panel's close event is over.
    MoviesController *closing = sharedController().release();
    // During this call isVisible() gives false and show() would build a new controller, while this
    // one lives until the queued deletion runs.
    if (m_closeDelegate)
        m_closeDelegate->userDidCloseMovieController(this);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [closing] { delete closing; }, Qt::QueuedConnection);
}
