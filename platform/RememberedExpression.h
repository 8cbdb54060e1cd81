#pragma once

#include <QRegularExpression>
#include <QString>

namespace platform {

// The regular expression of a pattern, compiled once and handed out again
// for the same pattern: start-up asks the same few questions of every file
// in a folder, and compiling costs far more than matching a name.
QRegularExpression rememberedExpression(const QString &pattern);

} // namespace platform
