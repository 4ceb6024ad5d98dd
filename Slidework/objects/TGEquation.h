#pragma once

#include "Slidework/objects/TGImage.h"
#include "Slidework/objects/TGScreenObjectDelegate.h"

#include <QByteArray>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <memory>

class TGEquation;
class TGXMLElement;

// Asked to edit an equation again (the editor hands its math data to the equation application).
class TGEquationEditingDelegate : public virtual TGScreenObjectDelegate
{
public:
    virtual void equationRequestsEditing(TGEquation *equation) = 0;
};

// A typeset equation: a picture together with the equation application's data (MTEF, or MathML
// from MathType), so the equation can be edited again. Stored as a ScreenObject of Type
// "Equation": the image's element and a Data child holding the math data as hexadecimal text.
class TGEquation : public TGImage
{
public:
    // The frame is the picture's size grown by 200 in each direction, and the picture is drawn
    // stretched over all of it.
    TGEquation(const QByteArray &mathData, const QImage &equationImage, const QPointF &position);
    ~TGEquation() override;

    // The same picture, frame, math data, reference, extension, title, shadow and colour.
    std::unique_ptr<TGScreenObject> copy() const override;

    void setDelegate(TGScreenObjectDelegate *delegate) override;
    QStringList mediaFileNames() const override { return {}; }
    QStringList mediaFileNamesCountedBySlide() const override { return {}; }
    QString inspectorPropertiesClassName() const override { return QStringLiteral("TGEquationProperties"); }
    // Equations open no links.
    bool carriesHyperLink() const override { return false; }

    // A new picture of the current size holding the image stretched over it, tinted anew, and
    // the new math data.
    void updateEquationMathData(const QImage &image, const QByteArray &mathData);
    // Asks the delegate to edit the equation (also when it is not compatible: the editor decides).
    void performDoubleClickAction() override;

    QByteArray mathData() const { return m_mathData; }
    // False for MathML data, which only MathType edits.
    bool compatibleWithFormulary() const { return m_compatibleWithFormulary; }

    bool setScreenObjectDataForXMLElement(const TGXMLElement &element) override;
    std::unique_ptr<TGXMLElement> screenObjectXMLElement() const override;
    void setImageForElement(const TGXMLElement &imageElement) override;
    std::unique_ptr<TGXMLElement> imageElement() const override;

    static std::unique_ptr<TGEquation> instanceForXMLElement(const TGXMLElement &element);

    // The Data text: "<", two lower-case hexadecimal digits per byte with a space after every
    // fourth byte, ">".
    static QString dataDescriptionForData(const QByteArray &data);
    // The math data a Data text holds. Hexadecimal text (with or without the angle brackets) is
    // parsed and, unless it is MathML, its header repaired; any other text (MathML written as it
    // is) is kept as its UTF-8 bytes. *isMathML tells whether the data is MathML.
    static QByteArray mathDataForDataText(const QString &text, bool *isMathML = nullptr);
    // Data whose first three bytes don't look like an MTEF header is packed, two bytes into one
    // (b1 x 16 + b2), until they do; stored equations whose every nibble was written as a byte
    // come back this way.
    static QByteArray repairedMathData(const QByteArray &data);

private:
    QByteArray m_mathData;
    bool m_compatibleWithFormulary = true;
    bool m_delegateRespondsToEditingRequest = false;
};
