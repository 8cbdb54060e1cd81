#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace platform {

// Type of a registry value, as far as the App Paths readers tell them apart.
enum class RegistryValueType {
    String,       // plain string
    ExpandString, // string with unexpanded environment references
    Other,
};

// What reading one App Paths key gives.
struct AppPathsKey
{
    bool opened = false;  // the key exists and could be opened for reading
    bool hasPath = false; // it holds a "Path" value
    RegistryValueType type = RegistryValueType::String;
    QByteArray value; // the value's raw bytes, including a terminating zero when stored with one
};

// Read access to the machine-wide "App Paths" entries through which programs
// register where they are installed.
class AppPathsRegistry
{
public:
    // Largest "Path" value the readers accept, terminating zero included.
    static constexpr int PathBufferSize = 260;

    virtual ~AppPathsRegistry() = default;

    // The key "SOFTWARE\Microsoft\Windows\CurrentVersion\App Paths\<keyName>";
    // key names compare without regard to letter case.
    virtual AppPathsKey key(const QString &keyName) const = 0;

    // The "Path" value registered for a program: the key "<programName>.exe",
    // or, only when that key cannot be opened, the same name without blanks.
    // Nothing when neither key opens, the value is missing, is not a plain
    // string or does not fit the buffer. The text ends at its first zero byte.
    std::optional<QByteArray> registeredPath(const QString &programName) const;

    // The registry this process is configured to read: the file named by the
    // environment variable QZ_APP_PATHS_FILE (see AppPathsFile), or an empty
    // registry when it is unset.
    static std::shared_ptr<const AppPathsRegistry> fromEnvironment();
};

} // namespace platform
