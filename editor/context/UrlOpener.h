#pragma once

#include <QUrl>

// Hands a file to the desktop's opener (for the manual, its PDF viewer).
class UrlOpener
{
public:
    // False when the desktop has no opener or it refused.
    static bool open(const QUrl &url);
};
