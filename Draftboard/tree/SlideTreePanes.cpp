/*
 * Keeps the slide tree panes in step with the questions of the activity in focus, and turns what
 * happens in the panes back into changes of those questions. Each activity set to focus gets a
 * fresh SlideTreeDataSource, which up to two panes in one splitter share. Changes arrive from both
 * sides: notifications about questions and slides patch the model or, when its shape no longer
 * fits, rebuild it through refreshThumbnails(), while selections, drops and context menus go to
 * the QuestionManager and the delegate. Thumbnail IDs stored in the slide elements tie the two
 * sides together, and the ID of the current selection is kept here so that a repeated choice does
 * nothing. The handlers return early until the first activity has been set to focus, because there
 * is no data source before that.
 */
#include "Draftboard/tree/SlideTreePanes.h"

#include "Draftboard/document/LocalQuestion.h"
#include "Draftboard/document/QuestionManager.h"
#include "Draftboard/tree/SlideTreeController.h"
#include "Draftboard/tree/SlideTreeDataSource.h"
#include "Draftboard/tree/SlideTreeDelegate.h"
#include "Quizbase/TGActivity.h"
#include "Quizbase/TGActivityFileManager.h"
#include "Quizbase/TGActivityThumbnail.h"
#include "Quizbase/TGQuestionTypeController.h"
#include "Quizbase/TGQuestionTypeDefines.h"
#include "Toolbelt/TGUtilities.h"
#include "Toolbelt/TGXMLElement.h"
#include "Widgetry/TGMenuItemExtensions.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSplitter>
#include <QTreeView>

#include <algorithm>

namespace {

// The child element of a slide that holds its thumbnail ID. Tree nodes, images and questions are
// looked up by this ID, so it has to be present and distinct for each slide.
const QString kThumbnailIDElementName = QStringLiteral("ThumbnailID");

// The type numbers carried by the tree's nodes. They differ from the slide types 0, 1 and 2, so
// convert with the two functions below instead of comparing the numbers directly.
enum ThumbnailType : int { UnknownThumbnail = 0, QuestionThumbnail = 1, AnswerThumbnail = 2, InformationThumbnail = 3 };

// The commands of the context menu, by the tags the window's item action reads.
enum MenuTag : int {
    AddAnswerSlideTag = 1,
    InsertCopyOfQuestionTag = 3,
    AddCopyOfSlideTag = 4,
    NewQuestionOfSameTypeTag = 5,
    DeleteTag = 6,
};

QuestionManager &questionManager()
{
    return QuestionManager::sharedInstance();
}

} // namespace

// The splitter is made without a parent and starts empty; panes enter it when an activity is set
// to focus. The destructor deletes it, even when it has been placed in a window meanwhile.
SlideTreePanes::SlideTreePanes(SlideTreeDelegate *delegate, QObject *parent)
    : QObject(parent)
    , m_delegate(delegate)
    , m_slideTreeSplitter(new QSplitter(Qt::Vertical))
{
    m_slideTreeSplitter->setObjectName(QStringLiteral("slideTreeSplitter"));
    m_slideTreeSplitter->setChildrenCollapsible(true);
    observe(TGActivitySetToFocusNotification, &SlideTreePanes::activityWasSetToFocus);
    observe(TGQuestionsWereDuplicatedNotification, &SlideTreePanes::questionsWereDuplicated);
    observe(TGQuestionsWereMovedNotification, &SlideTreePanes::questionsWereMoved);
    observe(TGQuestionsWereRemovedNotification, &SlideTreePanes::questionsWereRemoved);
    observe(TGSlideElementsWereCreatedNotification, &SlideTreePanes::slideElementsWereCreated);
    observe(TGSlideElementsWereRemovedNotification, &SlideTreePanes::slideElementsWereRemoved);
    observe(TGSlideElementsWereMovedNotification, &SlideTreePanes::slideElementsWereMoved);
}

