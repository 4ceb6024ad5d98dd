/*
 * Edits the line, fill and shadow settings of a look and previews them on sample objects. User
 * actions reach small setters that write to the look, and updateShapes then copies the look's
 * values onto the samples and asks for a redraw, so the look is the source of what is drawn. The
 * wells keep their own copy of the two colours, which also serves when there is no look.
 * setupControls must supply a look before edits have an effect on the samples.
 */
#include "Draftboard/styles/StyleShapeController.h"

#include "Draftboard/styles/StyleShadowPanel.h"

#include "Slidework/objects/TGLine.h"
#include "Slidework/objects/TGShape.h"
#include "Slidework/slide/TGSlideLayersDataSource.h"
#include "Toolbelt/TGShadow.h"
#include "Toolbelt/TGUtilities.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The samples are laid out in these fixed units, whatever size the widget has on screen; drops are
// tested in the same space.
constexpr qreal SlideWidth = 1600.0;
constexpr qreal SlideHeight = 1200.0;

// Turns a horizontal percentage into slide units: 10 percent of 1600 is 160. The vertical
// counterpart below works on the height, where 55 percent of 1200 is 660.
qreal x(qreal percentage)
{
    return TGUtilities::pixelValueFromPercentageOfPixels(percentage, SlideWidth);
}

qreal y(qreal percentage)
{
    return TGUtilities::pixelValueFromPercentageOfPixels(percentage, SlideHeight);
}

} // namespace

StyleShapeController::StyleShapeController()
    : m_shapesStyleView(std::make_unique<QWidget>())
{
    m_shapesStyleView->setObjectName(tabIdentifier());
    m_shapesStyleView->setProperty("identifier", tabIdentifier());
    auto *layout = new QVBoxLayout(m_shapesStyleView.get());
    m_sampleView = new TGView(m_shapesStyleView.get());
    m_sampleView->setObjectName(QStringLiteral("sampleView"));
    m_sampleView->setScaleWidthFactorHeightFactor(SlideWidth, SlideHeight);
    m_sampleView->setMinimumSize(400, 300);
    // This is the type QMimeData::hasColor looks for, which acceptDropAtPointInView tests.
    m_sampleView->registerForDraggedTypes({ QStringLiteral("application/x-color") });
    layout->addWidget(m_sampleView, 1);

    auto *form = new QFormLayout();
    auto *wells = new QHBoxLayout();
    m_shapeColorWell = new QPushButton(m_shapesStyleView.get());
    m_shapeColorWell->setObjectName(QStringLiteral("shapeColorWell"));
    m_fillColorWell = new QPushButton(m_shapesStyleView.get());
    m_fillColorWell->setObjectName(QStringLiteral("fillColorWell"));
    wells->addWidget(m_shapeColorWell);
    wells->addWidget(m_fillColorWell);
    wells->addStretch();
    form->addRow(QObject::tr("Line and fill:"), wells);
    auto *lineWidth = new QDoubleSpinBox(m_shapesStyleView.get());
    lineWidth->setObjectName(QStringLiteral("lineWidth"));
    lineWidth->setRange(0.0, 50.0);
    // Set before the signal is connected, so the starting value is not reported as an edit.
    lineWidth->setValue(DefaultLineWidth);
    form->addRow(QObject::tr("Line width:"), lineWidth);
    auto *shadowRow = new QHBoxLayout();
    // The order is significant: a box's position in the list becomes the tag under which the look
    // files that kind of object, from 0 for shapes to 4 for equations.
    for (const char *title : { "Shapes", "Lines", "Images", "Movies", "Equations" }) {
        auto *box = new QCheckBox(QObject::tr(title), m_shapesStyleView.get());
        shadowRow->addWidget(box);
        m_shadowOptionsMatrix.append(box);
    }
    auto *shadowPanel = new QPushButton(QObject::tr("Shadow..."), m_shapesStyleView.get());
    shadowRow->addWidget(shadowPanel);
    auto *noShadow = new QPushButton(QObject::tr("No Shadow"), m_shapesStyleView.get());
    shadowRow->addWidget(noShadow);
    form->addRow(QObject::tr("Shadow on:"), shadowRow);
    layout->addLayout(form);

    // The samples exist before the view gets its delegate, so the first drawing call finds them.
    setupShapes();
    m_sampleView->setDelegate(this);
    showWellColor(m_shapeColorWell, m_shapeColor);
    showWellColor(m_fillColorWell, m_fillColor);

    const auto pickColor = [this](ColorWell well) {
        const QColor color = QColorDialog::getColor(wellColor(well), m_shapesStyleView.get());
        // A cancelled dialog returns an invalid colour, which leaves the well as it was.
        if (color.isValid())
            setColor(well, color);
    };
    QObject::connect(
        m_shapeColorWell, &QPushButton::clicked, m_shapesStyleView.get(), [pickColor] { pickColor(LineColorWell); });
    QObject::connect(
        m_fillColorWell, &QPushButton::clicked, m_shapesStyleView.get(), [pickColor] { pickColor(FillColorWell); });
    QObject::connect(lineWidth, &QDoubleSpinBox::valueChanged, m_shapesStyleView.get(),
        [this](double value) { lineWidthDidChange(float(value)); });
    // clicked is used instead of toggled, so that ticking the boxes from code does not write back
    // to the look.
    for (int tag = 0; tag < m_shadowOptionsMatrix.size(); ++tag)
        QObject::connect(m_shadowOptionsMatrix.at(tag), &QCheckBox::clicked, m_shapesStyleView.get(),
            [this, tag](bool checked) { applyShadow(tag, checked); });
    QObject::connect(noShadow, &QPushButton::clicked, m_shapesStyleView.get(), [this] { setShadow(std::nullopt); });
    // Both callbacks read m_look when they run, so they follow a later setupControls without being
    // made again.
    m_shadowPanel
        = std::make_unique<StyleShadowPanelWithSource>([this] { return m_look ? m_look->shadow() : std::nullopt; },
            [this](const TGShadow &shadow) { setShadow(shadow); });
    QObject::connect(shadowPanel, &QPushButton::clicked, m_shapesStyleView.get(), [this] { m_shadowPanel->show(); });
}

