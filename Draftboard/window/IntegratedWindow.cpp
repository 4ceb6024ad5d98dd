/*
 * Lays out the main window as a splitter with a column of tabs on the left and the canvas area on
 * the right. Below the tabs sits a box that shows one exchangeable view and is hidden while it has
 * none. Closing is put to a callback, and resizing is announced by a signal, so decisions about
 * both stay outside the window.
 */
#include "Draftboard/window/IntegratedWindow.h"

#include "Widgetry/TGView.h"

#include <QCloseEvent>
#include <QFrame>
#include <QResizeEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The column of the content tabs starts at this width; the controller keeps it from growing
// narrower than its own minimum while the canvas is shown.
constexpr int kContentColumnWidth = 300;

} // namespace

IntegratedWindow::IntegratedWindow()
{
    setObjectName(QStringLiteral("integratedWindow"));
    setUnifiedTitleAndToolBarOnMac(true);

    m_windowSplitter = new QSplitter(Qt::Horizontal, this);
    m_windowSplitter->setObjectName(QStringLiteral("windowSplitter"));
    m_windowSplitter->setChildrenCollapsible(true);
    m_windowSplitter->setHandleWidth(1);

    auto *column = new QWidget(m_windowSplitter);
    column->setObjectName(QStringLiteral("contentColumn"));
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(6, 6, 0, 6);
    columnLayout->setSpacing(6);

    m_contentTabView = new QTabWidget(column);
    m_contentTabView->setObjectName(QStringLiteral("contentTabView"));
    m_contentTabView->setDocumentMode(true);
    columnLayout->addWidget(m_contentTabView, 1);

    m_controlsBox = new QFrame(column);
    m_controlsBox->setObjectName(QStringLiteral("controlsBox"));
    m_controlsBox->setFrameShape(QFrame::StyledPanel);
    m_controlsBoxLayout = new QVBoxLayout(m_controlsBox);
    m_controlsBoxLayout->setContentsMargins(4, 4, 4, 4);
    // Stays hidden until setControlsBoxView() gives it something to show.
    m_controlsBox->hide();
    columnLayout->addWidget(m_controlsBox, 0);

    m_canvasAreaView = new TGView(m_windowSplitter);
    m_canvasAreaView->setObjectName(QStringLiteral("canvasAreaView"));
    m_canvasAreaView->setMinimumWidth(0);

    // Adding both explicitly fixes their order, column at 0 and canvas at 1, which the stretch
    // factors and sizes below depend on.
    m_windowSplitter->addWidget(column);
    m_windowSplitter->addWidget(m_canvasAreaView);
    // With factors 0 and 1, a widening window gives the extra width to the canvas and the column
    // keeps its own.
    m_windowSplitter->setStretchFactor(0, 0);
    m_windowSplitter->setStretchFactor(1, 1);
    m_windowSplitter->setSizes({ kContentColumnWidth, 900 });
    setCentralWidget(m_windowSplitter);
}

IntegratedWindow::~IntegratedWindow() = default;

// Passing nullptr empties and hides the box; passing the current view again does nothing.
void IntegratedWindow::setControlsBoxView(QWidget *view)
{
    if (view == m_controlsBoxView)
        return;
    if (m_controlsBoxView) {
        m_controlsBoxLayout->removeWidget(m_controlsBoxView);
        m_controlsBoxView->hide();
        // Without a parent the old view is no longer deleted with the window, so its owner is
        // whoever supplied it. It is hidden first because a parentless widget is a window of its
        // own.
        m_controlsBoxView->setParent(nullptr);
    }
    m_controlsBoxView = view;
    if (view) {
        m_controlsBoxLayout->addWidget(view);
        // A view hidden when it was swapped out earlier would otherwise stay hidden on its return.
        view->show();
    }
    m_controlsBox->setVisible(view != nullptr);
}

// Without a callback the window closes; a callback returning false keeps it open.
void IntegratedWindow::closeEvent(QCloseEvent *event)
{
    if (!m_shouldClose || m_shouldClose())
        event->accept();
    else
        event->ignore();
}

// The base class handles the event before listeners are told.
void IntegratedWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    Q_EMIT windowDidResize();
}