SlideTreePanes::~SlideTreePanes()
{
    for (const auto token : m_observerTokens)
        TGNotificationCenter::defaultCenter().removeObserver(token);
    // The panes go with their data source, then the splitter, wherever it is shown.
    m_slideTreeDataSource.reset();
    delete m_slideTreeSplitter.data();
}

// Registers one member function for a notification and keeps the token. The registered lambda
// captures this, so the destructor must remove every token or a later notification would call into
// a destroyed object.
void SlideTreePanes::observe(const QString &name, void (SlideTreePanes::*handler)(const TGNotification &))
{
    m_observerTokens << TGNotificationCenter::defaultCenter().addObserver(
        name, nullptr, [this, handler](const TGNotification &notification) { (this->*handler)(notification); });
}

// Slide type 0 becomes 3, 1 stays 1 and 2 stays 2; any other number becomes UnknownThumbnail,
// which is 0.
int SlideTreePanes::activityThumbnailTypeForSlideType(int slideType)
{
    switch (slideType) {
    case 1:
        return QuestionThumbnail;
    case 2:
        return AnswerThumbnail;
    case 0:
        return InformationThumbnail;
    default:
        return UnknownThumbnail;
    }
}

// Not an exact inverse of the function above: InformationThumbnail and UnknownThumbnail both give
// slide type 0. An unlisted slide type such as 7 therefore comes back as 0 after a round trip.
int SlideTreePanes::slideTypeForActivityThumbnailType(int thumbnailType)
{
    switch (thumbnailType) {
    case QuestionThumbnail:
        return 1;
    case AnswerThumbnail:
        return 2;
    default:
        return 0;
    }
}

// Returns the slide's thumbnail ID and changes the element when it has none, so merely building a
// node can alter the document. A null element gives an empty string.
QString SlideTreePanes::thumbnailIDWrittenIntoSlideElementIfNeeded(TGXMLElement *slideElement)
{
    if (!slideElement)
        return {};
    TGXMLElement *child = slideElement->firstChildElementNamedRecursiveSearch(kThumbnailIDElementName, false);
    const QString thumbnailID = child ? child->stringValue() : QString();
    // An ID of nothing but white space counts as missing. A usable one is returned untrimmed,
    // exactly as stored, so that it still equals the text in the element.
    if (!thumbnailID.trimmed().isEmpty())
        return thumbnailID;
    const QString generated = TGUtilities::generatedUUID();
    // An existing but blank element is filled in place; adding another would leave the slide with
    // two ThumbnailID children.
    if (child)
        child->setStringValue(generated);
    else
        slideElement->createAndAddChildNamedWithStringValue(kThumbnailIDElementName, generated);
    return generated;
}

QList<SlideTreeController *> SlideTreePanes::panes() const
{
    return m_slideTreeDataSource ? m_slideTreeDataSource->treeControllers() : QList<SlideTreeController *>();
}

// Panes

void SlideTreePanes::activityWasSetToFocus(const TGNotification &notification)
{
    // A new model for the new activity; the old one takes its panes with it.
    m_slideTreeDataSource = std::make_unique<SlideTreeDataSource>();
    // An ID left from the previous activity could otherwise make selectThumbnailInTree() take a
    // new choice for a repeated one.
    m_selectedThumbnailID.clear();
    // This connection ends by itself when the data source is destroyed, so replacing the data
    // source needs no disconnect.
    connect(m_slideTreeDataSource.get(), &SlideTreeDataSource::thumbnailWasDropped, this,
        &SlideTreePanes::thumbnailWasDropped);
    m_slideTreeDataSource->setMenuProvider(
        [this](TGActivityThumbnail *item, SlideTreeController *tree) { return menuForItemWithEvent(item, tree); });
    if (m_delegate)
        m_delegate->setClientSlideForSlideElement(nullptr);
    // Without an activity no pane is made, but the model is still filled below from whatever
    // questions the manager has.
    if (notification.userInfo.value(TGActivityKey).value<TGActivity *>())
        createAndAddSlideTree();
    refreshThumbnails();
}

