#pragma once

#include "Slidework/text/TGBulletType.h"
#include "Slidework/text/TGTextType.h"
#include "Toolbelt/TGShadow.h"
#include "Widgetry/TGView.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPen>
#include <QRectF>
#include <QSet>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class TGScreenObject;
class TGTextNode;
class TGXMLElement;

// Text levels are kept in a fixed order (Heading, Body, AnswerChoices, then any other by title),
// so that whatever reads "the first level" or writes them all never depends on hash order.
struct TGTextLevelOrder
{
    bool operator()(const QString &left, const QString &right) const;
};

// The look of a slide or of a style: everything about a slide's appearance that is not a screen
// object. The background (colour, image, filter), the content area (scale, placement, filter and
// dashed border), the shape defaults (line width, colours, shadow and the object kinds that take
// it) and the text levels. Reads and writes its XML parts, which the Slide element and the style
// document embed, and draws the background layer and the content border.
class TGSlideLayersDataSource : public TGViewDrawingDelegate
{
public:
    // The background layer's view draws the look over its whole bounds.
    void drawInRectOfView(QPainter *painter, const QRectF &, TGView *view) override
    {
        drawBackgroundLayerOntoCanvas(painter, view ? view->bounds() : QRectF());
    }

    // Object kinds that can take the look's shadow (indexesOfObjectTypesWithShadow()).
    enum ObjectTypeIndex {
        ShapeObjectTypeIndex = 0,
        LineObjectTypeIndex = 1,
        ImageObjectTypeIndex = 2,
        MovieObjectTypeIndex = 3,
        EquationObjectTypeIndex = 4,
    };

    // What shadowForObjectKind() is asked about; an equation is also an image.
    enum class ShadowObjectKind { Shape, Line, Image, Movie, Equation, Text, Other };

    enum ContentLayout {
        ContentLayoutCentered = 0,
        ContentLayoutBottomCenter = 1,
        ContentLayoutBottomRight = 2,
    };

    enum BackgroundImageLayout {
        BackgroundImageLayoutCenter = 2,
        BackgroundImageLayoutTile = 3,
        BackgroundImageLayoutStretch = 4,
    };

    using TextNodeMap = std::map<QString, std::unique_ptr<TGTextNode>, TGTextLevelOrder>;

    TGSlideLayersDataSource();
    ~TGSlideLayersDataSource();
    TGSlideLayersDataSource(const TGSlideLayersDataSource &) = delete;
    TGSlideLayersDataSource &operator=(const TGSlideLayersDataSource &) = delete;

    // Shape defaults and shadow.
    float lineWidth() const { return m_lineWidth; }
    void setLineWidth(float lineWidth) { m_lineWidth = lineWidth; }
    void setLineWidthFromString(const QString &lineWidth); // blank: unchanged
    QString lineWidthString() const;
    QColor foregroundColor() const { return m_foregroundColor; }
    void setForegroundColor(const QColor &foregroundColor); // invalid means black
    QColor fillColor() const { return m_fillColor; }
    void setFillColor(const QColor &fillColor); // invalid means white at alpha 0
    void setForegroundColorFromARGBString(const QString &argbString);
    void setFillColorFromARGBString(const QString &argbString);
    QString foregroundColorARGBString() const;
    QString fillColorARGBString() const;
    std::optional<TGShadow> shadow() const { return m_shadow; }
    void setShadow(const std::optional<TGShadow> &shadow) { m_shadow = shadow; }
    void applyShadowForObjectTypeWithIndex(bool applyShadow, int index);
    const QSet<int> &indexesOfObjectTypesWithShadow() const { return m_shadowAppliedElementIndexes; }
    void setShadowForObjectTypeIndexesFromString(const QString &objectTypes);
    QString stringForObjectTypesWithShadows() const;
    // The look's shadow when objects of that kind take it; text always takes it.
    std::optional<TGShadow> shadowForObjectKind(ShadowObjectKind kind) const;
    // The same rule for an object, its kind told by its class (an equation is also an image).
    std::optional<TGShadow> shadowForObject(const TGScreenObject *object) const;
    void setShadowForObject(TGScreenObject *object) const; // a null object: nothing

    // Content area.
    float contentScaleFactor() const { return m_contentScaleFactor; }
    void setContentScaleFactor(float contentScaleFactor) { m_contentScaleFactor = contentScaleFactor; }
    int contentLayout() const { return m_contentLayout; }
    void setContentLayout(int contentLayout) { m_contentLayout = contentLayout; }
    QColor contentFilterColor() const { return m_contentFilterColor; }
    float contentFilterOpacity() const { return m_contentFilterOpacity; }
    // An invalid colour stores light grey at opacity 0.05 instead.
    void setContentFilterColorOpacity(const QColor &color, float opacity);
    void setContentFilterColorFromARGBStringOpacity(const QString &argbString, float opacity);
    QString contentFilterColorARGBString() const;
    void setContentLayoutFromString(const QString &layout);
    QString contentLayoutString() const;
    void setHasBorder(bool hasBorder);
    bool hasBorder() const { return m_contentBorder.has_value(); }

