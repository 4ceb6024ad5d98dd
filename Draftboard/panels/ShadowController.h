#pragma once

#include "Toolbelt/TGShadow.h"

#include <QColor>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class ColorButton;
class QDoubleSpinBox;
class QWidget;
class ShadowController;

// What the shadow panel asks of whoever showed it; a delegate implements the calls it wants.
class ShadowControllerDelegate
{
public:
    virtual ~ShadowControllerDelegate() = default;
};
class ShadowSource : public virtual ShadowControllerDelegate
{
public:
    // None when nothing shown has a shadow.
    virtual std::optional<TGShadow> shadowForShadowController(const ShadowController &controller) = 0;
};
class ShadowObserver : public virtual ShadowControllerDelegate
{
public:
    // The user changed the shadow in the panel.
    virtual void shadowControllerDidUpdate(ShadowController &controller) = 0;
};
class ShadowPanelFocusObserver : public virtual ShadowControllerDelegate
{
public:
    virtual void shadowControllerPanelDidBecomeKey(ShadowController &controller) = 0;
};

// The floating shadow panel: colour, blur and offset. There is at most one: the first show()
// makes it, closing its panel ends it. Whoever shows it becomes its delegate.
class ShadowController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY shadowChanged)
    Q_PROPERTY(float blurRadius READ blurRadius WRITE setBlurRadius NOTIFY shadowChanged)
    Q_PROPERTY(float xOffset READ xOffset WRITE setXOffset NOTIFY shadowChanged)
    Q_PROPERTY(float yOffset READ yOffset WRITE setYOffset NOTIFY shadowChanged)

public:
    static ShadowController &show();
    static void close();
    static bool isVisible();
    static void refresh();
    static ShadowController *sharedController();
    static void releaseSharedController();

    ~ShadowController() override;

    // Not owned; the delegate takes itself off before it goes.
    void setDelegate(ShadowControllerDelegate *delegate);
    ShadowObserver *shadowObserver() const { return m_shadowObserver; }

    void showPanel();
    // Shows the source's shadow without sending it back: a refresh never edits what it reads.
    void refreshControls();
    // Shows a shadow; none shows black, no blur, no offset. The delegate is not told.
    void updateControlsForShadow(const std::optional<TGShadow> &shadow);

    // The user's changes: each is stored, shown and announced to the delegate.
    void setColor(const QColor &color);
    void setBlurRadius(float blurRadius);
    void setXOffset(float xOffset);
    void setYOffset(float yOffset);

    QColor color() const { return m_color; }
    float blurRadius() const { return m_blurRadius; }
    float xOffset() const { return m_xOffset; }
    float yOffset() const { return m_yOffset; }
    QSizeF offset() const { return QSizeF(m_xOffset, m_yOffset); }
    TGShadow shadow() const;
    // "Color" as ARGB hex; "HorizontalOffset", "VerticalOffset" and "Blur" as whole numbers,
    // truncated toward zero.
    QMap<QString, QString> attributes() const;

    QWidget *shadowPanel() const { return m_shadowPanel.get(); }
    ColorButton *colorButton() const { return m_colorButton; }
    QDoubleSpinBox *blurField() const { return m_blurField; }
    QDoubleSpinBox *xOffsetField() const { return m_xOffsetField; }
    QDoubleSpinBox *yOffsetField() const { return m_yOffsetField; }

Q_SIGNALS:
    void shadowChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ShadowController();
    void showValues();
    void notifyDelegateOfUpdatedShadowAttributes();

    std::unique_ptr<QWidget> m_shadowPanel;
    ColorButton *m_colorButton = nullptr;
    QDoubleSpinBox *m_blurField = nullptr;
    QDoubleSpinBox *m_xOffsetField = nullptr;
    QDoubleSpinBox *m_yOffsetField = nullptr;
    ShadowSource *m_shadowSource = nullptr;
    ShadowObserver *m_shadowObserver = nullptr;
    ShadowPanelFocusObserver *m_focusObserver = nullptr;
    QColor m_color;
    float m_blurRadius = 0.0f;
    float m_xOffset = 0.0f;
    float m_yOffset = 0.0f;
};
