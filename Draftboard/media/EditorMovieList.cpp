/*
 * Supplies the client slide's movies to the movie panel and to auto-play, and carries out what the
 * panel asks for a row. The list is read from the slide on each call, so a row number fits only
 * while the panel's rows match the slide. showMovieController makes this object the panel's
 * delegate, and the destructor withdraws it.
 */
#include "Draftboard/media/EditorMovieList.h"

#include "Draftboard/canvas/SlideEditor.h"
#include "Draftboard/document/SlideController.h"
#include "Draftboard/presentation/UtilityControlManager.h"
#include "Slidework/slide/TGSlide.h"

EditorMovieList::EditorMovieList(SlideEditor &editor)
    : m_editor(editor)
{
    m_autoPlayManager.setDelegate(this);
}

EditorMovieList::~EditorMovieList()
{
    // The panel is shared and can outlive this list, so it must not keep the pointer.
    if (MoviesController *shown = MoviesController::moviesControllerRef())
        shown->setDelegate(static_cast<MoviesControllerListSource *>(nullptr));
}

QList<TGMovie *> EditorMovieList::movieObjects() const
{
    const TGSlide *slide = m_editor.clientSlide();
    constexpr bool onlyIfSelected = false;
    return slide ? slide->objectsThatAreKindOfClassOnlyIfSelected<TGMovie>(onlyIfSelected) : QList<TGMovie *>();
}

QList<TGMovie *> EditorMovieList::movieObjectsToUpdateMoviesController(MoviesController *)
{
    return movieObjects();
}

TGMovie *EditorMovieList::movieAtIndex(int index) const
{
    const QList<TGMovie *> movies = movieObjects();
    // With three movies, 0 to 2 are rows; 3, perhaps left from a longer list, gives null and the
    // callers leave the movies alone.
    return index >= 0 && index < movies.size() ? movies.at(index) : nullptr;
}

void EditorMovieList::moviesControllerDidSelectMovieAtIndex(MoviesController *, int index)
{
    if (TGMovie *movie = movieAtIndex(index)) {
        movie->select();
        m_editor.drawContentsOfCurrentSlide();
    }
}

void EditorMovieList::moviesControllerRequestsToToggleMovieAtIndex(MoviesController *controller, int index)
{
    if (TGMovie *movie = movieAtIndex(index)) {
        movie->toggle();
        // The row's icon is worked out in reloadData, so it would show the old state without this.
        if (controller)
            controller->reloadData();
    }
}

void EditorMovieList::moviesControllerRequestsToShowPropertiesOfMovieAtIndex(MoviesController *, int index)
{
    // Cleared first, so that the inspector opens on this movie alone. It happens even when the
    // index is no row, which is why the redraw below stands outside the branch.
    m_editor.deselectAll();
    if (TGMovie *movie = movieAtIndex(index)) {
        movie->select();
        m_editor.showInspector();
    }
    m_editor.drawContentsOfCurrentSlide();
}

void EditorMovieList::userDidCloseMovieController(MoviesController *)
{
    // The controller has already let go of the closed panel, so menu states worked out here find
    // it hidden.
    UtilityControlManager::sharedInstance().updateMenuStates();
}

void EditorMovieList::showMovieController()
{
    MoviesController *controller = MoviesController::show();
    // The delegate comes first, because reloadData asks it for the movies and shows no rows
    // without one.
    controller->setDelegate(this);
    controller->reloadData();
}

void EditorMovieList::hideMovieController()
{
    MoviesController::close();
}
