/*
 * Prints page by page: the delegate fills the field list for one page, drawPage paints that list,
 * and then the next page is laid out, so the page count has to be set before printing.
 */
#include "Archivist/participants/ParticipantsPrintView.h"

#include <QPainter>
#include <QPrinter>
#include <QTextOption>

ParticipantsPrintView::ParticipantsPrintView(const QRectF &frame, ParticipantsPrintViewDelegate *delegate)
    : m_frame(frame)
    , m_delegate(delegate)
{
}

void ParticipantsPrintView::layOutPage(int pageIndex)
{
    // Set before the delegate is called, which can read from the view which page to fill. The
    // delegate also has to clear the old fields, as nothing here does.
    m_pageIndex = pageIndex;
    if (m_delegate)
        m_delegate->printViewInRect(this, QRectF(QPointF(0, 0), m_frame.size()));
}

bool ParticipantsPrintView::printWithPrinter(QPrinter &printer)
{
    if (m_numberOfPages <= 0)
        return true;
    printer.setPageMargins(
        QMarginsF(m_margins.left(), m_margins.top(), m_margins.right(), m_margins.bottom()), QPageLayout::Point);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // The layout is in points; the printer's device has its own resolution.
    const qreal scale = printer.resolution() / 72.0;
    painter.scale(scale, scale);
    for (int page = 0; page < m_numberOfPages; ++page) {
        // Starting the painter already opened the first page, so three pages need two calls.
        if (page > 0)
            printer.newPage();
        layOutPage(page);
        drawPage(painter);
    }
    return painter.end();
}

void ParticipantsPrintView::drawPage(QPainter &painter) const
{
    painter.save();
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(12);
    painter.setFont(font);
    painter.setPen(Qt::black);
    QTextOption option(Qt::AlignLeft | Qt::AlignVCenter);
    option.setWrapMode(QTextOption::NoWrap);
    option.setTabStopDistance(36);
    for (const TextField &field : m_subviews)
        painter.drawText(field.frame, field.text, option);
    painter.restore();
}
