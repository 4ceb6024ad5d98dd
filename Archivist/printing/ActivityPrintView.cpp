/*
 * Shows and prints a document one page at a time without knowing what a page holds. Screen,
 * picture and printer output go through drawPage(), which hands the delegate a painter already
 * scaled to the 540 by 720 point page. The delegate is passed the view, and m_pageIndex says which
 * page is wanted. The page count comes back through setNumberOfPages(), so navigation and printing
 * depend on a page having been laid out first.
 */
#include "Archivist/printing/ActivityPrintView.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

ActivityPrintView::ActivityPrintView(QWidget *parent)
    : QWidget(parent)
{
    setMinimumSize(270, 360);
}

void ActivityPrintView::setPageIndex(int pageIndex)
{
    // Stopping on an unchanged index avoids a needless repaint and signal.
    if (pageIndex == m_pageIndex)
        return;
    m_pageIndex = pageIndex;
    update();
    Q_EMIT pageIndexChanged(m_pageIndex);
}

void ActivityPrintView::gotoFirstPage()
{
    setPageIndex(0);
}

void ActivityPrintView::gotoLastPage()
{
    // With a count of 0 this gives page 0 rather than -1.
    setPageIndex(qMax(0, m_numberOfPages - 1));
}

void ActivityPrintView::gotoPreviousPageIndex()
{
    if (m_pageIndex > 0)
        setPageIndex(m_pageIndex - 1);
}

void ActivityPrintView::gotoNextPageIndex()
{
    if (m_pageIndex < m_numberOfPages - 1)
        setPageIndex(m_pageIndex + 1);
}

void ActivityPrintView::drawPage(QPainter &painter)
{
    if (m_delegate)
        m_delegate->printViewInRect(this, painter, pageRect());
}

QImage ActivityPrintView::renderedPage(qreal scale)
{
    QImage image((pageRect().size() * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    drawPage(painter);
    return image;
}

bool ActivityPrintView::printWithPrinter(QPrinter &printer)
{
    printer.setPageLayout(QPageLayout(
        QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(36, 36, 36, 36), QPageLayout::Point));
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const int shownPage = m_pageIndex;
    // The page count is known once a page has been laid out.
    m_pageIndex = 0;
    // This one-pixel picture is thrown away; drawing page 0 into it makes the delegate set the
    // count that the loop below reads.
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter measuring(&scratch);
        drawPage(measuring);
    }
    const QRectF paint = printer.pageLayout().paintRect(QPageLayout::Point);
    const qreal scale = printer.resolution() / 72.0;
    for (int page = 0; page < m_numberOfPages; ++page) {
        if (page > 0 && !printer.newPage())
            break;
        // The member is set directly, so pageIndexChanged is not emitted while printing.
        m_pageIndex = page;
        painter.save();
        painter.scale(scale, scale);
        // The first scale turns points into device dots, 600 / 72 at 600 dpi; this one fits the
        // page to the printable area, a factor of 1 when that is 540 by 720.
        painter.scale(paint.width() / pageRect().width(), paint.height() / pageRect().height());
        drawPage(painter);
        painter.restore();
    }
    painter.end();
    m_pageIndex = shownPage;
    update();
    return true;
}

void ActivityPrintView::print()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog dialog(&printer, window());
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *p) { printWithPrinter(*p); });
    dialog.exec();
}

void ActivityPrintView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    // A 540 by 900 widget gets a 540 by 720 page at scale 1, moved down 90 to centre it.
    const QSizeF page = pageRect().size().scaled(size(), Qt::KeepAspectRatio);
    const qreal scale = page.width() / pageRect().width();
    painter.translate((width() - page.width()) / 2, (height() - page.height()) / 2);
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::Antialiasing);
    drawPage(painter);
}
