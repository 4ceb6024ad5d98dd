/*
 * Builds the tabbed controls for a slide's background and content layers and ties them to a look,
 * the data source that holds the values. Setting a look loads it into the widgets with field,
 * pop-up and check box signals blocked, then refreshes the layers. A user's change runs the other
 * way: the widget's signal calls a setter here, which writes to the look and redraws or
 * repositions the layer concerned. The tab view starts in the controller's own panel but can be
 * moved into another view, so its lifetime may end with that view. Opacities are fractions in the
 * look and percentages in the controls, while the content scale is a percentage in both.
 */
#include "Draftboard/panels/SlideLayerUIController.h"

#include "Draftboard/panels/ColorButton.h"
#include "Slidework/objects/TGImage.h"
#include "Slidework/slide/TGContentView.h"
#include "Slidework/slide/TGSlideLayersDataSource.h"
#include "Widgetry/TGView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// With no decimals the field rounds what it shows: a look's opacity of 0.256 becomes 25.6 and
// appears as 26 %. Loading does not write the rounded figure back, so the look keeps 0.256.
QDoubleSpinBox *newPercentField(QWidget *parent, double minimum, double maximum)
{
    auto *field = new QDoubleSpinBox(parent);
    field->setRange(minimum, maximum);
    field->setDecimals(0);
    field->setSuffix(QStringLiteral(" %"));
    return field;
}

// Finds the item by its data, not its position. A tag that no item carries leaves the selection as
// it was. Signals are blocked so that selecting from code does not run the action connected to the
// pop-up.
void selectItemWithTag(QComboBox *popUp, int tag)
{
    const int index = popUp->findData(tag);
    if (index >= 0) {
        const QSignalBlocker blocker(popUp);
        popUp->setCurrentIndex(index);
    }
}

// With nothing selected, currentData() is an invalid variant and this gives 0.
int selectedTag(const QComboBox *popUp)
{
    return popUp->currentData().toInt();
}

// For setting a field from code: the blocked valueChanged would otherwise call the setter again
// and write the value to the look.
void setFieldValue(QDoubleSpinBox *field, double value)
{
    const QSignalBlocker blocker(field);
    field->setValue(value);
}

} // namespace

SlideLayerUIController::SlideLayerUIController()
    : m_bgControlsPanel(std::make_unique<QWidget>(nullptr, Qt::Tool))
{
    buildControls();
    // The qualified call stores the scale in the base class only. The override in this class would
    // also set the field and reposition the content layer.
    TGSlideLayerController::setContentScaleFactor(100.0f);
    setToDefault();
}

// A tab view still inside the panel is the panel's child and is deleted along with it, so only one
// that was moved out needs deleting by hand.
SlideLayerUIController::~SlideLayerUIController()
{
    releaseLayers();
    // The tab view may have been placed in another view; it goes with the controller unless that
    // view went first.
    if (m_bgControlsTabView && m_bgControlsTabView->parent() != m_bgControlsPanel.get())
        delete m_bgControlsTabView.data();
}

