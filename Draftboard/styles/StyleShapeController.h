#pragma once

#include "Widgetry/TGView.h"

#include <QColor>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QPushButton;
class QWidget;
class TGScreenObject;
class StyleShadowPanelWithSource;
class TGShadow;
class TGSlideLayersDataSource;

// The "Shapes & Media" tab of the style editor: the line colour, fill colour and line width a
// style gives shapes and lines, and its shadow with the kinds of object it applies to, shown on
// three sample objects (an ellipse, a filled rectangle and a line) in slide space.
class StyleShapeController : public TGViewDrawingDelegate, public TGViewDropDelegate
{
public:
    // Tags of the colour wells.
    enum ColorWell { LineColorWell = 0, FillColorWell = 1 };
    static constexpr float DefaultLineWidth = 4.0f;
    // One shadow check box per object kind of the look: shape, line, image, movie, equation.
    static constexpr int ShadowKindCount = 5;

    StyleShapeController();
    ~StyleShapeController() override;

    // The tab's page; identifier "shapes", label "Shapes & Media".
    QWidget *shapeStyleTabViewItem() const { return m_shapesStyleView.get(); }
    static QString tabIdentifier() { return QStringLiteral("shapes"); }
    static QString tabLabel() { return QStringLiteral("Shapes & Media"); }

    TGView *sampleView() const { return m_sampleView; }
    QCheckBox *shadowOptionsCell(int tag) const { return m_shadowOptionsMatrix.value(tag); }
    QColor wellColor(ColorWell well) const { return well == LineColorWell ? m_shapeColor : m_fillColor; }
    // The samples in drawing order.
    QList<TGScreenObject *> shapes() const;

    void setupControls(TGSlideLayersDataSource *look);
    // The shadow applies to every kind but is none and the line width is 4; the look's colours
    // stay, and the wells show them.
    void setToDefault();
    void setColor(ColorWell well, const QColor &color);
    void lineWidthDidChange(float lineWidth);
    void setShadow(const std::optional<TGShadow> &shadow);
    // A shadow check box: the kind joins or leaves the look's kinds with shadow.
    void applyShadow(int tag, bool applied);
    void setShadowApplicationOptionsMatrix();
    void updateShapes();

    void drawInRectOfView(QPainter *painter, const QRectF &rect, TGView *view) override;
    // A colour dropped on the line goes to the line colour, on a shape to the fill; a drop that
    // misses every sample is still taken.
    bool acceptDropAtPointInView(const QMimeData *pasteboard, const QPointF &point, TGView *view) override;

private:
    void setupShapes();
    void showWellColor(QPushButton *well, const QColor &color);

    std::unique_ptr<QWidget> m_shapesStyleView;
    QPushButton *m_fillColorWell = nullptr;
    QPushButton *m_shapeColorWell = nullptr;
    QList<QCheckBox *> m_shadowOptionsMatrix;
    TGView *m_sampleView = nullptr;
    std::vector<std::unique_ptr<TGScreenObject>> m_shapes;
    QColor m_shapeColor = Qt::black;
    QColor m_fillColor = Qt::black;
    TGSlideLayersDataSource *m_look = nullptr;
    std::unique_ptr<StyleShadowPanelWithSource> m_shadowPanel;
};