StyleShapeController::~StyleShapeController()
{
    // The view belongs to m_shapesStyleView, the first member declared and so the last destroyed.
    // Clearing the delegate keeps it from calling back into a controller whose samples are already
    // gone.
    m_sampleView->setDelegate(nullptr);
}

// The samples are placed apart: the ellipse spans 160 to 640 across, the rectangle 960 to 1440,
// both 660 to 1020 down, and the line runs from (320, 120) to (1280, 300). Their colours and
// widths here last until updateShapes runs with a look.
void StyleShapeController::setupShapes()
{
    auto ellipse = std::make_unique<TGShape>(
        TGShape::EllipseShapeType, QPointF(x(10), y(55)), DefaultLineWidth, m_shapeColor, QColor());
    ellipse->setFrame(QRectF(x(10), y(55), x(30), y(30)));
    auto rectangle = std::make_unique<TGShape>(
        TGShape::RectangleShapeType, QPointF(x(60), y(55)), DefaultLineWidth, m_shapeColor, m_fillColor);
    rectangle->setFrame(QRectF(x(60), y(55), x(30), y(30)));
    auto line = std::make_unique<TGLine>(m_shapeColor, DefaultLineWidth, QPointF(x(20), y(10)));
    line->setStartPointAndEndPoint(QPointF(x(20), y(10)), QPointF(x(80), y(25)));
    // The order of insertion is the drawing order.
    m_shapes.push_back(std::move(ellipse));
    m_shapes.push_back(std::move(rectangle));
    m_shapes.push_back(std::move(line));
}

QList<TGScreenObject *> StyleShapeController::shapes() const
{
    QList<TGScreenObject *> list;
    for (const auto &shape : m_shapes)
        list.append(shape.get());
    return list;
}

void StyleShapeController::showWellColor(QPushButton *well, const QColor &color)
{
    well->setStyleSheet(QStringLiteral("background-color: %1; min-width: 36px;").arg(color.name(QColor::HexArgb)));
}

// The look is held without ownership, so it has to outlive its use here or be replaced by another
// call. Null detaches the tab and leaves the controls showing their last values.
void StyleShapeController::setupControls(TGSlideLayersDataSource *look)
{
    m_look = look;
    if (!m_look)
        return;
    m_shapeColor = m_look->foregroundColor();
    m_fillColor = m_look->fillColor();
    showWellColor(m_shapeColorWell, m_shapeColor);
    showWellColor(m_fillColorWell, m_fillColor);
    setShadowApplicationOptionsMatrix();
    updateShapes();
}

