/*
 * Shows one thumbnail per question of an activity and turns clicks, drags and menu choices into
 * selection changes, notifications and edits of the stored activity. A fill creates the views at
 * once, counts the pictures it waits for and gives the slow work to the global thread pool or the
 * event queue; pictures come back through the application's event queue and find their view by
 * question position. A generation number marks pictures of an earlier fill, which are dropped.
 * Edits go to the store first and the grid is then refilled from the activity in focus, so an edit
 * replaces the views.
 */
#include "Archivist/activities/ActivityPreview.h"

#include "Quizbase/TGActivity.h"
#include "Quizbase/TGActivityFileManager.h"
#include "Quizbase/TGActivityNode.h"
#include "Slidework/slide/TGDynamicScreenObjectContentProvider.h"
#include "Toolbelt/TGXMLElement.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QThreadPool>

#include <algorithm>

namespace {

// Pictures read per worker task: small enough that the first rows arrive at once.
constexpr int kImagesPerTask = 8;

// One picture still to be fetched, complete in itself so that a worker can hold it without
// touching the grid. The index is the question's position in the activity, the same number its
// view carries.
struct PendingImage
{
    quint32 index = 0;
    QString thumbnailID;
    // Drawn from this when the activity holds no stored picture for it (a library copied in
    // without its thumbnails).
    std::shared_ptr<const TGXMLElement> question;
};

// Slides whose objects need the main thread to be drawn (movies and Flash objects make their
// posters through their players).
bool slideNeedsMainThread(const TGXMLElement &questionElement)
{
    const TGXMLElement *slide = ActivityThumbnailView::slideOfElement(questionElement);
    if (!slide)
        return false;
    // The search goes below the slide's direct children, so a movie nested inside another object
    // counts too.
    for (const TGXMLElement *object : slide->childElementsNamedRecursiveSearch(QStringLiteral("ScreenObject"), true)) {
        const QString type = object->stringValueOfAttributeForName(QStringLiteral("Type"));
        if (type == QLatin1String("Movie") || type == QLatin1String("ConfigurableFlashObject"))
            return true;
    }
    return false;
}

// Limits a picture to twice the size of a thumbnail, and never enlarges one. If the bounds were
// 100 by 75, a picture of 800 by 600 would come out as 200 by 150, while one 180 wide would be
// returned as it is. Only the width is compared, and a null image, having width 0, passes through.
QImage shownImage(const QImage &image)
{
    const QSize shown = (ActivityThumbnailView::thumbnailBounds().size() * 2).toSize();
    return image.width() > shown.width() ? image.scaled(shown, Qt::KeepAspectRatio, Qt::SmoothTransformation) : image;
}

// A question without a stored picture is drawn from its element, on the main thread when its
// objects need it. Its dynamic texts see only the question itself.
template <typename Deliver> void drawMissingThumbnail(const PendingImage &pending, const Deliver &deliver)
{
    // The closure below may run after the caller's chunk is gone, so it takes its own share of the
    // element instead of a reference to the pending entry. The provider is given a bare pointer,
    // which stays valid because the closure holds that share.
    const std::shared_ptr<const TGXMLElement> question = pending.question;
    const quint32 index = pending.index;
    auto render = [question, index, deliver] {
        const auto provider
            = TGDynamicScreenObjectContentProvider::dynamicScreenObjectContentProviderWithQuestionElements(
                { question.get() });
        deliver(index,
            shownImage(ActivityThumbnailView::renderedImageForQuestionElement(
                *question, *provider, ActivityThumbnailView::Flip::No)));
    };
    // This is called on a worker. Drawing happens right here when the slide allows it; otherwise
    // the closure is queued to the application object, whose thread is the main one. It is not
    // queued to the grid, which a worker must not touch and which may be gone by then.
    if (!slideNeedsMainThread(*question))
        render();
    else if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, render, Qt::QueuedConnection);
}

} // namespace

ActivityPreview::ActivityPreview(QWidget *parent)
    : TGGridView(parent)
{
    // Both gaps are read again by arrangeSubviews, and the horizontal one also widens the drop
    // zones in performDragOperation.
    setHorizontalSpacing(10);
    setVerticalSpacing(10);
    setBackgroundColor(Qt::white);
    setAcceptDrops(true);
    setObjectName(QStringLiteral("activityPreview"));
}

