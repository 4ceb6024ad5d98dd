#pragma once

#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QString>

class ParticipantsPrintView;
class QPainter;
class QPrinter;

// Fills in the print view's current page.
class ParticipantsPrintViewDelegate
{
public:
    virtual ~ParticipantsPrintViewDelegate() = default;
    virtual void printViewInRect(ParticipantsPrintView *printView, const QRectF &rect) = 0;
};

// A paged print view whose pages are laid out one at a time by its delegate, as borderless text
// fields in points from the page's top left (inside the margins).
class ParticipantsPrintView
{
public:
    struct TextField
    {
        QRectF frame;
        QString text;
    };

    ParticipantsPrintView(const QRectF &frame, ParticipantsPrintViewDelegate *delegate);

    QRectF frame() const { return m_frame; }
    QMarginsF margins() const { return m_margins; }
    void setMargins(const QMarginsF &margins) { m_margins = margins; }
    int pageIndex() const { return m_pageIndex; }
    int numberOfPages() const { return m_numberOfPages; }
    void setNumberOfPages(int numberOfPages) { m_numberOfPages = numberOfPages; }

    const QList<TextField> &subviews() const { return m_subviews; }
    void addTextField(const QRectF &frame, const QString &text) { m_subviews.append({ frame, text }); }
    void removeAllSubviews() { m_subviews.clear(); }

    // Lays out the page through the delegate.
    void layOutPage(int pageIndex);
    // Every page, laid out and drawn in turn; false when the printer could not be started.
    bool printWithPrinter(QPrinter &printer);
    // The current page, in points.
    void drawPage(QPainter &painter) const;

private:
    QRectF m_frame;
    ParticipantsPrintViewDelegate *m_delegate = nullptr;
    QMarginsF m_margins;
    int m_pageIndex = 0;
    int m_numberOfPages = 0;
    QList<TextField> m_subviews;
};
