#pragma once

#include "Slidework/slide/TGSlideLayerController.h"

#include <QMap>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QTabWidget>

#include <memory>
#include <optional>

class ColorButton;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QWidget;
class SlideLayerUIController;

// What the layer controls ask of their owner; a delegate implements the calls it wants.
class SlideLayerUIControllerDelegate
{
public:
    virtual ~SlideLayerUIControllerDelegate() = default;
};
class BackgroundImagePrompt : public virtual SlideLayerUIControllerDelegate
{
public:
    // "path": the file the user chose; "MD5": the path of its copy in the media library. None
    // when the user cancelled.
    virtual std::optional<QMap<QString, QString>> resultOfBackgroundImagePromptForSlideLayerController(
        SlideLayerUIController &controller)
        = 0;
};
class SlideLayerMediaObserver : public virtual SlideLayerUIControllerDelegate
{
public:
    // The user changed the look's background or its media.
    virtual void mediaHasBeenUpdatedForSlideLayerController(SlideLayerUIController &controller) = 0;
};

// The slide's layers together with the controls of the look's background and content layers:
// background colour, filter colour and opacity, image and its layout; content filter colour and
// opacity, border, scale and layout. Loading a look into the controls only shows it; the user's
// changes edit the look and tell the delegate.
class SlideLayerUIController : public QObject, public TGSlideLayerController
{
    Q_OBJECT
    Q_PROPERTY(float contentFilterOpacity READ contentFilterOpacity WRITE setContentFilterOpacity)
    Q_PROPERTY(float backgroundFilterOpacity READ backgroundFilterOpacity WRITE setBackgroundFilterOpacity)
    Q_PROPERTY(float contentScaleFactor READ contentScaleFactor WRITE setContentScaleFactor)

public:
    // The colour buttons' tags.
    enum ColorWellTag { BackgroundColorWell = 0, ContentFilterColorWell = 1, BackgroundFilterColorWell = 2 };
    // Whether the controls serve the style editor's preview.
    enum class Placement { Editor, StylesPreview };

    SlideLayerUIController();
    ~SlideLayerUIController() override;

    void setToDefault();
    // Not owned.
    void setDelegate(SlideLayerUIControllerDelegate *delegate);

    // The look the controls edit; not owned. Setting it loads the controls from it.
    void setClientDataSourceRef(TGSlideLayersDataSource *look);
    void linkBackgroundLayersToDataSource();
    void applyDataSourceToSlideLayers();

    // The controls' actions.
    void setColor(ColorButton *well);
    float contentFilterOpacity() const; // 5 without a look
    void setContentFilterOpacity(float percent);
    float backgroundFilterOpacity() const;
    void setBackgroundFilterOpacity(float percent);
    void setContentScaleFactor(float percent) override;
    void setContentLayout(QComboBox *popUp);
    void setBGImageLayout(QComboBox *popUp);
    void setBackgroundImageLayout(int layout);
    void applyBorderToContentLayer(QCheckBox *check);
    void loadMedia(int tag);
    void deleteMedia(int tag);
    void promptToLoadBackgroundImage();
    // The tab view's selection; only the styles preview shows or hides the content layer.
    void tabViewDidSelectTabViewItem(int index);

    QWidget *backgroundControlsDialog() const { return m_bgControlsPanel.get(); }
    QRectF backgroundControlsBounds() const;
    // With a view, the controls go into it at the origin; without, the stand-alone panel shows.
    void showBackgroundControlsInViewAtOrigin(QWidget *view, const QPointF &origin, Placement placement);
    void showBackgroundControlsDialog();
    void closeBackgroundControlsDialog();

    ColorButton *bgColorWell() const { return m_bgColorWell; }
    ColorButton *bgFilterColorWell() const { return m_bgFilterColorWell; }
    ColorButton *contentFilterColorWell() const { return m_contentFilterColorWell; }
    QCheckBox *contentBorderCheck() const { return m_contentBorderCheck; }
    QTabWidget *bgControlsTabView() const { return m_bgControlsTabView.data(); }
    QComboBox *bgImageLayoutPopUp() const { return m_bgImageLayoutPopUp; }
    QComboBox *contentLayoutPopUp() const { return m_contentLayoutPopUp; }
    QLineEdit *backgroundImageNameField() const { return m_backgroundImageNameField; }

private:
    void buildControls();
    void delegateMediaUpdated();
    void redisplayBackgroundView();
    void redisplayContentView();

    std::unique_ptr<QWidget> m_bgControlsPanel;
    ColorButton *m_bgColorWell = nullptr;
    ColorButton *m_bgFilterColorWell = nullptr;
    ColorButton *m_contentFilterColorWell = nullptr;
    QCheckBox *m_contentBorderCheck = nullptr;
    QPointer<QTabWidget> m_bgControlsTabView;
    QComboBox *m_bgImageLayoutPopUp = nullptr;
    QComboBox *m_contentLayoutPopUp = nullptr;
    QLineEdit *m_backgroundImageNameField = nullptr;
    QDoubleSpinBox *m_contentFilterOpacityField = nullptr;
    QDoubleSpinBox *m_backgroundFilterOpacityField = nullptr;
    QDoubleSpinBox *m_contentScaleField = nullptr;
    BackgroundImagePrompt *m_backgroundImagePrompt = nullptr;
    SlideLayerMediaObserver *m_mediaObserver = nullptr;
    bool m_forStylesPreviewFlag = false;
    // Set while a look is loaded into the controls: loading writes nothing back and tells no one.
    bool m_loadingLook = false;
};