ActivityPreview::~ActivityPreview()
{
    // Pictures still on their way are dropped when they arrive.
    ++m_generation;
}

void ActivityPreview::setBackgroundColor(const QColor &color)
{
    // An invalid colour stands for the default white set in the constructor.
    TGGridView::setBackgroundColor(color.isValid() ? color : QColor(Qt::white));
}

// --- Filling ------------------------------------------------------------------------------------

void ActivityPreview::setThumbnailViewsFromQuestionElementsOfActivityWithID(
    const std::vector<std::unique_ptr<TGXMLElement>> &questionElements, const QString &activityID)
{
    // Raising the generation comes first in effect: it turns pictures still on their way into
    // strays, so the count can restart at zero without their arrival lowering it.
    ++m_generation;
    m_pendingImages = 0;
    m_activityID = activityID;
    m_draggedView.clear();
    QList<QWidget *> views;
    for (size_t i = 0; i < questionElements.size(); ++i) {
        const TGXMLElement &question = *questionElements[i];
        if (!ActivityThumbnailView::slideOfElement(question))
            continue; // no view, but the position counts
        auto *view = new ActivityThumbnailView;
        view->setQuestionID(ActivityThumbnailView::questionIDOfElement(question));
        // Title and index follow the position in the activity, not in the grid. If the second of
        // three questions has no slide, the two views are titled 1 and 3 and carry the indexes 0
        // and 2.
        view->setTitle(QString::number(i + 1));
        view->setIndex(quint32(i));
        view->setDelegate(this);
        views << view;
    }
    // Loading comes last because it reads the generation and activity ID set above, and because it
    // may report completion at once, when the views should already be in place.
    setGridSubviews(views);
    loadThumbnailImages(questionElements);
}

void ActivityPreview::loadThumbnailImages(const std::vector<std::unique_ptr<TGXMLElement>> &questionElements)
{
    const quint64 generation = m_generation;
    // Workers get the generation and a guarded pointer by value, since the grid may be refilled or
    // deleted while they run. The pointer is only tested on the main thread.
    QPointer<ActivityPreview> grid(this);
    // Can be called from any thread. The picture is queued to the application object, and the grid
    // is looked at only when that call runs on the main thread, where the widget lives, so it
    // cannot vanish between the test and the call.
    auto deliver = [grid, generation](quint32 index, const QImage &image) {
        QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            return;
        QMetaObject::invokeMethod(
            app,
            [grid, generation, index, image] {
                if (grid)
                    grid->thumbnailImageDidLoad(generation, index, image);
            },
            Qt::QueuedConnection);
    };

    // The first question is drawn fresh, with its dynamic texts from the whole activity.
    QList<const TGXMLElement *> all;
    for (const auto &element : questionElements)
        all << element.get();
    QList<PendingImage> stored;
    for (size_t i = 0; i < questionElements.size(); ++i) {
        const TGXMLElement &question = *questionElements[i];
        if (!ActivityThumbnailView::slideOfElement(question))
            continue;
        // Counted for the same questions that got a view in the fill, those with a slide. Each
        // delivery of this generation takes one off again.
        ++m_pendingImages;
        // This goes by position, not by the first view shown: when question 0 has no slide, the
        // remaining questions all take the stored path and none is drawn with the texts of the
        // whole activity.
        if (i > 0) {
            // The element is copied because the caller's list may be destroyed as soon as the fill
            // returns, as the temporary list in refreshThumbnailViews is, while the tasks run
            // later.
            stored << PendingImage { quint32(i), ActivityThumbnailView::thumbnailIDOfElement(question),
                std::shared_ptr<const TGXMLElement>(question.copy()) };
            continue;
        }
        auto provider
            = TGDynamicScreenObjectContentProvider::dynamicScreenObjectContentProviderWithQuestionElements(all);
        std::shared_ptr<TGXMLElement> first(question.copy());
        auto render = [provider, first, deliver] {
            deliver(0,
                shownImage(ActivityThumbnailView::renderedImageForQuestionElement(
                    *first, *provider, ActivityThumbnailView::Flip::No)));
        };
        // Queued even though this already is the main thread, so the fill returns and the views
        // can appear before the slow drawing starts. With the grid as context, the call is
        // discarded if the grid is destroyed first.
        if (slideNeedsMainThread(question))
            QMetaObject::invokeMethod(this, render, Qt::QueuedConnection);
        else
            QThreadPool::globalInstance()->start(render);
    }
    const QString activityID = m_activityID;
    // Tasks are queued in question order, so the upper rows tend to be read first. Twenty stored
    // pictures make three tasks of 8, 8 and 4, as mid() cuts the last one short.
    for (qsizetype start = 0; start < stored.size(); start += kImagesPerTask) {
        const QList<PendingImage> chunk = stored.mid(start, kImagesPerTask);
        QThreadPool::globalInstance()->start([chunk, activityID, deliver] {
            const TGActivity activity(activityID, 0);
            for (const PendingImage &pending : chunk) {
                QImage image
                    = TGActivityFileManager::thumbnailImageForThumbnailIDForActivity(pending.thumbnailID, activity);
                // Both branches lead to one delivery as long as the application object exists,
                // even if the drawn image is null. Skipping a picture here would keep the pending
                // count above zero and the completion signal from coming.
                if (image.isNull())
                    drawMissingThumbnail(pending, deliver);
                else
                    deliver(pending.index, shownImage(image));
            }
        });
    }
    // With no views there is no delivery to send the signal, so it is sent here, before the fill
    // returns. A listener has to be connected before filling to catch it.
    if (m_pendingImages == 0)
        Q_EMIT thumbnailImagesDidLoad();
}

