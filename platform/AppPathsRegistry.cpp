/*
 * Finds a program's Path through the virtual key(), so the same rules apply whichever source a
 * subclass reads. For "Veltra 9" it tries "Veltra 9.exe", then "Veltra9.exe".
 */
#include "platform/AppPathsRegistry.h"

#include "platform/AppPathsFile.h"

namespace platform {

std::optional<QByteArray> AppPathsRegistry::registeredPath(const QString &programName) const
{
    AppPathsKey entry = key(programName + QLatin1String(".exe"));
    // A first key that opens without a Path ends the search; the second name is not tried.
    if (!entry.opened) {
        QString withoutBlanks = programName;
        withoutBlanks.remove(QLatin1Char(' '));
        entry = key(withoutBlanks + QLatin1String(".exe"));
    }
    if (!entry.opened || !entry.hasPath)
        return std::nullopt;
    // The size includes a stored zero, so 259 bytes of text still fit.
    if (entry.type != RegistryValueType::String || entry.value.size() > PathBufferSize)
        return std::nullopt;
    const int end = entry.value.indexOf('\0');
    return end < 0 ? entry.value : entry.value.left(end);
}

std::shared_ptr<const AppPathsRegistry> AppPathsRegistry::fromEnvironment()
{
    const QString file = qEnvironmentVariable("QZ_APP_PATHS_FILE");
    return std::make_shared<const AppPathsFile>(file);
}

} // namespace platform
