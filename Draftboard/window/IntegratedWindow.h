#pragma once

#include <QMainWindow>

#include <functional>

class QCloseEvent;
class QFrame;
class QResizeEvent;
class QSplitter;
class QTabWidget;
class QVBoxLayout;
class TGView;

// The editor's integrated window as laid out on screen: beside the canvas area, a column with
// the content tabs over the control box, the two parted by a splitter. The controller places
// the slide's layers over the canvas area and answers whether the window may close.
class IntegratedWindow : public QMainWindow
{
    Q_OBJECT

public:
    IntegratedWindow();
    ~IntegratedWindow() override;

    TGView *canvasAreaView() const { return m_canvasAreaView; }
    QTabWidget *contentTabView() const { return m_contentTabView; }
    QFrame *controlsBox() const { return m_controlsBox; }
    QSplitter *windowSplitter() const { return m_windowSplitter; }
    // Shows a view in the control box in place of what it held (nullptr empties it); the box
    // takes no room while empty.
    void setControlsBoxView(QWidget *view);
    QWidget *controlsBoxView() const { return m_controlsBoxView; }

    // Asked when the user closes the window; it closes only when the answer is true.
    void setShouldCloseHandler(std::function<bool()> handler) { m_shouldClose = std::move(handler); }

Q_SIGNALS:
    void windowDidResize();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    TGView *m_canvasAreaView = nullptr;
    QTabWidget *m_contentTabView = nullptr;
    QFrame *m_controlsBox = nullptr;
    QVBoxLayout *m_controlsBoxLayout = nullptr;
    QWidget *m_controlsBoxView = nullptr;
    QSplitter *m_windowSplitter = nullptr;
    std::function<bool()> m_shouldClose;
};
