#pragma once

#include "Archivist/printing/ActivityPrintView.h"

#include <QLineF>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

class ActivityThumbnailView;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolBar;
class QWidget;
class TGActivityNode;

// Where the cell height's aspect comes from: the main screen's frame. Tests hand in a screen of
// their own so the layout does not depend on the machine's monitor.
class ActivityPrintScreen
{
public:
    virtual ~ActivityPrintScreen() = default;
    // Empty when there is no screen.
    virtual QSizeF mainScreenFrameSize() const = 0;
};

// What one page holds, in the page's points (y down); drawn as it is laid out.
struct ActivityPrintPageLayout
{
    struct Text
    {
        QString text;
        QPointF position; // top left
    };
    struct Cell
    {
        QRectF rect;
        int thumbnailIndex = 0; // in the print list
        QString label;
    };
    QList<Text> texts;
    QList<QLineF> lines;
    QList<Cell> cells;
};

enum class PrintSlidesOption : int { AllQuestions = 0, Range = 1 };
enum class ActivityPrintToolbarTag : int {
    FirstPage = 0,
    LastPage = 1,
    PreviousPage = 2,
    NextPage = 3,
    PageNumber = 4
};

// The print preview of an activity: pages of its questions' pictures, 1, 2, 6, 12 or 15 a page,
// all of them or a range, with an optional worksheet header and title header and footer.
class ActivityPrintController : public QObject, public ActivityPrintViewDelegate
{
    Q_OBJECT

public:
    ActivityPrintController();
    ~ActivityPrintController() override;

    // Opens (or reuses) the one preview window for the node; nothing for nullptr.
    static void showPrintPreviewWindowForActivity(TGActivityNode *node);
    // The open preview's controller; nullptr when none.
    static ActivityPrintController *currentController();
    // The screen the layout asks; nullptr returns to the system's.
    static void setScreen(const ActivityPrintScreen *screen);

    void showPrintPreviewWindow();
    void updateWithActivityNode(TGActivityNode *node);

    QWidget *printWindow() const { return m_printWindow.get(); }
    ActivityPrintView *activityPrintView() const { return m_activityPrintView; }
    QLineEdit *rangeField1() const { return m_rangeField1; }
    QLineEdit *rangeField2() const { return m_rangeField2; }
    quint32 testNumber() const { return m_testNumber; }
    QLabel *pageNumberField() const { return m_pageNumberField; }
    QToolBar *toolbar() const { return m_toolbar; }
    QAction *toolbarItemWithTag(ActivityPrintToolbarTag tag) const;
    const std::vector<std::unique_ptr<ActivityThumbnailView>> &primaryThumbnails() const { return m_primaryThumbnails; }
    const QList<ActivityThumbnailView *> &primaryThumbnailsToPrint() const { return m_primaryThumbnailsToPrint; }

    quint32 thumbnailsPerPage() const { return m_thumbnailsPerPage; }
    void setThumbnailsPerPage(quint32 thumbnailsPerPage);
    bool showTitleInfo() const { return m_showTitleInfo; }
    void setShowTitleInfo(bool showTitleInfo);
    bool showHeaderAndFooter() const { return m_showHeaderAndFooter; }
    void setShowHeaderAndFooter(bool showHeaderAndFooter);
    PrintSlidesOption printSlidesOption() const { return m_printSlidesOption; }
    void setPrintSlidesOption(PrintSlidesOption option);
    bool printRangeOfSlides() const { return m_printRangeOfSlides; }

    // A range field's text changed (typed, or set by a test).
    void controlTextDidChange(QLineEdit *field);

    void printViewInRect(ActivityPrintView *printView, QPainter &painter, const QRectF &rect) override;
    // Lays out (and, with a painter, draws) one page; sets the print view's page count.
    ActivityPrintPageLayout layoutThumbnailsInRectAtPageIndexOfPages(
        const QRectF &rect, int pageIndex, quint32 pages, QPainter *painter = nullptr);
    quint32 numberOfPagesNeeded() const;

    void performToolbarItemAction(ActivityPrintToolbarTag tag);
    void updateToolbarItems();

    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    void printRangeOfSlidesChanged(bool printRangeOfSlides);

private:
    void buildWindow();
    void initToolbar();
    void printAllThumbnails();
    void redraw();
    void windowWillClose();

    std::unique_ptr<QWidget> m_printWindow;
    ActivityPrintView *m_activityPrintView = nullptr;
    QLineEdit *m_rangeField1 = nullptr;
    QLineEdit *m_rangeField2 = nullptr;
    quint32 m_testNumber = 0;
    QLabel *m_pageNumberField = nullptr;
    std::vector<std::unique_ptr<ActivityThumbnailView>> m_primaryThumbnails;
    QList<ActivityThumbnailView *> m_primaryThumbnailsToPrint;
    quint32 m_thumbnailsPerPage = 15;
    bool m_showTitleInfo = true;
    bool m_showHeaderAndFooter = true;
    PrintSlidesOption m_printSlidesOption = PrintSlidesOption::AllQuestions;
    bool m_printRangeOfSlides = false;
    QComboBox *m_perPageBox = nullptr;
    QToolBar *m_toolbar = nullptr;
    QList<QAction *> m_toolbarItems; // by tag
};