    // Background.
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &backgroundColor); // invalid means white
    void setBackgroundColorFromARGBString(const QString &argbString);
    QString backgroundColorARBGString() const;
    QColor backgroundFilterColor() const { return m_backgroundFilterColor; }
    float backgroundFilterOpacity() const { return m_backgroundFilterOpacity; }
    void setBackgroundFilterColorOpacity(const QColor &color, float opacity); // invalid colour: black
    void setBackgroundFilterColorFromARGBStringOpacity(const QString &argbString, float opacity);
    QString backgroundFilterColorARGBString() const;
    void resetBackground();
    QString backgroundImageMD5() const { return m_backgroundImageMD5; }
    void setBackgroundImageMD5(const QString &reference);
    QString backgroundImageMD5WithPathExtension(bool withPathExtension) const;
    void setBackgroundImageNameWithPathExtension(const QString &name, const QString &pathExtension);
    QString backgroundImageNameWithPathExtension(bool withPathExtension) const;
    void setBackgroundImage(const QImage &backgroundImage); // a null image drops it
    // The held image, or the one loaded now from the media library; null when there is none.
    QImage backgroundImage() const;
    // Where the media library keeps the background image's file; empty without one, or when the
    // stored reference is not a plain file name (it comes from a document).
    QString backgroundImageMediaPath() const;
    int backgroundImageLayout() const { return m_backgroundImageLayout; }
    void setBackgroundImageLayout(int layout) { m_backgroundImageLayout = layout; }
    void setBackgroundImageLayoutFromString(const QString &layout);
    QString backgroundImageLayoutString() const;

    // Text levels. A new look has the default Heading, Body and Answer Choices levels; they are
    // made the first time any level is asked for or changed.
    void createDefaultAttributedTextNodes();
    QList<TGTextNode *> attributedTextNodes() const; // in level order
    const TextNodeMap &attributedTextNodeMap() const { return textNodes(); }
    void setAttributedTextNodes(std::vector<std::unique_ptr<TGTextNode>> textNodes); // keyed by title
    void addAttributedTextNode(std::unique_ptr<TGTextNode> textNode); // replaces one of that title
    TGTextNode *attributedTextNodeWithTitle(const QString &title) const;
    TGTextNode *attributedTextNodeForTemplateTextType(TGTextTypes::TextType textType) const;
    void setBulletType(TGBulletTypes::BulletType bulletType);
    void setBulletTypeFromString(const QString &bulletTypeName);
    void setBulletCap(const QString &bulletCap);
    TGBulletTypes::BulletType bulletType() const; // UppercaseAlpha when no level uses bullets
    QString stringForBulletType() const; // null when no level uses bullets
    QString bulletCap() const;
    void setShadowForAttributedTextNodes(const std::optional<TGShadow> &shadow);
    std::optional<TGShadow> textNodeShadow() const;

    // XML parts. Readers take the first direct child of a name; a nullptr element changes nothing
    // (except the shadow reader, which then drops the shadow).
    std::unique_ptr<TGXMLElement> backgroundElement() const;
    void setBackgroundDataForElement(const TGXMLElement *element);
    std::unique_ptr<TGXMLElement> contentElement() const;
    void setContentDataForElement(const TGXMLElement *element);
    std::unique_ptr<TGXMLElement> shapesElement() const;
    void setShapesForElement(const TGXMLElement *element);
    std::unique_ptr<TGXMLElement> shadowElement() const; // nullptr without a shadow
    void setShadowForElement(const TGXMLElement *element);
    std::vector<std::unique_ptr<TGXMLElement>> attributedTextElements() const;
    void setAttributedTextNodesForElement(const TGXMLElement *element); // the element holding the levels

    // Drawing in slide space; canvasBounds is the canvas's rectangle (the whole slide).
    void drawBackgroundLayerOntoCanvas(QPainter *painter, const QRectF &canvasBounds) const;
    void drawContentBorder(QPainter *painter, const QRectF &rect) const;

private:
    // The levels, the default ones made on first use.
    TextNodeMap &textNodes() const;
    void makeDefaultTextNodes() const;

    std::optional<TGShadow> m_shadow;
    QSet<int> m_shadowAppliedElementIndexes;
    float m_lineWidth = 1.0f;
    mutable TextNodeMap m_attributedTextNodes;
    mutable bool m_textNodesMade = false;
    std::optional<QPen> m_contentBorder; // the dashed stroke; its presence is the border switch
    QColor m_foregroundColor;
    QColor m_fillColor;
    QColor m_contentFilterColor;
    float m_contentFilterOpacity = 0.05f;
    float m_contentScaleFactor = 100.0f;
    int m_contentLayout = ContentLayoutCentered;
    QColor m_backgroundColor;
    QString m_backgroundImageMD5;
    QString m_backgroundImageFileName;
    mutable QImage m_backgroundImage; // a cache: loaded on demand
    QColor m_backgroundFilterColor;
    float m_backgroundFilterOpacity = 0.0f;
    int m_backgroundImageLayout = BackgroundImageLayoutCenter;
    mutable QString m_refusedBackgroundReference; // logged once
};
