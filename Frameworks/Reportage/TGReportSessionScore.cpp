/*
 * Lays out and paints the session score report with fixed pixel offsets from the top left corner.
 * The drawing is a static method that takes any QPainter, so the widget's paint event and other
 * callers share one layout. The widget holds a plain pointer to data that the report object owns;
 * replacing the data therefore deletes the widget first, and layoutView() makes another on the
 * next call. Code that kept the old view has to ask for it again after setReportData().
 */
#include "Reportage/TGReportSessionScore.h"

#include <QFontMetrics>
#include <QLocale>
#include <QPaintEvent>
#include <QPainter>

namespace {

// These stack from the top: margin 20 and title 64 start the chart block at 84, and its height of
// 220 starts the participants' table at 304. The view's minimum height is built from the same
// values.
constexpr int kMargin = 20;
constexpr int kTitleHeight = 64;
constexpr int kChartHeight = 220;
constexpr int kRowHeight = 22;
const QColor kBarColor(0x3A, 0x7B, 0xD5);
const QColor kAxisColor(0x55, 0x55, 0x55);

class SessionScoreView : public QWidget
{
public:
    explicit SessionScoreView(const TGReportData *data)
        : m_data(data)
    {
        setObjectName(QStringLiteral("sessionScoreReport"));
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, Qt::white);
        setPalette(palette);
        // Three participants make 5 rows and a minimum height of 60 + 64 + 220 + 40 + 110 = 494,
        // more than the 412 that drawReport() uses for them.
        const int rows = m_data ? int(m_data->participantScores().size()) + 2 : 0;
        setMinimumSize(420, kMargin * 3 + kTitleHeight + kChartHeight + 40 + rows * kRowHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_data)
            return;
        QPainter painter(this);
        TGReportSessionScore::drawReport(painter, *m_data, width());
    }

private:
    // Borrowed from the report, which has to delete this view before it lets go of the data.
    const TGReportData *m_data;
};

} // namespace

std::unique_ptr<TGReportSessionScore> TGReportSessionScore::newReportSessionScore()
{
    return std::unique_ptr<TGReportSessionScore>(new TGReportSessionScore);
}

TGReportSessionScore::~TGReportSessionScore()
{
    releaseTopLevelNibObjects();
}

void TGReportSessionScore::setReportData(std::unique_ptr<TGReportData> reportData)
{
    // The old view points into the old data, so it has to go before the assignment below frees
    // that data.
    releaseTopLevelNibObjects();
    m_reportData = std::move(reportData);
}

QWidget *TGReportSessionScore::layoutView()
{
    if (!m_view) {
        // The view takes the data set at this moment. Made before any data is set, it stays blank
        // until setReportData() discards it.
        m_view = new SessionScoreView(m_reportData.get());
        m_ownsView = true;
    }
    return m_view;
}

// A parent widget may have deleted the view already. The QPointer is null by then, and deleting
// null does nothing.
void TGReportSessionScore::releaseTopLevelNibObjects()
{
    // The view draws from the report's data, so it never outlives the report.
    delete m_view.data();
    m_view = nullptr;
    m_ownsView = false;
}

QRect TGReportSessionScore::chartRectForWidth(int width)
{
    // The left edge at 60 leaves room for the percent labels. The plot is 180 high within its
    // block of 220, with 10 above and 30 below for the question labels. A report 500 wide gets a
    // plot 420 wide; below 180 the plot stays at 100.
    return QRect(kMargin + 40, kMargin + kTitleHeight + 10, qMax(100, width - 2 * kMargin - 40), kChartHeight - 40);
}

