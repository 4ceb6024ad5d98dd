#pragma once

#include "Platform/TGNotificationCenter.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <climits>
#include <memory>

class MoviesController;
class QTableWidget;
class QWidget;
class TGMovie;

// What the movie list asks of its delegate; each group is optional.
class MoviesControllerListSource
{
public:
    virtual ~MoviesControllerListSource() = default;
    virtual QList<TGMovie *> movieObjectsToUpdateMoviesController(MoviesController *controller) = 0;
};
class MoviesControllerActionDelegate
{
public:
    virtual ~MoviesControllerActionDelegate() = default;
    virtual void moviesControllerDidSelectMovieAtIndex(MoviesController *controller, int index) = 0;
    virtual void moviesControllerRequestsToToggleMovieAtIndex(MoviesController *controller, int index) = 0;
    virtual void moviesControllerRequestsToShowPropertiesOfMovieAtIndex(MoviesController *controller, int index) = 0;
};
class MoviesControllerCloseDelegate
{
public:
    virtual ~MoviesControllerCloseDelegate() = default;
    virtual void userDidCloseMovieController(MoviesController *controller) = 0;
};

// The floating list of the slide's movies: each row shows the movie's name and whether it plays
// ("stop24" while it plays, else "forward24"). One shared list exists while its panel is shown.
class MoviesController
{
public:
    static constexpr int NoSelection = INT_MAX;
    static inline const QString NameColumn = QStringLiteral("name");
    static inline const QString StatusColumn = QStringLiteral("status");

    // The shared list, made on first use and brought to the front.
    static MoviesController *show();
    static void close();
    static bool isVisible();
    static void refresh();
    static MoviesController *moviesControllerRef();

    MoviesController();
    ~MoviesController();

    // Not owned; only the groups it implements are called.
    template <class Delegate> void setDelegate(Delegate *delegate)
    {
        m_listSource = dynamic_cast<MoviesControllerListSource *>(delegate);
        m_actionDelegate = dynamic_cast<MoviesControllerActionDelegate *>(delegate);
        m_closeDelegate = dynamic_cast<MoviesControllerCloseDelegate *>(delegate);
    }

    QWidget *movieControlPanel() const;
    QTableWidget *movieListTable() const { return m_movieListTable; }
    // The selected row, or NoSelection.
    int indexOfSelectedMovie() const;
    void reloadData();
    // The image name the status column shows for the row ("stop24" or "forward24"); null past the end.
    QString statusImageNameForRow(int row) const;

    // The panel's actions.
    void selectedRow();
    void toggleMovie();
    void showProperties();
    // The panel's close button.
    void windowWillClose();

private:
    QList<TGMovie *> movies();

    std::unique_ptr<QWidget> m_movieControlPanel;
    QTableWidget *m_movieListTable = nullptr; // owned by the panel
    MoviesControllerListSource *m_listSource = nullptr;
    MoviesControllerActionDelegate *m_actionDelegate = nullptr;
    MoviesControllerCloseDelegate *m_closeDelegate = nullptr;
    TGNotificationCenter::Token m_movieDidEndObserver = 0;
    bool m_closing = false;
};
