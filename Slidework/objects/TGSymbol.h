#pragma once

#include "Slidework/objects/TGScreenObject.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QVariant>

#include <memory>

class QPainter;
class TGXMLElement;

// A picture of the symbol library on a slide. It stores only the symbol's name (its title), so
// the picture always comes from the library; a colour with alpha above 0 tints it, a clear
// colour shows the picture's own colours. The opacity is clamped to 0-1.
class TGSymbol : public TGScreenObject
{
public:
    // The named symbol at its natural size at the position, untinted.
    TGSymbol(const QString &symbolName, const QPointF &position);
    ~TGSymbol() override;

    // The same symbol, frame, rotation, tint, opacity and shadow.
    std::unique_ptr<TGScreenObject> copy() const override;

    // Takes the library picture of the name (a ".png" ending is dropped), turned by the rotation
    // angle and tinted by the colour; useNaturalSymbolSize makes the frame the picture's size.
    // A name the library lacks leaves the symbol without a picture.
    void setSymbolForNameUseNaturalSymbolSize(const QString &symbolName, bool useNaturalSymbolSize);
    QImage symbolImage() const { return m_symbolImage; }
    QImage alteredImage() const { return m_alteredImage; }
    QVariant objectData() const override; // the library picture

    void setColor(const QColor &color) override;
    // Clamped to 0-1; the colours keep their alpha.
    void setOpacityLevel(qreal opacityLevel) override;
    QString inspectorPropertiesClassName() const override { return QStringLiteral("TGSymbolProperties"); }
    // Turns the library picture by the angle (done right after it is loaded).
    void rotateAtAngle(qreal degrees) override;

    void drawWithControlKnobs(QPainter *painter, bool withControlKnobs) override;

    bool setScreenObjectDataForXMLElement(const TGXMLElement &element) override;
    std::unique_ptr<TGXMLElement> screenObjectXMLElement() const override;
    static std::unique_ptr<TGSymbol> instanceForXMLElement(const TGXMLElement &element);

    // The picture with the colour laid over it by its lightness: dark parts take the colour,
    // white stays white, alpha is kept; the colour's own alpha says how strongly.
    static QImage imageWithAppliedLinearInterpolationOfColor(const QImage &image, const QColor &color);

private:
    void updateAlteredImage();

    QImage m_symbolImage;
    QImage m_alteredImage;
};
