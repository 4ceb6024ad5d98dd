/*
 * Keeps a pointer to the process's delegate and passes hidden-feature questions on to
 * TGHiddenFeatures. The first delegate made claims the pointer, and only the one holding it clears
 * it when destroyed.
 */
#include "Platform/TGApplicationDelegate.h"

#include "Platform/TGHiddenFeatures.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>
#include <QTimer>

#include <cstdlib>

namespace {

TGApplicationDelegate *g_delegate = nullptr;

} // namespace

TGApplicationDelegate::TGApplicationDelegate()
{
    checkHiddenFeaturesEnabled();
    if (!g_delegate)
        g_delegate = this;
    // The zero timer puts the exit on the event loop, since QCoreApplication::exit does nothing
    // while no loop is running.
    m_quitHandler = [] { QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); }); };
}

TGApplicationDelegate::~TGApplicationDelegate()
{
    if (g_delegate == this)
        g_delegate = nullptr;
}

TGApplicationDelegate *TGApplicationDelegate::sharedApplicationDelegate()
{
    return g_delegate;
}

void TGApplicationDelegate::checkHiddenFeaturesEnabled()
{
    TGHiddenFeatures::checkEnabled();
}

void TGApplicationDelegate::checkHiddenFeaturesEnabledInDirectory(const QString &directory)
{
    TGHiddenFeatures::checkEnabledInDirectory(directory);
}

bool TGApplicationDelegate::hiddenFeaturesEnabled()
{
    return TGHiddenFeatures::isEnabled();
}

void TGApplicationDelegate::seedRandomNumberGenerator()
{
    const QDateTime referenceDate(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    // A clock before 2001 gives a negative count; the cast and mask keep its low 32 bits, so -1
    // seeds 4294967295.
    const qint64 seconds = referenceDate.secsTo(QDateTime::currentDateTimeUtc());
    ::srandom(static_cast<unsigned int>(static_cast<quint64>(seconds) & 0xFFFFFFFFu));
}

void TGApplicationDelegate::runQuitHandler()
{
    if (m_quitHandler)
        m_quitHandler();
}
