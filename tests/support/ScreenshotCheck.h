#pragma once

// Screenshots checked against committed reference pictures. Rendering is
// deterministic here (compiled-in skin fonts without antialiasing, the
// offscreen or Xvfb platform at 24 bits), so a picture must equal its
// reference pixel for pixel, except inside areas a test names as moving
// (a running lamp). A mismatch writes <name>-diff.png beside the picture
// (the reference greyed, differing pixels red) and fails.
//
// After an intended change of the look, accept the new pictures with
//   QZ_ACCEPT_SCREENSHOTS=1 ctest --test-dir build -R '[Ss]creenshot|SkinContactSheet'
// and look at each changed reference before committing it.
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

namespace ScreenshotCheck {

inline bool accepting()
{
    return qEnvironmentVariableIntValue("QZ_ACCEPT_SCREENSHOTS") == 1;
}

// Saves the picture as <outputDir>/<name>.png and compares it with
// <referenceDir>/<name>.png; while accepting, the picture becomes the
// reference instead.
inline ::testing::AssertionResult matchesReference(const QImage &picture, const QString &name,
                                                   const QString &outputDir, const QString &referenceDir,
                                                   const QList<QRect> &moving = {})
{
    QDir().mkpath(outputDir);
    const QString output = outputDir + QLatin1Char('/') + name + QStringLiteral(".png");
    const QString reference = referenceDir + QLatin1Char('/') + name + QStringLiteral(".png");
    const QString diffPath = outputDir + QLatin1Char('/') + name + QStringLiteral("-diff.png");
    QFile::remove(diffPath);
    if (picture.isNull())
        return ::testing::AssertionFailure() << "no picture for " << name.toStdString();
    if (!picture.save(output))
        return ::testing::AssertionFailure() << "cannot write " << output.toStdString();
    if (accepting()) {
        QDir().mkpath(referenceDir);
        if (!picture.save(reference))
            return ::testing::AssertionFailure() << "cannot write " << reference.toStdString();
        return ::testing::AssertionSuccess();
    }

    const QImage expected(reference);
    if (expected.isNull())
        return ::testing::AssertionFailure()
            << "no reference " << reference.toStdString() << " (accept with QZ_ACCEPT_SCREENSHOTS=1)";
    if (expected.size() != picture.size())
        return ::testing::AssertionFailure() << name.toStdString() << ": size " << picture.width() << "x"
                                             << picture.height() << ", reference " << expected.width() << "x"
                                             << expected.height();

    const QImage actual = picture.convertToFormat(QImage::Format_ARGB32);
    const QImage wanted = expected.convertToFormat(QImage::Format_ARGB32);
    QImage diff(wanted.size(), QImage::Format_ARGB32);
    int differing = 0;
    for (int y = 0; y < wanted.height(); ++y) {
        for (int x = 0; x < wanted.width(); ++x) {
            const QRgb a = actual.pixel(x, y);
            const QRgb b = wanted.pixel(x, y);
            bool ignored = false;
            for (const QRect &area : moving)
                ignored = ignored || area.contains(x, y);
            if (a != b && !ignored) {
                ++differing;
                diff.setPixel(x, y, qRgb(255, 0, 0));
            } else {
                const int grey = qGray(b) / 3;
                diff.setPixel(x, y, qRgb(grey, grey, grey));
            }
        }
    }
    if (differing == 0)
        return ::testing::AssertionSuccess();
    diff.save(diffPath);
    return ::testing::AssertionFailure() << name.toStdString() << ": " << differing
                                         << " pixels differ from the reference; see " << diffPath.toStdString();
}

} // namespace ScreenshotCheck
