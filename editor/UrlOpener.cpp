/*
 * Keeps one process-wide handler in a function-local static, which open() asks first, turning to
 * the desktop services when it is empty.
 */
#include "editor/UrlOpener.h"

#include <QDesktopServices>

namespace {

UrlOpener::Handler &handler()
{
    static UrlOpener::Handler opener;
    return opener;
}

} // namespace

void UrlOpener::setHandler(Handler opener)
{
    handler() = std::move(opener);
}

bool UrlOpener::open(const QUrl &url)
{
    if (handler())
        return handler()(url);
    return QDesktopServices::openUrl(url);
}