void SlideLayerUIController::buildControls()
{
    m_bgControlsPanel->setObjectName(QStringLiteral("SlideLayerUIController"));
    m_bgControlsPanel->setWindowTitle(QStringLiteral("Background"));
    auto *panelLayout = new QVBoxLayout(m_bgControlsPanel.get());
    m_bgControlsTabView = new QTabWidget(m_bgControlsPanel.get());
    panelLayout->addWidget(m_bgControlsTabView);

    auto *background = new QWidget(m_bgControlsTabView);
    // The object names of the three pages are working identifiers: tabViewDidSelectTabViewItem()
    // compares them to decide whether the content layer shows. Renaming one changes that
    // behaviour.
    background->setObjectName(QStringLiteral("background"));
    auto *backgroundLayout = new QFormLayout(background);
    m_bgColorWell = new ColorButton(BackgroundColorWell, background);
    backgroundLayout->addRow(QStringLiteral("Color:"), m_bgColorWell);
    m_backgroundImageNameField = new QLineEdit(background);
    m_backgroundImageNameField->setReadOnly(true);
    backgroundLayout->addRow(QStringLiteral("Image:"), m_backgroundImageNameField);
    auto *imageButtons = new QHBoxLayout;
    auto *loadButton = new QPushButton(QStringLiteral("Load..."), background);
    auto *deleteButton = new QPushButton(QStringLiteral("Remove"), background);
    imageButtons->addWidget(loadButton);
    imageButtons->addWidget(deleteButton);
    backgroundLayout->addRow(imageButtons);
    m_bgImageLayoutPopUp = new QComboBox(background);
    // The numbers are the tags written to the look, so the items can be reordered but not
    // renumbered. They belong to this pop-up alone: 2 means "Center" here and "Bottom Right" in
    // the content layout pop-up.
    m_bgImageLayoutPopUp->addItem(QStringLiteral("Center"), 2);
    m_bgImageLayoutPopUp->addItem(QStringLiteral("Tile"), 3);
    m_bgImageLayoutPopUp->addItem(QStringLiteral("Stretch"), 4);
    backgroundLayout->addRow(QStringLiteral("Image layout:"), m_bgImageLayoutPopUp);
    m_bgControlsTabView->addTab(background, QStringLiteral("Background"));

    auto *filter = new QWidget(m_bgControlsTabView);
    filter->setObjectName(QStringLiteral("filter"));
    auto *filterLayout = new QFormLayout(filter);
    m_bgFilterColorWell = new ColorButton(BackgroundFilterColorWell, filter);
    m_backgroundFilterOpacityField = newPercentField(filter, 0, 100);
    m_contentFilterColorWell = new ColorButton(ContentFilterColorWell, filter);
    m_contentFilterOpacityField = newPercentField(filter, 0, 100);
    filterLayout->addRow(QStringLiteral("Background filter:"), m_bgFilterColorWell);
    filterLayout->addRow(QStringLiteral("Background opacity:"), m_backgroundFilterOpacityField);
    filterLayout->addRow(QStringLiteral("Content filter:"), m_contentFilterColorWell);
    filterLayout->addRow(QStringLiteral("Content opacity:"), m_contentFilterOpacityField);
    m_bgControlsTabView->addTab(filter, QStringLiteral("Filter"));

    auto *layout = new QWidget(m_bgControlsTabView);
    layout->setObjectName(QStringLiteral("layout"));
    auto *layoutLayout = new QFormLayout(layout);
    m_contentLayoutPopUp = new QComboBox(layout);
    m_contentLayoutPopUp->addItem(QStringLiteral("Center"), 0);
    m_contentLayoutPopUp->addItem(QStringLiteral("Bottom Center"), 1);
    m_contentLayoutPopUp->addItem(QStringLiteral("Bottom Right"), 2);
    m_contentScaleField = newPercentField(layout, 10, 100);
    m_contentBorderCheck = new QCheckBox(QStringLiteral("Border"), layout);
    layoutLayout->addRow(QStringLiteral("Content layout:"), m_contentLayoutPopUp);
    layoutLayout->addRow(QStringLiteral("Content scale:"), m_contentScaleField);
    layoutLayout->addRow(m_contentBorderCheck);
    m_bgControlsTabView->addTab(layout, QStringLiteral("Layout"));

    // The three wells share one handler, which tells them apart by tag.
    for (ColorButton *well : { m_bgColorWell, m_bgFilterColorWell, m_contentFilterColorWell })
        connect(well, &ColorButton::colorPicked, this, [this, well] { setColor(well); });
    connect(m_contentFilterOpacityField, &QDoubleSpinBox::valueChanged, this,
        [this](double value) { setContentFilterOpacity(static_cast<float>(value)); });
    connect(m_backgroundFilterOpacityField, &QDoubleSpinBox::valueChanged, this,
        [this](double value) { setBackgroundFilterOpacity(static_cast<float>(value)); });
    connect(m_contentScaleField, &QDoubleSpinBox::valueChanged, this,
        [this](double value) { setContentScaleFactor(static_cast<float>(value)); });
    // The pop-ups are connected after they are filled, because adding the first item to an empty
    // combo box already changes its current index and would call the action.
    connect(m_contentLayoutPopUp, &QComboBox::currentIndexChanged, this,
        [this] { setContentLayout(m_contentLayoutPopUp); });
    connect(m_bgImageLayoutPopUp, &QComboBox::currentIndexChanged, this,
        [this] { setBGImageLayout(m_bgImageLayoutPopUp); });
    connect(
        m_contentBorderCheck, &QCheckBox::toggled, this, [this] { applyBorderToContentLayer(m_contentBorderCheck); });
    connect(loadButton, &QPushButton::clicked, this, [this] { loadMedia(0); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { deleteMedia(0); });
    connect(m_bgControlsTabView.data(), &QTabWidget::currentChanged, this,
        &SlideLayerUIController::tabViewDidSelectTabViewItem);
}

// Resets only the three colour wells; fields, pop-ups and the border check are left as they are.
void SlideLayerUIController::setToDefault()
{
    m_bgColorWell->setColor(Qt::white);
    m_bgFilterColorWell->setColor(Qt::black);
    m_contentFilterColorWell->setColor(Qt::black);
}

// A delegate that lacks one of the interfaces leaves that pointer null, and the matching call is
// then skipped. Passing null clears both.
void SlideLayerUIController::setDelegate(SlideLayerUIControllerDelegate *delegate)
{
    m_backgroundImagePrompt = dynamic_cast<BackgroundImagePrompt *>(delegate);
    m_mediaObserver = dynamic_cast<SlideLayerMediaObserver *>(delegate);
}

void SlideLayerUIController::setClientDataSourceRef(TGSlideLayersDataSource *look)
{
    // The base class must have the look first, since the linking step reads it back through
    // clientDataSourceRef().
    TGSlideLayerController::setClientDataSourceRef(look);
    linkBackgroundLayersToDataSource();
}

// Without a base window the background view is given no data source, but the controls are still
// loaded from the look.
void SlideLayerUIController::linkBackgroundLayersToDataSource()
{
    if (baseWindow())
        setBackgroundViewDrawingDataSource(clientDataSourceRef());
    applyDataSourceToSlideLayers();
}

// Without a look this returns at once, and the controls go on showing what they showed before.
void SlideLayerUIController::applyDataSourceToSlideLayers()
{
    TGSlideLayersDataSource *look = clientDataSourceRef();
    if (!look)
        return;
    // Only shown: a look being loaded is neither written back nor reported as an edit.
    m_loadingLook = true;
    const QString imageName = look->backgroundImageNameWithPathExtension(true);
    m_backgroundImageNameField->setText(imageName.isNull() ? QString() : imageName);
    selectItemWithTag(m_bgImageLayoutPopUp, look->backgroundImageLayout());
    m_bgColorWell->setColor(look->backgroundColor());
    m_contentFilterColorWell->setColor(look->contentFilterColor());
    // The look holds a fraction and the field a percentage: 0.4 is shown as 40 %.
    setFieldValue(m_contentFilterOpacityField, look->contentFilterOpacity() * 100.0);
    m_bgFilterColorWell->setColor(look->backgroundFilterColor());
    setFieldValue(m_backgroundFilterOpacityField, look->backgroundFilterOpacity() * 100.0);
    loadBackgroundImage();
    {
        const QSignalBlocker blocker(m_contentBorderCheck);
        m_contentBorderCheck->setChecked(look->hasBorder());
    }
    selectItemWithTag(m_contentLayoutPopUp, look->contentLayout());
    // No factor of 100 here, because the look already keeps the scale as a percentage: 80 is shown
    // as 80 %.
    setFieldValue(m_contentScaleField, look->contentScaleFactor());
    // The base version is called on purpose: the override would write the scale back to the look
    // being loaded. It comes before positionAndScaleContentLayer() so that the new scale is in
    // place by then.
    TGSlideLayerController::setContentScaleFactor(look->contentScaleFactor());
    updateBackgroundLayer();
    updateContentLayer();
    positionAndScaleContentLayer();
    // Has to be reached on each pass through the loading steps: an early return added above would
    // leave the flag set and silence delegateMediaUpdated() from then on.
    m_loadingLook = false;
}

void SlideLayerUIController::setColor(ColorButton *well)
{
    TGSlideLayersDataSource *look = clientDataSourceRef();
    if (!look || !well)
        return;
    switch (well->tag()) {
    case BackgroundColorWell:
        look->setBackgroundColor(well->color());
        redisplayBackgroundView();
        break;
    case ContentFilterColorWell:
        // The look takes filter colour and opacity in one call, so the present opacity is read and
        // handed back to change the colour alone.
        look->setContentFilterColorOpacity(well->color(), look->contentFilterOpacity());
        redisplayContentView();
        break;
    case BackgroundFilterColorWell:
        look->setBackgroundFilterColorOpacity(well->color(), look->backgroundFilterOpacity());
        redisplayBackgroundView();
        break;
    default:
        break;
    }
    delegateMediaUpdated();
}

float SlideLayerUIController::contentFilterOpacity() const
{
    const TGSlideLayersDataSource *look = clientDataSourceRef();
    return look ? look->contentFilterOpacity() * 100.0f : 5.0f;
}

// Takes a percentage and stores a fraction: 35 becomes 0.35. The look wants the colour in the same
// call, and it comes from the well, which was loaded from the look. When the field itself is the
// caller, setting it again is silent and does not recurse.
void SlideLayerUIController::setContentFilterOpacity(float percent)
{
    setFieldValue(m_contentFilterOpacityField, percent);
    if (TGSlideLayersDataSource *look = clientDataSourceRef())
        look->setContentFilterColorOpacity(m_contentFilterColorWell->color(), percent / 100.0f);
    updateContentLayer();
}

float SlideLayerUIController::backgroundFilterOpacity() const
{
    const TGSlideLayersDataSource *look = clientDataSourceRef();
    return look ? look->backgroundFilterOpacity() * 100.0f : 0.0f;
}

void SlideLayerUIController::setBackgroundFilterOpacity(float percent)
{
    setFieldValue(m_backgroundFilterOpacityField, percent);
    if (TGSlideLayersDataSource *look = clientDataSourceRef())
        look->setBackgroundFilterColorOpacity(m_bgFilterColorWell->color(), percent / 100.0f);
    updateBackgroundLayer();
}

// The percentage goes undivided to the base class, the field and the look. The field's range of 10
// to 100 is not enforced here: a call with 5 shows 10 % but stores 5. The field is tested because
// it is null until buildControls() has made it.
void SlideLayerUIController::setContentScaleFactor(float percent)
{
    TGSlideLayerController::setContentScaleFactor(percent);
    if (m_contentScaleField)
        setFieldValue(m_contentScaleField, percent);
    if (TGSlideLayersDataSource *look = clientDataSourceRef())
        look->setContentScaleFactor(percent);
    positionAndScaleContentLayer();
}

void SlideLayerUIController::setContentLayout(QComboBox *popUp)
{
    TGSlideLayersDataSource *look = clientDataSourceRef();
    if (!look || !popUp)
        return;
    look->setContentLayout(selectedTag(popUp));
    positionAndScaleContentLayer();
}

void SlideLayerUIController::setBGImageLayout(QComboBox *popUp)
{
    TGSlideLayersDataSource *look = clientDataSourceRef();
    if (!look || !popUp)
        return;
    // The tag is stored, not the index: "Tile" is the second item, at index 1, and stores 3.
    look->setBackgroundImageLayout(selectedTag(popUp));
    updateBackgroundLayer();
    delegateMediaUpdated();
}

// Selecting the item is silent, so the action is called by hand and runs once. For a layout no
// item carries, such as 7, the selection stays and its own tag is written to the look again.
void SlideLayerUIController::setBackgroundImageLayout(int layout)
{
    selectItemWithTag(m_bgImageLayoutPopUp, layout);
    setBGImageLayout(m_bgImageLayoutPopUp);
}

void SlideLayerUIController::applyBorderToContentLayer(QCheckBox *check)
{
    TGSlideLayersDataSource *look = clientDataSourceRef();
    if (!look || !check)
        return;
    look->setHasBorder(check->isChecked());
    redisplayContentView();
}

// Tag 0 stands for the background image, here and in deleteMedia(); other tags do nothing.
void SlideLayerUIController::loadMedia(int tag)
{
    if (tag == 0)
        promptToLoadBackgroundImage();
}

void SlideLayerUIController::deleteMedia(int tag)
{
    if (tag == 0)
        deleteBackgroundImage();
}

void SlideLayerUIController::promptToLoadBackgroundImage()
{
    if (!m_backgroundImagePrompt)
        return;
    const auto result = m_backgroundImagePrompt->resultOfBackgroundImagePromptForSlideLayerController(*this);
    if (!result)
        return;
    // The image is read from the library copy, but its title and extension come from the file the
    // user chose. Choosing "Summer.Trip.jpg" with a copy named "ab12.jpg" gives the title
    // "Summer.Trip", the extension "jpg" and the file reference "ab12".
    const QFileInfo chosen(result->value(QStringLiteral("path")));
    const QString libraryCopy = result->value(QStringLiteral("MD5"));
    std::unique_ptr<TGImage> image = TGImage::imageElementForPath(libraryCopy);
    // If no image can be made from the copy, the present background stays.
    if (!image)
        return;
    image->setTitle(chosen.completeBaseName());
    image->setPathExtension(chosen.suffix());
    image->setFileReference(QFileInfo(libraryCopy).completeBaseName());
    // Only a borrowed pointer is passed: the image is destroyed when this method returns.
    setBackgroundImageWithImageElement(image.get());
}

// Runs when the current tab changes, so turning the preview on does not by itself show or hide the
// content layer. An index without a page, such as -1, gives a null widget and is ignored.
void SlideLayerUIController::tabViewDidSelectTabViewItem(int index)
{
    if (!m_forStylesPreviewFlag)
        return;
    QWidget *content = contentView();
    QWidget *item = m_bgControlsTabView->widget(index);
    if (!content || !item)
        return;
    const QString identifier = item->objectName();
    if (identifier == QLatin1String("layout") || identifier == QLatin1String("filter")) {
        content->show();
        content->update();
    } else {
        content->hide();
    }
}

// The size of the tab view placed at (0, 0), not its position in the view that holds it. Empty
// once the tab view has been destroyed along with such a view.
QRectF SlideLayerUIController::backgroundControlsBounds() const
{
    return m_bgControlsTabView ? QRectF(QPointF(0, 0), m_bgControlsTabView->size()) : QRectF();
}

void SlideLayerUIController::showBackgroundControlsInViewAtOrigin(
    QWidget *view, const QPointF &origin, Placement placement)
{
    m_forStylesPreviewFlag = placement == Placement::StylesPreview;
    if (view) {
        // The view becomes the tab view's Qt parent and will delete it, which is why the member is
        // a QPointer. setParent() also hides a widget, so show() is needed even if it was visible
        // before.
        m_bgControlsTabView->setParent(view);
        m_bgControlsTabView->move(origin.toPoint());
        m_bgControlsTabView->show();
    } else {
        m_bgControlsPanel->show();
        m_bgControlsPanel->raise();
        m_bgControlsPanel->activateWindow();
    }
}

// The Editor placement also ends a styles preview: from then on, changing tabs leaves the content
// layer's visibility alone.
void SlideLayerUIController::showBackgroundControlsDialog()
{
    showBackgroundControlsInViewAtOrigin(nullptr, QPointF(), Placement::Editor);
}

void SlideLayerUIController::closeBackgroundControlsDialog()
{
    m_bgControlsPanel->close();
}

// The flag holds back any notice raised while a look is being loaded, so the observer does not
// take loading for an edit.
void SlideLayerUIController::delegateMediaUpdated()
{
    if (!m_loadingLook && m_mediaObserver)
        m_mediaObserver->mediaHasBeenUpdatedForSlideLayerController(*this);
}

// There may be no view yet; the look already has the change, so skipping the repaint loses
// nothing.
void SlideLayerUIController::redisplayBackgroundView()
{
    if (TGView *view = backgroundView())
        view->update();
}

void SlideLayerUIController::redisplayContentView()
{
    if (QWidget *view = contentView())
        view->update();
}
