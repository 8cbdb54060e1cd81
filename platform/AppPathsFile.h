#pragma once

#include "platform/AppPathsRegistry.h"

#include <QHash>

namespace platform {

// App Paths entries kept in a file, standing in for the system registry.
// A file ending in ".json" holds one object per key:
//   { "Veltra 9.exe": { "Path": "/opt/Veltra 9/", "Type": "REG_SZ" } }
// any other file is INI text with one section per key:
//   [Veltra 9.exe]
//   Path=/opt/Veltra 9/
//   Type=REG_SZ
// "Type" is optional (REG_SZ, REG_EXPAND_SZ or any other name); a key
// without "Path" exists but has no value. Lines starting with ";" or "#" are
// comments. A missing or unreadable file gives no entries.
class AppPathsFile : public AppPathsRegistry
{
public:
    explicit AppPathsFile(const QString &path);

    AppPathsKey key(const QString &keyName) const override;

private:
    void readIni(const QByteArray &content);
    void readJson(const QByteArray &content);
    void addKey(const QString &name, const QString *path, const QString &type);

    QHash<QString, AppPathsKey> m_keys; // by lower-case key name
};

} // namespace platform
