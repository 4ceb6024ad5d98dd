#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class LineWidthController;
class QDoubleSpinBox;
class QWidget;

// What the line-width panel asks of whoever showed it; a delegate implements the calls it wants.
class LineWidthControllerDelegate
{
public:
    virtual ~LineWidthControllerDelegate() = default;
};
class LineWidthSource : public virtual LineWidthControllerDelegate
{
public:
    virtual float lineWidthForLineWidthController(const LineWidthController &controller) = 0;
};
class LineWidthObserver : public virtual LineWidthControllerDelegate
{
public:
    // The user set a width in the panel.
    virtual void lineWidthDidChange(float lineWidth) = 0;
};

// The floating line-width panel. There is at most one: the first show() makes it, closing its
// panel ends it (the next show() starts again at 1.0). Whoever shows it becomes its delegate.
class LineWidthController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(float lineWidth READ lineWidth WRITE setLineWidth NOTIFY lineWidthChanged)

public:
    static LineWidthController &show();
    static void close();
    static bool isVisible();
    // The shown width from the delegate's source; nothing without a panel.
    static void refresh();
    // nullptr while no panel is open.
    static LineWidthController *sharedController();
    // Ends the panel at once (tests, shut-down).
    static void releaseSharedController();

    ~LineWidthController() override;

    // Not owned; the delegate takes itself off before it goes.
    void setDelegate(LineWidthControllerDelegate *delegate);
    LineWidthControllerDelegate *delegate() const { return m_delegate; }

    void showPanel();
    // Shows the source's width without sending it back: a refresh never edits what it reads.
    void refreshControls();

    float lineWidth() const { return m_lineWidth; }
    // The user's change: stored, shown and sent to the delegate.
    void setLineWidth(float lineWidth);

    QWidget *lineWidthPanel() const { return m_lineWidthPanel.get(); }
    QDoubleSpinBox *lineWidthField() const { return m_lineWidthField; }

Q_SIGNALS:
    void lineWidthChanged(float lineWidth);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    LineWidthController();
    void showLineWidth(float lineWidth);

    std::unique_ptr<QWidget> m_lineWidthPanel;
    QDoubleSpinBox *m_lineWidthField = nullptr;
    LineWidthControllerDelegate *m_delegate = nullptr;
    LineWidthSource *m_lineWidthSource = nullptr;
    LineWidthObserver *m_lineWidthObserver = nullptr;
    float m_lineWidth = 1.0f;
};