// Adds a pane only while the splitter holds none or one, which limits the tree to two panes.
// Returns nullptr when the limit is reached, when there is no data source or when the data source
// makes no pane; the sizes are evened out in each of these cases too.
SlideTreeController *SlideTreePanes::createAndAddSlideTree()
{
    SlideTreeController *tree = nullptr;
    if (m_slideTreeDataSource && m_slideTreeSplitter && m_slideTreeSplitter->count() <= 1) {
        tree = m_slideTreeDataSource->createAndAddTreeController();
        if (tree) {
            connect(tree, &SlideTreeController::splitRequested, this, &SlideTreePanes::splitSlideTree);
            connect(tree, &SlideTreeController::thumbnailSelectionDidChange, this,
                &SlideTreePanes::thumbnailSelectionDidChange);
            connect(tree, &SlideTreeController::thumbnailWasSelectedInTree, this,
                &SlideTreePanes::thumbnailWasSelectedInTree);
            m_slideTreeSplitter->addWidget(tree);
        }
    }
    adjustSubviews();
    return tree;
}

// Refuses to remove the last pane, so a shown activity keeps at least one view of its tree.
void SlideTreePanes::removeTreeController(SlideTreeController *tree)
{
    if (!tree || !m_slideTreeDataSource || !m_slideTreeSplitter || m_slideTreeSplitter->count() <= 1)
        return;
    m_slideTreeDataSource->removeTreeController(tree);
    adjustSubviews();
}

void SlideTreePanes::splitSlideTree(SlideTreeController *tree, int tag)
{
    // With two panes already open, a split request adds nothing: it only turns the splitter to the
    // requested direction and evens out the sizes. Tags other than the two split tags close the
    // pane that sent them.
    if (tag == SlideTreeController::SplitHorizontallyTag || tag == SlideTreeController::SplitVerticallyTag) {
        // A vertical split puts the panes side by side.
        if (m_slideTreeSplitter)
            m_slideTreeSplitter->setOrientation(
                tag == SlideTreeController::SplitVerticallyTag ? Qt::Horizontal : Qt::Vertical);
        createAndAddSlideTree();
        return;
    }
    removeTreeController(tree);
}

void SlideTreePanes::adjustSubviews()
{
    if (!m_slideTreeSplitter || m_slideTreeSplitter->count() == 0)
        return;
    // Panes share the length along the splitter's direction equally: two panes in a height of 600
    // get 300 each. An empty splitter has returned above, which also keeps the division from
    // dividing by zero.
    const int extent = m_slideTreeSplitter->orientation() == Qt::Horizontal ? m_slideTreeSplitter->width()
                                                                            : m_slideTreeSplitter->height();
    m_slideTreeSplitter->setSizes(QList<int>(m_slideTreeSplitter->count(), extent / m_slideTreeSplitter->count()));
}

void SlideTreePanes::reloadTrees()
{
    if (m_slideTreeDataSource)
        m_slideTreeDataSource->reloadTrees();
}

// The keyboard focus may sit on the pane itself or on a widget inside it, so both are checked.
// Returns nullptr when the focus is elsewhere or no widget has it.
SlideTreeController *SlideTreePanes::treeWithFocus() const
{
    const QWidget *focus = QApplication::focusWidget();
    for (SlideTreeController *tree : panes()) {
        if (focus && (focus == tree || tree->isAncestorOf(focus)))
            return tree;
    }
    return nullptr;
}

// Building

