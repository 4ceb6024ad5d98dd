#pragma once

// A stand-in Flash Player for the Flash movie and dynamic object tests: every view made while
// a test runs gets one, and the test reads and sets what the players saw and answer.

#include "FlashKit/ESFlashPlayer.h"
#include "FlashKit/ESFlashView.h"
#include "Platform/TGModal.h"
#include "Slidework/media/TGFlashMovie.h"

#include <QColor>
#include <QImage>
#include <QMap>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace TGFlashTest {

struct PlayerRecord
{
    int loads = 0;
    int plays = 0;
    int stops = 0;
    bool loadSucceeds = true;
    std::array<qint32, 4> originalRect { 0, 0, 600 * 20, 800 * 20 }; // 800 x 600 points
    QColor snapshotColor = Qt::red;
    QStringList calls; // requests into the movie, in order
    QMap<QString, QString> answers; // function name -> ExternalInterface answer
};

inline PlayerRecord &record()
{
    static PlayerRecord shared;
    return shared;
}

class FakeFlashPlayer : public ESFlashPlayer
{
public:
    bool loadMovie(const QByteArray &, const QUrl &, const QUrl &) override
    {
        ++record().loads;
        return record().loadSucceeds;
    }
    void play() override { ++record().plays; }
    void stopPlay() override { ++record().stops; }
    QImage snapshotOriginalSize() override
    {
        const auto &r = record().originalRect;
        QImage image(qMax(1, (r[3] - r[1]) / 20), qMax(1, (r[2] - r[0]) / 20), QImage::Format_ARGB32);
        image.fill(record().snapshotColor);
        return image;
    }
    std::array<qint32, 4> originalRect() const override { return record().originalRect; }
    QString callFunction(const QString &request) override
    {
        record().calls.append(request);
        for (auto it = record().answers.constBegin(); it != record().answers.constEnd(); ++it) {
            if (request.contains(QStringLiteral("name=\"%1\"").arg(it.key())))
                return it.value();
        }
        return QString();
    }
};

// Installs the fake player for every view made during the test. The plug-in check alerts once
// per process (this platform has no Flash Player); it is answered here.
class FlashTest : public testing::Test
{
protected:
    void SetUp() override
    {
        record() = PlayerRecord();
        TGModal::queueAnswer(TGModalAnswer::buttonAt(0));
        TGFlashMovie::initFlash();
        ESFlashView::setPlayerFactory([](ESFlashView *) { return std::make_unique<FakeFlashPlayer>(); });
    }
    void TearDown() override
    {
        ESFlashView::setPlayerFactory({});
        TGModal::clearQueuedAnswers();
    }
};

} // namespace TGFlashTest
