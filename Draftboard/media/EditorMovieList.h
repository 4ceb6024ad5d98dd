#pragma once

#include "Draftboard/media/MoviesController.h"
#include "Draftboard/media/TGMovieAutoPlayManager.h"
#include "Slidework/media/TGMovie.h"

class SlideEditor;

// The canvas editor's side of the movie list panel and of auto-play: the client slide's movies
// in slide order, and what the panel's rows and buttons do to them. An index that is not a row
// (NoSelection, or past the end) is ignored.
class EditorMovieList : public TGMovieListProvider,
                        public MoviesControllerListSource,
                        public MoviesControllerActionDelegate,
                        public MoviesControllerCloseDelegate
{
public:
    explicit EditorMovieList(SlideEditor &editor);
    ~EditorMovieList() override;

    QList<TGMovie *> movieObjects() const override;
    QList<TGMovie *> movieObjectsToUpdateMoviesController(MoviesController *controller) override;
    void moviesControllerDidSelectMovieAtIndex(MoviesController *controller, int index) override;
    void moviesControllerRequestsToToggleMovieAtIndex(MoviesController *controller, int index) override;
    void moviesControllerRequestsToShowPropertiesOfMovieAtIndex(MoviesController *controller, int index) override;
    void userDidCloseMovieController(MoviesController *controller) override;

    // The panel shown with this list as its delegate, and refreshed; closed.
    void showMovieController();
    void hideMovieController();

    TGMovieAutoPlayManager &autoPlayManager() { return m_autoPlayManager; }

private:
    TGMovie *movieAtIndex(int index) const;

    SlideEditor &m_editor;
    TGMovieAutoPlayManager m_autoPlayManager;
};
