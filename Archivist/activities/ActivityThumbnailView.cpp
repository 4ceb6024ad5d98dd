/*
 * Builds and paints the small pictures that stand for an activity's questions, and turns mouse
 * input on them into delegate calls. The static builders read a question's ID and first slide from
 * its XML, then load a stored image or render the slide through a content provider, and number the
 * view by the question's position. Widget painting and image export share one drawing routine,
 * which works from fixed bounds. Input is reported through two optional delegates; the view
 * changes its own selection only when a context menu opens on it unselected.
 */
#include "Archivist/activities/ActivityThumbnailView.h"

#include "Quizbase/TGActivity.h"
#include "Quizbase/TGActivityFileManager.h"
#include "Slidework/media/TGFlashMovie.h"
#include "Slidework/slide/TGDynamicScreenObjectContentProvider.h"
#include "Slidework/slide/TGSlide.h"
#include "Slidework/slide/TGSlideLayersDataSource.h"
#include "Slidework/slide/TGSlideRenderer.h"
#include "Toolbelt/TGImageExtensions.h"
#include "Toolbelt/TGXMLElement.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QThread>

namespace {

const QString kSlides = QStringLiteral("Slides");
const QString kSlide = QStringLiteral("Slide");

QFont titleFont()
{
    QFont font;
    font.setPixelSize(12);
    font.setBold(true);
    return font;
}

// The pointers are borrowed, so they hold only while the elements in the vector passed in are
// alive.
QList<const TGXMLElement *> elementPointers(const std::vector<std::unique_ptr<TGXMLElement>> &elements)
{
    QList<const TGXMLElement *> pointers;
    for (const auto &element : elements)
        pointers << element.get();
    return pointers;
}

} // namespace

ActivityThumbnailView::ActivityThumbnailView(QWidget *parent)
    : QWidget(parent)
{
    setGeometry(thumbnailBounds().toRect());
    // Drawing uses thumbnailBounds() and not the widget's current size, so a layout must not be
    // able to stretch the view.
    setFixedSize(thumbnailBounds().size().toSize());
}

ActivityThumbnailView::~ActivityThumbnailView() = default;

quint32 ActivityThumbnailView::questionIDOfElement(const TGXMLElement &questionElement)
{
    // A missing or non-numeric ID comes out as 0, because toUInt() returns 0 when it cannot
    // convert.
    return questionElement.stringValueOfAttributeForName(QStringLiteral("ID")).toUInt();
}

// Null when either the Slides or the Slide level is missing; the builders use that as their test
// for whether a question gets a view.
const TGXMLElement *ActivityThumbnailView::slideOfElement(const TGXMLElement &questionElement)
{
    const TGXMLElement *slides = questionElement.firstChildElementNamedRecursiveSearch(kSlides, false);
    return slides ? slides->firstChildElementNamedRecursiveSearch(kSlide, false) : nullptr;
}

QString ActivityThumbnailView::thumbnailIDOfElement(const TGXMLElement &questionElement)
{
    const TGXMLElement *slide = slideOfElement(questionElement);
    return slide ? slide->stringValueOfFirstChildElementNamedRecursiveSearch(QStringLiteral("ThumbnailID"), false)
                 : QString();
}

std::vector<std::unique_ptr<ActivityThumbnailView>> ActivityThumbnailView::primaryThumbnailViewsForQuestionElements(
    const std::vector<std::unique_ptr<TGXMLElement>> &questionElements, const QString &activityID,
    FirstPrimary firstPrimary, Flip flip)
{
    std::vector<std::unique_ptr<ActivityThumbnailView>> views;
    // Stays null with Stored, and that null is what sends the first question to the stored image
    // below.
    std::shared_ptr<TGDynamicScreenObjectContentProvider> provider;
    if (firstPrimary == FirstPrimary::Generate)
        provider = TGDynamicScreenObjectContentProvider::dynamicScreenObjectContentProviderWithQuestionElements(
            elementPointers(questionElements));
    const TGActivity activity(activityID, 0);
    for (size_t i = 0; i < questionElements.size(); ++i) {
        const TGXMLElement &question = *questionElements[i];
        if (!slideOfElement(question))
            continue;
        std::unique_ptr<ActivityThumbnailView> view;
        // Only position 0 is ever rendered here. If the first question has no slide, the loop has
        // already moved on and every view gets a stored image.
        if (i == 0 && provider) {
            view = generatedThumbnailForQuestionElement(question, 0, *provider, flip);
        } else {
            view = std::make_unique<ActivityThumbnailView>();
            QImage image = TGActivityFileManager::thumbnailImageForThumbnailIDForActivity(
                thumbnailIDOfElement(question), activity);
            view->setImage(flip == Flip::Yes ? Toolbelt::flippedImage(image) : image);
        }
        view->setQuestionID(questionIDOfElement(question));
        // Numbered from the loop position, not from the count of views: if the second of three
        // questions has no slide, the titles are 1 and 3.
        view->setTitle(QString::number(i + 1));
        view->setIndex(quint32(i));
        views.push_back(std::move(view));
    }
    return views;
}

