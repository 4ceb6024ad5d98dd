#pragma once

#include "Widgetry/TGKeyPanel.h"

#include <QString>

class QLabel;
class QProgressBar;

// The one progress panel an application shows for long library work (installing packages,
// rendering previews). Callers prepare its bar and message, open it under a title, move the bar
// and close it; every call runs on the main thread. The panel never blocks: it only shows.
class TGProgressDialog : public TGKeyPanel
{
    Q_OBJECT

public:
    TGProgressDialog();
    ~TGProgressDialog() override;

    // Made on first use; lives as long as the application.
    static TGProgressDialog &sharedInstance();

    QProgressBar *progressBar() const { return m_progressBar; }
    QString message() const;
    void setMessage(const QString &message);
    // A bar without a known end shows activity only.
    void setIndeterminate(bool indeterminate);
    bool isIndeterminate() const { return m_indeterminate; }
    void setMaximum(double maximum);
    double maximum() const { return m_maximum; }
    void setValue(double value);
    double value() const { return m_value; }
    void incrementBy(double delta);
    // The bar's animation (and the panel's redrawing) run while the panel is open.
    void startAnimation() { m_animating = true; }
    void stopAnimation() { m_animating = false; }
    bool isAnimating() const { return m_animating; }
    void displayBar();

    // Shows the panel under the title; once open, it only takes the new title.
    void openWithTitle(const QString &title);
    QString title() const { return m_title; }
    bool isOpen() const { return m_open; }
    // Hides the panel; nothing when it is not open.
    void closeDialog();

Q_SIGNALS:
    void dialogOpened(const QString &title);
    void valueChanged(double value);
    void dialogClosed();

private:
    void updateBar();

    QLabel *m_messageLabel = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QString m_title;
    double m_maximum = 100.0;
    double m_value = 0.0;
    bool m_indeterminate = false;
    bool m_animating = false;
    bool m_open = false;
};
