/*
 * Declares an inspector pane that combines a symbol's frame and opacity with a picker. The pane is
 * itself the picker's selection delegate, so a choice comes back to it through
 * symbolPickerSelectedSymbol. The other values go from object to controls and back through the two
 * applyProperties directions.
 */
#pragma once

#include "Slidework/TGPropertiesSupport.h"
#include "Slidework/TGSymbolPicker.h"
#include "Widgetry/TGInspectorProperties.h"

#include <QPointer>

class QPushButton;
class QSpinBox;
class TGScreenObject;
class QGroupBox;
class TGSymbol;
class TGSymbolPicker;

// The inspector pane of symbols: frame, opacity and a picker of the library's symbols; picking
// one gives the object that symbol.
class TGSymbolProperties : public TGInspectorProperties, public TGSymbolPickerSelectionDelegate
{
    Q_OBJECT

public:
    TGSymbolProperties();
    ~TGSymbolProperties() override;

    void applyPropertiesForSymbolObject(TGSymbol *object); // nullptr clears the controls
    void applyPropertiesToObject(const QVariant &object) override;
    // Takes the general object type, so the caller need not have a TGSymbol at hand.
    void applyPropertiesToObject(TGScreenObject *object);
    void textDidEndEditing(QObject *field);
    void symbolPickerSelectedSymbol(TGSymbolPicker *symbolPicker, TGGridCell *selectedSymbol) override;

    float opacityLevel() const { return m_opacityLevel * 100.0f; } // percent
    // Expects percent, like the getter, although the member holds a fraction: 75 stands for 0.75.
    void setOpacityLevel(float opacityLevel);

    QLineEdit *xField() const { return m_frameFields.x; }
    QLineEdit *yField() const { return m_frameFields.y; }
    QLineEdit *widthField() const { return m_frameFields.width; }
    QLineEdit *heightField() const { return m_frameFields.height; }
    QGroupBox *symbolsBox() const { return m_symbolsBox; }
    TGSymbolPicker *symbolPicker() const { return m_symbolPicker; }
    QSpinBox *opacityControl() const { return m_opacityControl; }

protected:
    void applyPropertiesForInspectedObject(const QVariant &object) override;

private:
    TGPropertiesSupport::FrameFields m_frameFields;
    QGroupBox *m_symbolsBox = nullptr;
    // A QPointer turns null when the picker is destroyed along with its box, so test it before
    // use.
    QPointer<TGSymbolPicker> m_symbolPicker; // owned through the box
    QSpinBox *m_opacityControl = nullptr;
    float m_opacityLevel = 1.0f;
};
