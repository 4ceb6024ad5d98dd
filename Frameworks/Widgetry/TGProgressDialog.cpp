/*
 * Shows a message and a progress bar in a floating panel that callers drive step by step. The
 * setters store their numbers as doubles and pass through updateBar(), which maps them to the
 * bar's integer range. Opening and closing are guarded by one flag, so each signal marks a real
 * change of state.
 */
#include "Widgetry/TGProgressDialog.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
// The bar counts in thousandths, so fractional steps still move it.
constexpr int BarScale = 1000;
} // namespace

TGProgressDialog::TGProgressDialog()
    : TGKeyPanel(QRectF(0, 0, 360, 90), TitledWindowMask)
{
    setFloatingPanel(true);
    auto *content = new QWidget();
    auto *layout = new QVBoxLayout(content);
    m_messageLabel = new QLabel(content);
    m_progressBar = new QProgressBar(content);
    m_progressBar->setTextVisible(false);
    layout->addWidget(m_messageLabel);
    layout->addWidget(m_progressBar);
    setContentView(content);
    updateBar();
}

TGProgressDialog::~TGProgressDialog() = default;

TGProgressDialog &TGProgressDialog::sharedInstance()
{
    // The guarded pointer turns null if the panel is deleted, and the next call then makes a new
    // one.
    static QPointer<TGProgressDialog> dialog;
    if (!dialog)
        dialog = new TGProgressDialog();
    return *dialog;
}

QString TGProgressDialog::message() const
{
    return m_messageLabel->text();
}

void TGProgressDialog::setMessage(const QString &message)
{
    m_messageLabel->setText(message);
}

void TGProgressDialog::setIndeterminate(bool indeterminate)
{
    m_indeterminate = indeterminate;
    updateBar();
}

void TGProgressDialog::setMaximum(double maximum)
{
    m_maximum = std::max(0.0, maximum);
    updateBar();
}

void TGProgressDialog::setValue(double value)
{
    // The value is stored unclamped; only the bar is limited. With a maximum of 100, a value of
    // 120 shows a full bar, and a step of -30 then leads to 90.
    m_value = value;
    updateBar();
    Q_EMIT valueChanged(m_value);
}

void TGProgressDialog::incrementBy(double delta)
{
    setValue(m_value + delta);
}

void TGProgressDialog::displayBar()
{
    // repaint() draws at once, so the bar can move while the caller keeps the event loop waiting.
    if (m_open)
        m_progressBar->repaint();
}

void TGProgressDialog::openWithTitle(const QString &title)
{
    m_title = title;
    setWindowTitle(title);
    if (m_open)
        return;
    m_open = true;
    // Centres coincide: on a 1920 by 1080 area at the origin, a 360 by 90 panel goes to (959, 539)
    // - (179, 44) = (780, 495).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
    Q_EMIT dialogOpened(title);
}

void TGProgressDialog::closeDialog()
{
    if (!m_open)
        return;
    // Cleared before the signal, so a receiver sees the panel as closed and can open it again.
    m_open = false;
    hide();
    Q_EMIT dialogClosed();
}

void TGProgressDialog::updateBar()
{
    if (m_indeterminate) {
        // An empty range puts QProgressBar in its busy state. The stored value and maximum are
        // kept for when the end is known again.
        m_progressBar->setRange(0, 0);
        return;
    }
    const int maximum = int(std::lround(m_maximum * BarScale));
    // At least 1, since a maximum of 0 would otherwise look busy. A maximum of 2.5 and a value of
    // 1.25 give 1250 of 2500.
    m_progressBar->setRange(0, std::max(1, maximum));
    m_progressBar->setValue(std::clamp(int(std::lround(m_value * BarScale)), 0, std::max(1, maximum)));
}