void ActivityPreview::thumbnailImageDidLoad(quint64 generation, quint32 index, const QImage &image)
{
    // Indexes repeat from one fill to the next, so the index alone cannot tell an old picture from
    // a new one. With generation 5 current, picture 2 requested under generation 4 must neither be
    // shown nor lower the count.
    if (generation != m_generation)
        return; // a picture of an earlier fill
    // The view is searched for by its index and not taken from that place in the list, because
    // questions without a slide leave gaps in the numbering.
    for (ActivityThumbnailView *view : thumbnailViews()) {
        if (view->index() == index) {
            view->setImage(image);
            break;
        }
    }
    // Lowered even when no view took the picture, so that the signal follows the last delivery of
    // the fill.
    if (--m_pendingImages == 0)
        Q_EMIT thumbnailImagesDidLoad();
}

bool ActivityPreview::waitForThumbnailImages(int timeoutMilliseconds)
{
    QDeadlineTimer deadline(timeoutMilliseconds);
    // Deliveries arrive through the event loop, so merely sleeping here would block them. Each
    // pass handles events for about 10 ms before the deadline is looked at again. A handler run
    // from here may start another fill, and the wait then covers that one.
    while (m_pendingImages > 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return m_pendingImages == 0;
}

void ActivityPreview::refreshThumbnailViews()
{
    TGActivityNode *node
        = ActivityManager::hasSharedInstance() ? ActivityManager::sharedInstance().activityNodeInFocus() : nullptr;
    // Without a manager, or with no activity in focus, the grid is emptied. The generation and the
    // count are reset as in a fill, so late pictures change nothing; no completion signal is sent
    // on this path.
    if (!node || !node->activity()) {
        ++m_generation;
        m_pendingImages = 0;
        resetGrid();
        return;
    }
    setThumbnailViewsFromQuestionElementsOfActivityWithID(
        TGActivityFileManager::questionElementsForActivity(*node->activity()), node->activityID());
}

void ActivityPreview::moveThumbnailViewToIndex(ActivityThumbnailView *view, quint32 index)
{
    if (!view || m_activityID.isNull())
        return;
    const TGActivity activity(m_activityID, 0);
    auto questions = TGActivityFileManager::questionElementsForActivity(activity);
    // The questions are read anew and matched by ID, not by the view's index, so the right one
    // moves even if the stored order has changed since the fill.
    const auto found = std::find_if(questions.begin(), questions.end(),
        [&](const auto &q) { return ActivityThumbnailView::questionIDOfElement(*q) == view->questionID(); });
    if (found != questions.end()) {
        // Ownership is taken out of the slot before erase, which would otherwise destroy the
        // question along with it.
        std::unique_ptr<TGXMLElement> moving = std::move(*found);
        questions.erase(found);
        // The index counts in the list without the moved question. From A B C D, moving A to 2
        // gives B C A D, and moving D to 1 gives A D B C. An index past the end puts the question
        // last.
        const size_t at = std::min<size_t>(index, questions.size());
        questions.insert(questions.begin() + qsizetype(at), std::move(moving));
        TGActivityFileManager::updateQuestionElementsForActivity(questions, activity);
    }
    // Done even when the question was not found, so that the grid catches up with the store.
    refreshThumbnailViews();
}

// --- Selection ----------------------------------------------------------------------------------

QList<ActivityThumbnailView *> ActivityPreview::thumbnailViews() const
{
    QList<ActivityThumbnailView *> views;
    for (QWidget *view : gridSubviews()) {
        if (auto *thumbnail = qobject_cast<ActivityThumbnailView *>(view))
            views << thumbnail;
    }
    return views;
}

QList<ActivityThumbnailView *> ActivityPreview::selectedThumbnailViews() const
{
    QList<ActivityThumbnailView *> selected;
    for (ActivityThumbnailView *view : thumbnailViews()) {
        if (view->isSelected())
            selected << view;
    }
    return selected;
}

ActivityThumbnailView *ActivityPreview::selectedThumbnailView() const
{
    // value(0) gives a null pointer when nothing is selected.
    return selectedThumbnailViews().value(0);
}

quint32 ActivityPreview::questionIDOfSelectedThumbnailView() const
{
    const ActivityThumbnailView *view = selectedThumbnailView();
    // A result of 0 means that nothing is selected.
    return view ? view->questionID() : 0;
}

QList<quint32> ActivityPreview::questionIDsOfSelectedThumbnailViews() const
{
    QList<quint32> ids;
    for (const ActivityThumbnailView *view : selectedThumbnailViews())
        ids << view->questionID();
    return ids;
}

QList<quint32> ActivityPreview::questionIDsOfAllThumbnailViews() const
{
    QList<quint32> ids;
    for (const ActivityThumbnailView *view : thumbnailViews())
        ids << view->questionID();
    return ids;
}

int ActivityPreview::indexOfThumbnailView(const ActivityThumbnailView *view) const
{
    // Gives -1 for null or for a view that is not in this grid. The cast only matches the list's
    // element type; nothing is changed through it.
    return static_cast<int>(thumbnailViews().indexOf(const_cast<ActivityThumbnailView *>(view)));
}

ActivityThumbnailView *ActivityPreview::thumbnailViewAtPoint(const QPointF &point) const
{
    return qobject_cast<ActivityThumbnailView *>(subviewAtPoint(point));
}

QList<ActivityThumbnailView *> ActivityPreview::orderedSubviews() const
{
    QList<ActivityThumbnailView *> views = thumbnailViews();
    std::stable_sort(views.begin(), views.end(), [](const ActivityThumbnailView *a, const ActivityThumbnailView *b) {
        return a->compareIndexOfThumbnailView(*b);
    });
    return views;
}

void ActivityPreview::setThumbnailViewSelected(ActivityThumbnailView *view, bool selected, OtherViews others)
{
    // Deselecting comes first, so the given view ends up as the only selected one. With a null
    // view this clears the selection.
    if (others == OtherViews::Deselect)
        deselectAllThumbnailViews();
    if (view)
        view->setSelected(selected);
}

void ActivityPreview::deselectAllThumbnailViews()
{
    for (ActivityThumbnailView *view : thumbnailViews())
        view->setSelected(false);
}

// --- Layout -------------------------------------------------------------------------------------

void ActivityPreview::arrangeSubviews()
{
    const QWidget *host = layoutHost();
    const qreal width = host ? host->width() : 0;
    const qreal height = host ? host->height() : 0;
    const qreal sx = horizontalSpacing();
    const qreal sy = verticalSpacing();
    const QSizeF item = ActivityThumbnailView::thumbnailBounds().size();
    qreal x = sx;
    qreal y = sy;
    bool wrapped = false;
    const QList<ActivityThumbnailView *> views = orderedSubviews();
    for (ActivityThumbnailView *view : views) {
        // The view is placed before the wrap is decided, so each row holds at least one view even
        // in a very narrow host. With a width of 400, gaps of 10 and items 100 wide, views go to x
        // 10, 120 and 230; the next would start at 340, which is not below 300, so the row ends
        // after three.
        view->move(QPointF(x, y).toPoint());
        const qreal nx = x + sx + item.width();
        wrapped = nx >= width - item.width();
        if (wrapped) {
            x = sx;
            y += sy + item.height();
        } else {
            x = nx;
        }
    }
    // After a wrap, y already points to the next row, below the last one and its gap; otherwise it
    // is still the top of the last row. With items 75 high and gaps of 10, three views filling a
    // row give 95, and a fourth gives 95 + 75 = 170.
    const qreal contentHeight = views.isEmpty() ? 0 : (wrapped ? y : y + item.height());
    // The grid is at least as high as its host, so the empty area below the last row still belongs
    // to it and takes clicks and drops.
    resize(QSizeF(width, std::max(height, contentHeight)).toSize());
}

// --- Events -------------------------------------------------------------------------------------

void ActivityPreview::postNotification(const QString &name, ActivityThumbnailView *view)
{
    QVariantMap userInfo;
    // The pointer travels as void *, so a receiver has to cast it back to exactly
    // ActivityThumbnailView *. Without a view the key is absent.
    if (view)
        userInfo.insert(TGThumbnailGroupKey, QVariant::fromValue(static_cast<void *>(view)));
    TGNotificationCenter::defaultCenter().postNotificationName(name, this, userInfo);
}

void ActivityPreview::backgroundMouseDown()
{
    deselectAllThumbnailViews();
    postNotification(TGThumbnailGroupsSelectionChangedNotification, nullptr);
}

void ActivityPreview::thumbnailViewReceivedMouseDownEvent(
    ActivityThumbnailView *view, const ActivityThumbnailClick &click)
{
    if (!view)
        return;
    // A double click only announces itself and leaves the selection as the first click made it.
    if (click.clickCount >= 2) {
        postNotification(TGThumbnailGroupDoubleClickedNotification, view);
        return;
    }
    const QList<ActivityThumbnailView *> before = selectedThumbnailViews();
    const bool command = click.modifiers.testFlag(Qt::ControlModifier);
    setThumbnailViewSelected(view, true, command ? OtherViews::Keep : OtherViews::Deselect);
    // Clicks that leave the selection as it was post nothing, such as a Control-click on a
    // selected view, which does not toggle it. With A selected, a Control-click on B posts only
    // the selection change; a plain click on B posts the focus notification first.
    if (selectedThumbnailViews() != before) {
        if (!command || before.isEmpty())
            postNotification(TGThumbnailGroupsSetToFocusNotification, view);
        postNotification(TGThumbnailGroupsSelectionChangedNotification, nullptr);
    }
}

void ActivityPreview::thumbnailViewMouseDragged(ActivityThumbnailView *view, const QPoint &position)
{
    if (!view)
        return;
    // Set before exec(), because the grid that receives the drop asks this one for the dragged
    // view while exec() is still running. The mime data carries only the activity ID.
    m_draggedView = view;
    auto *mime = new QMimeData;
    mime->setData(TGThumbnailViewPboardType, m_activityID.toUtf8());
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    const QImage image = view->thumbnailImageWithOpacity(0.8);
    drag->setPixmap(QPixmap::fromImage(image));
    drag->setHotSpot(QPoint(image.width() / 2, image.height() / 2));
    Q_UNUSED(position);
    // Blocks until the drag ends. A drop may already have refilled this grid by then, so the view
    // is not used afterwards.
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    m_draggedView.clear();
}

ActivityThumbnailView *ActivityPreview::draggedThumbnailView() const
{
    return m_draggedView ? m_draggedView.data() : selectedThumbnailView();
}

std::optional<quint32> ActivityPreview::selectedThumbnailQuestionID() const
{
    const ActivityThumbnailView *view = draggedThumbnailView();
    return view ? std::optional<quint32>(view->questionID()) : std::nullopt;
}

bool ActivityPreview::acceptsDragFromSource(const QObject *source)
{
    return qobject_cast<const ActivityPreview *>(source) != nullptr;
}

bool ActivityPreview::performDragOperation(const ActivityPreview *source, const QPointF &point)
{
    ActivityThumbnailView *moving = source ? source->draggedThumbnailView() : nullptr;
    if (!moving)
        return false;
    const qreal sx = horizontalSpacing();
    for (ActivityThumbnailView *target : thumbnailViews()) {
        // A drop on the thumbnail's own place is no move. If no other zone holds the point, the
        // result is false and the drop is ignored.
        if (target->index() == moving->index())
            continue;
        // With a gap of 10, a target at x 120 and 100 wide takes drops from 110 to 220, where the
        // zone of its right neighbour begins.
        const QRectF frame = target->geometry();
        // The zone covers the gap before the thumbnail too.
        const QRectF zone(frame.x() - sx, frame.y(), frame.width() + sx, frame.height());
        if (!zone.contains(point))
            continue;
        // Read before the move, which refills the grid and replaces the views; the loop is left
        // right after it for the same reason.
        const quint32 index = target->index();
        moveThumbnailViewToIndex(moving, index);
        Q_EMIT thumbnailViewWasDroppedOntoGridViewAtThumbnailIndex(this, index);
        return true;
    }
    return false;
}

void ActivityPreview::thumbnailViewContextMenuAction(ActivityThumbnailView *view, SlideSetAction action)
{
    ActivityManager &manager = ActivityManager::sharedInstance();
    // Taken before the action changes anything. New and Paste work at the place of the clicked
    // view, while Copy, Cut and Delete work on the selection, whichever view was clicked.
    const QList<quint32> ids = questionIDsOfSelectedThumbnailViews();
    const int position = indexOfThumbnailView(view);
    switch (action) {
    case SlideSetAction::New:
        manager.createNewQuestionAtIndex(position);
        break;
    case SlideSetAction::Copy:
        manager.copyQuestionsWithIDs(ids);
        break;
    case SlideSetAction::Cut:
        manager.cutQuestionsWithIDs(ids);
        break;
    case SlideSetAction::Paste:
        manager.pasteQuestionsFromPasteboardAtIndex(position);
        break;
    case SlideSetAction::Delete:
        manager.deleteQuestionsWithIDs(ids);
        break;
    }
    refreshThumbnailViews();
}

std::unique_ptr<QMenu> ActivityPreview::menuForEvent()
{
    auto menu = std::make_unique<QMenu>();
    // With no questions on the pasteboard the menu stays empty, and contextMenuEvent then shows
    // nothing.
    if (!TGActivityFileManager::questionElementsOnQuestionPasteboard().empty()) {
        QAction *paste = menu->addAction(QStringLiteral("Paste Slide Set"));
        paste->setData(int(SlideSetAction::Paste));
        connect(paste, &QAction::triggered, this, [this] { handleContextMenuAction(SlideSetAction::Paste); });
    }
    return menu;
}

void ActivityPreview::handleContextMenuAction(SlideSetAction action)
{
    // The other actions need a thumbnail and are handled in thumbnailViewContextMenuAction.
    if (action != SlideSetAction::Paste)
        return;
    // After the last question.
    ActivityManager::sharedInstance().pasteQuestionsFromPasteboardAtIndex(numberOfSubviews());
    refreshThumbnailViews();
}

void ActivityPreview::mousePressEvent(QMouseEvent *event)
{
    // Other buttons leave the selection alone, so opening a context menu does not clear it.
    if (event->button() == Qt::LeftButton)
        backgroundMouseDown();
    TGGridView::mousePressEvent(event);
}

void ActivityPreview::contextMenuEvent(QContextMenuEvent *event)
{
    std::unique_ptr<QMenu> menu = menuForEvent();
    if (!menu->isEmpty())
        menu->exec(event->globalPos());
}

void ActivityPreview::dragEnterEvent(QDragEnterEvent *event)
{
    if (acceptsDragFromSource(event->source())) {
        // The move is set explicitly and confirmed with accept(); acceptProposedAction() would put
        // the proposed action back in its place.
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void ActivityPreview::dragMoveEvent(QDragMoveEvent *event)
{
    if (acceptsDragFromSource(event->source())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void ActivityPreview::dropEvent(QDropEvent *event)
{
    // The source is null for a drag from another application, so such a drop is refused.
    const auto *source = qobject_cast<const ActivityPreview *>(event->source());
    if (source && performDragOperation(source, event->position())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}
