#pragma once

// What the editor's screenshot tests share: the skin's images and style on a
// real X window, and the folder their pictures go to (QZ_SCREENSHOT_DIR, set
// for each test program).
#include "controls/SkinResources.h"
#include "controls/ZAZStyle.h"

#include <QApplication>
#include <QDir>
#include <QString>

// The skin's images, the skin's style (set once: the application keeps it
// for the whole program) and the pictures' folder.
inline void prepareScreenshots(const QString &folder = QStringLiteral(QZ_SCREENSHOT_DIR))
{
    SkinResources::install();
    static bool styled = false;
    if (!styled) {
        QApplication::setStyle(new ZAZStyle);
        styled = true;
    }
    QDir().mkpath(folder);
}

// Where the picture of that name goes.
inline QString screenshotPath(const QString &name, const QString &folder = QStringLiteral(QZ_SCREENSHOT_DIR))
{
    return folder + QLatin1Char('/') + name + QStringLiteral(".png");
}