std::unique_ptr<TGActivityThumbnail> SlideTreePanes::newThumbnailForSlideElement(TGXMLElement *slideElement) const
{
    const QString thumbnailID = thumbnailIDWrittenIntoSlideElementIfNeeded(slideElement);
    auto thumbnail = std::make_unique<TGActivityThumbnail>(
        thumbnailID, activityThumbnailTypeForSlideType(LocalQuestion::slideTypeForSlideElement(slideElement)));
    // The action captures nothing and fetches the manager when it runs, so a node does not depend
    // on this object staying alive.
    thumbnail->setClientAction(
        [](TGActivityThumbnail *selected) { questionManager().selectSlideCorrespondingToThumbnail(selected); });
    if (m_slideTreeDataSource)
        thumbnail->setThumbnailImage(m_slideTreeDataSource->thumbnailLoader().thumbnailForID(thumbnailID));
    return thumbnail;
}

// The first slide becomes the question's node and the others its children. Three slides give one
// node with two children, where child 0 is slide 1 and child 1 is slide 2; this offset of one
// returns wherever slide and tree indexes are converted. An empty list gives nullptr.
std::unique_ptr<TGActivityThumbnail> SlideTreePanes::newQuestionThumbnail(
    const QList<TGXMLElement *> &slideElements) const
{
    if (slideElements.isEmpty())
        return nullptr;
    std::unique_ptr<TGActivityThumbnail> question = newThumbnailForSlideElement(slideElements.first());
    for (qsizetype i = 1; i < slideElements.size(); ++i) {
        std::unique_ptr<TGActivityThumbnail> slide = newThumbnailForSlideElement(slideElements.at(i));
        // Only two levels exist below the root, so a further slide must not take children of its
        // own.
        slide->setCanHaveChildren(false);
        question->addChild(std::move(slide));
    }
    return question;
}

// Rebuilds the whole model from the manager's questions. It is the fallback for changes that
// cannot be applied node by node, and the first fill for a new activity.
void SlideTreePanes::refreshThumbnails()
{
    if (!m_slideTreeDataSource)
        return;
    // Creating the missing slide below can notify slideElementsWereCreated(). The flag makes that
    // handler only mark the document as modified; otherwise it would insert into a model that is
    // about to be replaced, or start another rebuild from inside this one.
    m_refreshing = true;
    std::vector<std::unique_ptr<TGActivityThumbnail>> questions;
    for (LocalQuestion *question : questionManager().questions()) {
        // A question is represented by its first slide, so one without slides would have no node.
        // It is given an information slide before its slide list is read, and so appears in this
        // same pass.
        if (question->numberOfSlides() == 0)
            question->createAndAddSlideElementOfTypeSetToHaveFocus(TGSlide::InformationSlideType, false);
        if (std::unique_ptr<TGActivityThumbnail> thumbnail = newQuestionThumbnail(question->slideElements()))
            questions.push_back(std::move(thumbnail));
    }
    m_refreshing = false;
    m_slideTreeDataSource->setQuestionThumbnails(std::move(questions));
    m_slideTreeDataSource->requestAllThumbnails();
    reloadTrees();
}

// Selecting

void SlideTreePanes::deselectAllSilently()
{
    for (SlideTreeController *tree : panes())
        tree->deselectAll(SlideTreeController::SelectionReport::Silent);
    // With the remembered ID gone, choosing the same thumbnail again counts as a new choice and
    // selects its slide once more.
    m_selectedThumbnailID.clear();
}