// setChecked emits no clicked signal, so each kind is also passed to the look directly. The look
// is changed before updateShapes, which reads from it.
void StyleShapeController::setToDefault()
{
    for (int tag = 0; tag < m_shadowOptionsMatrix.size(); ++tag) {
        m_shadowOptionsMatrix.at(tag)->setChecked(true);
        if (m_look)
            m_look->applyShadowForObjectTypeWithIndex(true, tag);
    }
    if (m_look) {
        m_look->setLineWidth(DefaultLineWidth);
        m_look->setShadow(std::nullopt);
    }
    // The wells show the colours the look keeps, not a black it doesn't have.
    m_shapeColor = m_look ? m_look->foregroundColor() : QColor(Qt::black);
    m_fillColor = m_look ? m_look->fillColor() : QColor(Qt::black);
    showWellColor(m_shapeColorWell, m_shapeColor);
    showWellColor(m_fillColorWell, m_fillColor);
    updateShapes();
}

// The well changes even when there is no look, but the samples do not, because updateShapes copies
// colours from the look alone.
void StyleShapeController::setColor(ColorWell well, const QColor &color)
{
    if (!color.isValid())
        return;
    if (well == LineColorWell) {
        m_shapeColor = color;
        showWellColor(m_shapeColorWell, color);
        if (m_look)
            m_look->setForegroundColor(color);
    } else {
        m_fillColor = color;
        showWellColor(m_fillColorWell, color);
        if (m_look)
            m_look->setFillColor(color);
    }
    updateShapes();
}

void StyleShapeController::lineWidthDidChange(float lineWidth)
{
    if (m_look)
        m_look->setLineWidth(lineWidth);
    updateShapes();
}

void StyleShapeController::setShadow(const std::optional<TGShadow> &shadow)
{
    if (m_look)
        m_look->setShadow(shadow);
    updateShapes();
}

void StyleShapeController::applyShadow(int tag, bool applied)
{
    if (!m_look)
        return;
    m_look->applyShadowForObjectTypeWithIndex(applied, tag);
    // The shadow value is the same as before; passing it through setShadow hands it to the look
    // again after the kinds changed and refreshes the samples.
    setShadow(m_look->shadow());
}

void StyleShapeController::setShadowApplicationOptionsMatrix()
{
    // Without a look every box is cleared.
    for (int tag = 0; tag < m_shadowOptionsMatrix.size(); ++tag)
        m_shadowOptionsMatrix.at(tag)->setChecked(m_look && m_look->indexesOfObjectTypesWithShadow().contains(tag));
}

void StyleShapeController::updateShapes()
{
    if (m_look) {
        for (const auto &shape : m_shapes) {
            shape->setColor(m_look->foregroundColor());
            shape->setLineWidth(m_look->lineWidth());
            // The samples show the shadow whichever kinds it is applied to.
            shape->setShadow(m_look->shadow());
            // The fill goes to objects that are a TGShape; the other attributes go to every
            // sample.
            if (dynamic_cast<TGShape *>(shape.get()))
                shape->setFillColor(m_look->fillColor());
        }
    }
    // Asked for even without a look, so a caller never has to request the redraw itself.
    m_sampleView->setNeedsDisplay();
}

void StyleShapeController::drawInRectOfView(QPainter *painter, const QRectF &, TGView *)
{
    painter->setRenderHint(QPainter::Antialiasing);
    for (const auto &shape : m_shapes)
        shape->drawWithControlKnobs(painter, false);
}

// The point picks the well, not the object: a drop at (1000, 700) lies in the rectangle and
// changes the fill shared by the look. False is returned only when the data carries no colour.
bool StyleShapeController::acceptDropAtPointInView(const QMimeData *pasteboard, const QPointF &point, TGView *)
{
    if (!pasteboard || !pasteboard->hasColor())
        return false;
    const QColor color = qvariant_cast<QColor>(pasteboard->colorData());
    for (const auto &shape : m_shapes) {
        if (!shape->containsPoint(point))
            continue;
        setColor(dynamic_cast<TGLine *>(shape.get()) ? LineColorWell : FillColorWell, color);
    }
    return true;
}
