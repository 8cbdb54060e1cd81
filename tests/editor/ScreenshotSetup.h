#pragma once

// What the editor's screenshot tests share: the skin's images and style on a
// real X window, the folder their pictures go to (QZ_SCREENSHOT_DIR, set for
// each test program) and the check against the committed references
// (QZ_REFERENCE_DIR, the same layout of folders).
#include "controls/SkinResources.h"
#include "controls/ZAZStyle.h"
#include "tests/support/ScreenshotCheck.h"

#include <QApplication>
#include <QDir>
#include <QString>

// The skin's images, the skin's style (set once: the application keeps it
// for the whole program) and the pictures' folder.
inline void prepareScreenshots(const QString &folder = QStringLiteral(QZ_SCREENSHOT_DIR))
{
    SkinResources::install();
    // A text cursor that does not blink looks the same in every picture.
    QApplication::setCursorFlashTime(0);
    static bool styled = false;
    if (!styled) {
        QApplication::setStyle(new ZAZStyle);
        styled = true;
    }
    QDir().mkpath(folder);
}

// Saves the picture into the folder and compares it with its reference in
// the matching folder under QZ_REFERENCE_DIR; moving areas (a running lamp)
// are left out of the comparison.
inline ::testing::AssertionResult matchesReference(const QImage &picture, const QString &name,
                                                   const QString &folder = QStringLiteral(QZ_SCREENSHOT_DIR),
                                                   const QList<QRect> &moving = {})
{
    const QString below = folder.mid(QStringLiteral(QZ_SCREENSHOT_DIR).size());
    return ScreenshotCheck::matchesReference(picture, name, folder, QStringLiteral(QZ_REFERENCE_DIR) + below, moving);
}