std::vector<std::unique_ptr<ActivityThumbnailView>> ActivityThumbnailView::regeneratedPrimaryThumbnailViewsFromActivity(
    const TGActivity &activity, Flip flip)
{
    // Kept in a local for the whole loop, since the provider was built from raw pointers to these
    // elements.
    const auto questions = TGActivityFileManager::questionElementsForActivity(activity);
    auto provider = TGDynamicScreenObjectContentProvider::dynamicScreenObjectContentProviderWithQuestionElements(
        elementPointers(questions));
    std::vector<std::unique_ptr<ActivityThumbnailView>> views;
    for (size_t i = 0; i < questions.size(); ++i) {
        if (auto view = generatedThumbnailForQuestionElement(*questions[i], quint32(i), *provider, flip))
            views.push_back(std::move(view));
    }
    return views;
}

QImage ActivityThumbnailView::renderedImageForQuestionElement(
    const TGXMLElement &questionElement, TGDynamicScreenObjectContentProvider &provider, Flip flip)
{
    const TGXMLElement *slideElement = slideOfElement(questionElement);
    if (!slideElement)
        return {};
    TGSlide slide;
    slide.implementSlideElement(slideElement);
    // One provider serves many questions in turn, so it has to be switched to this one before the
    // dynamic content is updated; otherwise the slide would be filled while the provider is still
    // set to the previous question.
    provider.setCurrentQuestionElement(&questionElement);
    slide.setDelegateForSlideContents(&provider);
    slide.updateDynamicContent();
    // Flash posters come from the Flash engine, which lives on the main thread.
    if (const QCoreApplication *app = QCoreApplication::instance(); app && QThread::currentThread() == app->thread())
        TGSlideRenderer::generatePosters(&slide);
    const TGSlideLayersDataSource *look = slide.slideDataSource();
    // 1600 x 1200 has the same 4:3 shape as the 160 x 120 view, at ten times the size.
    QImage image = TGSlideRenderer::newImageDerivedFromSlideWithCanvasSizeCanvasLayoutScaleFactor(
        &slide, QSizeF(1600, 1200), look->contentLayout(), look->contentScaleFactor());
    // The slide is local while the provider belongs to the caller, so the link is cut as soon as
    // the image exists.
    slide.setDelegateForSlideContents(nullptr);
    return flip == Flip::Yes ? Toolbelt::flippedImage(image) : image;
}

std::unique_ptr<ActivityThumbnailView> ActivityThumbnailView::generatedThumbnailForQuestionElement(
    const TGXMLElement &questionElement, quint32 questionIndex, TGDynamicScreenObjectContentProvider &provider,
    Flip flip)
{
    if (!slideOfElement(questionElement))
        return nullptr;
    auto view = std::make_unique<ActivityThumbnailView>();
    view->setQuestionID(questionIDOfElement(questionElement));
    view->setTitle(QString::number(questionIndex + 1));
    view->setImage(renderedImageForQuestionElement(questionElement, provider, flip));
    view->setIndex(questionIndex);
    return view;
}

void ActivityThumbnailView::setTitle(const QString &title)
{
    m_title = title;
    update();
}

void ActivityThumbnailView::setImage(const QImage &image)
{
    // The picture is shown at 160 x 120; a full-size render is reduced once here.
    const QSize shown = (thumbnailBounds().size() * 2).toSize();
    // Images wider than 320 pixels, twice the view's width, are scaled to fit 320 x 240: a 1600 x
    // 1200 render becomes exactly that, while a 300 pixel wide image is kept as it is. A null
    // image has width 0 and passes through.
    m_image
        = image.width() > shown.width() ? image.scaled(shown, Qt::KeepAspectRatio, Qt::SmoothTransformation) : image;
    update();
}

// Changes only the flag and the look; no delegate is told, so callers can use it without setting
// off click handling.
void ActivityThumbnailView::setSelected(bool selected)
{
    m_isSelected = selected;
    update();
}

