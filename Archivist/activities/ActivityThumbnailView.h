#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <QtGlobal>

#include <memory>
#include <vector>

class QMenu;
class TGActivity;
class TGDynamicScreenObjectContentProvider;
class TGXMLElement;
class ActivityThumbnailView;

// A click on a thumbnail as its delegate sees it. The command key of the original desktop is
// Control here.
struct ActivityThumbnailClick
{
    int clickCount = 1;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// The context menu's items (their tags).
enum class SlideSetAction : int { New = 0, Copy = 1, Cut = 2, Paste = 3, Delete = 4 };

class ActivityThumbnailViewMouseDelegate
{
public:
    virtual ~ActivityThumbnailViewMouseDelegate() = default;
    virtual void thumbnailViewReceivedMouseDownEvent(ActivityThumbnailView *view, const ActivityThumbnailClick &click)
        = 0;
    // The pointer moved with the button down since the press (view coordinates).
    virtual void thumbnailViewMouseDragged(ActivityThumbnailView *view, const QPoint &position) = 0;
};

class ActivityThumbnailViewMenuDelegate
{
public:
    virtual ~ActivityThumbnailViewMenuDelegate() = default;
    virtual void thumbnailViewContextMenuAction(ActivityThumbnailView *view, SlideSetAction action) = 0;
};

// One question of an activity as a 160 x 120 picture of its first slide, titled with its position.
class ActivityThumbnailView : public QWidget
{
    Q_OBJECT

public:
    explicit ActivityThumbnailView(QWidget *parent = nullptr);
    ~ActivityThumbnailView() override;

    static QRectF thumbnailBounds() { return { 0, 0, 160, 120 }; }

    enum class FirstPrimary { Stored, Generate };
    enum class Flip { No, Yes };

    // The grid's views, in question order: the first question rendered fresh (with Generate), the
    // others with the activity store's images. Questions without a slide get no view but keep
    // their positions.
    static std::vector<std::unique_ptr<ActivityThumbnailView>> primaryThumbnailViewsForQuestionElements(
        const std::vector<std::unique_ptr<TGXMLElement>> &questionElements, const QString &activityID,
        FirstPrimary firstPrimary, Flip flip = Flip::No);
    // Every question rendered (printing).
    static std::vector<std::unique_ptr<ActivityThumbnailView>> regeneratedPrimaryThumbnailViewsFromActivity(
        const TGActivity &activity, Flip flip);
    static std::unique_ptr<ActivityThumbnailView> generatedThumbnailForQuestionElement(
        const TGXMLElement &questionElement, quint32 questionIndex, TGDynamicScreenObjectContentProvider &provider,
        Flip flip);
    // The question's first slide rendered at 1600 x 1200 with its dynamic texts; null without a
    // slide. Safe off the main thread for slides without Flash movies.
    static QImage renderedImageForQuestionElement(
        const TGXMLElement &questionElement, TGDynamicScreenObjectContentProvider &provider, Flip flip);
    // What the builders read of a question element.
    static quint32 questionIDOfElement(const TGXMLElement &questionElement);
    static const TGXMLElement *slideOfElement(const TGXMLElement &questionElement);
    static QString thumbnailIDOfElement(const TGXMLElement &questionElement);

    void setMouseDelegate(ActivityThumbnailViewMouseDelegate *delegate) { m_mouseDelegate = delegate; }
    void setMenuDelegate(ActivityThumbnailViewMenuDelegate *delegate) { m_menuDelegate = delegate; }
    // Both, where the object implements them.
    template <class Delegate> void setDelegate(Delegate *delegate)
    {
        m_mouseDelegate = dynamic_cast<ActivityThumbnailViewMouseDelegate *>(delegate);
        m_menuDelegate = dynamic_cast<ActivityThumbnailViewMenuDelegate *>(delegate);
    }

    quint32 index() const { return m_index; }
    void setIndex(quint32 index) { m_index = index; }
    quint32 questionID() const { return m_questionID; }
    void setQuestionID(quint32 questionID) { m_questionID = questionID; }
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QImage image() const { return m_image; }
    void setImage(const QImage &image);
    bool isSelected() const { return m_isSelected; }
    void setSelected(bool selected);
    // Ascending by index.
    bool compareIndexOfThumbnailView(const ActivityThumbnailView &other) const { return m_index < other.m_index; }

    void drawInRectWithOpacity(QPainter &painter, qreal opacity) const;
    QImage thumbnailImageWithOpacity(qreal opacity) const;
    // The context menu (the caller owns it); selects the view first as a plain click would.
    std::unique_ptr<QMenu> menuForEvent();
    void handleContextMenuAction(SlideSetAction action);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    ActivityThumbnailViewMouseDelegate *m_mouseDelegate = nullptr;
    ActivityThumbnailViewMenuDelegate *m_menuDelegate = nullptr;
    quint32 m_index = 0;
    quint32 m_questionID = 0;
    QString m_title;
    QImage m_image;
    bool m_isSelected = false;
    QPoint m_pressPosition;
    bool m_pressed = false;
};