int TGReportSessionScore::drawReport(QPainter &painter, const TGReportData &data, int width)
{
    // Pairs with restore() at the end, so the caller's font, pen and render hints come back
    // unchanged.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QFont title = painter.font();
    title.setPointSizeF(14);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::black);
    painter.drawText(QRect(kMargin, kMargin, width - 2 * kMargin, 24), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("Session Score: %1").arg(data.activityName()));
    QFont body = title;
    body.setPointSizeF(9.5);
    body.setBold(false);
    painter.setFont(body);
    const QString date = data.dateTaken().isValid()
        ? QLocale().toString(data.dateTaken().toLocalTime(), QLocale::ShortFormat)
        : QStringLiteral("date not recorded");
    painter.drawText(QRect(kMargin, kMargin + 26, width - 2 * kMargin, 18), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("Class: %1    %2    Class average: %3%")
            .arg(data.className().isEmpty() ? QStringLiteral("untitled") : data.className(), date)
            .arg(data.classAverage()));

    // The chart: percent correct per question.
    const QRect plot = chartRectForWidth(width);
    painter.setPen(QPen(QColor(0xDD, 0xDD, 0xDD), 1));
    for (int percent = 0; percent <= 100; percent += 25) {
        // The y axis grows downward, so percentages are measured up from the bottom: in a plot 180
        // high, the 25% line lies 45 pixels above it.
        const int y = plot.bottom() - plot.height() * percent / 100;
        painter.drawLine(plot.left(), y, plot.right(), y);
        painter.setPen(kAxisColor);
        painter.drawText(
            QRect(kMargin, y - 8, 36, 16), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("%1%").arg(percent));
        // The label changed the pen to the axis colour; the next grid line needs the light grey
        // again.
        painter.setPen(QPen(QColor(0xDD, 0xDD, 0xDD), 1));
    }
    const auto &questions = data.questionScores();
    if (!questions.isEmpty()) {
        const double slot = double(plot.width()) / questions.size();
        for (int i = 0; i < questions.size(); ++i) {
            // A bar fills 60% of its question's slot and is centred in it: 10 questions across 420
            // pixels give slots of 42 and bars of 25.2. With many questions the bar width stops
            // shrinking at 4.
            const double barWidth = qMax(4.0, slot * 0.6);
            const double height = plot.height() * questions[i].percentCorrect / 100.0;
            const QRectF bar(plot.left() + slot * i + (slot - barWidth) / 2, plot.bottom() - height, barWidth, height);
            painter.fillRect(bar, kBarColor);
            painter.setPen(kAxisColor);
            painter.drawText(
                QRectF(plot.left() + slot * i, plot.bottom() + 4, slot, 16), Qt::AlignCenter, questions[i].label);
        }
    }
    // The axes come after the bars so that they are painted on top of them.
    painter.setPen(QPen(kAxisColor, 1));
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());

    // The participants' scores.
    int y = kMargin + kTitleHeight + kChartHeight;
    QFont bold = body;
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(Qt::black);
    painter.drawText(QRect(kMargin, y, 120, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ID"));
    // The name column gets what the 120 for the ID and the 100 for the score leave over: 240
    // pixels at a width of 500. The rows below repeat these offsets and must change together with
    // the header.
    painter.drawText(QRect(kMargin + 120, y, width - 2 * kMargin - 220, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("Name"));
    painter.drawText(
        QRect(width - kMargin - 100, y, 100, kRowHeight), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Score"));
    painter.setFont(body);
    y += kRowHeight;
    for (const TGReportParticipantScore &score : data.participantScores()) {
        painter.setPen(QColor(0xEE, 0xEE, 0xEE));
        painter.drawLine(kMargin, y, width - kMargin, y);
        painter.setPen(Qt::black);
        painter.drawText(QRect(kMargin, y, 120, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter, score.participantID);
        painter.drawText(QRect(kMargin + 120, y, width - 2 * kMargin - 220, kRowHeight),
            Qt::AlignLeft | Qt::AlignVCenter, score.name);
        painter.drawText(QRect(width - kMargin - 100, y, 100, kRowHeight), Qt::AlignRight | Qt::AlignVCenter,
            QStringLiteral("%1%").arg(score.percentCorrect));
        y += kRowHeight;
    }
    painter.restore();
    // After the last row y is already at its lower edge, so just the bottom margin is added.
    return y + kMargin;
}
