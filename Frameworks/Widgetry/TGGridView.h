#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QWidget>

// A view that holds item views in a grid. Subclasses place the items in arrangeSubviews, which
// runs after the items are replaced and whenever the enclosing widget changes size; the grid
// gives itself the size the items need there (inside a scroll area it then scrolls).
class TGGridView : public QWidget
{
    Q_OBJECT

public:
    explicit TGGridView(QWidget *parent = nullptr);
    ~TGGridView() override;

    qreal horizontalSpacing() const { return m_horizontalSpacing; }
    void setHorizontalSpacing(qreal spacing) { m_horizontalSpacing = spacing; }
    qreal verticalSpacing() const { return m_verticalSpacing; }
    void setVerticalSpacing(qreal spacing) { m_verticalSpacing = spacing; }
    QColor backgroundColor() const { return m_backgroundColor; }
    // An invalid colour means white.
    virtual void setBackgroundColor(const QColor &color);

    // The items in the order they were set; the grid owns them.
    QList<QWidget *> gridSubviews() const;
    void setGridSubviews(const QList<QWidget *> &views);
    int numberOfSubviews() const { return static_cast<int>(m_subviews.size()); }
    // The first item whose frame contains the point (grid coordinates); nullptr when none does.
    QWidget *subviewAtPoint(const QPointF &point) const;
    // Removes every item.
    void resetGrid();

    // The widget whose size the layout follows: the scroll area's viewport, or the parent.
    QWidget *layoutHost() const;
    virtual void arrangeSubviews() { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    void watchHost();

    qreal m_horizontalSpacing = 0;
    qreal m_verticalSpacing = 0;
    QColor m_backgroundColor = Qt::white;
    QList<QPointer<QWidget>> m_subviews;
    QPointer<QWidget> m_watchedHost;
};