// Applies a pane's selection to the rest of the program. The order matters: the delegate first
// saves the slide being left, then the new thumbnail is selected, and only then is the setup panel
// filled, since it takes the question in focus after that selection.
void SlideTreePanes::selectThumbnailInTree(SlideTreeController *tree)
{
    if (!tree || !m_slideTreeDataSource)
        return;
    const TGActivityThumbnail *selected = tree->selectedThumbnail();
    const QString thumbnailID = selected ? selected->identifier() : QString();
    // Also stops the second pane from repeating the work when it holds the thumbnail the first one
    // has already chosen. Two empty IDs are equal as well, so clearing an empty selection does
    // nothing.
    if (thumbnailID == m_selectedThumbnailID)
        return;
    if (m_delegate)
        m_delegate->slideTreeWillChangeSelection();
    // Cleared before the lookup, so that nothing stays remembered when the thumbnail is no longer
    // in the tree.
    m_selectedThumbnailID.clear();
    QuestionManager &manager = questionManager();
    // Looked up again: writing the slide back may have changed what the tree holds.
    if (TGActivityThumbnail *thumbnail = m_slideTreeDataSource->thumbnailForID(thumbnailID)) {
        thumbnail->select();
        m_selectedThumbnailID = thumbnailID;
        if (LocalQuestion *question = manager.questionInFocus(); question && m_delegate)
            m_delegate->applyQuestionSetupToControlBoxForQuestion(question);
        return;
    }
    // Reached when nothing is selected or the chosen node has gone. The slide is cleared only if a
    // question had the focus, while the setup panel is removed in either case.
    if (manager.questionInFocus()) {
        manager.setFocusForQuestion(nullptr);
        if (m_delegate)
            m_delegate->setClientSlideForSlideElement(nullptr);
    }
    if (m_delegate)
        m_delegate->applyQuestionSetupToControlBoxForQuestion(nullptr);
}

// Follows a focus change that did not start in a pane. The panes are set silently and the ID is
// recorded directly, because going through selectThumbnailInTree() would save and select the slide
// a second time.
void SlideTreePanes::slideElementSetToFocus(const TGXMLElement *slideElement)
{
    const QString thumbnailID = LocalQuestion::thumbnailIDForSlideElement(slideElement);
    TGActivityThumbnail *thumbnail
        = m_slideTreeDataSource ? m_slideTreeDataSource->thumbnailForID(thumbnailID) : nullptr;
    for (SlideTreeController *tree : panes())
        tree->selectThumbnail(thumbnail, SlideTreeController::SelectionReport::Silent);
    // As if the user had chosen it: choosing it again does nothing.
    m_selectedThumbnailID = thumbnail ? thumbnailID : QString();
}

// Dropping

void SlideTreePanes::thumbnailWasDropped(TGActivityThumbnail *parentNode, int childIndex)
{
    if (!m_slideTreeDataSource)
        return;
    const TGActivityThumbnail *root = m_slideTreeDataSource->rootNode();
    const TGActivityThumbnail *parent = parentNode ? parentNode : root;
    if (parent->childCount() == 0)
        return;
    // Keeps the index on an existing child: with three children, 5 becomes 2 and -1 becomes 0. The
    // empty parent has returned above, since the upper bound would then be -1, below the lower
    // one.
    const int index = std::clamp(childIndex, 0, parent->childCount() - 1);
    const TGActivityThumbnail *dropped = parent->childAtIndex(index);
    QuestionManager &manager = questionManager();
    LocalQuestion *question = manager.questionForThumbnailID(dropped->identifier());
    const int type = dropped->thumbnailType();
    // An information thumbnail can stand for a question or for a further slide, so its type alone
    // does not decide; directly under the root it is a question.
    if (type == QuestionThumbnail || (type == InformationThumbnail && parent == root)) {
        // The tree has moved already: no notification.
        manager.moveQuestionToIndexWithNotification(question, index, false);
    } else if (question) {
        // Child indexes leave out the first slide, which is the parent node. A slide dropped as
        // child 0 becomes slide 1 of its question.
        question->moveSlideElementWithThumbnailIDToIndex(dropped->identifier(), index + 1);
    }
    reloadTrees();
    if (m_delegate) {
        m_delegate->slideTreeDidMoveThumbnail();
        m_delegate->setSlideHasBeenModified(true);
    }
}

// The context menu

void SlideTreePanes::forwardToolbarItemAction(QObject *sender)
{
    if (m_delegate)
        m_delegate->performToolbarItemAction(sender);
}

void SlideTreePanes::forwardNewQuestionAction(QObject *sender)
{
    if (m_delegate)
        m_delegate->performNewQuestionAction(sender);
}

