#pragma once

#include "Reportage/TGReportData.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QPainter;

// The single-session score report: the session's title lines, a bar chart of the share of
// correct answers per question, and the participants' scores. One widget draws it, on screen
// and into a PDF alike.
class TGReportSessionScore
{
public:
    static std::unique_ptr<TGReportSessionScore> newReportSessionScore();
    ~TGReportSessionScore();

    void setReportData(std::unique_ptr<TGReportData> reportData);
    const TGReportData *reportData() const { return m_reportData.get(); }
    // The view to show; made on first use, owned by the report until it is given a parent.
    QWidget *layoutView();
    QWidget *view() { return layoutView(); }
    void releaseTopLevelNibObjects();

    // Draws the report at the width given; returns the height used.
    static int drawReport(QPainter &painter, const TGReportData &data, int width);
    // The rectangle of the chart's plot area in a report drawn at that width.
    static QRect chartRectForWidth(int width);

private:
    TGReportSessionScore() = default;

    std::unique_ptr<TGReportData> m_reportData;
    QPointer<QWidget> m_view;
    bool m_ownsView = false;
};
