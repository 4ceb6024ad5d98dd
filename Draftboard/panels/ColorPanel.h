#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class QButtonGroup;
class QColorDialog;
class QWidget;
class TGSlide;

// The editor's shared colour chooser: a non-modal colour dialog in a floating window of ours,
// with an accessory of three choices saying what a picked colour changes on the client slide:
// the selected objects' colour, their fill, or the slide's background. The panel is bound to the
// chosen target (title, and the target's colour from the slide's look) when it is shown, when the
// target changes and after every picked colour has been applied.
class ColorPanel : public QObject
{
    Q_OBJECT

public:
    // The accessory's choices; their values are the choices' tags.
    enum class ColorTarget { DrawingColor = 0, FillColor = 1, BackgroundColor = 2 };

    static ColorPanel &sharedInstance();
    static bool hasSharedInstance();
    // Closes the panel and forgets it (tests, shut-down).
    static void releaseSharedInstance();

    ~ColorPanel() override;

    ColorTarget colorTarget() const;
    // Any tag other than 1 and 2 chooses the drawing colour.
    static ColorTarget colorTargetForTag(int tag);
    static QString titleForColorTarget(ColorTarget target);
    void selectColorTarget(ColorTarget target);

    void showColorPanel();
    void close();
    bool isVisible() const;

    // While the controls are detached (another editor uses the chooser), picked colours change
    // nothing on the slide. A picked colour is applied once the event loop runs again.
    void addColorControls();
    void removeColorControls();
    bool hasColorControls() const { return m_colorControlsAttached; }

    // Binds the chooser to a target: its title, and the target's colour read from the look.
    void setColorControlTarget(ColorTarget target);

    // What a picked colour does; nothing without a slide. Objects change through the canvas
    // editor, one "Color" step each; the look keeps the colour for new objects.
    static void applyDrawingColorToSlide(const QColor &color, TGSlide *slide);
    static void applyFillColorToSlide(const QColor &color, TGSlide *slide);
    static void applyBackgroundColorToSlide(const QColor &color, TGSlide *slide);

    QWidget *panelWindow() const { return m_window.get(); }
    QColorDialog *colorDialog() const { return m_colorDialog; }
    QButtonGroup *colorControlMatrix() const { return m_colorControlMatrix; }
    QWidget *colorControlView() const { return m_colorControlView; }

private:
    ColorPanel();
    void colorPanelColorDidChange();
    void applyPickedColor();

    std::unique_ptr<QWidget> m_window;
    QColorDialog *m_colorDialog = nullptr;
    QButtonGroup *m_colorControlMatrix = nullptr;
    QWidget *m_colorControlView = nullptr;
    bool m_colorControlsAttached = false;
    // The target the chooser is bound to; none until the first binding.
    std::optional<ColorTarget> m_boundTarget;
    // Set while the chooser is being bound, so that showing the target's colour applies nothing.
    bool m_binding = false;
    bool m_applyScheduled = false;
};