// Builds the menu for the item under the pointer and makes that item the selection first, so that
// the commands and the question type queried below refer to it. The caller owns the returned menu;
// without an item or a data source there is none.
std::unique_ptr<QMenu> SlideTreePanes::menuForItemWithEvent(TGActivityThumbnail *item, SlideTreeController *tree)
{
    if (!item || !m_slideTreeDataSource)
        return nullptr;
    // Both facts are read before the selection changes. Selecting can write the edited slide back
    // and alter the tree, so the item is not used again after that.
    const int type = item->thumbnailType();
    const bool hasChildren = item->childCount() > 0;
    if (tree) {
        // The silent selection only marks the row; the direct call after it does the actual
        // switch, once.
        tree->selectThumbnail(item, SlideTreeController::SelectionReport::Silent);
        selectThumbnailInTree(tree);
    }

    auto menu = std::make_unique<QMenu>();
    const TGTargetAction toolbarAction(this, &SlideTreePanes::forwardToolbarItemAction);
    const auto addItem = [&toolbarAction](QMenu *into, const QString &title, int tag) {
        QAction *action = into->addAction(title);
        Widgetry::setTag(action, tag);
        Widgetry::setTargetAction(action, toolbarAction);
    };
    addItem(menu.get(), QStringLiteral("New Question of Same Type"), NewQuestionOfSameTypeTag);
    addItem(menu.get(), QStringLiteral("Insert Copy of This Question"), InsertCopyOfQuestionTag);
    QMenu *types = TGQuestionTypeController::sharedInstance().newQuestionTypeMenuInstance().release();
    // The parent menu takes over the released submenu and deletes it with itself. The window flags
    // are passed along because setParent() without them would reset them, and the submenu would no
    // longer be a popup.
    types->setParent(menu.get(), types->windowFlags());
    types->setTitle(QStringLiteral("New Question"));
    Widgetry::setAllMenuItemsTargetAction(types, TGTargetAction(this, &SlideTreePanes::forwardNewQuestionAction));
    menu->addMenu(types);
    if (type == QuestionThumbnail)
        addItem(menu.get(), QStringLiteral("Delete Question"), DeleteTag);
    menu->addSeparator();
    QMenu *addSlide = menu->addMenu(QStringLiteral("Add Slide"));
    // The type is that of the question in focus, which the selection above has just set when a
    // pane was given.
    if (questionManager().questionTypeOfQuestionInFocus() != TGQuestionTypeDefines::None)
        addItem(addSlide, QStringLiteral("Add Answer Slide"), AddAnswerSlideTag);
    addItem(addSlide, QStringLiteral("Add Copy of This Slide"), AddCopyOfSlideTag);
    // A question thumbnail without children is the question's only slide, so just Delete Question
    // is offered for it. Thumbnails of other types get this item whether or not they have
    // children.
    if (!(type == QuestionThumbnail && !hasChildren))
        addItem(menu.get(), QStringLiteral("Delete Slide"), DeleteTag);
    return menu;
}

// Following the model

void SlideTreePanes::markModified()
{
    if (m_delegate)
        m_delegate->setSlideHasBeenModified(true);
}

