#pragma once

#include <QMarginsF>
#include <QRectF>
#include <QWidget>

class ActivityPrintView;
class QPainter;
class QPrinter;

// Draws one page of the print view, in points from the page's top left, y down.
class ActivityPrintViewDelegate
{
public:
    virtual ~ActivityPrintViewDelegate() = default;
    virtual void printViewInRect(ActivityPrintView *printView, QPainter &painter, const QRectF &rect) = 0;
};

// A paged view: shows the page at pageIndex() scaled into the widget and prints every page. The
// delegate draws each page, on screen and on paper alike, and keeps numberOfPages() up to date.
class ActivityPrintView : public QWidget
{
    Q_OBJECT

public:
    explicit ActivityPrintView(QWidget *parent = nullptr);

    // US Letter inside half-inch margins.
    static QRectF pageRect() { return { 0, 0, 540, 720 }; }

    void setDelegate(ActivityPrintViewDelegate *delegate) { m_delegate = delegate; }
    QMarginsF margins() const { return m_margins; }
    void setMargins(const QMarginsF &margins) { m_margins = margins; }
    int pageIndex() const { return m_pageIndex; }
    void setPageIndex(int pageIndex);
    int numberOfPages() const { return m_numberOfPages; }
    void setNumberOfPages(int numberOfPages) { m_numberOfPages = numberOfPages; }

    void gotoFirstPage();
    void gotoLastPage();
    void gotoPreviousPageIndex();
    void gotoNextPageIndex();
    void redisplay() { update(); }

    // The page on screen, drawn into a picture of the page's size in points times scale.
    QImage renderedPage(qreal scale = 1.0);
    // Every page in turn; false when the printer could not be started. The page index is restored.
    bool printWithPrinter(QPrinter &printer);
    // The preview dialog, whose print button prints.
    void print();

Q_SIGNALS:
    void pageIndexChanged(int pageIndex);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void drawPage(QPainter &painter);

    ActivityPrintViewDelegate *m_delegate = nullptr;
    QMarginsF m_margins;
    int m_pageIndex = 0;
    int m_numberOfPages = 0;
};
