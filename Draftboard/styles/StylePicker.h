#pragma once

#include <QList>
#include <QListView>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class QMimeData;
class StyleLayoutController;
class StyleListModel;
class TGKeyPanel;
class TGStyle;

// The user default that keeps the quick style list: the identifiers of its styles, in order.
inline const QString SampleStylesDefaultsKey = QStringLiteral("SampleStyles");

// The quick style list: a floating panel with a style browser of its own beside the user's short,
// ordered list of favourite styles, which the canvas menu offers. Styles are dragged in from the
// browser, reordered by dragging and removed; the list is stored after every change. Identifiers
// the library cannot show now (a style deleted, or not yet installed) stay stored at the end of the
// list, so a favourite is never dropped by a refresh.
class StylePicker : public QObject
{
    Q_OBJECT

public:
    static constexpr float DefaultRowHeight = 135.0f;

    // Makes the one picker when there is none and shows it.
    static void showStylePicker();
    // The picker while its panel is open; nullptr otherwise.
    static StylePicker *sharedPicker();
    static void releaseStylePicker();

    StylePicker();
    ~StylePicker() override;

    TGKeyPanel *stylePickerPanel() const { return m_stylePickerPanel; }
    StyleListModel *stylesArrayController() const { return m_stylesArrayController; }
    QListView *stylesTable() const { return m_stylesTable; }
    StyleLayoutController &layoutController() { return *m_layoutController; }
    float rowHeight() const { return m_rowHeight; }

    void showPanel();
    QList<std::shared_ptr<TGStyle>> pickedStyles() const;
    QStringList pickedStyleIdentifiers() const;
    std::shared_ptr<TGStyle> pickedStyleForID(const QString &identifier) const;

    void restoreWithUserDefaults();
    void refreshPickedStyles();
    void updateUserDefaults();

    // Removes the selected entries.
    void removeStyle();
    std::unique_ptr<QMimeData> writeRowsToPasteboard(const QList<int> &rows) const;
    // A dragged style dropped before the row (past the end: appended). A style already listed
    // moves; false, changing nothing, for anything that names no style of the library.
    bool acceptDropAtRow(const QMimeData *data, int row);

    // The panel closes: the list is stored and the picker goes.
    void windowWillClose();

Q_SIGNALS:
    // The list changed: the canvas menu rebuilds its style items.
    void pickedStylesChanged();

private:
    void setIdentifiers(const QStringList &identifiers);
    void listChanged();

    QPointer<TGKeyPanel> m_stylePickerPanel;
    StyleListModel *m_stylesArrayController = nullptr;
    QListView *m_stylesTable = nullptr;
    std::unique_ptr<StyleLayoutController> m_layoutController;
    QStringList m_unlistedIdentifiers;
    float m_rowHeight = DefaultRowHeight;
};
