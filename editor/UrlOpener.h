#pragma once

#include <QUrl>

#include <functional>

// Hands a file to the desktop's opener (for the manual, its PDF viewer).
// Tests put a handler in its place, so that nothing starts outside them.
class UrlOpener
{
public:
    // Returns whether the file was handed over.
    using Handler = std::function<bool(const QUrl &url)>;
    // An empty handler restores the desktop's opener.
    static void setHandler(Handler handler);

    // False when the desktop has no opener or it refused.
    static bool open(const QUrl &url);
};
