#pragma once

#include "Slidework/inspectors/TGFramedObjectProperties.h"
#include "Slidework/inspectors/TGSymbolPicker.h"

#include <QPointer>

class QPushButton;
class TGScreenObject;
class QGroupBox;
class TGSymbol;
class TGSymbolPicker;

// The inspector pane of symbols: frame, opacity and a picker of the library's symbols; picking
// one gives the object that symbol.
class TGSymbolProperties : public TGFramedObjectProperties, public TGSymbolPickerSelectionDelegate
{
    Q_OBJECT

public:
    TGSymbolProperties();
    ~TGSymbolProperties() override;

    void applyPropertiesForSymbolObject(TGSymbol *object); // nullptr clears the controls
    void applyPropertiesToObject(const QVariant &object) override;
    void applyPropertiesToObject(TGScreenObject *object);
    void symbolPickerSelectedSymbol(TGSymbolPicker *symbolPicker, TGGridCell *selectedSymbol) override;

    QGroupBox *symbolsBox() const { return m_symbolsBox; }
    TGSymbolPicker *symbolPicker() const { return m_symbolPicker; }

protected:
    void applyPropertiesForInspectedObject(const QVariant &object) override;

private:
    QGroupBox *m_symbolsBox = nullptr;
    QPointer<TGSymbolPicker> m_symbolPicker; // owned through the box
};
