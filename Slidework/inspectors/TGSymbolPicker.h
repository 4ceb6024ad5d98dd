#pragma once

#include "Widgetry/TGGridCell.h"
#include "Widgetry/TGGridCellView.h"

#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QSizeF>
#include <QString>

#include <memory>

class TGSymbolPicker;

// The common root of the picker's delegates; setDelegate() records with dynamic_cast which of
// the callback interfaces below the delegate implements and calls only those.
class TGSymbolPickerDelegate
{
public:
    virtual ~TGSymbolPickerDelegate() = default;
};

// Hears which symbol the user chose: the cell's title is the symbol's name.
class TGSymbolPickerSelectionDelegate : public virtual TGSymbolPickerDelegate
{
public:
    virtual void symbolPickerSelectedSymbol(TGSymbolPicker *symbolPicker, TGGridCell *selectedSymbol) = 0;
};

// A scrolling grid of every library symbol in three columns, for the symbol tool's presets and
// the symbol inspector, which put it into their own panels.
class TGSymbolPicker : public QScrollArea
{
public:
    static constexpr int Columns = 3;
    static constexpr qreal ColumnSpacing = 3.0;

    explicit TGSymbolPicker(const QSizeF &symbolSize, QWidget *parent = nullptr);
    ~TGSymbolPicker() override;

    // Drops the grid and its cells (the owner calls it before it lets the picker go).
    void releaseTopLevelNibObjects();

    TGSymbolPickerDelegate *delegate() const { return m_delegate; }
    void setDelegate(TGSymbolPickerDelegate *delegate);

    // The scroll view enclosing the grid: the picker itself.
    QScrollArea *symbolPickerScrollView() { return this; }
    TGGridCellView *symbolPickerView() const { return m_symbolPickerView; }

    // One cell per library symbol in library order: tag = index, title = name, picture = the
    // symbol stretched to the size.
    QList<std::shared_ptr<TGGridCell>> gridCellsOfExistingSymbolsOfDesiredSize(const QSizeF &size) const;

    void selectSymbolByTitle(const QString &title);
    void deselectAllSymbols();

    // The grid's report of a click: remembers the cell, then tells a delegate that listens.
    void gridViewSelectedCell(TGGridCellView *gridView, const std::shared_ptr<TGGridCell> &cell);
    TGGridCell *selectedSymbolCell() const { return m_selectedSymbolCell.get(); }
    void setSelectedSymbolCell(const std::shared_ptr<TGGridCell> &cell) { m_selectedSymbolCell = cell; }

private:
    QPointer<TGGridCellView> m_symbolPickerView;
    TGSymbolPickerDelegate *m_delegate = nullptr;
    bool m_delegateRespondsToPickedSymbol = false;
    std::shared_ptr<TGGridCell> m_selectedSymbolCell;
};