// Inserts a node for each copied question, with its slides as children, after giving the copied
// slides thumbnail IDs of their own. Sharing IDs with the originals would make lookups by ID
// ambiguous.
void SlideTreePanes::questionsWereDuplicated(const TGNotification &notification)
{
    if (!m_slideTreeDataSource)
        return;
    QuestionManager &manager = questionManager();
    const int focused = manager.indexOfQuestionInFocus();
    // Used only for a copy the manager cannot locate. With question 2 in focus it starts at 3;
    // after a copy placed at 5 it moves on to 6, so a following copy without an index lands behind
    // it.
    int position = focused == QuestionManager::NoQuestionIndex ? 1 : focused + 1;
    const TGActivity *activity = manager.clientActivity();
    for (LocalQuestion *copy : notification.userInfo.value(TGDuplicatedQuestionsKey).value<QList<LocalQuestion *>>()) {
        if (!copy)
            continue;
        QList<TGXMLElement *> slides = copy->slideElements();
        if (activity) {
            slides = TGActivityFileManager::duplicateAndReplaceThumbnailsForSlideElementsOfActivity(slides, *activity);
        } else {
            // Only IDs already present are replaced here. A slide without the element receives one
            // when its node is built.
            for (TGXMLElement *slide : slides) {
                TGXMLElement *child = slide->firstChildElementNamedRecursiveSearch(kThumbnailIDElementName, false);
                if (child)
                    child->setStringValue(TGUtilities::generatedUUID());
            }
        }
        // The copy's own place in the list, which is where the tree must show it.
        const int index = manager.indexOfQuestion(copy);
        const int at = index == QuestionManager::NotFoundIndex ? position : index;
        m_slideTreeDataSource->insertThumbnail(newQuestionThumbnail(slides), nullptr, at);
        position = at + 1;
    }
    m_slideTreeDataSource->requestAllThumbnails();
    reloadTrees();
}

void SlideTreePanes::questionsWereMoved(const TGNotification &notification)
{
    if (!m_slideTreeDataSource)
        return;
    const QList<LocalQuestion *> questions
        = notification.userInfo.value(TGQuestionsKey).value<QList<LocalQuestion *>>();
    const QList<int> indexes = notification.userInfo.value(TGIndexesKey).value<QList<int>>();
    QList<TGActivityThumbnail *> thumbnails;
    // A question's node carries the ID of its first slide. Null questions still add an entry,
    // because dropping them would pair the later thumbnails with the wrong indexes.
    for (const LocalQuestion *question : questions)
        thumbnails.append(question ? m_slideTreeDataSource->thumbnailForID(question->thumbnailIDAtIndex(0)) : nullptr);
    m_slideTreeDataSource->moveChildrenToIndexes(thumbnails, indexes);
    reloadTrees();
}

void SlideTreePanes::questionsWereRemoved(const TGNotification &notification)
{
    if (!m_slideTreeDataSource)
        return;
    QList<int> indexes = notification.userInfo.value(TGIndexesKey).value<QList<int>>();
    // Highest index first, so that a removal does not shift the ones still to come. Removing 1 and
    // then 3 would take the node that was originally at 4.
    std::sort(indexes.begin(), indexes.end(), std::greater<int>());
    const TGActivityThumbnail *root = m_slideTreeDataSource->rootNode();
    for (const int index : indexes)
        m_slideTreeDataSource->removeThumbnail(root->childAtIndex(index));
    reloadTrees();
}

void SlideTreePanes::slideElementsWereCreated(const TGNotification &notification)
{
    if (!m_slideTreeDataSource)
        return;
    if (m_refreshing) {
        // Made while the tree is being built: the building shows it.
        markModified();
        return;
    }
    // The selection is dropped before nodes are inserted, and silently, so that no half-updated
    // tree is acted upon.
    deselectAllSilently();
    QuestionManager &manager = questionManager();
    // Stays true while single insertions can reproduce the change. Once it turns false no further
    // node is inserted, and the whole tree is rebuilt after the loop.
    bool treeMatches = true;
    for (TGXMLElement *element : notification.userInfo.value(TGSlideElementsKey).value<QList<TGXMLElement *>>()) {
        // The ID has to be in the element before the next line, which finds the owning question by
        // it. Elements that belong to no question are skipped.
        const QString thumbnailID = thumbnailIDWrittenIntoSlideElementIfNeeded(element);
        const LocalQuestion *question = manager.questionForThumbnailID(thumbnailID);
        if (!question)
            continue;
        const int slideIndex = question->indexOfSlideElement(element);
        std::unique_ptr<TGActivityThumbnail> thumbnail = newThumbnailForSlideElement(element);
        if (slideIndex == 0) {
            // A new question; a new first slide of a question already shown is not.
            treeMatches = treeMatches && question->numberOfSlides() == 1;
            if (treeMatches)
                m_slideTreeDataSource->insertThumbnail(
                    std::move(thumbnail), nullptr, manager.indexOfQuestion(question));
            continue;
        }
        // The new slide goes under the node of its question's first slide. If that node is missing
        // or not directly below the root, the tree has a different shape from the questions and is
        // rebuilt.
        TGActivityThumbnail *parent = m_slideTreeDataSource->thumbnailForID(question->thumbnailIDAtIndex(0));
        treeMatches = treeMatches && parent && parent->parentNode() == m_slideTreeDataSource->rootNode();
        if (!treeMatches)
            continue;
        thumbnail->setCanHaveChildren(false);
        // Slide 3 of a question is child 2 of its node.
        m_slideTreeDataSource->insertThumbnail(std::move(thumbnail), parent, slideIndex - 1);
    }
    if (!treeMatches)
        refreshThumbnails();
    m_slideTreeDataSource->requestAllThumbnails();
    reloadTrees();
    markModified();
}

