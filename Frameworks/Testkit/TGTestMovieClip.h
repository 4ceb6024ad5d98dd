#pragma once

// Makes a small H.264/AAC movie for tests and benchmarks with ffmpeg (which scripts/setup
// installs): a solid colour with a tone. Only Qt is used, so benchmark programs include it too.

#include <QColor>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>

namespace TGTestMovieClip {

// Writes the movie to path; the error output of ffmpeg (or why it didn't run) otherwise.
inline bool makeClip(
    const QString &path, const QSize &size, double seconds, const QColor &color, QString *error = nullptr)
{
    const QString duration = QString::number(seconds, 'f', 2);
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
        { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
            QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("color=c=0x%1:s=%2x%3:d=%4:r=25")
                .arg(color.name().mid(1))
                .arg(size.width())
                .arg(size.height())
                .arg(duration),
            QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("sine=frequency=440:duration=%1").arg(duration), QStringLiteral("-c:v"),
            QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
            QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac"),
            QStringLiteral("-shortest"), path });
    if (!ffmpeg.waitForStarted(10000)) {
        if (error)
            *error = QStringLiteral("ffmpeg did not start: %1").arg(ffmpeg.errorString());
        return false;
    }
    ffmpeg.waitForFinished(60000);
    const bool made = ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
    if (!made && error)
        *error = QString::fromLocal8Bit(ffmpeg.readAllStandardError());
    return made;
}

} // namespace TGTestMovieClip