void ActivityThumbnailView::drawInRectWithOpacity(QPainter &painter, qreal opacity) const
{
    // Drawn in the original's bottom-up coordinates: the title sits at the top edge.
    const QRectF bounds = thumbnailBounds();
    // Paired with the restore() at the end, so that pens, font, opacity and hints do not leak into
    // the caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Remains 0 without a title, and the picture then starts at the top edge and is 115 high.
    qreal titleHeight = 0;
    if (!m_title.isEmpty()) {
        const QFont font = titleFont();
        titleHeight = QFontMetricsF(font).height();
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(5, 0, bounds.width() - 10, titleHeight), Qt::AlignLeft | Qt::AlignVCenter, m_title);
    }
    if (!m_image.isNull()) {
        // (5, 5) up to the title in bottom-up terms is from the title down to 5 above the bottom.
        const QRectF picture(5, titleHeight, bounds.width() - 10, bounds.height() - (titleHeight + 5));
        // The opacity covers the picture alone; title, frames and selection tint are drawn at full
        // strength.
        painter.setOpacity(opacity);
        painter.drawImage(picture, m_image);
        painter.setOpacity(1.0);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(picture);
    }
    if (m_isSelected) {
        // The alpha works out as int(25.5) = 25 of 255, a light tint that leaves the picture
        // visible.
        painter.fillRect(bounds, QColor(255, 255, 0, int(0.1 * 255)));
        painter.setPen(QPen(Qt::yellow, 3));
        painter.setBrush(Qt::NoBrush);
        // A 3 wide pen centred 2 inside the edge covers 0.5 to 3.5, so the bounds do not clip it.
        painter.drawRect(bounds.adjusted(2, 2, -2, -2));
    } else {
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    painter.restore();
}

QImage ActivityThumbnailView::thumbnailImageWithOpacity(qreal opacity) const
{
    QImage image(thumbnailBounds().size().toSize(), QImage::Format_ARGB32_Premultiplied);
    // A QImage created by size has undefined pixels, so it must be filled before anything is
    // painted over it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawInRectWithOpacity(painter, opacity);
    return image;
}

void ActivityThumbnailView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawInRectWithOpacity(painter, 1.0);
}

void ActivityThumbnailView::mousePressEvent(QMouseEvent *event)
{
    // QWidget's own handler ignores the press, which lets it travel on to the parent widget.
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    m_pressPosition = event->position().toPoint();
    if (m_mouseDelegate)
        m_mouseDelegate->thumbnailViewReceivedMouseDownEvent(this, { 1, event->modifiers() });
}

void ActivityThumbnailView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt delivers an ordinary press before the double click, so the delegate sees a count of 1 and
    // then 2. Clearing the flag keeps movement after the second click from starting a drag.
    m_pressed = false;
    if (m_mouseDelegate)
        m_mouseDelegate->thumbnailViewReceivedMouseDownEvent(this, { 2, event->modifiers() });
}

void ActivityThumbnailView::mouseMoveEvent(QMouseEvent *event)
{
    // Releasing the button does not clear m_pressed, so the live button state is checked as well.
    if (!m_pressed || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint position = event->position().toPoint();
    // Small jitters are not drags: a move of (2, 1) sums to 3 and is ignored, one of (2, 2)
    // reaches 4 and counts.
    if ((position - m_pressPosition).manhattanLength() < 4)
        return;
    // Cleared before the delegate is called, so one press reports at most one drag.
    m_pressed = false;
    if (m_mouseDelegate)
        m_mouseDelegate->thumbnailViewMouseDragged(this, position);
}

std::unique_ptr<QMenu> ActivityThumbnailView::menuForEvent()
{
    // A view that is already selected reports no click, so opening its menu gives the delegate no
    // cause to alter the selection.
    if (!m_isSelected) {
        // Marked first, so that the delegate takes it for a plain click on a selected view.
        setSelected(true);
        if (m_mouseDelegate)
            m_mouseDelegate->thumbnailViewReceivedMouseDownEvent(this, {});
    }
    auto menu = std::make_unique<QMenu>();
    auto addItem = [&](const QString &title, SlideSetAction action) {
        QAction *item = menu->addAction(title);
        item->setData(int(action));
        // The action is captured by value because the lambda runs after addItem has returned. With
        // this view as the context object, Qt drops the connection if the view is destroyed.
        connect(item, &QAction::triggered, this, [this, action] { handleContextMenuAction(action); });
    };
    addItem(QStringLiteral("Copy Slide Set"), SlideSetAction::Copy);
    // Decided when the menu is built: Paste is left out while the pasteboard holds no questions.
    if (!TGActivityFileManager::questionElementsOnQuestionPasteboard().empty())
        addItem(QStringLiteral("Paste Slide Set"), SlideSetAction::Paste);
    menu->addSeparator();
    addItem(QStringLiteral("Delete Slide Set"), SlideSetAction::Delete);
    return menu;
}

void ActivityThumbnailView::handleContextMenuAction(SlideSetAction action)
{
    if (m_menuDelegate)
        m_menuDelegate->thumbnailViewContextMenuAction(this, action);
}

void ActivityThumbnailView::contextMenuEvent(QContextMenuEvent *event)
{
    const QPoint at = event->globalPos();
    // The menu has no parent, so this pointer alone owns it; exec() blocks until the menu closes,
    // and only then is it freed.
    std::unique_ptr<QMenu> menu = menuForEvent();
    menu->exec(at);
}