void SlideTreePanes::slideElementsWereRemoved(const TGNotification &notification)
{
    if (!m_slideTreeDataSource)
        return;
    for (const QString &thumbnailID : notification.userInfo.value(TGThumbnailIDsKey).toStringList())
        m_slideTreeDataSource->removeThumbnail(m_slideTreeDataSource->thumbnailForID(thumbnailID));
    if (m_delegate) {
        // deselectAllSilently() tells the delegate nothing, so the setup panel and the shown
        // slide, which may belong to what was removed, are cleared here.
        m_delegate->applyQuestionSetupToControlBoxForQuestion(nullptr);
        m_delegate->setClientSlideForSlideElement(nullptr);
    }
    deselectAllSilently();
    reloadTrees();
    markModified();
}

void SlideTreePanes::slideElementsWereMoved(const TGNotification &notification)
{
    if (!m_slideTreeDataSource)
        return;
    const QList<TGXMLElement *> elements
        = notification.userInfo.value(TGSlideElementsKey).value<QList<TGXMLElement *>>();
    QList<int> indexes = notification.userInfo.value(TGIndexesKey).value<QList<int>>();
    std::sort(indexes.begin(), indexes.end());
    const TGActivityThumbnail *root = m_slideTreeDataSource->rootNode();
    bool treeMatches = true;
    // Stops at the end of the shorter list or at the first move that cannot be made within one
    // parent; the rebuild below then replaces any moves already made.
    for (qsizetype i = 0; i < elements.size() && i < indexes.size() && treeMatches; ++i) {
        TGActivityThumbnail *thumbnail
            = m_slideTreeDataSource->thumbnailForID(LocalQuestion::thumbnailIDForSlideElement(elements.at(i)));
        const int slideIndex = indexes.at(i);
        // A slide that becomes (or stops being) a question's first one changes the tree's shape.
        treeMatches = thumbnail && thumbnail->parentNode() != root && slideIndex >= 1;
        // The first slide is the parent node and not a child, so slide index 3 is child index 2.
        if (treeMatches)
            m_slideTreeDataSource->moveThumbnailToIndex(thumbnail, slideIndex - 1);
    }
    if (!treeMatches)
        refreshThumbnails();
    reloadTrees();
    markModified();
}

// Thumbnails

void SlideTreePanes::thumbnailNeedsUpdateForID(const QString &thumbnailID)
{
    if (m_slideTreeDataSource)
        m_slideTreeDataSource->thumbnailNeedsUpdateForID(thumbnailID);
}

// Before the first activity there is no node to show the image, and it is dropped.
void SlideTreePanes::setThumbnailImageForID(const QString &thumbnailID, const QImage &image)
{
    if (m_slideTreeDataSource)
        m_slideTreeDataSource->setThumbnailImageForID(thumbnailID, image);
}
